#pragma once
// Every file-system, lock and clock call of the core goes through Env, so
// tests can inject failures (a full disk, a short write, a lock held by
// another copy, a vanished network directory) and set the clock.
//
// Descriptors are plain ints owned by the caller; Env never keeps state
// about them beyond what the kernel keeps.
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

namespace yoriai {

// What a directory entry is; kLink only where the call did not follow it.
enum class FileKind { kRegular, kDirectory, kLink, kOther };

struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  nlink_t links = 0;
  int64_t size = 0;
  time_t mtime = 0;
  long mtimeNsec = 0;  // 0 where the file system keeps whole seconds
  bool isDir = false;
  FileKind kind = FileKind::kOther;
  bool operator==(const FileIdentity& o) const { return dev == o.dev && ino == o.ino; }
};

// The same file, unchanged as far as a stat can tell.
inline bool SameState(const FileIdentity& a, const FileIdentity& b) {
  return a == b && a.size == b.size && a.mtime == b.mtime && a.mtimeNsec == b.mtimeNsec;
}

struct SpaceInfo {
  uint64_t totalBytes = 0;
  uint64_t freeBytes = 0;
};

// Results follow the system calls: >= 0 success, -1 with the errno returned
// through `err` (never through the global errno, so wrappers stay honest).
class Env {
 public:
  virtual ~Env() = default;

  virtual int Open(const std::string& path, int flags, mode_t mode, int& err) = 0;
  // Opens `rel` (a '/'-separated path) below the directory `root` without
  // following any symbolic link and without leaving `root` ("..", absolute
  // names): a link fails with ELOOP, a way out with EXDEV. O_PATH with
  // O_NOFOLLOW gives a descriptor of a final link itself, so FStat tells
  // what it is. The default checks component by component through Open,
  // for wrappers that do not forward it.
  virtual int OpenBeneath(const std::string& root, const std::string& rel, int flags, mode_t mode, int& err);
  // OpenBeneath from a descriptor of the root (O_PATH | O_DIRECTORY) the
  // caller keeps, sparing the root's open and close; -1 with ENOSYS where
  // it is not offered (the default), and the caller uses OpenBeneath.
  virtual int OpenBeneathAt(int rootFd, const std::string& rel, int flags, mode_t mode, int& err);
  virtual int Close(int fd, int& err) = 0;
  virtual ssize_t PRead(int fd, std::span<uint8_t> buf, int64_t offset, int& err) = 0;
  virtual ssize_t PWrite(int fd, std::span<const uint8_t> buf, int64_t offset, int& err) = 0;
  virtual int Truncate(int fd, int64_t length, int& err) = 0;
  virtual int Sync(int fd, int& err) = 0;
  virtual int FStat(int fd, FileIdentity& out, int& err) = 0;
  virtual int Stat(const std::string& path, FileIdentity& out, int& err) = 0;
  // Non-blocking exclusive (or shared, for read-only descriptors) open file
  // description lock on `offset`. EAGAIN/EACCES mean another holder.
  virtual int TryLock(int fd, int64_t offset, bool exclusive, int& err) = 0;
  virtual int Unlink(const std::string& path, int& err) = 0;
  virtual int Rename(const std::string& from, const std::string& to, int& err) = 0;
  // A second name `to` for the file `from`; EEXIST when `to` is taken, which
  // is never replaced.
  virtual int Link(const std::string& from, const std::string& to, int& err) = 0;
  virtual int MakeDir(const std::string& path, int& err) = 0;
  virtual int RemoveDir(const std::string& path, int& err) = 0;
  virtual int ListDir(const std::string& path, std::vector<std::string>& names, int& err) = 0;
  virtual int SpaceOf(const std::string& path, SpaceInfo& out, int& err) = 0;
  virtual int SetModTime(int fd, time_t mtime, int& err) = 0;
  // copy_file_range(2): up to `length` bytes of `in` from `inOffset` to
  // `out` at `outOffset`, in the kernel (on a share, by the server) where it
  // can; the count copied, which may be short (0 at the end of `in`), or -1.
  // The default fails with ENOSYS, for wrappers that do not forward it: the
  // caller copies through PRead and PWrite.
  virtual ssize_t CopyRange(int in, int64_t inOffset, int out, int64_t outOffset, size_t length, int& err);
  // access(2): 0 when this process may use `path` as `mode` (R_OK, W_OK,
  // X_OK, or F_OK) asks. The default is the system call itself.
  virtual int Access(const std::string& path, int mode, int& err);

  // Wall clock in seconds since the epoch; tests set it.
  virtual time_t Now() = 0;
  virtual void SleepMs(int ms) = 0;
  // A short sleep (lock back-off). The default rounds up to SleepMs, for
  // wrappers that do not forward it.
  virtual void SleepUs(int us);
  // Uniform in [0, bound); used for lock back-off jitter and salts of
  // nothing secret (the password salt comes from libsodium).
  virtual uint32_t Random(uint32_t bound) = 0;
};

// The real thing, on POSIX.
Env& DefaultEnv();

// DefaultEnv's OpenBeneath where the kernel lacks openat2: the same checks
// by hand, component by component from a descriptor of `root` with
// O_NOFOLLOW. Public so that tests run it on kernels that have openat2.
int OpenBeneathByHand(const std::string& root, const std::string& rel, int flags, mode_t mode, int& err);

}  // namespace yoriai
