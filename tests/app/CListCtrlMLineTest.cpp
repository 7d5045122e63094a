// The result table of the output pane, driven with the mouse offscreen.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>

#include "AppTestSupport.h"
#include "app/CHeaderCtrlEx.h"
#include "app/CListCtrlMLine.h"
#include "app/ListCtrlSupport.h"

namespace {

// A slice table as the output pane shows it: centred two-line titles, numbers in "%.3f".
class SliceTable {
public:
    SliceTable() {
        auto* layout = new QVBoxLayout(&pane);
        list = new CListCtrlMLine(&pane);
        layout->addWidget(list);
        const char* titles[] = {"条块\n编号", "宽度\n(m)", "重量\n(kN)", "底角\n(°)", "备注"};
        for (int c = 0; c < 5; ++c) InsertListColumn(*list, c, QString::fromUtf8(titles[c]), Qt::AlignCenter, 70);
        list->setRowCount(6);
        for (int r = 0; r < 6; ++r) {
            list->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
            list->setItem(r, 1, new QTableWidgetItem(QStringLiteral("%1").arg(1.5 + r * 0.25, 0, 'f', 3)));
            list->setItem(r, 2, new QTableWidgetItem(QStringLiteral("%1").arg(120.0 + r * 17.5, 0, 'f', 3)));
            list->setItem(r, 3, new QTableWidgetItem(QStringLiteral("%1").arg(-12.0 + r * 8.0, 0, 'f', 3)));
        }
        list->verticalHeader()->setDefaultSectionSize(20);
        list->SetHeaderHeight(1.5);
        pane.resize(420, 260);
        pane.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }

    QWidget pane;
    CListCtrlMLine* list;
};

}  // namespace

// A click reports the first selected row, not the row clicked; a click below the rows that
// leaves none selected reports -1.
TEST(CListCtrlMLine, ClickReportsTheFirstSelectedRow) {
    SliceTable t;
    QSignalSpy selected(t.list, &CListCtrlMLine::ListSelect);
    ClickCell(*t.list, 3, 1);
    ClickCell(*t.list, 1, 2, Qt::ControlModifier);
    ClickCell(*t.list, 4, 0, Qt::ControlModifier);
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected[0][0].toInt(), 3);
    EXPECT_EQ(selected[1][0].toInt(), 1);
    EXPECT_EQ(selected[2][0].toInt(), 1) << "rows 1, 3 and 4 are selected: the first is 1";

    const QRect last = t.list->visualRect(t.list->model()->index(5, 0));
    ASSERT_LT(last.bottom() + 10, t.list->viewport()->height());
    QTest::mouseClick(t.list->viewport(), Qt::LeftButton, {}, QPoint(20, last.bottom() + 10));
    ASSERT_EQ(selected.count(), 4);
    EXPECT_EQ(selected[3][0].toInt(), -1);

    // It is read-only: a click opens nothing.
    ClickCell(*t.list, 2, 2);
    EXPECT_EQ(t.list->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 0);
    EXPECT_EQ(t.list->item(2, 2)->text(), "155.000");
}

// Widths within 10 to 140: 300-px contents and a 200-px column both become 140, an empty 50-px
// column stays, a 5-px one becomes 10.
TEST(CListCtrlMLine, AutoSizeColumns) {
    SliceTable t;
    const QFontMetrics fm(t.list->font());
    QString wide = QStringLiteral("1");
    while (fm.horizontalAdvance(wide) < 300) wide += QLatin1Char('8');
    t.list->item(2, 1)->setText(wide);
    t.list->setColumnWidth(1, 60);
    t.list->setColumnWidth(2, 200);
    t.list->setColumnWidth(4, 50);
    t.list->setColumnWidth(0, 5);
    t.list->AutoSizeColumns();
    EXPECT_EQ(t.list->columnWidth(1), 140);
    EXPECT_EQ(t.list->columnWidth(2), 140);
    EXPECT_EQ(t.list->columnWidth(4), 50);
    EXPECT_GE(t.list->columnWidth(0), 10);
    EXPECT_LT(t.list->columnWidth(0), 50);  // fits "6" and no more
    EXPECT_GE(t.list->columnWidth(3), 70);  // never narrowed
}

TEST(CListCtrlMLine, StripesAndTwoLineHeader) {
    SliceTable t;
    t.list->clearSelection();
    t.list->AutoSizeColumns();
    const QImage shot = t.pane.grab().toImage();
    ASSERT_TRUE(shot.save(ScreenshotPath(QStringLiteral("CListCtrlMLine.png"))));

    const QPoint offset = t.list->viewport()->mapTo(&t.pane, QPoint(0, 0));
    auto background = [&](int row) {
        const QRect cell = t.list->visualRect(t.list->model()->index(row, 4));  // the empty column
        return shot.pixelColor(offset + cell.center());
    };
    EXPECT_EQ(background(0), QColor(210, 234, 244));
    EXPECT_EQ(background(1), t.list->palette().color(QPalette::Base));
    EXPECT_EQ(background(4), QColor(210, 234, 244));

    // 1.5 times a one-line header, but two lines of Chinese need more here: the header grows to
    // the title plus 4 pixels instead of cutting its second line.
    QTableWidget plain(1, 1);
    plain.setHorizontalHeaderLabels({QStringLiteral("备注")});
    const int plainHeight = plain.horizontalHeader()->sizeHint().height();
    const int twoLines = QFontMetrics(t.list->m_header->font()).size(0, QStringLiteral("条块\n编号")).height();
    EXPECT_EQ(t.list->m_header->height(), std::max(static_cast<int>(plainHeight * 1.5), twoLines + 4));
    EXPECT_TRUE(t.list->m_header->IsOwnerDrawn());

    // The section edges are drawn grey 190 at the right and the bottom of each title.
    const QPoint header = t.list->m_header->mapTo(&t.pane, QPoint(0, 0));
    const int right = t.list->m_header->sectionViewportPosition(0) + t.list->m_header->sectionSize(0) - 1;
    EXPECT_EQ(shot.pixelColor(header + QPoint(right, 5)), QColor(190, 190, 190));
    EXPECT_EQ(shot.pixelColor(header + QPoint(10, t.list->m_header->height() - 1)), QColor(190, 190, 190));
}
