// user add, user list, user who, passwd.
#include <iostream>

#include "cli/Commands.h"
#include "platform/Cp932.h"
#include "users/ConnectedUsers.h"
#include "users/Password.h"
#include "users/UserRegistry.h"

namespace yoriai::cli {
namespace {

// A name or login name for USERREC: Shift-JIS, at most 20 bytes, no
// control characters.
std::optional<std::string> UserField(const std::string& utf8, const char* what) {
  auto sjis = ArgToSjis(utf8);
  if (sjis && sjis->size() > kUserNameMax) {
    std::cerr << what << "は20バイト以内で入力してください: " << utf8 << '\n';
    return std::nullopt;
  }
  if (sjis && HasControlCharacter(*sjis)) {
    std::cerr << kUserTextHasControl << '\n';
    return std::nullopt;
  }
  return sjis;
}

}  // namespace

int UserAddCommand(Session& session, const Args& args) {
  auto name = UserField(args.positional[0], "名前");
  auto login = UserField(args.Value("--login").value_or(""), "LOGIN名");
  if (!name || !login) return kExitRefused;
  if (name->empty()) return Fail(kExitRefused, "名前を入力してください");
  int number = 0;
  if (!RegisterUser(session.dir(), *name, *login, number)) {
    if (session.prompt().shown() == 0) Fail(kExitRefused, "利用者を登録できませんでした");
    return kExitRefused;
  }
  std::cout << UserNumberText(number) << '\n';
  return kExitOk;
}

int UserListCommand(Session& session, const Args&) {
  std::vector<UserRecord> users;
  Status s = ReadUserRegistry(session.dir(), users);
  if (!s.ok() && s.dos != kDosFileNotFound) return Fail(kExitRefused, s.path);
  for (const auto& u : users) {
    std::cout << Out(u.numberText) << '\t' << Out(u.name) << '\t' << Out(u.login) << '\n';
  }
  return kExitOk;
}

int UserWhoCommand(Session& session, const Args&) {
  std::vector<std::string> lines;
  if (Status s = ConnectedUserLines(session.dir(), lines); !s.ok()) {
    return Fail(kExitRefused, session.dir().MakeNetPath("regist.yra"));
  }
  for (const auto& line : lines) std::cout << Out(line, kLine) << '\n';
  return kExitOk;
}

int PasswdCommand(Session& session, const Args&) {
  // The password of a file that cannot be read was never checked, and
  // overwriting it would let anybody in.
  if (session.password().kind == PasswordCheck::Kind::kUnreadable) {
    return Fail(kExitRefused, PasswordUnreadableMessage(session.password()));
  }
  // No line at all is not the empty password (an empty line is).
  std::string utf8;
  if (!std::getline(std::cin, utf8)) {
    return Fail(kExitRefused, "新しいパスワードがありません（標準入力の1行で指定してください）");
  }
  if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
  auto sjis = ArgToSjis(utf8);
  if (!sjis) return kExitRefused;
  if (sjis->size() > kPasswordMax) return Fail(kExitRefused, "パスワードは8バイト以内で入力してください");
  if (Status s = SavePassword(session.dir(), session.userText(), *sjis, session.password()); !s.ok()) {
    return Fail(kExitRefused, "パスワードを保存できませんでした: " + s.path);
  }
  return kExitOk;
}

}  // namespace yoriai::cli
