/*
 * Wraps a real file environment and makes chosen operations fail. A call may first ask a hook that
 * looks at its path, then the numbered fault plan, and only then reaches the real environment; an
 * injected failure returns -1 with the error number in err. Writes and range copies also pass
 * through a shared admission step that can shorten them. Opening records each descriptor's path,
 * because later calls get only the descriptor while the hooks want a path.
 */
#include "FaultEnv.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

namespace yoriai::test {

const char* FaultModeName(FaultMode mode) {
  switch (mode) {
    case FaultMode::kNone:
      return "none";
    case FaultMode::kFullDisk:
      return "full disk";
    case FaultMode::kIoError:
      return "I/O error";
    case FaultMode::kStop:
      return "stop";
  }
  return "?";
}

// Counts the step even when no fault is planned, so a clean run yields the number of steps to fail
// one by one. With plan.at 3, an I/O error hits step 3 alone, a stop hits step 3 and all after it,
// and a full disk hits step 3 and later steps that grow.
int FaultEnv::Mutate(bool grows) {
  const int k = ++mutations;
  switch (plan.mode) {
    case FaultMode::kNone:
      return 0;
    case FaultMode::kFullDisk:
      return k == plan.at || (k > plan.at && grows) ? ENOSPC : 0;
    case FaultMode::kIoError:
      return k == plan.at ? EIO : 0;
    case FaultMode::kStop:
      return k >= plan.at ? EIO : 0;
  }
  return 0;
}

int FaultEnv::Check(const PathHook& hook, const std::string& path, int& err) {
  if (!hook) return 0;
  // A hook returns 0 to let the call through, or the error number to report.
  err = hook(path);
  return err ? -1 : 0;
}

int FaultEnv::Open(const std::string& path, int flags, mode_t mode, int& err) {
  if (Check(openFault, path, err)) return -1;
  if (Stopped() && (flags & (O_CREAT | O_TRUNC))) {
    err = EIO;
    return -1;
  }
  int fd = real_.Open(path, flags, mode, err);
  if (fd >= 0) paths_[fd] = path;
  return fd;
}

int FaultEnv::OpenBeneath(const std::string& root, const std::string& rel, int flags, mode_t mode, int& err) {
  const std::string path = rel.empty() ? root : root + "/" + rel;
  if (Check(openFault, path, err)) return -1;
  if (Stopped() && (flags & (O_CREAT | O_TRUNC))) {
    err = EIO;
    return -1;
  }
  // This path goes through the base class's implementation instead of real_'s, and records no
  // descriptor here.
  if (pathOnlyBeneath) return Env::OpenBeneath(root, rel, flags, mode, err);
  int fd = real_.OpenBeneath(root, rel, flags, mode, err);
  if (fd >= 0) paths_[fd] = path;
  return fd;
}

int FaultEnv::Close(int fd, int& err) {
  // The path is copied before the entry goes, since closeFault needs it afterwards. That hook runs
  // after the real close, so a reported failure still leaves the descriptor closed.
  std::string path = paths_[fd];
  paths_.erase(fd);
  int r = real_.Close(fd, err);
  if (r == 0 && Check(closeFault, path, err)) return -1;
  return r;
}

ssize_t FaultEnv::PRead(int fd, std::span<uint8_t> buf, int64_t offset, int& err) {
  if (Check(readFault, paths_[fd], err)) return -1;
  return real_.PRead(fd, buf, offset, err);
}

// Returns how many of the bytes may be written, possibly fewer than asked, or -1 with err set.
int64_t FaultEnv::Admit(int fd, int64_t offset, size_t length, int& err) {
  if (int e = Mutate(true)) {
    if (e != ENOSPC) {
      err = e;
      return -1;
    }
    // A full disk still takes what needs no new space (the bytes within the
    // file's length); at k it takes half of what it was given, then nothing.
    FileIdentity id;
    int statErr;
    const int64_t room = real_.FStat(fd, id, statErr) == 0 ? std::max<int64_t>(0, id.size - offset) : 0;
    // For a 100-byte file, 40 bytes at offset 90 have room for 10. The step numbered plan.at
    // admits 20, half the request; a later one admits only 10, and one starting at the end gets
    // ENOSPC.
    size_t fits = size_t(std::min<int64_t>(room, int64_t(length)));
    if (mutations == plan.at && length >= 2) fits = std::max(fits, length / 2);
    if (fits == 0) {
      err = ENOSPC;
      return -1;
    }
    length = fits;
  }
  // A negative budget means no limit. Otherwise a write is cut to what is left, and fails once
  // nothing is.
  if (writeBudget >= 0) {
    if (writeBudget == 0) {
      err = ENOSPC;
      return -1;
    }
    length = size_t(std::min<int64_t>(int64_t(length), writeBudget));
  }
  return int64_t(length);
}

ssize_t FaultEnv::PWrite(int fd, std::span<const uint8_t> buf, int64_t offset, int& err) {
  const int64_t admitted = Admit(fd, offset, buf.size(), err);
  if (admitted < 0) return -1;
  ssize_t n = real_.PWrite(fd, buf.first(size_t(admitted)), offset, err);
  // The budget is charged with what was really written, which may be less than was admitted.
  if (n > 0 && writeBudget >= 0) writeBudget -= n;
  return n;
}

ssize_t FaultEnv::CopyRange(int in, int64_t inOffset, int out, int64_t outOffset, size_t length, int& err) {
  if (Check(copyFault, paths_[out], err) || Check(readFault, paths_[in], err)) return -1;
  // Zero reports that nothing was copied, without counting a step; a negative value sets no cap on
  // the piece.
  if (copyPieceBytes == 0) return 0;
  if (copyPieceBytes > 0) length = size_t(std::min<int64_t>(int64_t(length), copyPieceBytes));
  const int64_t admitted = Admit(out, outOffset, length, err);
  if (admitted < 0) return -1;
  ssize_t n = real_.CopyRange(in, inOffset, out, outOffset, size_t(admitted), err);
  if (n > 0 && writeBudget >= 0) writeBudget -= n;
  return n;
}

int FaultEnv::Truncate(int fd, int64_t length, int& err) {
  if ((err = Mutate(false))) return -1;
  return real_.Truncate(fd, length, err);
}
int FaultEnv::Sync(int fd, int& err) {
  if (Check(syncFault, paths_[fd], err)) return -1;
  if ((err = Mutate(false))) return -1;
  // Skipping comes after the hook and the count, so step numbers stay the same with or without
  // real syncs.
  return skipSync ? 0 : real_.Sync(fd, err);
}
int FaultEnv::FStat(int fd, FileIdentity& out, int& err) {
  if (fstatFault && Check(fstatFault, paths_[fd], err)) return -1;
  return real_.FStat(fd, out, err);
}
int FaultEnv::Stat(const std::string& path, FileIdentity& out, int& err) {
  if (Check(statFault, path, err)) return -1;
  return real_.Stat(path, out, err);
}

int FaultEnv::TryLock(int fd, int64_t offset, bool exclusive, int& err) {
  // Attempts refused by the hook count too.
  ++lockAttempts;
  if (Check(lockFault, paths_[fd], err)) return -1;
  return real_.TryLock(fd, offset, exclusive, err);
}

int FaultEnv::Unlink(const std::string& path, int& err) {
  if (Check(unlinkFault, path, err)) return -1;
  if ((err = Mutate(false))) return -1;
  return real_.Unlink(path, err);
}

int FaultEnv::Rename(const std::string& from, const std::string& to, int& err) {
  // The hook is given the target name, not the source; Link shares the same hook.
  if (Check(renameFault, to, err)) return -1;
  if ((err = Mutate(false))) return -1;
  return real_.Rename(from, to, err);
}

int FaultEnv::Link(const std::string& from, const std::string& to, int& err) {
  if (Check(renameFault, to, err)) return -1;
  if ((err = Mutate(false))) return -1;
  return real_.Link(from, to, err);
}

int FaultEnv::MakeDir(const std::string& path, int& err) {
  // A new directory counts as growth, so it keeps failing after the disk fills, while removals
  // fail only at the planned step.
  if ((err = Mutate(true))) return -1;
  return real_.MakeDir(path, err);
}
int FaultEnv::RemoveDir(const std::string& path, int& err) {
  if ((err = Mutate(false))) return -1;
  return real_.RemoveDir(path, err);
}
int FaultEnv::ListDir(const std::string& path, std::vector<std::string>& names, int& err) {
  return real_.ListDir(path, names, err);
}
int FaultEnv::SpaceOf(const std::string& path, SpaceInfo& out, int& err) {
  if (Check(spaceFault, path, err)) return -1;
  int r = real_.SpaceOf(path, out, err);
  if (r == 0 && freeBytes >= 0) out.freeBytes = uint64_t(freeBytes);
  return r;
}
int FaultEnv::SetModTime(int fd, time_t mtime, int& err) {
  // Not counted as a step, so it never shifts the plan's numbering.
  if (Stopped()) {
    err = EIO;
    return -1;
  }
  return real_.SetModTime(fd, mtime, err);
}
int FaultEnv::Access(const std::string& path, int mode, int& err) {
  if (Check(accessFault, path, err)) return -1;
  return real_.Access(path, mode, err);
}

uint32_t FaultEnv::Random(uint32_t bound) {
  seed_ = seed_ * 1103515245u + 12345u;
  // The low 8 bits are dropped because they repeat quickly in a generator of this kind. A bound of
  // 0 gives 0 but still advances the seed.
  return bound ? (seed_ >> 8) % bound : 0;
}

}  // namespace yoriai::test
