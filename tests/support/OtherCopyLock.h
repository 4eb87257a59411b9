#pragma once
// Another copy holding a file: its own open file description with the
// exclusive lock on the sentinel byte, taken with the bare system calls.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "store/SharedDir.h"

namespace yoriai::test {

class OtherCopyLock {
 public:
  explicit OtherCopyLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockOffset;
    fl.l_len = 1;
    locked_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
  }
  ~OtherCopyLock() { Release(); }
  OtherCopyLock(const OtherCopyLock&) = delete;
  OtherCopyLock& operator=(const OtherCopyLock&) = delete;
  bool locked() const { return locked_; }
  // The copy ends: its lock goes with its descriptor.
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    locked_ = false;
  }

 private:
  int fd_;
  bool locked_ = false;
};

}  // namespace yoriai::test
