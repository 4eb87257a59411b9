// yoriai-sharesim: a network drive for the tests. Serves one backing
// directory at a mount point as one machine sees its share: every request
// waits a set time (the round trip), attributes are cached by the kernel
// for a set lifetime (the client's attribute cache, one per mount point),
// names for another (0 by default: a network client looks a name up again
// at every open, and opens and creates by name), and locks are passed through to the backing files, so
// two mount points of one backing directory behave like two machines on
// one server. With --no-locks the lock requests are left to the kernel,
// which keeps them per mount point: a share whose locks do not reach the
// server.
// With --attributes-by-name an open file's attributes are those of the file
// its name has now, as the kernel asks for them: a client that cannot tell
// a file another machine replaced while it was held open.
//
//   yoriai-sharesim BACKING MOUNTPOINT [--delay-us N] [--cache-s S] [--names-s S]
//                   [--no-locks] [--attributes-by-name] [--count FILE]
//
// Runs in the foreground until the mount point is unmounted
// (fusermount3 -u, or umount as root). With --count, SIGUSR1 writes the
// number of requests served so far to FILE (a decimal number and a line
// feed, the file made anew), so a benchmark can count the round trips of
// one action.
#define FUSE_USE_VERSION 35
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
  std::string backing;
  long delayUs = 1000;
  double cacheS = 1.0;
  double namesS = 0;
  bool locks = true;
  bool ownAttributes = true;
};

Options g;
std::atomic<long> g_requests{0};
char g_countPath[PATH_MAX];

// Async-signal-safe: digits by hand, the file written anew in one write.
void WriteCount(int) {
  char text[24];
  int n = sizeof text;
  text[--n] = '\n';
  long v = g_requests.load(std::memory_order_relaxed);
  do {
    text[--n] = char('0' + v % 10);
    v /= 10;
  } while (v > 0 && n > 0);
  const int fd = open(g_countPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!write(fd, text + n, sizeof text - size_t(n));
  close(fd);
}

// Every request costs one round trip.
void RoundTrip() {
  g_requests.fetch_add(1, std::memory_order_relaxed);
  if (g.delayUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(g.delayUs));
}

std::string Backing(const char* path) { return g.backing + path; }

int Err(int rc) { return rc < 0 ? -errno : rc; }

// The files this mount has open, by handle: the path each was opened
// under and the process that opened it (the thread, as the kernel names
// the caller; the tests' copies are single-threaded). A network client asks the server
// about the file it holds (NFS: no links left once another machine renamed
// a new file over its name; SMB: a stale handle), but the kernel asks for
// an open file's attributes (fstat) by its name, which another machine may
// have given to a new file since, and by the same request as for a lookup
// of the name. So a process that holds only a replaced file under a name
// is told the name's attributes with no links: its fstat never looks like
// the new file, and its lookups find what the name is now. After a removal
// the name says that nothing is there (SMB does so).
struct Held {
  std::string path;
  pid_t pid;
};
std::mutex g_heldMutex;
std::map<uint64_t, Held> g_held;

void Hold(const char* path, const fuse_file_info* fi) {
  std::lock_guard lock(g_heldMutex);
  g_held[fi->fh] = {path, fuse_get_context()->pid};
}

// Whether the calling process holds files open under `path`, none of them
// the file `named` the path has now.
bool HoldsOnlyAnother(const char* path, const struct stat& named) {
  const pid_t pid = fuse_get_context()->pid;
  std::lock_guard lock(g_heldMutex);
  bool another = false;
  for (const auto& [fh, held] : g_held) {
    struct stat st;
    if (held.pid != pid || held.path != path || fstat(int(fh), &st) != 0) continue;
    if (st.st_dev == named.st_dev && st.st_ino == named.st_ino) return false;
    another = true;
  }
  return another;
}

// A removal or rename through this mount moves the names of the files it
// has open: what was at `from` is at `to` now (the name goes when `to` is
// null), and what was at `to` has no name left.
void MoveHeld(const char* from, const char* to) {
  auto under = [](const std::string& path, const char* dir) {
    const size_t n = std::strlen(dir);
    return path.compare(0, n, dir) == 0 && (path.size() == n || path[n] == '/');
  };
  std::lock_guard lock(g_heldMutex);
  for (auto& [fh, held] : g_held) {
    if (to && under(held.path, to)) {
      held.path.clear();
    } else if (under(held.path, from)) {
      held.path = to ? to + held.path.substr(std::strlen(from)) : std::string();
    }
  }
}

void* Init(fuse_conn_info*, fuse_config* cfg) {
  cfg->use_ino = 1;
  cfg->hard_remove = 1;  // an unlinked open file is gone at once, as on a server
  cfg->nullpath_ok = 1;
  cfg->entry_timeout = g.namesS;
  cfg->negative_timeout = g.namesS;
  cfg->attr_timeout = g.cacheS;
  cfg->kernel_cache = 0;
  cfg->direct_io = 1;  // reads and writes reach the server, never a page cache
  return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi) {
  RoundTrip();
  if (fi) return Err(fstat(int(fi->fh), st));
  if (lstat(Backing(path).c_str(), st) != 0) return -errno;
  if (g.ownAttributes && HoldsOnlyAnother(path, *st)) st->st_nlink = 0;
  return 0;
}

int Access(const char* path, int mask) {
  RoundTrip();
  return Err(access(Backing(path).c_str(), mask));
}

int OpenDir(const char* path, fuse_file_info* fi) {
  RoundTrip();
  DIR* d = opendir(Backing(path).c_str());
  if (!d) return -errno;
  fi->fh = reinterpret_cast<uint64_t>(d);
  return 0;
}

int ReadDir(const char*, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info* fi, fuse_readdir_flags) {
  RoundTrip();
  DIR* d = reinterpret_cast<DIR*>(fi->fh);
  rewinddir(d);
  while (dirent* e = readdir(d)) fill(buf, e->d_name, nullptr, 0, fuse_fill_dir_flags(0));
  return 0;
}

int ReleaseDir(const char*, fuse_file_info* fi) {
  closedir(reinterpret_cast<DIR*>(fi->fh));
  return 0;
}

int Open(const char* path, fuse_file_info* fi) {
  RoundTrip();
  const int fd = open(Backing(path).c_str(), fi->flags & ~O_NONBLOCK);
  if (fd < 0) return -errno;
  fi->fh = uint64_t(fd);
  fi->direct_io = 1;
  Hold(path, fi);
  return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* fi) {
  RoundTrip();
  const int fd = open(Backing(path).c_str(), (fi->flags & ~O_NONBLOCK) | O_CREAT, mode);
  if (fd < 0) return -errno;
  fi->fh = uint64_t(fd);
  fi->direct_io = 1;
  Hold(path, fi);
  return 0;
}

int Read(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
  RoundTrip();
  return Err(int(pread(int(fi->fh), buf, size, offset)));
}

int Write(const char*, const char* buf, size_t size, off_t offset, fuse_file_info* fi) {
  RoundTrip();
  return Err(int(pwrite(int(fi->fh), buf, size, offset)));
}

int Truncate(const char* path, off_t size, fuse_file_info* fi) {
  RoundTrip();
  if (fi) return Err(ftruncate(int(fi->fh), size));
  return Err(truncate(Backing(path).c_str(), size));
}

int Release(const char*, fuse_file_info* fi) {
  // Closing the backing descriptor releases its locks, as a server does
  // when the client closes its handle.
  {
    std::lock_guard lock(g_heldMutex);
    g_held.erase(fi->fh);
  }
  close(int(fi->fh));
  return 0;
}

int Flush(const char*, fuse_file_info*) {
  RoundTrip();
  return 0;
}

int Fsync(const char*, int, fuse_file_info* fi) {
  RoundTrip();
  return Err(fsync(int(fi->fh)));
}

int Unlink(const char* path) {
  RoundTrip();
  const int rc = unlink(Backing(path).c_str());
  if (rc == 0) MoveHeld(path, nullptr);
  return Err(rc);
}

int MkDir(const char* path, mode_t mode) {
  RoundTrip();
  return Err(mkdir(Backing(path).c_str(), mode));
}

int RmDir(const char* path) {
  RoundTrip();
  return Err(rmdir(Backing(path).c_str()));
}

int Rename(const char* from, const char* to, unsigned int flags) {
  RoundTrip();
  if (flags) return -EINVAL;
  const int rc = rename(Backing(from).c_str(), Backing(to).c_str());
  if (rc == 0 && std::strcmp(from, to) != 0) MoveHeld(from, to);
  return Err(rc);
}

int Chmod(const char* path, mode_t mode, fuse_file_info* fi) {
  RoundTrip();
  if (fi) return Err(fchmod(int(fi->fh), mode));
  return Err(chmod(Backing(path).c_str(), mode));
}

int UTimens(const char* path, const timespec tv[2], fuse_file_info* fi) {
  RoundTrip();
  if (fi) return Err(futimens(int(fi->fh), tv));
  return Err(utimensat(AT_FDCWD, Backing(path).c_str(), tv, AT_SYMLINK_NOFOLLOW));
}

int StatFs(const char* path, struct statvfs* st) {
  RoundTrip();
  return Err(statvfs(Backing(path).c_str(), st));
}

// The kernel hands each lock of an open file description over with that
// description's own open, so an open file description lock on the backing
// descriptor gives the same exclusion between mount points as within one.
int Lock(const char*, fuse_file_info* fi, int cmd, struct flock* lock) {
  RoundTrip();
  if (cmd == F_SETLKW) return -EINVAL;  // only ever asked without blocking
  const int ofdCmd = cmd == F_GETLK ? F_OFD_GETLK : F_OFD_SETLK;
  lock->l_pid = 0;
  return Err(fcntl(int(fi->fh), ofdCmd, lock));
}

bool TakeOptions(int argc, char** argv, std::vector<char*>& fuseArgs) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--delay-us" && i + 1 < argc)
      g.delayUs = std::atol(argv[++i]);
    else if (a == "--cache-s" && i + 1 < argc)
      g.cacheS = std::atof(argv[++i]);
    else if (a == "--names-s" && i + 1 < argc)
      g.namesS = std::atof(argv[++i]);
    else if (a == "--no-locks")
      g.locks = false;
    else if (a == "--attributes-by-name")
      g.ownAttributes = false;
    else if (a == "--count" && i + 1 < argc && std::strlen(argv[i + 1]) < sizeof g_countPath) {
      std::strcpy(g_countPath, argv[++i]);
    } else if (a.rfind("--", 0) == 0)
      return false;
    else
      positional.push_back(a);
  }
  if (positional.size() != 2) return false;
  char real[PATH_MAX];
  if (!realpath(positional[0].c_str(), real)) return false;
  g.backing = real;
  static std::string mountPoint = positional[1];
  static std::string fsname = "fsname=yoriai-sharesim";
  fuseArgs = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-o"), fsname.data(), mountPoint.data()};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> fuseArgs;
  if (!TakeOptions(argc, argv, fuseArgs)) {
    std::fprintf(
        stderr,
        "usage: yoriai-sharesim BACKING MOUNTPOINT [--delay-us N] [--cache-s S] [--names-s S] [--no-locks] "
        "[--attributes-by-name] [--count FILE]\n");
    return 2;
  }
  if (g_countPath[0]) std::signal(SIGUSR1, WriteCount);
  fuse_operations ops{};
  ops.init = Init;
  ops.getattr = GetAttr;
  ops.access = Access;
  ops.opendir = OpenDir;
  ops.readdir = ReadDir;
  ops.releasedir = ReleaseDir;
  ops.open = Open;
  ops.create = Create;
  ops.read = Read;
  ops.write = Write;
  ops.truncate = Truncate;
  ops.release = Release;
  ops.flush = Flush;
  ops.fsync = Fsync;
  ops.unlink = Unlink;
  ops.mkdir = MkDir;
  ops.rmdir = RmDir;
  ops.rename = Rename;
  ops.chmod = Chmod;
  ops.utimens = UTimens;
  ops.statfs = StatFs;
  if (g.locks) ops.lock = Lock;
  return fuse_main(int(fuseArgs.size()), fuseArgs.data(), &ops, nullptr);
}
