// The three point-table dialogs (slope surface, water table, polyline slip surface) as a user
// meets them: shown offscreen, cells typed into, clicked and double-clicked, OK and Cancel pressed
// on their buttons, the error box answered as the active modal window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QHelpEvent>
#include <QToolTip>

#include <cmath>
#include <memory>

#include "AppTestSupport.h"
#include "DialogTestSupport.h"
#include "app/CGroundDlg.h"
#include "app/CListCtrlEx.h"
#include "app/CSurfaceDlg.h"
#include "app/CWaterDlg.h"

namespace {

enum Col { kNo = 0, kX = 1, kY = 2, kDx = 3, kDy = 4, kStrength = 5, kC = 6, kFi = 7 };

std::vector<CPntStr> Points(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<CPntStr> out;
    for (auto [x, y] : xy) out.emplace_back(x, y);
    return out;
}

// Vertices at the given x (y = -x / 2), c = 10 + i and fi = 20 + i, own strength where `custom`
// has a 1 (missing entries: none).
std::vector<CPlineSurfInfo> Vertices(std::initializer_list<double> xs, std::vector<int> custom = {}) {
    std::vector<CPlineSurfInfo> out;
    for (double x : xs) {
        CPlineSurfInfo v;
        const size_t i = out.size();
        v.id = static_cast<int>(i);
        v.OriginPoint = CPntStr(x, -x / 2);
        v.c = 10.0 + static_cast<double>(i);
        v.fi = 20.0 + static_cast<double>(i);
        v.bCustom = i < custom.size() && custom[i];
        out.push_back(v);
    }
    return out;
}

QString Text(const CListCtrlEx& list, int row, int column) {
    const QTableWidgetItem* cell = list.item(row, column);
    return cell ? cell->text() : QStringLiteral("<none>");
}

QPushButton* Button(QDialogButtonBox* box, QDialogButtonBox::ButtonRole role) {
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == role) return qobject_cast<QPushButton*>(b);
    return nullptr;
}


// A double click as the window system delivers it: a click, then the double-click event.
void DoubleClickCell(CListCtrlEx& list, int row, int column) {
    ClickCell(list, row, column);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                       list.visualRect(list.model()->index(row, column)).center());
    Settle();
}

// Whether a click on the cell opens an editor; the editor, if any, is closed with Esc.
bool OpensEditor(CListCtrlEx& list, int row, int column) {
    ClickCell(list, row, column);
    QWidget* editor = list.m_activeEditor;
    if (editor) QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    return editor != nullptr;
}

struct Box {
    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Clicks "确定" and answers the error box, if one comes, with its OK button.
Box PressOk(QDialog& dlg, QDialogButtonBox* buttons) {
    Box box;
    auto answer = AnswerNextModal<QMessageBox>([&box](QMessageBox* m) {
        box = {true, m->windowTitle(), m->text(), m->icon()};
        QTest::mouseClick(m->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QPushButton* ok = Button(buttons, QDialogButtonBox::AcceptRole);
    EXPECT_NE(ok, nullptr);
    if (ok) QTest::mouseClick(ok, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(QApplication::activeModalWidget() && QApplication::activeModalWidget() != &dlg)
        << "a box was left open";
    return box;
}

QString Refusal(int number, int previous) {
    return QStringLiteral("序号%1坐标X的值不应比序号%2的值小").arg(number).arg(previous);
}

void SaveScreenshot(QWidget& w, const char* name) {
    ASSERT_TRUE(w.grab().save(ScreenshotPath(QString::fromUtf8(name))));
}

}  // namespace

// X typed into the third point, then OK: the slope surface takes a vertical step; the water
// table wants each x to the right of the previous one, keeps refusing the corrected value and
// names the points as its 1-based column 0 does.
TEST(PointTableDlg, XCheckOnOkForGroundAndWater) {
    {
        CGroundDlg dlg;
        dlg.m_points = Points({{0, 0}, {10, 5}, {12, 5}, {20, 8}});
        ASSERT_TRUE(ShowDialog(dlg));
        ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 2, kX, QStringLiteral("10")));
        EXPECT_EQ(dlg.m_points[2].x, 10.0);
        const Box box = PressOk(dlg, dlg.m_buttons);
        EXPECT_FALSE(box.shown) << box.text.toStdString();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
    }
    {
        CWaterDlg dlg;
        dlg.m_points = Points({{0, 0}, {10, 5}, {12, 5}, {20, 8}});
        ASSERT_TRUE(ShowDialog(dlg));
        ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 2, kX, QStringLiteral("10")));
        EXPECT_EQ(Text(*dlg.m_list, 2, kDx), "2.000") << "ΔX waits for the next fill";
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            const Box box = PressOk(dlg, dlg.m_buttons);
            EXPECT_TRUE(box.shown);
            EXPECT_EQ(box.title, "Korvane");
            EXPECT_EQ(box.icon, QMessageBox::Critical);
            EXPECT_EQ(box.text, Refusal(3, 2));
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.m_points[2].x, 10.0);
            EXPECT_EQ(Text(*dlg.m_list, 2, kX), "10.000");
            EXPECT_EQ(Text(*dlg.m_list, 2, kDx), "0.000") << "the table was refilled";
        }
        ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 2, kX, QStringLiteral("10.00001")));
        EXPECT_FALSE(PressOk(dlg, dlg.m_buttons).shown) << "0.00001 further right is enough";
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
}

// The tolerances on either side of the limit, without typing: the first refused pair is the
// one named, and only that point moves.
TEST(PointTableDlg, XCheckLimits) {
    struct Case { const char* name; bool water; std::vector<double> xs; int refused; };  // refused: 1-based, 0 none
    const Case cases[] = {
        {"ground 0.000008 back", false, {0, 10, 9.999992, 20}, 0},
        {"ground 0.00002 back", false, {0, 10, 9.99998, 20}, 3},
        {"ground two pairs back", false, {5, 4, 3}, 2},
        {"ground one point", false, {7}, 0},
        {"water 0.00002 on", true, {0, 10, 10.00002, 20}, 0},
        {"water 0.000008 on", true, {0, 10, 10.000008, 20}, 3},
        {"water last point", true, {0, 10, 20, 19}, 4},
        {"water none", true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CPointTableDlg> dlg;
        if (c.water) dlg = std::make_unique<CWaterDlg>();
        else dlg = std::make_unique<CGroundDlg>();
        for (double x : c.xs) dlg->m_points.emplace_back(x, 1.0);
        ASSERT_TRUE(ShowDialog(*dlg));
        const Box box = PressOk(*dlg, dlg->m_buttons);
        EXPECT_EQ(box.shown, c.refused != 0);
        EXPECT_EQ(dlg->result() == QDialog::Accepted, c.refused == 0);
        if (c.refused == 0) continue;
        EXPECT_EQ(box.text, Refusal(c.refused, c.refused - 1));
        for (size_t i = 0; i < c.xs.size(); ++i) {
            const double expected = static_cast<int>(i) == c.refused - 1 ? c.xs[i - 1] : c.xs[i];
            EXPECT_EQ(dlg->m_points[i].x, expected) << "point " << i;
        }
    }
}

// Typed coordinates go into the copy as numbers; the differences wait for the next fill; a
// cell left without a change (Esc, or Enter on the shown text) keeps the exact value even where
// the table shows three decimals.
TEST(PointTableDlg, TypedCoordinates) {
    CWaterDlg dlg;
    dlg.m_points = Points({{0.0, 1.0}, {10.12345, 2.0}, {20.0, 3.5}});
    ASSERT_TRUE(ShowDialog(dlg));
    CListCtrlEx& list = *dlg.m_list;
    EXPECT_EQ(Text(list, 1, kNo), "2");
    EXPECT_EQ(Text(list, 1, kX), "10.123");
    EXPECT_EQ(Text(list, 1, kDy), "1.000");

    ClickCell(list, 1, kX);
    ASSERT_NE(list.m_activeEditor, nullptr);
    QTest::keyClick(list.m_activeEditor, Qt::Key_Escape);
    ClickCell(list, 1, kX);
    ASSERT_NE(list.m_activeEditor, nullptr);
    QTest::keyClick(list.m_activeEditor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(dlg.m_points[1].x, 10.12345);

    struct Case { const char* typed; int column; double expected; const char* cell; };
    const Case cases[] = {
        {"7.25", kY, 7.25, "7.25"},
        {"-3", kY, -3.0, "-3"},
        {"-", kY, 0.0, "0"},            // no number: 0
        {"abc", kY, 0.0, "0"},          // letters refused: the cell keeps its text
        {"15.5", kX, 15.5, "15.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(TypeIntoCell(list, 1, c.column, QString::fromUtf8(c.typed)));
        EXPECT_EQ(Text(list, 1, c.column), c.cell);
        EXPECT_EQ(c.column == kX ? dlg.m_points[1].x : dlg.m_points[1].y, c.expected);
    }
    EXPECT_EQ(Text(list, 1, kDy), "1.000") << "ΔY waits for the next fill";
    EXPECT_EQ(Text(list, 2, kDx), "9.877");
    dlg.FillPointTable();
    EXPECT_EQ(Text(list, 1, kDy), "-1.000");
    EXPECT_EQ(Text(list, 2, kDx), "4.500");
    EXPECT_EQ(dlg.m_points[0].x, 0.0);
    EXPECT_EQ(dlg.m_points[2].y, 3.5);
}

// Number, differences and the two-line strength titles are read-only; the coordinates are not.
TEST(PointTableDlg, EditableCells) {
    CGroundDlg ground;
    ground.m_points = Points({{0, 0}, {10, 5}});
    ASSERT_TRUE(ShowDialog(ground));
    for (int column : {kNo, kDx, kDy}) EXPECT_FALSE(OpensEditor(*ground.m_list, 1, column)) << column;
    for (int column : {kX, kY}) EXPECT_TRUE(OpensEditor(*ground.m_list, 1, column)) << column;
    EXPECT_EQ(Text(*ground.m_list, 1, kX), "10.000000");
    EXPECT_EQ(Text(*ground.m_list, 1, kDy), "5.000000");

    CSurfaceDlg surface;
    surface.m_points = Vertices({0, 5, 10}, {1, 1, 0});
    ASSERT_TRUE(ShowDialog(surface));
    CListCtrlEx& list = *surface.m_list;
    EXPECT_EQ(Text(list, 0, kNo), "0") << "vertex positions from 0";
    EXPECT_EQ(Text(list, 1, kX), "5.000000");
    EXPECT_EQ(Text(list, 1, kDy), "-2.500");
    struct Case { int row, column; const char* text; bool opens; };
    const Case cases[] = {
        {0, kStrength, "--", false}, {0, kC, "--", false},     {0, kFi, "--", false},
        {1, kStrength, "取滑面", false}, {1, kC, "11.000", true}, {1, kFi, "21.000", true},
        {2, kStrength, "取土层", false}, {2, kC, "--", false},   {2, kFi, "--", false},
        {0, kX, "0.000000", true},   {2, kDx, "5.000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(Text(list, c.row, c.column), QString::fromUtf8(c.text));
        EXPECT_EQ(OpensEditor(list, c.row, c.column), c.opens);
    }
    ASSERT_TRUE(TypeIntoCell(list, 1, kC, QStringLiteral("25.5")));
    ASSERT_TRUE(TypeIntoCell(list, 1, kFi, QStringLiteral("32")));
    ASSERT_TRUE(TypeIntoCell(list, 1, kY, QStringLiteral("-4")));
    EXPECT_EQ(surface.m_points[1].c, 25.5);
    EXPECT_EQ(surface.m_points[1].fi, 32.0);
    EXPECT_EQ(surface.m_points[1].OriginPoint.y, -4.0);
    ASSERT_TRUE(TypeIntoCell(list, 1, kC, QStringLiteral("-5")));  // no minus sign for a strength
    EXPECT_EQ(surface.m_points[1].c, 25.5);
}

// A double click on "滑面参数" switches the vertex's own strength and rewrites its row, showing
// the stored c and φ again; the first vertex has none to switch.
TEST(PointTableDlg, DoubleClickSwitchesOwnStrength) {
    CSurfaceDlg dlg;
    dlg.m_points = Vertices({0, 5, 10});
    dlg.m_points[2].c = 12.3456;
    ASSERT_TRUE(ShowDialog(dlg));
    CListCtrlEx& list = *dlg.m_list;
    auto doubleClick = [&](int row) { DoubleClickCell(list, row, kStrength); };
    // The column tells how: hovering it shows "双击切换".
    const QPoint at = list.visualRect(list.model()->index(1, kStrength)).center();
    QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "双击切换");
    QToolTip::hideText();

    doubleClick(2);
    EXPECT_TRUE(dlg.m_points[2].bCustom);
    EXPECT_EQ(Text(list, 2, kStrength), "取滑面");
    EXPECT_EQ(Text(list, 2, kC), "12.346");
    EXPECT_EQ(Text(list, 2, kFi), "22.000");
    EXPECT_TRUE(OpensEditor(list, 2, kC));
    EXPECT_EQ(dlg.m_points[2].c, 12.3456) << "opening and leaving the cell changes nothing";
    EXPECT_FALSE(dlg.m_points[1].bCustom);

    doubleClick(2);
    EXPECT_FALSE(dlg.m_points[2].bCustom);
    EXPECT_EQ(Text(list, 2, kStrength), "取土层");
    EXPECT_EQ(Text(list, 2, kC), "--");
    EXPECT_FALSE(OpensEditor(list, 2, kFi));
    EXPECT_EQ(dlg.m_points[2].c, 12.3456);

    doubleClick(0);
    EXPECT_FALSE(dlg.m_points[0].bCustom);
    EXPECT_EQ(Text(list, 0, kStrength), "--");
    EXPECT_EQ(Text(list, 0, kC), "--");
}

// "滑面参数同上": a click on c or φ of row 2 or later copies the row above's two texts, stored as
// edits, only when both vertices use their own strength.
TEST(PointTableDlg, SameAsAboveCopiesTheRowAbove) {
    CSurfaceDlg dlg;
    dlg.m_points = Vertices({0, 5, 10, 15}, {0, 1, 1, 1});
    dlg.m_points[2].c = 18.5;
    dlg.m_points[2].fi = 27.25;
    ASSERT_TRUE(ShowDialog(dlg));
    CListCtrlEx& list = *dlg.m_list;

    ClickCell(list, 3, kC);  // not yet switched on
    QTest::keyClick(list.m_activeEditor, Qt::Key_Escape);
    EXPECT_EQ(dlg.m_points[3].c, 13.0);
    QTest::mouseClick(dlg.m_sameAsAboveCheck, Qt::LeftButton);
    EXPECT_EQ(dlg.m_sameAsAbove, 1);

    ClickCell(list, 3, kC);
    ASSERT_NE(list.m_activeEditor, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(list.m_activeEditor.data())->text(), "18.5") << "the editor shows the copy";
    QTest::keyClick(list.m_activeEditor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Text(list, 3, kC), "18.5");
    EXPECT_EQ(Text(list, 3, kFi), "27.25");
    EXPECT_EQ(dlg.m_points[3].c, 18.5);
    EXPECT_EQ(dlg.m_points[3].fi, 27.25);

    // What was just typed above, editor still open, is what the click copies.
    ClickCell(list, 2, kFi);
    ASSERT_NE(list.m_activeEditor, nullptr);
    QTest::keyClicks(list.m_activeEditor, QStringLiteral("31"));
    ClickCell(list, 3, kFi);
    Settle();
    EXPECT_EQ(dlg.m_points[2].fi, 31.0);
    EXPECT_EQ(dlg.m_points[3].fi, 31.0);
    if (list.m_activeEditor) QTest::keyClick(list.m_activeEditor, Qt::Key_Escape);

    // Row 2 uses the soils' strength: nothing is copied into row 3.
    DoubleClickCell(list, 2, kStrength);
    ASSERT_EQ(Text(list, 2, kStrength), "取土层");
    dlg.m_points[3].c = 40.0;
    dlg.FillPointTable();
    ClickCell(list, 3, kC);
    if (list.m_activeEditor) QTest::keyClick(list.m_activeEditor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Text(list, 3, kC), "40.000");
    EXPECT_EQ(dlg.m_points[3].c, 40.0);

    // Row 1 has no row above with a strength of its own (row 0 never has one).
    dlg.m_points[0].bCustom = true;
    dlg.FillPointTable();
    ClickCell(list, 1, kC);
    if (list.m_activeEditor) QTest::keyClick(list.m_activeEditor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(dlg.m_points[1].c, 11.0);
}

// "全取滑面" and "全取土层" switch every vertex, but a surface of two vertices is left alone.
TEST(PointTableDlg, AllFromSoilOrSurface) {
    {
        CSurfaceDlg dlg;
        dlg.m_points = Vertices({0, 5});
        ASSERT_TRUE(ShowDialog(dlg));
        QTest::mouseClick(dlg.m_allFromSurface, Qt::LeftButton);
        EXPECT_FALSE(dlg.m_points[0].bCustom);
        EXPECT_FALSE(dlg.m_points[1].bCustom);
        EXPECT_EQ(Text(*dlg.m_list, 1, kStrength), "取土层");
    }
    CSurfaceDlg dlg;
    dlg.m_points = Vertices({0, 5, 10}, {0, 0, 1});
    ASSERT_TRUE(ShowDialog(dlg));
    QTest::mouseClick(dlg.m_allFromSurface, Qt::LeftButton);
    for (const CPlineSurfInfo& v : dlg.m_points) EXPECT_TRUE(v.bCustom);
    EXPECT_EQ(Text(*dlg.m_list, 1, kStrength), "取滑面");
    EXPECT_EQ(Text(*dlg.m_list, 1, kC), "11.000");
    EXPECT_EQ(Text(*dlg.m_list, 0, kStrength), "--");
    QTest::mouseClick(dlg.m_allFromSoil, Qt::LeftButton);
    for (const CPlineSurfInfo& v : dlg.m_points) EXPECT_FALSE(v.bCustom);
    EXPECT_EQ(Text(*dlg.m_list, 2, kFi), "--");
}

// The slip surface's X check names vertices by their positions; one vertex shows no rows and
// closes on OK.
TEST(PointTableDlg, SlipSurfaceXCheck) {
    {
        CSurfaceDlg dlg;
        dlg.m_points = Vertices({0, 5, 8});
        ASSERT_TRUE(ShowDialog(dlg));
        ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 2, kX, QStringLiteral("3")));
        const Box box = PressOk(dlg, dlg.m_buttons);
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.text, Refusal(2, 1));
        EXPECT_EQ(box.title, "Korvane");
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.m_points[2].OriginPoint.x, 5.0);
        EXPECT_EQ(Text(*dlg.m_list, 2, kX), "5.000000");
        EXPECT_TRUE(PressOk(dlg, dlg.m_buttons).shown) << "equal x is refused again";
        ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 2, kX, QStringLiteral("6")));
        EXPECT_FALSE(PressOk(dlg, dlg.m_buttons).shown);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    for (size_t n : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(n);
        CSurfaceDlg dlg;
        dlg.m_points = Vertices({7, 3});
        dlg.m_points.resize(n);
        ASSERT_TRUE(ShowDialog(dlg));
        EXPECT_EQ(dlg.m_list->rowCount(), 0);
        EXPECT_FALSE(PressOk(dlg, dlg.m_buttons).shown);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_points.size(), n);
    }
}

// "删除水位线" empties the table and, with OK, the water table; the outside still-water flag
// and level, whose controls are never shown, come back exactly as given.
TEST(PointTableDlg, DeleteWaterKeepsTheOutsideLevel) {
    CWaterDlg dlg;
    dlg.m_points = Points({{0, 0}, {10, 5}, {5, 5}});  // out of order: no check of an empty table
    dlg.outWater = 1;
    dlg.outWHOrigin = 0.1 + 0.2;  // not exact in 15 digits
    ASSERT_TRUE(ShowDialog(dlg));
    EXPECT_FALSE(dlg.m_outWaterCheck->isVisible());
    EXPECT_FALSE(dlg.m_outLevelEdit->isVisible());
    EXPECT_FALSE(dlg.m_outLevelLabel->isVisible());
    QTest::mouseClick(dlg.m_deleteButton, Qt::LeftButton);
    EXPECT_EQ(dlg.m_list->rowCount(), 0);
    EXPECT_TRUE(dlg.m_points.empty());
    EXPECT_FALSE(PressOk(dlg, dlg.m_buttons).shown);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.m_points.empty());
    EXPECT_EQ(dlg.outWater, 1);
    EXPECT_EQ(dlg.outWHOrigin, 0.1 + 0.2);
}

// Cancel gives the caller back what it set, whatever was edited, switched or deleted.
TEST(PointTableDlg, CancelChangesNothing) {
    const auto ground = Points({{0, 0}, {10, 5}, {20, 5}});
    const auto vertices = Vertices({0, 5, 10}, {0, 1, 0});
    auto cancel = [](QDialog& dlg, QDialogButtonBox* buttons) {
        QTest::mouseClick(Button(buttons, QDialogButtonBox::RejectRole), Qt::LeftButton);
        Settle();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
    };
    {
        CGroundDlg dlg;
        dlg.m_points = ground;
        ASSERT_TRUE(ShowDialog(dlg));
        ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 1, kY, QStringLiteral("99")));
        ASSERT_EQ(dlg.m_points[1].y, 99.0);
        cancel(dlg, dlg.m_buttons);
        ASSERT_EQ(dlg.m_points.size(), ground.size());
        for (size_t i = 0; i < ground.size(); ++i) EXPECT_EQ(dlg.m_points[i].y, ground[i].y);
    }
    {
        CWaterDlg dlg;
        dlg.m_points = ground;
        dlg.outWHOrigin = 3.5;
        ASSERT_TRUE(ShowDialog(dlg));
        QTest::mouseClick(dlg.m_deleteButton, Qt::LeftButton);
        cancel(dlg, dlg.m_buttons);
        EXPECT_EQ(dlg.m_points.size(), ground.size());
        EXPECT_EQ(dlg.outWHOrigin, 3.5);
        EXPECT_EQ(dlg.outWater, 0);
    }
    {
        CSurfaceDlg dlg;
        dlg.m_points = vertices;
        ASSERT_TRUE(ShowDialog(dlg));
        ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 1, kC, QStringLiteral("50")));
        QTest::mouseClick(dlg.m_allFromSurface, Qt::LeftButton);
        cancel(dlg, dlg.m_buttons);
        ASSERT_EQ(dlg.m_points.size(), vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            EXPECT_EQ(dlg.m_points[i].bCustom, vertices[i].bCustom);
            EXPECT_EQ(dlg.m_points[i].c, vertices[i].c);
        }
    }
}

// Each table fills its dialog's width without a horizontal scroll bar (also the water table long
// enough to scroll down), rows 24 pixels high,
// every text of a cell fitting its column; pictures of the three dialogs to look at.
TEST(PointTableDlg, LayoutAndScreenshots) {
    CGroundDlg ground;
    ground.m_points = Points({{0, 30}, {12.5, 30}, {12.5, 24.25}, {40, 10}, {-1234.5678, 2.5}, {65, 10}});
    CWaterDlg water;
    for (int i = 0; i < 24; ++i) water.m_points.emplace_back(2.5 * i, 22.0 - 0.625 * i);  // it scrolls
    CSurfaceDlg surface;
    surface.m_points = Vertices({10, 16.5, 24, 33, 45.75}, {0, 1, 0, 1, 1});
    struct Case { QDialog* dlg; CListCtrlEx* list; const char* png; };
    const Case cases[] = {{&ground, ground.m_list, "CGroundDlg.png"},
                          {&water, water.m_list, "CWaterDlg.png"},
                          {&surface, surface.m_list, "CSurfaceDlg.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        ASSERT_TRUE(ShowDialog(*c.dlg));
        CListCtrlEx& list = *c.list;
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
        EXPECT_EQ(list.rowHeight(0), 24);
        const QFontMetrics fm(list.font());
        for (int r = 0; r < list.rowCount(); ++r)
            for (int col = 0; col < list.columnCount(); ++col)
                EXPECT_LT(fm.horizontalAdvance(Text(list, r, col)), list.columnWidth(col)) << r << "," << col;
        ClickCell(list, 1, kY);  // an open editor in the picture
        SaveScreenshot(*c.dlg, c.png);
        if (list.m_activeEditor) QTest::keyClick(list.m_activeEditor, Qt::Key_Escape);
    }
}
