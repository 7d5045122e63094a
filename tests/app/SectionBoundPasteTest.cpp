// Soil lines pasted through the section view, as a user pastes a copy from a CAD program, until
// the section is as large as a document may be: what the pastes leave saves and opens again
// whole, and the paste that would go past it is refused where it comes in.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DocTestSupport.h"
#include "FrameTestSupport.h"
#include "app/CKorvaneView.h"
#include "app/CMainFrame.h"
#include "app/CSectionFrameDoc.h"
#include "app/CommandTable.h"
#include "exchange/CCadData.h"
#include "model/SectionReader.h"
#include "model/SectionSize.h"
#include "platform/ClipboardFormats.h"
#include "platform/QtClipboard.h"
#include "platform/Text.h"
#include "tests/TempFolder.h"

// The paste's reader refuses a line longer than the model takes from the plug-in's stream, and
// the model's own paste refuses it too: one limit.
static_assert(CCadData::kMaxPolylinePoints == kMaxImportLinePoints);

namespace {

// An ASCII DXF of `count` lightweight polylines of 2,000 points across the small section (x 100
// to 160), nearly level layers 0.1 m apart from y `from` up, each with a wiggle of 2 cm: soil
// layers as a survey draws them, in millimetres of precision.
std::string LayersDxf(int count, double from) {
    constexpr int kPoints = 2000;
    std::string s = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n  0\r\nENDSEC\r\n"
                    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    for (int k = 0; k < count; ++k) {
        s += "  0\r\nLWPOLYLINE\r\n  8\r\n0\r\n 90\r\n" + std::to_string(kPoints) + "\r\n 70\r\n0\r\n";
        for (int i = 0; i < kPoints; ++i)
            s += FormatA(" 10\r\n%.3f\r\n 20\r\n%.3f\r\n", 100.0 + 60.0 * i / (kPoints - 1),
                         from + 0.1 * k + 0.02 * std::sin(0.7 * i + k));
    }
    return s + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

// Places DXF bytes on the Qt clipboard, as a CAD program's copy does.
void CopyDxf(const std::string& dxf) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kDxfMime), QByteArray::fromStdString(dxf));
    QGuiApplication::clipboard()->setMimeData(data);
}

class SectionBoundPasteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.LoadFrame());
        frame.resize(1000, 700);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        auto owned = std::make_unique<CKorvaneDoc>(&prompts);
        doc = owned.get();
        FillSmallSection(doc->m_slide);
        view = new CKorvaneView(doc, &printer);
        frame.AddDocumentWindow(std::make_unique<CSectionFrameDoc>(std::move(owned), nullptr), view);
        Settle();
        doc->SetModifiedFlag(false);
    }

    // The soil paste command given through the window with `dxf` on the clipboard; the lines it
    // added to the output.
    MessageList PasteSoil(const std::string& dxf) {
        CopyDxf(dxf);
        const size_t before = doc->m_slide.m_messages.Size();
        frame.ExecuteCommand(ID_DATA_ADDSOIL);
        Settle();
        return doc->m_slide.m_messages.Since(before);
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

}  // namespace

// Two copies of 20 soil layers of 2,000 points each: the first is taken; the second would take
// the section past the nodes a document may hold (1,000,000: it used to be taken, saved without a
// word, and refused at the next open), so it is refused with its line, and the section, its undo
// history and its saved state stay as they were. The section then saves and opens again whole.
TEST_F(SectionBoundPasteTest, SoilPastesStopWhereTheSectionStillOpens) {
    const MessageList first = PasteSoil(LayersDxf(20, 195.5));
    ASSERT_EQ(doc->m_slide.m_soil.SoilPntLists.size(), 21u);
    EXPECT_NE(std::find(first.begin(), first.end(), L">>导入地层线段20条"), first.end());
    ASSERT_EQ(doc->m_slide.m_undoRedo.UndoStack().size(), 2u) << "one paste, its two records";
    doc->SetModifiedFlag(false);

    const std::string taken = ModelText(doc->m_slide);
    const MessageList second = PasteSoil(LayersDxf(20, 197.5));
    EXPECT_EQ(ModelText(doc->m_slide), taken);
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(second.back().starts_with(L">>错误：导入后剖面数据过大（共")) << Utf8FromWide(second.back());
    EXPECT_EQ(std::count_if(second.begin(), second.end(),
                            [](const std::wstring& l) { return l.starts_with(L">>导入地层线段"); }),
              0)
        << "the refusal in place of the paste's count";
    EXPECT_EQ(doc->m_slide.m_undoRedo.UndoStack().size(), 2u) << "nothing changed: no undo step";
    EXPECT_FALSE(doc->IsModified());

    const TempFolder dir;
    const QString path = QPath(dir / "多层剖面.kvan");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    CKorvaneDoc reopened(&prompts);
    ASSERT_TRUE(reopened.OnOpenDocument(path)) << prompts.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(reopened.m_slide.m_soil.SoilPntLists.size(), 21u);
    EXPECT_EQ(ModelText(reopened.m_slide), ModelText(doc->m_slide)) << "the whole section came back";
    EXPECT_LE(SectionXmlNodes(reopened.m_slide), kMaxSectionXmlNodes);
}
