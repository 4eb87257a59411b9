/*
 * Deletes entries from list files in a temporary directory and checks which records, companion
 * files and partner copies go and which stay. A case writes its lists with Rec and Attachment,
 * then calls the fixture's Delete, which turns a record index into the line number DeleteEntry
 * takes and returns whether a record was removed. ActingPrompt answers the yes/no question through
 * a callback, so a case can change the other mailbox between question and answer. The files are
 * then read back, since the returned flag says nothing about companion files.
 */
#include "store/ListDelete.h"

#include <gtest/gtest.h>

#include <functional>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "bbs/PostList.h"
#include "calendar/ScheduleList.h"
#include "mail/MailLists.h"
#include "memo/MemoList.h"

using namespace yoriai;
using test::Bytes;
using test::Sjis;

namespace {

// Offsets are those of the list record: status 0, kind 1, flags 2, partner 12, name 14, serial 36,
// item 38, date 40, title 76. Month counts from 0 and year from 1900, so the date is 1 January
// 2026, 9:00.
Bytes Rec(int status, int partner, int serial, int item, int kind = 2) {
  return Bytes(256)
      .U8(0, uint8_t(status))
      .U8(1, uint8_t(kind))
      .U8(2, 2)
      .U16(12, uint16_t(partner))
      .Text(14, Sjis("相手"))
      .U16(36, uint16_t(serial))
      .U16(38, uint16_t(item))
      .Date(40, 0, 0, 9, 1, 0, 126)
      .Text(76, "t");
}

Bytes Attachment(const std::string& stored) { return Bytes(1024).Text(1, "C:\\src.txt").Text(312, stored); }

// Answers questions through a callback, so a test can change the files
// at the moment the user is being asked.
struct ActingPrompt final : Prompt {
  std::function<bool()> onAsk = [] { return true; };
  std::vector<std::string> messages, questions;
  void ShowMessage(const std::string& text, MessageIcon) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    return onAsk();
  }
};

struct ListDeleteTest : ::testing::Test {
  test::TempDir tmp;
  ActingPrompt prompt;
  SharedDir dir{DefaultEnv(), prompt, tmp / "net"};

  void SetUp() override {
    for (const char* d : {"net", "net/005", "net/007", "net/bbs", "net/bbs/001"}) test::MakeDirs(tmp / d);
  }
  std::string Net(const std::string& rel) { return tmp / ("net/" + rel); }
  void Write(const std::string& rel, const Bytes& b) { test::WriteFileBytes(Net(rel), b.data()); }
  void Touch(const std::string& rel) { test::WriteFileText(Net(rel), "x"); }
  bool Exists(const std::string& rel) { return test::PathExists(Net(rel)); }
  std::vector<uint8_t> Read(const std::string& rel) { return test::ReadFileBytes(Net(rel)); }
  // Deletes the line showing the record at `index` of a list of `count`:
  // whether a record was removed. Posts are user 5's board's, the other
  // lists his mailbox's.
  bool Delete(const ListDescriptor& list, int count, int index, int item, int serial = 0) {
    // The descriptor is recognised by its address, so a copy of kBoardPosts would be sent to the
    // mailbox.
    const std::string_view directory = &list == &kBoardPosts ? "bbs\\001" : "005";
    bool removed = false;
    (void)DeleteEntry(dir, directory, list, count, count - index - 1, EntryIdentity{item, serial}, removed);
    return removed;
  }
};

}  // namespace

TEST_F(ListDeleteTest, DeletingTheOnlyMemoLeavesAnEmptyList) {
  Write("005/memolst.yra", Rec(0, 5, 0, 3, 3));
  Touch("005/mem0003.txt");
  Touch("005/mem0004.txt");
  EXPECT_TRUE(Delete(kMemos, 1, 0, 3));
  EXPECT_TRUE(Exists("005/memolst.yra"));
  EXPECT_TRUE(Read("005/memolst.yra").empty());
  EXPECT_FALSE(Exists("005/mem0003.txt"));
  EXPECT_TRUE(Exists("005/mem0004.txt"));
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_TRUE(prompt.questions.empty());
}

TEST_F(ListDeleteTest, ReceivedMailTakesItsFilesAndMarksTheSendersCopy) {
  // User 7 sent two mails to 5 with his serials 11 and 12 (our numbers 1, 2).
  Write("005/rcvlst.yra", Rec(1, 7, 11, 1).Append(Rec(0, 7, 12, 2)));
  // The first record shares serial 12 but has another partner and item, so the serial alone cannot
  // pick the copy to mark.
  Write("007/sndlst.yra", Rec(0, 9, 12, 40).Append(Rec(1, 5, 11, 1)).Append(Rec(0, 5, 12, 2)));
  Touch("005/rcv0002.txt");
  Touch("005/att0003.txt");
  Write("005/fil0002.lst", Attachment("C:\\YRA\\005\\ATT0003.TXT"));
  Touch("005/rcv0001.txt");

  EXPECT_TRUE(Delete(kReceivedMail, 2, 1, 2, 12));
  EXPECT_EQ(Read("005/rcvlst.yra"), Rec(1, 7, 11, 1).data());
  EXPECT_FALSE(Exists("005/rcv0002.txt"));
  EXPECT_FALSE(Exists("005/fil0002.lst"));
  EXPECT_FALSE(Exists("005/att0003.txt"));
  EXPECT_TRUE(Exists("005/rcv0001.txt"));

  std::vector<ListLine> sent;
  ASSERT_TRUE(LoadListBox(dir, "007", kSentMail, 7, sent));
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].text.substr(2, 4), Sjis("削除"));
  EXPECT_EQ(sent[1].text.substr(2, 4), Sjis("受信"));
  EXPECT_EQ(sent[2].text.substr(2, 4), Sjis("未読"));  // another mail with serial 12
  EXPECT_TRUE(prompt.questions.empty());
}

TEST_F(ListDeleteTest, SentMailAsksAndYesRemovesTheUnreadRecipientCopy) {
  Write("005/sndlst.yra", Rec(0, 7, 21, 4));
  // The sender's files are named by his serial, 21, while the recipient's rcv0004 and fil0004
  // carry the item number.
  Touch("005/snd0021.txt");
  Touch("005/sfl0021.lst");
  Write("007/rcvlst.yra", Rec(0, 5, 20, 3).Append(Rec(0, 5, 21, 4)));
  Touch("007/rcv0004.txt");
  Write("007/fil0004.lst", Attachment("/srv/yra/007/att0009.doc"));
  Touch("007/att0009.doc");

  EXPECT_TRUE(Delete(kSentMail, 1, 0, 4, 21));
  EXPECT_EQ(prompt.questions, std::vector<std::string>{"送信先のメールも削除しますか？"});
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_TRUE(Read("005/sndlst.yra").empty());
  EXPECT_FALSE(Exists("005/snd0021.txt"));
  EXPECT_FALSE(Exists("005/sfl0021.lst"));
  EXPECT_EQ(Read("007/rcvlst.yra"), Rec(0, 5, 20, 3).data());
  EXPECT_FALSE(Exists("007/rcv0004.txt"));
  EXPECT_FALSE(Exists("007/fil0004.lst"));
  EXPECT_FALSE(Exists("007/att0009.doc"));
}

TEST_F(ListDeleteTest, SentMailNoOrAlreadyReadKeepsTheRecipientCopy) {
  // No: the recipient's copy stays.
  Write("005/sndlst.yra", Rec(0, 7, 21, 4).Append(Rec(1, 7, 22, 5)));
  Write("007/rcvlst.yra", Rec(0, 5, 21, 4).Append(Rec(1, 5, 22, 5)));
  Touch("007/rcv0004.txt");
  prompt.onAsk = [] { return false; };
  EXPECT_TRUE(Delete(kSentMail, 2, 0, 4, 21));
  // Read by the recipient (status 1 in the sent copy): no question at all.
  EXPECT_TRUE(Delete(kSentMail, 1, 0, 5, 22));
  // Two deletions, one question: the one for serial 21. The second call passes count 1 because the
  // first removed a record.
  EXPECT_EQ(prompt.questions.size(), 1u);
  EXPECT_EQ(Read("007/rcvlst.yra").size(), 512u);
  EXPECT_TRUE(Exists("007/rcv0004.txt"));
}

TEST_F(ListDeleteTest, RecipientReadingBeforeYesKeepsHisCopy) {
  Write("005/sndlst.yra", Rec(0, 7, 21, 4));
  Write("007/rcvlst.yra", Rec(0, 5, 21, 4));
  Touch("007/rcv0004.txt");
  prompt.onAsk = [&] {
    // Status 1 replaces 0 after the question but before the answer, so the status has to be looked
    // at again once the user has said yes. The sender's own record still goes.
    Write("007/rcvlst.yra", Rec(1, 5, 21, 4));  // he opens it while we ask
    return true;
  };
  EXPECT_TRUE(Delete(kSentMail, 1, 0, 4, 21));
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"送信先でメールを読まれたので、削除できませんでした"});
  EXPECT_EQ(Read("007/rcvlst.yra"), Rec(1, 5, 21, 4).data());
  EXPECT_TRUE(Exists("007/rcv0004.txt"));
}

TEST_F(ListDeleteTest, OnlyAttachmentFilesOfTheListsOwnDirectoryAreDeleted) {
  Touch("victim");  // in the network directory
  test::WriteFileText(tmp / "outside", "x");
  test::MakeDirs(tmp / "net/005/sub");
  const char* kept[] = {"victim",      "005/sub/att0001.txt", "005/yra.yra",     "005/rcvlst.yra",
                        "005/yra.ini", "005/rcv0009.txt",     "005/att0002.txt", "005/att0005.a.b"};
  // None of these may go: they lie elsewhere, or in 005 under names unlike att0003.doc and
  // att0004, or, like att0002.txt, are listed only with another directory or with none.
  for (const char* f : kept) Touch(f);
  Touch("005/att0003.doc");
  Touch("005/att0004");
  Bytes list;
  for (const char* stored :
       {"..\\victim", "..\\..\\outside", "../victim", "/etc/passwd", "..", "", "C:\\x\\..",
        "\\\\server\\share\\005\\sub\\", "D:\\YRA\\005\\sub\\att0001.txt", "Z:\\office\\005\\yra.yra",
        "Z:\\office\\005\\rcvlst.yra", "/mnt/o/005/yra.ini", "Z:\\office\\005\\rcv0009.txt",
        "Z:\\office\\007\\att0002.txt", "att0002.txt", "Z:\\office\\005\\att0005.a.b",
        "Z:\\office\\005\\att0003.doc", "/mnt/o/005/ATT0004"}) {
    list.Append(Attachment(stored));
  }
  // A path filling its 260-byte field, whose continuation would name the
  // password file: read within the field it ends in a separator.
  std::string full = "Z:\\" + std::string(260 - 8, 'd') + "\\005\\";
  // Prefix, filler and ending are 3 + 252 + 5 characters, exactly 260, so yra.yra starts at offset
  // 572, just past the field.
  list.Append(Bytes(1024).Text(312, full + "yra.yra"));
  list.Append(Bytes(100));  // partial record: ignored
  Write("005/fil0008.lst", list);
  Write("005/rcvlst.yra", Rec(0, 0, 0, 8));  // partner 0: no sender to mark

  EXPECT_TRUE(Delete(kReceivedMail, 1, 0, 8));
  for (const char* f : kept) EXPECT_TRUE(Exists(f)) << f;
  EXPECT_TRUE(test::PathExists(tmp / "outside"));
  EXPECT_TRUE(test::PathExists("/etc/passwd"));
  EXPECT_FALSE(Exists("005/att0003.doc"));
  EXPECT_FALSE(Exists("005/att0004"));
  EXPECT_FALSE(Exists("005/fil0008.lst"));
}

TEST_F(ListDeleteTest, RecordMovedByAnotherCopyIsFoundByItsIdentity) {
  // Shown: items 1, 2, 3 (line 0 = item 3). Meanwhile item 1 went away.
  Write("005/memolst.yra", Rec(0, 5, 0, 2, 3).Append(Rec(0, 5, 0, 3, 3)));
  Touch("005/mem0002.txt");
  Touch("005/mem0003.txt");
  // Going by position alone would pick index 3 - 1 - 1 = 1, which now holds item 3; the identity
  // leads to index 0.
  EXPECT_TRUE(Delete(kMemos, 3, 1, 2));  // line 1: item 2, now at 0
  EXPECT_EQ(Read("005/memolst.yra"), Rec(0, 5, 0, 3, 3).data());
  EXPECT_FALSE(Exists("005/mem0002.txt"));

  // A record no longer in the list: nothing is deleted.
  EXPECT_FALSE(Delete(kMemos, 3, 0, 1));
  // Item 1 was shown at index 0, where item 3 now sits; that record must not be taken in its
  // place.
  EXPECT_EQ(Read("005/memolst.yra"), Rec(0, 5, 0, 3, 3).data());
  EXPECT_TRUE(Exists("005/mem0003.txt"));
}

TEST_F(ListDeleteTest, MarkedGroupsAreDeletedFromTheLastLineUp) {
  Bytes file;
  for (int g = 1; g <= 4; ++g) {
    file.Append(Rec(0, 5, 0, g, 0));
    Touch("005/grp000" + std::to_string(g) + ".lst");
  }
  Write("005/grplst.yra", file);
  std::vector<ListLine> lines;
  ASSERT_TRUE(LoadListBox(dir, "005", kGroups, 5, lines));
  EXPECT_TRUE(DeleteMarkedEntries(dir, "005", kGroups, lines, {0, 2}));  // items 4 and 2
  EXPECT_EQ(Read("005/grplst.yra"), Rec(0, 5, 0, 1, 0).Append(Rec(0, 5, 0, 3, 0)).data());
  EXPECT_FALSE(Exists("005/grp0004.lst"));
  EXPECT_FALSE(Exists("005/grp0002.lst"));
  EXPECT_TRUE(Exists("005/grp0001.lst"));
  EXPECT_TRUE(Exists("005/grp0003.lst"));
}

TEST_F(ListDeleteTest, PostTakesBodyReadLogAndAttachmentsInTheBoard) {
  Write("bbs/001/bbslst.yra", Rec(0, 5, 0, 6, 3));
  // bbs0006.chk belongs to the post and goes with it; chk0005.chk holds user 5's marks for the
  // whole board and stays.
  for (const char* f : {"bbs/001/bbs0006.txt", "bbs/001/bbs0006.chk", "bbs/001/att0002.png",
                        "bbs/001/chk0005.chk", "005/att0002.png"}) {
    Touch(f);
  }
  Write("bbs/001/fil0006.lst", Attachment("C:\\YRA\\bbs\\001\\att0002.png"));
  EXPECT_TRUE(Delete(kBoardPosts, 1, 0, 6));
  EXPECT_TRUE(Read("bbs/001/bbslst.yra").empty());
  for (const char* f :
       {"bbs/001/bbs0006.txt", "bbs/001/bbs0006.chk", "bbs/001/att0002.png", "bbs/001/fil0006.lst"}) {
    EXPECT_FALSE(Exists(f)) << f;
  }
  EXPECT_TRUE(Exists("bbs/001/chk0005.chk"));
  EXPECT_TRUE(Exists("005/att0002.png"));
}

TEST_F(ListDeleteTest, MissingListOrUnsupportedTypeDeletesNothing) {
  // Named after item 1, the item both calls ask for, so it would vanish if files were removed
  // without a record having been found.
  Touch("005/mem0001.txt");
  EXPECT_FALSE(Delete(kMemos, 1, 0, 1));
  EXPECT_FALSE(Delete(kSchedules, 1, 0, 1));
  EXPECT_TRUE(Exists("005/mem0001.txt"));
  EXPECT_TRUE(prompt.messages.empty());
}
