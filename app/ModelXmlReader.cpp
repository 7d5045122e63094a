#include "app/ModelXmlReader.h"

#include <QFile>

#include <cstdint>
#include <string>
#include <utility>

#include "app/ReadableFile.h"
#include "model/DocumentFormat.h"
#include "model/PrevReaderCall.h"
#include "model/SectionReader.h"
#include "xfio/xfio.h"

namespace {
// The library file named in the text is ours: Linux loads "libpxfio.so", never a ".dll".
const char16_t kReaderNotFound[] = u"错误！无法找到libpxfio.so文件";
}  // namespace

PrevReaderTexts PrevReaderTexts::ForOpen() {
    return {QString::fromUtf16(kReaderNotFound), QStringLiteral("打开文件失败！代码I11"),
            QStringLiteral("打开文件失败！代码O02"), QStringLiteral("打开文档失败。")};
}

PrevReaderTexts PrevReaderTexts::ForImport() {
    return {QString::fromUtf16(kReaderNotFound), QStringLiteral("导入文件失败！代码I11"),
            QStringLiteral("导入文件失败！代码O02"), QStringLiteral("导入文件失败！")};
}

PrevReaderTexts PrevReaderTexts::WithPath(const QString& path) const {
    const QString line = QLatin1Char('\n') + path;
    return {notFound + line, noExport + line, failed + line, tooLarge + line};
}

bool ReadModelXml(const QString& path, std::stringstream& stream, const PrevReaderTexts& texts,
                  CUserPrompts& prompts, const std::string& readerLibrary) {
    stream.str(std::string());
    stream.clear();
    const QByteArray nativePath = QFile::encodeName(path);
    const std::string native = nativePath.toStdString();
    xfio::EntryRefusal why = xfio::EntryRefusal::None;
    std::uint64_t declared = 0;
    // Moved into the stream, not copied: the text may be tens of megabytes.
    if (std::string text; xfio::ReadFileEntryUpTo(native, kSectionDataEntry, text, kMaxSectionXmlBytes, why, declared)) {
        stream.str(std::move(text));
        return true;
    }
    // An entry too large to read is no earlier version's document either.
    if (why == xfio::EntryRefusal::TooLarge || why == xfio::EntryRefusal::OutOfMemory) {
        const std::wstring reason = why == xfio::EntryRefusal::TooLarge
                                        ? SectionTooLargeText(kSectionDataEntry, declared)
                                        : std::wstring(kSectionOutOfMemoryText);
        prompts.ShowMessage(texts.tooLarge + QLatin1Char('\n') + QString::fromStdWString(reason));
        return false;
    }
    // Only a regular file goes to the previous-version reader, which opens a file as it comes (a
    // FIFO would block it for ever); anything else is no document, with the failure's text.
    if (!UnreadableFileReason(path).isEmpty()) {
        prompts.ShowMessage(texts.failed);
        return false;
    }

    switch (ReadThroughPrevReader(readerLibrary, nativePath.constData(), stream)) {
    case PrevReadOutcome::Translated: return true;
    case PrevReadOutcome::NotLoaded: prompts.ShowMessage(texts.notFound); return false;
    case PrevReadOutcome::NoExport: prompts.ShowMessage(texts.noExport); return false;
    case PrevReadOutcome::Failed: break;
    }
    prompts.ShowMessage(texts.failed);
    return false;
}
