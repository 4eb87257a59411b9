// Broadcast groups and the mail log, against bytes written here.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Bytes.h"
#include "NetDirTest.h"
#include "mail/Delivery.h"
#include "mail/Groups.h"
#include "mail/MailLists.h"
#include "mail/MailLog.h"
#include "store/ListDelete.h"

using namespace yoriai;
using test::Bytes;
using test::Sjis;

namespace {

// Compares the files written for broadcast groups and for the mail log with bytes put together in
// the tests. SetUp holds the clock at a fixed second, so dates in expected records and log lines
// are constants. The group tests read back the list and member files after creating, changing or
// deleting a group. The log tests first deliver mail from user 5 to user 7, load a list box and
// export chosen lines of it, while a callback answers for the password and prompt records
// questions and messages.
struct MailFilesTest : test::NetDirTest {
  MailSender me{5, Sjis("山田")};

  // Creates a group of user 5; its number, 0 when refused or not saved.
  int Create(const std::string& name, const std::vector<GroupMember>& members) {
    int group = 0;
    (void)CreateGroup(dir, me, name, members, group);
    return group;
  }

  void SetUp() override {
    MakeMailboxes({"005", "007"});
    env.now = 1767268805;  // 2026-01-01 12:00:05
  }
  std::vector<RecipientEntry> Office() {
    return {{Sjis("山田"), "005"}, {Sjis("佐藤"), "006"}, {Sjis("鈴木"), "007"}};
  }
};

TEST_F(MailFilesTest, GroupRecordAndMemberFile) {
  const int group = Create(Sjis("営業"), {{Sjis("佐藤"), "006", 6}, {Sjis("鈴木"), "007", 7}});
  ASSERT_EQ(group, 1);
  Bytes rec(256);
  // The date fields run from seconds to the daylight flag as in struct tm: 12:00:05, day 1, month
  // 0, year 126 since 1900, weekday 4 for a Thursday.
  rec.U8(2, 2)
      .U16(12, 5)
      .Text(14, Sjis("山田"))
      .U16(36, 1)
      .U16(38, 1)
      .Date(40, 5, 0, 12, 1, 0, 126, 4, 0, 0)
      .U16(150, 2);
  const std::string name = Sjis("営業");
  // The name is stored with each byte raised by one, and worked out here so the expected bytes do
  // not depend on the code under test.
  for (size_t i = 0; i < name.size(); ++i) rec.U8(76 + i, uint8_t(name[i] + 1));
  EXPECT_EQ(Read("005/grplst.yra"), rec.data());
  // 64 bytes per member: name at 0, mailbox at 21, user number at 26. 006 has no mailbox here, so
  // creating a group does not require one.
  const Bytes members = Bytes(64)
                            .Text(0, Sjis("佐藤"))
                            .Text(21, "006")
                            .U16(26, 6)
                            .Append(Bytes(64).Text(0, Sjis("鈴木")).Text(21, "007").U16(26, 7));
  EXPECT_EQ(Read("005/grp0001.lst"), members.data());
}

TEST_F(MailFilesTest, SelectingAGroupReplacesTheSelectionAndSkipsWhoLeft) {
  // Group 4 has a member file but no list record, which is enough for the selection. 009 is not in
  // the office list and passes without effect; 007 is selected although its stored name differs.
  test::WriteFileBytes(Net("005/grp0004.lst"), Bytes(64)
                                                   .Text(0, "x")
                                                   .Text(21, "009")
                                                   .U16(26, 9)
                                                   .Append(Bytes(64).Text(0, "y").Text(21, "007").U16(26, 7))
                                                   .data());
  auto list = Office();
  list[0].selected = true;
  ASSERT_TRUE(SelectGroupMembers(dir, 5, 4, list));
  EXPECT_FALSE(list[0].selected);
  EXPECT_FALSE(list[1].selected);
  EXPECT_TRUE(list[2].selected);
  EXPECT_FALSE(SelectGroupMembers(dir, 5, 5, list));  // no member file: unchanged
  EXPECT_TRUE(list[2].selected);
}

TEST_F(MailFilesTest, GroupRefusalsUpdateAndDelete) {
  EXPECT_EQ(Create("g", {}), 0);
  EXPECT_EQ(Create("", {{"a", "006", 6}}), 0);
  EXPECT_EQ(prompt.messages, (std::vector<std::string>{"誰宛ですか", "名前がありません"}));
  // Both refusals come before anything is written, so not even the list file appears.
  EXPECT_FALSE(test::PathExists(Net("005/grplst.yra")));

  const int g = Create("g", {{"a", "006", 6}, {"b", "007", 7}});
  ASSERT_TRUE(WriteGroupMembers(dir, 5, g, {{"b", "007", 7}}).ok());
  std::vector<GroupMember> members;
  ASSERT_TRUE(ReadGroupMembers(dir, 5, g, members).ok());
  EXPECT_EQ(members, (std::vector<GroupMember>{{"b", "007", 7}}));
  EXPECT_EQ(Read("005/grplst.yra")[150], 2);  // the count stays the creation's

  std::vector<ListLine> lines;
  ASSERT_TRUE(LoadListBox(dir, "005", kGroups, 5, lines));
  EXPECT_TRUE(DeleteMarkedEntries(dir, "005", kGroups, lines, {0}));
  EXPECT_TRUE(Read("005/grplst.yra").empty());
  EXPECT_FALSE(test::PathExists(Net("005/grp0001.lst")));
  EXPECT_TRUE(prompt.questions.empty());
}

TEST_F(MailFilesTest, LogExportWritesOldestFirstAndAppends) {
  for (const char* t : {"one", "two", "three"}) {
    ASSERT_TRUE(
        DeliverMail(dir, me, {{{Sjis("鈴木"), "007"}}, t, std::string("body ") + t, {}, 3}).delivered);
  }
  ASSERT_TRUE(DeliverMail(dir, me, {{{Sjis("鈴木"), "007"}}, "empty", "", {}, 2}).delivered);
  const std::string log = tmp / "maillog.txt";
  test::WriteFileText(log, "old\r\n");
  const std::string rule = std::string(80, '-') + "\r\n";
  auto header = [&](const char* kind, const char* partner, const char* title) {
    return rule + Sjis(kind) + "01/01 12:00\t" + Sjis(partner) + "\t" + title + "\r\n";
  };
  std::vector<ListLine> received, sent;
  ASSERT_TRUE(LoadListBox(dir, "007", kReceivedMail, 7, received));
  ASSERT_TRUE(LoadListBox(dir, "005", kSentMail, 5, sent));
  // Lines 0 (empty), 1 (three) and 3 (one) of the received list.
  prompt.Answer(true);
  // The mails are confidential: the password is asked once, before the first.
  int asked = 0;
  // ++asked is above zero on each call, so this counts and grants; refused further down compares
  // the other way and counts and denies.
  const PasswordAsk given = [&] { return ++asked > 0; };
  ASSERT_EQ(ExportMailLog(dir, 7, kListReceived, received, {0, 1, 3}, log, given), LogExport::kDone);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(prompt.questions, std::vector<std::string>{kAppendToLog});
  // Chosen top to bottom as 0, 1, 3, the lines come out as 3, 1, 0. The mail without a body gets
  // its two header lines and no more.
  EXPECT_EQ(test::ReadText(log), "old\r\n" + header("【受信】", "山田様より", "one") + "body one\r\n" +
                                     header("【受信】", "山田様より", "three") + "body three\r\n" +
                                     header("【受信】", "山田様より", "empty"));

  ASSERT_EQ(ExportMailLog(dir, 5, kListSent, sent, {3}, tmp / "sent.txt", given), LogExport::kDone);
  EXPECT_EQ(test::ReadText(tmp / "sent.txt"), header("【送信】", "鈴木様へ", "one") + "body one\r\n");

  // Without the password no confidential mail is written, not even its title.
  const PasswordAsk refused = [&] { return ++asked < 0; };
  // One refusal holds for the whole export: two confidential mails are chosen, but the callback
  // runs once.
  asked = 0;
  ASSERT_EQ(ExportMailLog(dir, 7, kListReceived, received, {0, 1, 3}, tmp / "refused.txt", refused),
            LogExport::kDone);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(test::ReadText(tmp / "refused.txt"), header("【受信】", "山田様より", "empty"));
  // Without a callback a confidential mail is left out as if refused. With nothing to write the
  // log is not created, yet the export counts as done.
  ASSERT_EQ(ExportMailLog(dir, 7, kListReceived, received, {1}, tmp / "none.txt", nullptr), LogExport::kDone);
  EXPECT_FALSE(test::PathExists(tmp / "none.txt"));

  // sent.txt exists by now, so the question comes, and with no answer prepared it counts as No.
  EXPECT_EQ(ExportMailLog(dir, 5, kListSent, sent, {3}, tmp / "sent.txt", given),
            LogExport::kCancelled);  // No
  env.freeBytes = 3;                 // the body does not fit: its two lines stay, and that is said
  EXPECT_EQ(ExportLogItem(dir, 5, kListSent, 4, sent[3], 3, tmp / "small.txt", given), LogItem::kShort);
  EXPECT_EQ(prompt.messages.back(), kDiskSpaceShort);
  EXPECT_EQ(test::ReadText(tmp / "small.txt"), header("【送信】", "鈴木様へ", "one"));
}

TEST_F(MailFilesTest, AFailedLogExportLeavesNothingThatStopsTheNextOne) {
  ASSERT_TRUE(DeliverMail(dir, me, {{{Sjis("鈴木"), "007"}}, "one", "body", {}, 3}).delivered);
  std::vector<ListLine> received;
  ASSERT_TRUE(LoadListBox(dir, "007", kReceivedMail, 7, received));
  const std::string log = tmp / "log.txt";
  const PasswordAsk given = [] { return true; };  // the mail is confidential
  // The new log's first write fails: no log is left, and nothing is asked
  // the next time.
  env.SetPlan({test::FaultMode::kIoError, 1});
  EXPECT_EQ(ExportMailLog(dir, 7, kListReceived, received, {0}, log, given), LogExport::kFailed);
  env.SetPlan({test::FaultMode::kNone, 0});
  EXPECT_FALSE(test::PathExists(log));
  EXPECT_EQ(ExportMailLog(dir, 7, kListReceived, received, {0}, log, given), LogExport::kDone);
  // An empty log (what a stopped export leaves) is no log to append to.
  const std::string stopped = tmp / "stopped.txt";
  test::WriteFileText(stopped, "");
  EXPECT_EQ(ExportMailLog(dir, 7, kListReceived, received, {0}, stopped, given), LogExport::kDone);
  // Equal content shows that the empty file was filled like a new log; the check after it that no
  // question came covers both exports.
  EXPECT_EQ(test::ReadText(stopped), test::ReadText(log));
  EXPECT_TRUE(prompt.questions.empty());
}

}  // namespace
