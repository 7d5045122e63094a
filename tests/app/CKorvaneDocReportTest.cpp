// The document's report operations: the same report as the exchange writer's, with the
// document's clock; the message for the report command; and nothing changed in the document.
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "app/CKorvaneDoc.h"
#include "tests/FileTestSupport.h"
#include "tests/app/DocTestSupport.h"
#include "tests/exchange/ReportTestSupport.h"

using namespace report_test;

TEST(CKorvaneDocReport, WritesTheReportAndChangesNothing) {
    const ScopedTimeZone tz;
    RecordingPrompts prompts;
    CKorvaneDoc doc(&prompts);
    FillSwedishDry(doc.m_slide);
    doc.m_reportClock = FixedClock;
    const std::string golden = ReadBytes(std::filesystem::path(KORVANE_EXCHANGE_GOLDEN_DIR) / "swedish_dry.xml");
    ASSERT_FALSE(golden.empty());

    // Head and rows through the document, then the closing text, as the report command writes.
    CArchive ar;
    ASSERT_TRUE(doc.WriteReportHead(ar));
    ASSERT_TRUE(doc.WriteReportBody(ar));
    CKorvaneDoc::WriteUtf8(ar, L"  </Table>\r\n");
    ar.Write(CCalcReport::kClosingText.data() + 12, CCalcReport::kClosingText.size() - 12);
    EXPECT_EQ(std::string(ar.Bytes().begin(), ar.Bytes().end()), golden);
    EXPECT_EQ(CKorvaneDoc::EscapeXml(L"A&B<C>"), L"A&amp;B&lt;C&gt;");

    const TempFolder folder;
    const QString path = QPath(folder / "边坡计算书.xls");
    EXPECT_EQ(doc.WriteReportFile(path), QString());
    EXPECT_EQ(ReadBytes(folder / "边坡计算书.xls"), golden);
    EXPECT_EQ(StrictCheckFile(folder / "边坡计算书.xls"), "");

    const QString nowhere = QPath(folder / "无此目录" / "计算书.xls");
    EXPECT_EQ(doc.WriteReportFile(nowhere), QStringLiteral("错误！无法写入文件：") + nowhere);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_DONE);
    EXPECT_TRUE(prompts.messages.isEmpty());  // the command shows the message, not the document

    doc.m_slide.m_result.slices.clear();
    EXPECT_EQ(doc.WriteReportFile(path), QStringLiteral("错误！计算结果不完整，无法导出计算书"));
    EXPECT_EQ(ReadBytes(folder / "边坡计算书.xls"), golden);
}
