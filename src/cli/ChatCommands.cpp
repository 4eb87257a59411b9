// chat say, chat members, chat log.
#include <iostream>

#include "chat/ChatRoom.h"
#include "cli/Commands.h"
#include "users/UserRegistry.h"

namespace yoriai::cli {
namespace {

// A handle or said text as stored: Shift-JIS, at most `maxBytes`, on one
// line (a line break would start a line that looks like somebody else's).
std::optional<std::string> ChatField(const std::string& utf8, size_t maxBytes, const char* what) {
  auto sjis = OneLineArg(utf8);
  if (sjis && sjis->size() > maxBytes) {
    Fail(kExitRefused, std::string(what) + "は" + std::to_string(maxBytes) + "バイト以内で入力してください");
    return std::nullopt;
  }
  return sjis;
}

int ChatFileFailed(const Status& s) {
  return Fail(kExitRefused, "チャットのファイルを使えません: " + s.path);
}

}  // namespace

int ChatSayCommand(Session& session, const Args& args) {
  auto text = ChatField(args.positional[0], kChatTextMax, "発言");
  auto handle = ChatField(args.Value("--handle").value_or(""), kChatHandleMax, "ハンドル名");
  if (!text || !handle) return kExitRefused;
  // No handle: the display name, as the handle-name dialog does.
  if (handle->empty()) handle = FindUserByNumber(session.dir(), session.userNumber());
  if (handle->empty()) handle = session.userText();
  if (Status s = SayLine(session.dir(), *handle, *text); !s.ok()) return ChatFileFailed(s);
  return kExitOk;
}

int ChatMembersCommand(Session& session, const Args&) {
  std::vector<ChatMember> members;
  if (Status s = ReadChatMembers(session.dir(), members); !s.ok()) return ChatFileFailed(s);
  for (const auto& m : members) std::cout << Out(m.handle) << '\n';
  return kExitOk;
}

int ChatLogCommand(Session& session, const Args&) {
  std::string text;
  if (Status s = ReadConversation(session.dir(), text); !s.ok()) return ChatFileFailed(s);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << Out(line, kLine) << '\n';
    start = end + 1;
  }
  return kExitOk;
}

}  // namespace yoriai::cli
