// The section view driven as a user meets it: a real widget offscreen, mouse, wheel and key events
// through QTest, the soil menu answered while it is open, the picture saved as a PNG, the print
// read back from a PDF file.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

#include "AppTestSupport.h"
#include "DocTestSupport.h"
#include "app/AppMessages.h"
#include "app/CChildFrame.h"
#include "app/CKorvaneView.h"
#include "app/CMainFrame.h"
#include "app/COutputWnd.h"
#include "app/CSectionFrameDoc.h"
#include "app/CommandTable.h"
#include "app/ViewPrinting.h"
#include "platform/SettingsStore.h"
#include "tests/TempFolder.h"

#include <QListWidget>
#include <QLabel>

namespace {

constexpr int kSand = 2;    // a second soil, shown first in the menu (lower order)
constexpr int kFill = 150;  // a soil whose id lies above 100

// The small two-region section with three soils and a water table with an outside level.
void FillViewSection(CMySlide& s) {
    FillSmallSection(s);
    CSoilInfo sand;
    sand.id = kSand;
    sand.order = 0;
    sand.name = L"中砂";
    sand.color = 0x0040A0E0;
    s.m_soil.SoilList[kSand] = sand;
    CSoilInfo fill;
    fill.id = kFill;
    fill.order = 2;
    fill.name = L"素填土";
    s.m_soil.SoilList[kFill] = fill;
    s.m_water.OriginPoints = {CPntStr(100, 214), CPntStr(130, 209), CPntStr(160, 203)};
    for (size_t i = 0; i < s.m_water.OriginPoints.size(); ++i) s.m_water.OriginPoints[i].id = int(i);
    s.m_water.outWater = 1;
    s.m_water.outWHOrigin = 203;
    MessageList msgs;
    s.RebaseAll(msgs);
    // Only the three soils: the upper region takes the sand, the lower one the clay.
    s.m_soil.SoilList.erase(0);
    for (CPolygonInfo& p : s.m_soilPolygon.m_polygons) p.idSoil = p.id == 0 ? kSand : 1;
}

// What a popup menu showed, and that one came.
struct MenuSeen {
    bool shown = false;
    QStringList texts;
    QList<int> soils;
};

// Answers the next popup menu by choosing the item of soil `soil` (-1: closes it). Stops polling
// after about a second.
std::unique_ptr<QTimer> AnswerMenu(MenuSeen& seen, int soil) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, t, [t, tries, &seen, soil] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (++*tries > 100) t->stop();
            return;
        }
        t->stop();
        seen.shown = true;
        QAction* pick = nullptr;
        for (QAction* a : menu->actions()) {
            seen.texts << a->text();
            seen.soils << a->data().toInt();
            if (a->data().toInt() == soil) pick = a;
        }
        if (!pick) {
            menu->close();
            return;
        }
        menu->setActiveAction(pick);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    timer->start();
    return timer;
}

class SectionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        FillViewSection(doc.m_slide);
        view = std::make_unique<CKorvaneView>(&doc, &printer);
        view->resize(600, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->OnCommand(ID_VIEW_ZOOMALL);
        view->repaint();
    }

    CConvert& Convert() { return doc.m_slide.m_convert; }
    void SetTransform(double blc, double sx, double sy) {
        Convert().blc = blc;
        Convert().Start.x = sx;
        Convert().Start.y = sy;
    }
    // The model point (relative) under a client pixel, written out here from the transform's rule.
    QPointF ModelAt(QPoint p) {
        const CConvert& c = Convert();
        return {p.x() * c.blc + c.Start.x, (c.Screen.h - p.y()) * c.blc + c.Start.y};
    }
    // A pixel inside the soil region `id` as last drawn.
    QPoint InsideRegion(int id) {
        for (int y = 0; y < view->height(); y += 3)
            for (int x = 0; x < view->width(); x += 3)
                if (doc.m_slide.m_soilPolygon.HitTest(float(x), float(y)) == id) return {x, y};
        ADD_FAILURE() << "region " << id << " not on the screen";
        return {};
    }
    int RegionSoil(int id) {
        for (const CPolygonInfo& p : doc.m_slide.m_soilPolygon.m_polygons)
            if (p.id == id) return p.idSoil;
        return -2;
    }

    ScopedSettingsFolder settings;  // before the document: its model reads stored defaults
    RecordingPrompts prompts;
    CKorvaneDoc doc{&prompts};
    QPrinter printer;
    std::unique_ptr<CKorvaneView> view;
};

// A zoom step keeps the model point under the cursor, stops at the scale's bounds keeping Start,
// and never moves the scale against its direction.
TEST_F(SectionViewTest, ZoomStepsByClickAndWheel) {
    const QPoint at(100, 100);
    view->OnCommand(ID_VIEW_ZOOMIN);
    SetTransform(0.0012, 5.0, 6.0);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Convert().blc, 0.001);
    EXPECT_EQ(Convert().Start.x, 5.0);
    EXPECT_EQ(Convert().Start.y, 6.0);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Convert().blc, 0.001);
    EXPECT_EQ(Convert().Start.x, 5.0);

    // Below the bound already (a tiny section fitted by zoom to all): zooming in keeps it.
    SetTransform(0.0005, 5.0, 6.0);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Convert().blc, 0.0005);

    // An ordinary step: 0.75 of the scale, the point under the cursor stays.
    SetTransform(0.8, 3.0, 4.0);
    const QPointF before = ModelAt(at);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, at);
    EXPECT_DOUBLE_EQ(Convert().blc, 0.6);
    EXPECT_NEAR(ModelAt(at).x(), before.x(), 1e-9);
    EXPECT_NEAR(ModelAt(at).y(), before.y(), 1e-9);

    view->OnCommand(ID_VIEW_ZOOMOUT);
    EXPECT_EQ(view->MouseMode(), CKorvaneView::MOUSE_ZOOMOUT);
    SetTransform(25.0, 7.0, 8.0);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Convert().blc, 25.0);
    EXPECT_EQ(Convert().Start.x, 7.0);

    // Backward wheel notches from 10: 10/0.75, 10/0.75², then the bound.
    SetTransform(10.0, 0.0, 0.0);
    const double expected[] = {10.0 / 0.75, 10.0 / 0.5625, 20.0, 20.0};
    for (double want : expected) {
        WheelOver(view.get(), at, -120);
        EXPECT_DOUBLE_EQ(Convert().blc, want);
    }

    // In and out at one pixel come back; the size of a notch does not matter.
    SetTransform(0.8, 3.0, 4.0);
    const QPoint pixel(123, 77);
    WheelOver(view.get(), pixel, 15);
    EXPECT_DOUBLE_EQ(Convert().blc, 0.6);
    WheelOver(view.get(), pixel, -240);
    EXPECT_NEAR(Convert().blc, 0.8, 1e-12);
    EXPECT_NEAR(Convert().Start.x, 3.0, 1e-9);
    EXPECT_NEAR(Convert().Start.y, 4.0, 1e-9);

    // A horizontal scroll and a wheel outside the view change nothing.
    WheelOver(view.get(), pixel, 0);
    QWheelEvent sideways(QPointF(pixel), QPointF(view->mapToGlobal(pixel)), QPoint(), QPoint(120, 0), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &sideways);
    QWheelEvent outside(QPointF(-5, 10), QPointF(view->mapToGlobal(QPoint(-5, 10))), QPoint(), QPoint(0, 120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &outside);
    EXPECT_FALSE(outside.isAccepted());
    EXPECT_NEAR(Convert().blc, 0.8, 1e-12);
}

// The mode commands toggle, show their check mark, and Esc or a right click returns to normal.
TEST_F(SectionViewTest, MouseModesToggleAndEnd) {
    const struct {
        int id, mode;
    } modes[] = {{ID_VIEW_ZOOMIN, CKorvaneView::MOUSE_ZOOMIN},
                 {ID_VIEW_ZOOMOUT, CKorvaneView::MOUSE_ZOOMOUT},
                 {ID_VIEW_ZOOMPAN, CKorvaneView::MOUSE_PAN}};
    for (const auto& m : modes) {
        view->OnCommand(m.id);
        EXPECT_EQ(view->MouseMode(), m.mode);
        CCmdUI ui;
        ui.id = m.id;
        ASSERT_TRUE(view->OnUpdateCommand(ui));
        EXPECT_TRUE(ui.enabled);
        EXPECT_EQ(ui.checked, std::optional<bool>(true));
        EXPECT_NE(view->cursor().shape(), Qt::ArrowCursor);
        view->OnCommand(m.id);
        EXPECT_EQ(view->MouseMode(), CKorvaneView::MOUSE_NORMAL);
        EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    }
    view->OnCommand(ID_VIEW_ZOOMIN);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(view->MouseMode(), CKorvaneView::MOUSE_NORMAL);

    // A right click in zoom mode only leaves the mode: no menu, the zoom unchanged.
    view->OnCommand(ID_VIEW_ZOOMIN);
    const double blc = Convert().blc;
    MenuSeen seen;
    auto menu = AnswerMenu(seen, -1);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, InsideRegion(0));
    Settle();
    EXPECT_EQ(view->MouseMode(), CKorvaneView::MOUSE_NORMAL);
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(Convert().blc, blc);
}

// The pan is applied once on release so the grabbed point lies under the end point; the middle
// button pans in every mode but the normal one.
TEST_F(SectionViewTest, PanByDrag) {
    const QPoint from(200, 150), to(260, 110);
    SetTransform(0.5, 10.0, 20.0);
    QTest::mousePress(view.get(), Qt::MiddleButton, {}, from);
    QTest::mouseRelease(view.get(), Qt::MiddleButton, {}, to);
    EXPECT_EQ(Convert().Start.x, 10.0);
    EXPECT_EQ(Convert().Start.y, 20.0);

    const QPointF grabbed = ModelAt(from);
    view->OnCommand(ID_VIEW_ZOOMIN);
    QTest::mousePress(view.get(), Qt::MiddleButton, {}, from);
    EXPECT_TRUE(view->IsDragging());
    QTest::mouseRelease(view.get(), Qt::MiddleButton, {}, to);
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(Convert().blc, 0.5);  // the middle button does not zoom
    EXPECT_DOUBLE_EQ(Convert().Start.x, 10.0 - 60 * 0.5);
    EXPECT_DOUBLE_EQ(Convert().Start.y, 20.0 - 40 * 0.5);
    EXPECT_NEAR(ModelAt(to).x(), grabbed.x(), 1e-9);
    EXPECT_NEAR(ModelAt(to).y(), grabbed.y(), 1e-9);

    view->OnCommand(ID_VIEW_ZOOMPAN);
    SetTransform(0.5, 10.0, 20.0);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
    EXPECT_DOUBLE_EQ(Convert().Start.x, -20.0);
    EXPECT_DOUBLE_EQ(Convert().Start.y, 0.0);

    // A wheel notch ends a drag that has not been released.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
    WheelOver(view.get(), from, 120);
    EXPECT_FALSE(view->IsDragging());
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
}

// Zoom to all by command and by a middle double click; a resize changes only the screen size.
TEST_F(SectionViewTest, ZoomAllAndResize) {
    const double fitted = Convert().blc;
    EXPECT_EQ(Convert().blcFull, fitted);
    SetTransform(3.0, -50.0, -60.0);
    QTest::mouseDClick(view.get(), Qt::MiddleButton, {}, QPoint(50, 50));
    EXPECT_EQ(Convert().blc, fitted);

    SetTransform(0.7, 1.5, 2.5);
    view->resize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(Convert().Screen.w, 500);
    EXPECT_EQ(Convert().Screen.h, 300);
    EXPECT_EQ(Convert().blc, 0.7);
    EXPECT_EQ(Convert().Start.x, 1.5);
    EXPECT_EQ(Convert().Start.y, 2.5);
    view->OnCommand(ID_VIEW_ZOOMALL);
    EXPECT_NE(Convert().blc, 0.7);
}

// "全部" brings into view what lies beyond the section: a centre grid well below it is inside the
// window afterwards (its corners through the view's transform) and its red frame is on the
// picture, with the section still whole.
TEST_F(SectionViewTest, ZoomAllTakesInAGridBelowTheSection) {
    CMySlide& s = doc.m_slide;
    const std::vector<CPntStr>& outline = s.m_ground.OutlinePoints;
    double x0 = outline.front().x, x1 = x0, bottom = outline.front().y;
    for (const CPntStr& p : outline) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        bottom = std::min(bottom, p.y);
    }
    const double height = 40.0;  // well below the widened box, which reaches 40 px under the bottom
    s.m_setting.SurfaceType = SURFACE_CIRCULAR;
    s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    s.m_surface.ScanCentreData = 1;
    s.m_surface.LBPoint = CPntStr((x0 + x1) / 2 - 5, bottom - height);
    s.m_surface.RTPoint = CPntStr((x0 + x1) / 2 + 5, bottom - height + 8);
    view->OnCommand(ID_VIEW_ZOOMALL);

    const CConvert& c = Convert();
    const QRectF window(0, 0, view->width(), view->height());
    auto inView = [&](double x, double y) { return window.contains(QPointF(c.ViewX(x), c.ViewY(y))); };
    EXPECT_TRUE(inView(s.m_surface.LBPoint.x, s.m_surface.LBPoint.y));
    EXPECT_TRUE(inView(s.m_surface.RTPoint.x, s.m_surface.RTPoint.y));
    for (const CPntStr& p : outline) EXPECT_TRUE(inView(p.x, p.y)) << p.x << ", " << p.y;

    const QImage& picture = view->Picture();
    const int row = int(std::lround(c.ViewY(s.m_surface.LBPoint.y)));
    const int col = int(std::lround(c.ViewX((s.m_surface.LBPoint.x + s.m_surface.RTPoint.x) / 2)));
    ASSERT_TRUE(picture.rect().contains(col, row));
    bool red = false;  // the antialiased frame line spreads over the rows next to it
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor c = picture.pixelColor(col, std::clamp(row + dy, 0, picture.height() - 1));
        red = red || (c.red() > 200 && c.green() < 120 && c.blue() < 120);
    }
    EXPECT_TRUE(red) << "the grid's frame is drawn at its lower edge";
    EXPECT_TRUE(picture.save(ScreenshotPath(QStringLiteral("CKorvaneViewZoomAllGrid.png"))));
}

// Whether a transform shows a section sensibly: the outline's box wholly in the view and at least
// a tenth of the view's area. A view of 1000 x 400 pixels (a tenth: 40000 square pixels) and a
// section box of 200 m x 200 m from (0, 0); areas worked out by hand.
TEST(SectionViewStoredView, ShowsSectionWhenWhollyInsideAndLargeEnough) {
    const std::vector<CPntStr> box = {CPntStr(0, 0), CPntStr(200, 0), CPntStr(200, 200), CPntStr(0, 200), CPntStr(0, 0)};
    struct Case {
        const char* name;
        int w, h;
        double blc, startX, startY;
        bool shows;
    };
    const Case cases[] = {
        {"exactly a tenth, inside", 1000, 400, 1.0, -10.0, -10.0, true},       // 200 x 200 px
        {"a little less than a tenth", 1000, 400, 1.01, -10.0, -10.0, false},  // 198 x 198 px
        {"large, touching the top edge", 1000, 400, 0.5, -50.0, 0.0, true},   // 400 x 400 px, rows 0..400
        {"cut by the right edge", 1000, 400, 1.0, -900.0, -10.0, false},      // columns 900..1100
        {"cut by the left edge", 1000, 400, 1.0, 10.0, -10.0, false},
        {"cut by the top edge", 1000, 400, 1.0, -10.0, -210.0, false},        // rows -10..190
        {"cut by the bottom edge", 1000, 400, 1.0, -10.0, 10.0, false},
        {"tiny in the lower left", 1000, 400, 2.5, -5.0, -5.0, false},        // 80 x 80 px
        {"view of no area", 0, 400, 1.0, -10.0, -10.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConvert conv;
        conv.Screen.w = c.w;
        conv.Screen.h = c.h;
        conv.blc = c.blc;
        conv.Start.x = c.startX;
        conv.Start.y = c.startY;
        EXPECT_EQ(CKorvaneView::ShowsSection(conv, box), c.shows);
    }
    CConvert conv;
    EXPECT_TRUE(CKorvaneView::ShowsSection(conv, {})) << "nothing to judge without an outline";
}

// The status bar's text: absolute coordinates, a decimal point whatever the locale.
TEST(SectionViewCoordinates, TextOfAPixel) {
    CConvert c;
    c.blc = 0.5;
    c.Start.x = 10;
    c.Start.y = 20;
    c.DataOrigin.x = 100;
    c.DataOrigin.y = 200;
    c.Screen.h = 400;
    EXPECT_EQ(CKorvaneView::CoordinateText(c, QPoint(4, 100)), QStringLiteral("X=112.000000,Y=370.000000"));
    c.blc = 0.25;
    c.DataOrigin.x = -3.125;
    EXPECT_EQ(CKorvaneView::CoordinateText(c, QPoint(0, 400)), QStringLiteral("X=6.875000,Y=220.000000"));
}

// Progress: the first message renders anew, the line covers done/total of the width in row 1.
TEST_F(SectionViewTest, ProgressLine) {
    PostAppMessage(view.get(), WM_CALC_PROGRESS, 1, 3);
    Settle();
    view->repaint();
    const QImage shot = view->grab().toImage();
    const int third = view->width() / 3;
    EXPECT_EQ(view->ProgressLength(), third);
    EXPECT_EQ(shot.pixel(0, 1), 0xFF0080FFu);
    EXPECT_EQ(shot.pixel(third - 1, 1), 0xFF0080FFu);
    EXPECT_NE(shot.pixel(third + 1, 1), 0xFF0080FFu);
    // A change of the model renders anew and drops the line.
    view->Redraw();
    view->repaint();
    EXPECT_NE(view->grab().toImage().pixel(0, 1), 0xFF0080FFu);

    // done * width exceeds 32 bits in a long run.
    EXPECT_EQ(CKorvaneView::ProgressLength(3'000'000'000LL, 6'000'000'000LL, 1000), 500);
    EXPECT_EQ(CKorvaneView::ProgressLength(5'000'000, 10'000'000, 1920), 960);
    EXPECT_EQ(CKorvaneView::ProgressLength(1, 0, 1920), 0);
}

// The right click: a hit opens the soils in their order; the choice is one undoable edit.
TEST_F(SectionViewTest, RightClickAssignsASoil) {
    doc.m_slide.m_result.Status = CALC_DONE;
    const QPoint lower = InsideRegion(1);
    MenuSeen seen;
    auto menu = AnswerMenu(seen, kFill);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, lower);
    Settle();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.texts, QStringList({"中砂", "粉质黏土", "素填土"}));
    EXPECT_EQ(seen.soils, QList<int>({kSand, 1, kFill}));
    EXPECT_EQ(doc.m_slide.m_soilPolygon.m_selected, 1);
    EXPECT_EQ(RegionSoil(1), kFill);  // a soil id above 100 can be chosen
    EXPECT_EQ(RegionSoil(0), kSand);
    EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_NONE);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.CanUndo());
    ASSERT_TRUE(doc.LoadUndo(true).Edited());
    EXPECT_EQ(RegionSoil(1), 1);

    // Off every region: nothing selected, no menu.
    MenuSeen none;
    menu = AnswerMenu(none, -1);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, QPoint(2, 2));
    Settle();
    EXPECT_EQ(doc.m_slide.m_soilPolygon.m_selected, -1);
    EXPECT_FALSE(none.shown);

    // During a run: no menu, nothing changes.
    doc.m_slide.m_result.Status = CALC_RUNNING;
    menu = AnswerMenu(none, kSand);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, lower);
    Settle();
    EXPECT_FALSE(none.shown);
    EXPECT_EQ(RegionSoil(1), 1);
    doc.m_slide.m_result.Status = CALC_NONE;

    // In the query state the right click opens nothing either.
    doc.m_slide.m_displayState = DISP_QUERY;
    menu = AnswerMenu(none, kSand);
    QTest::mouseClick(view.get(), Qt::RightButton, {}, lower);
    Settle();
    EXPECT_FALSE(none.shown);
}

// The context-menu event: the mouse's (sent on the press) opens nothing, the menu key's opens the
// soils for the region chosen last.
TEST_F(SectionViewTest, ContextMenuEventByReason) {
    const QPoint lower = InsideRegion(1);
    MenuSeen seen;
    auto menu = AnswerMenu(seen, -1);
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, lower, view->mapToGlobal(lower));
    QApplication::sendEvent(view.get(), &byMouse);
    Settle();
    EXPECT_FALSE(seen.shown);

    doc.m_slide.m_soilPolygon.m_selected = 0;
    menu = AnswerMenu(seen, 1);
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view.get(), &byKey);
    Settle();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(RegionSoil(0), 1);

    // Without a region chosen the choice changes nothing, and the results stay.
    doc.m_slide.m_soilPolygon.m_selected = -1;
    doc.SetModifiedFlag(false);
    doc.m_slide.m_result.Status = CALC_DONE;
    view->ApplySoilChoice(kSand);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_DONE);
}

// The six switches invert their flag and repaint, with no undo record and no modified flag;
// the frame's switch is stored for new sections.
TEST_F(SectionViewTest, DisplaySwitches) {
    CMySlide& s = doc.m_slide;
    const struct {
        int id;
        bool* flag;
    } switches[] = {{ID_DATA_SOILLEGEND, &s.m_soil.drawSoilLegend}, {ID_DATA_SOILORIGIN, &s.m_soil.showSoilLine},
                    {ID_DATA_FRAME, &s.m_ground.drawFrame},         {ID_DATA_PNTLOADNUM, &s.m_pntLoad.drawInfo},
                    {ID_DATA_DISTLOADNUM, &s.m_distLoad.drawInfo},  {ID_DATA_ANCHORNUM, &s.m_anchor.drawInfo}};
    doc.SetModifiedFlag(false);
    for (const auto& sw : switches) {
        CCmdUI ui;
        ui.id = sw.id;
        ASSERT_TRUE(view->OnUpdateCommand(ui)) << sw.id;
        EXPECT_TRUE(ui.enabled);
        EXPECT_FALSE(ui.checked.has_value());
        const bool before = *sw.flag;
        view->OnCommand(sw.id);
        EXPECT_EQ(*sw.flag, !before) << sw.id;
        view->OnCommand(sw.id);
        EXPECT_EQ(*sw.flag, before) << sw.id;
    }
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());

    const bool frame = s.m_ground.drawFrame;
    for (bool expectOn : {!frame, frame}) {
        view->OnCommand(ID_DATA_FRAME);
        const SettingsValue stored = SettingsStore::Instance().Query(kSettingsKeyPath, L"DrawFrame");
        EXPECT_EQ(stored.type, SettingsType::Dword);
        EXPECT_EQ(stored.dword, expectOn ? 1u : 0u);
    }

    // The query state: the switches are disabled and the soil lines as entered go off.
    s.m_soil.showSoilLine = true;
    s.m_displayState = DISP_QUERY;
    CCmdUI ui;
    ui.id = ID_DATA_SOILORIGIN;
    ASSERT_TRUE(view->OnUpdateCommand(ui));
    EXPECT_FALSE(ui.enabled);
    EXPECT_FALSE(s.m_soil.showSoilLine);
    s.m_soil.showSoilLine = true;
    view->Redraw();
    view->repaint();
    EXPECT_FALSE(s.m_soil.showSoilLine);
}

// The picture of the fixture section with its water table, for a person to look at; the view
// paints the kept picture.
TEST_F(SectionViewTest, PictureOfASectionWithWater) {
    const QImage shot = view->grab().toImage();
    ASSERT_TRUE(shot.save(ScreenshotPath("section-view.png")));
    EXPECT_EQ(shot.size(), view->size());
    // Both soils' colours are on the screen, and the corners stay white.
    const QPoint upper = InsideRegion(0), lower = InsideRegion(1);
    EXPECT_NE(shot.pixel(upper), shot.pixel(lower));
    EXPECT_EQ(shot.pixel(view->width() - 2, 20), 0xFFFFFFFFu);
}

// Printing puts the kept picture on one page and leaves the screen's state alone: the regions'
// hit test and a highlight that waits for the next paint.
TEST_F(SectionViewTest, PrintsThePictureOnOnePage) {
    TempFolder folder{"korvane-print"};
    const QString pdf = QPath(folder.Path() / "view.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const QPoint lower = InsideRegion(1);
    const size_t regions = doc.m_slide.m_soilPolygon.m_regions.size();
    doc.m_slide.m_soilPolygon.m_showRejects = true;  // shown once, by the next render
    doc.m_slide.m_anchor.selected = 7;
    CCmdUI ui;
    ui.id = ID_FILE_PRINT_DIRECT;
    ASSERT_TRUE(view->OnUpdateCommand(ui));
    ASSERT_TRUE(ui.enabled);
    view->OnCommand(ID_FILE_PRINT_DIRECT);
    EXPECT_TRUE(doc.m_slide.m_soilPolygon.m_showRejects);
    EXPECT_EQ(doc.m_slide.m_anchor.selected, 7);
    EXPECT_EQ(doc.m_slide.m_soilPolygon.m_regions.size(), regions);
    EXPECT_EQ(doc.m_slide.m_soilPolygon.HitTest(float(lower.x()), float(lower.y())), 1);
    EXPECT_EQ(printer.resolution(), view->logicalDpiX());

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(10000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << out.toStdString();
}

// Printing fits the kept picture to the printable area of the page: as wide as a view of a whole
// window is, a picture printed at one pixel per printer pixel loses its right third on portrait
// A4. The page is rendered to an image at the printer's resolution and the picture found on it.
TEST_F(SectionViewTest, PrintFitsThePictureToThePage) {
    view->resize(1070, 475);  // the section view of a main window of 1280 x 800
    QApplication::processEvents();
    // Deep inside the lower soil: the whole picture is that soil's colour, so its edges show on
    // the page.
    const CPntStr inside = Convert().FromEntered(130.0, 202.0);
    const double blc = 0.0005;
    SetTransform(blc, inside.x - 535 * blc, inside.y - 237 * blc);
    view->Redraw();
    const QImage picture = view->Picture();
    for (const QPoint corner : {QPoint(0, 0), QPoint(1069, 0), QPoint(0, 474), QPoint(1069, 474)})
        ASSERT_NE(picture.pixel(corner), 0xFFFFFFFFu) << corner.x() << "," << corner.y();

    TempFolder folder{"korvane-print"};
    const QString pdf = QPath(folder.Path() / "page.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    ASSERT_TRUE(view->PrintPicture());
    const int dpi = view->logicalDpiX();
    ASSERT_EQ(printer.resolution(), dpi);

    const QString png = QPath(folder.Path() / "page");
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, png});
    ASSERT_TRUE(render.waitForFinished(20000));
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    page.save(ScreenshotPath(QStringLiteral("section-view-printed.png")));
    QRect drawn;  // what is not white on the page
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 250) drawn |= QRect(x, y, 1, 1);

    // The printable area as the page layout gives it, in page pixels; the picture spans its
    // width and is centred in its height. Two pixels for the rounding of the page to whole
    // pixels and the image's smoothed edge.
    const QRect printable = printer.pageLayout().paintRectPixels(dpi);
    ASSERT_GT(printable.width(), 600);
    const double scale = double(printable.width()) / 1070.0;
    const double height = 475.0 * scale;
    const double top = printable.top() + (printable.height() - height) / 2.0;
    EXPECT_TRUE(printable.adjusted(-2, -2, 2, 2).contains(drawn)) << drawn.x() << "," << drawn.y() << " "
                                                                  << drawn.width() << "x" << drawn.height();
    EXPECT_NEAR(drawn.left(), printable.left(), 2.0);
    EXPECT_NEAR(drawn.right() + 1, printable.right() + 1, 2.0);  // the right edge on the page
    EXPECT_NEAR(drawn.top(), top, 2.0);
    EXPECT_NEAR(drawn.bottom() + 1, top + height, 2.0);  // the bottom edge on the page
}

// The place of a picture on a page: the larger scale that fits, the other direction centred.
TEST(ViewPrinting, PictureFitsThePageCentred) {
    struct Case {
        const char* name;
        QSize picture;
        QRect page;
        QRectF expected;
    };
    const Case cases[] = {
        {"wide picture, tall page: full width", {1000, 500}, {0, 0, 700, 1000}, {0, 325, 700, 350}},
        {"tall picture, wide page: full height", {300, 600}, {0, 0, 1000, 400}, {400, 0, 200, 400}},
        {"small picture grows", {100, 50}, {10, 20, 400, 400}, {10, 120, 400, 200}},
        {"same proportions: the page", {200, 100}, {5, 5, 400, 200}, {5, 5, 400, 200}},
        {"empty picture", {0, 0}, {0, 0, 400, 200}, {}},
        {"empty page", {200, 100}, {0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitPictureToPage(c.picture, c.page), c.expected);
    }
}

// WM_UPDATE_PANES refills the panes from the active tab's document, and the mouse position goes
// to the status bar.
TEST(SectionViewInFrame, PanesAndCoordinates) {
    ScopedSettingsFolder settings;
    RecordingPrompts prompts;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QPrinter printer;
    CKorvaneView* views[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto doc = std::make_unique<CKorvaneDoc>(&prompts);
        FillViewSection(doc->m_slide);
        doc->m_slide.m_messages.Append(i == 0 ? L">>first" : L">>second");
        views[i] = new CKorvaneView(doc.get(), &printer);
        frame.AddDocumentWindow(std::make_unique<CSectionFrameDoc>(std::move(doc), nullptr), views[i]);
    }
    Settle();
    QListWidget* list = frame.OutputWnd()->MessageList();
    ASSERT_GT(list->count(), 0);
    EXPECT_EQ(list->item(list->count() - 1)->text(), QStringLiteral(">>second"));
    PostAppMessage(views[0], WM_UPDATE_PANES);  // a background tab: its worker, say
    Settle();
    EXPECT_EQ(list->item(list->count() - 1)->text(), QStringLiteral(">>second"));
    frame.ActivateChild(frame.ChildFrames().first());
    Settle();
    EXPECT_EQ(list->item(list->count() - 1)->text(), QStringLiteral(">>first"));

    CKorvaneView* view = views[0];
    QTest::mouseMove(view, QPoint(40, 60));
    EXPECT_EQ(frame.StatusPane(CMainFrame::kCoordinatePane)->text(),
              CKorvaneView::CoordinateText(view->GetDocument()->m_slide.m_convert, QPoint(40, 60)));
    EXPECT_TRUE(frame.StatusPane(CMainFrame::kCoordinatePane)->text().startsWith(QStringLiteral("X=")));
}

}  // namespace
