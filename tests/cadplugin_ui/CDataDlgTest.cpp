// The data page driven with the mouse offscreen: its tree, its buttons, the picks it starts in the
// in-memory host, delete and delete all, and its layout.
#include "cadplugin/ui/CDataDlg.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "cadplugin/DataItemCode.h"
#include "cadplugin/ui/DataPageIcons.h"
#include "platform/ClipboardFormats.h"
#include "platform/SettingsStore.h"
#include "tests/cadplugin/CadPluginTestSupport.h"
#include "tests/cadplugin_ui/PageTestSupport.h"

namespace harvil {
namespace {

using Op = CMemoryHost::Call::Op;

class DataPage : public PageTest {
protected:
    void SetUp() override {
        page = std::make_unique<CDataDlg>(host, records);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    QTreeWidgetItem* Item(int code) { return FindItem(*page->tree, code); }
    QTreeWidgetItem* Group(const QString& text) { return FindItem(*page->tree, 0, text); }
    int Image(int code) { return CDataDlg::ImageOf(Item(code)); }
    // The three buttons a click on an item enables: pick, multi-point, delete.
    std::vector<bool> ItemButtons() {
        return {page->pickEntityButton->isEnabled(), page->pickPointsButton->isEnabled(),
                page->deleteItemButton->isEnabled()};
    }
    // Picks a line from (x0, y0) to (x1, y1) for the item through its button.
    void PickLine(int code, HostPoint a, HostPoint b) {
        ClickItem(*page, Item(code));
        host.AnswerEntSel(RTNORM, host.AddLine(a, b));
        QTest::mouseClick(page->pickEntityButton, Qt::LeftButton);
    }

    std::unique_ptr<CDataDlg> page;
};

// The tree of a new drawing: every node in order with its text, code and image; the root bold;
// each group expanded, in the order the nodes are made; the root selected.
TEST_F(DataPage, TreeOfANewDrawing) {
    struct Node {
        int depth;
        QString text;
        int code;
        int image;
    };
    std::vector<Node> expected = {
        {0, "边坡特征数据", 0, kFolderImage},  {1, "坡面数据", 1000, kBlankImage},
        {1, "地下水位", 2000, kBlankImage},    {1, "指定滑面数据", 0, kFolderImage},
        {2, "指定圆弧滑面", 3000, kBlankImage}, {2, "指定折线滑面", 4000, kBlankImage},
        {2, "指定圆心搜索范围", 5000, kBlankImage}, {2, "指定滑面剪出入口", 0, kFolderImage},
        {3, "指定左侧出入口", 6000, kBlankImage}, {3, "指定右侧出入口", 7000, kBlankImage},
        {1, "岩土层数据", 0, kFolderImage},
    };
    for (int i = 1; i <= 5; ++i) expected.push_back({2, QString("地层线段%1数据").arg(i), 8000 + i, kBlankImage});
    expected.push_back({1, "点荷载数据", 0, kFolderImage});
    for (int i = 1; i <= 10; ++i) expected.push_back({2, QString("点荷载%1数据").arg(i), 9000 + i, kBlankImage});
    expected.push_back({1, "线荷载数据", 0, kFolderImage});
    for (int i = 1; i <= 10; ++i) expected.push_back({2, QString("线荷载%1数据").arg(i), 10000 + i, kBlankImage});
    expected.push_back({1, "锚杆数据", 0, kFolderImage});
    for (int i = 1; i <= 10; ++i) expected.push_back({2, QString("锚杆(索)%1数据").arg(i), 11000 + i, kBlankImage});

    std::vector<Node> actual;
    for (QTreeWidgetItemIterator it(page->tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        actual.push_back({depth, (*it)->text(0), CDataDlg::CodeOf(*it), CDataDlg::ImageOf(*it)});
        EXPECT_EQ((*it)->font(0).bold(), depth == 0) << (*it)->text(0).toStdString();
        if ((*it)->childCount() > 0) {
            EXPECT_TRUE((*it)->isExpanded()) << (*it)->text(0).toStdString();
        }
    }
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) {
        SCOPED_TRACE(expected[k].text.toStdString());
        EXPECT_EQ(actual[k].depth, expected[k].depth);
        EXPECT_EQ(actual[k].text, expected[k].text);
        EXPECT_EQ(actual[k].code, expected[k].code);
        EXPECT_EQ(actual[k].image, expected[k].image);
    }
    EXPECT_EQ(page->tree->currentItem(), page->Root());
    EXPECT_EQ(page->tree->topLevelItemCount(), 1);

    // The order the groups open in when the tree is built again.
    QStringList opened;
    QObject::connect(page->tree, &QTreeWidget::itemExpanded, page.get(),
                     [&](QTreeWidgetItem* item) { opened << item->text(0); });
    page->BuildTree();
    EXPECT_EQ(opened, QStringList({"指定滑面剪出入口", "指定滑面数据", "岩土层数据", "点荷载数据", "线荷载数据",
                                   "锚杆数据", "边坡特征数据"}));

    // Three different 16 × 16 pictures.
    const QImage folder = DataPageIcon(kFolderImage).pixmap(16, 16).toImage();
    const QImage blank = DataPageIcon(kBlankImage).pixmap(16, 16).toImage();
    const QImage tick = DataPageIcon(kTickImage).pixmap(16, 16).toImage();
    EXPECT_EQ(folder.size(), QSize(16, 16));
    EXPECT_NE(folder, blank);
    EXPECT_NE(blank, tick);
    EXPECT_EQ(tick.pixelColor(7, 11).red() > 150 && tick.pixelColor(7, 11).green() < 100, true);  // red tick
}

// The tree follows the stored limits at each refresh: at most 100 soil lines, and a group with a
// limit of 0 stays a folder without items.
TEST_F(DataPage, StoredLimitsShapeTheTree) {
    ASSERT_TRUE(SettingsStore::Instance().SetDword(kHarvilKeyPath, L"SoilNum", 150));
    ASSERT_TRUE(SettingsStore::Instance().SetDword(kHarvilKeyPath, L"PntLoadNum", 0));
    ASSERT_TRUE(SettingsStore::Instance().SetDword(kHarvilKeyPath, L"AnthorNum", 1000));
    page->Refresh();
    EXPECT_EQ(Doc().soilNum, 150);
    EXPECT_EQ(Group("岩土层数据")->childCount(), 100);
    EXPECT_EQ(Group("锚杆数据")->childCount(), 500);
    QTreeWidgetItem* loads = Group("点荷载数据");
    ASSERT_NE(loads, nullptr);
    EXPECT_EQ(loads->childCount(), 0);
    EXPECT_EQ(CDataDlg::ImageOf(loads), kFolderImage);
    page->UpdateImages(page->Root());
    EXPECT_EQ(CDataDlg::ImageOf(loads), kFolderImage);
}

// Soil line 3 picked first: its item is ticked, 1 and 2 stay blank, and no look-up added entries.
TEST_F(DataPage, OnlyTheItemsWithDataAreTicked) {
    PickLine(8003, {0, 5}, {20, 3});
    EXPECT_EQ(Image(8003), kTickImage);
    EXPECT_EQ(Image(8001), kBlankImage);
    EXPECT_EQ(Image(8002), kBlankImage);
    EXPECT_EQ(Image(8004), kBlankImage);
    EXPECT_EQ(Doc().soil.lines.size(), 1u);
    page->Refresh();  // and again after a refresh
    EXPECT_EQ(Image(8003), kTickImage);
    EXPECT_EQ(Image(8001), kBlankImage);
    EXPECT_EQ(Doc().soil.lines.size(), 1u);
    EXPECT_EQ(host.CommandLine(), L"\n命令:共拾取到2个数据点\n");
    EXPECT_EQ(host.LockCount(drawing), 0);
}

// A click on an item enables the ways it can be picked, and delete when it holds data; a click
// on a group, on the expand button or beside a label clears the selection and disables them.
TEST_F(DataPage, ClicksEnableTheButtonsOfTheItem) {
    Doc().water.points = {{0, 0}, {5, 1}};
    page->UpdateImages(page->Root());
    struct Case {
        int code;
        std::vector<bool> buttons;
    };
    const Case cases[] = {
        {1000, {true, true, false}},  {2000, {true, true, true}},   {3000, {true, false, false}},
        {4000, {true, true, false}},  {5000, {true, true, false}},  {6000, {false, true, false}},
        {7000, {false, true, false}}, {8002, {true, true, false}},  {9001, {false, true, false}},
        {10003, {false, true, false}}, {11010, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ClickItem(*page, Item(c.code));
        EXPECT_EQ(page->selCategory, ItemCategory(c.code));
        EXPECT_EQ(page->selIndex, ItemIndex(c.code));
        EXPECT_EQ(ItemButtons(), c.buttons);
    }
    const std::vector<bool> none = {false, false, false};
    ClickItem(*page, Group("指定滑面数据"));
    EXPECT_EQ(page->selCategory, -1);
    EXPECT_EQ(page->selIndex, -1);
    EXPECT_EQ(ItemButtons(), none);

    ClickItem(*page, Item(2000));
    QTreeWidgetItem* ground = Item(1000);
    const QRect cell = page->tree->visualItemRect(ground);
    QTest::mouseClick(page->tree->viewport(), Qt::LeftButton, {},
                      QPoint(page->tree->viewport()->width() - 4, cell.center().y()));  // beside the label
    EXPECT_EQ(page->selCategory, -1);
    EXPECT_EQ(ItemButtons(), none);

    ClickItem(*page, Item(2000));
    QTreeWidgetItem* slip = Group("指定滑面数据");
    page->tree->scrollToItem(slip);
    const QRect slipCell = page->tree->visualItemRect(slip);
    QTest::mouseClick(page->tree->viewport(), Qt::LeftButton, {},
                      QPoint(slipCell.left() - page->tree->indentation() / 2, slipCell.center().y()));  // its button
    EXPECT_EQ(page->selCategory, -1);
    EXPECT_EQ(ItemButtons(), none);
    // A refresh disables them too and keeps the selection.
    ClickItem(*page, Item(2000));
    page->Refresh();
    EXPECT_EQ(page->selCategory, 2000);
    EXPECT_EQ(ItemButtons(), none);
    EXPECT_TRUE(page->deleteAllButton->isEnabled());
    EXPECT_TRUE(page->exportButton->isEnabled());
    EXPECT_TRUE(page->importButton->isEnabled());
}

// A double click picks at once: by entity for the items that take one, by points for the others;
// on a group it clears the selection and picks nothing.
TEST_F(DataPage, DoubleClicksPickByCategory) {
    struct Case {
        int code;
        Op prompt;
        const wchar_t* text;
    };
    const Case cases[] = {
        {3000, Op::EntSel, L"\n命令:请选择圆或圆弧\n"},
        {1000, Op::EntSel, L"\n命令:请选择直线、多段线或样条曲线\n"},
        {8001, Op::EntSel, L"\n命令:请选择直线、多段线或样条曲线\n"},
        {9001, Op::GetPoint, L"命令:请输入或选择点位置:\n"},
        {6000, Op::GetPoint, L"命令:请输入或选择点位置:\n"},
        {11002, Op::GetPoint, L"命令:请输入或选择点位置:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        host.ClearCalls();
        DoubleClickItem(*page, Item(c.code));  // nothing answered: the prompt is cancelled
        const std::vector<CMemoryHost::Call> prompts = host.Calls(c.prompt);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].text, c.text);
        EXPECT_EQ(page->selCategory, ItemCategory(c.code));
        EXPECT_EQ(host.CommandLine(), L"\n命令:用户取消\n ");
        EXPECT_EQ(host.LockCount(drawing), 0);
    }
    // The release after a double click is no click of its own: the next click still counts.
    ClickItem(*page, Item(2000));
    EXPECT_EQ(page->selCategory, 2000);
    host.ClearCalls();
    DoubleClickItem(*page, Group("锚杆数据"));
    EXPECT_EQ(page->selCategory, -1);
    EXPECT_EQ(ItemButtons(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(host.Calls(Op::EntSel).empty());
    EXPECT_TRUE(host.Calls(Op::GetPoint).empty());
}

// Picking through the buttons: a clicked surface and a point load, their ticks and the preview.
TEST_F(DataPage, PointPicksTickTheirItemsAndShowInThePreview) {
    ClickItem(*page, Item(1000));
    for (HostPoint p : {HostPoint{40, 0}, HostPoint{30, 0}, HostPoint{10, 20}, HostPoint{0, 20}}) host.AnswerPoint(RTNORM, p);
    QTest::mouseClick(page->pickPointsButton, Qt::LeftButton);  // ended by the empty answer queue
    ClickItem(*page, Item(9002));
    host.AnswerPoint(5, 20);
    QTest::mouseClick(page->pickPointsButton, Qt::LeftButton);
    EXPECT_EQ(Image(1000), kTickImage);
    EXPECT_EQ(Image(9002), kTickImage);
    EXPECT_EQ(Image(9001), kBlankImage);
    ASSERT_EQ(Doc().ground.points.size(), 4u);
    EXPECT_EQ(Doc().ground.points.front().x, 0);  // turned to run left to right
    EXPECT_TRUE(Doc().fitted);

    const QImage shown = page->preview->grab().toImage();
    EXPECT_EQ(shown.size(), page->preview->size());
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));  // the frame
    const PixelPoint crest = Doc().convert.ToScreen(CPntStr(2, 20));
    EXPECT_EQ(shown.pixelColor(crest.x, crest.y), QColor(Qt::black));  // the crest, left of the load
    const PixelPoint load = Doc().convert.ToScreen(CPntStr(5, 20));
    EXPECT_EQ(shown.pixelColor(load.x, load.y - 20), QColor(Qt::red));  // the load's shaft
    EXPECT_EQ(shown.pixelColor(shown.width() - 3, 3), QColor(Qt::white));
}

// Delete takes the selected item's data, and again finds nothing more; the button stays enabled.
// Delete all empties every item, the indexed entries themselves included.
TEST_F(DataPage, DeleteAndDeleteAll) {
    PickLine(1000, {0, 10}, {30, 0});
    PickLine(8002, {0, 5}, {30, -2});
    Doc().anchor.anchors[1] = CAnchorInfo{};
    Doc().anchor.anchors[1].valid = 1;
    page->UpdateImages(page->Root());
    EXPECT_EQ(Image(11001), kTickImage);

    ClickItem(*page, Item(1000));
    ASSERT_TRUE(page->deleteItemButton->isEnabled());
    const CConvert before = Doc().convert;
    QTest::mouseClick(page->deleteItemButton, Qt::LeftButton);
    EXPECT_TRUE(Doc().ground.points.empty());
    EXPECT_EQ(Image(1000), kBlankImage);
    EXPECT_FALSE(Doc().fitted);
    EXPECT_EQ(Doc().convert.scale, before.scale);  // not refitted until the next pick
    EXPECT_TRUE(page->deleteItemButton->isEnabled());
    QTest::mouseClick(page->deleteItemButton, Qt::LeftButton);  // twice: nothing more goes
    EXPECT_EQ(Image(8002), kTickImage);
    EXPECT_EQ(Doc().soil.lines.at(2).points.size(), 2u);

    ClickItem(*page, Item(8002));
    QTest::mouseClick(page->deleteItemButton, Qt::LeftButton);
    ASSERT_EQ(Doc().soil.lines.size(), 1u);  // the entry stays, empty
    EXPECT_TRUE(Doc().soil.lines.at(2).points.empty());
    EXPECT_EQ(Image(8002), kBlankImage);
    ClickItem(*page, Item(11001));
    QTest::mouseClick(page->deleteItemButton, Qt::LeftButton);
    EXPECT_EQ(Doc().anchor.anchors.at(1).valid, 0);

    ClickItem(*page, Item(11005));  // beyond the entries: nothing to delete
    QTest::mouseClick(page->deleteItemButton, Qt::LeftButton);
    EXPECT_EQ(Doc().anchor.anchors.size(), 1u);

    Doc().surface.arcType = 2;
    Doc().surface.boxSet = Doc().surface.leftSet = Doc().surface.rightSet = 1;
    Doc().water.points = {{0, 0}, {1, 1}};
    Doc().pntLoad.loads[3].valid = 1;
    Doc().distLoad.loads[1].valid = 1;
    QTest::mouseClick(page->deleteAllButton, Qt::LeftButton);
    const CDocData& d = Doc();
    EXPECT_TRUE(d.ground.points.empty() && d.water.points.empty() && d.surface.polyline.empty());
    EXPECT_EQ(d.surface.arcType + d.surface.boxSet + d.surface.leftSet + d.surface.rightSet, 0);
    EXPECT_TRUE(d.soil.lines.empty() && d.pntLoad.loads.empty() && d.distLoad.loads.empty() &&
                d.anchor.anchors.empty());
    EXPECT_FALSE(d.fitted);
    for (QTreeWidgetItemIterator it(page->tree); *it; ++it)
        EXPECT_NE(CDataDlg::ImageOf(*it), kTickImage) << (*it)->text(0).toStdString();
    EXPECT_EQ(page->tree->currentItem(), page->Root());  // rebuilt
}

// With the user coordinate system rotated, both buttons and a double click only show the
// message: no lock, no prompt, no change.
TEST_F(DataPage, RotatedUcsOnlyShowsTheMessage) {
    host.SetVar(L"WORLDUCS", 0);
    const std::wstring message = L"图件不是世界坐标系(WCS)，请转换后继续\n方法：输入命令'UCS'回车，选择'W'回车";
    ClickItem(*page, Item(1000));
    host.ClearCalls();
    host.AnswerEntSel(RTNORM, host.AddLine({0, 0}, {1, 1}));
    host.AnswerPoint(1, 1);
    QTest::mouseClick(page->pickEntityButton, Qt::LeftButton);
    QTest::mouseClick(page->pickPointsButton, Qt::LeftButton);
    DoubleClickItem(*page, Item(1000));
    EXPECT_EQ(host.MessageBoxes(), std::vector<std::wstring>(3, message));
    for (const CMemoryHost::Call& c : host.Calls())
        EXPECT_TRUE(c.op == Op::GetVar || c.op == Op::MessageBox) << int(c.op);
    EXPECT_EQ(host.PendingAnswers(), 2);
    EXPECT_TRUE(Doc().ground.points.empty());
}

// Enter and Esc on the page close nothing, not even a dialog the page stands in.
TEST_F(DataPage, EnterAndEscChangeNothing) {
    QDialog holder;
    auto* inner = new CDataDlg(host, records, &holder);
    holder.resize(inner->size());
    ASSERT_TRUE(ShowDialog(holder));
    inner->tree->setFocus();
    Doc().ground.points = {{0, 0}, {4, 4}};
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(inner->tree, Qt::Key(key));
        QTest::keyClick(inner->pickEntityButton, Qt::Key(key));
    }
    Settle();
    EXPECT_TRUE(holder.isVisible());
    EXPECT_EQ(holder.result(), 0);
    EXPECT_EQ(Doc().ground.points.size(), 2u);
    EXPECT_TRUE(host.Calls(Op::EntSel).empty());
}

// The preview keeps its place; the button row follows it, the bottom buttons keep to the lower
// edge, and the tree takes the height between, 3 pixels from each.
TEST_F(DataPage, LayoutFollowsTheSize) {
    const QRect preview = page->preview->geometry();
    EXPECT_EQ(preview, QRect(8, 7, 255, 211));  // 5, 4, 170, 130 dialog units
    EXPECT_EQ(page->size(), QSize(270, 520));
    page->resize(330, 760);
    Settle();
    EXPECT_EQ(page->preview->geometry(), preview);
    for (QPushButton* b : {page->pickEntityButton, page->pickPointsButton, page->deleteItemButton, page->deleteAllButton})
        EXPECT_EQ(b->y(), preview.y() + preview.height() + 3);
    EXPECT_EQ(page->pickPointsButton->x(), 72);  // 48 dialog units
    for (QPushButton* b : {page->exportButton, page->importButton})
        EXPECT_EQ(b->y() + b->height(), 760 - 6);
    const QRect tree = page->tree->geometry();
    EXPECT_EQ(tree.x(), preview.x());
    EXPECT_EQ(tree.width(), preview.width());
    EXPECT_EQ(tree.y(), page->pickEntityButton->y() + page->pickEntityButton->height() + 3);
    EXPECT_EQ(tree.y() + tree.height(), page->exportButton->y() - 3);
}

// Export places the section stream; import draws the result drawing of the system clipboard,
// and refuses while the exported section data still waits there.
TEST_F(DataPage, ExportAndImportButtons) {
    PickLine(1000, {0, 10}, {30, 0});
    host.ClearCalls();
    QTest::mouseClick(page->exportButton, Qt::LeftButton);
    EXPECT_TRUE(clipboardStore.HasFormat(kKorvaneDataMime));
    EXPECT_EQ(host.CommandLine(), L"导出数据有：\"坡面\"\n请在Korvane导入数据\n");
    QTest::mouseClick(page->importButton, Qt::LeftButton);
    EXPECT_EQ(host.ErrorBoxes(), std::vector<std::wstring>{L"错误！请转到主程序Korvane导入数据"});
    EXPECT_TRUE(clipboardStore.HasFormat(kKorvaneDataMime));

    // A slip line of two points, one slice number.
    const StreamBytes drawing = StreamBytes().I(30).Polyline(Pts("0 0, 4 2")).Zeros(1).Polyline(Pts("2 1")).Zeros(1);
    clipboardStore.SetData(kKorvaneDrawMime, drawing.Bytes());
    QTest::mouseClick(page->importButton, Qt::LeftButton);
    ASSERT_EQ(host.ModelSpace().size(), 3u);  // the line picked above, the slip line, the number
    EXPECT_EQ(host.ModelSpace()[2].text, L"1");
    EXPECT_TRUE(clipboardStore.Formats().empty());
}

// Switching drawings: the next refresh shows the record of the drawing that is current.
TEST_F(DataPage, RefreshFollowsTheCurrentDrawing) {
    PickLine(2000, {0, 10}, {30, 0});
    EXPECT_EQ(Image(2000), kTickImage);
    const DocumentId other = host.OpenDocument();
    page->Refresh();
    EXPECT_EQ(Image(2000), kBlankImage);
    host.ActivateDocument(drawing);
    page->Refresh();
    EXPECT_EQ(Image(2000), kTickImage);
    host.CloseDocument(other);
    host.CloseDocument(drawing);  // none open: an empty tree, nothing picked
    page->Refresh();
    EXPECT_EQ(page->tree->topLevelItemCount(), 0);
    page->OnPickEntity();
    page->OnDeleteAll();
    EXPECT_EQ(page->preview->grab().toImage().pixelColor(20, 20), QColor(Qt::white));
}

}  // namespace
}  // namespace harvil
