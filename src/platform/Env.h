#pragma once
// Every file-system, lock and clock call of the core goes through Env, so
// tests can inject failures (a full disk, a short write, a lock held by
// another copy, a vanished network directory) and set the clock.
//
// Descriptors are plain ints owned by the caller; Env never keeps state
// about them beyond what the kernel keeps.
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>
#include <sys/types.h>

namespace yoriai {

struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  nlink_t links = 0;
  int64_t size = 0;
  time_t mtime = 0;
  bool isDir = false;
  bool operator==(const FileIdentity& o) const { return dev == o.dev && ino == o.ino; }
};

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
  virtual int MakeDir(const std::string& path, int& err) = 0;
  virtual int RemoveDir(const std::string& path, int& err) = 0;
  virtual int ListDir(const std::string& path, std::vector<std::string>& names, int& err) = 0;
  virtual int SpaceOf(const std::string& path, SpaceInfo& out, int& err) = 0;
  virtual int SetModTime(int fd, time_t mtime, int& err) = 0;
  // access(2): 0 when this process may use `path` as `mode` (R_OK, W_OK,
  // X_OK, or F_OK) asks. The default is the system call itself.
  virtual int Access(const std::string& path, int mode, int& err);

  // Wall clock in seconds since the epoch; tests set it.
  virtual time_t Now() = 0;
  virtual void SleepMs(int ms) = 0;
  // Uniform in [0, bound); used for lock back-off jitter and salts of
  // nothing secret (the password salt comes from libsodium).
  virtual uint32_t Random(uint32_t bound) = 0;
};

// The real thing, on POSIX.
Env& DefaultEnv();

}  // namespace yoriai
