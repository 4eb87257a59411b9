// msg send, msg take.
#include <iostream>
#include <set>
#include <sstream>

#include "cli/Commands.h"
#include "message/MessageFile.h"
#include "users/UserRegistry.h"

namespace yoriai::cli {
namespace {

// The typed message with its lines ended CR LF, as the message edit keeps them.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

int MsgSendCommand(Session& session, const Args& args) {
  std::set<int> chosen;
  for (const std::string& list : args.All("--to")) {
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
      auto number = ParseNumber(item, 1, kMaxUserNumber);
      if (!number || FindUserByNumber(session.dir(), *number).empty()) {
        return Fail(kExitRefused, "登録されていない利用者です: " + item);
      }
      chosen.insert(*number);
    }
  }
  auto message = ArgToSjis(args.positional.at(0));
  if (!message) return kExitRefused;
  *message = WithCrLf(*message);
  if (message->size() > kMessageMaxBytes) {
    return Fail(kExitRefused,
                "メッセージは" + std::to_string(kMessageMaxBytes) + "バイト以内で入力してください");
  }
  // In the order of the recipient list: the registry's.
  std::vector<UserRecord> registry;
  (void)ReadUserRegistry(session.dir(), registry);
  std::vector<std::string> recipients;
  for (const UserRecord& r : registry) {
    if (chosen.erase(r.number) != 0) recipients.push_back(UserNumberText(r.number));
  }
  const std::string sender = FindUserByNumber(session.dir(), session.userNumber());
  const int shownBefore = session.prompt().shown();
  // Nobody got it, or someone's copy failed: exit 1 (each was told).
  const bool sent = SendMessages(session.dir(), recipients, sender, *message).ok();
  return sent && session.prompt().shown() == shownBefore ? kExitOk : kExitRefused;
}

int MsgTakeCommand(Session& session, const Args&) {
  std::string text;
  const int shownBefore = session.prompt().shown();
  Status s = TakeMessages(session.dir(), session.userText(), text);
  if (!s.ok() && session.prompt().shown() != shownBefore) return kExitRefused;  // said
  if (!s.ok()) return Fail(kExitRefused, s.path + " " + std::to_string(s.dos));
  std::cout << Out(text, kText);
  return kExitOk;
}

}  // namespace yoriai::cli
