#pragma once
// A scratch network directory for one benchmark, removed afterwards, and
// the bare calls the floors take: the lock, an open, a whole read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "store/SharedDir.h"

namespace yoriai::bench {

// The lock of the shared-file layer in one bare call: the sentinel byte,
// exclusive (F_WRLCK) or shared (F_RDLCK).
inline bool BareLock(int fd, short type = F_WRLCK) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockOffset;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Open, lock and the identity check of an open: the descriptor's and the
// name's identity agree. The file's size, or -1.
inline int64_t BareOpen(const std::string& path, int flags, short lockType, int& fd) {
  fd = ::open(path.c_str(), flags | O_CLOEXEC);
  struct stat byFd {
  }, byName{};
  if (fd < 0 || !BareLock(fd, lockType) || ::fstat(fd, &byFd) != 0 || ::stat(path.c_str(), &byName) != 0 ||
      byFd.st_ino != byName.st_ino) {
    return -1;
  }
  return byFd.st_size;
}

// The whole file in one read into a buffer that is not zero-filled.
inline std::unique_ptr<uint8_t[]> BareReadAll(int fd, int64_t size) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(size)]);
  if (::pread(fd, buffer.get(), size_t(size), 0) != size) return nullptr;
  return buffer;
}

class BenchDir {
 public:
  BenchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "yoriai-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
  }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace yoriai::bench
