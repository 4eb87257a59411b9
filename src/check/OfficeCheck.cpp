/*
 * Gathers the findings of the foundation's and the rooms' checks into one list and mends those
 * that carry a repair. RepairOffice runs CheckOffice in rounds and passes each new finding with a
 * repair to Mend, which removes the file or cuts it to whole records. A finding stays in the
 * result whether or not mending it succeeds.
 */
#include "check/OfficeCheck.h"

#include <set>

#include "admin/FileCheck.h"
#include "bbs/BoardList.h"
#include "bbs/PostCheck.h"
#include "bbs/PostList.h"
#include "board/BoardCheck.h"
#include "board/StatusFiles.h"
#include "calendar/ScheduleCheck.h"
#include "calendar/ScheduleRecord.h"
#include "chat/ChatCheck.h"
#include "chat/ChatFiles.h"
#include "check/ItemCheck.h"
#include "mail/GroupCheck.h"
#include "mail/MailCheck.h"
#include "mail/MailCounters.h"
#include "mail/MailLists.h"
#include "memo/MemoCheck.h"
#include "memo/MemoCounter.h"
#include "memo/MemoList.h"
#include "message/MessageCheck.h"

namespace yoriai {

RoomFileParts OfficeFileParts() {
  return {
      .rootDirectories = {kBoardRootDir, kChatDirectory},
      .userSubdirectories = {kScheduleDirectoryName, kDatedStatusDirName},
      .lists = {CheckMailLists},
      .counters = {&kReceivedCounter, &kSentCounter, &kAttachmentCounter, &kMemoCounter, &kGroupCounter},
      .items = {CheckMailAttachmentLists},
  };
}

std::vector<FileProblem> CheckOffice(const SharedDir& dir) {
  std::vector<FileProblem> problems = CheckNetworkDirectory(dir, OfficeFileParts());
  // The modem settings are local, not in the network directory.
  for (auto* check : {&CheckPostFiles, &CheckBoardFiles, &CheckScheduleFiles, &CheckChatFiles,
                      &CheckMessageFiles, &CheckGroupFiles, &CheckMemoFiles}) {
    for (FileProblem& p : check(dir)) problems.push_back(std::move(p));
  }
  const FileChecker c(dir);
  const std::vector<ItemDirectories> places = {
      {c.Mailboxes(), {&kReceivedMail, &kSentMail, &kMemos, &kGroups}},
      {BoardDirectories(c), {&kBoardPosts}},
  };
  for (FileProblem& p : CheckItemFiles(dir, places)) problems.push_back(std::move(p));
  return problems;
}

namespace {

bool Mend(const SharedDir& dir, const FileProblem& p) {
  const std::string path = dir.MakeNetPath(p.path);
  if (p.repair == Repair::kRemoveFile) return dir.DeleteShared(path).ok();
  SharedFile f = dir.OpenShared(path, kOpenReadWrite);
  if (!f.ok()) return false;
  int64_t size = 0;
  Status s = f.Size(size);
  // The size comes from the file now open, as it may have changed since the check. With records of
  // 100 bytes, 250 bytes are cut to 200, and 200 stay 200.
  if (s.ok() && p.recordSize > 0) s = f.Truncate(size - size % int64_t(p.recordSize));
  // Closed after a failure too; a failed close counts as not mended.
  Status c = dir.CloseShared(f);
  return s.ok() && c.ok();
}

}  // namespace

std::vector<FileProblem> RepairOffice(const SharedDir& dir) {
  std::vector<FileProblem> found;
  std::set<std::string> seen;  // path and finding, so a round repeats nothing
  // An orphaned attachment list removed in round one leaves its copies to be found in round two; a
  // round that mends nothing ends the loop. Four rounds are the limit.
  for (int round = 0; round < 4; ++round) {
    bool mended = false;
    for (FileProblem& p : CheckOffice(dir)) {
      // A finding met in an earlier round is skipped, so a repair that failed is not tried again.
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
