// The project tree pane as a user meets it: filled from small sections, clicked, double-clicked,
// Delete pressed and its context menu answered in a real main window offscreen.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QListWidget>
#include <QPrinter>
#include <QMenu>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>

#include "AppTestSupport.h"
#include "DocTestSupport.h"
#include "FrameTestSupport.h"
#include "app/CInfoView.h"
#include "app/CKorvaneView.h"
#include "app/COutputWnd.h"
#include "app/CSectionFrameDoc.h"
#include "app/CommandTable.h"
#include "tests/TempFolder.h"

namespace {

// The tree in pre-order, one line per item: indent, text, [code] and #image.
QStringList TreeLines(const QTreeWidget& tree, const QTreeWidgetItem* from = nullptr) {
    QStringList lines;
    // The lambda is a std::function captured by reference so it can call itself for each child.
    // That recursion gives the pre-order walk, one depth level deeper per call.
    std::function<void(const QTreeWidgetItem*, int)> add = [&](const QTreeWidgetItem* item, int depth) {
        // For example, an item at depth 1 with text T, code 101000000 and image 1 gives two
        // spaces, then "T [101000000] #1". The code role is read as unsigned and the image role as
        // int.
        lines << QStringLiteral("%1%2 [%3] #%4")
                     .arg(QString(depth * 2, QLatin1Char(' ')), item->text(0))
                     .arg(item->data(0, CViewTree::kCodeRole).toUInt())
                     .arg(item->data(0, CViewTree::kImageRole).toInt());
        for (int i = 0; i < item->childCount(); ++i) add(item->child(i), depth + 1);
    };
    // With a start item, only its subtree is listed, rooted at depth 0. Otherwise every top-level
    // item is listed in order.
    if (from) add(from, 0);
    else
        for (int i = 0; i < tree.topLevelItemCount(); ++i) add(tree.topLevelItem(i), 0);
    return lines;
}

QString Text(const CInfoView& info, unsigned code) {
    const QTreeWidgetItem* item = info.Tree()->FindItem(code);
    return item ? item->text(0) : QStringLiteral("<none>");
}

// The small two-soil section with everything the tree lists: a second soil line, a water table,
// one point load, one line load and one anchor (key 3).
void FillLoadedSection(CMySlide& s) {
    FillSmallSection(s);
    s.m_water.OriginPoints = {CPntStr(100, 214), CPntStr(130, 209), CPntStr(160, 203)};
    // Each water point's id is set to its index: 0, 1 and 2.
    for (size_t i = 0; i < s.m_water.OriginPoints.size(); ++i) s.m_water.OriginPoints[i].id = int(i);
    CPntLoadInfo load;
    load.x = 110;
    load.y = 220;
    // The point and line loads go under key 1, which the tree codes ending in 001 rely on. The
    // anchor under key 3 gives the code ending in 003.
    s.m_pntLoad.PntLoadListOrigin[1] = load;
    CDistLoadInfo line;
    line.x1 = 102;
    line.y1 = 220;
    line.x2 = 115;
    line.y2 = 220;
    s.m_distLoad.DistLoadListOrigin[1] = line;
    CAnchorInfo anchor;
    anchor.x = 130;
    anchor.y = 210;
    anchor.angle = 200;
    anchor.length = 12;
    s.m_anchor.AnchorPointOrigin[3] = anchor;
    MessageList msgs;
    // Rebasing fills the derived lists, such as PntLoadList and AnchorPoint, from the origin
    // entries. The later tests count and delete through both kinds of list. The messages collected
    // here are discarded.
    s.RebaseAll(msgs);
}

// Each test gets its own settings folder, and the documents built on this fixture answer their
// prompts through RecordingPrompts.
class InfoViewTest : public ::testing::Test {
protected:
    ScopedSettingsFolder settings;
    RecordingPrompts prompts;
};

TEST_F(InfoViewTest, NewDocumentShowsItsNameOneSoilAndZeroCounts) {
    CKorvaneDoc doc(&prompts);
    CInfoView info;
    info.FillInfo(&doc);
    // The name line is built from whatever name the new document was given, so the expected lines
    // do not depend on that default.
    const QString name = QString::fromStdWString(doc.m_slide.m_setting.Name);
    // Codes nest by value: section times 1000000, plus item times 1000, plus sub-item. For
    // example, 101006001 is the first line under 101006000, which is item 6 of section 101. The
    // root's code is 0.
    const QStringList expected = {
        QStringLiteral("边坡信息 [0] #0"),
        QStringLiteral("  工程设置 [101000000] #1"),
        QStringLiteral("    名称：%1 [101001000] #1").arg(name),
        QStringLiteral("    目标：计算稳定系数 [101002000] #1"),
        QStringLiteral("    应力：总应力法 [101003000] #1"),
        QStringLiteral("    计算：简化bishop [101004000] #1"),
        QStringLiteral("    方向：<-向左 [101005000] #1"),
        QStringLiteral("    滑面：圆弧滑面 [101006000] #1"),
        QStringLiteral("      指定圆心与半径 [101006001] #11"),
        QStringLiteral("  岩土层（1） [102000000] #3"),
        QStringLiteral("    岩土层1 [102001000] #3"),
        QStringLiteral("  边坡几何数据 [103000000] #4"),
        QStringLiteral("    坡面线（0点） [103001000] #5"),
        QStringLiteral("    地层线（0条） [103002000] #6"),
        QStringLiteral("    水位线（0点） [103003000] #7"),
        QStringLiteral("  边坡外荷载 [104000000] #4"),
        QStringLiteral("    地震：不考虑 [104001000] #13"),
        QStringLiteral("    点荷载（0个） [104002000] #8"),
        QStringLiteral("    线荷载（0个） [104003000] #9"),
        QStringLiteral("    锚杆(索)（0根） [104004000] #10"),
    };
    EXPECT_EQ(TreeLines(*info.Tree()), expected);
    QTreeWidgetItem* root = info.Tree()->topLevelItem(0);
    // Only the root is bold, which is checked on the root and its first child.
    EXPECT_TRUE(root->font(0).bold());
    EXPECT_FALSE(root->child(0)->font(0).bold());
    // Each of these items, and the root, must be expanded after filling.
    for (unsigned code : {101000000u, 101006000u, 102000000u, 103000000u, 103002000u, 104000000u, 104002000u,
                          104003000u, 104004000u}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(info.Tree()->FindItem(code)->isExpanded());
    }
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(info.Document(), &doc);

    // A null document changes nothing.
    info.FillInfo(nullptr);
    // Filling with a null document keeps the previous tree line for line.
    EXPECT_EQ(TreeLines(*info.Tree()), expected);
}

// Every text a setting can give, with its code; unknown surface types and search modes are
// shown and stored as 0.
TEST_F(InfoViewTest, SettingsTexts) {
    struct Case {
        const char* name;
        std::function<void(CMySlide&)> set;
        unsigned code;
        const char* text;
    };
    // Values cast from integers outside the named constants check the unspecified fallback text of
    // each setting. The Fst line appears only for the thrust purpose.
    const Case cases[] = {
        {"purpose 1", [](CMySlide& s) { s.m_setting.Purpose = PURPOSE_THRUST; }, 101002000, "目标：计算剩余下滑力"},
        {"purpose 1 Fst", [](CMySlide& s) { s.m_setting.Purpose = PURPOSE_THRUST; s.m_setting.Fst = 1.3; }, 101002001, "安全系数Fst=1.300"},
        {"purpose 2", [](CMySlide& s) { s.m_setting.Purpose = static_cast<CalcPurpose>(2); }, 101002000, "目标：未指定"},
        {"purpose 0 no Fst", [](CMySlide&) {}, 101002001, "<none>"},
        {"effective stress", [](CMySlide& s) { s.m_setting.AnalysisMethod = STRESS_EFFECTIVE; }, 101003000, "应力：有效应力法"},
        {"stress 3", [](CMySlide& s) { s.m_setting.AnalysisMethod = static_cast<StressMethod>(3); }, 101003000, "应力：未指定"},
        {"Swedish", [](CMySlide& s) { s.m_setting.Method = 1; }, 101004000, "计算：瑞典条分法"},
        {"explicit", [](CMySlide& s) { s.m_setting.Method = 4; }, 101004000, "计算：传递系数法KT显式解"},
        {"implicit", [](CMySlide& s) { s.m_setting.Method = 8; }, 101004000, "计算：传递系数法R/K隐式解"},
        {"method 3", [](CMySlide& s) { s.m_setting.Method = 3; }, 101004000, "计算：未指定"},
        {"to the right", [](CMySlide& s) { s.m_setting.Direction = SLIDE_RIGHT; }, 101005000, "方向：向右->"},
        {"polyline", [](CMySlide& s) { s.m_setting.SurfaceType = SURFACE_POLYLINE; }, 101007000, "滑面：指定折线滑面"},
        {"polyline no mode", [](CMySlide& s) { s.m_setting.SurfaceType = SURFACE_POLYLINE; }, 101006001, "<none>"},
        {"centre range", [](CMySlide& s) { s.m_setting.GetSurface = SEARCH_CENTRE_GRID; }, 101006002, "指定圆心搜索范围"},
        {"entry and exit", [](CMySlide& s) { s.m_setting.GetSurface = SEARCH_ENTRY_EXIT; }, 101006003, "指定圆弧出口与入口范围"},
        {"automatic", [](CMySlide& s) { s.m_setting.GetSurface = SEARCH_AUTOMATIC; }, 101006004, "全自动搜索"},
        {"seismic 10", [](CMySlide& s) { s.m_seismic.seismic = SEISMIC_7_010G; }, 104001000, "地震：7度0.1g"},
        {"seismic 15", [](CMySlide& s) { s.m_seismic.seismic = SEISMIC_7_015G; }, 104001000, "地震：7度0.15g"},
        {"seismic 20", [](CMySlide& s) { s.m_seismic.seismic = SEISMIC_8_020G; }, 104001000, "地震：8度0.2g"},
        {"seismic 25", [](CMySlide& s) { s.m_seismic.seismic = SEISMIC_8_030G; }, 104001000, "地震：8度0.3g"},
        {"seismic 30", [](CMySlide& s) { s.m_seismic.seismic = SEISMIC_9_040G; }, 104001000, "地震：9度0.4g"},
        {"seismic 12", [](CMySlide& s) { s.m_seismic.seismic = static_cast<SeismicIntensity>(12); }, 104001000, "地震：未指定"},
    };
    // Each case starts from a fresh document and a fresh pane, so earlier cases cannot leak into
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKorvaneDoc doc(&prompts);
        c.set(doc.m_slide);
        CInfoView info;
        info.FillInfo(&doc);
        EXPECT_EQ(Text(info, c.code), QString::fromUtf8(c.text));
    }

    // The Fst line hangs under the target item.
    CKorvaneDoc doc(&prompts);
    doc.m_slide.m_setting.Purpose = PURPOSE_THRUST;
    CInfoView info;
    info.FillInfo(&doc);
    // The Fst item's parent must be the target item, compared by code.
    EXPECT_EQ(CViewTree::ItemCode(info.Tree()->FindItem(101002001)->parent()), 101002000u);

    // Type 5 and mode 9 are not known: shown as a circle given by centre and radius. Filling the
    // pane reads the section only (reading a document has made such codes known ones already).
    doc.m_slide.m_setting.Purpose = PURPOSE_FS;
    doc.m_slide.m_setting.SurfaceType = static_cast<SlipSurfaceType>(5);
    doc.m_slide.m_setting.GetSurface = static_cast<CircleSearchMode>(9);
    info.FillInfo(&doc);
    EXPECT_EQ(Text(info, 101006000), QStringLiteral("滑面：圆弧滑面"));
    EXPECT_EQ(Text(info, 101006001), QStringLiteral("指定圆心与半径"));
    // The section keeps the unknown values, and the document stays unmodified, so filling the pane
    // writes nothing back.
    EXPECT_EQ(doc.m_slide.m_setting.SurfaceType, 5);
    EXPECT_EQ(doc.m_slide.m_setting.GetSurface, 9);
    EXPECT_FALSE(doc.IsModified());
}

// Counts of the geometry and loads: relative points, lines with points, fitted loads and anchors;
// soils in their order; a soil line without relative points is listed but not counted.
TEST_F(InfoViewTest, GeometryAndLoadCounts) {
    CKorvaneDoc doc(&prompts);
    FillLoadedSection(doc.m_slide);
    CSoilPntInfo empty;
    empty.id = 4;
    doc.m_slide.m_soil.SoilPntLists[4] = empty;
    // The extra soil line under key 4 has no points. Its item still appears with the code ending
    // in 004, but the group count stays at one line.
    doc.m_slide.m_soil.SoilList[0].order = 5;  // the default soil now last
    CInfoView info;
    info.FillInfo(&doc);
    const CMySlide& s = doc.m_slide;
    ASSERT_EQ(s.m_pntLoad.PntLoadList.size(), 1u);
    // These guards make sure rebasing produced exactly one point load and one anchor, as the count
    // texts below assume.
    ASSERT_EQ(s.m_anchor.AnchorPoint.size(), 1u);
    EXPECT_EQ(Text(info, 102000000), QStringLiteral("岩土层（2）"));
    EXPECT_EQ(Text(info, 102001000), QStringLiteral("粉质黏土"));
    EXPECT_EQ(Text(info, 102002000), QStringLiteral("岩土层1"));
    // Point counts come from the derived lists, so the expected texts are built from the section's
    // Points sizes, not from fixed numbers.
    EXPECT_EQ(Text(info, 103001000), QStringLiteral("坡面线（%1点）").arg(s.m_ground.Points.size()));
    EXPECT_EQ(Text(info, 103002000), QStringLiteral("地层线（1条）"));
    EXPECT_EQ(Text(info, 103002001), QStringLiteral("地层线1（%1点）").arg(s.m_soil.SoilPntLists.at(1).Points.size()));
    EXPECT_EQ(Text(info, 103002004), QStringLiteral("地层线4（0点）"));
    EXPECT_EQ(Text(info, 103003000), QStringLiteral("水位线（%1点）").arg(s.m_water.Points.size()));
    // The water text above must count at least the three entered points.
    EXPECT_GE(s.m_water.Points.size(), 3u);
    EXPECT_EQ(Text(info, 104002000), QStringLiteral("点荷载（1个）"));
    EXPECT_EQ(Text(info, 104002001), QStringLiteral("点荷载1"));
    EXPECT_EQ(Text(info, 104003000), QStringLiteral("线荷载（1个）"));
    EXPECT_EQ(Text(info, 104003001), QStringLiteral("线荷载1"));
    EXPECT_EQ(Text(info, 104004000), QStringLiteral("锚杆(索)（1根）"));
    EXPECT_EQ(Text(info, 104004003), QStringLiteral("锚杆(索)3"));
    EXPECT_EQ(Text(info, 105000000), QStringLiteral("<none>"));  // no results in the input state
}

// Result lines in the query state, for both surface types and both purposes. The fixture's data
// origin is (0, 100): the first surface point's x rounded down to 100 less 100, and the lower
// end's y likewise; the centre is shown in the entered coordinates.
TEST_F(InfoViewTest, ResultLinesInTheQueryState) {
    // Surface type and purpose are given as integers, with the lines expected under the results
    // item.
    struct Case {
        const char* name;
        int surfaceType, purpose;
        QStringList lines;
    };
    // Fs, centre and radius come from FillFinishedRun. The circle thrust reads the force set on
    // scanArcs[1], 55.5, shown as 55.500kN. The polyline thrust reads the last slice's dF, 42.25,
    // shown as 42.250kN. The angle 12.34 is shown with one decimal, as 12.3.
    const Case cases[] = {
        {"circle Fs", 0, 0,
         {QStringLiteral("计算结果 [105000000] #12"), QStringLiteral("  最小稳定系数Fs=1.125 [0] #12"),
          QStringLiteral("    圆心C(X=31.250,Y=141.000) [0] #12"), QStringLiteral("    半径R=26.000 [0] #12")}},
        {"circle thrust", 0, 1,
         {QStringLiteral("计算结果 [105000000] #12"), QStringLiteral("  剩余下滑力F=55.500kN [0] #12"),
          QStringLiteral("    圆心C(X=31.250,Y=141.000) [0] #12"), QStringLiteral("    半径R=26.000 [0] #12"),
          QStringLiteral("    作用力角度α=12.3度 [0] #12")}},
        {"polyline Fs", 1, 0, {QStringLiteral("计算结果 [105000000] #12"), QStringLiteral("  稳定系数Fs=1.375 [0] #12")}},
        {"polyline thrust", 1, 1,
         {QStringLiteral("计算结果 [105000000] #12"), QStringLiteral("  剩余下滑力F=42.250kN [0] #12"),
          QStringLiteral("    作用力角度α=12.3度 [0] #12")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKorvaneDoc doc(&prompts);
        FillSmallSection(doc.m_slide);
        ASSERT_DOUBLE_EQ(doc.m_slide.m_convert.DataOrigin.x, 0.0);
        // Guards the data origin that the shown centre coordinates depend on.
        ASSERT_DOUBLE_EQ(doc.m_slide.m_convert.DataOrigin.y, 100.0);
        CResultData& r = doc.m_slide.m_result;
        FillFinishedRun(r);
        r.scanArcs[1].force = 55.5;
        r.slices.back().dF = 42.25;
        r.slices.back().dalf = 12.34;
        doc.m_slide.m_setting.SurfaceType = static_cast<SlipSurfaceType>(c.surfaceType);
        doc.m_slide.m_setting.Purpose = static_cast<CalcPurpose>(c.purpose);
        // The results item is built only in the query state; in the input state it is absent.
        doc.m_slide.m_displayState = DISP_QUERY;
        CInfoView info;
        info.FillInfo(&doc);
        QTreeWidgetItem* results = info.Tree()->FindItem(105000000);
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(TreeLines(*info.Tree(), results), c.lines);
        EXPECT_TRUE(results->isExpanded());
        // The value line is open when it has lines below it.
        if (results->childCount() && results->child(0)->childCount()) {
            EXPECT_TRUE(results->child(0)->isExpanded());
        }
    }

    // No critical surface (a run that found none), and lists a damaged file left empty: the
    // heading alone.
    CKorvaneDoc doc(&prompts);
    FillSmallSection(doc.m_slide);
    FillFinishedRun(doc.m_slide.m_result);
    // A critical index of -1 means no critical surface, so only the heading remains.
    doc.m_slide.m_result.SetCritical(-1);
    doc.m_slide.m_displayState = DISP_QUERY;
    CInfoView info;
    info.FillInfo(&doc);
    EXPECT_EQ(TreeLines(*info.Tree(), info.Tree()->FindItem(105000000)), QStringList{QStringLiteral("计算结果 [105000000] #12")});
    doc.m_slide.m_setting.SurfaceType = SURFACE_POLYLINE;
    doc.m_slide.m_setting.Purpose = PURPOSE_THRUST;
    // The polyline thrust reads the last slice, and with no slices left it again gives the heading
    // alone.
    doc.m_slide.m_result.slices.clear();
    info.FillInfo(&doc);
    EXPECT_EQ(TreeLines(*info.Tree(), info.Tree()->FindItem(105000000)), QStringList{QStringLiteral("计算结果 [105000000] #12")});
}

TEST_F(InfoViewTest, ImagesAndToolBar) {
    const QImage strip = CInfoView::ImageStrip();
    // Fourteen 16-pixel images are laid side by side in one strip 224 pixels wide.
    EXPECT_EQ(strip.size(), QSize(16 * 14, 16));
    const std::vector<QIcon> icons = CInfoView::CutImages(strip);
    ASSERT_EQ(icons.size(), 14u);
    for (size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        // Each icon is converted to ARGB32 so pixelColor reports its alpha the same way for every
        // image.
        const QImage image = icons[i].pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        // Magenta is transparent; every image draws something of its own.
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 0) continue;
                ++opaque;
                // Transparent pixels are skipped. Every visible pixel must differ from magenta,
                // which shows the key colour was turned transparent.
                EXPECT_NE(c.rgb(), QColor(255, 0, 255).rgb());
            }
        EXPECT_GT(opaque, 0);
        // Each image needs at least one visible pixel and at least one transparent one out of 256.
        EXPECT_LT(opaque, 256);
    }
    CInfoView info;
    ASSERT_EQ(info.ToolBar()->actions().size(), 1);
    EXPECT_EQ(info.ToolBarAction()->data().toInt(), 135);
    // The single toolbar action carries 135 in its data and is disabled while the pane has no
    // document.
    EXPECT_FALSE(info.ToolBarAction()->isEnabled());
    info.resize(240, 400);
    info.AdjustLayout();
    const QRect tree = info.Tree()->geometry();
    EXPECT_EQ(tree.left(), 1);
    // QRect::right() is left plus width minus one. With a 240-pixel pane, 238 leaves the tree one
    // pixel from the left and one from the right edge. The same rule gives a bottom one pixel
    // above the pane's bottom edge.
    EXPECT_EQ(tree.right(), 240 - 2);
    EXPECT_EQ(tree.bottom(), 400 - 2);
    // The tree starts two pixels below the toolbar's bottom row.
    EXPECT_EQ(tree.top(), info.ToolBar()->geometry().bottom() + 2);
}

// ---- handlers in the main window ------------------------------------------------------------

// A main window with one section tab whose view records the commands it is sent (it claims
// every command the tree can send).
class InfoHandlersTest : public InfoViewTest {
protected:
    // The frame is loaded, shown and exposed so item rectangles and mouse clicks on the tree use
    // real geometry.
    InfoHandlersTest() {
        EXPECT_TRUE(frame.LoadFrame());
        frame.resize(1000, 700);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
        auto owned = std::make_unique<CKorvaneDoc>(&prompts);
        // A raw pointer is kept before the unique_ptr is moved into the section document that the
        // frame receives.
        doc = owned.get();
        FillLoadedSection(doc->m_slide);
        // The view claims every command that the modify handler is expected to send, so each one
        // is recorded.
        view = new RecordingView({ID_SET_PROJ, ID_SURFACE_ARC, ID_SURFACE_PLINE, ID_DATA_SOILINFO, ID_DATA_GROUND,
                                  ID_DATA_SOILLINE, ID_DATA_WATER, ID_DATA_QUAKE, ID_DATA_PNTLOAD, ID_DATA_DISTLOAD,
                                  ID_DATA_ANCHOR});
        child = frame.AddDocumentWindow(std::make_unique<CSectionFrameDoc>(std::move(owned), nullptr), view);
        Settle();
        info = frame.InfoView();
        // The pane is filled explicitly with this document, so the tests do not depend on when the
        // frame itself refills it.
        info->FillInfo(doc);
    }

    // Scrolls the item into view first so its rectangle lies inside the viewport. A missing item
    // records a failure and gives a null point.
    QPoint ItemCentre(unsigned code) {
        QTreeWidgetItem* item = info->Tree()->FindItem(code);
        EXPECT_NE(item, nullptr) << code;
        if (!item) return {};
        info->Tree()->scrollToItem(item);
        return info->Tree()->visualItemRect(item).center();
    }

    CMainFrame frame;
    CKorvaneDoc* doc = nullptr;
    RecordingView* view = nullptr;
    CChildFrame* child = nullptr;
    CInfoView* info = nullptr;
};

// Every item shows its whole text in the pane as the program opens it ("指定圆心搜索范围" three
// levels deep included): the row is as wide as the item needs, and a pane too narrow scrolls.
TEST_F(InfoHandlersTest, ItemTextsAreNotCut) {
    frame.InfoDock()->show();
    doc->m_slide.m_setting.SurfaceType = SURFACE_CIRCULAR;
    doc->m_slide.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    info->FillInfo(doc);
    Settle();
    CViewTree* tree = info->Tree();
    ASSERT_TRUE(tree->isVisible());
    // Builds an item's model index by walking up to the top level, asking each parent for the row
    // of its child.
    std::function<QModelIndex(QTreeWidgetItem*)> indexOf = [&](QTreeWidgetItem* item) {
        if (QTreeWidgetItem* parent = item->parent())
            return tree->model()->index(parent->indexOfChild(item), 0, indexOf(parent));
        return tree->model()->index(tree->indexOfTopLevelItem(item), 0);
    };
    int checked = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        // Items under a collapsed parent have no visible rectangle, so they are skipped.
        if (item->parent() && !item->parent()->isExpanded()) continue;
        SCOPED_TRACE(item->text(0).toStdString());
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.font = tree->font();
        option.decorationSize = tree->iconSize();
        // The width the delegate wants for the item, with the tree's font and icon size, as it
        // would be painted.
        const int needed = tree->itemDelegate()->sizeHint(option, indexOf(item)).width();
        EXPECT_GE(tree->visualItemRect(item).width(), needed);
        // The tooltip must equal the item's text, so a clipped item still shows its whole text
        // under the pointer.
        EXPECT_EQ(item->toolTip(0), item->text(0)) << "a clipped item shows its whole text under the pointer";
        ++checked;
    }
    EXPECT_NE(tree->FindItem(InfoItemCode(101, 6, 2)), nullptr) << "the grid's mode line is in the tree";
    // More than ten visible items must have been checked, so an almost empty tree cannot pass.
    EXPECT_GT(checked, 10);
    EXPECT_TRUE(frame.InfoDock()->grab().save(ScreenshotPath(QStringLiteral("CInfoViewGridMode.png"))));
}

TEST_F(InfoHandlersTest, ClickSelectsTheItemsData) {
    CMySlide& s = doc->m_slide;
    struct Case {
        unsigned code;
        std::function<int()> field;
        int expected;
    };
    const Case cases[] = {
        {103001000, [&] { return s.m_ground.selected; }, 1},
        {103002001, [&] { return s.m_soil.selectedLine; }, 1},
        {103003000, [&] { return s.m_water.selected; }, 3},
        {104002001, [&] { return s.m_pntLoad.selected; }, 1},
        {104003001, [&] { return s.m_distLoad.selected; }, 1},
        {104004003, [&] { return s.m_anchor.selected; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The field must not hold the expected value already, so only the click can set it.
        EXPECT_NE(c.field(), c.expected);
        // The click lands at the item's centre, in viewport coordinates.
        QTest::mouseClick(info->Tree()->viewport(), Qt::LeftButton, {}, ItemCentre(c.code));
        EXPECT_EQ(c.field(), c.expected);
    }
    // Group items select nothing.
    s.m_pntLoad.selected = -1;
    // The handler is called directly with the point-load group code, which must leave the
    // selection at -1.
    info->OnTreeSelect(104002000);
    EXPECT_EQ(s.m_pntLoad.selected, -1);
    // Selecting items does not mark the document modified.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(InfoHandlersTest, ModifySendsTheCommandToTheView) {
    struct Case {
        unsigned code;
        int command;  // 0: nothing
    };
    // Group items, the results item, the root and code 0 send nothing. Name, Fst and direction all
    // send the project-settings command, and both circle search-mode lines send the arc command.
    const Case cases[] = {
        {101001000, ID_SET_PROJ},      {101002001, ID_SET_PROJ},       {101005000, ID_SET_PROJ},
        {101006000, 0},                {101006001, ID_SURFACE_ARC},     {101006004, ID_SURFACE_ARC},
        {101007000, ID_SURFACE_PLINE}, {102001000, ID_DATA_SOILINFO},  {102000000, 0},
        {103001000, ID_DATA_GROUND},   {103002000, 0},                  {103002001, ID_DATA_SOILLINE},
        {103003000, ID_DATA_WATER},    {104001000, ID_DATA_QUAKE},      {104002001, ID_DATA_PNTLOAD},
        {104002000, 0},                {104003001, ID_DATA_DISTLOAD},   {104004003, ID_DATA_ANCHOR},
        {104004000, 0},                {101000000, 0},                  {105000000, 0},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        view->commands.clear();
        // The handler is called directly for each code, and the list of recorded commands must
        // hold that command alone, or be empty.
        info->OnTreeModify(c.code);
        EXPECT_EQ(view->commands, c.command ? std::vector<int>{c.command} : std::vector<int>{});
    }
    // Modifying the soil-line item left the line being edited set to its key, 1.
    EXPECT_EQ(doc->m_slide.m_soil.editLine, 1);

    // The mouse: a double click on the water table item.
    view->commands.clear();
    const QPoint at = ItemCentre(103003000);
    QTest::mouseClick(info->Tree()->viewport(), Qt::LeftButton, {}, at);
    // The single click selects the item first, and the double click must then send only the water
    // command.
    QTest::mouseDClick(info->Tree()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(view->commands, std::vector<int>{ID_DATA_WATER});
}

// Deleting each kind of item: removed, re-based, an undoable edit that makes the results
// obsolete, both panes refreshed; undo gives the section back exactly.
TEST_F(InfoHandlersTest, DeleteIsAnUndoableEdit) {
    CMySlide& s = doc->m_slide;
    struct Case {
        unsigned code;
        std::function<bool()> gone;
        unsigned countCode;
        const char* countText;
    };
    // Each predicate checks that both the origin and the derived lists are empty after the delete.
    // For the soil line, one soil polygon must also remain.
    const Case cases[] = {
        {103002001, [&] { return s.m_soil.SoilPntLists.empty() && s.m_soilPolygon.m_polygons.size() == 1; }, 103002000,
         "地层线（0条）"},
        {103003000, [&] { return s.m_water.OriginPoints.empty() && s.m_water.Points.empty(); }, 103003000, "水位线（0点）"},
        {104002001, [&] { return s.m_pntLoad.PntLoadListOrigin.empty() && s.m_pntLoad.PntLoadList.empty(); }, 104002000,
         "点荷载（0个）"},
        {104003001, [&] { return s.m_distLoad.DistLoadListOrigin.empty() && s.m_distLoad.DistLoadList.empty(); },
         104003000, "线荷载（0个）"},
        {104004003, [&] { return s.m_anchor.AnchorPointOrigin.empty() && s.m_anchor.AnchorPoint.empty(); }, 104004000,
         "锚杆(索)（0根）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        info->FillInfo(doc);
        // The section is snapshotted as text before the delete, so the undo and redo steps can be
        // compared against it.
        const std::string before = ModelText(s);
        ASSERT_FALSE(c.gone());
        FillFinishedRun(s.m_result);
        doc->SetModifiedFlag(false);
        // Finished results, a cleared modified flag and a marker message are set up so the delete
        // visibly resets the results and marks the document. The output pane's last entry is then
        // compared with the last message.
        s.m_messages.Append(L">>marker");
        info->OnTreeDelete(c.code);
        EXPECT_TRUE(c.gone());
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
        EXPECT_EQ(Text(*info, c.countCode), QString::fromUtf8(c.countText));
        QListWidget* list = frame.OutputWnd()->MessageList();
        ASSERT_GT(list->count(), 0);
        EXPECT_EQ(list->item(list->count() - 1)->text(), QString::fromStdWString(s.m_messages.Back()));
        const std::string after = ModelText(s);
        // LoadUndo(true) must bring back the snapshot taken before the delete. LoadUndo(false)
        // must then restore the state after it.
        ASSERT_TRUE(doc->LoadUndo(true).Edited());
        EXPECT_EQ(ModelText(s), before);
        ASSERT_TRUE(doc->LoadUndo(false).Edited());
        EXPECT_EQ(ModelText(s), after);
        // A final undo leaves the section as it started, because the next case builds its own
        // snapshot from it.
        ASSERT_TRUE(doc->LoadUndo(true).Edited());
        // Again the section of the start for the next case.
        EXPECT_EQ(ModelText(s), before);
    }
}

// A key no longer in the list: the tree is refilled, nothing else happens.
TEST_F(InfoHandlersTest, MissingKeyRefillsOnly) {
    CMySlide& s = doc->m_slide;
    const std::string before = ModelText(s);
    s.m_setting.Name = L"改名";
    // The name is changed and the results are finished without refilling, so the name line shows
    // whether a delete refilled the tree.
    FillFinishedRun(s.m_result);
    for (unsigned code : {104002009u, 104003009u, 104004009u, 103002009u}) {
        SCOPED_TRACE(code);
        // Each code points at a key the section lacks: key 9 in the loads, anchors and soil lines.
        info->OnTreeDelete(code);
        EXPECT_EQ(Text(*info, 101001000), QStringLiteral("名称：改名"));
        // The pane is refilled here after each check.
        info->FillInfo(doc);
    }
    s.m_water.OriginPoints.clear();
    MessageList msgs;
    // The water table is emptied and rebased, so its item exists but has nothing left to delete.
    s.RebaseWaterChain(msgs);
    info->OnTreeDelete(103003000);  // no water table left to remove
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    // None of these deletes marked the document, left an undo step or reset the finished results.
    EXPECT_EQ(s.m_result.Status.load(), CALC_DONE);
}

// In the query state, during a run, and for a document that is not the active tab's, no click,
// double click, Delete or menu changes anything.
TEST_F(InfoHandlersTest, NothingInTheQueryStateDuringARunOrForAnotherTab) {
    CMySlide& s = doc->m_slide;
    // Calls every handler with a point-load code, plus the delete command, and then requires the
    // selection, the commands sent, the section text, the modified flag and the undo list to be
    // unchanged.
    const auto tryAll = [&] {
        view->commands.clear();
        const std::string before = ModelText(s);
        // The selection is reset to -1 first, so a select that got through would show.
        s.m_pntLoad.selected = -1;
        info->OnTreeSelect(104002001);
        info->OnTreeModify(104002001);
        info->OnTreeDelete(104002001);
        info->OnItemCommand(ID_ITEM_DELETE);
        EXPECT_EQ(s.m_pntLoad.selected, -1);
        EXPECT_TRUE(view->commands.empty());
        EXPECT_EQ(ModelText(s), before);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(doc->CanUndo());
    };
    {
        SCOPED_TRACE("query state");
        s.m_displayState = DISP_QUERY;
        tryAll();
        // The display state is put back before the next block.
        s.m_displayState = DISP_CALC;
    }
    {
        SCOPED_TRACE("running");
        s.m_result.Status = CALC_RUNNING;
        tryAll();
        // The Delete key on the tree must also leave no undo step during a run.
        QTest::keyClick(info->Tree(), Qt::Key_Delete);
        EXPECT_FALSE(doc->CanUndo());
        s.m_result.Status = CALC_NONE;
    }
    {
        SCOPED_TRACE("another tab active");
        auto other = std::make_unique<CKorvaneDoc>(&prompts);
        auto* otherView = new RecordingView({ID_DATA_PNTLOAD});
        frame.AddDocumentWindow(std::make_unique<CSectionFrameDoc>(std::move(other), nullptr), otherView);
        Settle();
        // The tree is refilled with the first document, so the handlers target a document whose
        // tab is no longer the active one.
        info->FillInfo(doc);  // the tree still shows the first section
        tryAll();
        // The other tab's view must receive nothing either.
        EXPECT_TRUE(otherView->commands.empty());
    }
}

TEST_F(InfoHandlersTest, DeleteKeyAndContextMenus) {
    struct Case {
        unsigned code;
        int menu;
    };
    // Group items, the root, the results item and code 0 get no menu. Items that can only be
    // edited get the modify menu, and deletable data items get the menu with both entries.
    const Case cases[] = {
        {101000000, 0},
        {101001000, CInfoView::kModifyMenu},
        {101006001, CInfoView::kModifyMenu},
        {102000000, 0},
        {102001000, CInfoView::kModifyMenu},
        {103000000, 0},
        {103001000, CInfoView::kModifyMenu},
        {103002000, 0},
        {103002001, CInfoView::kDeleteModifyMenu},
        {103003000, CInfoView::kDeleteModifyMenu},
        {104001000, CInfoView::kModifyMenu},
        {104002000, 0},
        {104002001, CInfoView::kDeleteModifyMenu},
        {104003001, CInfoView::kDeleteModifyMenu},
        {104004003, CInfoView::kDeleteModifyMenu},
        {105000000, 0},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The menu id is found from the code alone, through the static function, without any tree.
        EXPECT_EQ(CInfoView::ContextMenuId(c.code), c.menu);
    }

    // Delete on the selected point load removes it.
    QTest::mouseClick(info->Tree()->viewport(), Qt::LeftButton, {}, ItemCentre(104002001));
    // Delete on the item selected by the click must remove the point load.
    QTest::keyClick(info->Tree(), Qt::Key_Delete);
    EXPECT_TRUE(doc->m_slide.m_pntLoad.PntLoadListOrigin.empty());

    // The keyboard's menu key shows no menu.
    info->Tree()->setCurrentItem(info->Tree()->FindItem(104003001));
    // A keyboard context-menu event is sent to the viewport; no menu may open for it.
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(5, 5), info->Tree()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(info->Tree()->viewport(), &keyboard);
    EXPECT_EQ(info->OpenMenu(), nullptr);

    // A right click on the line load: its menu has both entries; "删除(Delete)" removes it.
    QStringList seen;
    // The menu blocks inside sendEvent, so a timer polls every 10 ms. Once the menu is visible,
    // the timer stops itself, records the entries and presses Return on the first one.
    auto answer = std::make_unique<QTimer>();
    answer->setInterval(10);
    QObject::connect(answer.get(), &QTimer::timeout, [&] {
        if (QMenu* menu = info->OpenMenu(); menu && menu->isVisible()) {
            answer->stop();
            for (QAction* a : menu->actions()) seen << a->text();
            menu->setActiveAction(menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    answer->start();
    const QPoint at = ItemCentre(104003001);
    // The mouse event carries the item's centre both in viewport and in global coordinates.
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, at, info->Tree()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(info->Tree()->viewport(), &mouse);
    // After the entries are checked in order, the delete entry chosen must have removed the line
    // load and marked the document.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("删除(Delete)"), QStringLiteral("修改(双击)")}));
    EXPECT_TRUE(doc->m_slide.m_distLoad.DistLoadListOrigin.empty());
    EXPECT_TRUE(doc->IsModified());
}

// The pane never keeps a document that is gone.
TEST_F(InfoHandlersTest, ClosingTheShownDocumentEmptiesThePanes) {
    frame.OutputWnd()->UpdateOutput(doc);
    ASSERT_GT(info->Tree()->topLevelItemCount(), 0);
    ASSERT_GT(frame.OutputWnd()->MessageList()->count(), 0);
    // The modified flag is cleared so closing the tab is not held back by unsaved changes.
    doc->SetModifiedFlag(false);
    child->close();
    Settle();
    // Deferred deletes are flushed, so objects released with deleteLater are gone before the panes
    // are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(info->Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(info->Document(), nullptr);
    EXPECT_EQ(frame.OutputWnd()->MessageList()->count(), 0);
    EXPECT_EQ(frame.OutputWnd()->Document(), nullptr);
}

// With the real section view: a double click on an item opens that view's dialog for the data
// (the water table's, the soil line's with the line chosen); cancel changes nothing.
TEST_F(InfoViewTest, DoubleClickOpensTheSectionViewsDialog) {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The real section view is built with a printer.
    QPrinter printer;
    auto owned = std::make_unique<CKorvaneDoc>(&prompts);
    CKorvaneDoc* doc = owned.get();
    FillLoadedSection(doc->m_slide);
    auto* view = new CKorvaneView(doc, &printer);
    frame.AddDocumentWindow(std::make_unique<CSectionFrameDoc>(std::move(owned), nullptr), view);
    Settle();
    CViewTree* tree = frame.InfoView()->Tree();
    // After settling, the pane shows the new document without an explicit FillInfo call.
    ASSERT_EQ(frame.InfoView()->Document(), doc);
    const std::string before = ModelText(doc->m_slide);
    for (const auto& [code, dialog] : {std::pair<unsigned, const char*>{103003000, "CWaterDlg"},
                                       std::pair<unsigned, const char*>{103002001, "CSoilPntDlg"}}) {
        SCOPED_TRACE(code);
        QString shown;
        // The next modal dialog's class name is recorded, and the dialog is cancelled.
        auto answer = AnswerNextModal<QDialog>([&shown](QDialog* d) {
            shown = QString::fromLatin1(d->metaObject()->className());
            d->reject();
        });
        QTreeWidgetItem* item = tree->FindItem(code);
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        // The single click selects the item before the double click opens the dialog.
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        Settle();
        EXPECT_EQ(shown, QString::fromLatin1(dialog));
    }
    EXPECT_EQ(doc->m_slide.m_soil.editLine, 1);
    EXPECT_EQ(ModelText(doc->m_slide), before);
    // Cancelling both dialogs leaves the section text and the modified flag as they were. Only the
    // edited soil line is set to 1.
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace
