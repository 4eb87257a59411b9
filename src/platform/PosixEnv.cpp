/*
 * Carries out Env's operations with POSIX and Linux calls, turning errno into the err argument
 * through Checked. Opening below a root goes through openat2 while the kernel offers it, and
 * otherwise through a walk that checks one component at a time. A flag in the one shared PosixEnv
 * remembers that openat2 is missing. Env's default methods, for wrappers that forward less, and
 * the mapping from errno to DOS error codes are defined here too.
 */
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <random>
#include <thread>

#include "platform/Env.h"
#include "platform/Status.h"

namespace yoriai {
namespace {

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.links = st.st_nlink;
  id.size = st.st_size;
  id.mtime = st.st_mtime;
  id.mtimeNsec = st.st_mtim.tv_nsec;
  id.isDir = S_ISDIR(st.st_mode);
  // A link shows up only through a descriptor opened with O_PATH and O_NOFOLLOW; Stat follows
  // links and reports their target.
  id.kind = S_ISREG(st.st_mode)   ? FileKind::kRegular
            : S_ISDIR(st.st_mode) ? FileKind::kDirectory
            : S_ISLNK(st.st_mode) ? FileKind::kLink
                                  : FileKind::kOther;
  return id;
}

// The components of a relative path; false (EXDEV) when one is "..", or
// the path is absolute, since either could lead out of the root.
bool SplitBeneath(const std::string& rel, std::vector<std::string>& parts, int& err) {
  parts.clear();
  if (!rel.empty() && rel[0] == '/') {
    err = EXDEV;
    return false;
  }
  size_t pos = 0;
  // The comparison includes the end, and pos then moves past it to stop the loop. "a//./b/" gives
  // a and b; an empty path gives no parts and still succeeds.
  while (pos <= rel.size()) {
    size_t next = rel.find('/', pos);
    if (next == std::string::npos) next = rel.size();
    std::string part = rel.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    // Refused wherever it stands: "a/../b" fails although it would stay below the root.
    if (part == "..") {
      err = EXDEV;
      return false;
    }
    parts.push_back(std::move(part));
  }
  return true;
}

// An intermediate component must be a directory, and is never followed if
// it is a link.
int CheckStep(const FileIdentity& id, int& err) {
  if (id.kind == FileKind::kDirectory) return 0;
  // Opening a link with O_PATH and O_NOFOLLOW succeeds, so it is here that a link in the middle of
  // a path is turned into ELOOP.
  err = id.kind == FileKind::kLink ? ELOOP : ENOTDIR;
  return -1;
}

// Wraps a call that reports through errno into the (result, err) form.
template <typename T>
T Checked(T result, int& err) {
  // Must run straight after the system call, before another call can change errno. Success sets
  // err to 0, so no older error remains in it.
  err = result < 0 ? errno : 0;
  return result;
}

class PosixEnv final : public Env {
 public:
  int Open(const std::string& path, int flags, mode_t mode, int& err) override {
    // O_CLOEXEC keeps the descriptor from being inherited by a program this process starts.
    return Checked(::open(path.c_str(), flags | O_CLOEXEC, mode), err);
  }
  int OpenBeneath(const std::string& root, const std::string& rel, int flags, mode_t mode,
                  int& err) override {
    // Relaxed order is enough: a thread that still reads the old value makes one openat2 call that
    // fails, and then falls back.
    if (haveOpenat2_.load(std::memory_order_relaxed)) {
      int rootFd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (rootFd < 0) return Checked(rootFd, err);
      int fd = Openat2Beneath(rootFd, rel, flags, mode, err);
      ::close(rootFd);
      // Only ENOSYS leads on to the walk by hand. Other errors, such as ELOOP or EXDEV, are the
      // answer, and err was saved before the root was closed.
      if (err != ENOSYS) return fd;
    }
    return OpenBeneathByHand(root, rel, flags, mode, err);
  }
  int OpenBeneathAt(int rootFd, const std::string& rel, int flags, mode_t mode, int& err) override {
    if (!haveOpenat2_.load(std::memory_order_relaxed)) {
      err = ENOSYS;
      return -1;
    }
    return Openat2Beneath(rootFd, rel, flags, mode, err);
  }
  int Close(int fd, int& err) override { return Checked(::close(fd), err); }
  ssize_t PRead(int fd, std::span<uint8_t> buf, int64_t offset, int& err) override {
    // One call may read fewer bytes than the buffer holds, and gives 0 at the end of the file; the
    // caller has to handle a short count. PWrite can fall short likewise.
    return Checked(::pread(fd, buf.data(), buf.size(), offset), err);
  }
  ssize_t PWrite(int fd, std::span<const uint8_t> buf, int64_t offset, int& err) override {
    return Checked(::pwrite(fd, buf.data(), buf.size(), offset), err);
  }
  int Truncate(int fd, int64_t length, int& err) override { return Checked(::ftruncate(fd, length), err); }
  int Sync(int fd, int& err) override { return Checked(::fsync(fd), err); }
  int FStat(int fd, FileIdentity& out, int& err) override {
    struct stat st {};
    int r = Checked(::fstat(fd, &st), err);
    // On failure out keeps what the caller had in it.
    if (r == 0) out = IdentityOf(st);
    return r;
  }
  int Stat(const std::string& path, FileIdentity& out, int& err) override {
    struct stat st {};
    int r = Checked(::stat(path.c_str(), &st), err);
    if (r == 0) out = IdentityOf(st);
    return r;
  }
  int TryLock(int fd, int64_t offset, bool exclusive, int& err) override {
    // Zeroing matters: an open file description lock requires l_pid to be 0. The lock covers one
    // byte and belongs to the open description, so two separate opens conflict even within one
    // process.
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    return Checked(::fcntl(fd, F_OFD_SETLK, &fl), err);
  }
  int Unlink(const std::string& path, int& err) override { return Checked(::unlink(path.c_str()), err); }
  int Rename(const std::string& from, const std::string& to, int& err) override {
    return Checked(::rename(from.c_str(), to.c_str()), err);
  }
  int Link(const std::string& from, const std::string& to, int& err) override {
    return Checked(::link(from.c_str(), to.c_str()), err);
  }
  int MakeDir(const std::string& path, int& err) override {
    // The process's umask takes its bits away from 0777.
    return Checked(::mkdir(path.c_str(), 0777), err);
  }
  int RemoveDir(const std::string& path, int& err) override { return Checked(::rmdir(path.c_str()), err); }
  int ListDir(const std::string& path, std::vector<std::string>& names, int& err) override {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
      err = errno;
      return -1;
    }
    // Cleared only once the directory is open, so a failed open leaves the caller's list alone.
    names.clear();
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    err = 0;
    return 0;
  }
  int SpaceOf(const std::string& path, SpaceInfo& out, int& err) override {
    struct statvfs vfs {};
    int r = Checked(::statvfs(path.c_str(), &vfs), err);
    if (r == 0) {
      // Block counts are in units of f_frsize and are widened before multiplying: 1000 blocks of
      // 4096 make 4096000 bytes. f_bavail leaves out blocks reserved for the superuser.
      out.totalBytes = uint64_t(vfs.f_blocks) * vfs.f_frsize;
      out.freeBytes = uint64_t(vfs.f_bavail) * vfs.f_frsize;
    }
    return r;
  }
  int SetModTime(int fd, time_t mtime, int& err) override {
    // The first entry is the access time, which stays as it is; the modification time is set to a
    // whole second.
    struct timespec times[2] = {{0, UTIME_OMIT}, {mtime, 0}};
    return Checked(::futimens(fd, times), err);
  }
  ssize_t CopyRange(int in, int64_t inOffset, int out, int64_t outOffset, size_t length, int& err) override {
    // The call advances the offsets it is given, so it gets local copies; the descriptors' own
    // file positions do not move.
    loff_t from = inOffset, to = outOffset;
    return Checked(::copy_file_range(in, &from, out, &to, length, 0), err);
  }
  time_t Now() override { return ::time(nullptr); }
  void SleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void SleepUs(int us) override { std::this_thread::sleep_for(std::chrono::microseconds(us)); }
  uint32_t Random(uint32_t bound) override {
    // One generator for each thread, seeded at its first use, needs no lock. A bound of 0 gives 0
    // instead of a division by zero.
    thread_local std::minstd_rand gen{std::random_device{}()};
    return bound ? uint32_t(gen() % bound) : 0;
  }

 private:
  // openat2 below `rootFd`; ENOSYS when it cannot be had for this call.
  int Openat2Beneath(int rootFd, const std::string& rel, int flags, mode_t mode, int& err) {
    open_how how{};
    how.flags = uint64_t(flags | O_CLOEXEC);
    // openat2 refuses a mode with EINVAL when no file can be created, where plain open would
    // ignore it.
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    // The kernel rejects an empty name; "." opens the root itself, as the walk by hand does.
    const char* name = rel.empty() ? "." : rel.c_str();
    int fd = int(::syscall(SYS_openat2, rootFd, name, &how, sizeof how));
    err = fd < 0 ? errno : 0;
    // Some container filters answer a system call they do not know with
    // EPERM: that one call is made by hand.
    if (err == ENOSYS) haveOpenat2_.store(false, std::memory_order_relaxed);  // and stays so
    // The flag stays set, so later calls try openat2 again. If the EPERM was genuine, the walk by
    // hand meets it and reports it.
    if (err == EPERM) err = ENOSYS;
    return fd;
  }

  // Starts hopeful and only ever changes to false, so threads need no further agreement about it.
  std::atomic<bool> haveOpenat2_{true};
};

}  // namespace

int Env::OpenBeneathAt(int, const std::string&, int, mode_t, int& err) {
  err = ENOSYS;
  return -1;
}
ssize_t Env::CopyRange(int, int64_t, int, int64_t, size_t, int& err) {
  err = ENOSYS;
  return -1;
}
// Rounds up, so a short wait never becomes none: 1 and 1000 microseconds give 1 ms, 1001 give 2.
void Env::SleepUs(int us) { SleepMs((us + 999) / 1000); }
int Env::Access(const std::string& path, int mode, int& err) {
  return Checked(::access(path.c_str(), mode), err);
}
int Env::OpenBeneath(const std::string& root, const std::string& rel, int flags, mode_t mode, int& err) {
  std::vector<std::string> parts;
  if (!SplitBeneath(rel, parts, err)) return -1;
  std::string path = root;
  // Stops before the last component, which is opened below with the caller's flags and may be
  // something other than a directory.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    path += "/" + parts[i];
    int fd = Open(path, O_PATH | O_NOFOLLOW, 0, err);
    if (fd < 0) return -1;
    FileIdentity id;
    int r = FStat(fd, id, err);
    // A separate variable, so that closing does not overwrite the error FStat left in err.
    int closeErr;
    Close(fd, closeErr);
    if (r != 0 || CheckStep(id, err) != 0) return -1;
  }
  if (!parts.empty()) path += "/" + parts.back();
  // With no parts this opens the root itself.
  return Open(path, flags | O_NOFOLLOW, mode, err);
}

// Each step is opened from the descriptor of the directory just checked, not from a path looked up
// again. For "a/b/c", a and b are opened as steps and c with the caller's flags.
int OpenBeneathByHand(const std::string& root, const std::string& rel, int flags, mode_t mode, int& err) {
  std::vector<std::string> parts;
  if (!SplitBeneath(rel, parts, err)) return -1;
  int dirFd = Checked(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), err);
  if (dirFd < 0) return -1;
  // An empty path means the root; with this one part the loop is skipped and the final open takes
  // ".".
  if (parts.empty()) parts.push_back(".");
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    int next = Checked(::openat(dirFd, parts[i].c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC), err);
    ::close(dirFd);
    if (next < 0) return -1;
    struct stat st {};
    if (Checked(::fstat(next, &st), err) != 0 || CheckStep(IdentityOf(st), err) != 0) {
      ::close(next);
      return -1;
    }
    // The previous directory is already closed, so one descriptor is held between steps and the
    // final close releases the last.
    dirFd = next;
  }
  int fd = Checked(::openat(dirFd, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode), err);
  ::close(dirFd);
  return fd;
}

Env& DefaultEnv() {
  // One instance for the whole process, created at first use, so its callers share what it learned
  // about openat2.
  static PosixEnv env;
  return env;
}

int DosErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return kDosAccessDenied;
    case EAGAIN:
    case EBUSY:
    // EAGAIN is also what TryLock reports when another holder has the byte, so a held lock reads
    // as a sharing violation.
    case ETXTBSY:
      return kDosSharingViolation;
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    // A stale handle means the server no longer knows the file, so it counts with the network
    // errors.
    case ESTALE:
    case ENOLINK:
    case ECOMM:
      return kDosNetPathNotFound;
    // Also takes the ELOOP and EXDEV that the OpenBeneath functions give for links and ways out of
    // the root.
    default:
      return kDosGeneralFailure;
  }
}

}  // namespace yoriai
