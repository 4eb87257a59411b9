/*
 * Lets a poll learn from one look at a path whether it exists or has changed.
 */
#include "store/FilePresence.h"

namespace yoriai {

Status LookForFile(const SharedDir& dir, const std::string& path, bool& there) {
  const Status s = dir.Existence(path);
  there = s.ok();
  return s.ok() || s.dos != kDosInvalidDrive ? Status::Ok() : s;
}

bool StatWatch::Unchanged(const SharedDir& dir, const std::string& path) {
  FileIdentity now;
  int err;
  taken_.reset();
  if (dir.env().Stat(path, now, err) != 0) {
    kept_.reset();
    return false;
  }
  if (kept_ && SameState(now, *kept_) && now.mtime <= dir.env().Now() - kUntrustedListingSec) return true;
  // Until the caller calls Keep, nothing is remembered and the next poll reports a change again.
  kept_.reset();
  taken_ = now;
  return false;
}

}  // namespace yoriai
