// fsck's checks of the rooms over files of any content: every file the
// chosen room's check reads holds the input (in user 005's mailbox, the
// default bulletin board or the chat room) and the checks never crash.
#include <iterator>

#include "FuzzNetDir.h"
#include "bbs/PostCheck.h"
#include "board/BoardCheck.h"
#include "calendar/ScheduleCheck.h"
#include "chat/ChatCheck.h"
#include "mail/GroupCheck.h"
#include "mail/MailCheck.h"
#include "memo/MemoCheck.h"
#include "message/MessageCheck.h"

using namespace yoriai;

namespace {

// Mail's lists and attachment lists, which the check of a user directory
// takes from the mail room.
std::vector<FileProblem> CheckMailFiles(const SharedDir& dir) {
  FileChecker c(dir);
  CheckMailLists(c, "005");
  CheckMailAttachmentLists(c, "005");
  return c.Take();
}

}  // namespace

// The files each room's check reads; the input's first byte picks the room.
struct Room {
  const char* files[5];
  std::vector<FileProblem> (*check)(const SharedDir&);
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Room rooms[] = {
      {{"005/message.yra"}, CheckMessageFiles},
      {{"005/bord.yra", "005/DST/20260102.yra", "005/dest.yra"}, CheckBoardFiles},
      {{"005/sch/schlst.yra"}, CheckScheduleFiles},
      {{"005/memolst.yra", "005/mem0001.txt"}, CheckMemoFiles},
      {{"005/grplst.yra", "005/grp0001.lst"}, CheckGroupFiles},
      {{"cha/user.yra", "cha/chat.yra"}, CheckChatFiles},
      {{"bbs/bbslst.yra", "bbs/bbsttl.yra", "bbs/bbs0001.chk", "bbs/chk0005.chk", "bbs/fil0001.lst"},
       CheckPostFiles},
      {{"005/rcvlst.yra", "005/sndlst.yra", "005/fil0001.lst", "005/sfl0001.lst"}, CheckMailFiles},
  };
  if (size == 0) return 0;
  const Room& room = rooms[data[0] % std::size(rooms)];
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.PutDir("005");  // the mailbox a member or group record names
  for (const char* file : room.files) {
    if (file) net.Put(file, data + 1, size - 1);
  }
  (void)room.check(net.dir());
  return 0;
}
