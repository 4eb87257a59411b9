// fsck's checks of the rooms over files of any content: every file the
// chosen room's check reads holds the input (in user 005's mailbox, or the
// chat room) and the checks never crash.
#include <iterator>

#include "FuzzNetDir.h"
#include "board/BoardCheck.h"
#include "calendar/ScheduleCheck.h"
#include "chat/ChatCheck.h"
#include "mail/GroupCheck.h"
#include "memo/MemoCheck.h"
#include "message/MessageCheck.h"

using namespace yoriai;

// The files each room's check reads; the input's first byte picks the room.
struct Room {
  const char* files[3];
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
