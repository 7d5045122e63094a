// The wording of a failed write: the failure in Chinese for the error numbers a save can meet,
// the general wording for any other, the system's English text after it in brackets.
#include "app/WriteFailureText.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/app/AppTestSupport.h"

TEST(WriteFailureText, NamesTheFailureInChineseAndKeepsTheDetail) {
    const QString detail = QStringLiteral("entry result01.xml: cannot write it: No space left on device");
    struct Case {
        const char* name;
        int err;
        QString expected;
    };
    const Case cases[] = {
        {"ENOSPC", ENOSPC, QStringLiteral("写入失败：磁盘空间不足（%1）")},
        {"EDQUOT", EDQUOT, QStringLiteral("写入失败：磁盘配额已满（%1）")},
        {"EFBIG", EFBIG, QStringLiteral("写入失败：文件过大（%1）")},
        {"EIO", EIO, QStringLiteral("写入失败：磁盘读写错误（%1）")},
        {"EACCES", EACCES, QStringLiteral("写入失败：没有写入权限（%1）")},
        {"EPERM", EPERM, QStringLiteral("写入失败：没有写入权限（%1）")},
        {"EROFS", EROFS, QStringLiteral("写入失败：磁盘为只读（%1）")},
        {"ENOMEM", ENOMEM, QStringLiteral("写入失败：内存不足（%1）")},
        {"ENOENT", ENOENT, QStringLiteral("写入失败：文件夹不存在（%1）")},
        {"no error number (a writer that gave up)", 0, QStringLiteral("写入失败（%1）")},
        {"a number without a name of its own", EINVAL, QStringLiteral("写入失败（%1）")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteFailureText(c.err, detail), c.expected.arg(detail));
    }
    EXPECT_EQ(WriteFailureText(ENOSPC, QString()), QStringLiteral("写入失败：磁盘空间不足"));
    EXPECT_EQ(WriteFailureText(0, QString()), QStringLiteral("写入失败"));
}
