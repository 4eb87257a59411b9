#include "store/WholeFile.h"

#include <algorithm>
#include <cerrno>

namespace yoriai {
namespace {

// Rounds of "made meanwhile, then removed" before giving up: each needs
// two other copies to act between two of our calls.
constexpr int kCreateAttempts = 20;

// A share that gives no file a second name.
bool NoLinks(const Status& s) {
  return s.sysErrno == EPERM || s.sysErrno == ENOSYS || s.sysErrno == EOPNOTSUPP || s.sysErrno == EXDEV ||
         s.sysErrno == EMLINK;
}

}  // namespace

Status UpdateWholeFile(
    const SharedDir& dir, const std::string& path, int64_t maxBytes,
    const std::function<bool(const SharedFile& held, std::vector<uint8_t>& content)>& edit) {
  SharedFile held = dir.OpenShared(path, kOpenReadWrite);
  // Missing: made whole under a temporary name and named only while the
  // name is free, so a crash never leaves it empty (`held` is not open).
  // Made meanwhile by another copy: changed under its hold; removed again
  // before that (a message taken): made anew.
  for (int attempt = 0; attempt < kCreateAttempts && !held.ok() && held.status().dos == kDosFileNotFound;
       ++attempt) {
    std::vector<uint8_t> content;
    if (!edit(held, content)) return Status::Ok();
    const Status made = dir.CreateWholeFile(path, content);
    // Without links the file is created empty to be held, as the lists are.
    if (!made.ok() && NoLinks(made)) {
      held = dir.OpenShared(path, kOpenOrCreate);
      break;
    }
    if (made.dos != kDosFileExists) return made;
    held = dir.OpenShared(path, kOpenReadWrite);
  }
  if (!held.ok()) return held.status();
  int64_t size = 0;
  Status s = held.Size(size);
  std::vector<uint8_t> content(size_t(std::clamp<int64_t>(size, 0, maxBytes)));
  for (size_t got = 0; s.ok() && got < content.size();) {
    int64_t n = 0;
    s = held.ReadAt(int64_t(got), std::span(content).subspan(got), n);
    if (s.ok() && n == 0) s = Status::Fail(kDosGeneralFailure, held.path());
    got += size_t(n);
  }
  const bool edited = s.ok() && edit(held, content);
  if (edited) s = dir.ReplaceFile(held.path(), content);
  // Empty (made by this hold, or left so by a crash) and not replaced: the
  // path still names the held file, which no one else can replace or remove
  // while it is held, so it goes. Once replaced, the path may already name
  // a file another copy has just made, and nothing is removed.
  FileIdentity now;
  if (size == 0 && (!edited || !s.ok()) && dir.StatEntry(held.path(), now).ok() && now.size == 0) {
    int err;
    dir.env().Unlink(held.path(), err);
  }
  (void)dir.CloseShared(held);  // nothing was written through it
  return s;
}

}  // namespace yoriai
