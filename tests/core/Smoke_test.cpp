/*
 * Appends one 256-byte record in a user folder that the test does not create itself, then draws
 * two serials from one counter, expecting 1, then 2, and no prompt message.
 */
#include <gtest/gtest.h>

#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "store/SharedDir.h"

using namespace yoriai;

TEST(SharedDirSmoke, AppendsAndCounts) {
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  std::vector<uint8_t> rec(256, 7);
  ASSERT_TRUE(dir.AppendRecord(dir.MakeUserPath("005", "rcvlst.yra"), rec).ok());
  EXPECT_EQ(test::ReadFileBytes(tmp / "005/rcvlst.yra").size(), 256u);
  EXPECT_EQ(dir.NextSerial("005", kCounterRcv), 1);
  EXPECT_EQ(dir.NextSerial("005", kCounterRcv), 2);
  EXPECT_TRUE(prompt.messages.empty());
}
