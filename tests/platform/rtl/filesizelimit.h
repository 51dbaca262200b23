#pragma once
// While it lives, no file of this process may grow beyond the given size: a write past it
// fails as on a full disk (EFBIG instead of ENOSPC), with no root and no special mount.

#include <csignal>
#include <sys/resource.h>

struct TFileSizeLimit {
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved);
        // The signal would end the process; ignored, the write returns its error instead.
        SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, SavedHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit Saved{};
    void (*SavedHandler)(int) = SIG_DFL;
};
