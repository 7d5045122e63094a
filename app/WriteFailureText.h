// How the program words a failed write to the person at the screen: what went wrong in Chinese,
// then the system's own English text in brackets for whoever has to look further.
#pragma once

#include <QString>

// What a write that failed with the system error number `err` (errno) ran into:
// ENOSPC "磁盘空间不足", EDQUOT "磁盘配额已满", EFBIG "文件过大", EIO "磁盘读写错误",
// EACCES and EPERM "没有写入权限", EROFS "磁盘为只读", ENOMEM "内存不足", ENOENT "文件夹不存在"
// (the folder went after it was chosen). Empty for 0 and for any other number: the caller then
// says only that the write failed.
QString WriteErrorName(int err);

// "写入失败：磁盘空间不足（detail）" for a number WriteErrorName names, "写入失败（detail）"
// otherwise; without a detail the brackets are left out.
QString WriteFailureText(int err, const QString& detail);
