// Bulletin boards: the post record, read bitmap and read log against bytes
// written here, posting, changing, opening and deleting posts, the board
// list and the read check.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "TimeZone.h"
#include "UserRecordBytes.h"
#include "bbs/BoardList.h"
#include "bbs/PostList.h"
#include "bbs/Posts.h"
#include "bbs/ReadBitmap.h"
#include "bbs/ReadLog.h"

using namespace yoriai;
using test::Bytes;
using test::Sjis;

namespace {

std::string Scrambled(std::string s) {
  for (char& c : s) c = char(uint8_t(c) + 1);
  return s;
}

// A post record as another copy writes it.
Bytes PostBytes(int serial, int poster, const std::string& name, const std::string& storedTitle, int flags) {
  Bytes b(256);
  b.U8(1, 3).U8(2, uint8_t(flags)).U16(12, uint16_t(poster)).Text(14, name);
  b.U16(36, uint16_t(serial))
      .U16(38, uint16_t(serial))
      .Date(40, 0, 30, 10, 24, 11, 125)
      .Text(76, storedTitle);
  return b;
}

// A read-log record: reader, then year-1900, month 0-11, day, hour, minute, second.
Bytes LogBytes(int reader, int year, int mon, int day, int hour, int min, int sec) {
  Bytes b(32);
  b.U16(0, uint16_t(reader)).U16(2, uint16_t(year)).U8(4, uint8_t(mon)).U8(5, uint8_t(day));
  b.U8(6, uint8_t(hour)).U8(7, uint8_t(min)).U8(8, uint8_t(sec));
  return b;
}

class BbsTest : public ::testing::Test {
 protected:
  BbsTest() {
    test::MakeDirs(tmp / "bbs");
    Bytes users = test::UserRecordBytes(Sjis("山田"), "001", 1);
    users.Append(test::UserRecordBytes(Sjis("佐藤"), "002", 2))
        .Append(test::UserRecordBytes(Sjis("鈴木"), "003", 3));
    test::WriteFileBytes(tmp / "regist.yra", users.data());
  }
  std::vector<std::string> Rows(int reader, const std::string& board = "bbs") {
    std::vector<ListLine> lines;
    EXPECT_TRUE(LoadListBox(dir, board, kBoardPosts, reader, lines));
    std::vector<std::string> rows;
    for (const ListLine& l : lines) rows.push_back(l.text);
    return rows;
  }
  // The serial of a new post of 山田's, 0 when nothing was posted.
  int Add(const std::string& board, const PostContent& post) {
    int serial = -1;
    const Status s = AddPost(dir, board, yamada, post, serial);
    EXPECT_EQ(s.ok(), serial != 0);
    return serial;
  }
  std::optional<ListRecord> Find(const EntryIdentity& shown) {
    std::optional<ListRecord> found;
    EXPECT_TRUE(FindPost(dir, "bbs", shown, found));
    return found;
  }
  ListRecord Post(int serial) { return *Find({serial, serial}); }
  // The read check's lines, empty when it failed.
  std::vector<std::string> Check(int serial, bool* complete = nullptr) {
    std::vector<std::string> lines;
    const Status s = ReadCheckLines(dir, "bbs", serial, lines);
    if (complete) *complete = s.ok();
    return lines;
  }

  test::TimeZone zone{"JST-9"};
  test::TempDir tmp;
  test::FaultEnv env;  // now: 2026-01-01 09:00:00 JST
  test::RecordingPrompt prompt;
  SharedDir dir{env, prompt, tmp.path()};
  Poster yamada{1, Sjis("山田")};
};

TEST_F(BbsTest, NewPostWritesItsRecordBodyAndPosterMarks) {
  const std::string body = Sjis("本文です\r\n");
  ASSERT_EQ(Add("bbs", {Sjis("お知らせ"), body, {}}), 1);
  Bytes expected = PostBytes(1, 1, Sjis("山田"), Scrambled(Sjis("お知らせ")), 2);
  expected.Date(40, 0, 0, 9, 1, 0, 126, 4, 0, 0);
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbslst.yra"), expected.data());
  const std::string stored = Scrambled(body);
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbs0001.txt"), std::vector<uint8_t>(stored.begin(), stored.end()));
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbs0001.chk"), LogBytes(1, 126, 0, 1, 9, 0, 0).data());
  std::vector<uint8_t> bitmap(2000, 0);
  bitmap[0] = 1;
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/chk0001.chk"), bitmap);
  EXPECT_FALSE(test::PathExists(tmp / "bbs/fil0001.lst"));

  // No body, no body file; an empty title is refused and writes nothing.
  ASSERT_EQ(Add("bbs\\002", {Sjis("空"), "", {}}), 1);
  EXPECT_FALSE(test::PathExists(tmp / "bbs/002/bbs0001.txt"));
  EXPECT_EQ(Add("bbs", {"", body, {}}), 0);
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"表題がありません"});
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbslst.yra").size(), 256u);
}

TEST_F(BbsTest, ReadBitmapMarksRowsAndOpeningMarksOnce) {
  Bytes list;
  for (int serial : {4, 5, 6, 9999}) list.Append(PostBytes(serial, 2, Sjis("佐藤"), Sjis("件名"), 0));
  test::WriteFileBytes(tmp / "bbs/bbslst.yra", list.data());
  test::WriteFileBytes(tmp / "bbs/chk0003.chk", Bytes(2000).U8(0, 16).U8(1, 1).U8(1999, 8).data());
  const std::string unread = Sjis("未読") + "\t12/24\t" + Sjis("佐藤") + "\t" + Sjis("件名");
  const std::string read = "\t12/24\t" + Sjis("佐藤") + "\t" + Sjis("件名");
  EXPECT_EQ(Rows(3), (std::vector<std::string>{read, read, read, unread}));  // 9999, 6, 5, 4
  EXPECT_EQ(FindNextUnread(Rows(3), 0), 3);

  PostView first = OpenPost(dir, "bbs", 3, Post(4));
  EXPECT_TRUE(first.marked);
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/chk0003.chk"),
            Bytes(2000).U8(0, 16 | 8).U8(1, 1).U8(1999, 8).data());
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbs0004.chk"), LogBytes(3, 126, 0, 1, 9, 0, 0).data());
  EXPECT_FALSE(OpenPost(dir, "bbs", 3, Post(4)).marked);
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbs0004.chk").size(), 32u);
  EXPECT_EQ(FindNextUnread(Rows(3), 0), -1);
}

TEST_F(BbsTest, FindNextUnreadLooksFromTheSelectionDown) {
  const std::string u = Sjis("未読") + "\tx", r = "    \tx", tabless = Sjis("未読");
  const std::vector<std::string> rows = {r, u, r, tabless};
  const std::pair<int, int> cases[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 3}, {4, -1}};
  for (auto [selected, found] : cases) EXPECT_EQ(FindNextUnread(rows, selected), found) << selected;
  EXPECT_EQ(FindNextUnread({u, r, r}, 1), -1);
}

TEST_F(BbsTest, PlainPostOfAnotherCopyIsShownAndChangedToScrambled) {
  test::WriteFileBytes(tmp / "bbs/bbslst.yra", PostBytes(7, 1, Sjis("山田"), Sjis("旧式"), 0).data());
  const std::string body = Sjis("平文");
  test::WriteFileText(tmp / "bbs/bbs0007.txt", body);
  PostView v = OpenPost(dir, "bbs", 1, Post(7));
  EXPECT_EQ(v.body.text, body);

  ASSERT_TRUE(ChangePost(dir, "bbs", {7, 7}, "", {}).ok());
  const std::vector<uint8_t> rec = test::ReadFileBytes(tmp / "bbs/bbslst.yra");
  Bytes expected = PostBytes(7, 1, Sjis("山田"), Scrambled(Sjis("旧式")), 2);
  EXPECT_EQ(rec, expected.data());
  EXPECT_EQ(Post(7).PlainTitle(), Sjis("旧式"));
  // An emptied body keeps the old text, stored again scrambled as the
  // record now says, so it still reads back as it was.
  const std::string stored = Scrambled(body);
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbs0007.txt"), std::vector<uint8_t>(stored.begin(), stored.end()));
  EXPECT_EQ(OpenPost(dir, "bbs", 1, Post(7)).body.text, body);
}

TEST_F(BbsTest, ChangedPostKeepsAnAttachmentWhoseSourceHasGone) {
  test::WriteFileText(tmp / "map.txt", "MAP");
  test::WriteFileText(tmp / "plan.txt", "PLAN");
  const OutgoingAttachment map{tmp / "map.txt", Sjis("C:\\地図.txt"), Sjis("地図")};
  const OutgoingAttachment plan{tmp / "plan.txt", Sjis("C:\\plan.txt"), ""};
  ASSERT_EQ(Add("bbs", {Sjis("会場"), Sjis("本文"), {map, plan}}), 1);
  ASSERT_EQ(std::remove((tmp / "map.txt").c_str()), 0);
  test::WriteFileText(tmp / "plan.txt", "PLAN2");

  ASSERT_TRUE(ChangePost(dir, "bbs", {1, 1}, Sjis("新しい本文"), {map, plan}).ok());
  const PostView v = OpenPost(dir, "bbs", 1, Post(1));
  ASSERT_TRUE(v.attachments);
  ASSERT_EQ(v.attachments->size(), 2u);
  EXPECT_EQ((*v.attachments)[0].shownTitle, Sjis("地図"));
  EXPECT_EQ((*v.attachments)[1].shownTitle, Sjis("C:\\plan.txt"));
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/att0003.txt"), (std::vector<uint8_t>{'M', 'A', 'P'}));
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/att0004.txt").size(), 5u);
  EXPECT_FALSE(test::PathExists(tmp / "bbs/att0001.txt"));
  EXPECT_FALSE(test::PathExists(tmp / "bbs/att0002.txt"));
  EXPECT_EQ(v.body.text, Sjis("新しい本文"));

  // A new body and no attachments: the list goes with its stored copies.
  ASSERT_TRUE(ChangePost(dir, "bbs", {1, 1}, Sjis("再"), {}).ok());
  EXPECT_FALSE(test::PathExists(tmp / "bbs/fil0001.lst"));
  EXPECT_FALSE(test::PathExists(tmp / "bbs/att0003.txt"));
}

TEST_F(BbsTest, OnlyThePosterDeletesAPostWithItsFiles) {
  test::WriteFileText(tmp / "a.txt", "A");
  ASSERT_EQ(Add("bbs", {Sjis("一"), Sjis("本文"), {{tmp / "a.txt", "a.txt", ""}}}), 1);
  std::vector<ListLine> lines;
  ASSERT_TRUE(LoadListBox(dir, "bbs", kBoardPosts, 2, lines));
  EXPECT_FALSE(DeleteOwnPost(dir, "bbs", 2, lines, 0));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(DeleteOwnPost(dir, "bbs", 1, lines, 0));
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbslst.yra").size(), 0u);
  for (const char* gone : {"bbs0001.txt", "bbs0001.chk", "fil0001.lst", "att0001.txt"}) {
    EXPECT_FALSE(test::PathExists(tmp / "bbs/" + gone)) << gone;
  }
}

TEST_F(BbsTest, BoardChoicesFromTitleFileAndBoardList) {
  EXPECT_EQ(LoadBoardChoices(dir).front().title, Sjis("デフォルト"));
  test::WriteFileText(tmp / "bbs/title.txt", Sjis("全社") + "\r\n2行目");
  Bytes list = Bytes(256).U8(2, 2).U16(36, 7).Text(76, Scrambled(Sjis("総務")));
  list.Append(Bytes(256).U16(36, 12).Text(76, Sjis("営業")));
  test::WriteFileBytes(tmp / "bbs/bbsttl.yra", list.data());
  const std::vector<BoardChoice> boards = LoadBoardChoices(dir);
  ASSERT_EQ(boards.size(), 3u);
  EXPECT_EQ(boards[0].number, "");
  EXPECT_EQ(boards[0].title, Sjis("全社"));
  EXPECT_EQ(boards[1].number, "007");
  EXPECT_EQ(boards[1].title, Sjis("総務"));
  EXPECT_EQ(boards[2].number, "012");
  EXPECT_EQ(BoardDirectoryOf(boards[1].number), "bbs\\007");

  test::WriteFileBytes(tmp / "bbs/bbsttl.yra", Bytes(600).data());
  EXPECT_EQ(LoadBoardChoices(dir).size(), 1u);
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"ファイルの形式が違います"});
}

// The post of an identity that two records share (a serial used again) is
// the newest.
TEST_F(BbsTest, FindPostTakesTheNewestOfAnIdentity) {
  Bytes list = PostBytes(7, 1, Sjis("山田"), Scrambled("old"), 2);
  list.Append(PostBytes(8, 2, Sjis("佐藤"), Scrambled("other"), 2))
      .Append(PostBytes(7, 3, Sjis("鈴木"), Scrambled("new"), 2));
  test::WriteFileBytes(tmp / "bbs/bbslst.yra", list.data());
  ASSERT_TRUE(Find({7, 7}));
  EXPECT_EQ(Find({7, 7})->PlainTitle(), "new");
  EXPECT_EQ(Find({9, 9}), std::nullopt);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(BbsTest, ReadCheckListsEveryUserWithTheFirstReading) {
  Bytes log = LogBytes(2, 125, 11, 24, 10, 30, 5);
  log.Append(LogBytes(3, 99, 11, 25, 8, 1, 2)).Append(LogBytes(2, 126, 0, 3, 9, 0, 0));
  test::WriteFileBytes(tmp / "bbs/bbs0004.chk", log.data());
  // Full years: the record keeps years since 1900.
  EXPECT_EQ(Check(4), (std::vector<std::string>{Sjis("山田") + "\t" + Sjis("未読"),
                                                Sjis("佐藤") + "\t2025/12/24 10:30:05",
                                                Sjis("鈴木") + "\t1999/12/25 08:01:02"}));
  EXPECT_EQ(Check(5)[1], Sjis("佐藤") + "\t" + Sjis("未読"));  // no log
  // A damaged time shows as it stands, each field padded as ever.
  test::WriteFileBytes(tmp / "bbs/bbs0006.chk", LogBytes(3, -1905, 200, 7, 99, 255, 0).data());
  EXPECT_EQ(Check(6)[2], Sjis("鈴木") + "\t-005/201/07 99:255:00");

  test::WriteFileBytes(tmp / "bbs/bbs0004.chk", Bytes(40).data());
  EXPECT_TRUE(Check(4).empty());
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"ファイルの形式が違います"});
}

}  // namespace

// A post that fails before its record (no room for the body, the
// attachments or the record, a list held by another copy) says so and
// leaves no file of it; posted again it is listed once.
TEST_F(BbsTest, PostThatFailsLeavesNothingAndSaysWhy) {
  test::WriteFileText(tmp / "a.txt", "ATTACHED");
  const std::vector<std::pair<const char*, std::function<void()>>> faults = {
      {"no room for the body", [&] { env.writeBudget = 2; }},
      // The counters take 2 bytes each, the body 11, the copy 8, its record 1024.
      {"no room for the attachment", [&] { env.writeBudget = 2 + 11 + 2 + 3; }},
      {"no room for the record", [&] { env.writeBudget = 2 + 11 + 2 + 8 + 1024 + 10; }},
      {"list held",
       [&] { env.lockFault = [](const std::string& p) { return p.ends_with("bbslst.yra") ? EAGAIN : 0; }; }},
  };
  const PostContent post{Sjis("題"), "body text\r\n", {{tmp / "a.txt", "a.txt", ""}}};
  for (const auto& [what, set] : faults) {
    SCOPED_TRACE(what);
    prompt.messages.clear();
    set();
    EXPECT_EQ(Add("bbs", post), 0);
    env.writeBudget = -1;
    env.lockFault = nullptr;
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_EQ(prompt.messages.back().rfind(kPostNotStored, 0), 0u) << prompt.messages.back();
    for (const auto& e : std::filesystem::directory_iterator(tmp / "bbs")) {
      const std::string name = e.path().filename();
      EXPECT_TRUE(name.ends_with("num.yra") || (name == "bbslst.yra" && e.file_size() == 0)) << name;
    }
  }
  prompt.messages.clear();
  const int serial = Add("bbs", post);
  ASSERT_NE(serial, 0);
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(Rows(1).size(), 1u);
  EXPECT_EQ(OpenPost(dir, "bbs", 1, Post(serial)).attachments->size(), 1u);
}

// Once the record is appended the post is posted: a poster's mark that
// fails is told as that, and the serial is returned, so posting again
// would not post it twice.
TEST_F(BbsTest, PostWhoseMarkFailsIsStillPosted) {
  env.openFault = [](const std::string& p) { return p.ends_with("chk0001.chk") ? EIO : 0; };
  EXPECT_EQ(Add("bbs", {Sjis("題"), "", {}}), 1);
  env.openFault = nullptr;
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back().rfind(kPostNotMarked, 0), 0u) << prompt.messages.back();
  EXPECT_EQ(Rows(1).size(), 1u);
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbs0001.chk").size(), 32u);  // the log has him
  // Opened again, he is marked now and not logged twice.
  EXPECT_TRUE(OpenPost(dir, "bbs", 1, Post(1)).marked);
  EXPECT_TRUE(ReadBitmap::Load(dir, "bbs", 1).IsRead(1));
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbs0001.chk").size(), 32u);
}

// A reader is marked only once the read log has him: a log that cannot be
// appended leaves the post unread, and opening it again logs him then.
TEST_F(BbsTest, ReaderIsMarkedOnlyAfterTheLogHasHim) {
  ASSERT_EQ(Add("bbs", {Sjis("題"), "", {}}), 1);
  env.lockFault = [](const std::string& p) {
    return p.ends_with("bbs0001.chk") ? EAGAIN : 0;
  };  // the log held
  PostView v = OpenPost(dir, "bbs", 2, Post(1));
  env.lockFault = nullptr;
  EXPECT_FALSE(v.marked);
  EXPECT_FALSE(v.readStatus.ok());
  EXPECT_FALSE(ReadBitmap::Load(dir, "bbs", 2).IsRead(1));
  EXPECT_EQ(Check(1)[1], Sjis("佐藤\t未読"));
  v = OpenPost(dir, "bbs", 2, Post(1));
  EXPECT_TRUE(v.marked);
  EXPECT_TRUE(ReadBitmap::Load(dir, "bbs", 2).IsRead(1));
  EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbs0001.chk").size(), 64u);
}

// A change that fails (no room for the body, for the new copies, or the
// rename) says so and removes no old copy; the body stays whole.
TEST_F(BbsTest, ChangeThatFailsKeepsTheOldPost) {
  test::WriteFileText(tmp / "a.txt", "OLD");
  test::WriteFileText(tmp / "b.txt", "NEW");
  ASSERT_EQ(Add("bbs", {Sjis("題"), "old body", {{tmp / "a.txt", "a.txt", ""}}}), 1);
  const std::vector<uint8_t> oldBody = test::ReadFileBytes(tmp / "bbs/bbs0001.txt");
  const OutgoingAttachment b{tmp / "b.txt", "b.txt", ""};
  struct Case {
    const char* what;
    std::string body;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"no room for the body", "new body", [&] { env.writeBudget = 3; }},
      {"body not renamed", "new body", [&] { env.renameFault = [](const std::string&) { return EIO; }; }},
      {"no room for the copies", "", [&] { env.writeBudget = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompt.messages.clear();
    c.set();
    EXPECT_FALSE(ChangePost(dir, "bbs", {1, 1}, c.body, {b}).ok());
    env.writeBudget = -1;
    env.renameFault = nullptr;
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_EQ(prompt.messages.back().rfind(kPostNotStored, 0), 0u) << prompt.messages.back();
    EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/bbs0001.txt"), oldBody);
    EXPECT_EQ(test::ReadFileBytes(tmp / "bbs/att0001.txt"), (std::vector<uint8_t>{'O', 'L', 'D'}));
  }
  // Done again without the fault, it finishes with the new copy listed.
  ASSERT_TRUE(ChangePost(dir, "bbs", {1, 1}, "new body", {b}).ok());
  const PostView v = OpenPost(dir, "bbs", 1, Post(1));
  EXPECT_EQ(v.body.text, "new body");
  ASSERT_EQ(v.attachments->size(), 1u);
  EXPECT_EQ(test::ReadFileBytes((*v.attachments)[0].file), (std::vector<uint8_t>{'N', 'E', 'W'}));
}

TEST_F(BbsTest, ReadCheckTellsWhetherItIsComplete) {
  ASSERT_EQ(Add("bbs", {Sjis("題"), "", {}}), 1);
  bool complete = false;
  EXPECT_EQ(Check(1, &complete).size(), 3u);
  EXPECT_TRUE(complete);
  test::WriteFileBytes(tmp / "bbs/bbs0001.chk", std::vector<uint8_t>(40, 0));
  EXPECT_TRUE(Check(1, &complete).empty());
  EXPECT_FALSE(complete);
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"ファイルの形式が違います"});
}
