// The document's data-file operations: they check and export the document's own section, with
// the path and the title as the program's dialogs give them (Qt strings, Chinese included).
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/CKorvaneDoc.h"
#include "exchange/LizhengExport.h"
#include "platform/Text.h"
#include "tests/FileTestSupport.h"
#include "tests/ScopedFileSizeLimit.h"
#include "tests/TempFolder.h"
#include "tests/app/DocTestSupport.h"
#include "tests/exchange/LizhengFixture.h"

namespace {

TEST(CKorvaneDocLizheng, ExportsTheDocumentsSectionUnderAChinesePath) {
    RecordingPrompts prompts;
    CKorvaneDoc doc(&prompts);
    lizheng_fixture::MakeSection(doc.m_slide, false);
    TempFolder dir;
    std::filesystem::create_directory(dir / "导出");
    const QString path = QPath(dir / "导出" / "边坡1.v2.WD3");
    const QString title = QFileInfo(path).completeBaseName();
    EXPECT_EQ(title, QStringLiteral("边坡1.v2"));

    std::vector<std::wstring> lines;
    EXPECT_TRUE(doc.CheckLizhengLimits(lines));
    EXPECT_EQ(lines, std::vector<std::wstring>{L">>根据理正数据格式要求,错误如下:\n"});

    const LizhengExportResult r = doc.ExportLizheng(path, title);
    ASSERT_TRUE(r.written) << Utf8FromWide(r.error);
    EXPECT_EQ(r.notices.size(), 2u);
    // The same bytes as the exchange library writes for the model and the file title.
    const std::filesystem::path direct = dir / "direct.WD3";
    ASSERT_TRUE(ExportLizheng(doc.m_slide, direct, L"边坡1.v2").written);
    EXPECT_EQ(ReadBytes(dir / "导出" / "边坡1.v2.WD3"), ReadBytes(direct));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// A data file that cannot be written: the message names the path, then says why in Chinese with
// the system's words.
TEST(CKorvaneDocLizheng, AFailedExportNamesThePathAndWhy) {
    RecordingPrompts prompts;
    CKorvaneDoc doc(&prompts);
    lizheng_fixture::MakeSection(doc.m_slide, true);
    TempFolder dir;
    {
        SCOPED_TRACE("a folder that does not exist");
        const QString path = QPath(dir / "没有的文件夹" / "a.WD3");
        const LizhengExportResult r = doc.ExportLizheng(path, QStringLiteral("a"));
        EXPECT_FALSE(r.written);
        EXPECT_EQ(QString::fromStdWString(r.error),
                  QStringLiteral("错误！无法写入文件：%1\n写入失败：文件夹不存在（cannot create a file in %2: %3）")
                      .arg(path, QPath(dir / "没有的文件夹"),
                           QString::fromStdString(std::generic_category().message(ENOENT))));
    }
    {
        SCOPED_TRACE("a file-size limit, as a full disk refuses the write");
        const QString path = QPath(dir / "a.WD3");
        LizhengExportResult r;
        {
            ScopedFileSizeLimit limit(100);
            ASSERT_TRUE(limit.Set());
            r = doc.ExportLizheng(path, QStringLiteral("a"));
        }
        EXPECT_FALSE(r.written);
        const QStringList lines = QString::fromStdWString(r.error).split('\n');
        ASSERT_EQ(lines.size(), 2) << Utf8FromWide(r.error);
        EXPECT_EQ(lines[0], QStringLiteral("错误！无法写入文件：") + path);
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("写入失败：文件过大（")) &&
                    lines[1].endsWith(QString::fromStdString(std::generic_category().message(EFBIG)) +
                                      QStringLiteral("）")))
            << lines[1].toStdString();
        EXPECT_FALSE(std::filesystem::exists(dir / "a.WD3"));
    }
    EXPECT_TRUE(prompts.messages.isEmpty());
}

}  // namespace
