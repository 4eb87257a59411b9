// fsck's checks of the rooms over files of any content: every file the
// chosen room's check reads holds the input (in one registered user's
// mailbox, or the chat room) and the checks never crash.
#include <iterator>
#include <vector>

#include "FuzzNetDir.h"
#include "board/BoardCheck.h"
#include "calendar/ScheduleCheck.h"
#include "chat/ChatCheck.h"
#include "mail/GroupCheck.h"
#include "memo/MemoCheck.h"
#include "message/MessageCheck.h"

using namespace yoriai;

namespace {

// regist.yra with user 005 (the registry record of users/UserRecord.h).
std::vector<uint8_t> Registry() {
  std::vector<uint8_t> record(64, 0);
  record[0] = 'u';
  for (size_t i = 0; i < 3; ++i) record[21 + i] = uint8_t("005"[i]);
  record[26] = 5;
  return record;
}

}  // namespace

// The files of each room's check; the input's first byte picks the room.
struct Room {
  std::vector<const char*> files;
  std::vector<FileProblem> (*check)(const SharedDir&);
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Room rooms[] = {
      {{"005/message.yra"}, CheckMessageFiles},
      {{"005/bord.yra", "005/DST/20260102.yra", "005/dest.yra"}, CheckBoardFiles},
      {{"005/sch/schlst.yra", "005/sch/schnum.yra"}, CheckScheduleFiles},
      {{"005/memolst.yra", "005/memonum.yra", "005/mem0001.txt"}, CheckMemoFiles},
      {{"005/grplst.yra", "005/grpnum.yra", "005/grp0001.lst"}, CheckGroupFiles},
      {{"chat/user.yra", "chat/chat.yra"}, CheckChatFiles},
  };
  if (size == 0) return 0;
  const Room& room = rooms[data[0] % std::size(rooms)];
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  static const std::vector<uint8_t> registry = Registry();
  net.Put("regist.yra", registry.data(), registry.size());
  for (const char* file : room.files) net.Put(file, data + 1, size - 1);
  (void)room.check(net.dir());
  return 0;
}
