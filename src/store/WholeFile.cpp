#include "store/WholeFile.h"

#include <algorithm>

namespace yoriai {

Status UpdateWholeFile(
    const SharedDir& dir, const std::string& path, int64_t maxBytes,
    const std::function<bool(const SharedFile& held, std::vector<uint8_t>& content)>& edit) {
  SharedFile held = dir.OpenShared(path, kOpenOrCreate);
  if (!held.ok()) return held.status();
  const int64_t size = held.Size();
  std::vector<uint8_t> content(size_t(std::clamp<int64_t>(size, 0, maxBytes)));
  Status s = size < 0 ? Status::Fail(kDosGeneralFailure, held.path()) : Status::Ok();
  for (size_t got = 0; s.ok() && got < content.size();) {
    const int64_t n = held.ReadAt(int64_t(got), std::span(content).subspan(got));
    if (n <= 0) s = Status::Fail(kDosGeneralFailure, held.path());
    got += n > 0 ? size_t(n) : 0;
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
