#include "app/ModelXmlReader.h"

#include <QFile>

#include "app/ReadableFile.h"
#include "model/DocumentFormat.h"
#include "platform/Library.h"
#include "xfio/xfio.h"

namespace {
// The library file named in the text is ours: Linux loads "libpxfio.so", never a ".dll".
const char16_t kReaderNotFound[] = u"错误！无法找到libpxfio.so文件";
}  // namespace

PrevReaderTexts PrevReaderTexts::ForOpen() {
    return {QString::fromUtf16(kReaderNotFound), QStringLiteral("打开文件失败！代码I11"),
            QStringLiteral("打开文件失败！代码O02")};
}

PrevReaderTexts PrevReaderTexts::ForImport() {
    return {QString::fromUtf16(kReaderNotFound), QStringLiteral("导入文件失败！代码I11"),
            QStringLiteral("导入文件失败！代码O02")};
}

PrevReaderTexts PrevReaderTexts::WithPath(const QString& path) const {
    const QString line = QLatin1Char('\n') + path;
    return {notFound + line, noExport + line, failed + line};
}

bool ReadModelXml(const QString& path, std::stringstream& stream, const PrevReaderTexts& texts,
                  CUserPrompts& prompts, const std::string& readerLibrary) {
    stream.str(std::string());
    stream.clear();
    const QByteArray nativePath = QFile::encodeName(path);
    if (OpenFileXML(nativePath.constData(), kSectionDataEntry, &stream)) return true;
    // Only a regular file goes to the previous-version reader, which opens a file as it comes (a
    // FIFO would block it for ever); anything else is no document, with the failure's text.
    if (!UnreadableFileReason(path).isEmpty()) {
        prompts.ShowMessage(texts.failed);
        return false;
    }

    Library reader = Library::LoadBeside(readerLibrary);
    if (!reader) {
        prompts.ShowMessage(texts.notFound);
        return false;
    }
    using OpenPrevFileFn = bool(const char*, const char*, std::stringstream*);
    OpenPrevFileFn* openPrev = reader.Function<OpenPrevFileFn>("OpenPrevFile");
    if (!openPrev) {
        reader.Free();
        prompts.ShowMessage(texts.noExport);
        return false;
    }
    bool translated = false;
    try {
        translated = openPrev(nativePath.constData(), "data.in", &stream);
    } catch (...) {
        // The exception object may live in the library's code: it is gone before the unload.
        translated = false;
    }
    reader.Free();
    if (!translated) {
        prompts.ShowMessage(texts.failed);
        return false;
    }
    return true;
}
