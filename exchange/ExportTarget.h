// Whether an export may replace the file the user chose for it, and the write of an export's
// file that says why it failed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Why an export's file was not written, for the caller to word in its own language: the
// system's error number (errno: ENOSPC for a full disk, EFBIG for a file over the size allowed,
// EACCES for a target the user may not write, ENOMEM for a text that could not be built; 0 for a
// failure without one) and the system's own words with what failed.
struct ExportWriteError {
    int errorNumber = 0;
    std::string detail;
};

// An export writes a new file beside the target and renames it over the target, which needs
// only the folder's permission: without this check a file the user made read-only would be
// replaced all the same. The rule is the document's save's: a target that does not exist yet may
// be made (whether its folder takes a new file is the write's to find out); one that exists must
// be writable for this process (access(2), so the superuser may write any). False when the
// target cannot be looked at; `why` (when given) then says why.
bool MayReplaceExportTarget(const std::filesystem::path& target, ExportWriteError* why = nullptr);

// Replaces the file at `target` with the `n` bytes at `data`, as a whole or not at all
// (platform/AtomicFile.h), where MayReplaceExportTarget allows. False when nothing was written,
// `why` saying why; the file at `target`, if any, is then as it was byte for byte.
bool WriteExportFile(const std::filesystem::path& target, const void* data, std::size_t n, ExportWriteError& why);
