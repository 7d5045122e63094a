/*
 * Checks whether an export may replace the file the user chose, then writes the export through
 * AtomicFile. Each refusal or failure becomes an ExportWriteError holding the errno and the
 * system's message, prefixed with the path.
 */
#include "exchange/ExportTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/AtomicFile.h"

namespace {

// Always returns false, so a caller can chain it after || as the refusal branch.
bool ExportTargetRefused(const std::filesystem::path& target, int err, ExportWriteError* why) {
    if (why) *why = {err, target.string() + ": " + std::generic_category().message(err)};
    return false;
}

}  // namespace

bool MayReplaceExportTarget(const std::filesystem::path& target, ExportWriteError* why) {
    struct stat st {};
    // A missing target (ENOENT) passes, and any other stat failure refuses with that errno.
    if (::stat(target.c_str(), &st) != 0) return errno == ENOENT || ExportTargetRefused(target, errno, why);
    return ::access(target.c_str(), W_OK) == 0 || ExportTargetRefused(target, errno, why);
}

bool WriteExportFile(const std::filesystem::path& target, const void* data, std::size_t n, ExportWriteError& why) {
    if (!MayReplaceExportTarget(target, &why)) return false;
    AtomicFile file(target);
    if (file.Open() && file.Write(data, n) && file.Commit()) return true;
    why = {file.ErrorNumber(), file.Error()};
    return false;
}
