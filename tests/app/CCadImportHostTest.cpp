// Pastes from a CAD program through the real Qt clipboard (offscreen platform): the desktop
// program's reader of the copy, then the section's paste of what it read, as the view's paste
// commands run them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CCadImportHost.h"
#include "exchange/CCadData.h"
#include "model/CMySlide.h"
#include "platform/QtClipboard.h"
#include "tests/FileTestSupport.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Answers every message box that comes up while it lives, pressing OK, and keeps what each
// showed; the first one is also saved as a screenshot (AnswerEveryBox, with its guard against
// any other modal window).
class BoxAnswerer {
public:
    explicit BoxAnswerer(QString screenshot = {})
        : screenshot_(std::move(screenshot)), answer_(AnswerEveryBox([this](QMessageBox* box) {
              texts.push_back(box->text());
              icons.push_back(box->icon());
              if (!screenshot_.isEmpty() && texts.size() == 1) SaveScreenshot(*box, screenshot_);
              if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
              else box->reject();
          })) {}
    std::vector<QString> texts;
    std::vector<QMessageBox::Icon> icons;

private:
    QString screenshot_;
    std::unique_ptr<QTimer> answer_;
};

// A DXF of a slope surface as a CAD program saves it: one LWPOLYLINE of four vertices.
const std::string kSurfaceDxf =
    "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n  0\r\nENDSEC\r\n"
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLWPOLYLINE\r\n  8\r\n0\r\n 90\r\n4\r\n 70\r\n0\r\n"
    " 10\r\n1000.0\r\n 20\r\n520.0\r\n 10\r\n1010.0\r\n 20\r\n520.0\r\n"
    " 10\r\n1030.0\r\n 20\r\n500.0\r\n 10\r\n1050.0\r\n 20\r\n500.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

class CadPasteOnQtClipboard : public ::testing::Test {
protected:
    QtClipboard clipboard;
    ScopedClipboard installed{clipboard};
    CMySlide slide;
    const size_t welcome = slide.m_messages.Size();  // a new section greets the user first

    // The paste command's road: the copy read with `reader`, then what it read handed to the
    // section, and the lines to the output.
    void Paste(CCadImportHost& reader, int type) {
        std::vector<std::vector<CPntStr>> polylines;
        MessageList msgs;
        reader.ReadCadClipboard(type, polylines, msgs);
        slide.ImportPolyline(type, std::move(polylines), msgs);
        slide.m_messages.Append(msgs);
    }
    // The lines the paste added.
    MessageList Added() const { return slide.m_messages.Since(welcome); }
    bool Has(const std::wstring& line) const {
        const MessageList added = Added();
        return std::find(added.begin(), added.end(), line) != added.end();
    }
    static bool ClipboardEmpty() {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return !data || data->formats().isEmpty();
    }
};

TEST_F(CadPasteOnQtClipboard, CopiedDxfFileBecomesTheSlopeSurface) {
    TempFolder dir;
    const std::filesystem::path file = dir / "边坡 断面.dxf";  // a URI escapes both
    WriteBytes(file, kSurfaceDxf);
    auto* copy = new QMimeData;  // as a file manager's copy arrives
    copy->setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QGuiApplication::clipboard()->setMimeData(copy);
    ASSERT_FALSE(ClipboardEmpty());

    CCadImportHost host;
    Paste(host, CAD_PASTE_GROUND);

    const std::vector<std::pair<double, double>> expected = {{1000, 520}, {1010, 520}, {1030, 500}, {1050, 500}};
    ASSERT_EQ(slide.m_ground.OriginPoints.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(slide.m_ground.OriginPoints[i].x, expected[i].first);
        EXPECT_EQ(slide.m_ground.OriginPoints[i].y, expected[i].second);
    }
    EXPECT_TRUE(Has(L">>坡面线段导入4个点"));
    EXPECT_TRUE(ClipboardEmpty());  // one copy, one paste
}

TEST_F(CadPasteOnQtClipboard, UnrelatedTextIsReportedAndStays) {
    QGuiApplication::clipboard()->setText(QStringLiteral("坡面 1000,520"));
    CCadImportHost host;
    Paste(host, CAD_PASTE_GROUND);
    EXPECT_EQ(Added(), MessageList{L">>未复制CAD数据"});
    EXPECT_TRUE(slide.m_ground.OriginPoints.empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("坡面 1000,520"));
}

// A read that fails hands the section nothing, whatever the list held before, and its lines end
// with the reason: a paste never takes lines from a failed read.
TEST_F(CadPasteOnQtClipboard, AFailedReadDeliversNoPolyline) {
    const struct {
        const char* name;
        const char* copy;
        int type;
        std::wstring last;
    } cases[] = {
        {"no CAD copy", "坡面 1000,520", CAD_PASTE_GROUND, CCadData::kNoCadData},
        {"a circle for a slope surface",
         "<entities><circle><Center x=\"1000\" y=\"520\"/><Radius>5</Radius></circle></entities>",
         CAD_PASTE_GROUND, CCadData::kNothingLeft},
        {"one segment for the entry and exit ranges",
         "<entities><polyline><Point x=\"1000\" y=\"520\"/><Point x=\"1010\" y=\"520\"/></polyline></entities>",
         CAD_PASTE_CIRCLEOUT, CCadData::kNeedTwoSegments},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.copy));
        CCadImportHost host;
        std::vector<std::vector<CPntStr>> polylines = {{CPntStr(0, 0), CPntStr(5, 5)}};  // left from before
        MessageList msgs;
        EXPECT_FALSE(host.ReadCadClipboard(c.type, polylines, msgs));
        EXPECT_TRUE(polylines.empty());
        ASSERT_FALSE(msgs.empty());
        EXPECT_EQ(msgs.back(), c.last);
    }
}

// The copy holds a polyline and two splines; without the spline library each spline shows the
// box once, and the polyline is pasted all the same.
TEST_F(CadPasteOnQtClipboard, WithoutTheSplineLibraryEachSplineShowsTheBoxAndTheRestIsPasted) {
    const std::string spline =
        "<spline><FitPoint x=\"1000\" y=\"530\"/><FitPoint x=\"1005\" y=\"533\"/><FitPoint x=\"1010\" y=\"530\"/>"
        "</spline>";
    QGuiApplication::clipboard()->setText(QString::fromStdString(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<entities version=\"1.0\">" + spline +
        "<polyline><Point x=\"1000\" y=\"520\"/><Point x=\"1020\" y=\"520\"/><Point x=\"1040\" y=\"500\"/></polyline>" +
        spline + "</entities>"));
    CCadImportHost host(nullptr, "/nonexistent-korvane-test/libBezal32.so");
    BoxAnswerer boxes("cad_paste_missing_spline_library.png");
    Paste(host, CAD_PASTE_GROUND);

    EXPECT_EQ(boxes.texts, (std::vector<QString>{QStringLiteral("错误！无法找到libBezal32.so文件"),
                                                 QStringLiteral("错误！无法找到libBezal32.so文件")}));
    EXPECT_EQ(boxes.icons, (std::vector<QMessageBox::Icon>{QMessageBox::Critical, QMessageBox::Critical}));
    ASSERT_EQ(slide.m_ground.OriginPoints.size(), 3u);
    EXPECT_EQ(slide.m_ground.OriginPoints.back().x, 1040.0);
    EXPECT_TRUE(Has(L">>坡面线段导入3个点"));
    EXPECT_TRUE(ClipboardEmpty());
}

// The program's own library, beside the test program as beside Korvane: the spline is the copy.
TEST_F(CadPasteOnQtClipboard, SplineBecomesTheSurfaceThroughTheLibraryBesideTheProgram) {
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "<entities><spline><FitPoint x=\"1000\" y=\"520\"/><FitPoint x=\"1020\" y=\"515\"/>"
        "<FitPoint x=\"1040\" y=\"500\"/><FitPoint x=\"1060\" y=\"498\"/></spline></entities>"));
    CCadImportHost host;
    BoxAnswerer boxes;
    Paste(host, CAD_PASTE_GROUND);
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_GE(slide.m_ground.OriginPoints.size(), 3u);
    // The curve starts and ends at its first and last fit point (the library's contract).
    EXPECT_NEAR(slide.m_ground.OriginPoints.front().x, 1000.0, 1e-9);
    EXPECT_NEAR(slide.m_ground.OriginPoints.front().y, 520.0, 1e-9);
    EXPECT_NEAR(slide.m_ground.OriginPoints.back().x, 1060.0, 1e-9);
    EXPECT_NEAR(slide.m_ground.OriginPoints.back().y, 498.0, 1e-9);
}

}  // namespace
