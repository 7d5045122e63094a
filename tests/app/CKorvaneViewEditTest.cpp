// The section view's data commands as a user meets them: the view in the main window, each
// command started through the window's command routing, its real dialog answered while it is the
// active modal window, then the section, the undo records, the output list and the panes checked.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTreeWidget>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "DocTestSupport.h"
#include "app/AppMessages.h"
#include "app/CAnchorDlg.h"
#include "app/CChildFrame.h"
#include "app/CDistLoadDlg.h"
#include "app/CGroundDlg.h"
#include "app/CInfoView.h"
#include "app/CKorvaneView.h"
#include "app/CMainFrame.h"
#include "app/CPntloadDlg.h"
#include "app/CSearchDlg.h"
#include "app/CSectionFrameDoc.h"
#include "app/CSeismicDlg.h"
#include "app/CSettingDlg.h"
#include "app/CSoilInfoDlg.h"
#include "app/CSoilPntDlg.h"
#include "app/CSurfaceDlg.h"
#include "app/CWaterDlg.h"
#include "app/CommandTable.h"
#include "tests/TempFolder.h"

namespace {

constexpr int kClay = 1;    // the small section's soil
constexpr int kSand = 2;    // first in the soil order, the soil of both regions
constexpr int kFill = 150;  // a soil with an id above 100

// Columns of the tables the rows below type into.
constexpr int kPointY = 2;       // point tables: number, x, y, ...
constexpr int kLoadY = 2;        // point loads: key, x, y, load, angle
constexpr int kDistLoad2 = 6;    // line loads: key, x1, y1, x2, y2, q1, q2, angle
constexpr int kAnchorAngle = 4;  // anchors: key, x, y, length, angle, ...
constexpr int kSearchValue = 1;  // circular search: item, value

// The small two-region section with everything a data command edits: three soils (both regions
// of the sand), a water table with an outside level, a point load and an anchor on the slope
// face, a line load on the crest, a given circle and a polyline slip surface, all re-based.
void FillEditSection(CMySlide& s) {
    FillSmallSection(s);  // slope (100, 220) (120, 220) (140, 200) (160, 200), soil line at y 205
    CSoilInfo sand;
    sand.id = kSand;
    sand.order = 0;
    sand.name = L"中砂";
    s.m_soil.SoilList[kSand] = sand;
    CSoilInfo fill;
    fill.id = kFill;
    fill.order = 2;
    fill.name = L"素填土";
    s.m_soil.SoilList[kFill] = fill;
    s.m_soil.SoilList.erase(0);  // the new section's default soil
    s.m_water.OriginPoints = {CPntStr(100, 214), CPntStr(130, 209), CPntStr(160, 203)};
    for (size_t i = 0; i < s.m_water.OriginPoints.size(); ++i) s.m_water.OriginPoints[i].id = int(i);
    s.m_water.outWater = 1;
    s.m_water.outWHOrigin = 203;
    CPntLoadInfo load;
    load.x = 130;  // on the 45-degree face
    load.y = 210;
    s.m_pntLoad.PntLoadListOrigin[1] = load;
    CDistLoadInfo crest;
    crest.x1 = 100;
    crest.y1 = 220;
    crest.x2 = 115;
    crest.y2 = 220;
    crest.load2 = 20;
    s.m_distLoad.DistLoadListOrigin[1] = crest;
    CAnchorInfo anchor;
    anchor.x = 130;
    anchor.y = 210;
    anchor.angle = 200;  // down into the slope, the tip well inside
    s.m_anchor.AnchorPointOrigin[1] = anchor;
    s.m_setting.CMethod = 2;
    s.m_setting.CMethodCheck = 0x6A;
    s.m_setting.NMethod = 4;
    s.m_setting.NMethodCheck = 0x48;
    s.m_setting.SelectMethods();
    s.m_surface.CircleData = CIRCLE_FULL;
    s.m_surface.CentreOriginPoint = CPntStr(125, 240);  // cuts the face, both ends on the surface
    s.m_surface.Radius = 30;
    std::vector<CPlineSurfInfo> vertices(3);
    const CPntStr at[] = {CPntStr(105, 220), CPntStr(130, 196), CPntStr(155, 200)};
    for (int i = 0; i < 3; ++i) {
        vertices[size_t(i)].id = i;
        vertices[size_t(i)].OriginPoint = at[i];
    }
    s.m_surface.SurfaceInfo = vertices;
    MessageList msgs;
    s.RebaseAll(msgs);
    for (CPolygonInfo& p : s.m_soilPolygon.m_polygons) p.idSoil = kSand;
    s.m_soil.editLine = 1;
}

// Counts the WM_UPDATE_PANES messages that reach the view.
class PaneMessageCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == WM_UPDATE_PANES) ++count;
        return QObject::eventFilter(watched, event);
    }
};

// What one command did to the panes.
struct PaneOutcome {
    bool treeAtOnce = false;  // the project tree was refilled before the command returned
    int updateMessages = 0;   // WM_UPDATE_PANES messages that followed
    bool dialogShown = false;
};

// One data command with the answer its dialog gets and what it must leave.
struct EditRow {
    const char* name;
    int command;
    std::function<void(CMySlide&)> setUp;   // before the command; may be empty
    std::function<void(QDialog*)> answer;   // edits the dialog and presses OK
    int mask;
    std::function<void(const CMySlide&)> expectValues;
    std::vector<std::wstring> lines;        // the lines appended, in order
    bool posted;                            // WM_UPDATE_PANES, else the tree refilled at once
};

template <class Dlg>
Dlg* As(QDialog* dialog) {
    auto* d = qobject_cast<Dlg*>(dialog);
    EXPECT_NE(d, nullptr) << "another dialog opened";
    return d;
}

class ViewEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.LoadFrame());
        frame.resize(1000, 700);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        OpenSection();
    }

    // A new tab with the edit section, `setUp` applied: it becomes the active view.
    void OpenSection(const std::function<void(CMySlide&)>& setUp = {}) {
        auto owned = std::make_unique<CKorvaneDoc>(&prompts);
        doc = owned.get();
        FillEditSection(doc->m_slide);
        if (setUp) setUp(doc->m_slide);
        view = new CKorvaneView(doc, &printer);
        frame.AddDocumentWindow(std::make_unique<CSectionFrameDoc>(std::move(owned), nullptr), view);
        view->installEventFilter(&panes);
        Settle();
        view->OnCommand(ID_VIEW_ZOOMALL);
    }

    CMySlide& Slide() { return doc->m_slide; }
    QTreeWidget* Tree() { return frame.InfoView()->Tree(); }

    // Runs `command` through the window's routing with `answer` given to its dialog.
    PaneOutcome Run(int command, const std::function<void(QDialog*)>& answer) {
        Settle();
        Tree()->clear();
        panes.count = 0;
        PaneOutcome out;
        auto answering = AnswerNextModal<QDialog>([&](QDialog* d) {
            out.dialogShown = true;
            answer(d);
            if (d->isVisible()) d->reject();  // an answer that failed halfway
        });
        frame.ExecuteCommand(command);
        out.treeAtOnce = Tree()->topLevelItemCount() > 0;
        Settle();
        out.updateMessages = panes.count;
        return out;
    }
    PaneOutcome Cancel(int command) {
        return Run(command, [](QDialog* d) { ClickButton(*d, QStringLiteral("取消")); });
    }

    ScopedSettingsFolder settings;  // before the document: its model reads stored defaults
    RecordingPrompts prompts;
    CMainFrame frame;
    QPrinter printer;
    CKorvaneDoc* doc = nullptr;  // owned by the frame's document window
    CKorvaneView* view = nullptr;
    PaneMessageCounter panes;
};

// The eleven commands, each confirmed with one change: its two undo records and their mask, the
// values taken back, the chain's lines appended (or not), the panes refreshed the command's way,
// the results dropped and the document modified.
TEST_F(ViewEditTest, EachCommandEditsTheSectionThroughItsDialog) {
    const std::vector<EditRow> rows = {
        {"project settings: circular to polyline", ID_SET_PROJ, {},
         [](QDialog* d) {
             auto* dlg = As<CSettingDlg>(d);
             ASSERT_TRUE(dlg);
             EXPECT_EQ(dlg->m_nameEdit->text(), QStringLiteral("测试边坡")) << "the name goes in trimmed";
             QTest::mouseClick(dlg->m_polyline, Qt::LeftButton);
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         UNDO_SETTING | UNDO_SURFACE,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_setting.SurfaceType, 1);
             EXPECT_EQ(s.m_setting.Method, 4) << "the polyline's main method";
             EXPECT_EQ(s.m_setting.MethodCheck, 0x48) << "the polyline's check methods";
             EXPECT_EQ(s.m_setting.Name, L"测试边坡");
         },
         {}, true},
        {"soils: the sand of both regions deleted", ID_DATA_SOILINFO, {},
         [](QDialog* d) {
             auto* dlg = As<CSoilInfoDlg>(d);
             ASSERT_TRUE(dlg);
             ASSERT_EQ(dlg->m_soils.front().id, kSand) << "the table goes in by order";
             ClickCell(*dlg->m_list, 0, CSoilInfoDlg::kNoCol);
             ClickButton(*dlg, QStringLiteral("删除"));
             EXPECT_TRUE(SaveScreenshot(*dlg, QStringLiteral("edit-soils-dialog.png")));
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         UNDO_SOIL,
         [](const CMySlide& s) {
             ASSERT_EQ(s.m_soil.SoilList.size(), 2u);
             EXPECT_TRUE(s.m_soil.SoilList.count(kClay));
             EXPECT_TRUE(s.m_soil.SoilList.count(kFill));
             ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
             for (const CPolygonInfo& p : s.m_soilPolygon.m_polygons)
                 EXPECT_EQ(p.idSoil, kClay) << "region " << p.id << " takes the smallest remaining id";
         },
         {L">>注意：部分地层由于被删除，以\"粉质黏土\"替代", L">>注意：部分地层由于被删除，以\"粉质黏土\"替代"}, true},
        {"slope surface: the load's point left above it", ID_DATA_GROUND, {},
         [](QDialog* d) {
             auto* dlg = As<CGroundDlg>(d);
             ASSERT_TRUE(dlg);
             // (140, 200) down to (140, 190): the face from (120, 220) now passes 5 m under the
             // point load at (130, 210) and 3.33 m left of it, so the load moves along x.
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 2, kPointY, QStringLiteral("190")));
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         CMySlide::kRebaseAllMask,
         [](const CMySlide& s) {
             ASSERT_EQ(s.m_ground.OriginPoints.size(), 4u);
             EXPECT_EQ(s.m_ground.OriginPoints[2].y, 190.0);
             // Relative to the data origin (0, 100): the surface and the load placed on it again.
             ASSERT_EQ(s.m_ground.Points.size(), 4u);
             EXPECT_NEAR(s.m_ground.Points[2].y, 90.0, 1e-9);
             EXPECT_NEAR(s.m_pntLoad.PntLoadList.at(1).x, 120.0 + 20.0 / 3.0, 1e-6);  // x at y 210 on the face
             EXPECT_NEAR(s.m_pntLoad.PntLoadList.at(1).y, 110.0, 1e-9);
         },
         {L">>注意：点荷载1左侧端点沿X轴平移纠正"}, true},
        {"soil line: its second point lowered", ID_DATA_SOILLINE, {},
         [](QDialog* d) {
             auto* dlg = As<CSoilPntDlg>(d);
             ASSERT_TRUE(dlg);
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 1, kPointY, QStringLiteral("203")));
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         CMySlide::kSoilLineChainMask,
         [](const CMySlide& s) {
             const CSoilPntInfo& line = s.m_soil.SoilPntLists.at(1);
             EXPECT_EQ(line.OriginPoints.at(1).y, 203.0);
             EXPECT_NEAR(line.Points.back().y, 103.0, 1e-9) << "the line made relative again";
         },
         {}, false},
        {"water table: its middle point raised", ID_DATA_WATER, {},
         [](QDialog* d) {
             auto* dlg = As<CWaterDlg>(d);
             ASSERT_TRUE(dlg);
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 1, kPointY, QStringLiteral("211")));
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         CMySlide::kWaterChainMask,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_water.OriginPoints.at(1).y, 211.0);
             EXPECT_EQ(s.m_water.outWater, 1);
             EXPECT_EQ(s.m_water.outWHOrigin, 203.0);
         },
         {}, true},
        {"seismic: 8 degrees 0.20g", ID_DATA_QUAKE, {},
         [](QDialog* d) {
             auto* dlg = As<CSeismicDlg>(d);
             ASSERT_TRUE(dlg);
             ChooseEntry(*dlg->m_intensity, 3);  // "8度0.20g"
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         UNDO_SEISMIC,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_seismic.seismic, 20);
             EXPECT_EQ(s.m_seismic.seismicFh, 0.05);
             EXPECT_EQ(s.m_seismic.seismicFv, 0.0);
         },
         {}, false},
        {"point load: moved up into the air", ID_DATA_PNTLOAD, {},
         [](QDialog* d) {
             auto* dlg = As<CPntloadDlg>(d);
             ASSERT_TRUE(dlg);
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 0, kLoadY, QStringLiteral("230")));
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         UNDO_PNTLOAD,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_pntLoad.PntLoadListOrigin.at(1).y, 230.0);
             // Only the vertical through (130, 230) meets the face: moved down 20 m onto it.
             EXPECT_NEAR(s.m_pntLoad.PntLoadList.at(1).y, 110.0, 1e-6);
             EXPECT_EQ(s.m_pntLoad.PntLoadList.at(1).data, 1);
         },
         {L">>注意：点荷载1左侧端点沿Y轴平移纠正"}, true},
        {"line load: the second intensity", ID_DATA_DISTLOAD, {},
         [](QDialog* d) {
             auto* dlg = As<CDistLoadDlg>(d);
             ASSERT_TRUE(dlg);
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 0, kDistLoad2, QStringLiteral("35")));
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         UNDO_DISTLOAD,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_distLoad.DistLoadListOrigin.at(1).load2, 35.0);
             EXPECT_FALSE(s.m_distLoad.DistLoadList.empty()) << "re-based";
         },
         {}, true},
        {"anchor: turned out of the slope", ID_DATA_ANCHOR, {},
         [](QDialog* d) {
             auto* dlg = As<CAnchorDlg>(d);
             ASSERT_TRUE(dlg);
             // 340 degrees points down the face's way: at x 139.4 the tip lies above the surface.
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 0, kAnchorAngle, QStringLiteral("340")));
             TypeInto(*dlg->m_editK, QStringLiteral("3"));
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         UNDO_ANCHOR,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_anchor.AnchorPointOrigin.at(1).angle, 340.0);
             EXPECT_EQ(s.m_anchor.UnliftFactor, 3.0);
             EXPECT_EQ(s.m_anchor.AnchorPoint.at(1).data, 2) << "left out of the calculation";
         },
         {L">>注意：锚杆1锚固段出界被删除"}, true},
        {"given circle: a larger radius", ID_SURFACE_ARC, {},
         [](QDialog* d) {
             auto* dlg = As<CSearchDlg>(d);
             ASSERT_TRUE(dlg);
             EXPECT_EQ(dlg->m_mode, 0);
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 2, kSearchValue, QStringLiteral("31")));
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         UNDO_SURFACE,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_surface.Radius, 31.0);
             EXPECT_EQ(s.m_surface.CircleData, 1);
             EXPECT_EQ(s.m_surface.CentreOriginPoint.x, 125.0);
             EXPECT_TRUE(s.m_surface.bCalArc) << "fitted to the surface";
         },
         {}, true},
        {"automatic search: a finer step", ID_SURFACE_ARC,
         [](CMySlide& s) { s.m_setting.GetSurface = SEARCH_AUTOMATIC; },
         [](QDialog* d) {
             auto* dlg = As<CSearchDlg>(d);
             ASSERT_TRUE(dlg);
             EXPECT_EQ(dlg->m_mode, 3);
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 0, kSearchValue, QStringLiteral("0.5")));
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         UNDO_SURFACE,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_surface.AutoCircleStep, 0.5);
             EXPECT_FALSE(s.m_surface.AutoDivisionSet.empty()) << "the candidate points fitted";
         },
         {}, false},
        {"polyline slip surface: the middle vertex lowered", ID_SURFACE_PLINE,
         [](CMySlide& s) { s.m_setting.SurfaceType = SURFACE_POLYLINE; },
         [](QDialog* d) {
             auto* dlg = As<CSurfaceDlg>(d);
             ASSERT_TRUE(dlg);
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 1, kPointY, QStringLiteral("194")));
             EXPECT_EQ(PressOk(*dlg), QString());
         },
         UNDO_SURFACE,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_surface.SurfaceInfo.at(1).OriginPoint.y, 194.0);
             EXPECT_NEAR(s.m_surface.SurfaceInfo.at(1).Point.y, 94.0, 1e-9);
         },
         {}, true},
    };
    for (const EditRow& row : rows) {
        SCOPED_TRACE(row.name);
        OpenSection([&row](CMySlide& s) {
            s.m_setting.Name = L"  测试边坡\t";
            if (row.setUp) row.setUp(s);
        });
        Slide().m_result.Status = CALC_DONE;
        doc->SetModifiedFlag(false);
        const size_t undoBefore = Slide().m_undoRedo.UndoStack().size();
        const MessageList messagesBefore = Slide().m_messages.Copy();

        const PaneOutcome out = Run(row.command, row.answer);

        ASSERT_TRUE(out.dialogShown);
        const auto& undo = Slide().m_undoRedo.UndoStack();
        ASSERT_EQ(undo.size(), undoBefore + 2) << "a record before and one after";
        EXPECT_EQ(undo[undo.size() - 2].mask, row.mask);
        EXPECT_EQ(undo.back().mask, row.mask);
        EXPECT_FALSE(doc->CanRedo());
        row.expectValues(Slide());
        MessageList expected = messagesBefore;
        expected.insert(expected.end(), row.lines.begin(), row.lines.end());
        EXPECT_EQ(Slide().m_messages.Copy(), expected);
        EXPECT_EQ(Slide().m_result.Status.load(), CALC_NONE);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(out.updateMessages, row.posted ? 1 : 0);
        EXPECT_EQ(out.treeAtOnce, !row.posted);
        // The window after the edits that add output lines, for a person to look at.
        if (row.command == ID_DATA_SOILINFO || row.command == ID_DATA_ANCHOR) {
            view->repaint();
            const QString name = row.command == ID_DATA_SOILINFO ? QStringLiteral("edit-soils-window.png")
                                                                 : QStringLiteral("edit-anchor-window.png");
            EXPECT_TRUE(SaveScreenshot(frame, name));
        }
    }
}

// Cancel leaves the section, its undo history, its results and the panes alone; only the trimmed
// project name stays, and the seismic command refills the tree all the same.
TEST_F(ViewEditTest, CancelChangesNothing) {
    struct Case {
        const char* name;
        int command;
        std::function<void(CMySlide&)> setUp;
        bool treeAtOnce;
    };
    const Case cases[] = {
        {"project settings", ID_SET_PROJ, {}, false},
        {"soils", ID_DATA_SOILINFO, {}, false},
        {"slope surface", ID_DATA_GROUND, {}, false},
        {"soil lines", ID_DATA_SOILLINE, {}, false},
        {"water table", ID_DATA_WATER, {}, false},
        {"seismic", ID_DATA_QUAKE, {}, true},
        {"point loads", ID_DATA_PNTLOAD, {}, false},
        {"line loads", ID_DATA_DISTLOAD, {}, false},
        {"anchors", ID_DATA_ANCHOR, {}, false},
        {"centre grid", ID_SURFACE_ARC, [](CMySlide& s) { s.m_setting.GetSurface = SEARCH_CENTRE_GRID; }, false},
        {"polyline slip surface", ID_SURFACE_PLINE, [](CMySlide& s) { s.m_setting.SurfaceType = SURFACE_POLYLINE; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSection([&c](CMySlide& s) {
            s.m_setting.Name = L"  测试边坡\t";
            if (c.setUp) c.setUp(s);
            s.m_result.Status = CALC_DONE;
        });
        const std::string before = ModelText(Slide());
        const MessageList messagesBefore = Slide().m_messages.Copy();

        const PaneOutcome out = Cancel(c.command);

        ASSERT_TRUE(out.dialogShown);
        EXPECT_EQ(Slide().m_setting.Name, c.command == ID_SET_PROJ ? L"测试边坡" : L"  测试边坡\t");
        Slide().m_setting.Name = L"  测试边坡\t";
        EXPECT_EQ(ModelText(Slide()), before);
        EXPECT_EQ(Slide().m_messages.Copy(), messagesBefore);
        EXPECT_FALSE(doc->CanUndo());
        EXPECT_EQ(Slide().m_result.Status.load(), CALC_DONE);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(out.updateMessages, 0);
        EXPECT_EQ(out.treeAtOnce, c.treeAtOnce);
    }
}

// OK on the water table's dialog without a change, for a table of 4,001 points whose snapshots
// are longer than two of the pieces the document compares them in: an edit that changes nothing.
// The results stay, the document stays unmodified, and the history keeps the step before it
// with nothing pushed on top.
TEST_F(ViewEditTest, UnchangedLongWaterTableKeepsResultsAndHistory) {
    OpenSection([](CMySlide& s) {
        s.m_water.OriginPoints = LongWaterTable();
        MessageList msgs;
        s.RebaseWaterChain(msgs);
    });
    ASSERT_TRUE(doc->Edit(UNDO_SEISMIC, [](CMySlide& s, MessageList&) { s.m_seismic.seismicFh = 0.1; }).Edited());
    FillFinishedRun(Slide().m_result);
    doc->SetModifiedFlag(false);
    const std::deque<UndoRecord> undo = Slide().m_undoRedo.UndoStack();
    ASSERT_EQ(undo.size(), 2u);
    const std::string results = ResultText(Slide().m_result);
    const std::string before = ModelText(Slide());

    int rows = 0;
    const PaneOutcome out = Run(ID_DATA_WATER, [&rows](QDialog* d) {
        auto* dlg = As<CWaterDlg>(d);
        ASSERT_TRUE(dlg);
        rows = dlg->m_list->rowCount();
        EXPECT_EQ(PressOk(*dlg), QString());
    });

    ASSERT_TRUE(out.dialogShown);
    EXPECT_EQ(rows, 4001);
    EXPECT_EQ(ModelText(Slide()), before);
    EXPECT_EQ(Slide().m_undoRedo.UndoStack(), undo);
    EXPECT_FALSE(doc->CanRedo());
    EXPECT_EQ(Slide().m_result.Status.load(), CALC_DONE);
    EXPECT_EQ(ResultText(Slide().m_result), results);
    EXPECT_FALSE(doc->IsModified());
}

// Edit, undo, redo, undo: the section's data.xml text goes from before to after and back each
// time, for the edits whose chains reach beyond their own data set (the slope surface moves the
// data origin here) and for the seismic record.
TEST_F(ViewEditTest, UndoAndRedoReturnTheTextsBeforeAndAfter) {
    struct Case {
        const char* name;
        int command;
        std::function<void(QDialog*)> answer;
    };
    const Case cases[] = {
        {"slope surface, data origin moved", ID_DATA_GROUND,
         [](QDialog* d) {
             auto* dlg = As<CGroundDlg>(d);
             ASSERT_TRUE(dlg);
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 3, kPointY, QStringLiteral("95")));
             EXPECT_EQ(PressOk(*dlg), QString());
         }},
        {"soil line", ID_DATA_SOILLINE,
         [](QDialog* d) {
             auto* dlg = As<CSoilPntDlg>(d);
             ASSERT_TRUE(dlg);
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 0, kPointY, QStringLiteral("190")));
             EXPECT_EQ(PressOk(*dlg), QString());
         }},
        {"water table", ID_DATA_WATER,
         [](QDialog* d) {
             auto* dlg = As<CWaterDlg>(d);
             ASSERT_TRUE(dlg);
             ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 0, kPointY, QStringLiteral("190")));
             EXPECT_EQ(PressOk(*dlg), QString());
         }},
        {"seismic", ID_DATA_QUAKE,
         [](QDialog* d) {
             auto* dlg = As<CSeismicDlg>(d);
             ASSERT_TRUE(dlg);
             ChooseEntry(*dlg->m_intensity, 5);  // "9度0.40g"
             EXPECT_EQ(PressOk(*dlg), QString());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSection();
        const std::string before = ModelText(Slide());
        ASSERT_TRUE(Run(c.command, c.answer).dialogShown);
        const std::string after = ModelText(Slide());
        ASSERT_NE(after, before);
        if (c.command == ID_DATA_GROUND) {
            EXPECT_EQ(Slide().m_convert.DataOrigin.y, -100.0) << "floor(95 / 100) * 100 - 100";
        }
        const struct Step { int command; const std::string& text; } steps[] = {
            {ID_EDIT_UNDO, before}, {ID_EDIT_REDO, after}, {ID_EDIT_UNDO, before}};
        for (const Step& step : steps) {
            ASSERT_TRUE(frame.CommandState(step.command).enabled);
            panes.count = 0;
            EXPECT_TRUE(frame.ExecuteCommand(step.command));
            Settle();
            EXPECT_EQ(ModelText(Slide()), step.text);
            EXPECT_EQ(panes.count, 1) << "the panes follow the restored section";
        }
        EXPECT_EQ(Slide().m_convert.DataOrigin.y, 100.0);
        EXPECT_FALSE(frame.CommandState(ID_EDIT_UNDO).enabled) << "one edit, undone";
        EXPECT_TRUE(frame.CommandState(ID_EDIT_REDO).enabled);
    }
}

// Undo is offered while the results are shown; it restores the section and leaves the query
// state for the input state, without the results.
TEST_F(ViewEditTest, UndoInTheQueryStateReturnsToTheInputState) {
    Run(ID_DATA_QUAKE, [](QDialog* d) {
        auto* dlg = As<CSeismicDlg>(d);
        ASSERT_TRUE(dlg);
        ChooseEntry(*dlg->m_intensity, 1);
        EXPECT_EQ(PressOk(*dlg), QString());
    });
    ASSERT_EQ(Slide().m_seismic.seismic, 10);
    FillFinishedRun(Slide().m_result);
    Slide().m_displayState = DISP_QUERY;
    ASSERT_TRUE(frame.CommandState(ID_EDIT_UNDO).enabled);
    EXPECT_TRUE(frame.ExecuteCommand(ID_EDIT_UNDO));
    Settle();
    EXPECT_EQ(Slide().m_seismic.seismic, 0);
    EXPECT_EQ(Slide().m_displayState, DISP_CALC);
    EXPECT_EQ(Slide().m_result.Status.load(), CALC_NONE);
}

// Which commands are offered: the data commands in the input state with no calculation running,
// the slip-surface commands for their surface type only, undo and redo whenever their stack holds
// an edit and no calculation runs. A command sent straight to the view (as the project tree
// does) is refused by the same rules.
TEST_F(ViewEditTest, CommandsOfferedByStateAndRun) {
    // Two edits, one undone: both stacks hold a record pair.
    for (int entry : {1, 2}) {
        Run(ID_DATA_QUAKE, [entry](QDialog* d) {
            auto* dlg = As<CSeismicDlg>(d);
            ASSERT_TRUE(dlg);
            ChooseEntry(*dlg->m_intensity, entry);
            EXPECT_EQ(PressOk(*dlg), QString());
        });
    }
    frame.ExecuteCommand(ID_EDIT_UNDO);
    Settle();
    ASSERT_TRUE(doc->CanUndo());
    ASSERT_TRUE(doc->CanRedo());

    const int dataCommands[] = {ID_SET_PROJ,    ID_DATA_SOILINFO, ID_DATA_GROUND,   ID_DATA_SOILLINE,
                                ID_DATA_WATER,  ID_DATA_QUAKE,    ID_DATA_PNTLOAD,  ID_DATA_DISTLOAD,
                                ID_DATA_ANCHOR};
    struct Case {
        const char* name;
        int display, status, surfaceType;
        bool data, arc, pline, undoRedo;
    };
    const Case cases[] = {
        {"input, circle", DISP_CALC, CALC_NONE, 0, true, true, false, true},
        {"input, polyline, calculated", DISP_CALC, CALC_DONE, 1, true, false, true, true},
        {"query", DISP_QUERY, CALC_DONE, 0, false, false, false, true},
        {"input, running", DISP_CALC, CALC_RUNNING, 0, false, false, false, false},
        {"query, running", DISP_QUERY, CALC_RUNNING, 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slide().m_displayState = static_cast<DisplayStatus>(c.display);
        Slide().m_result.Status = static_cast<CalculateStatus>(c.status);
        Slide().m_setting.SurfaceType = static_cast<SlipSurfaceType>(c.surfaceType);
        for (int id : dataCommands) EXPECT_EQ(frame.CommandState(id).enabled, c.data) << id;
        EXPECT_EQ(frame.CommandState(ID_SURFACE_ARC).enabled, c.arc);
        EXPECT_EQ(frame.CommandState(ID_SURFACE_PLINE).enabled, c.pline);
        EXPECT_EQ(frame.CommandState(ID_EDIT_UNDO).enabled, c.undoRedo);
        EXPECT_EQ(frame.CommandState(ID_EDIT_REDO).enabled, c.undoRedo);
        if (c.data) continue;

        // Sent anyway: no dialog, no change, no history moved. The window follows the state as
        // its idle refresh would (the query state has its own ribbon category, of another height),
        // and the view's size, which the view records as it is resized, is not the section's.
        frame.UpdateCommandStates();
        Settle();
        const auto sectionText = [this] {
            ptree tree;
            Slide().ReadWriteXml(tree, false);
            tree.get_child("Korvane.Convert").erase("Screen");
            return TreeText(tree);
        };
        const std::string before = sectionText();
        const size_t undo = Slide().m_undoRedo.UndoStack().size();
        const size_t redo = Slide().m_undoRedo.RedoStack().size();
        bool opened = false;
        auto closer = AnswerNextModal<QDialog>([&opened](QDialog* d) {
            opened = true;
            d->reject();
        });
        for (int id : dataCommands) view->OnCommand(id);
        view->OnCommand(ID_SURFACE_ARC);
        view->OnCommand(ID_SURFACE_PLINE);
        if (!c.undoRedo) {
            view->OnCommand(ID_EDIT_UNDO);
            view->OnCommand(ID_EDIT_REDO);
        }
        Settle();
        EXPECT_FALSE(opened);
        EXPECT_EQ(sectionText(), before);
        EXPECT_EQ(Slide().m_undoRedo.UndoStack().size(), undo);
        EXPECT_EQ(Slide().m_undoRedo.RedoStack().size(), redo);
        EXPECT_EQ(Slide().m_result.Status.load(), c.status);
    }
}

// A soil-line edit refreshes only the tree, unless its chain has something to say: the anchors
// are fitted again after every soil-line edit, and the warning for one whose tip lies outside
// the section goes to the output list, with both panes refreshed.
TEST_F(ViewEditTest, SoilLineEditReportsAnAnchorOutsideTheSection) {
    OpenSection([](CMySlide& s) {
        s.m_anchor.AnchorPointOrigin[1].angle = 340;  // pointing out of the face
        MessageList msgs;
        s.RebaseAnchors(msgs);
    });
    ASSERT_EQ(Slide().m_anchor.AnchorPoint.at(1).data, 2);
    const MessageList messagesBefore = Slide().m_messages.Copy();

    const PaneOutcome out = Run(ID_DATA_SOILLINE, [](QDialog* d) {
        auto* dlg = As<CSoilPntDlg>(d);
        ASSERT_TRUE(dlg);
        ASSERT_TRUE(TypeIntoCell(*dlg->m_list, 1, kPointY, QStringLiteral("203")));
        EXPECT_EQ(PressOk(*dlg), QString());
    });

    MessageList expected = messagesBefore;
    expected.push_back(L">>注意：锚杆1锚固段出界被删除");
    EXPECT_EQ(Slide().m_messages.Copy(), expected);
    EXPECT_EQ(out.updateMessages, 1);
    EXPECT_FALSE(out.treeAtOnce);
    EXPECT_EQ(Slide().m_undoRedo.UndoStack().back().mask, CMySlide::kSoilLineChainMask);
}

// Deleting the deep soil line that held the section's bottom down raises the bottom again: the
// anchor whose tip only that depth kept inside is dropped from the calculation and reported.
TEST_F(ViewEditTest, SoilLineDeletionThatDropsAnAnchorReportsIt) {
    OpenSection([](CMySlide& s) {
        CSoilPntInfo& deep = s.m_soil.SoilPntLists[2];
        deep.id = 2;
        deep.OriginPoints = {CPntStr(100, 190), CPntStr(160, 190)};  // 5 m below the surface's bottom
        deep.OriginPoints[0].id = 0;
        deep.OriginPoints[1].id = 1;
        CAnchorInfo down;
        down.x = 150;
        down.y = 200;
        down.angle = 270;
        down.length = 7;  // tip at y 193: inside only while the bottom lies at 190
        s.m_anchor.AnchorPointOrigin[1] = down;
        s.m_soil.editLine = 2;
        MessageList msgs;
        s.RebaseAll(msgs);
    });
    ASSERT_EQ(Slide().m_anchor.AnchorPoint.at(1).data, 1);
    const MessageList messagesBefore = Slide().m_messages.Copy();
    const std::string before = ModelText(Slide());

    const PaneOutcome out = Run(ID_DATA_SOILLINE, [](QDialog* d) {
        auto* dlg = As<CSoilPntDlg>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->m_curLine, 2);
        ClickButton(*dlg, QStringLiteral("删除"));
        EXPECT_EQ(PressOk(*dlg), QString());
    });

    EXPECT_FALSE(Slide().m_soil.SoilPntLists.count(2));
    EXPECT_NEAR(Slide().m_ground.OutlinePoints.at(1).y, 95.0, 1e-9) << "200 - 5, made relative";
    EXPECT_EQ(Slide().m_anchor.AnchorPoint.at(1).data, 2);
    MessageList expected = messagesBefore;
    expected.push_back(L">>注意：锚杆1锚固段出界被删除");
    EXPECT_EQ(Slide().m_messages.Copy(), expected);
    EXPECT_EQ(out.updateMessages, 1);
    EXPECT_FALSE(out.treeAtOnce);

    frame.ExecuteCommand(ID_EDIT_UNDO);
    Settle();
    EXPECT_EQ(ModelText(Slide()), before) << "the deep line, its bottom and the anchor back";
}

}  // namespace
