#pragma once
// Whether a directory is fit to be the office's network directory: checked
// on the real mount, as the copies will use it (locks between processes,
// a rename over a locked file, a file a peer mount replaced while it was
// held open, the file operations of the shared-file layer, names that
// differ in case, the time stamps and the server's clock, the round trip,
// free space and rights), with the mount's type and options read from the
// kernel. Each finding says what was seen and what to change; a problem
// makes the directory unfit.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Env.h"

namespace yoriai {

enum class Verdict { kOk, kWarning, kProblem };

struct ShareFinding {
  Verdict verdict = Verdict::kOk;
  std::string item;    // what was checked
  std::string found;   // what was seen
  std::string advice;  // what to change; empty when nothing
};

// The mount that holds a path, from /proc/self/mountinfo.
struct MountInfo {
  std::string mountPoint;
  std::string fsType;   // "ext4", "cifs", "nfs4", "fuse.sshfs", ...
  std::string source;   // "//server/share", "server:/export", ...
  std::string options;  // the mount's and the super block's options, comma-separated
};

// The entry of `mountinfo` (the file's text) whose mount point is the
// longest prefix of `path` (an absolute path without links).
std::optional<MountInfo> FindMount(std::string_view mountinfo, const std::string& path);

// What the type and options of a mount mean for the copies: locks that
// stay on one machine (FUSE mounts, cifs `nobrl`, nfs `nolock` or
// `local_lock`) and attributes cached for longer than a listing is kept.
std::vector<ShareFinding> JudgeMount(const MountInfo& mount);

struct ShareCheckOptions {
  // The same share mounted a second time (or through another path of this
  // machine to the same server): locks and new files are checked across
  // the two as between two machines.
  std::string peer;
  int roundTrips = 20;
};

// Runs every check in `dir`, working in a scratch folder inside it that is
// removed afterwards. Takes a few seconds (one of them waits for the time
// stamps to tick).
std::vector<ShareFinding> CheckShare(Env& env, const std::string& dir, const ShareCheckOptions& options = {});

bool IsFit(const std::vector<ShareFinding>& findings);

}  // namespace yoriai
