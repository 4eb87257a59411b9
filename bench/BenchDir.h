#pragma once
// A scratch network directory for one benchmark, removed afterwards, and
// the bare lock the floors take.
#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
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
