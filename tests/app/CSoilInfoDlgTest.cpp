// The soil table "岩土层属性" as a user meets it: shown offscreen, the count stepped with its
// arrow keys, rows selected with the mouse, cells typed into, buttons clicked, other documents
// imported through the real file dialog, message boxes answered as the active modal window.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include <QFile>
#include <QMessageBox>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "tests/FoundSections.h"
#include "tests/SectionRefusalCases.h"
#include "tests/TempFolder.h"
#include "app/CListCellColor.h"
#include "app/CSoilInfoDlg.h"
#include "platform/Text.h"
#include "xfio/xfio.h"

namespace {

using Dlg = CSoilInfoDlg;

// Soils named "土1" … "土n" with ids 0 … n-1 (or the ids given), orders 0 … n-1, and values that
// tell them apart: r = 17 + i/10, c = 10 + i, fi = 20 + i, rsat = 19 + i/10, csat = 5 + i,
// fisat = 18 + i, frbk = 60 + i, colour 0x102030 + i.
std::vector<CSoilInfo> Soils(int n, std::vector<int> ids = {}) {
    std::vector<CSoilInfo> out;
    for (int i = 0; i < n; ++i) {
        CSoilInfo s;
        s.id = i < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(i)] : i;
        s.order = i;
        s.name = L"土" + std::to_wstring(i + 1);
        s.r = 17 + i / 10.0;
        s.c = 10 + i;
        s.fi = 20 + i;
        s.rsat = 19 + i / 10.0;
        s.csat = 5 + i;
        s.fisat = 18 + i;
        s.frbk = 60 + i;
        s.color = 0x102030 + i;
        out.push_back(s);
    }
    return out;
}

std::vector<std::wstring> Names(const std::vector<CSoilInfo>& soils) {
    std::vector<std::wstring> out;
    for (const CSoilInfo& s : soils) out.push_back(s.name);
    return out;
}

std::vector<int> Ids(const std::vector<CSoilInfo>& soils) {
    std::vector<int> out;
    for (const CSoilInfo& s : soils) out.push_back(s.id);
    return out;
}

QString Cell(const CListCtrlEx& list, int row, int column) {
    const QTableWidgetItem* cell = list.item(row, column);
    return cell ? cell->text() : QStringLiteral("<none>");
}

// Every field of two soil records, for "returned unchanged".
void ExpectSameSoils(const std::vector<CSoilInfo>& got, const std::vector<CSoilInfo>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        const CSoilInfo& a = got[i];
        const CSoilInfo& b = want[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.order, b.order);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.color, b.color);
        for (double CSoilInfo::*m : {&CSoilInfo::r, &CSoilInfo::c, &CSoilInfo::fi, &CSoilInfo::rsat, &CSoilInfo::csat,
                                     &CSoilInfo::fisat, &CSoilInfo::frbk})
            EXPECT_EQ(a.*m, b.*m);
    }
}

// Column 0 of every row, and that each soil's order is its row.
void ExpectNumbered(const Dlg& dlg) {
    ASSERT_EQ(dlg.m_list->rowCount(), static_cast<int>(dlg.m_soils.size()));
    for (int row = 0; row < dlg.m_list->rowCount(); ++row) {
        EXPECT_EQ(Cell(*dlg.m_list, row, Dlg::kNoCol), QString::number(row + 1)) << "row " << row;
        EXPECT_EQ(dlg.m_soils[static_cast<size_t>(row)].order, row) << "row " << row;
    }
    EXPECT_EQ(dlg.m_countEdit->text(), QString::number(dlg.m_soils.size()));
    EXPECT_EQ(dlg.m_soilCount, static_cast<int>(dlg.m_soils.size()));
}

void SelectRow(Dlg& dlg, int row) {
    ClickCell(*dlg.m_list, row, Dlg::kNoCol);  // the number column opens no editor
    Settle();
}

bool RowHighlighted(const Dlg& dlg) {
    return !dlg.m_list->selectionModel()->selectedIndexes().isEmpty();
}

void StepCount(Dlg& dlg, Qt::Key key, int times) {
    dlg.m_countSpin->setFocus();
    for (int i = 0; i < times; ++i) QTest::keyClick(dlg.m_countSpin, key);
    Settle();
}

// A dialog shown with the given soils and flags.
std::unique_ptr<Dlg> Open(std::vector<CSoilInfo> soils, bool water = true, bool anchors = true) {
    auto dlg = std::make_unique<Dlg>();
    dlg->m_soils = std::move(soils);
    dlg->m_hasWater = water;
    dlg->m_hasAnchors = anchors;
    EXPECT_TRUE(ShowDialog(*dlg));
    return dlg;
}

}  // namespace

// Raising the count appends soils with the smallest free ids, the next numbers and their palette
// colours; lowering it drops the last soils, whatever row is selected. The count's edit takes no
// typing, and the arrows keep to 1 … 100.
TEST(CSoilInfoDlg, CountAppendsAndDropsSoils) {
    auto dlg = Open(Soils(3));
    EXPECT_EQ(dlg->windowTitle(), "岩土层属性");
    EXPECT_TRUE(dlg->m_countEdit->isReadOnly());
    EXPECT_EQ(dlg->m_countEdit->text(), "3");

    StepCount(*dlg, Qt::Key_Up, 2);
    ExpectNumbered(*dlg);
    ASSERT_EQ(dlg->m_soils.size(), 5u);
    EXPECT_EQ(Ids(dlg->m_soils), (std::vector<int>{0, 1, 2, 3, 4}));
    const CSoilInfo& fourth = dlg->m_soils[3];
    const CSoilInfo& fifth = dlg->m_soils[4];
    EXPECT_EQ(fourth.name, L"岩土层4");
    EXPECT_EQ(fifth.name, L"岩土层5");
    EXPECT_EQ(fourth.color, 0xBFFF80);
    EXPECT_EQ(fifth.color, 0xFFFF80);
    EXPECT_EQ(fifth.rsat, 19.0) << "a new soil's saturated unit weight";
    EXPECT_EQ(fifth.r, 18.0);
    EXPECT_EQ(fifth.frbk, 50.0);
    EXPECT_EQ(Cell(*dlg->m_list, 4, Dlg::kNameCol), "岩土层5");
    EXPECT_EQ(Cell(*dlg->m_list, 4, Dlg::kColorCol), QString::number(0xFFFF80));
    EXPECT_EQ(Cell(*dlg->m_list, 4, Dlg::kRsatCol), "19.000");
    EXPECT_EQ(Cell(*dlg->m_list, 4, Dlg::kFrbkCol), "50.0");
    EXPECT_TRUE(SaveScreenshot(*dlg, QStringLiteral("soilinfo-count5.png")));

    SelectRow(*dlg, 1);
    EXPECT_EQ(dlg->m_selected, 1);
    StepCount(*dlg, Qt::Key_Down, 3);
    ExpectNumbered(*dlg);
    EXPECT_EQ(Names(dlg->m_soils), (std::vector<std::wstring>{L"土1", L"土2"}));
    EXPECT_FALSE(RowHighlighted(*dlg));

    QTest::keyClicks(dlg->m_countEdit, "7");
    Settle();
    EXPECT_EQ(dlg->m_countEdit->text(), "2") << "the count takes no typing";
    StepCount(*dlg, Qt::Key_Down, 3);
    EXPECT_EQ(dlg->m_soils.size(), 1u) << "no fewer than one soil";
    EXPECT_EQ(dlg->m_countEdit->text(), "1");

    dlg->reject();
    auto full = Open(Soils(98));
    StepCount(*full, Qt::Key_Up, 5);
    EXPECT_EQ(full->m_soils.size(), 100u) << "no more than 100 soils";
    EXPECT_EQ(full->m_countEdit->text(), "100");
    ExpectNumbered(*full);
}

// "删除" removes the selected soil and leaves the selection at its position, so a second click
// removes the soil that moved up into it; the refilled table highlights no row.
TEST(CSoilInfoDlg, DeleteKeepsThePosition) {
    auto dlg = Open(Soils(4));
    SelectRow(*dlg, 1);
    ASSERT_TRUE(RowHighlighted(*dlg));
    ClickButton(*dlg, QStringLiteral("删除"));
    ExpectNumbered(*dlg);
    EXPECT_EQ(Names(dlg->m_soils), (std::vector<std::wstring>{L"土1", L"土3", L"土4"}));
    EXPECT_EQ(Ids(dlg->m_soils), (std::vector<int>{0, 2, 3})) << "ids stay with their soils";
    EXPECT_EQ(dlg->m_selected, 1) << "the refill must not move the selection";
    EXPECT_FALSE(RowHighlighted(*dlg));

    ClickButton(*dlg, QStringLiteral("删除"));
    EXPECT_EQ(Names(dlg->m_soils), (std::vector<std::wstring>{L"土1", L"土4"}));
    ClickButton(*dlg, QStringLiteral("删除"));
    ClickButton(*dlg, QStringLiteral("删除"));
    EXPECT_EQ(Names(dlg->m_soils), (std::vector<std::wstring>{L"土1"})) << "nothing left at position 1";
    ExpectNumbered(*dlg);

    EXPECT_EQ(PressOk(*dlg), QString());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(Names(dlg->m_soils), (std::vector<std::wstring>{L"土1"}));
}

// Deleting every soil leaves one new soil: the count cannot go below 1, and an emptied table
// starts again at order 0, id 0 and the first palette colour.
TEST(CSoilInfoDlg, DeletingEverySoilLeavesANewOne) {
    auto dlg = Open(Soils(2, {4, 7}));
    SelectRow(*dlg, 0);
    ClickButton(*dlg, QStringLiteral("删除"));
    ClickButton(*dlg, QStringLiteral("删除"));
    ASSERT_EQ(dlg->m_soils.size(), 1u);
    const CSoilInfo& s = dlg->m_soils[0];
    EXPECT_EQ(s.order, 0);
    EXPECT_EQ(s.id, 0);
    EXPECT_EQ(s.name, L"岩土层1");
    EXPECT_EQ(s.color, 0x80FFFF);
    ExpectNumbered(*dlg);
    EXPECT_EQ(PressOk(*dlg), QString()) << "the count is back at 1";
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

// "上移" does nothing on the first row; on row 3 it moves that soil up and the selection follows
// it, so a second click takes it to row 1.
TEST(CSoilInfoDlg, MoveUpFollowsTheSoil) {
    auto dlg = Open(Soils(4));
    SelectRow(*dlg, 0);
    ClickButton(*dlg, QStringLiteral("上移"));
    EXPECT_EQ(Names(dlg->m_soils), (std::vector<std::wstring>{L"土1", L"土2", L"土3", L"土4"}));
    EXPECT_EQ(dlg->m_selected, 0);

    SelectRow(*dlg, 2);
    ClickButton(*dlg, QStringLiteral("上移"));
    EXPECT_EQ(Names(dlg->m_soils), (std::vector<std::wstring>{L"土1", L"土3", L"土2", L"土4"}));
    EXPECT_EQ(dlg->m_selected, 1);
    EXPECT_FALSE(RowHighlighted(*dlg));
    ClickButton(*dlg, QStringLiteral("上移"));
    EXPECT_EQ(Names(dlg->m_soils), (std::vector<std::wstring>{L"土3", L"土1", L"土2", L"土4"}));
    EXPECT_EQ(Ids(dlg->m_soils), (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(dlg->m_selected, 0);
    ExpectNumbered(*dlg);
    EXPECT_EQ(Cell(*dlg->m_list, 0, Dlg::kNameCol), "土3");
    EXPECT_EQ(Cell(*dlg->m_list, 0, Dlg::kFiCol), "22.000");
}

// What a typed cell stores: friction angles stop at 70, the other values take what was typed,
// names lose their surrounding blanks, and a cell closed unchanged keeps the exact value.
TEST(CSoilInfoDlg, EditRules) {
    std::vector<CSoilInfo> soils = Soils(2);
    soils[1].r = 18.12345;  // more decimals than the table shows
    auto dlg = Open(soils);
    struct Case { const char* name; int column; const char* typed; double CSoilInfo::*member; double stored; const char* shown; };
    const Case cases[] = {
        {"phi above 70", Dlg::kFiCol, "80", &CSoilInfo::fi, 70.0, "70.000"},
        {"phi exactly 70", Dlg::kFiCol, "70", &CSoilInfo::fi, 70.0, "70.000"},
        {"phi below 70", Dlg::kFiCol, "69.5", &CSoilInfo::fi, 69.5, "69.5"},
        {"cohesion 80", Dlg::kCCol, "80", &CSoilInfo::c, 80.0, "80"},
        {"underwater phi", Dlg::kFisatCol, "75", &CSoilInfo::fisat, 70.0, "70.000"},
        {"underwater c", Dlg::kCsatCol, "75", &CSoilInfo::csat, 75.0, "75"},
        {"unit weight", Dlg::kRCol, "18.5", &CSoilInfo::r, 18.5, "18.5"},
        {"saturated", Dlg::kRsatCol, "20.25", &CSoilInfo::rsat, 20.25, "20.25"},
        {"bond", Dlg::kFrbkCol, "120", &CSoilInfo::frbk, 120.0, "120"},
        {"letters refused", Dlg::kCCol, "1a", &CSoilInfo::c, 80.0, "80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 0, c.column, QString::fromUtf8(c.typed)));
        EXPECT_EQ(dlg->m_soils[0].*c.member, c.stored);
        EXPECT_EQ(Cell(*dlg->m_list, 0, c.column), QString::fromUtf8(c.shown));
    }

    // Chinese comes from an input method, not from key codes: its commit replaces the selected
    // text, then Enter.
    ClickCell(*dlg->m_list, 0, Dlg::kNameCol);
    auto* nameEdit = qobject_cast<QLineEdit*>(dlg->m_list->m_activeEditor.data());
    ASSERT_NE(nameEdit, nullptr);
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("  粉质黏土 "));
    QApplication::sendEvent(nameEdit, &typed);
    QTest::keyClick(nameEdit, Qt::Key_Return);
    Settle();
    EXPECT_EQ(dlg->m_soils[0].name, L"粉质黏土");

    // Enter on the unchanged text "18.123": the value keeps its five decimals.
    ClickCell(*dlg->m_list, 1, Dlg::kRCol);
    ASSERT_NE(dlg->m_list->m_activeEditor, nullptr);
    QTest::keyClick(dlg->m_list->m_activeEditor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(dlg->m_soils[1].r, 18.12345);

    // A colour chosen from the cell's palette.
    ClickCell(*dlg->m_list, 1, Dlg::kColorCol);
    auto* button = qobject_cast<CListCellColor*>(dlg->m_list->m_activeEditor.data());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(button->Palette(), nullptr);
    QToolButton* red = nullptr;
    for (QToolButton* swatch : button->Palette()->findChildren<QToolButton*>())
        if (swatch->property("colorref").toUInt() == 255u) red = swatch;
    ASSERT_NE(red, nullptr);
    QTest::mouseClick(red, Qt::LeftButton);
    Settle();
    EXPECT_EQ(dlg->m_soils[1].color, 255);

    EXPECT_EQ(PressOk(*dlg), QString());
    EXPECT_EQ(dlg->m_soils[0].fi, 69.5);
    EXPECT_EQ(dlg->m_soils[0].fisat, 70.0);
    EXPECT_EQ(dlg->m_soils[0].name, L"粉质黏土");
}

// Without a water table the underwater columns, and without anchors the bond column, show "--",
// open no editor and hand their values back untouched.
TEST(CSoilInfoDlg, ColumnsWithoutWaterOrAnchors) {
    struct Case { const char* name; bool water, anchors; };
    const Case cases[] = {{"neither", false, false}, {"water only", true, false}, {"anchors only", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CSoilInfo> given = Soils(3);
        auto dlg = Open(given, c.water, c.anchors);
        for (int column : {Dlg::kRsatCol, Dlg::kCsatCol, Dlg::kFisatCol, Dlg::kFrbkCol}) {
            SCOPED_TRACE(column);
            const bool shown = column == Dlg::kFrbkCol ? c.anchors : c.water;
            if (shown) {
                EXPECT_NE(Cell(*dlg->m_list, 1, column), "--");
                continue;
            }
            EXPECT_EQ(Cell(*dlg->m_list, 1, column), "--");
            ClickCell(*dlg->m_list, 1, column);
            EXPECT_EQ(dlg->m_list->m_activeEditor, nullptr);
        }
        if (!c.water && !c.anchors) {
            EXPECT_TRUE(SaveScreenshot(*dlg, QStringLiteral("soilinfo-dry.png")));
        }
        if (!c.water) {
            // The program's own commit on a "--" cell is not read as 0 either.
            dlg->m_list->CommitCellText(2, Dlg::kFisatCol, QStringLiteral("3"));
        }
        EXPECT_EQ(PressOk(*dlg), QString());
        ExpectSameSoils(dlg->m_soils, given);
    }
}

// Orders as a section may bring them (not counting from 0, with gaps) are shown 1, 2, 3, and an
// edit or a delete hits the soil of the row it is made on. Cancel hands back the soils exactly as
// given, after edits, a move, a delete and a count change.
TEST(CSoilInfoDlg, GivenOrdersAndCancel) {
    std::vector<CSoilInfo> given = Soils(3);
    given[0].order = 2;
    given[1].order = 5;
    given[2].order = 9;
    auto dlg = Open(given);
    ExpectNumbered(*dlg);
    ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 2, Dlg::kCCol, QStringLiteral("33")));
    EXPECT_EQ(dlg->m_soils[2].c, 33.0);
    EXPECT_EQ(dlg->m_soils[2].name, L"土3");
    SelectRow(*dlg, 2);
    ClickButton(*dlg, QStringLiteral("上移"));
    SelectRow(*dlg, 0);
    ClickButton(*dlg, QStringLiteral("删除"));
    StepCount(*dlg, Qt::Key_Up, 2);
    EXPECT_EQ(Names(dlg->m_soils), (std::vector<std::wstring>{L"土3", L"土2", L"岩土层1", L"岩土层4"}));

    ClickButton(*dlg, QStringLiteral("取消"));
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    ExpectSameSoils(dlg->m_soils, given);
}

// ---- "导入数据" ----------------------------------------------------------------------------

namespace {

// The model text of a new section as the program saves it, its soil list holding the given
// "Soil" elements (or no soil list at all when `soils` is null), in UTF-8.
std::string ModelXml(const char* soils) { return section_refusals::SectionWithSoilList(soils); }

// A container at `path` with the given entries.
QString WriteContainer(const std::filesystem::path& path, std::vector<xfio::SaveEntry> entries) {
    const xfio::SaveResult saved = xfio::SaveFileEntries(path.string(), entries);
    EXPECT_TRUE(saved.ok) << saved.reason;
    return QFile::decodeName(path.c_str());
}

QString WriteDocument(const std::filesystem::path& path, const char* soils) {
    return WriteContainer(path, {xfio::SaveEntry::Text("data.xml", ModelXml(soils))});
}

struct Box {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Clicks "导入数据", picks `path` in the file dialog (cancels it when `path` is empty) and answers
// the message box that follows, if any. The boxes shown, in order. With `screenshot`, a picture
// of the file dialog under that name.
std::vector<Box> Import(Dlg& dlg, const QString& path, const QString& screenshot = {}) {
    std::vector<Box> boxes;
    auto chooser = AnswerNextModal<QFileDialog>([path, screenshot](QFileDialog* files) {
        EXPECT_EQ(files->nameFilters(), (QStringList{"Data File(*.kvan)", "All File(*)"}));
        if (!screenshot.isEmpty()) {
            EXPECT_TRUE(SaveScreenshot(*files, screenshot));
        }
        if (path.isEmpty()) {
            files->reject();
            return;
        }
        ChooseInFileDialog(*files, path);
    });
    auto answer = AnswerNextModal<QMessageBox>([&boxes](QMessageBox* box) {
        boxes.push_back({box->text(), box->icon()});
        box->accept();
    });
    ClickButton(dlg, QStringLiteral("导入数据"));
    EXPECT_TRUE(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &dlg) << "a dialog was left open";
    return boxes;
}

}  // namespace

// A soil whose name is in the table takes the file's values and colour and keeps its id and
// place; a new name is appended with the lowest free id, its missing values taking the read
// defaults (a saturated unit weight of 18, where a new soil has 19). The file's ids, keys and
// orders are not used, and elements other than "Soil" are passed over.
TEST(CSoilInfoDlg, ImportMergesByName) {
    TempFolder dir;
    const QString path = WriteDocument(dir / "其它剖面.kvan",
        "\t\t<Soil key=\"4\" id=\"0\" order=\"0\" name=\"新土\" r=\"17.25\"/>\n"
        "\t\t<Note text=\"not a soil\"/>\n"
        "\t\t<Soil key=\"1\" id=\"9\" order=\"7\" name=\"土2\" r=\"20.5\" c=\"7\" fi=\"31\" rsat=\"21.5\" "
        "csat=\"6\" fisat=\"29\" frbk=\"88.8\" color=\"255\"/>\n");
    auto dlg = Open(Soils(3, {0, 2, 3}));
    const std::vector<Box> boxes = Import(*dlg, path, QStringLiteral("soilinfo-import-file.png"));
    EXPECT_TRUE(boxes.empty());

    ExpectNumbered(*dlg);
    EXPECT_EQ(Names(dlg->m_soils), (std::vector<std::wstring>{L"土1", L"土2", L"土3", L"新土"}));
    EXPECT_EQ(Ids(dlg->m_soils), (std::vector<int>{0, 2, 3, 1}));
    const CSoilInfo& updated = dlg->m_soils[1];
    EXPECT_EQ(updated.r, 20.5);
    EXPECT_EQ(updated.c, 7.0);
    EXPECT_EQ(updated.fi, 31.0);
    EXPECT_EQ(updated.rsat, 21.5);
    EXPECT_EQ(updated.csat, 6.0);
    EXPECT_EQ(updated.fisat, 29.0);
    EXPECT_EQ(updated.frbk, 88.8);
    EXPECT_EQ(updated.color, 255);
    EXPECT_EQ(Cell(*dlg->m_list, 1, Dlg::kRCol), "20.500");
    EXPECT_EQ(Cell(*dlg->m_list, 1, Dlg::kFrbkCol), "88.8");
    const CSoilInfo& added = dlg->m_soils[3];
    EXPECT_EQ(added.r, 17.25);
    EXPECT_EQ(added.rsat, 18.0) << "the read default, not a new soil's 19";
    EXPECT_EQ(added.c, 10.0);
    EXPECT_EQ(added.fi, 15.0);
    EXPECT_EQ(added.csat, 10.0);
    EXPECT_EQ(added.fisat, 15.0);
    EXPECT_EQ(added.frbk, 50.0);
    EXPECT_EQ(added.color, 0x80FFFF);
    EXPECT_EQ(Cell(*dlg->m_list, 3, Dlg::kNameCol), "新土");
    EXPECT_TRUE(SaveScreenshot(*dlg, QStringLiteral("soilinfo-imported.png")));

    EXPECT_EQ(PressOk(*dlg), QString());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_soils.size(), 4u);
}

// A file the import takes nothing from leaves the table as it was: the file dialog cancelled, a
// document without a soil list, a container whose model is no XML, and a file that is no
// container, for which the previous-version reader is asked and its three failures are told.
TEST(CSoilInfoDlg, ImportThatTakesNothingLeavesTheTable) {
    TempFolder dir;
    const QString noList = WriteDocument(dir / "nolist.kvan", nullptr);
    const QString noXml = WriteContainer(dir / "noxml.kvan", {xfio::SaveEntry::Text("data.xml", "<Korvane><SoilList>")});
    // The parser would recurse 100,000 times and overflow the stack.
    std::string nest = "<Korvane><SoilList>";
    for (int i = 0; i < 100000; ++i) nest += "<Soil>";
    const QString deep = WriteContainer(dir / "deep.kvan", {xfio::SaveEntry::Text("data.xml", nest)});
    const std::filesystem::path plain = dir / "notes";  // no dot: the "All File" filter must show it
    {
        std::ofstream out(plain);
        out << "plain text, no container";
    }
    const QString plainPath = QFile::decodeName(plain.c_str());
    const QString notANumber = WriteDocument(dir / "abc.kvan", "\t\t<Soil key=\"1\" name=\"新土\" r=\"abc\"/>\n");
    struct Case { const char* name; QString path; std::string reader; QString message; };
    const Case cases[] = {
        {"dialog cancelled", QString(), kPrevReaderLibrary, QString()},
        {"no soil list", noList, kPrevReaderLibrary, QString()},
        {"model no XML", noXml, kPrevReaderLibrary, QString()},
        {"model nested 100,000 deep", deep, kPrevReaderLibrary, QString()},
        {"a soil value that does not read", notANumber, kPrevReaderLibrary, QString()},
        {"reader missing", plainPath, "libkorvane_absent.so", QStringLiteral("错误！无法找到libpxfio.so文件")},
        {"reader lacks export", plainPath, KORVANE_FAKE_PXFIO_NOEXPORT, QStringLiteral("导入文件失败！代码I11")},
        {"reader refuses", plainPath, KORVANE_FAKE_PXFIO_FALSE, QStringLiteral("导入文件失败！代码O02")},
        {"reader throws", plainPath, KORVANE_FAKE_PXFIO_THROWS, QStringLiteral("导入文件失败！代码O02")},
    };
    const std::vector<CSoilInfo> given = Soils(3);
    auto dlg = Open(given);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg->m_prevReader = c.reader;
        const std::vector<Box> boxes = Import(*dlg, c.path);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
        }
        ExpectSameSoils(dlg->m_soils, given);
        ExpectNumbered(*dlg);
    }
}

// A document whose model is larger than any section may be is refused by the size its container
// gives, before any of it is unpacked, and the box says what is too large; the table stays.
TEST(CSoilInfoDlg, ImportOfAModelTooLargeSaysSo) {
    TempFolder dir;
    const std::string model = ModelXml("<Soil key=\"1\" name=\"粉质黏土\"/>");
    const std::string path = (dir / "large.kvan").string();
    const std::size_t letters = kMaxSectionXmlBytes;
    ASSERT_TRUE(found_sections::WriteLongSoilName(model, letters, path));
    const std::vector<CSoilInfo> given = Soils(3);
    auto dlg = Open(given);
    const std::vector<Box> boxes = Import(*dlg, QFile::decodeName(path.c_str()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("导入文件失败！\n文档过大：data.xml共%1字节，剖面最多67108864字节（64 MiB）")
                                 .arg(found_sections::LongSoilNameSize(model, letters)));
    ExpectSameSoils(dlg->m_soils, given);
}

// A name is kept at the longest a document holds, so that the section saved reads back.
TEST(CSoilInfoDlg, NameIsKeptAtTheLongestADocumentHolds) {
    auto dlg = Open(Soils(2));
    dlg->m_list->CommitCellText(0, Dlg::kNameCol, QString(600, QChar(0x571F)));
    EXPECT_EQ(dlg->m_soils[0].name, std::wstring(kMaxXmlNameLength, L'土'));
    EXPECT_EQ(Cell(*dlg->m_list, 0, Dlg::kNameCol), QString(int(kMaxXmlNameLength), QChar(0x571F)));
    dlg->m_list->CommitCellText(1, Dlg::kNameCol, QString(int(kMaxXmlNameLength), QLatin1Char('a')));
    EXPECT_EQ(dlg->m_soils[1].name, std::wstring(kMaxXmlNameLength, L'a'));
}

// A document of the previous version, translated by the reader, imports like a current one.
TEST(CSoilInfoDlg, ImportFromPreviousVersion) {
    TempFolder dir;
    const QString old = WriteContainer(dir / "old.kvan", {xfio::SaveEntry::Text("data.in",
        ModelXml("\t\t<Soil key=\"1\" name=\"土1\" r=\"21\"/>\n\t\t<Soil key=\"2\" name=\"淤泥\" fi=\"8\"/>\n"))});
    auto dlg = Open(Soils(2));
    dlg->m_prevReader = KORVANE_FAKE_PXFIO_XML;
    EXPECT_TRUE(Import(*dlg, old).empty());
    EXPECT_EQ(Names(dlg->m_soils), (std::vector<std::wstring>{L"土1", L"土2", L"淤泥"}));
    EXPECT_EQ(dlg->m_soils[0].r, 21.0);
    EXPECT_EQ(dlg->m_soils[0].c, 10.0) << "a missing value takes the read default";
    EXPECT_EQ(dlg->m_soils[2].fi, 8.0);
    EXPECT_EQ(dlg->m_soils[2].id, 2);
    ExpectNumbered(*dlg);
}

// An import that would pass 100 soils appends new ones up to 100, still updates soils of the same
// name, and says how many did not come in. Cancel afterwards hands back the soils as given.
TEST(CSoilInfoDlg, ImportStopsAtOneHundredSoils) {
    std::string soils;
    for (int i = 1; i <= 10; ++i)
        soils += "\t\t<Soil key=\"" + std::to_string(i) + "\" name=\"新" + std::to_string(i) + "\"/>\n";
    soils += "\t\t<Soil key=\"11\" name=\"土1\" r=\"25\"/>\n";
    TempFolder dir;
    const QString path = WriteDocument(dir / "many.kvan", soils.c_str());
    const std::vector<CSoilInfo> given = Soils(95);
    auto dlg = Open(given);
    const std::vector<Box> boxes = Import(*dlg, path);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("岩土层数量最多为100个，5个岩土层未导入"));
    ASSERT_EQ(dlg->m_soils.size(), 100u);
    EXPECT_EQ(dlg->m_soils[95].name, L"新1");
    EXPECT_EQ(dlg->m_soils[99].name, L"新5");
    EXPECT_EQ(dlg->m_soils[99].id, 99);
    EXPECT_EQ(dlg->m_soils[0].r, 25.0) << "a same-name update after the limit still applies";
    ExpectNumbered(*dlg);

    ClickButton(*dlg, QStringLiteral("取消"));
    ExpectSameSoils(dlg->m_soils, given);
}

// The import reads the other document as the open reads it: a friction angle that the soil
// dialog takes as 70° comes in as 70°, as it would be typed.
TEST(CSoilInfoDlg, ImportTakesAFrictionAngleBeyondTheLimitAt70) {
    TempFolder dir;
    const QString path =
        WriteDocument(dir / "steep.kvan", "\t\t<Soil key=\"1\" name=\"岩石\" fi=\"1000000\" fisat=\"69.5\"/>\n");
    auto dlg = Open(Soils(1));
    EXPECT_TRUE(Import(*dlg, path).empty());
    ASSERT_EQ(dlg->m_soils.size(), 2u);
    EXPECT_EQ(dlg->m_soils[1].fi, 70.0);
    EXPECT_EQ(dlg->m_soils[1].fisat, 69.5);
    EXPECT_EQ(Cell(*dlg->m_list, 1, Dlg::kFiCol), "70.000");
}
