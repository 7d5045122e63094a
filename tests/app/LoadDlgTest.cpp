// The point-load and line-load dialogs as a user meets them: shown offscreen, cells typed into,
// rows clicked, buttons pressed; what the caller takes back after OK.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QTimer>

#include <map>
#include <vector>

#include "DialogTestSupport.h"
#include "app/CDistLoadDlg.h"
#include "app/CListCtrlEx.h"
#include "app/CPntloadDlg.h"

namespace {

// Keys 1, 2 and 7: the first column shows the keys themselves, not running numbers.
std::map<int, CPntLoadInfo> ThreePointLoads() {
    std::map<int, CPntLoadInfo> m;
    auto add = [&m](int key, double x, double y, double load, double angle) {
        CPntLoadInfo p;
        p.x = x;
        p.y = y;
        p.load1 = load;
        p.angle = angle;
        m[key] = p;
    };
    add(1, 10, 20, 30, 270);       // straight down: shown as 90.0
    add(2, 12.5, 21, 15, 300);     // shown as 120.0
    add(7, -5, 0.25, 20.12345, 90);  // straight up: shown as 270.0
    return m;
}

std::map<int, CDistLoadInfo> TwoLineLoads() {
    std::map<int, CDistLoadInfo> m;
    CDistLoadInfo a;
    a.x1 = 0;
    a.y1 = 10;
    a.x2 = 6;
    a.y2 = 10;
    a.load1 = 10;
    a.load2 = 20;
    a.angle = 270;
    m[3] = a;
    CDistLoadInfo b = a;
    b.x1 = 8;
    b.x2 = 12;
    b.angle = 240;
    m[4] = b;
    return m;
}

QString Cell(CListCtrlEx* list, int row, int column) {
    return list->item(row, column)->text();
}

std::vector<int> Keys(const auto& map) {
    std::vector<int> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

}  // namespace

// The table as opened: titles, one row per load in key order with the key itself in column 0,
// the formats of each column and the angle turned back along the arrow; the key column opens no
// editor. Pictures of both dialogs go to the build folder.
TEST(CPntloadDlg, OpensWithTheLoadsInTheirFormats) {
    CPntloadDlg dlg;
    dlg.m_loads = ThreePointLoads();
    ASSERT_TRUE(ShowDialog(dlg));
    EXPECT_EQ(dlg.windowTitle(), "点荷载数据");
    CListCtrlEx* list = dlg.m_list;
    ASSERT_EQ(list->columnCount(), 5);
    // A point load acts on a section one metre deep: a force per metre, as the drawing labels it.
    const char* titles[] = {"序号", "荷载位置X", "荷载位置Y", "荷载Q\n(kN/m)", "荷载角度\n(0-360度)"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(list->horizontalHeaderItem(c)->text(), QString::fromUtf8(titles[c]));
    ASSERT_EQ(list->rowCount(), 3);
    const char* rows[3][5] = {{"1", "10.000000", "20.000000", "30.000", "90.0"},
                              {"2", "12.500000", "21.000000", "15.000", "120.0"},
                              {"7", "-5.000000", "0.250000", "20.123", "270.0"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(Cell(list, r, c), QString::fromUtf8(rows[r][c])) << r << "," << c;
    ClickCell(*list, 0, 0);
    EXPECT_EQ(list->m_activeEditor, nullptr) << "the key column is read-only";
    EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), 24);
    EXPECT_EQ(dlg.m_selected, 1);
    EXPECT_FALSE(dlg.m_angleIcon->pixmap().isNull());
    list->clearSelection();
    ASSERT_TRUE(SaveScreenshot(dlg, QStringLiteral("CPntloadDlg.png")));

    CDistLoadDlg lines;
    lines.m_loads = TwoLineLoads();
    ASSERT_TRUE(ShowDialog(lines));
    EXPECT_EQ(lines.windowTitle(), "线荷载数据");
    ASSERT_EQ(lines.m_list->columnCount(), 8);
    // A line load is a pressure along its length.
    EXPECT_EQ(lines.m_list->horizontalHeaderItem(5)->text(), QStringLiteral("荷载Q1值\n(kPa)"));
    EXPECT_EQ(lines.m_list->horizontalHeaderItem(6)->text(), QStringLiteral("荷载Q2值\n(kPa)"));
    const char* lineRow[8] = {"3", "0.000000", "10.000000", "6.000000", "10.000000", "10.000", "20.000", "90.0"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Cell(lines.m_list, 0, c), QString::fromUtf8(lineRow[c])) << c;
    EXPECT_EQ(Cell(lines.m_list, 1, 0), "4");
    EXPECT_EQ(Cell(lines.m_list, 1, 7), "60.0");
    ASSERT_TRUE(SaveScreenshot(lines, QStringLiteral("CDistLoadDlg.png")));
}

// Each column edits its own field of the load in the clicked row; angles are typed as shown and
// stored as the force's direction, and come back as typed when the caller opens the dialog again.
TEST(CPntloadDlg, TypedCellsGoIntoTheLoad) {
    struct Case { const char* name; int column; const char* typed; double CPntLoadInfo::*field; double stored; const char* reopened; };
    const Case cases[] = {
        {"x", 1, "3.25", &CPntLoadInfo::x, 3.25, "3.250000"},
        {"y", 2, "-7.5", &CPntLoadInfo::y, -7.5, "-7.500000"},
        {"load", 3, "12.5", &CPntLoadInfo::load1, 12.5, "12.500"},
        {"negative load", 3, "-5", &CPntLoadInfo::load1, 0.0, "0.000"},
        {"angle 45", 4, "45", &CPntLoadInfo::angle, 225.0, "45.0"},
        {"angle -30", 4, "-30", &CPntLoadInfo::angle, 150.0, "330.0"},
        {"angle 180", 4, "180", &CPntLoadInfo::angle, 0.0, "180.0"},
        {"angle 400", 4, "400", &CPntLoadInfo::angle, 220.0, "40.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPntloadDlg dlg;
        dlg.m_loads = ThreePointLoads();
        ASSERT_TRUE(ShowDialog(dlg));
        ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 1, c.column, QString::fromUtf8(c.typed)));
        EXPECT_EQ(dlg.m_loads.at(2).*(c.field), c.stored);
        EXPECT_EQ(PressOk(dlg), QString());
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_loads.at(1).angle, 270.0) << "other loads keep their values";
        EXPECT_EQ(dlg.m_loads.at(7).load1, 20.12345);

        CPntloadDlg again;  // the caller opens the dialog again on what it took back
        again.m_loads = dlg.m_loads;
        ASSERT_TRUE(ShowDialog(again));
        EXPECT_EQ(Cell(again.m_list, 1, c.column), QString::fromUtf8(c.reopened));
    }
}

// A negative load is stored as 0 and its cell shows that 0, not the typed value.
TEST(CDistLoadDlg, TypedCellsGoIntoTheLoad) {
    struct Case { int column; const char* typed; double CDistLoadInfo::*field; double stored; const char* cell; };
    const Case cases[] = {
        {1, "1.5", &CDistLoadInfo::x1, 1.5, "1.5"},       {2, "11", &CDistLoadInfo::y1, 11.0, "11"},
        {3, "7.25", &CDistLoadInfo::x2, 7.25, "7.25"},    {4, "-2", &CDistLoadInfo::y2, -2.0, "-2"},
        {5, "35", &CDistLoadInfo::load1, 35.0, "35"},     {5, "-1", &CDistLoadInfo::load1, 0.0, "0.000"},
        {6, "-5", &CDistLoadInfo::load2, 0.0, "0.000"},   {6, "25.5", &CDistLoadInfo::load2, 25.5, "25.5"},
        {7, "45", &CDistLoadInfo::angle, 225.0, "45"},    {7, "-30", &CDistLoadInfo::angle, 150.0, "-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " typed " << c.typed);
        CDistLoadDlg dlg;
        dlg.m_loads = TwoLineLoads();
        ASSERT_TRUE(ShowDialog(dlg));
        ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 1, c.column, QString::fromUtf8(c.typed)));
        EXPECT_EQ(dlg.m_loads.at(4).*(c.field), c.stored);
        EXPECT_EQ(Cell(dlg.m_list, 1, c.column), QString::fromUtf8(c.cell));
        EXPECT_EQ(dlg.m_loads.at(3).x1, 0.0);
        EXPECT_EQ(dlg.m_loads.at(3).load2, 20.0);
    }
}

// "删除" removes the load of the row clicked last and keeps that key selected, so a second press
// removes nothing more; before any click it removes nothing.
TEST(CPntloadDlg, DeleteRemovesTheClickedKeyOnce) {
    CPntloadDlg dlg;
    dlg.m_loads = ThreePointLoads();
    ASSERT_TRUE(ShowDialog(dlg));
    ClickButton(dlg, QStringLiteral("删除"));
    EXPECT_EQ(Keys(dlg.m_loads), (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(dlg.m_list->rowCount(), 3);
    EXPECT_EQ(dlg.m_selected, -1);

    ClickCell(*dlg.m_list, 1, 0);  // the row showing key 2
    EXPECT_EQ(dlg.m_selected, 2);
    ClickButton(dlg, QStringLiteral("删除"));
    EXPECT_EQ(Keys(dlg.m_loads), (std::vector<int>{1, 7}));
    ASSERT_EQ(dlg.m_list->rowCount(), 2);
    EXPECT_EQ(Cell(dlg.m_list, 1, 0), "7");
    EXPECT_EQ(dlg.m_selected, 2);
    ClickButton(dlg, QStringLiteral("删除"));
    EXPECT_EQ(Keys(dlg.m_loads), (std::vector<int>{1, 7}));
    EXPECT_EQ(dlg.m_list->rowCount(), 2);

    // The keyboard selects too: Down from the row of key 1 selects key 7.
    ClickCell(*dlg.m_list, 0, 0);
    QTest::keyClick(dlg.m_list, Qt::Key_Down);
    EXPECT_EQ(dlg.m_selected, 7);
    ClickButton(dlg, QStringLiteral("删除"));
    EXPECT_EQ(Keys(dlg.m_loads), (std::vector<int>{1}));

    CDistLoadDlg lines;
    lines.m_loads = TwoLineLoads();
    ASSERT_TRUE(ShowDialog(lines));
    ClickButton(lines, QStringLiteral("删除"));
    EXPECT_EQ(Keys(lines.m_loads), (std::vector<int>{3, 4}));
    ClickCell(*lines.m_list, 0, 0);
    ClickButton(lines, QStringLiteral("删除"));
    EXPECT_EQ(Keys(lines.m_loads), (std::vector<int>{4}));
}

// A cell opened and left without typing (Esc, or a click elsewhere) changes nothing, although
// the cell shows the value rounded: 20.12345 shows as "20.123", 270.04 as "90.0".
TEST(CPntloadDlg, CellLeftUntypedKeepsTheExactValue) {
    CPntloadDlg dlg;
    dlg.m_loads = ThreePointLoads();
    dlg.m_loads[7].angle = 270.04;
    ASSERT_TRUE(ShowDialog(dlg));
    ClickCell(*dlg.m_list, 2, 3);
    ASSERT_NE(dlg.m_list->m_activeEditor, nullptr);
    QTest::keyClick(dlg.m_list->m_activeEditor, Qt::Key_Escape);
    Settle();
    ClickCell(*dlg.m_list, 2, 4);
    ClickCell(*dlg.m_list, 0, 1);  // leaves the angle cell for another one
    Settle();
    EXPECT_EQ(dlg.m_loads.at(7).load1, 20.12345);
    EXPECT_EQ(dlg.m_loads.at(7).angle, 270.04);
    EXPECT_EQ(dlg.m_loads.at(1).x, 10.0);
}

// The caller takes nothing after Cancel: exec() returns Rejected however much was edited.
TEST(CPntloadDlg, CancelReturnsRejected) {
    const auto model = ThreePointLoads();
    CPntloadDlg dlg;
    dlg.m_loads = model;
    QTimer::singleShot(0, &dlg, [&dlg] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        TypeIntoCell(*dlg.m_list, 0, 3, QStringLiteral("99"));
        ClickCell(*dlg.m_list, 1, 0);
        ClickButton(dlg, QStringLiteral("删除"));
        ClickButton(dlg, QStringLiteral("取消"));
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_EQ(dlg.m_loads.size(), 2u) << "the edits happened, in the dialog's copy only";
}
