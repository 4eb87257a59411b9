#include "chat/DemoChat.h"

#include <vector>

#include "chat/ChatRoom.h"
#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

struct DemoChatLine {
  size_t speaker;  // index into the registry's records
  const char* text;
};

// The last two registered talk, so the first two (whom a demo starts as)
// enter a room they are not in yet.
constexpr size_t kTalkers[] = {2, 3};
constexpr DemoChatLine kDemoChat[] = {
    {3, "おはようございます。"},
    {2, "おはよう。今日の会議は何時からでしたっけ？"},
    {3, "10時から第2会議室です。資料はメールで送りました。"},
    {2, "ありがとう、確認します。"},
};

}  // namespace

Status AddDemoChat(const SharedDir& dir) {
  std::vector<UserRecord> users;
  if (Status s = ReadUserRegistry(dir, users); !s.ok()) return s;
  if (users.size() < 4) return Status::Ok();  // nobody to talk
  for (size_t who : kTalkers) {
    int64_t shown = 0;
    if (Status s = EnterChat(dir, MakeChatMember(users[who].name, users[who].number), shown); !s.ok())
      return s;
  }
  for (const DemoChatLine& line : kDemoChat) {
    const auto text = Utf8ToSjis(line.text);
    if (Status s = SayLine(dir, users[line.speaker].name, text.value_or("")); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace yoriai
