#include "memo/MemoPad.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

#include "../../bench/CountingEnv.h"
#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "TimeZone.h"
#include "memo/MemoList.h"
#include "store/ListDelete.h"

using namespace yoriai;
using test::Bytes;
using test::Scrambled;
using test::Sjis;

namespace {

// A memo record as the format has it, for user 5 "山田".
Bytes MemoBytes(int number, const std::string& sjisTitle) {
  return Bytes(256)
      .U8(1, 3)
      .U8(2, 2)
      .U16(12, 5)
      .Text(14, Sjis("山田"))
      .U16(36, uint16_t(number))
      .U16(38, uint16_t(number))
      .Date(40, 30, 15, 9, 3, 4, 125, 6, 122)
      .Text(76, Scrambled(sjisTitle));
}

struct MemoPadTest : ::testing::Test {
  test::TimeZone zone{"UTC"};
  test::TempDir tmp;
  test::FaultEnv env;
  test::RecordingPrompt prompt;
  SharedDir dir{env, prompt, tmp / "net"};
  MemoOwner me{5, Sjis("山田")};

  void SetUp() override { test::MakeDirs(tmp / "net/005"); }
  std::string Net(const std::string& rel) { return tmp / ("net/005/" + rel); }
  std::string File(const std::string& rel) { return test::ReadText(Net(rel)); }
  // Stores a memo of user 5; its number, 0 when nothing was stored.
  int Add(std::string_view title, std::string_view text) {
    int number = 0;
    (void)AddMemo(dir, me, title, text, number);
    return number;
  }
  // The shown memo's record, when it can be read and is there.
  std::optional<ListRecord> Memo(const ShownMemo& shown) {
    ListRecord memo;
    if (!ReadShownMemo(dir, 5, shown, memo).ok()) return std::nullopt;
    return memo;
  }
  std::vector<ListLine> Lines() {
    std::vector<ListLine> lines;
    EXPECT_TRUE(LoadListBox(dir, "005", kMemos, 5, lines));
    return lines;
  }
  ShownMemo Shown(int line) {
    auto lines = Lines();
    return ShownMemo{int(lines.size()), line, lines.at(size_t(line)).identity};
  }
  std::string Text(const ListRecord& memo) {
    BodyView view;
    EXPECT_TRUE(LoadMemoText(dir, 5, memo, view).ok());
    return view.change == BodyView::Change::kSet ? view.text : "<" + std::to_string(int(view.change)) + ">";
  }
};

}  // namespace

TEST_F(MemoPadTest, NewMemoIsStoredInTheFormat) {
  env.now = 1767225600 + 3 * 3600 + 4 * 60 + 5;  // Thursday 2026-01-01 03:04:05
  ASSERT_EQ(Add(Sjis("会議"), Sjis("議題\r\n予算")), 1);
  Bytes want = Bytes(256)
                   .U8(1, 3)
                   .U8(2, 2)
                   .U16(12, 5)
                   .Text(14, Sjis("山田"))
                   .U16(36, 1)
                   .U16(38, 1)
                   .Date(40, 5, 4, 3, 1, 0, 126, 4, 0, 0)
                   .Text(76, Scrambled(Sjis("会議")));
  EXPECT_EQ(test::ReadFileBytes(Net("memolst.yra")), want.data());
  EXPECT_EQ(File("mem0001.txt"), Scrambled(Sjis("議題\r\n予算")));  // no terminator
  EXPECT_EQ(File("memonum.yra"), std::string("\x01\x00", 2));

  ASSERT_EQ(Add(Sjis("次"), Sjis("x")), 2);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, Sjis("01/01 03:04\t次"));  // newest first
  EXPECT_EQ(lines[1].text, Sjis("01/01 03:04\t会議"));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(MemoPadTest, TitlesKeepFiftyBytesAndAWholeLastCharacter) {
  const std::string a49(49, 'a');
  struct Case {
    std::string title, stored;
  } cases[] = {
      {a49 + "\xDF", a49 + "\xDF"},  // half-width ﾟ, whose scrambled byte looks like a lead byte
      {a49.substr(1) + Sjis("あ"), a49.substr(1) + Sjis("あ")},
      {a49 + Sjis("あ"), a49},  // 51 bytes: the two-byte character does not fit
      {a49 + "bc", a49 + "b"},
  };
  for (const auto& c : cases) {
    const int n = Add(c.title, "");
    ASSERT_NE(n, 0);
    auto memo = Memo(Shown(0));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->PlainTitle(), c.stored) << c.title;
    auto raw = test::ReadFileBytes(Net("memolst.yra"));
    EXPECT_EQ(raw[size_t(n - 1) * 256 + 76 + c.stored.size()], 0);  // terminated within the 51 bytes
  }
}

TEST_F(MemoPadTest, EmptyTitleIsRefusedAndEmptyTextWritesNoFile) {
  EXPECT_EQ(Add("", "text"), 0);
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"表題がありません"});
  EXPECT_FALSE(test::PathExists(Net("memolst.yra")));
  EXPECT_FALSE(test::PathExists(Net("memonum.yra")));

  ASSERT_EQ(Add("t", ""), 1);
  EXPECT_FALSE(test::PathExists(Net("mem0001.txt")));
  auto memo = Memo(Shown(0));
  ASSERT_TRUE(memo);
  EXPECT_EQ(Text(*memo), "<0>");  // the view is emptied
}

TEST_F(MemoPadTest, UpdateRewritesTitleAndTimeAndKeepsTheTextWhenEmptied) {
  // Two memos written from the format; the older one (line 1) is updated.
  test::WriteFileBytes(Net("memolst.yra"), MemoBytes(7, "old").Append(MemoBytes(8, "other")).data());
  test::WriteFileText(Net("mem0007.txt"), Scrambled("old text"));
  env.now = 1767225600 + 60;
  ASSERT_TRUE(UpdateMemo(dir, 5, Shown(1), "", ""));

  Bytes want = MemoBytes(7, "").Date(58, 0, 1, 0, 1, 0, 126, 4, 0, 0).Append(MemoBytes(8, "other"));
  EXPECT_EQ(test::ReadFileBytes(Net("memolst.yra")), want.data());
  auto memo = Memo(Shown(1));
  ASSERT_TRUE(memo);
  EXPECT_EQ(Text(*memo), "old text");
  EXPECT_EQ(MemoUpdated(*memo).min, 1);

  ASSERT_TRUE(UpdateMemo(dir, 5, Shown(1), "new", "new text"));
  memo = Memo(Shown(1));
  EXPECT_EQ(memo->PlainTitle(), "new");
  EXPECT_EQ(Text(*memo), "new text");
}

TEST_F(MemoPadTest, ShownMemoIsFoundAfterAnotherCopyChangedTheList) {
  test::WriteFileBytes(Net("memolst.yra"), MemoBytes(1, "one").Append(MemoBytes(2, "two")).data());
  ShownMemo two = Shown(0);
  ShownMemo one = Shown(1);
  // Another copy of the same user deletes memo 1: memo 2 moves to record 0.
  ASSERT_TRUE(DeleteMemo(dir, 5, one));
  ASSERT_TRUE(UpdateMemo(dir, 5, two, "zwei", ""));
  EXPECT_EQ(Memo(two)->PlainTitle(), "zwei");
  // A memo that is gone is neither shown nor updated, and nothing else is touched.
  EXPECT_FALSE(Memo(one));
  EXPECT_FALSE(UpdateMemo(dir, 5, one, "x", "y"));
  EXPECT_EQ(test::ReadFileBytes(Net("memolst.yra")).size(), 256u);
  EXPECT_FALSE(test::PathExists(Net("mem0001.txt")));
}

// Adding and deleting memos never lists the mailbox, which may hold
// thousands of files: the worst case, a mailbox changed a moment ago whose
// listing is never remembered.
struct MemoListingsTest : ::testing::Test {
  test::TimeZone zone{"UTC"};
  test::TempDir tmp;
  bench::CountingEnv env;
  test::RecordingPrompt prompt;
  SharedDir dir{env, prompt, tmp / "net"};
  const std::string box = tmp / "net/005/";
  void SetUp() override { test::MakeDirs(box); }
};

// A memo's number is drawn by stat of its own text's names: numbers held by
// a record without text, or by a text in the spelling other copies write,
// are skipped all the same.
TEST_F(MemoListingsTest, AddingMemosNeverListsTheMailbox) {
  test::WriteFileBytes(box + "memolst.yra", MemoBytes(2, "no text").data());
  test::WriteFileText(box + "MEM0001.TXT", Scrambled("kept"));
  test::WriteFileBytes(box + "memonum.yra", Bytes(2).data());
  int number = 0;
  ASSERT_TRUE(AddMemo(dir, {5, Sjis("山田")}, "t", "text", number).ok());
  EXPECT_EQ(number, 3);
  ASSERT_TRUE(AddMemo(dir, {5, Sjis("山田")}, "u", "", number).ok());
  EXPECT_EQ(number, 4);
  EXPECT_EQ(env.listings, 0);
  EXPECT_EQ(test::ReadText(box + "mem0003.txt"), Scrambled("text"));
  EXPECT_EQ(test::ReadText(box + "MEM0001.TXT"), Scrambled("kept"));
  EXPECT_TRUE(prompt.messages.empty());
}

// A memo's text is found by stat in either spelling, and a memo without
// one costs no listing either; leftover temporaries wait for login.
TEST_F(MemoListingsTest, DeletingMemosNeverListsTheMailbox) {
  test::WriteFileBytes(
      box + "memolst.yra",
      MemoBytes(1, "upper").Append(MemoBytes(2, "none")).Append(MemoBytes(3, "lower")).data());
  test::WriteFileText(box + "MEM0001.TXT", Scrambled("one"));
  test::WriteFileText(box + "mem0003.txt", Scrambled("three"));
  test::WriteFileBytes(box + "~yra0000000a.tmp", {});
  for (int left = 3; left > 0; --left) {
    std::vector<ListLine> lines;
    ASSERT_TRUE(LoadListBox(dir, "005", kMemos, 5, lines));
    ASSERT_TRUE(DeleteMemo(dir, 5, {left, 0, lines.at(0).identity}));
  }
  EXPECT_EQ(env.listings, 0);
  EXPECT_TRUE(test::ReadFileBytes(box + "memolst.yra").empty());
  for (const char* gone : {"MEM0001.TXT", "mem0003.txt"}) EXPECT_FALSE(test::PathExists(box + gone)) << gone;
  EXPECT_TRUE(test::PathExists(box + "~yra0000000a.tmp"));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(MemoPadTest, NumberAfter9999WrapsPastNumbersInUse) {
  test::WriteFileBytes(Net("memonum.yra"), Bytes(2).U16(0, 9999).data());
  // Memo 1 has no text (only its record holds the number); memo 2's text is left.
  test::WriteFileBytes(Net("memolst.yra"), MemoBytes(1, "no text").data());
  test::WriteFileText(Net("mem0002.txt"), Scrambled("kept"));
  EXPECT_EQ(Add("t", "new"), 3);
  EXPECT_EQ(File("mem0002.txt"), Scrambled("kept"));
  EXPECT_FALSE(test::PathExists(Net("mem0001.txt")));
  EXPECT_EQ(File("mem0003.txt"), Scrambled("new"));

  test::WriteFileBytes(Net("memonum.yra"), Bytes(2).U16(0, 9999).data());
  test::WriteFileBytes(Net("memolst.yra"), {});
  EXPECT_EQ(Add("t", ""), 1);
}

TEST_F(MemoPadTest, FailedWriteSaysSoAndLeavesNoText) {
  env.openFault = [](const std::string& path) {
    return path.find("memolst") != std::string::npos ? EACCES : 0;
  };
  EXPECT_EQ(Add("t", "text"), 0);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].rfind("メモを保存できませんでした", 0), 0u);
  EXPECT_FALSE(test::PathExists(Net("mem0001.txt")));

  // No room for the whole text: no cut text is left behind either.
  env.openFault = nullptr;
  env.writeBudget = 2 + 3;  // the counter and part of the text
  EXPECT_EQ(Add("t", "text"), 0);
  env.writeBudget = -1;
  EXPECT_EQ(prompt.messages.size(), 2u);
  for (const char* name : {"mem0001.txt", "mem0002.txt"}) EXPECT_FALSE(test::PathExists(Net(name))) << name;
}

// An update that fails anywhere in storing the new text (no room, the
// flush, the rename) says so and leaves the memo as it was: old text whole,
// old title, no temporary file.
TEST_F(MemoPadTest, FailedUpdateKeepsTheOldMemoWhole) {
  const Bytes list = MemoBytes(7, "old");
  const std::vector<std::pair<const char*, std::function<void()>>> faults = {
      {"full disk", [&] { env.writeBudget = 3; }},
      {"flush", [&] { env.syncFault = [](const std::string&) { return EIO; }; }},
      {"rename", [&] { env.renameFault = [](const std::string&) { return EIO; }; }},
  };
  for (const auto& [what, set] : faults) {
    SCOPED_TRACE(what);
    test::WriteFileBytes(Net("memolst.yra"), list.data());
    test::WriteFileText(Net("mem0007.txt"), Scrambled("old text"));
    prompt.messages.clear();
    set();
    EXPECT_FALSE(UpdateMemo(dir, 5, Shown(0), "new", "new text"));
    env.writeBudget = -1;
    env.syncFault = env.renameFault = nullptr;
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].rfind(kMemoNotStored, 0), 0u);
    EXPECT_EQ(File("mem0007.txt"), Scrambled("old text"));
    EXPECT_EQ(test::ReadFileBytes(Net("memolst.yra")), list.data());
    for (const auto& e : std::filesystem::directory_iterator(tmp / "net/005")) {
      EXPECT_FALSE(IsTemporaryFileName(e.path().filename().string())) << e.path();
    }
  }
}

// A memo whose list cannot be rewritten stays, with its text, and the user
// is told; one another copy deleted first counts as deleted, silently.
TEST_F(MemoPadTest, DeletionThatFailsKeepsTheMemoAndSaysWhy) {
  const Bytes list = MemoBytes(1, "one").Append(MemoBytes(2, "two"));
  test::WriteFileBytes(Net("memolst.yra"), list.data());
  test::WriteFileText(Net("mem0001.txt"), Scrambled("text"));
  const ShownMemo one = Shown(1);
  env.renameFault = [](const std::string& to) { return to.ends_with("memolst.yra") ? ENOSPC : 0; };
  EXPECT_FALSE(DeleteMemo(dir, 5, one));
  EXPECT_EQ(prompt.messages, std::vector<std::string>{kDeleteFailed});
  EXPECT_EQ(test::ReadFileBytes(Net("memolst.yra")), list.data());
  EXPECT_EQ(File("mem0001.txt"), Scrambled("text"));

  env.renameFault = nullptr;
  prompt.messages.clear();
  EXPECT_TRUE(DeleteMemo(dir, 5, one));
  EXPECT_TRUE(DeleteMemo(dir, 5, one));  // gone meanwhile
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_FALSE(test::PathExists(Net("mem0001.txt")));
  EXPECT_EQ(Lines().size(), 1u);
}
