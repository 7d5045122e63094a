// "圆弧滑面数据" as a user meets it: shown offscreen for each search mode, values typed into the
// table's cells, "默认值", "设为默认" and "确定" pressed. Tests that store defaults use a private
// settings folder.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidgetItem>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "app/CListCtrlEx.h"
#include "app/CSearchDlg.h"
#include "model/CSurfaceData.h"
#include "tests/TempFolder.h"

namespace {

constexpr int kValue = 1;  // the value column

QString Text(const CListCtrlEx& list, int row, int column = kValue) {
    const QTableWidgetItem* cell = list.item(row, column);
    return cell ? cell->text() : QStringLiteral("<none>");
}

// Reads one column top to bottom. A table with no rows gives an empty list, which is what the
// out-of-range mode expects.
QStringList Column(const CListCtrlEx& list, int column) {
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r) out << Text(list, r, column);
    return out;
}

// Clicks the value cell, types the text over what it shows and presses Enter.
void TypeIntoCell(CSearchDlg& dlg, int row, const QString& text) {
    // The table-level TypeIntoCell comes from the support header and reports whether an editor
    // opened. ASSERT_TRUE inside a void helper ends only this helper, so the calling test keeps
    // running after a failure here.
    ASSERT_TRUE(TypeIntoCell(*dlg.m_list, row, kValue, text)) << "no editor on row " << row;
}

// A dialog of each mode with every member set to a value of its own.
void FillMembers(CSearchDlg& dlg, int mode) {
    // The cast accepts any int, so a case can pass 4, a mode outside the named ones.
    dlg.m_mode = static_cast<CircleSearchMode>(mode);
    // nCircleOutRight is 0, so the right range counts as not set and its coordinates show empty in
    // mode 2. nCircleOutLeft is 1, so the left range shows its values. Each value differs from its
    // neighbours, so a row showing the wrong member is caught, e.g. 15.125 shows "15.125000".
    dlg.m_search = {.CircleData = CIRCLE_FULL, .CentreOriginPoint = CPntStr(12.5, 30.25), .Radius = 18.0,
                    .ScanCentreData = true, .LBOriginPoint = CPntStr(5, 20), .RTOriginPoint = CPntStr(15.125, 32),
                    .numX = 12, .numY = 8, .RadiusStep = 1.5,
                    .nCircleOutRight = 0, .RightOriginPoint1 = CPntStr(30, 15),
                    .RightOriginPoint2 = CPntStr(40, 16), .CircleOutRightStep = 0.25,
                    .nCircleOutLeft = 1, .LeftOriginPoint1 = CPntStr(1, 2), .LeftOriginPoint2 = CPntStr(3, 4),
                    .CircleOutLeftStep = 0.5, .CircleOutRadiusStep = 2.0,
                    .AutoCircleStep = 0.75, .AutoCircleRadiusStep = 1.25};
}

// Queries under kSettingsKeyPath in the process-wide store. A name never written comes back with
// type SettingsType::None. The tests that write open a ScopedSettingsFolder first.
SettingsValue Stored(const wchar_t* name) {
    return SettingsStore::Instance().Query(kSettingsKeyPath, name);
}

}  // namespace

// Each mode's title, items and values in their formats; coordinates of a range not set show
// empty (mode 2's right range here); a mode outside 0 to 3 shows nothing.
TEST(CSearchDlg, EachModeShowsItsRows) {
    struct Case {
        int mode;
        QString title;
        QStringList items, values;
    };
    // Coordinates and the radius show six decimals, counts as integers, the grid's radius step two
    // decimals, and mode 2 and 3 steps three. Mode 4 expects an empty title and a table with no
    // rows.
    const Case cases[] = {
        {0, QStringLiteral("指定圆心与半径："),
         {QStringLiteral("圆心X坐标"), QStringLiteral("圆心Y坐标"), QStringLiteral("圆弧半径")},
         {"12.500000", "30.250000", "18.000000"}},
        {1, QStringLiteral("指定圆心搜索范围："),
         {QStringLiteral("左下角X坐标"), QStringLiteral("左下角Y坐标"), QStringLiteral("右上角X坐标"),
          QStringLiteral("右上角Y坐标"), QStringLiteral("X向均分数(1-300)"), QStringLiteral("Y向均分数(1-300)"),
          QStringLiteral("半径步长(0.5-5m)")},
         {"5.000000", "20.000000", "15.125000", "32.000000", "12", "8", "1.50"}},
        {2, QStringLiteral("指定圆弧出口与入口范围："),
         {QStringLiteral("左剪出入口X1坐标"), QStringLiteral("左剪出入口Y1坐标"), QStringLiteral("左剪出入口X2坐标"),
          QStringLiteral("左剪出入口Y2坐标"), QStringLiteral("搜索步长(0.1-10)"), QStringLiteral("右剪出入口X1坐标"),
          QStringLiteral("右剪出入口Y1坐标"), QStringLiteral("右剪出入口X2坐标"), QStringLiteral("右剪出入口Y2坐标"),
          QStringLiteral("搜索步长(0.1-10)"), QStringLiteral("搜索半径步长(0.5-5)")},
         {"1.000000", "2.000000", "3.000000", "4.000000", "0.500", "", "", "", "", "0.250", "2.000"}},
        {3, QStringLiteral("全自动搜索："),
         {QStringLiteral("遍历坡面步长(0.1-10)"), QStringLiteral("搜索半径步长(0.5-5)")},
         {"0.750", "1.250"}},
        {4, QString(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CSearchDlg dlg;
        FillMembers(dlg, c.mode);
        ASSERT_TRUE(ShowDialog(dlg));
        EXPECT_EQ(dlg.m_title->text(), c.title);
        EXPECT_EQ(Column(*dlg.m_list, 0), c.items);
        EXPECT_EQ(Column(*dlg.m_list, kValue), c.values);
        // Only the four real modes are pictured.
        if (c.mode <= 3) {
            EXPECT_TRUE(SaveScreenshot(dlg, QStringLiteral("CSearchDlg-mode%1.png").arg(c.mode)));
        }
    }
    // Without FillMembers the circle is not set. So x and y show empty, while the radius still
    // shows its start value 0 as "0.000000".
    CSearchDlg dlg;
    dlg.m_mode = SEARCH_GIVEN_CIRCLE;
    ASSERT_TRUE(ShowDialog(dlg));
    EXPECT_EQ(Column(*dlg.m_list, kValue), QStringList({"", "", "0.000000"})) << "no circle yet";
}

// Counts and steps are limited silently and shown limited, reals in "%.3f" without trailing
// zeros; the automatic radius step goes up to 10.
TEST(CSearchDlg, ValuesAreLimitedAndShownLimited) {
    struct Case {
        const char* name;
        int mode, row;
        QString typed, shown;
        // Exactly one of real and whole is set and the other is nullptr. The branch below picks
        // the member to read by which one it is.
        double CCircleSearchInput::*real;
        int CCircleSearchInput::*whole;
        double stored;
    };
    // Limits clamp and display rounds, but storage keeps what passed the limit. "12.7" divisions
    // stores 12, truncated rather than rounded. "1.23456" shows "1.235" yet stores 1.23456
    // exactly. Radius 0.2 is raised to 0.5, while 120.25 passes unchanged. In mode 2, rows 4 and 9
    // are the left and right steps and row 10 is the radius step.
    const Case cases[] = {
        {"radius 0.2", 0, 2, "0.2", "0.5", &CCircleSearchInput::Radius, nullptr, 0.5},
        {"radius 120.25", 0, 2, "120.25", "120.25", &CCircleSearchInput::Radius, nullptr, 120.25},
        {"400 divisions", 1, 4, "400", "300", nullptr, &CCircleSearchInput::numX, 300},
        {"0 divisions", 1, 5, "0", "1", nullptr, &CCircleSearchInput::numY, 1},
        {"12.7 divisions", 1, 5, "12.7", "12", nullptr, &CCircleSearchInput::numY, 12},
        {"grid radius step 7", 1, 6, "7", "5", &CCircleSearchInput::RadiusStep, nullptr, 5},
        {"grid radius step 2.50", 1, 6, "2.50", "2.5", &CCircleSearchInput::RadiusStep, nullptr, 2.5},
        {"left step 0.05", 2, 4, "0.05", "0.1", &CCircleSearchInput::CircleOutLeftStep, nullptr, 0.1},
        {"right step -3", 2, 9, "-3", "0.1", &CCircleSearchInput::CircleOutRightStep, nullptr, 0.1},
        {"entry-exit radius step 6", 2, 10, "6", "5", &CCircleSearchInput::CircleOutRadiusStep, nullptr, 5},
        {"automatic step 1.23456", 3, 0, "1.23456", "1.235", &CCircleSearchInput::AutoCircleStep, nullptr, 1.23456},
        {"automatic radius step 7", 3, 1, "7", "7", &CCircleSearchInput::AutoCircleRadiusStep, nullptr, 7},
        {"automatic radius step 12", 3, 1, "12", "10", &CCircleSearchInput::AutoCircleRadiusStep, nullptr, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSearchDlg dlg;
        FillMembers(dlg, c.mode);
        ASSERT_TRUE(ShowDialog(dlg));
        TypeIntoCell(dlg, c.row, c.typed);
        EXPECT_EQ(Text(*dlg.m_list, c.row), c.shown);
        if (c.real) {
            // Exact comparison is intended: the stored double must be the typed or clamped value,
            // not one parsed back from the shown text.
            EXPECT_EQ(dlg.m_search.*c.real, c.stored);
        } else {
            EXPECT_EQ(dlg.m_search.*c.whole, static_cast<int>(c.stored));
        }
    }
}

// Esc on a cell, or its shown text committed again, changes nothing: the value behind a rounded
// text stays exact.
TEST(CSearchDlg, UntouchedCellKeepsItsExactValue) {
    CSearchDlg dlg;
    FillMembers(dlg, 1);
    // 1.234 cannot be written exactly in the cell's two decimals. Re-committing "1.23" must
    // therefore not overwrite it.
    dlg.m_search.RadiusStep = 1.234;  // shows "1.23"
    ASSERT_TRUE(ShowDialog(dlg));
    ClickCell(*dlg.m_list, 6, kValue);
    // The Escape key must reach the open editor itself, so the test requires that the click opened
    // one.
    ASSERT_NE(dlg.m_list->m_activeEditor, nullptr);
    QTest::keyClick(dlg.m_list->m_activeEditor, Qt::Key_Escape);
    // Lets the cancelled editor close before the same cell is clicked again.
    Settle();
    TypeIntoCell(dlg, 6, QStringLiteral("1.23"));
    EXPECT_EQ(dlg.m_search.RadiusStep, 1.234);
    EXPECT_EQ(Text(*dlg.m_list, 6), "1.23");
}

// A shown coordinate is stored only when it moves by more than 0.001; mode 0 then turns a circle
// taken from an arc into a plain circle on a centre change, not on a radius change.
TEST(CSearchDlg, GivenCircleTakesCentreChangesOnly) {
    struct Case {
        const char* name;
        int typeBefore;
        int row;
        QString typed;
        double x, radius;
        int typeAfter;
    };
    // The first case moves x by 0.0005 from the shown 12.500000, under the 0.001 threshold: x
    // stays 12.5 and type 2 stays. The second moves x by 0.002, so 12.502 is stored and type 2
    // becomes 1. A radius change alone keeps type 2. A centre change on a type-1 circle stays 1.
    const Case cases[] = {
        {"x retyped within 0.0005", 2, 0, "12.5005", 12.5, 18, 2},
        {"x moved by 0.002", 2, 0, "12.502", 12.502, 18, 1},
        {"radius only", 2, 2, "20", 12.5, 20, 2},
        {"centre of a plain circle", 1, 0, "14", 14, 18, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSearchDlg dlg;
        FillMembers(dlg, 0);
        dlg.m_search.CircleData = static_cast<GivenCircleState>(c.typeBefore);
        ASSERT_TRUE(ShowDialog(dlg));
        TypeIntoCell(dlg, c.row, c.typed);
        // The members are read only after OK has accepted the dialog.
        ClickButton(dlg, QStringLiteral("确定"));
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_search.CentreOriginPoint.x, c.x);
        // y was never typed, so it must keep FillMembers' 30.25 in every case.
        EXPECT_EQ(dlg.m_search.CentreOriginPoint.y, 30.25);
        EXPECT_EQ(dlg.m_search.Radius, c.radius);
        EXPECT_EQ(dlg.m_search.CircleData, c.typeAfter);
    }
}

// A circle or range not set yet becomes set only when every one of its coordinates is typed in
// the same opening; a typed 0 counts although it equals the start value. What is typed is stored
// either way.
TEST(CSearchDlg, NewCircleOrRangeNeedsAllItsCoordinates) {
    struct Case {
        const char* name;
        int mode;
        std::vector<std::pair<int, QString>> typed;
        bool given;
    };
    // Each pair is a row and the text typed into it. The "one of them 0" and left-range cases type
    // 0 to show that a typed value counts even when it matches the start value. The partial cases
    // leave one coordinate untouched.
    const Case cases[] = {
        {"circle, x and y", 0, {{0, "10"}, {1, "0"}}, true},
        {"circle, x only", 0, {{0, "10"}}, false},
        {"grid, four corners one of them 0", 1, {{0, "0"}, {1, "20"}, {2, "15"}, {3, "32"}}, true},
        {"grid, three corners", 1, {{0, "4"}, {1, "20"}, {2, "15"}}, false},
        {"left range, four ends", 2, {{0, "1"}, {1, "2"}, {2, "0"}, {3, "4"}}, true},
        {"left range, three ends", 2, {{0, "1"}, {1, "2"}, {3, "4"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSearchDlg dlg;
        dlg.m_mode = static_cast<CircleSearchMode>(c.mode);
        ASSERT_TRUE(ShowDialog(dlg));
        for (const auto& [row, text] : c.typed) {
            TypeIntoCell(dlg, row, text);
            // A typed cell keeps the text as typed, e.g. "10" rather than "10.000000".
            EXPECT_EQ(Text(*dlg.m_list, row), text) << "row " << row;
        }
        ClickButton(dlg, QStringLiteral("确定"));
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        // Each mode has its own "set" marker: CircleData for mode 0, ScanCentreData for mode 1 and
        // nCircleOutLeft for mode 2. Typed coordinates are stored whether or not the marker turns
        // on.
        switch (c.mode) {
        case 0:
            EXPECT_EQ(dlg.m_search.CircleData, c.given ? 1 : 0);
            EXPECT_EQ(dlg.m_search.CentreOriginPoint.x, 10.0);
            break;
        case 1:
            EXPECT_EQ(dlg.m_search.ScanCentreData, c.given);
            EXPECT_EQ(dlg.m_search.LBOriginPoint.y, 20.0);
            EXPECT_EQ(dlg.m_search.RTOriginPoint.x, 15.0);
            // Only the full-grid case types 0 into the lower-left x. The three-corner case types
            // 4.
            EXPECT_EQ(dlg.m_search.LBOriginPoint.x, c.given ? 0.0 : 4.0);
            break;
        default:
            EXPECT_EQ(dlg.m_search.nCircleOutLeft, c.given ? 1 : 0);
            // Nothing was typed into the right range, so its marker stays at FillMembers' 0.
            EXPECT_EQ(dlg.m_search.nCircleOutRight, 0);
            EXPECT_EQ(dlg.m_search.LeftOriginPoint1.x, 1.0);
            EXPECT_EQ(dlg.m_search.LeftOriginPoint2.y, 4.0);
            break;
        }
    }
}

// "默认值" sets the built-in steps of the dialog's mode only and redraws the table; mode 0 has
// none. Coordinates stay, typed ones included.
TEST(CSearchDlg, DefaultButtonSetsTheModesSteps) {
    {
        SCOPED_TRACE("mode 0");
        CSearchDlg dlg;
        FillMembers(dlg, 0);
        ASSERT_TRUE(ShowDialog(dlg));
        // Mode 0 has no steps, so the table must read the same before and after the button.
        const QStringList before = Column(*dlg.m_list, kValue);
        ClickButton(dlg, QStringLiteral("默认值"));
        EXPECT_EQ(Column(*dlg.m_list, kValue), before);
        EXPECT_EQ(dlg.m_search.Radius, 18.0);
        EXPECT_EQ(dlg.m_search.numX, 12);
        EXPECT_EQ(dlg.m_search.AutoCircleStep, 0.75);
    }
    {
        SCOPED_TRACE("mode 2");
        CSearchDlg dlg;
        FillMembers(dlg, 2);
        ASSERT_TRUE(ShowDialog(dlg));
        // Row 5 is the right range's first x. Its typed value survives the redraw, reformatted to
        // six decimals. The rest of that range stays empty because the range is still not set.
        TypeIntoCell(dlg, 5, QStringLiteral("31"));  // the right range is not set: shown empty
        ClickButton(dlg, QStringLiteral("默认值"));
        EXPECT_EQ(Column(*dlg.m_list, kValue), QStringList({"1.000000", "2.000000", "3.000000", "4.000000", "1.000",
                                                            "31.000000", "", "", "", "1.000", "1.000"}));
        // All three steps of mode 2 default to 1.0, while mode 3's AutoCircleStep and mode 1's
        // numX keep FillMembers' values.
        EXPECT_EQ(dlg.m_search.CircleOutLeftStep, 1.0);
        EXPECT_EQ(dlg.m_search.CircleOutRightStep, 1.0);
        EXPECT_EQ(dlg.m_search.CircleOutRadiusStep, 1.0);
        EXPECT_EQ(dlg.m_search.RightOriginPoint1.x, 31.0);
        EXPECT_EQ(dlg.m_search.AutoCircleStep, 0.75) << "another mode's step";
        EXPECT_EQ(dlg.m_search.numX, 12);
    }
    {
        SCOPED_TRACE("modes 1 and 3");
        CSearchDlg grid;
        FillMembers(grid, 1);
        ASSERT_TRUE(ShowDialog(grid));
        ClickButton(grid, QStringLiteral("默认值"));
        // The grid's defaults are 10 divisions each way and a radius step of 1.0. The grid corner
        // RTOriginPoint is left alone.
        EXPECT_EQ(grid.m_search.numX, 10);
        EXPECT_EQ(grid.m_search.numY, 10);
        EXPECT_EQ(grid.m_search.RadiusStep, 1.0);
        EXPECT_EQ(grid.m_search.RTOriginPoint.x, 15.125);
        CSearchDlg automatic;
        FillMembers(automatic, 3);
        ASSERT_TRUE(ShowDialog(automatic));
        ClickButton(automatic, QStringLiteral("默认值"));
        EXPECT_EQ(Column(*automatic.m_list, kValue), QStringList({"1.000", "1.000"}));
        // Mode 3's defaults must not touch mode 2's left step, which keeps FillMembers' 0.5.
        EXPECT_EQ(automatic.m_search.CircleOutLeftStep, 0.5);
    }
}

// "设为默认" stores the counts and steps of the dialog's mode only, and the next section's
// slip-surface input starts with them; mode 0 stores nothing. The dialog stays open.
TEST(CSearchDlg, SetDefaultStoresTheModesSteps) {
    // These are all eight count and step names either of the two dialogs here may store. Mode 0
    // must leave every one unset.
    const wchar_t* const kAll[] = {L"XNum",           L"YNum",           L"RadiusStep",
                                   L"CircleOutLeftStep", L"CircleOutRightStep", L"CircleOutRadiusStep",
                                   L"AutoCircleStep", L"AutoCircleRadiusStep"};
    {
        SCOPED_TRACE("mode 0");
        // Each block gets its own empty folder, so values from one block cannot satisfy another's
        // checks.
        ScopedSettingsFolder folder;
        CSearchDlg dlg;
        FillMembers(dlg, 0);
        ASSERT_TRUE(ShowDialog(dlg));
        ClickButton(dlg, QStringLiteral("设为默认"));
        EXPECT_TRUE(dlg.isVisible());
        for (const wchar_t* name : kAll) EXPECT_EQ(Stored(name).type, SettingsType::None) << name;
    }
    {
        SCOPED_TRACE("mode 2");
        ScopedSettingsFolder folder;
        CSearchDlg dlg;
        FillMembers(dlg, 2);
        ASSERT_TRUE(ShowDialog(dlg));
        // Row 10 is the radius step. The typed 2.5 is stored as the text "2.500", showing that the
        // stored steps carry three decimals.
        TypeIntoCell(dlg, 10, QStringLiteral("2.5"));
        ClickButton(dlg, QStringLiteral("设为默认"));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(Stored(L"CircleOutLeftStep").text, L"0.500");
        EXPECT_EQ(Stored(L"CircleOutRightStep").text, L"0.250");
        EXPECT_EQ(Stored(L"CircleOutRadiusStep").text, L"2.500");
        for (const wchar_t* name : {L"XNum", L"RadiusStep", L"AutoCircleStep"})
            EXPECT_EQ(Stored(name).type, SettingsType::None) << name;
        // A default-constructed CSurfaceData picks up the stored steps, so this shows the next
        // section really starts with them.
        const CSurfaceData next;
        EXPECT_EQ(next.CircleOutLeftStep, 0.5);
        EXPECT_EQ(next.CircleOutRightStep, 0.25);
        EXPECT_EQ(next.CircleOutRadiusStep, 2.5);
    }
    {
        SCOPED_TRACE("modes 1 and 3");
        // Both dialogs write into this one folder. The checks below show that mode 1 and mode 3
        // each add only their own names.
        ScopedSettingsFolder folder;
        CSearchDlg grid;
        FillMembers(grid, 1);
        ASSERT_TRUE(ShowDialog(grid));
        ClickButton(grid, QStringLiteral("设为默认"));
        CSearchDlg automatic;
        FillMembers(automatic, 3);
        ASSERT_TRUE(ShowDialog(automatic));
        ClickButton(automatic, QStringLiteral("设为默认"));
        // Counts are stored as numbers (dword) and steps as text with three decimals.
        EXPECT_EQ(Stored(L"XNum").dword, 12u);
        EXPECT_EQ(Stored(L"YNum").dword, 8u);
        EXPECT_EQ(Stored(L"RadiusStep").text, L"1.500");
        EXPECT_EQ(Stored(L"AutoCircleStep").text, L"0.750");
        EXPECT_EQ(Stored(L"AutoCircleRadiusStep").text, L"1.250");
        // Neither mode 1 nor mode 3 stores mode 2's left step.
        EXPECT_EQ(Stored(L"CircleOutLeftStep").type, SettingsType::None);
    }
}
