// Whether an export may replace the file the user chose for it.
#pragma once

#include <filesystem>

// An export writes a new file beside the target and renames it over the target, which needs
// only the folder's permission: without this check a file the user made read-only would be
// replaced all the same. The rule is the document's save's: a target that does not exist yet may
// be made (whether its folder takes a new file is the write's to find out); one that exists must
// be writable for this process (access(2), so the superuser may write any). False when the
// target cannot be looked at.
bool MayReplaceExportTarget(const std::filesystem::path& target);
