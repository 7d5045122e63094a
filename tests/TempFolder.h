// Private folders for tests: each made fresh under the system temporary folder and removed, with
// everything in it, when its object goes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/SettingsStore.h"

class TempFolder {
public:
    // Throws std::runtime_error when no folder can be made (a test then fails instead of writing
    // somewhere shared).
    explicit TempFolder(std::string_view prefix = "korvane-test") {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder " + tmpl);
        path_ = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Removes `folder`, with everything in it, when the object goes, whatever the removal meets. For
// the steps of a bounded child of a death test (RunBounded in tests/app/AppTestSupport.h): the
// child ends by _exit, which runs no destructor of the scopes it leaves, so a TempFolder made
// outside the child's steps is never removed by the child. Such steps hold one of these as their
// first statement; one placed outside the steps does nothing, as the child never leaves its scope.
struct RemovedAtEnd {
    std::filesystem::path folder;
    ~RemovedAtEnd() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Points the process-wide settings store at a fresh private folder while the object lives, and
// back afterwards: for tests of what constructors and LoadRegistry read and write.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder() : saved_(SettingsStore::Instance().Folder()) {
        SettingsStore::Instance().SetFolder(folder_.Path());
    }
    ~ScopedSettingsFolder() { SettingsStore::Instance().SetFolder(saved_); }
    ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
    ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;

    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    TempFolder folder_{"korvane-settings"};
    std::filesystem::path saved_;
};

// For the test entries: XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR name fresh private
// folders before any test runs, so no test sees or changes the user's own settings (constructors
// read stored defaults) or the user's own desktop files (the document association lives in both),
// and no started program meets a Korvane of the user's or of another test program at the socket
// through which a start hands its document to a running program. The folders are made with mode
// 0700, as the runtime folder must be.
class TestConfigHome {
public:
    TestConfigHome() {
        setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", data_.Path().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    }

private:
    TempFolder config_;
    TempFolder data_{"korvane-data"};
    TempFolder runtime_{"korvane-run"};
};
