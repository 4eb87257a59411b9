#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Bytes.h"
#include "ScheduleBytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "calendar/ScheduleRecord.h"

using namespace yoriai;
using test::Bytes;
using test::ScheduleBytes;
using test::Sjis;

namespace {

struct ScheduleRecordTest : ::testing::Test {
  test::TempDir tmp;
  test::FaultEnv env;
  test::RecordingPrompt prompt;
  SharedDir dir{env, prompt, tmp.path()};
  ScheduleEntry entry{5, Sjis("佐藤花子"), Sjis("出張 大阪"), {0, 30, 9, 30, 2, 126}, {0, 0, 17, 2, 3, 126}};

  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    test::MakeDirs(tmp / "005");
  }
  std::vector<uint8_t> ListBytes() { return test::ReadFileBytes(tmp / "005/sch/schlst.yra"); }
};

TEST_F(ScheduleRecordTest, WriterProducesTheStoredLayout) {
  Status s;
  ASSERT_EQ(AppendSchedule(dir, entry, s), 1) << s.path;
  entry.plain = true;
  entry.start.sec = 59;  // seconds and the weekday fields are never stored
  entry.start.wday = 3;
  ASSERT_EQ(AppendSchedule(dir, entry, s), 2) << s.path;

  Bytes expected = ScheduleBytes(2, 1, test::Scrambled(Sjis("出張 大阪")));
  expected.Append(ScheduleBytes(0, 2, Sjis("出張 大阪")));
  EXPECT_EQ(ListBytes(), expected.data());
}

TEST_F(ScheduleRecordTest, SerialsFollowTheHighestAndSkipThoseInUse) {
  Bytes file = ScheduleBytes(0, 9998, "a");
  file.Append(ScheduleBytes(0, 9999, "b")).Append(ScheduleBytes(0, 1, "c"));
  file.Append(Bytes(100));  // a tail a writer left when it died
  test::MakeDirs(tmp / "005/sch");
  test::WriteFileBytes(tmp / "005/sch/schlst.yra", file.data());
  Status s;
  EXPECT_EQ(AppendSchedule(dir, entry, s), 2);
  EXPECT_EQ(ListBytes().size(), 4u * 256);
}

TEST_F(ScheduleRecordTest, ReaderGivesNewestFirstAndRefusesDamage) {
  std::vector<ListRecord> records;
  EXPECT_TRUE(ReadSchedules(dir, "005", records));  // no schedule directory
  EXPECT_TRUE(records.empty());

  test::MakeDirs(tmp / "005/sch");
  Bytes file = ScheduleBytes(2, 1, test::Scrambled(Sjis("会議")));
  file.Append(ScheduleBytes(0, 2, Sjis("面談")));
  test::WriteFileBytes(tmp / "005/sch/schlst.yra", file.data());
  ASSERT_TRUE(ReadSchedules(dir, "005", records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].PlainTitle(), Sjis("面談"));
  EXPECT_EQ(records[1].PlainTitle(), Sjis("会議"));
  EXPECT_EQ(records[1].start, (DateTime{0, 30, 9, 30, 2, 126}));
  EXPECT_EQ(records[1].end, (DateTime{0, 0, 17, 2, 3, 126}));
  EXPECT_TRUE(prompt.messages.empty());

  file.Append(Bytes(10));
  test::WriteFileBytes(tmp / "005/sch/schlst.yra", file.data());
  EXPECT_FALSE(ReadSchedules(dir, "005", records));
  EXPECT_EQ(prompt.messages, std::vector<std::string>{"ファイルの形式が違います"});
}

}  // namespace
