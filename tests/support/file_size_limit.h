#pragma once
// A disk that takes only so many bytes of a file: the soft limit on the size of the files this
// process writes is lowered (the hard limit stays), with SIGXFSZ ignored so that a write past it
// fails (EFBIG) instead of ending the process. Both come back when the guard goes. A guard that
// leaves the signal alone tests that the program ignores it itself.
#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes, bool ignoreSignal = true) : ignored_(ignoreSignal) {
        if (ignored_) signal_ = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        lowered_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        if (lowered_) ::setrlimit(RLIMIT_FSIZE, &old_);
        if (ignored_) std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Lowered() const { return lowered_; }

  private:
    bool ignored_ = true;
    rlimit old_{};
    bool lowered_ = false;
    void (*signal_)(int) = SIG_DFL;
};
