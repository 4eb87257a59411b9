#include "check/OfficeCheck.h"

#include "admin/FileCheck.h"
#include "board/BoardCheck.h"
#include "calendar/ScheduleCheck.h"
#include "chat/ChatCheck.h"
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
  return problems;
}

}  // namespace yoriai
