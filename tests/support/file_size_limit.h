// A full disk without root: while a FileSizeLimit lives, no file of this process may grow past the
// limit, and every write beyond it fails (EFBIG where a full disk gives ENOSPC), as late as a full
// disk makes it fail: after the bytes before the limit have gone through.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal_ = signal(SIGXFSZ, SIG_IGN);  // the write fails instead of killing the process
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t signal_;
};

}  // namespace test
