// Files the process writes may not grow beyond a size while the object lives: a write past it
// fails with EFBIG, whatever the user's permissions, root included. The limit is restored when
// the object goes. The limit is the whole process's: other threads writing files meanwhile meet
// it too.
//
// The signal a write past the limit raises (SIGXFSZ) is left as the test program's start set it:
// ignored, as every program of the project starts (platform/FileSizeSignal.h), so a test under
// this limit meets it as the program does. A test program that did not start so ends at the
// first write past the limit, which fails it loudly.
#pragma once

#include <sys/resource.h>

#include <cstdint>

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(std::uint64_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit r = saved_;
        r.rlim_cur = static_cast<rlim_t>(bytes);
        set_ = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~ScopedFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    // Whether the limit took effect (it cannot rise above the hard limit).
    bool Set() const { return set_; }

private:
    rlimit saved_{};
    bool set_ = false;
};
