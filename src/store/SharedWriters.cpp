// The shared writers built on SharedDir's opens: record appends, copies
// and whole-file replacement.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {
namespace {

// Pieces a copy is read and written in where the kernel does not copy:
// few round trips on a share.
constexpr size_t kCopyChunkBytes = size_t(1) << 20;

// copy_file_range's answers for a pair of files it does not copy (other
// file systems on older kernels, a file system without it, a filter that
// forbids the call): the copy goes on through reads and writes.
bool KernelCopyRefused(int err) {
  return err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP ||
         err == EPERM;
}

std::string DirectoryOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? "." : path.substr(0, cut);
}

}  // namespace

Status SharedDir::AppendRecord(const std::string& path, std::span<const uint8_t> record,
                               int64_t maxBytes) const {
  if (record.empty()) return Status::Fail(kDosGeneralFailure, path);  // no frame to keep
  SharedFile f = OpenAppend(path);
  if (!f.ok()) return f.status();
  int64_t size = 0;
  if (Status known = f.Size(size); !known) return known;
  // A tail that is not a whole record was left by a writer that died; it
  // is cut so the new record lands on the frame.
  int64_t end = size - size % int64_t(record.size());
  // The readers take at most kMaxListRecords records: one more would make
  // the whole list unreadable, so it is refused as full.
  const bool full = end / int64_t(record.size()) >= kMaxListRecords;
  if (full || end + int64_t(record.size()) > maxBytes) {
    (void)CloseShared(f);
    Status refused = Status::Fail(kDosGeneralFailure, f.path(), full ? EOVERFLOW : EFBIG);
    Report(refused);
    return refused;
  }
  Status s = end != size ? f.Truncate(end) : Status::Ok();
  if (s.ok()) s = f.WriteAt(end, record);
  if (!s.ok()) (void)f.Truncate(end);  // a record that did not fit leaves no tail
  Status c = CloseShared(f);
  return s.ok() ? c : s;
}

Status SharedDir::CopyFileIfRoom(const std::string& source, const std::string& target) const {
  SharedFile in = OpenShared(source, kOpenRead);
  if (!in.ok()) return in.status();
  int64_t size = 0, room = 0;
  // Asked of the directory: the target's own name is new, and looking for
  // it again costs a round trip per spelling on a share.
  if (!in.Size(size) || !DiskSpace(DirectoryOf(target), true, room) || size > room) {
    return Status::Fail(kDosGeneralFailure, target);
  }
  // Copied under a temporary name beside the target and renamed when
  // whole, so the target's name never shows a part of the file. A target
  // that exists stays locked across the rename, so a writer waiting for it
  // finds the new file and lands there.
  SharedFile old = OpenShared(target, kOpenReadWrite);  // missing: nothing to hold
  Status s = WriteReplacing(target, [&](int out, const std::string& temp) {
    Status copied = CopyContent(in, size, out, temp);
    int err;
    time_t mtime = 0;
    (void)in.ModTime(mtime);  // a date it cannot tell is left at 0, as fstat gives nothing
    if (copied.ok() && env_->SetModTime(out, mtime, err) != 0) {
      copied = Status::Fail(kDosGeneralFailure, temp, err);
    }
    return copied;
  });
  if (old.ok()) (void)CloseShared(old);  // replaced or kept whole: nothing was written through it
  (void)CloseShared(in);
  return s;
}

Status SharedDir::CopyContent(const SharedFile& in, int64_t size, int out, const std::string& temp) const {
  // The `size` bytes the source had under its lock, by the kernel in as few
  // calls as it takes; where it refuses, or stops short of the size (some
  // file systems answer 0 for what they cannot copy), in pieces read and
  // written, which also tell a source that really ended early.
  int64_t offset = 0;
  int err;
  for (bool inKernel = true; inKernel && offset < size;) {
    const ssize_t n = env_->CopyRange(in.fd_, offset, out, offset, size_t(size - offset), err);
    if (n < 0 && !KernelCopyRefused(err)) return Status::Fail(kDosGeneralFailure, temp, err);
    inKernel = n > 0;
    if (n > 0) offset += n;
  }
  std::vector<uint8_t> chunk;
  while (offset < size) {
    chunk.resize(size_t(std::min<int64_t>(size - offset, int64_t(kCopyChunkBytes))));
    int64_t n = 0;
    if (!in.ReadAt(offset, chunk, n)) return Status::Fail(kDosGeneralFailure, in.path());
    if (n == 0) break;  // the source is shorter than its lock's fstat said
    for (int64_t done = 0; done < n;) {
      ssize_t w = env_->PWrite(out, std::span<const uint8_t>(chunk.data() + done, size_t(n - done)),
                               offset + done, err);
      if (w <= 0) return Status::Fail(kDosGeneralFailure, temp, w < 0 ? err : 0);
      done += w;
    }
    offset += n;
  }
  return Status::Ok();
}

SharedFile SharedDir::TakeLeftover(const std::string& path) const {
  bool retry = false;
  return OpenOnce(path, kOpenReadWrite, true, retry);
}

Status SharedDir::ForEachLeftover(
    const std::string& dirPath,
    const std::function<void(const std::string& name, SharedFile& held)>& fn) const {
  std::vector<std::string> names;
  int err;
  const std::string dir = Resolve(dirPath);
  if (env_->ListDir(dir, names, err) != 0) return Status::Fail(DosErrorFromErrno(err), dir, err);
  for (const std::string& name : names) {
    if (!IsTemporaryFileName(name)) continue;
    if (SharedFile held = TakeLeftover(dir + "/" + name); held.ok()) fn(name, held);
  }
  return Status::Ok();
}

Status SharedDir::LeftoverTemporaries(const std::string& dirPath, std::vector<std::string>& names) const {
  names.clear();
  const Status listed =
      ForEachLeftover(dirPath, [&](const std::string& name, SharedFile&) { names.push_back(name); });
  std::sort(names.begin(), names.end());
  return listed;
}

void SharedDir::RemoveLeftoverTemporaries(const std::string& dirPath) const {
  // Removed under its lock: a copy that is still writing it holds it.
  (void)ForEachLeftover(dirPath, [&](const std::string&, SharedFile& held) {
    int err;
    env_->Unlink(held.path(), err);
  });
}

namespace {

Status WriteAll(Env& env, int out, const std::string& temp, std::span<const uint8_t> content) {
  int err;
  for (size_t done = 0; done < content.size();) {
    ssize_t n = env.PWrite(out, content.subspan(done), int64_t(done), err);
    if (n <= 0) return Status::Fail(kDosGeneralFailure, temp, n < 0 ? err : 0);
    done += size_t(n);
  }
  return Status::Ok();
}

}  // namespace

Status SharedDir::ReplaceFile(const std::string& path, std::span<const uint8_t> content) const {
  return WriteReplacing(
      path, [&](int out, const std::string& temp) { return WriteAll(*env_, out, temp, content); });
}

Status SharedDir::CreateWholeFile(const std::string& path, std::span<const uint8_t> content) const {
  return WriteReplacing(
      path, [&](int out, const std::string& temp) { return WriteAll(*env_, out, temp, content); }, false);
}

Status SharedDir::WriteReplacing(const std::string& path,
                                 const std::function<Status(int out, const std::string& temp)>& fill,
                                 bool overwrite) const {
  std::string target = Resolve(path);
  std::string dir = DirectoryOf(target);
  // A unique temporary name, so two copies replacing files in one
  // directory never share one. It is locked from its creation until after
  // the rename; one that was taken for a leftover between its creation and
  // our lock is gone from its name, and another name is tried.
  std::string temp;
  int fd = -1;
  int err = 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "/~yra%08x.tmp", unsigned(env_->Random(0xFFFFFFFFu)));
    temp = dir + name;
    fd = OpenPath(temp, O_RDWR | O_CREAT | O_EXCL | O_NOCTTY, 0666, err);
    if (fd < 0) {
      if (err != EEXIST) break;
      // A leftover of a copy that died under this name goes (under its
      // lock), so leftovers never crowd out the names a rewrite draws.
      if (SharedFile left = TakeLeftover(temp); left.ok()) {
        int e;
        (void)env_->Unlink(left.path(), e);
      }
      continue;
    }
    FileIdentity mine, named;
    int e;
    const bool locked = env_->TryLock(fd, kLockOffset, true, e) == 0;
    if (!locked || env_->FStat(fd, mine, e) != 0 || env_->Stat(temp, named, e) != 0 || !(mine == named)) {
      if (!locked) env_->Unlink(temp, e);  // ours by O_EXCL, but a check holds it: not used
      env_->Close(fd, e);
      fd = -1;
      err = EEXIST;
    }
  }
  if (fd < 0) return Status::Fail(DosErrorFromErrno(err), temp, err);
  // Written through a second descriptor whose close is checked before the
  // rename; `fd` only holds the lock, until the rename is done.
  int out = OpenPath(temp, O_RDWR | O_NOCTTY, 0, err);
  Status s = out < 0 ? Status::Fail(DosErrorFromErrno(err), temp, err) : fill(out, temp);
  if (s.ok() && env_->Sync(out, err) != 0) s = Status::Fail(kDosGeneralFailure, temp, err);
  if (out >= 0 && env_->Close(out, err) != 0 && s.ok()) s = Status::Fail(kDosGeneralFailure, temp, err);
  if (s.ok() && (overwrite ? env_->Rename(temp, target, err) : env_->Link(temp, target, err)) != 0) {
    s = Status::Fail(err == EEXIST ? kDosFileExists : DosErrorFromErrno(err), target, err);
  }
  // Linked, the file has its name and the temporary one goes; one left by
  // a failure here is a leftover that login or the check removes.
  if (!s.ok() || !overwrite) env_->Unlink(temp, err);
  env_->Close(fd, err);  // nothing was written through it
  if (!s.ok()) return s;
  // Flush the directory so the rename itself survives a crash. The new
  // content is in place and every copy reads it whether or not the flush
  // works, so a failed flush is no failed replacement: told as one, the
  // caller would do it again (a program added twice).
  int dfd = env_->Open(dir, O_RDONLY | O_DIRECTORY, 0, err);
  if (dfd >= 0) {
    (void)env_->Sync(dfd, err);
    env_->Close(dfd, err);
  }
  return Status::Ok();
}

}  // namespace yoriai
