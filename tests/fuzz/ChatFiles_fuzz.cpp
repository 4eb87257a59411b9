// The chat member file and the conversation of any content: polling both
// (the members read as the window reads them) and reading the whole
// conversation never crash,
// and a poll that moves on moves to the file's end.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "chat/ChatFiles.h"
#include "chat/ChatRoom.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  const SharedDir& dir = net.dir();
  // The first byte says where the last poll stopped; the rest is both files.
  const int64_t shownBefore = size > 0 ? int64_t(data[0]) * 8 - 100 : 0;
  const uint8_t* body = size > 0 ? data + 1 : data;
  const size_t length = size > 0 ? size - 1 : 0;
  net.Put("chat/user.yra", body, length);
  net.Put("chat/chat.yra", body, length);
  std::vector<ChatMember> shown;
  (void)PollMembers(dir, shown);
  int64_t shownLength = shownBefore;
  (void)PollConversation(dir, shownLength);
  if (shownLength != shownBefore && shownLength != int64_t(length)) std::abort();
  std::string text;
  (void)ReadConversation(dir, text);
  return 0;
}
