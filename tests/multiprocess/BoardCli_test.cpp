// The board through yoriai-cli: statuses entered by several copies at once
// all land whole, and the listing, the present action and the refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Bytes.h"
#include "TempDir.h"

namespace yoriai::test {
namespace {

class BoardCli : public ::testing::Test {
 protected:
  BoardCli() { EXPECT_EQ(Shell(cli + " init '" + office + "' --demo >/dev/null"), 0); }
  static int Shell(const std::string& script) {
    const int status = std::system(script.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // yoriai-cli as user `user` in the office; standard output into `out`.
  std::string As(int user, const std::string& args) const {
    return cli + " --netdir '" + office + "' --user " + std::to_string(user) + " " + args;
  }
  std::string Output(int user, const std::string& args) const {
    EXPECT_EQ(Shell(As(user, args) + " >'" + tmp / "out" + "' 2>'" + tmp / "err" + "'"), 0) << Text("err");
    return Text("out");
  }
  std::string Text(const std::string& name) const { return ReadText(tmp / name); }
  std::string Destination(const std::string& numberText) const {
    auto bytes = ReadFileBytes(office + "/" + numberText + "/bord.yra");
    EXPECT_EQ(bytes.size(), 256u);
    bytes.resize(256);
    return std::string(reinterpret_cast<const char*>(bytes.data()) + 21);
  }

  TempDir tmp;
  std::string office = tmp / "office";
  std::string cli = "XDG_CONFIG_HOME='" + tmp.path() + "' '" + YORIAI_CLI_PATH + "'";
};

TEST_F(BoardCli, SetPresentAndBoard) {
  std::string board = Output(1, "board");
  EXPECT_EQ(board.substr(0, board.find('\n')), "名前\t行先\t戻り時間\t出社予定\t退社予定\t記入日時\t記入者");
  EXPECT_NE(board.find("鈴木一郎\t出張（大阪支店）\t直帰\t 9時 0分\t18時 0分\t"), std::string::npos);
  EXPECT_EQ(Shell("ls '" + office + "'/004/DST/*.yra >/dev/null"), 0);  // tomorrow's, entered in advance

  Output(2, "status set --for 3 --dest 銀行 --return 14:05 --arrive 8:30 --leave 17:45");
  Output(2, "status present 1");
  board = Output(3, "board");
  EXPECT_NE(board.find("鈴木一郎\t銀行\t14時 5分\t 8時30分\t17時45分\t"), std::string::npos) << board;
  const std::string yamada =
      board.substr(board.find("山田太郎"), board.find("\n佐藤花子") - board.find("山田太郎"));
  EXPECT_TRUE(yamada.starts_with("山田太郎\t在席\t 0時 0分\t 9時 0分\t18時 0分\t")) << yamada;
  EXPECT_TRUE(yamada.ends_with("\t佐藤花子")) << yamada;  // who marked him present

  Output(1, "status set --date 2030-01-02 --dest 休暇");
  EXPECT_EQ(Destination("001"), Sjis("在席"));
  EXPECT_TRUE(PathExists(office + "/001/DST/20300102.yra"));

  for (const char* refused :
       {"status set --return 24:00", "status set --leave 9:60", "status set --for 9",
        "status set --date 2026-02-30", "status set --note 123456789", "status present 0"}) {
    EXPECT_EQ(Shell(As(1, refused) + " >/dev/null 2>&1"), 1) << refused;
  }
  EXPECT_EQ(Shell(As(1, "status present") + " >/dev/null 2>&1"), 2);
  EXPECT_EQ(Destination("001"), Sjis("在席"));
}

TEST_F(BoardCli, CopiesWritingStatusesAtOnceLoseNothing) {
  // Four writers, two of them on one person, and a reader listing the board
  // all the while: every write succeeds, the reader never finds a status
  // missing, and each person ends with the last status written for them.
  constexpr int kRounds = 30;
  std::string script;
  auto loop = [&](const std::string& body) {
    script += "(for i in $(seq 1 " + std::to_string(kRounds) + "); do " + body + " || echo x >>'" +
              tmp / "fails" + "'; done) & ";
  };
  loop(As(1, "status set --for 2 --dest A$i"));
  loop(As(2, "status set --for 3 --dest B$i"));
  loop(As(3, "status set --for 4 --dest C$i"));
  loop(As(4, "status set --for 4 --dest D$i"));
  loop(As(1, "board >>'" + tmp / "boards" + "'"));
  ASSERT_EQ(Shell(script + "wait"), 0);

  EXPECT_FALSE(PathExists(tmp / "fails"));
  EXPECT_EQ(Text("boards").find("行き先データがありません"), std::string::npos);
  EXPECT_EQ(Destination("002"), "A30");
  EXPECT_EQ(Destination("003"), "B30");
  const std::string shared = Destination("004");
  EXPECT_TRUE(shared == "C30" || shared == "D30") << shared;
}

}  // namespace
}  // namespace yoriai::test
