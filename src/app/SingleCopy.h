#pragma once
// Which copies of the program run on this machine for one settings file.
//
// Every running copy holds a shared lock on one lock file for as long as
// it runs, whether or not it refuses second copies; a copy that starts
// while none runs briefly holds it exclusively. So a new copy sees any
// copy still running, also one that started while another held the file
// and outlived it. The locks belong to the open file, so the kernel drops
// them when a copy ends in any way.
#include <string>

#include "platform/Env.h"

namespace yoriai {

class CopyPresence {
 public:
  enum class Result {
    kAlone,          // no other copy runs
    kOthersRunning,  // at least one other copy runs
    kFailed,         // the lock file could not be made or locked: unknown
  };

  explicit CopyPresence(Env& env) : env_(env) {}
  ~CopyPresence();
  CopyPresence(const CopyPresence&) = delete;
  CopyPresence& operator=(const CopyPresence&) = delete;

  // Joins the running copies through the lock file at `path` (created when
  // missing); `err` is the errno of a kFailed.
  Result Join(const std::string& path, int& err);

 private:
  Env& env_;
  int fd_ = -1;
};

}  // namespace yoriai
