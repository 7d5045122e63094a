// The user's own base folders of the freedesktop layout, as every desktop program finds them:
// the variable when it holds an absolute path, otherwise the fixed folder below the home folder.
// A relative value is ignored on purpose: it would make the folder depend on the working folder.
// Header only and Qt-free, so the settings store, the main program's association writer and
// Unlinker (which links nothing of the main program) all find the same folders.
#pragma once

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

// `variable` when set to an absolute path, else `belowHome` below $HOME (the password entry's
// home folder when HOME is unset or empty; "." when there is none either).
inline std::filesystem::path XdgHomeFolder(const char* variable, const char* belowHome) {
    const char* value = std::getenv(variable);
    if (value && *value && std::filesystem::path(value).is_absolute()) return value;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return std::filesystem::path(home && *home ? home : ".") / belowHome;
}

// $XDG_CONFIG_HOME, else ~/.config: settings, and the user's mimeapps.list.
inline std::filesystem::path XdgConfigHome() { return XdgHomeFolder("XDG_CONFIG_HOME", ".config"); }

// $XDG_DATA_HOME, else ~/.local/share: the user's MIME packages, desktop files and icons.
inline std::filesystem::path XdgDataHome() { return XdgHomeFolder("XDG_DATA_HOME", ".local/share"); }

// $XDG_CACHE_HOME, else ~/.cache: files the program makes for others to take (the drawing export's
// DXF), which may be lost without harm.
inline std::filesystem::path XdgCacheHome() { return XdgHomeFolder("XDG_CACHE_HOME", ".cache"); }
