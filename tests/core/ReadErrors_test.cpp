// A file that exists but cannot be read is never taken for a missing or
// empty one: the list says so, a counter and the number table keep what
// they hold. Reads fail through the test environment.
#include <gtest/gtest.h>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "memo/MemoList.h"
#include "store/ListFile.h"
#include "users/UserRegistry.h"

using namespace yoriai;
using test::ReadFileBytes;
using test::WriteFileBytes;

namespace {

// The number drawn, 0 when none was (and then its Status fails).
int Drawn(const SharedDir& d) {
  int number = -1;
  const Status s = AllocateUserNumber(d, number);
  EXPECT_EQ(s.ok(), number != 0);
  return number;
}

class ReadErrorTest : public ::testing::Test {
 protected:
  ReadErrorTest() { test::MakeDirs(tmp / "005"); }
  void FailReadsOf(const std::string& name) {
    env.readFault = [name](const std::string& p) { return p.ends_with("/" + name) ? EIO : 0; };
  }

  test::TempDir tmp;
  test::RecordingPrompt prompt;
  test::FaultEnv env;
  SharedDir dir{env, prompt, tmp.path(), SharedOptions{50}};
};

TEST_F(ReadErrorTest, ListThatCannotBeReadSaysSo) {
  WriteFileBytes(tmp / "005/memolst.yra", std::vector<uint8_t>(512, 0));
  FailReadsOf("memolst.yra");
  std::vector<ListLine> lines;
  EXPECT_FALSE(LoadListBox(dir, "005", kMemos, 5, lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"ファイルの入力に失敗しました"});
}

TEST_F(ReadErrorTest, NumberTableThatCannotBeReadGivesNoNumberAndKeepsItsMarks) {
  std::vector<uint8_t> table(kNumberTableSize, 0);
  table[1] = table[2] = 1;
  WriteFileBytes(tmp / "count.yra", table);
  FailReadsOf("count.yra");
  EXPECT_EQ(Drawn(dir), 0);
  EXPECT_EQ(ReadFileBytes(tmp / "count.yra"), table);
}

TEST_F(ReadErrorTest, NumberWhoseTableFailedToCloseIsGivenBack) {
  std::vector<uint8_t> table(kNumberTableSize, 0);
  table[1] = 1;
  WriteFileBytes(tmp / "count.yra", table);
  int closes = 0;
  env.closeFault = [&](const std::string& p) { return p.ends_with("/count.yra") && closes++ == 0 ? EIO : 0; };
  EXPECT_EQ(Drawn(dir), 0);
  EXPECT_EQ(ReadFileBytes(tmp / "count.yra"), table);  // 2 is free again
  EXPECT_EQ(Drawn(dir), 2);
}

}  // namespace
