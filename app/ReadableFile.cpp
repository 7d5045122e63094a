/*
 * Says why a path cannot be a document, by opening it unread and checking its type.
 */
#include "app/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>
#include <system_error>

namespace {
QString SystemError(int err) { return QString::fromStdString(std::generic_category().message(err)); }
}  // namespace

QString NotRegularFileReason(unsigned mode) {
    if (S_ISREG(mode)) return {};
    return S_ISDIR(mode) ? SystemError(EISDIR) : QStringLiteral("不是普通文件");
}

QString UnreadableFileReason(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A failed open, such as a missing file or no permission, gives the system's own text.
    if (fd < 0) return SystemError(errno);
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    // errno is kept before close, which may overwrite it.
    const int err = errno;
    ::close(fd);
    return statted ? NotRegularFileReason(st.st_mode) : SystemError(err);
}
