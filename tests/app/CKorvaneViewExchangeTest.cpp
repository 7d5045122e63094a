// The section view's imports from the CAD side and its exports, as a user meets them: the view in
// the main window, each command given through the window's command routing, its real dialogs and
// boxes answered while they are the active modal window, the real Qt clipboard (offscreen), then
// the section, the undo records, the clipboard, the output list and the files checked.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPrinter>
#include <QRadioButton>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "DocTestSupport.h"
#include "FrameTestSupport.h"
#include "app/CCadImportHost.h"
#include "app/CDrawOutDlg.h"
#include "app/CKorvaneView.h"
#include "app/CMainFrame.h"
#include "app/CPasteCadDlg.h"
#include "app/CSectionFrameDoc.h"
#include "app/CommandTable.h"
#include "cadplugin/CDocData.h"
#include "cadplugin/CDocDataManager.h"
#include "cadplugin/CEntityMaker.h"
#include "cadplugin/CMemoryHost.h"
#include "cadplugin/DataItemCode.h"
#include "exchange/CCalcReport.h"
#include "exchange/CadEntities.h"
#include "exchange/DrawingExport.h"
#include "exchange/DxfReader.h"
#include "exchange/LizhengExport.h"
#include "platform/Archive.h"
#include "platform/ClipboardFormats.h"
#include "platform/QtClipboard.h"
#include "platform/Text.h"
#include "tests/FileTestSupport.h"
#include "tests/HiddenMarkupTexts.h"
#include "tests/TempFolder.h"
#include "tests/exchange/LizhengFixture.h"
#include "tests/exchange/ReportTestSupport.h"
#include "tests/exchange/Wd3Reader.h"
#include "tests/model/ClipStreamTestSupport.h"
#include "xfio/xfio.h"

namespace {

// ---- DXF drawings as a CAD program saves them ----------------------------------------------

struct DxfCircle {
    double x, y, r;
};

// An ASCII DXF of lightweight polylines and circles in model space; `insunits`, when not
// negative, declares the drawing's unit ($INSUNITS: 4 millimetres).
std::string Dxf(const std::vector<std::vector<CPntStr>>& polylines, const std::vector<DxfCircle>& circles = {},
                int insunits = -1) {
    std::string s = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n";
    if (insunits >= 0) s += FormatA("  9\r\n$INSUNITS\r\n 70\r\n%d\r\n", insunits);
    s += "  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    for (const auto& line : polylines) {
        s += "  0\r\nLWPOLYLINE\r\n  8\r\n0\r\n 90\r\n" + std::to_string(line.size()) + "\r\n 70\r\n0\r\n";
        for (const CPntStr& p : line) s += FormatA(" 10\r\n%.3f\r\n 20\r\n%.3f\r\n", p.x, p.y);
    }
    for (const DxfCircle& c : circles)
        s += FormatA("  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n%.3f\r\n 20\r\n%.3f\r\n 40\r\n%.3f\r\n", c.x, c.y, c.r);
    return s + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

std::vector<CPntStr> Points(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<CPntStr> out;
    for (const auto& [x, y] : xy) out.emplace_back(x, y);
    return out;
}

// Places DXF bytes on the Qt clipboard, as a CAD program's copy does.
void CopyDxf(const std::string& dxf) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kDxfMime), QByteArray::fromStdString(dxf));
    QGuiApplication::clipboard()->setMimeData(data);
}

QStringList ClipboardFormats() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->formats() : QStringList();
}

// The section of the view tests with a point load and a line load on the crest and an anchor on
// the face: the slope falls from (100, 220) to (160, 200), data origin (0, 100), Direction 1.
void FillExchangeSection(CMySlide& s) {
    FillSmallSection(s);
    CPntLoadInfo load;
    load.x = 110;
    load.y = 220;
    load.load1 = 50;
    s.m_pntLoad.PntLoadListOrigin[1] = load;
    CDistLoadInfo crest;
    crest.x1 = 102;
    crest.y1 = 220;
    crest.x2 = 115;
    crest.y2 = 220;
    crest.load1 = crest.load2 = 20;
    s.m_distLoad.DistLoadListOrigin[1] = crest;
    CAnchorInfo anchor;
    anchor.x = 130;
    anchor.y = 210;
    anchor.angle = 200;
    s.m_anchor.AnchorPointOrigin[1] = anchor;
    MessageList msgs;
    s.RebaseAll(msgs);
}

std::string SectionText(CMySlide& s) { return ModelText(s); }

// Counts the modal windows and pop-ups that open while it lives, closing each.
class OpenedWindows {
public:
    OpenedWindows() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                ++count;
                modal->close();
            }
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ++count;
                popup->close();
            }
        });
        m_timer.start();
    }
    int count = 0;

private:
    QTimer m_timer;
};

class ViewExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.LoadFrame());
        frame.resize(1000, 700);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    // A new tab with the exchange section (`empty`: a new document's empty section), `setUp`
    // applied: it becomes the active view. Without `recording` the document asks through the
    // real boxes and dialogs.
    void OpenSection(const std::function<void(CMySlide&)>& setUp = {}, bool recording = false, bool empty = false) {
        auto owned = std::make_unique<CKorvaneDoc>(recording ? &prompts : nullptr);
        doc = owned.get();
        if (!empty) FillExchangeSection(doc->m_slide);
        if (setUp) setUp(doc->m_slide);
        view = new CKorvaneView(doc, &printer);
        frame.AddDocumentWindow(std::make_unique<CSectionFrameDoc>(std::move(owned), nullptr), view);
        Settle();
        view->OnCommand(ID_VIEW_ZOOMALL);
        doc->SetModifiedFlag(false);
    }

    CMySlide& Slide() { return doc->m_slide; }
    size_t UndoCount() { return Slide().m_undoRedo.UndoStack().size(); }
    MessageList LinesSince(size_t n) { return Slide().m_messages.Since(n); }

    // Runs `command` through the window and answers the box it shows, if any.
    SeenBox RunAnsweringBox(int command) {
        SeenBox seen;
        auto answer = AnswerBox(seen);
        frame.ExecuteCommand(command);
        Settle();
        return seen;
    }

    // The paste dialog answered with choice `choice` (-1: left as it opens) and OK.
    bool PasteThroughDialog(int choice, QString* screenshot = nullptr) {
        bool shown = false;
        auto answer = AnswerNextModal<CPasteCadDlg>([&](CPasteCadDlg* dlg) {
            shown = true;
            if (choice >= 0) QTest::mouseClick(dlg->m_radios[size_t(choice)], Qt::LeftButton);
            if (screenshot) SaveScreenshot(*dlg, *screenshot);
            ClickButton(*dlg, QStringLiteral("确定"));
        });
        frame.ExecuteCommand(ID_EDIT_PASTE);
        Settle();
        return shown;
    }

    ScopedSettingsFolder settings;  // before the document: its model reads stored defaults
    QtClipboard qtClipboard;
    ScopedClipboard installed{qtClipboard};
    RecordingPrompts prompts;
    CMainFrame frame;
    QPrinter printer;
    CKorvaneDoc* doc = nullptr;  // owned by the frame's document window
    CKorvaneView* view = nullptr;
};

// The plug-in's export of a drawing of the in-memory CAD host: slope surface, soil line 1 and the
// water table of a section 1000 m to the right of the open one.
void ExportFromThePlugin() {
    harvil::CMemoryHost host;
    harvil::CDocDataManager records(host);
    host.OpenDocument();
    harvil::CDocData* data = records.DocData();
    ASSERT_NE(data, nullptr);
    auto pick = [&](std::initializer_list<std::pair<double, double>> xy, int code, int index) {
        std::vector<harvil::CPntStr> points;
        for (const auto& [x, y] : xy) points.emplace_back(x, y);
        ASSERT_TRUE(data->SetItemData(host, points, code, index));
    };
    pick({{1100, 230}, {1125, 230}, {1145, 205}, {1170, 205}}, harvil::ITEM_GROUND, 0);
    pick({{1100, 212}, {1170, 210}}, harvil::ITEM_SOIL, 1);
    pick({{1100, 222}, {1170, 204}}, harvil::ITEM_WATER, 0);
    QtClipboard clipboard;
    ASSERT_TRUE(data->ExportData(host, clipboard));
}

// 导入: the plug-in's section replaces the surface, the soil line and the water table, the stream
// leaves the clipboard, the edit ends with its two records, the input state, CALC_NONE and the
// modified flag, and the new section is in view. A second import finds nothing and says so in an
// error box; having changed nothing, it records no undo step and leaves the document unmodified.
TEST_F(ViewExchangeTest, ImportsThePluginsSectionOnce) {
    OpenSection([](CMySlide& s) { FillFinishedRun(s.m_result); });
    Slide().m_displayState = DISP_CALC;
    ExportFromThePlugin();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ClipboardFormats().contains(QString::fromLatin1(kKorvaneDataMime)));

    const size_t lines = Slide().m_messages.Size();
    const SeenBox none = RunAnsweringBox(ID_DATA_IN);
    EXPECT_FALSE(none.shown) << none.text.toStdString();
    const CMySlide& s = Slide();
    ASSERT_EQ(s.m_ground.OriginPoints.size(), 4u);
    EXPECT_EQ(s.m_ground.OriginPoints[0].x, 1100.0);
    EXPECT_EQ(s.m_ground.OriginPoints[3].y, 205.0);
    EXPECT_EQ(s.m_convert.DataOrigin.x, 1000.0) << "the whole section re-based on the new surface";
    ASSERT_TRUE(s.m_soil.SoilPntLists.count(1));
    EXPECT_EQ(s.m_soil.SoilPntLists.at(1).OriginPoints.at(1).y, 210.0);
    ASSERT_EQ(s.m_water.OriginPoints.size(), 2u);
    EXPECT_EQ(s.m_water.OriginPoints[0].y, 222.0);
    const MessageList added = LinesSince(lines);
    EXPECT_NE(std::find(added.begin(), added.end(), L">>坡面线段导入4个点"), added.end());
    EXPECT_FALSE(ClipboardFormats().contains(QString::fromLatin1(kKorvaneDataMime))) << "the stream is used once";
    EXPECT_EQ(UndoCount(), 2u);
    EXPECT_EQ(s.m_undoRedo.UndoStack().back().mask, CMySlide::kRebaseAllMask);
    EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
    EXPECT_EQ(s.m_displayState, DISP_CALC);
    EXPECT_TRUE(doc->IsModified());
    // Zoomed to the new section: it fills the view.
    EXPECT_TRUE(CKorvaneView::ShowsSection(s.m_convert, s.m_ground.OutlinePoints));
    EXPECT_TRUE(SaveScreenshot(*view, QStringLiteral("exchange-imported-section.png")));

    doc->SetModifiedFlag(false);
    const std::string section = SectionText(Slide());
    const SeenBox again = RunAnsweringBox(ID_DATA_IN);
    ASSERT_TRUE(again.shown);
    EXPECT_EQ(again.text, QStringLiteral("错误！请转到CAD界面导出数据"));
    EXPECT_EQ(again.icon, QMessageBox::Critical);
    EXPECT_EQ(SectionText(Slide()), section);
    EXPECT_EQ(UndoCount(), 2u) << "nothing changed: no undo step";
    EXPECT_FALSE(doc->IsModified());
}

// A stream of another version is refused in an error box and taken from the clipboard; a stream
// cut short changes nothing, stays on the clipboard and is reported in our own box. Neither
// changes the section: no undo step, the results of the last calculation and the unmodified
// state kept.
TEST_F(ViewExchangeTest, RefusedAndTruncatedStreams) {
    OpenSection();
    const std::vector<uint8_t> whole = ClipStream()
                                           .Polyline(Points({{1100, 230}, {1170, 205}}))
                                           .SoilLines({})
                                           .Polyline({})
                                           .Items({})
                                           .Items({})
                                           .Items({})
                                           .NoSlipSurface()
                                           .Bytes();
    const std::vector<uint8_t> oldVersion = ClipStream(29)
                                                .Polyline(Points({{1100, 230}, {1170, 205}}))
                                                .SoilLines({})
                                                .Polyline({})
                                                .Items({})
                                                .Items({})
                                                .Items({})
                                                .NoSlipSurface()
                                                .Bytes();
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        QString box;
        bool taken;  // the stream left the clipboard
    } cases[] = {
        {"version 29", oldVersion, QStringLiteral("错误！请核对数据版本"), true},
        {"cut short", cut, QStringLiteral("错误！插件数据不完整，导入失败"), false},
    };
    FillFinishedRun(Slide().m_result);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SystemClipboard().SetData(kKorvaneDataMime, c.stream));
        doc->SetModifiedFlag(false);
        const std::string section = SectionText(Slide());
        const size_t records = UndoCount();
        const SeenBox seen = RunAnsweringBox(ID_DATA_IN);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.text, c.box);
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(SectionText(Slide()), section) << "nothing imported";
        EXPECT_EQ(Slide().m_ground.OriginPoints.front().x, 100.0);
        EXPECT_EQ(ClipboardFormats().contains(QString::fromLatin1(kKorvaneDataMime)), !c.taken);
        EXPECT_EQ(UndoCount(), records);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(Slide().m_result.Status.load(), CALC_DONE);
        EXPECT_EQ(Slide().m_result.scanArcs.size(), 2u);
    }
}

// The paste dialog confirmed as it opens pastes the slope surface; each of its choices runs its
// paste command with that command's undo mask and paste type, through the real clipboard.
TEST_F(ViewExchangeTest, EachPasteChoiceRunsItsCommand) {
    struct Row {
        const char* name;
        int choice;  // -1: the dialog as it opens
        std::function<void(CMySlide&)> setUp;
        std::string dxf;
        int mask;
        std::function<void(const CMySlide&)> expect;
    };
    const std::vector<Row> rows = {
        {"unchanged: slope surface", -1, {},
         Dxf({Points({{100, 222}, {121, 222}, {141, 200}, {160, 200}})}), CMySlide::kRebaseAllMask,
         [](const CMySlide& s) {
             ASSERT_EQ(s.m_ground.OriginPoints.size(), 4u);
             EXPECT_EQ(s.m_ground.OriginPoints[1].x, 121.0);
         }},
        {"soil lines", 1, {}, Dxf({Points({{100, 210}, {160, 212}}), Points({{100, 203}, {160, 201}})}),
         CMySlide::kSoilLineChainMask,
         [](const CMySlide& s) { EXPECT_EQ(s.m_soil.SoilPntLists.size(), 3u) << "two lines added to the one there"; }},
        {"water table", 2, {}, Dxf({Points({{100, 215}, {160, 202}})}), CMySlide::kWaterChainMask,
         [](const CMySlide& s) {
             ASSERT_EQ(s.m_water.OriginPoints.size(), 2u);
             EXPECT_EQ(s.m_water.OriginPoints[0].y, 215.0);
         }},
        {"given circle", 3, [](CMySlide& s) { s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE; },
         Dxf({}, {{125, 245, 32}}), UNDO_SURFACE,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_surface.CentreOriginPoint.x, 125.0);
             EXPECT_EQ(s.m_surface.Radius, 32.0);
         }},
        {"centre grid", 3, [](CMySlide& s) { s.m_setting.GetSurface = SEARCH_CENTRE_GRID; },
         Dxf({Points({{115, 235}, {135, 235}, {135, 250}, {115, 250}})}), UNDO_SURFACE,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_surface.LBOriginPoint.x, 115.0);
             EXPECT_EQ(s.m_surface.RTOriginPoint.y, 250.0);
         }},
        {"entry and exit ranges", 3, [](CMySlide& s) { s.m_setting.GetSurface = SEARCH_ENTRY_EXIT; },
         Dxf({Points({{100, 220}, {110, 220}}), Points({{142, 200}, {152, 200}})}), UNDO_SURFACE,
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_surface.LeftOriginPoint2.x, 110.0);
             EXPECT_EQ(s.m_surface.RightOriginPoint1.x, 142.0);
         }},
        {"polyline slip surface", 4,
         [](CMySlide& s) {
             s.m_setting.SurfaceType = SURFACE_POLYLINE;
             s.m_setting.SelectMethods();
         },
         Dxf({Points({{104, 220}, {130, 195}, {156, 200}})}), UNDO_SURFACE,
         [](const CMySlide& s) {
             ASSERT_EQ(s.m_surface.SurfaceInfo.size(), 3u);
             EXPECT_EQ(s.m_surface.SurfaceInfo[1].OriginPoint.y, 195.0);
         }},
        {"point loads", 5, {}, Dxf({Points({{125, 225}, {125, 215}})}), UNDO_PNTLOAD,
         [](const CMySlide& s) { EXPECT_EQ(s.m_pntLoad.PntLoadListOrigin.size(), 2u); }},
        {"line loads", 6, {}, Dxf({Points({{145, 200}, {155, 200}})}), UNDO_DISTLOAD,
         [](const CMySlide& s) { EXPECT_EQ(s.m_distLoad.DistLoadListOrigin.size(), 2u); }},
        {"anchors", 7, {}, Dxf({Points({{135, 205}, {120, 195}})}), UNDO_ANCHOR,
         [](const CMySlide& s) { EXPECT_EQ(s.m_anchor.AnchorPointOrigin.size(), 2u); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        OpenSection(r.setUp);
        CopyDxf(r.dxf);
        const size_t records = UndoCount();
        QString shot = QStringLiteral("exchange-paste-dialog.png");
        ASSERT_TRUE(PasteThroughDialog(r.choice, r.choice == -1 ? &shot : nullptr));
        ASSERT_EQ(UndoCount(), records + 2);
        EXPECT_EQ(Slide().m_undoRedo.UndoStack().back().mask, r.mask);
        r.expect(Slide());
        EXPECT_TRUE(ClipboardFormats().isEmpty()) << "the copy serves one paste";
        EXPECT_EQ(Slide().m_result.Status.load(), CALC_NONE);
        EXPECT_TRUE(doc->IsModified());
    }
}

// Choice 3 under a polyline slip surface, or under the automatic search, has nothing to take:
// the section stays, the user's copy stays on the clipboard, and with nothing changed the results,
// the unmodified state and the empty undo history stay too.
TEST_F(ViewExchangeTest, CirclePasteWithoutACircleInputImportsNothing) {
    const struct {
        const char* name;
        std::function<void(CMySlide&)> setUp;
    } cases[] = {
        {"polyline slip surface", [](CMySlide& s) { s.m_setting.SurfaceType = SURFACE_POLYLINE; }},
        {"automatic search", [](CMySlide& s) { s.m_setting.GetSurface = SEARCH_AUTOMATIC; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSection(c.setUp);
        FillFinishedRun(Slide().m_result);
        CopyDxf(Dxf({}, {{125, 245, 32}}));
        const std::string section = SectionText(Slide());
        ASSERT_TRUE(PasteThroughDialog(3));
        EXPECT_EQ(SectionText(Slide()), section);
        EXPECT_EQ(UndoCount(), 0u) << "nothing changed: no undo step";
        EXPECT_EQ(Slide().m_result.Status.load(), CALC_DONE);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(ClipboardFormats().contains(QString::fromLatin1(kDxfMime)));
    }
}

// Ctrl+1 on a calculated section with nothing it can take — an empty clipboard, a surface whose
// coordinates are refused — changes nothing: the results stay shown and saved, the document stays
// unmodified and there is no step to undo. The refusal still says why in the output list.
TEST_F(ViewExchangeTest, PasteThatChangesNothingKeepsTheResults) {
    const struct {
        const char* name;
        std::function<void()> copy;
        bool refusedLine;  // the coordinate refusal is in the output list
    } cases[] = {
        {"empty clipboard", [] { QGuiApplication::clipboard()->clear(); }, false},
        {"coordinates beyond 1e9", [] { CopyDxf(Dxf({Points({{2e9, 230}, {2e9 + 70, 205}})})); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSection([](CMySlide& s) {
            SearchOverAGrid(s);
            FillFinishedRun(s.m_result);
        });
        const TempFolder dir;
        const QString path = QPath(dir / "北坡.kvan");
        ASSERT_TRUE(doc->OnSaveDocument(path));
        ASSERT_FALSE(doc->IsModified());
        c.copy();
        const std::string section = SectionText(Slide());
        const size_t lines = Slide().m_messages.Size();

        ASSERT_TRUE(frame.CommandState(ID_DATA_ADDGROUND).enabled);
        QTest::keyClick(&frame, Qt::Key_1, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(SectionText(Slide()), section);
        EXPECT_EQ(Slide().m_result.Status.load(), CALC_DONE);
        EXPECT_EQ(Slide().m_result.scanArcs.size(), 2u);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(UndoCount(), 0u);
        EXPECT_FALSE(frame.CommandState(ID_EDIT_UNDO).enabled);
        const MessageList added = LinesSince(lines);
        EXPECT_EQ(std::find(added.begin(), added.end(), std::wstring(kBadCoordinateLine)) != added.end(),
                  c.refusedLine);

        // Saved again, the file still holds the results.
        ASSERT_TRUE(doc->OnSaveDocument(path));
        std::stringstream results;
        EXPECT_TRUE(OpenFileXML(QFile::encodeName(path).constData(), "result01.xml", &results));
        EXPECT_NE(results.str().find("<Result"), std::string::npos);
    }
}

// A .dxf file copied in a file manager, pasted as the slope surface of a section that rises the
// other way 200 m higher up: the data origin, the sliding direction and the loads follow, and one
// undo brings every one of them back.
TEST_F(ViewExchangeTest, SurfacePasteIsUndoneWhole) {
    OpenSection();
    const TempFolder dir;
    const std::filesystem::path file = dir / "坡面 线.dxf";
    {
        std::ofstream out(file, std::ios::binary);
        out << Dxf({Points({{300, 400}, {330, 400}, {350, 420}, {380, 420}})});
    }
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QGuiApplication::clipboard()->setMimeData(data);

    const CMySlide& s = Slide();
    const std::string before = SectionText(Slide());
    const CPntStr origin = s.m_convert.DataOrigin;
    const CPntLoadInfo load = s.m_pntLoad.PntLoadList.at(1);
    ASSERT_EQ(s.m_setting.Direction, 1);
    const SeenBox box = RunAnsweringBox(ID_DATA_ADDGROUND);
    EXPECT_FALSE(box.shown);
    ASSERT_EQ(s.m_ground.OriginPoints.size(), 4u);
    EXPECT_EQ(s.m_ground.OriginPoints[0].x, 300.0);
    EXPECT_EQ(s.m_convert.DataOrigin.x, 200.0);
    EXPECT_EQ(s.m_convert.DataOrigin.y, 300.0);
    EXPECT_EQ(s.m_setting.Direction, 0) << "the surface rises now";

    ASSERT_TRUE(frame.ExecuteCommand(ID_EDIT_UNDO));
    Settle();
    EXPECT_EQ(s.m_convert.DataOrigin.x, origin.x);
    EXPECT_EQ(s.m_convert.DataOrigin.y, origin.y);
    EXPECT_EQ(s.m_setting.Direction, 1);
    EXPECT_EQ(s.m_pntLoad.PntLoadList.at(1).x, load.x);
    EXPECT_EQ(s.m_pntLoad.PntLoadList.at(1).y, load.y);
    EXPECT_EQ(SectionText(Slide()), before);
}

// A whole section saved on four layers and pasted as the slope surface (Ctrl+1): the surface, the
// longest line, is taken; the output pane names it and every line left out, by layer, before the
// surface's own line, and the view shows the new surface.
TEST_F(ViewExchangeTest, WholeSectionPasteListsWhatItTookAndLeftOut) {
    OpenSection();
    auto poly = [](const char* layer, std::initializer_list<std::pair<int, int>> pts) {
        std::string e = FormatA("  0\r\nLWPOLYLINE\r\n  8\r\n%s\r\n 90\r\n%d\r\n 70\r\n0\r\n", layer, int(pts.size()));
        for (const auto& [x, y] : pts) e += FormatA(" 10\r\n%d\r\n 20\r\n%d\r\n", x, y);
        return e;
    };
    CopyDxf("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n" + poly("GROUND", {{100, 222}, {120, 222}, {140, 202}, {160, 202}}) +
            poly("SOIL1", {{100, 210}, {160, 208}}) + poly("SOIL2", {{100, 205}, {160, 204}}) +
            poly("WATER", {{100, 215}, {120, 214}, {140, 203}, {160, 201}}) + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    const size_t before = Slide().m_messages.Size();
    const SeenBox box = RunAnsweringBox(ID_DATA_ADDGROUND);
    EXPECT_FALSE(box.shown);
    const MessageList lines = LinesSince(before);
    const MessageList expected = {L">>取用：LWPOLYLINE 图层\"GROUND\" 4个点 x 100.000…160.000",
                                  L">>未取用：图层\"SOIL1\" LWPOLYLINE 1个", L">>未取用：图层\"SOIL2\" LWPOLYLINE 1个",
                                  L">>未取用：图层\"WATER\" LWPOLYLINE 1个", L">>坡面线段导入4个点"};
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(MessageList(lines.begin(), lines.begin() + std::ptrdiff_t(expected.size())), expected);
    ASSERT_EQ(Slide().m_ground.OriginPoints.size(), 4u);
    EXPECT_EQ(Slide().m_ground.OriginPoints[2].y, 202.0);
    SaveScreenshot(frame, QStringLiteral("exchange-paste-whole-section.png"));
}

// Without the spline library a copied spline shows its box while the copy is read, before the
// paste's edit begins: when the box is up no snapshot has been stored (the undo file, made by the
// first edit, does not exist yet) and the section is as it was. Then a copy of the spline alone
// changes nothing and records no step; one with a polyline as well pastes it as one edit.
TEST_F(ViewExchangeTest, TheReadersBoxComesBeforeThePastesEdit) {
    const std::string spline = "<spline><FitPoint x=\"100\" y=\"232\"/><FitPoint x=\"130\" y=\"235\"/>"
                               "<FitPoint x=\"160\" y=\"232\"/></spline>";
    const std::string surface =
        "<polyline><Point x=\"100\" y=\"222\"/><Point x=\"121\" y=\"222\"/><Point x=\"160\" y=\"200\"/></polyline>";
    const struct {
        const char* name;
        std::string copy;
        size_t records;  // afterwards
        std::wstring line;  // among the lines added
    } cases[] = {
        {"the spline alone", "<entities>" + spline + "</entities>", 0, L">>复制的CAD图块类型不支持"},
        {"the spline and a surface", "<entities>" + spline + surface + "</entities>", 2, L">>坡面线段导入3个点"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSection();
        doc->CadReader() = CCadImportHost(doc->Prompts(), "/nonexistent-korvane-test/libBezal32.so");
        QGuiApplication::clipboard()->setText(QString::fromStdString(c.copy));
        const std::string section = SectionText(Slide());
        const size_t lines = Slide().m_messages.Size();
        struct {
            SeenBox box;
            bool undoFile = false;
            size_t records = 0;
            bool sameSection = false;
        } atBox;
        auto answer = AnswerNextModal<QMessageBox>([&](QMessageBox* m) {
            atBox.box = {true, m->windowTitle(), m->text(), m->icon()};
            atBox.undoFile = !doc->UndoFilePath().empty();
            atBox.records = UndoCount();
            atBox.sameSection = SectionText(Slide()) == section;
            m->button(QMessageBox::Ok)->click();
        });
        ASSERT_TRUE(frame.ExecuteCommand(ID_DATA_ADDGROUND));
        Settle();

        ASSERT_TRUE(atBox.box.shown);
        EXPECT_EQ(atBox.box.text, QStringLiteral("错误！无法找到libBezal32.so文件"));
        EXPECT_EQ(atBox.box.icon, QMessageBox::Critical);
        EXPECT_FALSE(atBox.undoFile) << "a snapshot was stored before the box";
        EXPECT_EQ(atBox.records, 0u);
        EXPECT_TRUE(atBox.sameSection);
        EXPECT_EQ(UndoCount(), c.records);
        EXPECT_EQ(SectionText(Slide()) == section, c.records == 0);
        EXPECT_EQ(doc->IsModified(), c.records != 0);
        const MessageList added = LinesSince(lines);
        EXPECT_NE(std::find(added.begin(), added.end(), c.line), added.end());
    }
}

// An entities text hiding 100,000 open tags behind a document type (tests/HiddenMarkupTexts.h),
// copied as the clipboard's text and pasted as the slope surface with Ctrl+1: the parser ran off
// the stack and the window went down. Now the paste refuses it with a line saying why, shows no
// box and changes nothing. The window is a child under 3 GiB of address space and a minute,
// so that a crash fails this test alone.
TEST_F(ViewExchangeTest, AnEntitiesTextHidingANestBehindADocumentTypeIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto pasteTheText = [&] {
        // The fixture's folders: the child ends by _exit, never leaving the fixture.
        const RemovedAtEnd removed{settings.Path()};
        OpenSection();
        QGuiApplication::clipboard()->setText(QString::fromStdString(hidden_markup::EntitiesBehindDocType()));
        const std::string section = SectionText(Slide());
        const size_t lines = Slide().m_messages.Size();
        SeenBox box;
        auto answer = AnswerBox(box);
        QTest::keyClick(&frame, Qt::Key_1, Qt::ControlModifier);
        Settle();
        EXPECT_FALSE(box.shown) << box.text.toStdString();
        EXPECT_EQ(SectionText(Slide()), section);
        EXPECT_EQ(UndoCount(), 0u);
        EXPECT_EQ(LinesSince(lines),
                  MessageList{L">>剪贴板上的图元文本未读取：含文档类型声明（<!DOCTYPE，第2行），不予读取"});
    };
    EXPECT_EXIT(RunBounded(3ull << 30, 60, pasteTheText), ::testing::ExitedWithCode(0), "");
}

// ---- exports -------------------------------------------------------------------------------------

// 计算书: the dialog proposes the document's name without its extension and offers the two
// report types; the file holds the whole report and ends with the 237-byte closing text. A folder
// that does not exist gets nothing and an OK box naming the path; cancel writes nothing.
TEST_F(ViewExchangeTest, ReportWrittenWhereChosen) {
    const report_test::ScopedTimeZone tz;
    OpenSection([](CMySlide& s) { report_test::FillSwedishDry(s); }, true);
    doc->m_reportClock = report_test::FixedClock;
    const TempFolder dir;
    doc->SetPathName(QPath(dir / "北坡.v2.kvan"));
    Slide().m_displayState = DISP_QUERY;
    ASSERT_TRUE(frame.CommandState(ID_QUERY_DATAOUT).enabled);

    const QString path = QPath(dir / "北坡计算书.xls");
    const QString nowhere = QPath(dir / "没有的文件夹" / "计算书.xls");
    prompts.exportPaths = {path, nowhere, QString()};
    const size_t lines = Slide().m_messages.Size();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame.ExecuteCommand(ID_QUERY_DATAOUT));
    // Only the written file is reported in the output list, with where it went.
    EXPECT_EQ(LinesSince(lines), MessageList{L">>计算书已保存：" + path.toStdWString()});
    ASSERT_EQ(prompts.exportDialogs.size(), 3);
    EXPECT_EQ(prompts.exportDialogs[0],
              (QStringList{QPath(dir / "北坡.v2"), QStringLiteral("导出结果文件(*.xls);;导出结果文件(*.xml)"),
                           QStringLiteral("xls")}));
    const std::string bytes = ReadBytes(dir / "北坡计算书.xls");
    EXPECT_EQ(bytes, report_test::ReportBytes(Slide()));
    ASSERT_GE(bytes.size(), CCalcReport::kClosingText.size());
    EXPECT_EQ(bytes.substr(bytes.size() - 237), std::string(CCalcReport::kClosingText));
    EXPECT_EQ(bytes.substr(bytes.size() - 237, 12), "  </Table>\r\n");
    EXPECT_EQ(report_test::StrictCheckFile(dir / "北坡计算书.xls"), "");
    const QString noFolder = QString::fromStdString(std::generic_category().message(ENOENT));
    EXPECT_EQ(prompts.messages,
              QStringList{QStringLiteral("错误！无法写入文件：%1\n写入失败：文件夹不存在（cannot create a file in %2: %3）")
                              .arg(nowhere, QPath(dir / "没有的文件夹"), noFolder)});
    EXPECT_FALSE(std::filesystem::exists(dir / "没有的文件夹"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Slide().m_result.Status.load(), CALC_DONE);
}

// 导出图形: the dialog opens with the slip line and the slice verticals ticked; Enter exports the
// drawing for a direct paste with those two (14), "通过插件导入CAD" with every option ticked the
// stream for the plug-in with all of them (61), each with its line in the output list; cancel
// exports nothing. What reaches the clipboard is compared with the export's own for those flags.
TEST_F(ViewExchangeTest, DrawingExportTakesTheDialogsFlags) {
    OpenSection([](CMySlide& s) { FillFinishedRun(s.m_result); }, true);
    Slide().m_displayState = DISP_QUERY;
    ASSERT_TRUE(frame.CommandState(ID_QUERY_DRAWOUT).enabled);
    struct Case {
        const char* name;
        std::function<void(CDrawOutDlg*)> answer;
        int flags;  // 0: nothing exported
        const char* format;
        std::wstring line;
    };
    const Case cases[] = {
        {"Enter", [](CDrawOutDlg* d) { QTest::keyClick(d, Qt::Key_Return); }, 14, kDxfMime, L">>图形已复制"},
        {"via the plug-in, all ticked",
         [](CDrawOutDlg* d) {
             for (QCheckBox* box : {d->m_sliceNumbersCheck, d->m_pickedArcsCheck})
                 QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
             QTest::mouseClick(d->m_viaPlugin, Qt::LeftButton);
         },
         61, kKorvaneDrawMime, L">>图形已导出"},
        {"cancel", [](CDrawOutDlg* d) { ClickButton(*d, QStringLiteral("取消")); }, 0, nullptr, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemClipboard().SetUnicodeText(L"something the user copied");
        const size_t lines = Slide().m_messages.Size();
        bool shown = false;
        bool ticked = false;
        auto answer = AnswerNextModal<CDrawOutDlg>([&](CDrawOutDlg* d) {
            shown = true;
            ticked = d->m_slipLineCheck->isChecked() && d->m_sliceLinesCheck->isChecked() &&
                     !d->m_sliceNumbersCheck->isChecked() && !d->m_pickedArcsCheck->isChecked();
            c.answer(d);
        });
        ASSERT_TRUE(frame.ExecuteCommand(ID_QUERY_DRAWOUT));
        Settle();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(ticked);
        if (c.flags == 0) {
            EXPECT_EQ(SystemClipboard().UnicodeText(), std::optional<std::wstring>(L"something the user copied"));
            EXPECT_TRUE(LinesSince(lines).empty());
            continue;
        }
        EXPECT_EQ(LinesSince(lines), MessageList{c.line});
        ASSERT_TRUE(SystemClipboard().HasFormat(c.format));
        const auto fromView = SystemClipboard().Data(c.format);
        const auto textFromView = SystemClipboard().UnicodeText();
        MessageList again;
        ExportDrawing(Slide(), c.flags, again);
        EXPECT_EQ(SystemClipboard().Data(c.format), fromView);
        EXPECT_EQ(SystemClipboard().UnicodeText(), textFromView);
    }
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Slide().m_result.Status.load(), CALC_DONE);
}

// A section pasted from a drawing in millimetres, far from the drawing's origin as survey
// drawings are (x 500,000,000 mm), calculated and exported back: the dialog names the unit, and
// both roads carry the drawing's own coordinates, so that the result lands on the slope where the
// user pastes it at the original coordinates, at the drawing's scale. A section whose surface came
// without a unit exports metres, and its dialog says so.
TEST_F(ViewExchangeTest, ASectionPastedInMillimetresGoesBackInMillimetresAtItsPlace) {
    OpenSection({}, false, true);
    // The slope of the small section, 60 m by 20 m, in millimetres; a given slip circle of 30 m.
    constexpr double x0 = 500000000.0, y0 = 300000000.0;
    CopyDxf(Dxf({Points({{x0, y0 + 20000}, {x0 + 20000, y0 + 20000}, {x0 + 40000, y0}, {x0 + 60000, y0}})}, {}, 4));
    EXPECT_FALSE(RunAnsweringBox(ID_DATA_ADDGROUND).shown);
    CopyDxf(Dxf({}, {{x0 + 45000, y0 + 35000, 30000}}, 4));
    EXPECT_FALSE(RunAnsweringBox(ID_DATA_ADDCIRCLE).shown);
    CMySlide& s = Slide();
    ASSERT_EQ(s.m_ground.OriginPoints.size(), 4u);
    EXPECT_EQ(s.m_ground.OriginPoints[0].x, 500000.0);  // metres in the section
    EXPECT_EQ(s.m_ground.drawingUnit, 4);
    const MessageList pasted = s.m_messages.Copy();
    EXPECT_EQ(std::count(pasted.begin(), pasted.end(), L">>DXF图形单位为毫米，已换算为米（×0.001）"), 2);

    ASSERT_TRUE(frame.ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->IsWorkerActive(); }, 60000));
    Settle();
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE) << Utf8FromWide(s.m_messages.Copy().back());
    ASSERT_TRUE(frame.ExecuteCommand(ID_QUERY_STATUS));
    Settle();
    ASSERT_EQ(s.m_displayState, DISP_QUERY);

    // The slip points where the drawing has them: relative, plus the data origin, in millimetres.
    const CPntStr origin = s.m_convert.DataOrigin;
    std::vector<CadPoint> expected;
    for (const CTwoPntInfo& l : s.m_result.sliceLines)
        expected.push_back({(l.slipPoint.x + origin.x) * 1000.0, (l.slipPoint.y + origin.y) * 1000.0});
    ASSERT_GE(expected.size(), 3u);
    // The entities text and the DXF give six decimals of a millimetre; the section holds its
    // relative points to a micrometre.
    auto expectSlipLine = [&](const std::vector<CadPoint>& got) {
        ASSERT_EQ(got.size(), expected.size());
        for (size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(got[k].x, expected[k].x, 1e-3);
            EXPECT_NEAR(got[k].y, expected[k].y, 1e-3);
            EXPECT_GE(got[k].x, x0);  // on the slope, as the drawing places it
            EXPECT_LE(got[k].x, x0 + 60000);
            EXPECT_LE(got[k].y, y0 + 20000);
        }
    };

    QString note;
    {
        auto answer = AnswerNextModal<CDrawOutDlg>([&note](CDrawOutDlg* d) {
            note = d->m_note->text();
            QTest::keyClick(d, Qt::Key_Return);
        });
        ASSERT_TRUE(frame.ExecuteCommand(ID_QUERY_DRAWOUT));
        Settle();
    }
    EXPECT_TRUE(note.endsWith(QStringLiteral("3、导出图形的坐标单位为毫米，与粘贴坡面线的DXF图形相同。"))) << note.toStdString();
    CadEntities text, dxf;
    ASSERT_EQ(ReadEntitiesText(Utf8FromWide(SystemClipboard().UnicodeText().value_or(L"")), text), EntitiesTextStatus::Ok);
    const std::optional<std::vector<std::uint8_t>> dxfBytes = SystemClipboard().Data(kDxfMime);
    ASSERT_TRUE(dxfBytes);
    const std::string dxfText(dxfBytes->begin(), dxfBytes->end());
    ASSERT_EQ(ReadDxf(dxfText, dxf), DxfStatus::Ok);
    for (const CadEntities* read : {&text, &dxf}) {
        SCOPED_TRACE(read == &text ? "entities text" : "DXF");
        ASSERT_GE(read->size(), 2u);
        expectSlipLine(std::get<CadPolyline>((*read)[0]).points);
        // The critical circle's radii: from its entry to the pasted centre and on to its exit.
        const std::vector<CadPoint>& radii = std::get<CadPolyline>((*read)[1]).points;
        ASSERT_EQ(radii.size(), 3u);
        EXPECT_NEAR(radii[1].x, x0 + 45000, 1e-3);
        EXPECT_NEAR(radii[1].y, y0 + 35000, 1e-3);
        EXPECT_NEAR(std::hypot(radii[0].x - radii[1].x, radii[0].y - radii[1].y), 30000.0, 1e-3);
    }
    // Its value half a metre high, as in a drawing in metres.
    EXPECT_NE(dxfText.find("TEXT\n  8\nKorvane\n 62\n256\n 10\n"), std::string::npos);
    EXPECT_NE(dxfText.find(" 40\n500.000000\n"), std::string::npos);

    // The plug-in's stream, read as its 导入图形 reads it.
    {
        auto answer = AnswerNextModal<CDrawOutDlg>([](CDrawOutDlg* d) { QTest::mouseClick(d->m_viaPlugin, Qt::LeftButton); });
        ASSERT_TRUE(frame.ExecuteCommand(ID_QUERY_DRAWOUT));
        Settle();
    }
    const std::optional<std::vector<std::uint8_t>> stream = SystemClipboard().Data(kKorvaneDrawMime);
    ASSERT_TRUE(stream);
    CArchive ar(*stream);
    int32_t version = 0;
    ar >> version;
    const harvil::ResultDrawing drawing = harvil::CEntityMaker::ReadStream(ar);
    std::vector<CadPoint> streamed;
    for (const harvil::CPntStr& p : drawing.slipLine) streamed.push_back({p.x, p.y});
    expectSlipLine(streamed);

    // A section whose surface came in metres without a unit: the dialog says metres.
    OpenSection([](CMySlide& m) { FillFinishedRun(m.m_result); });
    Slide().m_displayState = DISP_QUERY;
    note.clear();
    {
        auto answer = AnswerNextModal<CDrawOutDlg>([&note](CDrawOutDlg* d) {
            note = d->m_note->text();
            ClickButton(*d, QStringLiteral("取消"));
        });
        ASSERT_TRUE(frame.ExecuteCommand(ID_QUERY_DRAWOUT));
        Settle();
    }
    EXPECT_TRUE(note.endsWith(QStringLiteral("3、导出图形的坐标单位为米。"))) << note.toStdString();
}

TEST(DefaultExportName, CutsTheExtensionOfTheFileNameOnly) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/a/b.kvan", "/a/b"},          {"/a.b/c", "/a.b/c"},         {"/a/b.v2.kvan", "/a/b.v2"},
        {"/a/.kvan", "/a/.kvan"},       {"b.kvan", "b"},              {"", ""},
        {"/home/用户/边坡.kvan", "/home/用户/边坡"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CKorvaneView::DefaultExportName(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected));
    }
}

// 理正数据: a section within the format's limits is written where the person chooses, with the
// file title of the chosen name and the export's notices in the output list; one beyond them is
// refused with the OK box and every exceeded limit listed, and no dialog opens.
TEST_F(ViewExchangeTest, DataFileWrittenOrRefused) {
    OpenSection([](CMySlide& s) { lizheng_fixture::MakeSection(s, false); }, true);
    const TempFolder dir;
    doc->SetPathName(QPath(dir / "剖面A.kvan"));
    Slide().m_displayState = DISP_QUERY;
    const QString path = QPath(dir / "剖面A.WD3");
    prompts.exportPaths = {path};
    size_t lines = Slide().m_messages.Size();
    ASSERT_TRUE(frame.ExecuteCommand(ID_QUERY_LIZHENG));
    Settle();
    ASSERT_EQ(prompts.exportDialogs.size(), 1);
    EXPECT_EQ(prompts.exportDialogs[0],
              (QStringList{QPath(dir / "剖面A"), QStringLiteral("理正岩土数据文件(*.WD3 *.wd3)"), QStringLiteral("WD3")}));
    const std::string bytes = ReadBytes(dir / "剖面A.WD3");
    ASSERT_TRUE(ExportLizheng(Slide(), dir / "direct.WD3", L"剖面A").written);
    EXPECT_EQ(bytes, ReadBytes(dir / "direct.WD3")) << "the title is the chosen name without folder and suffix";
    wd3::File f;
    std::string why;
    EXPECT_TRUE(wd3::Read(bytes, f, why)) << why;
    const MessageList notices = LinesSince(lines);
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices.front().rfind(L">>注意：", 0), 0u);
    EXPECT_EQ(notices.back(), L">>理正数据已保存：" + path.toStdWString());  // after the notices
    EXPECT_TRUE(prompts.messages.isEmpty());

    // Over every limit at once.
    std::filesystem::remove(dir / "剖面A.WD3");
    CMySlide& s = Slide();
    s.m_ground.Points.resize(101);
    s.m_water.Points.resize(101);
    for (int i = 0; i < 101; ++i) s.m_soil.SoilList[1000 + i].id = 1000 + i;
    s.m_soil.SoilPntLists[77].Points.resize(2001);
    for (int i = 0; i < 301; ++i) s.m_anchor.AnchorPoint[1000 + i];
    s.m_setting.SurfaceType = SURFACE_POLYLINE;
    s.m_surface.SurfaceInfo.resize(101);
    lines = s.m_messages.Size();
    prompts.exportPaths = {path};
    ASSERT_TRUE(frame.ExecuteCommand(ID_QUERY_LIZHENG));
    Settle();
    EXPECT_EQ(prompts.exportDialogs.size(), 1) << "no file dialog";
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("根据理正数据格式要求，请简化模型后再导出")});
    const MessageList listed = LinesSince(lines);
    const MessageList expected = {kLizhengLimitsHeading, kLizhengGroundLimit,     kLizhengWaterLimit,
                                  kLizhengSoilLimit,     kLizhengSoilPointLimit,  kLizhengAnchorLimit,
                                  kLizhengPolylineLimit};
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "剖面A.WD3"));
}

// A data file that cannot be written: an OK box naming the path and why, nothing left behind.
TEST_F(ViewExchangeTest, DataFileThatCannotBeWritten) {
    OpenSection([](CMySlide& s) { lizheng_fixture::MakeSection(s, false); }, true);
    Slide().m_displayState = DISP_QUERY;
    const TempFolder dir;
    const QString nowhere = QPath(dir / "没有的文件夹" / "a.WD3");
    prompts.exportPaths = {nowhere};
    const size_t lines = Slide().m_messages.Size();
    ASSERT_TRUE(frame.ExecuteCommand(ID_QUERY_LIZHENG));
    Settle();
    const QString noFolder = QString::fromStdString(std::generic_category().message(ENOENT));
    EXPECT_EQ(prompts.messages,
              QStringList{QStringLiteral("错误！无法写入文件：%1\n写入失败：文件夹不存在（cannot create a file in %2: %3）")
                              .arg(nowhere, QPath(dir / "没有的文件夹"), noFolder)});
    for (const std::wstring& line : LinesSince(lines)) EXPECT_EQ(line.find(L"已保存"), std::wstring::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "没有的文件夹"));
}

// ---- enabling ----------------------------------------------------------------------------------

// Every command of the view over the display state, the calculation state, the slip-surface type
// and the main method, against the view's enabling table. The section has one edit to undo and
// none to redo. "edit" is the input state with no calculation running.
TEST_F(ViewExchangeTest, EnablingOfEveryViewCommand) {
    OpenSection();
    ASSERT_TRUE(doc->Edit(UNDO_SEISMIC, [](CMySlide& m, MessageList&) { m.m_seismic.seismic = SEISMIC_7_010G; }).Edited());
    enum Rule { Always, Input, Query, Edit, EditCircle, EditPolyline, Undoable, Never, InputRunning, QueryTransfer,
                QueryCircle };
    const std::vector<std::pair<int, Rule>> table = {
        {ID_VIEW_ZOOMALL, Always},        {ID_VIEW_ZOOMIN, Always},          {ID_VIEW_ZOOMOUT, Always},
        {ID_VIEW_ZOOMPAN, Always},        {ID_SET_PROJ, Edit},               {ID_DATA_SOILINFO, Edit},
        {ID_DATA_GROUND, Edit},           {ID_DATA_SOILLINE, Edit},          {ID_DATA_WATER, Edit},
        {ID_DATA_QUAKE, Edit},            {ID_DATA_PNTLOAD, Edit},           {ID_DATA_DISTLOAD, Edit},
        {ID_DATA_ANCHOR, Edit},           {ID_SURFACE_ARC, EditCircle},      {ID_DATA_ADDCIRCLE, EditCircle},
        {ID_SURFACE_PLINE, EditPolyline}, {ID_DATA_ADDNONCIRCLE, EditPolyline}, {ID_EDIT_UNDO, Undoable},
        {ID_EDIT_REDO, Never},            {ID_ANALYSE_CALC, Input},          {ID_ANALYSE_STOP, InputRunning},
        {ID_QUERY_STATUS, Always},        {ID_QUERY_LIST, Query},            {ID_QUERY_POINT, Query},
        {ID_QUERY_SURFACE, Query},        {ID_QUERY_CHART, QueryTransfer},   {ID_DATA_IN, Edit},
        {ID_EDIT_PASTE, Edit},            {ID_DATA_ADDGROUND, Edit},         {ID_DATA_ADDSOIL, Edit},
        {ID_DATA_ADDWATER, Edit},         {ID_DATA_ADDPNTLOAD, Edit},        {ID_DATA_ADDDISTLOAD, Edit},
        {ID_DATA_ADDANCHOR, Edit},        {ID_DATA_SOILLEGEND, Input},       {ID_DATA_FRAME, Input},
        {ID_DATA_PNTLOADNUM, Input},      {ID_DATA_DISTLOADNUM, Input},      {ID_DATA_ANCHORNUM, Input},
        {ID_DATA_SOILORIGIN, Input},      {ID_QUERY_DRAWOUT, Query},         {ID_QUERY_DATAOUT, Query},
        {ID_QUERY_LIZHENG, Query},
        {ID_QUERY_TONOCIRCLE, QueryCircle},
    };
    CMySlide& s = Slide();
    for (const int display : {DISP_CALC, DISP_QUERY})
        for (const int status : {CALC_NONE, CALC_RUNNING, CALC_DONE})
            for (const int surface : {SURFACE_CIRCULAR, SURFACE_POLYLINE})
                for (const int method : {CALMETHOD_SWEDISH, CALMETHOD_BISHOP, CALMETHOD_TRF_EXPLICIT, CALMETHOD_TRF_IMPLICIT}) {
                    s.m_displayState = display;
                    s.m_result.Status = status;
                    s.m_setting.SurfaceType = static_cast<SlipSurfaceType>(surface);
                    s.m_setting.Method = method;
                    const bool input = display == DISP_CALC, query = display == DISP_QUERY;
                    const bool running = status == CALC_RUNNING;
                    for (const auto& [id, rule] : table) {
                        SCOPED_TRACE(testing::Message() << "command " << id << " display " << display << " status "
                                                        << status << " surface " << surface << " method " << method);
                        bool expected = false;
                        switch (rule) {
                        case Always: expected = true; break;
                        case Input: expected = input; break;
                        case Query: expected = query; break;
                        case Edit: expected = input && !running; break;
                        case EditCircle: expected = input && !running && surface == SURFACE_CIRCULAR; break;
                        case EditPolyline: expected = input && !running && surface == SURFACE_POLYLINE; break;
                        case Undoable: expected = !running; break;
                        case Never: expected = false; break;
                        case InputRunning: expected = input && running; break;
                        case QueryTransfer: expected = query && IsTransferMethod(method); break;
                        case QueryCircle: expected = query && surface == SURFACE_CIRCULAR; break;
                        }
                        EXPECT_EQ(frame.CommandState(id).enabled, expected);
                    }
                }
    s.m_result.Status = CALC_NONE;
    s.m_displayState = DISP_CALC;
}

// While a calculation reads the section, the import and the pastes change nothing, even when
// their handlers are called directly: no box or dialog, the section, the undo records and the
// clipboard as they were.
TEST_F(ViewExchangeTest, NoImportOrPasteDuringARun) {
    OpenSection();
    const std::vector<uint8_t> stream =
        ClipStream().Polyline(Points({{1100, 230}, {1170, 205}})).SoilLines({}).Polyline({}).Items({}).Items({}).Items({}).NoSlipSurface().Bytes();
    ClipboardContent content;
    content.Add(kKorvaneDataMime, stream).Add(kDxfMime, [] {
        const std::string d = Dxf({Points({{100, 222}, {160, 200}})});
        return std::vector<uint8_t>(d.begin(), d.end());
    }());
    ASSERT_TRUE(SystemClipboard().SetContent(content));
    Slide().m_result.Status = CALC_RUNNING;
    const std::string section = SectionText(Slide());
    const QStringList formats = ClipboardFormats();
    for (const int id : {ID_DATA_IN, ID_EDIT_PASTE, ID_DATA_ADDGROUND, ID_DATA_ADDSOIL, ID_DATA_ADDWATER, ID_DATA_ADDCIRCLE,
                         ID_DATA_ADDNONCIRCLE, ID_DATA_ADDPNTLOAD, ID_DATA_ADDDISTLOAD, ID_DATA_ADDANCHOR}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(frame.CommandState(id).enabled);
        OpenedWindows opened;
        view->OnCommand(id);
        Settle();
        EXPECT_EQ(opened.count, 0) << "a box or dialog opened";
        EXPECT_EQ(SectionText(Slide()), section);
        EXPECT_EQ(UndoCount(), 0u);
        EXPECT_EQ(ClipboardFormats(), formats);
        EXPECT_FALSE(doc->IsModified());
    }
    Slide().m_result.Status = CALC_NONE;
}

}  // namespace
