#pragma once
// A poll's tests for the files other copies leave (a flag, a file that
// waits to be taken, a file that grows), and its memory of what a stat
// showed.
#include <optional>
#include <string>

#include "store/SharedDir.h"

namespace yoriai {

// Whether `path` is there: `there` answers, by stat (a file another copy
// holds open is there). Says nothing; fails only when the network
// directory itself is gone (kDosInvalidDrive), with `there` false.
Status LookForFile(const SharedDir& dir, const std::string& path, bool& there);

// What a stat showed of a file or directory when a poll last read all it
// had to say, so the next poll can tell from one stat that nothing changed.
// A time within kUntrustedListingSec of the clock is never trusted: a
// coarse or cached time may not move at a second change in the same tick.
class StatWatch {
 public:
  // Stats `path`: true when it is the entry kept with the same size and
  // modification time, and that time is old enough to trust. Otherwise the
  // stat is held for Keep (none when the stat failed).
  bool Unchanged(const SharedDir& dir, const std::string& path);
  // The stat the last Unchanged took; null when it failed.
  const FileIdentity* Taken() const { return taken_ ? &*taken_ : nullptr; }
  // Trusts the stat the last Unchanged took: everything up to it was read.
  void Keep() { kept_ = taken_; }

 private:
  std::optional<FileIdentity> kept_;
  std::optional<FileIdentity> taken_;
};

}  // namespace yoriai
