// The chat member file and the conversation of any content: polling the
// members (read as the window reads them), polling the conversation from
// where the last poll stopped and reading it whole never crash, and a poll
// that moves on moves to the file's end. The first byte picks the file and
// where the last poll stopped.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "chat/ChatFiles.h"
#include "chat/ChatRoom.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  const SharedDir& dir = net.dir();
  const size_t length = size - 1;
  if (data[0] & 1) {
    net.Put("cha/user.yra", data + 1, length);
    std::vector<ChatMember> shown;
    bool changed = false;
    (void)PollMembers(dir, shown, changed);
    return 0;
  }
  net.Put("cha/chat.yra", data + 1, length);
  const int64_t shownBefore = int64_t(data[0]) * 4 - 100;
  int64_t shownLength = shownBefore;
  (void)PollConversation(dir, shownLength);
  if (shownLength != shownBefore && shownLength != int64_t(length)) std::abort();
  std::string text;
  (void)ReadConversation(dir, text);
  return 0;
}
