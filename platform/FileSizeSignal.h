// A file-size limit (RLIMIT_FSIZE, the shell's `ulimit -f`) met as a failed write, not as the end
// of the program. By default the system ends a process whose write goes past the limit (the
// signal SIGXFSZ), whatever the program was doing: every open document and its unsaved work gone,
// and the temporary file of a save left behind at the limit's size. With the signal ignored, the
// write fails with EFBIG instead, and the program's own handling of a failed write (the file
// replaced whole or not at all, the temporary file removed, the reason shown) takes it like a full
// disk.
//
// Every program of the project that writes files calls IgnoreFileSizeSignal first in its main,
// before any thread starts (the setting is the whole process's), and so do the test programs,
// which start as the programs do. Programs it starts inherit the setting (an ignored signal stays
// ignored across exec), so a helper such as update-mime-database fails its write too rather than
// dying half-way.
//
// Header only and Qt-free, so that programs which link nothing else of the platform (Unlinker,
// kvanpack) share it.
#pragma once

#include <csignal>

// Sets SIGXFSZ to be ignored. True when the setting took effect (it cannot fail for this signal
// on Linux; the answer is for a caller that wants to be sure).
inline bool IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
}
