// Search: the folding of full-width and half-width forms and of case, and
// mail, bbs and memo search through yoriai-cli.
#include <gtest/gtest.h>

#include "Bytes.h"
#include "CliRun.h"
#include "TempDir.h"
#include "platform/SearchText.h"

namespace yoriai::test {
namespace {

TEST(SearchText, FullAndHalfWidthFormsAndCaseAreTheSame) {
  const struct {
    const char *typed, *stored;
    bool found;
  } cases[] = {
      {"ABC", "ａｂｃ社", true},    // full-width letters, case
      {"ａｂｃ", "abc", true},      //
      {"123", "１２３番", true},    // full-width digits
      {"a b", "a　b", true},        // the ideographic space
      {"パソコン", "ﾊﾟｿｺﾝ", true},  // half-width kana with their sound marks
      {"ガイド", "ｶﾞｲﾄﾞ", true},    //
      {"ヴ", "ｳﾞ", true},           //
      {"ｶﾞ", "ガ", true},           // and the other way round
      {"カ", "ｶﾞ", false},          // a voiced kana is another kana
      {"ハ", "ﾊﾟ", false},          //
      {"ｱ", "ア", true},            //
      {"ΑΒΓ", "αβγ", true},         // Greek and Cyrillic case
      {"ДА", "да", true},           //
      {"見積", "御見積書", true},   //
      {"見積", "見本", false},      //
      {"", "何でも", true},         //
      {"がいど", "ガイド", false},  // hiragana and katakana stay apart
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SearchText(c.typed).FoundIn(Sjis(c.stored)), c.found) << c.typed << " in " << c.stored;
  }
  // A damaged Shift-JIS byte does not stop the search.
  EXPECT_TRUE(
      SearchText("abc").FoundIn("\xff"
                                "ABC"));
}

class SearchCliTest : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string office = tmp / "office";
  void SetUp() override {
    ASSERT_EQ(RunCliAs(tmp, office, 1, "init '" + office + "'").exit, 0);
    for (const char* name : {"山田", "佐藤"})
      ASSERT_EQ(RunCliAs(tmp, office, 1, std::string("user add ") + name).exit, 0);
  }
  CliResult As(int user, const std::string& args, const std::string& input = "") {
    return RunCliAs(tmp, office, user, args, input);
  }
};

TEST_F(SearchCliTest, MailBbsAndMemoSearchTitlesNamesAndBodies) {
  ASSERT_EQ(As(1, "mail send --to 2 --title 備品 --body-file -", "ﾊﾟｿｺﾝの見積もり\n").exit, 0);
  ASSERT_EQ(As(1, "mail send --to 2 --title 'PC 購入' --body-file -", "急ぎ\n").exit, 0);
  ASSERT_EQ(As(1, "mail send --to 2 --title 親展 --confidential --body-file -", "秘密のﾊﾟｿｺﾝ\n").exit, 0);
  ASSERT_EQ(As(1, "bbs post --title 休日 --body-file -", "パソコン室は休み\n").exit, 0);
  ASSERT_EQ(As(2, "bbs post --title 連絡 --body-file -", "なし\n").exit, 0);
  ASSERT_EQ(As(1, "memo add --title 買い物 --text-file -", "ＵＳＢケーブル\n").exit, 0);
  ASSERT_EQ(As(1, "memo add --title 山田メモ --text-file -", "ほか\n").exit, 0);

  const struct {
    int user;
    const char* command;
    std::vector<std::string> lineNumbers;  // the LINE column of each match, in list order
  } cases[] = {
      {2, "mail search パソコン", {"2"}},        // bodies, never a confidential one
      {2, "mail search 秘密", {}},               //
      {1, "mail search 秘密 --sent", {}},        //
      {2, "mail search 親展", {"0"}},            // a confidential one's title
      {2, "mail search ｐｃ", {"1"}},            // the title
      {2, "mail search 山田", {"0", "1", "2"}},  // the sender's name
      {2, "mail search 無い", {}},
      {1, "mail search 佐藤 --sent", {"0", "1", "2"}},
      {1, "mail search 見積 --sent", {"2"}},
      {2, "bbs search ﾊﾟｿｺﾝ", {"1"}},
      {2, "bbs search 佐藤", {"0"}},  // the poster
      {1, "memo search usb", {"1"}},
      {1, "memo search 山田", {"0"}},  // the title only, never the owner's own name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    CliResult r = As(c.user, c.command);
    ASSERT_EQ(r.exit, 0) << r.err;
    std::vector<std::string> numbers;
    for (const std::string& line : OutputLines(r.out)) numbers.push_back(line.substr(0, line.find('\t')));
    EXPECT_EQ(numbers, c.lineNumbers) << r.out;
  }
  // Each match is the list's own line.
  const std::string listed = OutputLines(As(2, "mail list").out)[1];
  EXPECT_EQ(As(2, "mail search ｐｃ").out, "1\t" + listed + "\n");
  EXPECT_EQ(As(2, "bbs search x --board 7").exit, 1);
}

}  // namespace
}  // namespace yoriai::test
