// The anchor dialog as a user meets it: shown offscreen, cells typed into, rows clicked with
// "编辑时锚杆参数同上" ticked, K typed, radios and buttons pressed; what the caller takes back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <map>
#include <vector>

#include "DialogTestSupport.h"
#include "app/CAnchorDlg.h"
#include "app/CListCtrlEx.h"

namespace {

enum Col { kKey, kX, kY, kLength, kAngle, kSpace, kTensile, kBond, kDiameter, kKn };

CAnchorInfo Anchor(double length, double angle, double space, double tensile, double bond, double diameter,
                   double kn) {
    CAnchorInfo a;
    a.x = 5;
    a.y = 12;
    a.length = length;
    a.angle = angle;
    a.planeSpace = space;
    a.tensileCapacity = tensile;
    a.bondLength = bond;
    a.diameter = diameter;
    a.kn = kn;
    a.data = 1;  // fitted: an edit must clear it
    return a;
}

// Three anchors that differ in every column the copy from the row above carries.
std::map<int, CAnchorInfo> ThreeAnchors() {
    return {{1, Anchor(12, 340, 2.5, 150, 6, 0.15, 0.5)},
            {2, Anchor(10, -20, 3, 120, 8, 0.13, 0.6)},
            {3, Anchor(9, 300, 1.5, 90, 4, 0.11, 0.4)}};
}

QString Cell(const CAnchorDlg& dlg, int row, int column) {
    return dlg.m_list->item(row, column)->text();
}

void TickSameAsAbove(CAnchorDlg& dlg) {
    QTest::mouseClick(dlg.m_checkSameAsAbove, Qt::LeftButton);
    ASSERT_TRUE(dlg.m_checkSameAsAbove->isChecked());
}

}  // namespace

// The table as opened: titles, the key in column 0, each column's format, angles turned into
// 0..360 for display; the normal-force column's tip; K and the solution radio shown; every
// control text. A picture goes to the build folder.
TEST(CAnchorDlg, OpensWithTheAnchorsAndSettings) {
    CAnchorDlg dlg;
    dlg.m_anchors = ThreeAnchors();
    dlg.UnliftFactor = 2.6;
    dlg.DifferenCode = 2;
    ASSERT_TRUE(ShowDialog(dlg));
    EXPECT_EQ(dlg.windowTitle(), "锚杆数据");
    ASSERT_EQ(dlg.m_list->columnCount(), 10);
    const char* titles[] = {"编号", "锚杆\n位置X", "锚杆\n位置Y", "锚杆长度\n(m)", "锚杆角度\n(0-360度)",
                            "锚杆水平\n间距(m)", "锚杆抗\n拉力(kN)", "锚固段\n长度(m)", "锚固段\n直径(m)",
                            "法向力\n发挥系数"};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(dlg.m_list->horizontalHeaderItem(c)->text(), QString::fromUtf8(titles[c]));
    const char* row2[] = {"2", "5.000000", "12.000000", "10.00", "340.00", "3.0", "120.000", "8.00", "0.130", "0.60"};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(Cell(dlg, 1, c), QString::fromUtf8(row2[c])) << c;
    EXPECT_EQ(Cell(dlg, 2, kAngle), "300.00");
    EXPECT_EQ(dlg.m_list->m_colTips.at(kKn), "建议取0.5");
    EXPECT_EQ(dlg.m_editK->text(), "2.6");
    EXPECT_FALSE(dlg.m_radioSimple->isChecked());
    EXPECT_TRUE(dlg.m_radioGeneral->isChecked());
    EXPECT_FALSE(dlg.m_checkSameAsAbove->isChecked());
    EXPECT_EQ(dlg.m_checkSameAsAbove->text(), "编辑时锚杆参数同上");
    EXPECT_EQ(dlg.m_deleteButton->text(), "删除选定锚杆");
    EXPECT_EQ(dlg.m_radioSimple->text(), "简化解: 考虑锚杆的法向力发挥系数, 锚杆法向力发挥系数建议取0.5;");
    EXPECT_EQ(dlg.m_radioGeneral->text(), "一般通用解: 不考虑锚杆的法向力发挥系数。");
    const auto groups = dlg.findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]->title(), "锚杆在瑞典条分法、简化Bishop法、传递系数法计算中的考虑方法");
    QStringList labels;
    for (const QLabel* l : dlg.findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("锚杆锚固体抗拔安全系数K："));
    EXPECT_TRUE(labels.contains("锚杆角度说明："));
    ClickCell(*dlg.m_list, 0, kKey);
    EXPECT_EQ(dlg.m_list->m_activeEditor, nullptr) << "the key column is read-only";
    dlg.m_list->clearSelection();
    ASSERT_TRUE(SaveScreenshot(dlg, QStringLiteral("CAnchorDlg.png")));
}

// Each column edits its own field; the bond length never exceeds the length and its cell shows
// the cut value; kn is kept within 0..1 and rewritten in "%.2f"; angles are stored as typed. Every
// applied edit clears `data`, so the model fits the anchor again.
TEST(CAnchorDlg, TypedCellsGoIntoTheAnchor) {
    struct Case {
        const char* name;
        int column;
        const char* typed;
        double CAnchorInfo::*field;
        double stored;
        const char* cell;
        double bond;         // the anchor's bond length afterwards
        const char* bondCell;
    };
    // Anchor 2 has length 10 and bond 8.
    const Case cases[] = {
        {"x", kX, "-3.5", &CAnchorInfo::x, -3.5, "-3.5", 8, "8.00"},
        {"y", kY, "20", &CAnchorInfo::y, 20, "20", 8, "8.00"},
        {"length below the bond", kLength, "4", &CAnchorInfo::length, 4, "4", 4, "4.00"},
        {"length above the bond", kLength, "15", &CAnchorInfo::length, 15, "15", 8, "8.00"},
        {"angle negative", kAngle, "-20", &CAnchorInfo::angle, -20, "-20", 8, "8.00"},
        {"angle", kAngle, "315", &CAnchorInfo::angle, 315, "315", 8, "8.00"},
        {"spacing", kSpace, "2.5", &CAnchorInfo::planeSpace, 2.5, "2.5", 8, "8.00"},
        {"tensile", kTensile, "200", &CAnchorInfo::tensileCapacity, 200, "200", 8, "8.00"},
        {"bond within", kBond, "5.5", &CAnchorInfo::bondLength, 5.5, "5.5", 5.5, "5.5"},
        {"bond beyond the length", kBond, "12", &CAnchorInfo::bondLength, 10, "10.00", 10, "10.00"},
        {"diameter", kDiameter, "0.2", &CAnchorInfo::diameter, 0.2, "0.2", 8, "8.00"},
        {"kn above 1", kKn, "1.5", &CAnchorInfo::kn, 1.0, "1.00", 8, "8.00"},
        {"kn within", kKn, "0.456", &CAnchorInfo::kn, 0.456, "0.46", 8, "8.00"},
        {"kn 0", kKn, "0", &CAnchorInfo::kn, 0.0, "0.00", 8, "8.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnchorDlg dlg;
        dlg.m_anchors = ThreeAnchors();
        ASSERT_TRUE(ShowDialog(dlg));
        ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 1, c.column, QString::fromUtf8(c.typed)));
        const CAnchorInfo& a = dlg.m_anchors.at(2);
        EXPECT_EQ(a.*(c.field), c.stored);
        EXPECT_EQ(Cell(dlg, 1, c.column), QString::fromUtf8(c.cell));
        EXPECT_EQ(a.bondLength, c.bond);
        EXPECT_EQ(Cell(dlg, 1, kBond), QString::fromUtf8(c.bondCell));
        EXPECT_EQ(a.data, 0);
        EXPECT_EQ(dlg.m_anchors.at(1).data, 1) << "only the edited anchor is refitted";
        EXPECT_EQ(dlg.m_anchors.at(3).data, 1);
    }
}

// An angle typed negative is kept as typed and shown in 0..360 when the caller opens the dialog
// again; a cell opened and left without typing changes nothing, not even `data`.
TEST(CAnchorDlg, AngleKeptAsTypedAndUntypedCellsChangeNothing) {
    CAnchorDlg dlg;
    dlg.m_anchors = ThreeAnchors();
    dlg.m_anchors[3].planeSpace = 1.25;  // shown rounded as "1.2"
    ASSERT_TRUE(ShowDialog(dlg));
    ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 0, kAngle, QStringLiteral("-20")));
    ClickCell(*dlg.m_list, 2, kSpace);
    ASSERT_NE(dlg.m_list->m_activeEditor, nullptr);
    QTest::keyClick(dlg.m_list->m_activeEditor, Qt::Key_Escape);
    ClickCell(*dlg.m_list, 2, kDiameter);
    ClickCell(*dlg.m_list, 2, kX);
    Settle();
    EXPECT_EQ(dlg.m_anchors.at(3).planeSpace, 1.25);
    EXPECT_EQ(dlg.m_anchors.at(3).data, 1);
    EXPECT_EQ(PressOk(dlg), QString());
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_anchors.at(1).angle, -20.0);

    CAnchorDlg again;
    again.m_anchors = dlg.m_anchors;
    ASSERT_TRUE(ShowDialog(again));
    EXPECT_EQ(Cell(again, 0, kAngle), "340.00");
}

// With "编辑时锚杆参数同上" ticked a click on the length cell of the third row copies the angle,
// spacing, tensile capacity, bond length, diameter and kn of the second row into it and keeps
// its length; the copied bond is cut to that length. A click on the first row, or with the box
// clear, copies nothing.
TEST(CAnchorDlg, SameAsAboveCopiesTheRowAbove) {
    CAnchorDlg dlg;
    dlg.m_anchors = ThreeAnchors();
    dlg.m_anchors[3].length = 7;  // shorter than row 2's bond of 8
    ASSERT_TRUE(ShowDialog(dlg));

    ClickCell(*dlg.m_list, 2, kLength);  // box clear: an ordinary click
    Settle();
    EXPECT_EQ(dlg.m_anchors.at(3).angle, 300.0);
    EXPECT_EQ(dlg.m_anchors.at(3).data, 1);

    TickSameAsAbove(dlg);
    EXPECT_EQ(dlg.m_sameAsAbove, 1);
    ClickCell(*dlg.m_list, 0, kAngle);  // the first row has no row above
    Settle();
    EXPECT_EQ(dlg.m_anchors.at(1).angle, 340.0);
    EXPECT_EQ(dlg.m_anchors.at(1).data, 1);

    ClickCell(*dlg.m_list, 2, kLength);
    Settle();
    const CAnchorInfo& a = dlg.m_anchors.at(3);
    EXPECT_EQ(a.length, 7.0);
    EXPECT_EQ(a.angle, 340.0);  // row 2's -20 as its table shows it
    EXPECT_EQ(a.planeSpace, 3.0);
    EXPECT_EQ(a.tensileCapacity, 120.0);
    EXPECT_EQ(a.bondLength, 7.0);
    EXPECT_EQ(a.diameter, 0.13);
    EXPECT_EQ(a.kn, 0.6);
    EXPECT_EQ(a.data, 0);
    // Copied texts are stored as typed ones would be; the bond and kn are shown as limited.
    const char* row3[] = {"3", "5.000000", "12.000000", "7.00", "340", "3", "120", "7.00", "0.13", "0.60"};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(Cell(dlg, 2, c), QString::fromUtf8(row3[c])) << c;
    EXPECT_EQ(dlg.m_anchors.at(2).angle, -20.0) << "the row above is only read";
    EXPECT_EQ(dlg.m_anchors.at(2).data, 1);
    EXPECT_EQ(dlg.m_anchors.at(1).data, 1);

    // The editor opened by the click starts from the copied text; typing there still works.
    ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 2, kKn, QStringLiteral("0.3")));
    EXPECT_EQ(dlg.m_anchors.at(3).kn, 0.3);

    // Cleared again, a click copies nothing more.
    QTest::mouseClick(dlg.m_checkSameAsAbove, Qt::LeftButton);
    EXPECT_EQ(dlg.m_sameAsAbove, 0);
    ClickCell(*dlg.m_list, 2, kSpace);
    Settle();
    EXPECT_EQ(dlg.m_anchors.at(3).kn, 0.3);
}

// A length edit that cuts the bond rewrites the bond cell, so a copy to the next row carries the
// bond the anchor really has (4), not the one it had before (8).
TEST(CAnchorDlg, SameAsAboveCopiesTheCutBond) {
    CAnchorDlg dlg;
    dlg.m_anchors = ThreeAnchors();
    ASSERT_TRUE(ShowDialog(dlg));
    ASSERT_TRUE(TypeIntoCell(*dlg.m_list, 1, kLength, QStringLiteral("4")));
    EXPECT_EQ(dlg.m_anchors.at(2).bondLength, 4.0);
    TickSameAsAbove(dlg);
    ClickCell(*dlg.m_list, 2, kBond);
    Settle();
    EXPECT_EQ(dlg.m_anchors.at(3).length, 9.0);
    EXPECT_EQ(dlg.m_anchors.at(3).bondLength, 4.0);
}

// K outside 0.01..10 is refused with the range message and the dialog stays open; the radios
// give DifferenCode 1 (simplified) or 2 (general).
TEST(CAnchorDlg, OkChecksKAndReturnsTheSolution) {
    struct Case { const char* name; int codeIn; QRadioButton* CAnchorDlg::*click; int codeOut; };
    const Case cases[] = {
        {"simplified to general", 1, &CAnchorDlg::m_radioGeneral, 2},
        {"general to simplified", 2, &CAnchorDlg::m_radioSimple, 1},
        {"general kept", 2, nullptr, 2},
        {"unknown code, nothing chosen", 0, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnchorDlg dlg;
        dlg.m_anchors = ThreeAnchors();
        dlg.UnliftFactor = 2.6;
        dlg.DifferenCode = c.codeIn;
        ASSERT_TRUE(ShowDialog(dlg));
        if (QRadioButton* radio = c.click ? dlg.*(c.click) : nullptr) {  // on its round mark
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
            ASSERT_TRUE(radio->isChecked());
        }
        TypeInto(*dlg.m_editK, QStringLiteral("12"));
        EXPECT_EQ(PressOk(dlg), "请输入介于0.01和10之间的数。");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.UnliftFactor, 2.6);
        EXPECT_EQ(dlg.focusWidget(), dlg.m_editK);

        TypeInto(*dlg.m_editK, QStringLiteral("1.35"));
        EXPECT_EQ(PressOk(dlg), QString());
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.UnliftFactor, 1.35);
        EXPECT_EQ(dlg.DifferenCode, c.codeOut);
    }
}

// "删除选定锚杆" removes the anchor of the row clicked last, once; before any click nothing.
TEST(CAnchorDlg, DeleteRemovesTheClickedAnchor) {
    CAnchorDlg dlg;
    dlg.m_anchors = ThreeAnchors();
    ASSERT_TRUE(ShowDialog(dlg));
    ClickButton(dlg, QStringLiteral("删除选定锚杆"));
    EXPECT_EQ(dlg.m_anchors.size(), 3u);
    ClickCell(*dlg.m_list, 2, kKey);
    ClickButton(dlg, QStringLiteral("删除选定锚杆"));
    ClickButton(dlg, QStringLiteral("删除选定锚杆"));
    ASSERT_EQ(dlg.m_anchors.size(), 2u);
    EXPECT_EQ(dlg.m_anchors.count(3), 0u);
    EXPECT_EQ(dlg.m_list->rowCount(), 2);
    ClickButton(dlg, QStringLiteral("取消"));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}
