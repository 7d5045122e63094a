// Helpers of the palette pages' tests: a host with one drawing and a private settings store, the
// tree's items found by their codes, and the mouse on an item's icon as a user clicks it.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "cadplugin/CDocData.h"
#include "cadplugin/CDocDataManager.h"
#include "cadplugin/CMemoryHost.h"
#include "cadplugin/SegmentCounts.h"
#include "cadplugin/ui/CDataDlg.h"
#include "platform/Clipboard.h"
#include "tests/TempFolder.h"
#include "tests/app/AppTestSupport.h"

namespace harvil {

class PageTest : public ::testing::Test {
protected:
    PageTest() {
        PickSegmentCounts() = SegmentCounts{};
        drawing = host.OpenDocument();
    }
    CDocData& Doc() { return *records.DocData(); }

    ScopedSettingsFolder settings;  // the stored limits and the auto-load entry
    MemoryClipboard clipboardStore;
    ScopedClipboard clipboard{clipboardStore};
    CMemoryHost host;
    CDocDataManager records{host};
    DocumentId drawing = kNoDocument;
};

// The item of the tree whose code is `code`; the first group of that text for a code of 0.
inline QTreeWidgetItem* FindItem(const QTreeWidget& tree, int code, const QString& text = {}) {
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
        if (CDataDlg::CodeOf(*it) == code && (text.isEmpty() || (*it)->text(0) == text)) return *it;
    return nullptr;
}

// A point on the item's icon, in the tree's viewport, with the item scrolled into view.
inline QPoint OnIcon(QTreeWidget& tree, QTreeWidgetItem* item) {
    tree.scrollToItem(item);
    const QRect cell = tree.visualItemRect(item);
    return QPoint(cell.left() + 2 + tree.iconSize().width() / 2, cell.center().y());
}

inline void ClickItem(CDataDlg& page, QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(page.tree->viewport(), Qt::LeftButton, {}, OnIcon(*page.tree, item));
}

// As the window system sends a double click: press, release, double click, release.
inline void DoubleClickItem(CDataDlg& page, QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    QWidget* viewport = page.tree->viewport();
    const QPoint at = OnIcon(*page.tree, item);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

}  // namespace harvil
