#include "check/OfficeCheck.h"

#include <set>

#include "admin/FileCheck.h"
#include "board/BoardCheck.h"
#include "calendar/ScheduleCheck.h"
#include "chat/ChatCheck.h"
#include "check/ItemCheck.h"
#include "mail/GroupCheck.h"
#include "memo/MemoCheck.h"
#include "message/MessageCheck.h"

namespace yoriai {

std::vector<FileProblem> CheckOffice(const SharedDir& dir) {
  std::vector<FileProblem> problems = CheckNetworkDirectory(dir);
  // The bulletin board's check joins this list when its room has one; its
  // lists, counters and attachment lists are the foundation's until then.
  // The modem settings are local, not in the network directory.
  for (auto* check : {&CheckBoardFiles, &CheckScheduleFiles, &CheckChatFiles, &CheckMessageFiles,
                      &CheckGroupFiles, &CheckMemoFiles}) {
    for (FileProblem& p : check(dir)) problems.push_back(std::move(p));
  }
  for (FileProblem& p : CheckItemFiles(dir)) problems.push_back(std::move(p));
  return problems;
}

namespace {

bool Mend(const SharedDir& dir, const FileProblem& p) {
  const std::string path = dir.MakeNetPath(p.path);
  if (p.repair == Repair::kRemoveFile) return dir.DeleteShared(path).ok();
  SharedFile f = dir.OpenShared(path, kOpenReadWrite);
  if (!f.ok()) return false;
  const int64_t size = f.Size();
  Status s = size < 0 ? Status::Fail(kDosGeneralFailure, path) : Status::Ok();
  if (s.ok() && p.recordSize > 0) s = f.Truncate(size - size % int64_t(p.recordSize));
  Status c = dir.CloseShared(f);
  return s.ok() && c.ok();
}

}  // namespace

std::vector<FileProblem> RepairOffice(const SharedDir& dir) {
  std::vector<FileProblem> found;
  std::set<std::string> seen;  // path and finding, so a round repeats nothing
  for (int round = 0; round < 4; ++round) {
    bool mended = false;
    for (FileProblem& p : CheckOffice(dir)) {
      if (!seen.insert(p.path + '\n' + p.what).second) continue;
      if (p.repair != Repair::kNone) p.repaired = Mend(dir, p);
      mended = mended || p.repaired;
      found.push_back(std::move(p));
    }
    if (!mended) break;
  }
  return found;
}

}  // namespace yoriai
