// Files the process writes may not grow beyond a size while the object lives: a write past it
// fails with EFBIG (SIGXFSZ, which would end the process, is ignored meanwhile), whatever the
// user's permissions, root included. Both are restored when the object goes. The limit is the
// whole process's: other threads writing files meanwhile meet it too.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(std::uint64_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = saved_;
        r.rlim_cur = static_cast<rlim_t>(bytes);
        set_ = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    // Whether the limit took effect (it cannot rise above the hard limit).
    bool Set() const { return set_; }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
    bool set_ = false;
};
