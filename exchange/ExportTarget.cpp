#include "exchange/ExportTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool MayReplaceExportTarget(const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return errno == ENOENT;
    return ::access(target.c_str(), W_OK) == 0;
}
