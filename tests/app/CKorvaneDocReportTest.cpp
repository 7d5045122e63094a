// The document's report operations: the same report as the exchange writer's, with the
// document's clock; the message for the report command; and nothing changed in the document.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "analysis/CCalcRun.h"
#include "app/CKorvaneDoc.h"
#include "tests/FileTestSupport.h"
#include "tests/ScopedFileSizeLimit.h"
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
    EXPECT_EQ(doc.WriteReportFile(nowhere),
              QStringLiteral("错误！无法写入文件：%1\n写入失败：文件夹不存在（cannot create a file in %2: %3）")
                  .arg(nowhere, QPath(folder / "无此目录"),
                       QString::fromStdString(std::generic_category().message(ENOENT))));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_DONE);
    EXPECT_TRUE(prompts.messages.isEmpty());  // the command shows the message, not the document

    doc.m_slide.m_result.slices.clear();
    EXPECT_EQ(doc.WriteReportFile(path), QStringLiteral("错误！计算结果不完整，无法导出计算书"));
    EXPECT_EQ(ReadBytes(folder / "边坡计算书.xls"), golden);
}

// A report the disk will not take (a file grown past the size the system allows, as a full disk
// refuses it): the message names the path, then says why in Chinese with the system's words, and
// the older report stays as it was.
TEST(CKorvaneDocReport, AReportTheDiskWillNotTakeSaysWhy) {
    RecordingPrompts prompts;
    CKorvaneDoc doc(&prompts);
    FillSwedishDry(doc.m_slide);
    const TempFolder folder;
    const QString path = QPath(folder / "计算书.xls");
    const std::string older = "older report\r\n";
    WriteBytes(folder / "计算书.xls", older);

    QString failure;
    {
        ScopedFileSizeLimit limit(1000);  // the report is some 20 KB
        ASSERT_TRUE(limit.Set());
        failure = doc.WriteReportFile(path);
    }
    const QStringList lines = failure.split('\n');
    ASSERT_EQ(lines.size(), 2) << failure.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("错误！无法写入文件：") + path);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("写入失败：文件过大（")) &&
                lines[1].endsWith(QString::fromStdString(std::generic_category().message(EFBIG)) + QStringLiteral("）")))
        << lines[1].toStdString();
    EXPECT_EQ(ReadBytes(folder / "计算书.xls"), older);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// three_layer_water calculated and its report (计算书) written; saved under a new name (另存为),
// closed and opened again, the report is the same to the last digit. Kept to six decimals, the
// results read back rounded and the report rounded again: slice 15's pore pressure 30.017
// became 30.016, slice 30's resisting force 19.057 became 19.058.
TEST(CKorvaneDocReport, AReopenedCalculationPrintsTheSameReport) {
    const ScopedTimeZone tz;
    const TempFolder folder;
    RecordingPrompts prompts;
    auto doc = std::make_unique<CKorvaneDoc>(&prompts);
    ASSERT_TRUE(doc->OpenDocumentFile(
        QPath(std::filesystem::path(KORVANE_EXAMPLES_DIR) / "three_layer_water.kvan")));
    {
        CCalcRun run(&doc->m_slide, nullptr, ParallelMode::Serial);
        run.OnAnalyseCalc();
        run.WaitForWorker();
    }
    ASSERT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
    doc->m_reportClock = FixedClock;
    ASSERT_EQ(doc->WriteReportFile(QPath(folder / "计算书.xls")), QString());
    const std::string before = ReadBytes(folder / "计算书.xls");

    const QString saved = QPath(folder / "另存为.kvan");
    ASSERT_TRUE(doc->DoSave(saved));
    doc.reset();
    CKorvaneDoc back(&prompts);
    ASSERT_TRUE(back.OpenDocumentFile(saved));
    ASSERT_EQ(back.m_slide.m_result.Status.load(), CALC_DONE);
    back.m_reportClock = FixedClock;
    ASSERT_EQ(back.WriteReportFile(QPath(folder / "重新打开.xls")), QString());
    const std::string after = ReadBytes(folder / "重新打开.xls");
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();

    // The first line that differs, rather than two reports of some 80 KB.
    const auto firstDifference = [](const std::string& a, const std::string& b) {
        std::istringstream x(a), y(b);
        std::string la, lb;
        for (int line = 1; static_cast<bool>(std::getline(x, la)) | static_cast<bool>(std::getline(y, lb)); ++line)
            if (la != lb) return "line " + std::to_string(line) + ": " + la + " | " + lb;
        return std::string();
    };
    EXPECT_EQ(firstDifference(after, before), "");
    // The cells that changed, in the table of the slices: pore pressure and resisting force.
    for (const std::string* report : {&before, &after}) {
        const std::vector<Row> rows = Rows(*report);
        const Row* head = FindRow(rows, "滑块&#10;编号");
        ASSERT_NE(head, nullptr);
        const std::vector<std::string> names = Data(*head);
        const auto column = [&](const std::string& name) {
            return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
        };
        const auto cell = [&](size_t slice, const std::string& name) {
            const Row* row = RowAfter(rows, "滑块&#10;编号", slice);
            return row && column(name) < row->size() && row->front().data == std::to_string(slice)
                       ? (*row)[column(name)].data
                       : std::string("?");
        };
        EXPECT_EQ(cell(15, "孔隙水&#10;压力(kPa)"), "30.017");
        EXPECT_EQ(cell(30, "抗滑力&#10;R(kN)"), "19.057");
    }
}
