// The soil-line dialog "地层线数据" as a user meets it: shown offscreen, lines chosen in the
// drop-down list, coordinates typed into the table, "删除", OK and Cancel clicked.
#include <gtest/gtest.h>

#include <QComboBox>

#include <map>
#include <vector>

#include "DialogTestSupport.h"
#include "app/CSoilPntDlg.h"

namespace {

using Lines = std::map<int, CSoilPntInfo>;

CSoilPntInfo Line(int id, std::initializer_list<std::pair<double, double>> xy) {
    CSoilPntInfo line;
    line.id = id;
    for (auto [x, y] : xy) line.OriginPoints.emplace_back(x, y);
    line.Points = line.OriginPoints;  // the model's relative points; the dialog leaves them alone
    return line;
}

// Lines 2 and 5 (keys), as a section keeps them after a paste and a deletion.
Lines TwoLines() {
    return {{2, Line(2, {{100.5, 205.25}, {130, 204}, {160.125, 203.5}})},
            {5, Line(5, {{100, 190}, {160, 188.75}})}};
}

QString Cell(const CListCtrlEx& list, int row, int column) {
    const QTableWidgetItem* cell = list.item(row, column);
    return cell ? cell->text() : QStringLiteral("<none>");
}

QStringList Entries(const QComboBox& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i) out << combo.itemText(i) + "=" + combo.itemData(i).toString();
    return out;
}

void ExpectSameLines(const Lines& got, const Lines& want) {
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [key, line] : want) {
        SCOPED_TRACE(key);
        const auto it = got.find(key);
        ASSERT_NE(it, got.end());
        EXPECT_EQ(it->second.id, line.id);
        ASSERT_EQ(it->second.OriginPoints.size(), line.OriginPoints.size());
        for (size_t i = 0; i < line.OriginPoints.size(); ++i) {
            EXPECT_EQ(it->second.OriginPoints[i].x, line.OriginPoints[i].x) << "point " << i;
            EXPECT_EQ(it->second.OriginPoints[i].y, line.OriginPoints[i].y) << "point " << i;
        }
        EXPECT_EQ(it->second.Points.size(), line.Points.size());
    }
}

}  // namespace

// A line key that names no line: the first entry is chosen but the table stays empty until an
// entry is chosen; the chosen line shows its coordinates in six decimals, the differences in three.
TEST(CSoilPntDlg, UnknownLineShowsNothingUntilChosen) {
    CSoilPntDlg dlg;
    dlg.m_soilLines = TwoLines();
    dlg.m_curLine = 7;
    ASSERT_TRUE(ShowDialog(dlg));
    EXPECT_EQ(dlg.windowTitle(), "地层线数据");
    EXPECT_EQ(Entries(*dlg.m_lineCombo), (QStringList{"地层线段2=2", "地层线段5=5"}));
    EXPECT_EQ(dlg.m_lineCombo->currentIndex(), 0);
    EXPECT_EQ(dlg.m_list->rowCount(), 0);

    ChooseEntry(*dlg.m_lineCombo, 0);  // the entry already shown, chosen
    EXPECT_EQ(dlg.m_curLine, 2);
    ASSERT_EQ(dlg.m_list->rowCount(), 3);
    const QStringList row1{"2", "130.000000", "204.000000", "29.500", "-1.250"};
    for (int column = 0; column < 5; ++column) EXPECT_EQ(Cell(*dlg.m_list, 1, column), row1[column]) << column;
    EXPECT_EQ(Cell(*dlg.m_list, 0, 3), "0.000");
    EXPECT_EQ(Cell(*dlg.m_list, 0, 4), "0.000");
    EXPECT_TRUE(SaveScreenshot(dlg, QStringLiteral("soilline-line2.png")));

    ChooseEntry(*dlg.m_lineCombo, 1);
    EXPECT_EQ(dlg.m_curLine, 5);
    EXPECT_EQ(dlg.m_list->rowCount(), 2);
    EXPECT_EQ(Cell(*dlg.m_list, 1, 2), "188.750000");
}

// Typed coordinates go into the shown line's entered points (the differences wait for the next
// showing); the number and difference columns open no editor. "删除" removes the shown line and
// empties the table, its entry stays, and OK hands back the map without it.
TEST(CSoilPntDlg, EditDeleteAndOk) {
    CSoilPntDlg dlg;
    dlg.m_soilLines = TwoLines();
    dlg.m_curLine = 5;
    ASSERT_TRUE(ShowDialog(dlg));
    EXPECT_EQ(dlg.m_lineCombo->currentIndex(), 1);
    ASSERT_EQ(dlg.m_list->rowCount(), 2);

    ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 1, 1, QStringLiteral("-170.5")));
    ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 0, 2, QStringLiteral("191.25")));
    EXPECT_EQ(dlg.m_soilLines[5].OriginPoints[1].x, -170.5);
    EXPECT_EQ(dlg.m_soilLines[5].OriginPoints[0].y, 191.25);
    EXPECT_EQ(Cell(*dlg.m_list, 1, 3), "60.000") << "ΔX waits for the next showing";
    for (int column : {0, 3, 4}) EXPECT_FALSE(TypeIntoCell(*dlg.m_list, 1, column, QStringLiteral("1"))) << column;

    ChooseEntry(*dlg.m_lineCombo, 0);
    ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 2, 2, QStringLiteral("199")));
    ClickButton(dlg, QStringLiteral("删除"));
    EXPECT_EQ(dlg.m_list->rowCount(), 0);
    EXPECT_EQ(dlg.m_lineCombo->count(), 2) << "the deleted line keeps its entry";
    ChooseEntry(*dlg.m_lineCombo, 0);
    EXPECT_EQ(dlg.m_list->rowCount(), 0) << "a deleted line shows no points";
    ClickButton(dlg, QStringLiteral("删除"));  // deleting it again changes nothing

    EXPECT_EQ(PressOk(dlg), QString());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    Lines want{{5, Line(5, {{100, 191.25}, {-170.5, 188.75}})}};
    ExpectSameLines(dlg.m_soilLines, want);
}

// Cancel hands back the lines exactly as given, after edits and a deletion. A section without
// lines shows an empty list and table, and "删除" there changes nothing.
TEST(CSoilPntDlg, CancelAndNoLines) {
    {
        CSoilPntDlg dlg;
        dlg.m_soilLines = TwoLines();
        dlg.m_curLine = 2;
        ASSERT_TRUE(ShowDialog(dlg));
        ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 0, 1, QStringLiteral("1")));
        ClickButton(dlg, QStringLiteral("删除"));
        ClickButton(dlg, QStringLiteral("取消"));
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        ExpectSameLines(dlg.m_soilLines, TwoLines());
    }
    {
        CSoilPntDlg dlg;
        dlg.m_curLine = -1;
        ASSERT_TRUE(ShowDialog(dlg));
        EXPECT_EQ(dlg.m_lineCombo->count(), 0);
        EXPECT_EQ(dlg.m_list->rowCount(), 0);
        ClickButton(dlg, QStringLiteral("删除"));
        EXPECT_EQ(PressOk(dlg), QString());
        EXPECT_TRUE(dlg.m_soilLines.empty());
    }
}
