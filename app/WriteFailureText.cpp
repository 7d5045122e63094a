/*
 * Turns a failed write's errno and the system's detail into a single line for the user, naming
 * only the errors it knows.
 */
#include "app/WriteFailureText.h"

#include <cerrno>

QString WriteErrorName(int err) {
    switch (err) {
    case ENOSPC: return QStringLiteral("磁盘空间不足");
    case EDQUOT: return QStringLiteral("磁盘配额已满");
    case EFBIG: return QStringLiteral("文件过大");
    case EIO: return QStringLiteral("磁盘读写错误");
    case EACCES:
    case EPERM: return QStringLiteral("没有写入权限");
    case EROFS: return QStringLiteral("磁盘为只读");
    case ENOMEM: return QStringLiteral("内存不足");
    case ENOENT: return QStringLiteral("文件夹不存在");
    default: return {};
    }
}

QString WriteFailureText(int err, const QString& detail) {
    QString text = QStringLiteral("写入失败");
    if (const QString name = WriteErrorName(err); !name.isEmpty()) text += QStringLiteral("：") + name;
    // The detail is added whether or not a name was found, so an unnamed error still carries the
    // system's text.
    if (!detail.isEmpty()) text += QStringLiteral("（") + detail + QStringLiteral("）");
    return text;
}
