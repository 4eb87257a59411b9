#include "admin/OfficeSetup.h"

#include <vector>

#include "mail/Delivery.h"
#include "mail/MailRecord.h"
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

// The demo's mails: a notice to two colleagues, a mail with an
// attachment, and a confidential one.
Status AddDemoMail(const SharedDir& dir) {
  const std::vector<UserRecord> users = {MakeUserRecord(ToSjis(kDemoUsers[0].name), 1),
                                         MakeUserRecord(ToSjis(kDemoUsers[1].name), 2),
                                         MakeUserRecord(ToSjis(kDemoUsers[2].name), 3)};
  auto to = [&](size_t i) { return RecipientEntry{users[i].name, users[i].numberText, true}; };
  auto from = [&](size_t i) { return MailSender{users[i].number, users[i].name}; };
  // The attached file stands where a sender's own file would; it is removed
  // once its copy is stored.
  const std::string source = dir.MakeUserPath(users[1].numberText, "demo.txt");
  const std::string estimate = ToSjis("見積書\r\n  机 4台  120,000円\r\n");
  if (Status s = dir.ReplaceFile(
          source, std::span(reinterpret_cast<const uint8_t*>(estimate.data()), estimate.size()));
      !s.ok()) {
    return s;
  }
  const OutgoingMail mails[] = {
      {{to(1), to(2)},
       ToSjis("週次会議のお知らせ"),
       ToSjis("月曜10時から会議室で週次会議を行います。\r\n"),
       {},
       kMailFlagsNormal},
      {{to(0)},
       ToSjis("机の見積書"),
       ToSjis("見積書を添付します。\r\nご確認ください。\r\n"),
       {{source, ToSjis("C:\\書類\\見積書.txt"), ToSjis("見積書")}},
       kMailFlagsNormal},
      {{to(0)},
       ToSjis("人事の件"),
       ToSjis("来月の異動について、内々にお知らせします。\r\n"),
       {},
       kMailFlagsConfidential},
  };
  Status result = Status::Ok();
  for (size_t i = 0; i < std::size(mails); ++i) {  // mail i is from user i
    if (!DeliverMail(dir, from(i), mails[i]).delivered) result = Status::Fail(kDosGeneralFailure, source);
  }
  (void)dir.DeleteShared(source);
  return result;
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
  for (const DemoUser& u : kDemoUsers) {
    if (RegisterUser(dir, ToSjis(u.name), u.login) == 0) {
      return Status::Fail(kDosGeneralFailure, dir.MakeNetPath("regist.yra"));
    }
  }
  std::string list;
  for (const char* name : kDemoNameList) list += ToSjis(name) + "\r\n";
  if (Status s = dir.ReplaceFile(dir.MakeNetPath("regist.txt"),
                                 std::span(reinterpret_cast<const uint8_t*>(list.data()), list.size()));
      !s.ok()) {
    return s;
  }
  return AddDemoMail(dir);
}

}  // namespace yoriai
