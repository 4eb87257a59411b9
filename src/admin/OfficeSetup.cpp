#include "admin/OfficeSetup.h"

#include <vector>

#include "chat/ChatRoom.h"
#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

struct DemoUser {
  const char* name;  // UTF-8
  const char* login;
};

constexpr DemoUser kDemoUsers[] = {
    {"山田太郎", "yamada"},
    {"佐藤花子", "sato"},
    {"鈴木一郎", "suzuki"},
    {"高橋美咲", "takahashi"},
};

constexpr const char* kDemoNameList[] = {"田中次郎", "伊藤由美"};

std::string ToSjis(const char* utf8) { return Utf8ToSjis(utf8).value_or(std::string{}); }

struct DemoChatLine {
  int speaker;  // index into kDemoUsers
  const char* text;
};

constexpr DemoChatLine kDemoChat[] = {
    {1, "おはようございます。"},
    {2, "おはよう。今日の会議は何時からでしたっけ？"},
    {1, "10時から第2会議室です。資料はメールで送りました。"},
    {2, "ありがとう、確認します。"},
};

// Two of the demo users (numbered `numbers`, in kDemoUsers order) are in
// the chat room, talking.
Status AddDemoChat(const SharedDir& dir, const std::vector<int>& numbers) {
  for (int who : {1, 2}) {
    int64_t shown = 0;
    ChatMember member = MakeChatMember(ToSjis(kDemoUsers[who].name), numbers[size_t(who)]);
    if (Status s = EnterChat(dir, member, shown); !s.ok()) return s;
  }
  for (const DemoChatLine& line : kDemoChat) {
    if (Status s = SayLine(dir, ToSjis(kDemoUsers[line.speaker].name), ToSjis(line.text)); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace

Status InitNetworkDirectory(const SharedDir& dir) {
  // Create every missing level of the root itself; below it the system's
  // own one-level rule applies.
  const std::string& root = dir.root();
  if (root.empty()) return Status::Fail(kDosPathNotFound, root);
  for (size_t pos = 1; pos <= root.size(); ++pos) {
    if (pos == root.size() || root[pos] == '/') {
      Status s = dir.MakeDirectory(root.substr(0, pos));
      if (!s.ok()) return s;
    }
  }
  return dir.MakeDirectory(dir.MakeNetPath("bbs"));
}

Status EnterUser(const SharedDir& dir, const UserRecord& record) {
  if (Status s = AppendUserRecord(dir, record); !s.ok()) return s;
  (void)dir.MakeDirectory(dir.MakeNetPath(record.numberText));
  return Status::Ok();
}

int RegisterUser(const SharedDir& dir, const std::string& sjisName, const std::string& sjisLogin) {
  int number = AllocateUserNumber(dir);
  if (number == 0) return 0;
  if (!EnterUser(dir, MakeUserRecord(sjisName, number, sjisLogin)).ok()) {
    (void)ReleaseUserNumber(dir, number);
    return 0;
  }
  return number;
}

Status AddDemoOffice(const SharedDir& dir) {
  std::vector<UserRecord> existing;
  if (ReadUserRegistry(dir, existing).ok() && !existing.empty()) {
    return Status::Fail(kDosAccessDenied, dir.MakeNetPath("regist.yra"));
  }
  std::vector<int> numbers;
  for (const DemoUser& u : kDemoUsers) {
    numbers.push_back(RegisterUser(dir, ToSjis(u.name), u.login));
    if (numbers.back() == 0) return Status::Fail(kDosGeneralFailure, dir.MakeNetPath("regist.yra"));
  }
  if (Status s = AddDemoChat(dir, numbers); !s.ok()) return s;
  std::string list;
  for (const char* name : kDemoNameList) list += ToSjis(name) + "\r\n";
  return dir.ReplaceFile(dir.MakeNetPath("regist.txt"),
                         std::span(reinterpret_cast<const uint8_t*>(list.data()), list.size()));
}

}  // namespace yoriai
