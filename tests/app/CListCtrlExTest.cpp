// The editable table as a user meets it: real clicks and keys on a shown dialog, offscreen.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "AppTestSupport.h"
#include "app/CHeaderCtrlEx.h"
#include "app/CListCellColor.h"
#include "app/CListCellCombo.h"
#include "app/CListCellEdit.h"
#include "app/CListCtrlEx.h"
#include "app/ListCtrlSupport.h"

namespace {

enum Col { kNo = 0, kName = 1, kWeight = 2, kColor = 3, kKind = 4 };

// A soil-table-like dialog: a read-only running number, a text column, a numeric column, a
// colour column and a drop-down column; a line edit after the table to take the focus.
class TableDialog {
public:
    TableDialog() {
        auto* layout = new QVBoxLayout(&dlg);
        list = new CListCtrlEx(&dlg);
        other = new QLineEdit(&dlg);
        layout->addWidget(list);
        layout->addWidget(other);
        InsertListColumn(*list, kNo, QStringLiteral("序号"), Qt::AlignCenter, 50);
        InsertListColumn(*list, kName, QStringLiteral("名称"), Qt::AlignCenter, 90);
        InsertListColumn(*list, kWeight, QStringLiteral("容重\n(kN/m3)"), Qt::AlignCenter, 80);
        InsertListColumn(*list, kColor, QStringLiteral("颜色"), Qt::AlignCenter, 60);
        InsertListColumn(*list, kKind, QStringLiteral("类型"), Qt::AlignCenter, 70);
        list->setRowCount(4);
        const char* names[] = {"粉质黏土", "砂土", "碎石土", "基岩"};
        for (int r = 0; r < 4; ++r) {
            Set(r, kNo, QString::number(r + 1));
            Set(r, kName, QString::fromUtf8(names[r]));
            Set(r, kWeight, QStringLiteral("2.50"));
            Set(r, kColor, QString::number(0x00C08040 + r * 0x202020));
            Set(r, kKind, QStringLiteral("1"));
        }
        list->m_readOnlyCols[kNo] = 1;
        list->SetColumnChars(kWeight, QStringLiteral("0123456789."));
        list->m_colTypes[kColor] = {kCellTypeColor, {}};
        list->m_colTypes[kKind] = {kCellTypeCombo, QStringLiteral("1\n10\n2")};
        list->SetHeaderHeight(1.7);
        dlg.resize(520, 300);
        dlg.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        QApplication::setActiveWindow(&dlg);
    }

    void Set(int row, int column, const QString& text) { list->setItem(row, column, new QTableWidgetItem(text)); }
    QString Text(int row, int column) const { return list->item(row, column)->text(); }
    template <class Editor> Editor* Open(int row, int column) {
        ClickCell(*list, row, column);
        return qobject_cast<Editor*>(list->m_activeEditor.data());
    }
    // The in-place editors that are still alive and shown.
    int VisibleEditors() const {
        int n = 0;
        for (QWidget* w : list->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) ++n;
        return n;
    }

    QDialog dlg;
    CListCtrlEx* list;
    QLineEdit* other;
};

// Replaces the box's text as a user would: keys for plain ASCII, an input method's commit for
// Chinese (QTest has no keys for it).
void TypeOver(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    bool ascii = true;
    for (QChar ch : text) ascii = ascii && ch.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(edit, text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }
}

}  // namespace

// A column of allowed characters keeps numbers: the value in "%.6f" without trailing zeros; a
// text with a character outside the set gives back the old text, formatted; an empty text is
// never stored. Every way of leaving the box commits alike and signals once.
TEST(CListCtrlEx, NumericColumnStoresTheNumberTyped) {
    enum class Leave { Enter, Tab, Click };
    struct Case { const char* typed; const char* cell; Leave leave; };
    const Case cases[] = {
        {"007", "7", Leave::Enter},     {"1.50", "1.5", Leave::Tab},   {"-3", "2.5", Leave::Enter},
        {"100", "100", Leave::Click},   {"", "2.50", Leave::Click},    {"0.0000004", "0", Leave::Enter},
        {"1.2.3", "1.2", Leave::Enter},
    };
    TableDialog t;
    QSignalSpy ended(t.list, &CListCtrlEx::EndLabelEdit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ended.clear();
        t.Set(1, kWeight, QStringLiteral("2.50"));
        auto* edit = t.Open<CListCellEdit>(1, kWeight);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "2.50");
        EXPECT_TRUE(edit->hasFocus());
        TypeOver(edit, QString::fromUtf8(c.typed));
        switch (c.leave) {
        case Leave::Enter: QTest::keyClick(edit, Qt::Key_Return); break;
        case Leave::Tab: QTest::keyClick(edit, Qt::Key_Tab); break;
        case Leave::Click: QTest::mouseClick(t.other, Qt::LeftButton); break;
        }
        Settle();
        EXPECT_EQ(t.Text(1, kWeight), QString::fromUtf8(c.cell));
        ASSERT_EQ(ended.count(), 1);
        EXPECT_EQ(ended[0][0].toInt(), 1);
        EXPECT_EQ(ended[0][1].toInt(), int(kWeight));
        EXPECT_EQ(t.list->m_activeEditor, nullptr);
        EXPECT_EQ(t.VisibleEditors(), 0);
        EXPECT_TRUE(t.dlg.isVisible()) << "Enter belongs to the cell, not to the dialog's default button";
    }
    // Tab went on to the next control after the table.
    t.Open<CListCellEdit>(0, kWeight);
    QTest::keyClick(t.list->m_activeEditor, Qt::Key_Tab);
    EXPECT_TRUE(t.other->hasFocus());
}

TEST(CListCtrlEx, TextColumnStoresTheTextAsTyped) {
    TableDialog t;
    auto* edit = t.Open<CListCellEdit>(2, kName);
    ASSERT_NE(edit, nullptr);
    TypeOver(edit, QStringLiteral("强风化 1.50"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(t.Text(2, kName), "强风化 1.50");
}

// Esc and a commit without a change both leave the cell as it was, and both still tell the
// dialog; the dialog itself stays open after Esc.
TEST(CListCtrlEx, EndWithoutChangeStillSignals) {
    TableDialog t;
    QSignalSpy ended(t.list, &CListCtrlEx::EndLabelEdit);
    auto* edit = t.Open<CListCellEdit>(3, kWeight);
    ASSERT_NE(edit, nullptr);
    TypeOver(edit, QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(t.Text(3, kWeight), "2.50");
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(t.dlg.isVisible());
    EXPECT_EQ(t.list->m_activeEditor, nullptr);

    edit = t.Open<CListCellEdit>(3, kWeight);  // opened and left untouched: "2.50" is not reformatted
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(t.Text(3, kWeight), "2.50");
    EXPECT_EQ(ended.count(), 2);

    auto* combo = t.Open<CListCellCombo>(0, kKind);
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(t.Text(0, kKind), "1");
    EXPECT_EQ(ended.count(), 3);
    EXPECT_TRUE(t.dlg.isVisible());
}

// The program's own fills are not edits.
TEST(CListCtrlEx, FillsEmitNoEditSignal) {
    TableDialog t;
    QSignalSpy ended(t.list, &CListCtrlEx::EndLabelEdit);
    t.list->item(0, kName)->setText(QStringLiteral("黏土"));
    t.Set(1, kWeight, QStringLiteral("19.5"));
    t.list->setRowCount(6);
    t.Set(5, kName, QStringLiteral("新土层"));
    t.list->removeRow(4);
    EXPECT_EQ(ended.count(), 0);
}

TEST(CListCtrlEx, CellsThatOpenNoEditor) {
    struct Case { const char* name; int row, column; std::function<void(CListCtrlEx&)> setUp; bool opens; };
    const Case cases[] = {
        {"read-only cell", 1, kName, [](CListCtrlEx& l) { l.SetCellReadOnly(1, kName, 1); }, false},
        {"read-only column", 2, kNo, [](CListCtrlEx&) {}, false},
        {"column 4 px wide", 0, kName, [](CListCtrlEx& l) { l.setColumnWidth(kName, 4); }, false},
        {"column 5 px wide", 0, kName, [](CListCtrlEx& l) { l.setColumnWidth(kName, 5); }, true},
        {"drop-down without entries", 0, kKind, [](CListCtrlEx& l) { l.m_colTypes[kKind].items.clear(); }, false},
        {"drop-down of one empty line", 0, kKind, [](CListCtrlEx& l) { l.m_colTypes[kKind].items = "\n"; }, true},
        {"cell type over column type", 0, kKind,
         [](CListCtrlEx& l) { l.m_cellTypes[CListCtrlEx::CellKey(0, kKind)] = {kCellTypeColor, {}}; }, true},
        {"read-only flag cleared", 1, kName,
         [](CListCtrlEx& l) { l.SetCellReadOnly(1, kName, 1); l.SetCellReadOnly(1, kName, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableDialog t;
        c.setUp(*t.list);
        ClickCell(*t.list, c.row, c.column);
        EXPECT_EQ(t.list->m_activeEditor != nullptr, c.opens);
        EXPECT_EQ(t.VisibleEditors(), c.opens ? 1 : 0);
        EXPECT_EQ(t.list->currentRow(), c.row) << "the click still selects the row";
    }
    TableDialog t;  // the cell's own type wins over the column's
    t.list->m_cellTypes[CListCtrlEx::CellKey(0, kKind)] = {kCellTypeColor, {}};
    EXPECT_NE(t.Open<CListCellColor>(0, kKind), nullptr);
    t.list->m_cellTypes[CListCtrlEx::CellKey(1, kKind)] = {7, QStringLiteral("x")};  // unknown: the column's
    EXPECT_NE(t.Open<CListCellCombo>(1, kKind), nullptr);
}

// Arrow keys in the text box move the edit to the neighbouring cell, commit on the way, and stop
// at read-only and colour columns; leaving the first or last row ends the edit.
TEST(CListCtrlEx, ArrowKeysMoveTheEdit) {
    struct Case {
        const char* name;
        int row, column;
        Qt::Key key;
        int toRow, toColumn;  // -1: no editor afterwards
        int signals;
    };
    const Case cases[] = {
        {"Right before a colour column stays", 1, kWeight, Qt::Key_Right, 1, kWeight, 0},
        {"Left before a read-only column stays", 1, kName, Qt::Key_Left, 1, kName, 0},
        {"Right", 1, kName, Qt::Key_Right, 1, kWeight, 1},
        {"Left", 1, kWeight, Qt::Key_Left, 1, kName, 1},
        {"Down", 0, kName, Qt::Key_Down, 1, kName, 1},
        {"Up", 2, kWeight, Qt::Key_Up, 1, kWeight, 1},
        {"Up on row 0 ends the edit", 0, kName, Qt::Key_Up, -1, -1, 1},
        {"Down on the last row ends the edit", 3, kName, Qt::Key_Down, -1, -1, 1},
        {"Up onto a read-only cell ends the edit", 3, kName, Qt::Key_Up, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableDialog t;
        t.list->SetCellReadOnly(2, kName, 1);
        QSignalSpy ended(t.list, &CListCtrlEx::EndLabelEdit);
        auto* edit = t.Open<CListCellEdit>(c.row, c.column);
        ASSERT_NE(edit, nullptr);
        TypeOver(edit, QStringLiteral("7"));
        QTest::keyClick(edit, c.key);
        Settle();
        EXPECT_EQ(ended.count(), c.signals);
        if (c.signals == 1) {
            EXPECT_EQ(ended[0][0].toInt(), c.row);
            EXPECT_EQ(ended[0][1].toInt(), c.column);
            EXPECT_EQ(t.Text(c.row, c.column), "7") << "moving away commits";
        }
        auto* now = qobject_cast<CListCellEdit*>(t.list->m_activeEditor.data());
        if (c.toRow == -1) {
            EXPECT_EQ(now, nullptr);
            EXPECT_EQ(t.VisibleEditors(), 0);
            EXPECT_TRUE(t.list->hasFocus());
        } else {
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->Row(), c.toRow);
            EXPECT_EQ(now->Column(), c.toColumn);
            EXPECT_TRUE(now->hasFocus());
            EXPECT_EQ(t.VisibleEditors(), 1);
        }
    }
}

// The drop-down opens on the entry equal to the cell text before any prefix match; the prefix
// search starts after the first entry and wraps round, letters in either case; else the first.
TEST(CListCtrlEx, DropDownOpensOnTheCellsEntry) {
    struct Case { const char* entries; const char* cell; int index; };
    const Case cases[] = {
        {"1\n10", "1", 0},         {"10\n1", "1", 1},      {"10\n2", "1", 0},
        {"ab\nac\nb", "a", 1},     {"x\ny", "z", 0},        {"A\nb", "B", 1},
        {"a\nb", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entries) + " / " + c.cell);
        EXPECT_EQ(CListCellCombo::InitialEntry(QString::fromUtf8(c.entries).split('\n'), QString::fromUtf8(c.cell)),
                  c.index);
    }
    // The same through a real click: a cell "1" with the entries "1" and "10" shows "1".
    TableDialog t;
    t.list->m_colTypes[kKind].items = QStringLiteral("1\n10");
    auto* combo = t.Open<CListCellCombo>(2, kKind);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "1");
    EXPECT_EQ(combo->count(), 2);
}

TEST(CListCtrlEx, DropDownChoiceIsStored) {
    TableDialog t;
    QSignalSpy ended(t.list, &CListCtrlEx::EndLabelEdit);
    auto* combo = t.Open<CListCellCombo>(1, kKind);
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);  // "1" -> "10", chosen at once
    Settle();
    EXPECT_EQ(t.Text(1, kKind), "10");
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(t.list->m_activeEditor, nullptr);

    // Chosen from the dropped list with the mouse.
    combo = t.Open<CListCellCombo>(2, kKind);
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    QListView* view = qobject_cast<QListView*>(combo->view());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
    Settle();
    EXPECT_EQ(t.Text(2, kKind), "2");
    EXPECT_EQ(ended.count(), 2);

    // Leaving it without a choice changes nothing but still signals.
    combo = t.Open<CListCellCombo>(3, kKind);
    ASSERT_NE(combo, nullptr);
    QTest::mouseClick(t.other, Qt::LeftButton);
    Settle();
    EXPECT_EQ(t.Text(3, kKind), "1");
    EXPECT_EQ(ended.count(), 3);
}

// The dropped list shows at most 7 rows and is as wide as the widest entry up to 200 pixels,
// plus a scroll bar and a digit.
TEST(CListCtrlEx, DropDownSizing) {
    struct Case { const char* name; int entries; int longest; int rows; };
    const Case cases[] = {{"3 short entries", 3, 0, 3}, {"12 entries", 12, 0, 7}, {"a 400-px entry", 4, 400, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableDialog t;
        QStringList entries;
        for (int i = 0; i < c.entries; ++i) entries << QStringLiteral("第%1类").arg(i + 1);
        const QFontMetrics fm(t.list->font());
        if (c.longest > 0) {
            QString wide;
            while (fm.horizontalAdvance(wide) < c.longest) wide += QLatin1Char('W');
            entries.back() = wide;
        }
        t.list->m_colTypes[kKind].items = entries.join('\n');
        auto* combo = t.Open<CListCellCombo>(0, kKind);
        ASSERT_NE(combo, nullptr);
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        int shownRows = 0;  // rows whose whole height is inside the dropped list
        for (int r = 0; r < c.entries; ++r) {
            const QRect row = view->visualRect(view->model()->index(r, 0));
            if (row.top() >= 0 && row.bottom() < view->viewport()->height()) ++shownRows;
        }
        EXPECT_EQ(shownRows, c.rows);
        int widest = 0;
        for (const QString& e : entries) widest = std::max(widest, fm.horizontalAdvance(e));
        const int expected = std::min(widest, 200) + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                             fm.horizontalAdvance(QLatin1Char('0'));
        EXPECT_EQ(view->minimumWidth(), expected);
        EXPECT_GE(view->width(), std::max(expected, combo->width() - 4));
        EXPECT_LE(view->width(), std::max(expected, combo->width()) + 4);  // the pop-up frame
        combo->hidePopup();
    }
}

// Colour cells hold decimal COLORREF values; the palette's pure red stores "255".
TEST(CListCtrlEx, ColourChosenFromThePalette) {
    TableDialog t;
    QSignalSpy ended(t.list, &CListCtrlEx::EndLabelEdit);
    t.Set(2, kColor, QStringLiteral("16711680"));  // COLORREF of pure blue
    auto* button = t.Open<CListCellColor>(2, kColor);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Color(), QColor(0, 0, 255));
    QTest::mouseClick(button, Qt::LeftButton);
    QFrame* palette = button->Palette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    QToolButton* red = nullptr;
    for (QToolButton* swatch : palette->findChildren<QToolButton*>())
        if (swatch->property("colorref").toUInt() == 255u) red = swatch;
    ASSERT_NE(red, nullptr);
    QTest::mouseClick(red, Qt::LeftButton);
    Settle();
    EXPECT_EQ(t.Text(2, kColor), "255");
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended[0][1].toInt(), int(kColor));
    EXPECT_EQ(t.list->m_activeEditor, nullptr);
    EXPECT_EQ(t.VisibleEditors(), 0);
}

TEST(CListCtrlEx, OtherColourFromTheColourDialog) {
    TableDialog t;
    auto* button = t.Open<CListCellColor>(1, kColor);
    ASSERT_NE(button, nullptr);
    button->ShowPalette();
    auto* other = button->Palette()->findChild<QPushButton*>(QStringLiteral("其它颜色"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text(), "其它颜色");
    auto answer = AnswerNextModal<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(0, 255, 0));
        d->accept();
    });
    QTest::mouseClick(other, Qt::LeftButton);
    Settle();
    EXPECT_EQ(t.Text(1, kColor), "65280");  // COLORREF of pure green

    // Cancelling the colour dialog keeps the button open on its cell.
    button = t.Open<CListCellColor>(0, kColor);
    ASSERT_NE(button, nullptr);
    const QString before = t.Text(0, kColor);
    button->ShowPalette();
    answer = AnswerNextModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
    QTest::mouseClick(button->Palette()->findChild<QPushButton*>(QStringLiteral("其它颜色")), Qt::LeftButton);
    Settle();
    EXPECT_EQ(t.list->m_activeEditor, button);
    EXPECT_EQ(t.Text(0, kColor), before);
}

// Esc and a lost focus close the colour button silently; the table forgets it either way, so the
// next click opens the next editor.
TEST(CListCtrlEx, ColourButtonClosesSilently) {
    TableDialog t;
    QSignalSpy ended(t.list, &CListCtrlEx::EndLabelEdit);
    const QString before = t.Text(1, kColor);
    auto* button = t.Open<CListCellColor>(1, kColor);
    ASSERT_NE(button, nullptr);
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_EQ(t.list->m_activeEditor, nullptr) << "forgotten at once, not only when Qt deletes the button";
    Settle();
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(t.VisibleEditors(), 0);
    EXPECT_EQ(t.Text(1, kColor), before);
    EXPECT_TRUE(t.dlg.isVisible());

    auto* edit = t.Open<CListCellEdit>(2, kName);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Escape);

    button = t.Open<CListCellColor>(3, kColor);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(t.other, Qt::LeftButton);
    // The editor ends when the focus has arrived elsewhere.
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.list->m_activeEditor == nullptr; }, 5000));
    Settle();
    EXPECT_EQ(t.VisibleEditors(), 0);
    EXPECT_EQ(ended.count(), 1);  // the text box's Esc only
}

// A drop-down list destroyed before it ended reports an end without a change; an editor still
// open when its table is deleted goes with it, unheard. (A closing dialog hides first, which
// ends an open editor through its lost focus, as any other focus change does.)
TEST(CListCtrlEx, EditorDestroyedBeforeItEnded) {
    TableDialog t;
    QSignalSpy ended(t.list, &CListCtrlEx::EndLabelEdit);
    auto* combo = t.Open<CListCellCombo>(2, kKind);
    ASSERT_NE(combo, nullptr);
    delete combo;
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(t.Text(2, kKind), "1");
    EXPECT_EQ(t.list->m_activeEditor, nullptr);

    ASSERT_NE(t.Open<CListCellCombo>(1, kKind), nullptr);
    ended.clear();
    delete t.list;
    EXPECT_EQ(ended.count(), 0);
    Settle();
}

// Scrolling, by the scroll bar or the wheel, ends an open edit with a commit, so no editor floats
// over another row.
TEST(CListCtrlEx, ScrollingEndsTheEdit) {
    TableDialog t;
    t.list->setRowCount(40);
    for (int r = 4; r < 40; ++r) t.Set(r, kWeight, QStringLiteral("1"));
    QSignalSpy ended(t.list, &CListCtrlEx::EndLabelEdit);

    auto* edit = t.Open<CListCellEdit>(1, kWeight);
    ASSERT_NE(edit, nullptr);
    TypeOver(edit, QStringLiteral("3.25"));
    t.list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Settle();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(t.Text(1, kWeight), "3.25");
    EXPECT_EQ(t.list->m_activeEditor, nullptr);
    EXPECT_EQ(t.list->verticalScrollBar()->value(), 1);

    t.list->scrollToTop();
    edit = t.Open<CListCellEdit>(2, kWeight);
    ASSERT_NE(edit, nullptr);
    TypeOver(edit, QStringLiteral("4"));
    WheelOver(edit, edit->rect().center(), -120);
    Settle();
    EXPECT_EQ(ended.count(), 2);
    EXPECT_EQ(t.Text(2, kWeight), "4");
    EXPECT_EQ(t.list->m_activeEditor, nullptr);
    EXPECT_GT(t.list->verticalScrollBar()->value(), 0) << "the wheel still scrolls the table";
}

TEST(CListCtrlEx, ColumnTooltips) {
    TableDialog t;
    t.list->SetColumnTip(kWeight, QStringLiteral("建议取0.5"));
    t.list->SetColumnTip(kColor, QStringLiteral("不显示"));
    t.list->SetColumnTip(kName, QString(100, QLatin1Char('x')));
    struct Case { const char* name; int column; QString tip; };
    const Case cases[] = {
        {"tipped column", kWeight, QStringLiteral("建议取0.5")},
        {"colour column shows none", kColor, QString()},
        {"untipped column", kKind, QString()},
        {"long tip cut at 79", kName, QString(79, QLatin1Char('x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint at = t.list->visualRect(t.list->model()->index(1, c.column)).center();
        QHelpEvent help(QEvent::ToolTip, at, t.list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(t.list->viewport(), &help);
        if (c.tip.isEmpty()) {
            Settle();  // a tip is shown while the event is handled, as in the rows below
            EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
        } else {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), c.tip);
        }
    }
}

TEST(CListCtrlEx, SettersIgnoreCellsAndColumnsNotPresent) {
    TableDialog t;
    t.list->m_readOnlyCells.clear();
    t.list->m_colTips.clear();
    t.list->m_colChars.clear();
    for (auto [row, column] : {std::pair{-1, 1}, {1, -1}, {4, 1}, {1, 5}}) t.list->SetCellReadOnly(row, column, 1);
    t.list->SetColumnTip(5, QStringLiteral("x"));
    t.list->SetColumnTip(-1, QStringLiteral("x"));
    t.list->SetColumnChars(5, QStringLiteral("0"));
    EXPECT_TRUE(t.list->m_readOnlyCells.empty());
    EXPECT_TRUE(t.list->m_colTips.empty());
    EXPECT_TRUE(t.list->m_colChars.empty());

    t.list->SetCellReadOnly(3, 4, 2);
    EXPECT_EQ(t.list->m_readOnlyCells.at(4 * 65536 + 3), 2);
    t.list->SetCellReadOnly(3, 4, 0);
    EXPECT_TRUE(t.list->m_readOnlyCells.empty());
    t.list->SetColumnTip(1, QStringLiteral("提示"));
    t.list->SetColumnTip(1, QString());
    EXPECT_TRUE(t.list->m_colTips.empty());

    EXPECT_EQ(CListCtrlEx::CellKey(65537, 3), 3 * 65536 + 1);  // the row modulo 65536
    EXPECT_EQ(t.list->IsColumnReadOnly(-1), 0);
    EXPECT_EQ(t.list->IsColumnReadOnly(kNo), 1);
    EXPECT_FALSE(t.list->IsColorColumn(-1));
    EXPECT_TRUE(t.list->IsColorColumn(kColor));
    t.list->m_colTypes[9] = {kCellTypeColor, {}};
    EXPECT_FALSE(t.list->IsColorColumn(9));  // no such column
}

// Column widths follow their contents but only ever grow up to 150, and never below 10.
TEST(CListCtrlEx, AutoSizeColumns) {
    struct Case { const char* name; int width; int textPx; int expected; };  // expected -1: the text's own
    const Case cases[] = {
        {"100 px, short text", 100, 0, 100}, {"150 px, short text", 150, 0, 150}, {"200 px, empty", 200, -1, 150},
        {"300-px text", 60, 300, 150},        {"5 px, empty", 5, -1, 10},           {"120-px text", 60, 120, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableDialog t;
        const QFontMetrics fm(t.list->font());
        QString text = c.textPx < 0 ? QString() : QStringLiteral("1");
        while (c.textPx > 0 && fm.horizontalAdvance(text) < c.textPx) text += QLatin1Char('8');
        for (int r = 0; r < 4; ++r) t.Set(r, kName, r == 2 ? text : QString());
        t.list->setColumnWidth(kName, c.width);
        t.list->AutoSizeColumns();
        if (c.expected > 0) {
            EXPECT_EQ(t.list->columnWidth(kName), c.expected);
        } else {
            EXPECT_GE(t.list->columnWidth(kName), fm.horizontalAdvance(text));
            EXPECT_LT(t.list->columnWidth(kName), 150);
        }
    }
}

// Stripes from row 0, colour swatches and the two-line header, in a picture to look at.
TEST(CListCtrlEx, StripesSwatchesAndTallHeader) {
    TableDialog t;
    t.list->clearSelection();
    t.list->setCurrentItem(nullptr);
    t.list->setFocus();
    const QImage shot = t.list->grab().toImage();
    ASSERT_TRUE(shot.save(ScreenshotPath(QStringLiteral("CListCtrlEx.png"))));

    const QPoint offset = t.list->viewport()->mapTo(t.list, QPoint(0, 0));
    auto pixel = [&](int row, int column, int dx, int dy) {
        const QRect cell = t.list->visualRect(t.list->model()->index(row, column));
        return shot.pixelColor(offset + cell.topLeft() + QPoint(dx, dy));
    };
    const QRect cell = t.list->visualRect(t.list->model()->index(0, kName));
    EXPECT_EQ(pixel(0, kName, 3, cell.height() / 2), QColor(210, 234, 244)) << "row 0 is striped";
    EXPECT_EQ(pixel(1, kName, 3, cell.height() / 2), t.list->palette().color(QPalette::Base));
    EXPECT_EQ(pixel(2, kName, 3, cell.height() / 2), QColor(210, 234, 244));
    const QColor swatch = ColorFromCellText(t.Text(1, kColor));
    EXPECT_EQ(pixel(1, kColor, cell.width() / 2, cell.height() / 2), swatch);
    EXPECT_EQ(pixel(1, kColor, 1, cell.height() / 2), QColor(Qt::black)) << "the swatch frame";

    // Header 1.7 times the height of a one-line header (tall enough here for the two-line title).
    QTableWidget plain(1, 1);
    plain.setHorizontalHeaderLabels({QStringLiteral("序号")});
    const int twoLines = QFontMetrics(t.list->m_header->font()).size(0, QStringLiteral("容重\n(kN/m3)")).height();
    ASSERT_LE(twoLines + 4, static_cast<int>(plain.horizontalHeader()->sizeHint().height() * 1.7));
    EXPECT_EQ(t.list->m_header->height(), static_cast<int>(plain.horizontalHeader()->sizeHint().height() * 1.7));
    EXPECT_GE(t.list->viewport()->geometry().top(), t.list->m_header->height());
}

// Each editor lies exactly over its cell; pictures of the three open editors to look at.
TEST(CListCtrlEx, EditorsLieOverTheirCells) {
    TableDialog t;
    struct Case { const char* png; int column; };
    const Case cases[] = {{"CListCellEdit.png", kWeight}, {"CListCellCombo.png", kKind}, {"CListCellColor.png", kColor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        ClickCell(*t.list, 1, c.column);
        QWidget* editor = t.list->m_activeEditor;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->geometry(), t.list->visualRect(t.list->model()->index(1, c.column)));
        EXPECT_EQ(editor->font(), t.list->font());
        QImage shot = t.dlg.grab().toImage();
        // A dropped list or palette is a window of its own: drawn into the picture below the cell.
        QWidget* popup = nullptr;
        if (auto* combo = qobject_cast<CListCellCombo*>(editor)) {
            combo->showPopup();
            popup = combo->view()->window();
        } else if (auto* color = qobject_cast<CListCellColor*>(editor)) {
            color->ShowPalette();
            popup = color->Palette();
        }
        if (popup) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
            const QPoint at = editor->mapTo(&t.dlg, QPoint(0, editor->height()));
            QPainter p(&shot);
            p.drawImage(at, popup->grab().toImage());
        }
        ASSERT_TRUE(shot.save(ScreenshotPath(QString::fromUtf8(c.png))));
        if (auto* combo = qobject_cast<CListCellCombo*>(editor)) combo->hidePopup();
        if (popup) popup->hide();
        QTest::mouseClick(t.other, Qt::LeftButton);
        Settle();
    }
}
