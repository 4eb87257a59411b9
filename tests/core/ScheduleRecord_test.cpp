#include "calendar/ScheduleRecord.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "ScheduleBytes.h"
#include "TempDir.h"
#include "TimeZone.h"

using namespace yoriai;
using test::Bytes;
using test::ScheduleBytes;
using test::Sjis;

namespace {

struct ScheduleRecordTest : ::testing::Test {
  test::TimeZone zone{"UTC"};
  test::TempDir tmp;
  test::FaultEnv env;
  test::RecordingPrompt prompt;
  SharedDir dir{env, prompt, tmp.path()};
  ScheduleEntry entry{5, Sjis("佐藤花子"), Sjis("出張 大阪"), {0, 30, 9, 30, 2, 126}, {0, 0, 17, 2, 3, 126}};

  void SetUp() override { test::MakeDirs(tmp / "005"); }
  std::vector<uint8_t> ListBytes() { return test::ReadFileBytes(tmp / "005/sch/schlst.yra"); }
  // The serial of the entry appended, 0 when it failed (its path then told).
  int Append() {
    int serial = -1;
    const Status s = AppendSchedule(dir, entry, serial);
    EXPECT_EQ(s.ok(), serial != 0) << s.path;
    return serial;
  }
};

TEST_F(ScheduleRecordTest, WriterProducesTheStoredLayout) {
  ASSERT_EQ(Append(), 1);
  entry.plain = true;
  entry.start.sec = 59;  // seconds and the weekday fields are never stored
  entry.start.wday = 3;
  ASSERT_EQ(Append(), 2);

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
  EXPECT_EQ(Append(), 2);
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

// The calendar keeps its list between paints: it is read again only when
// the file changed, and a reading that failed is never kept.
TEST_F(ScheduleRecordTest, ListIsReadAgainOnlyWhenTheFileChanged) {
  test::MakeDirs(tmp / "005/sch");
  const std::string path = tmp / "005/sch/schlst.yra";
  Bytes file = ScheduleBytes(0, 1, Sjis("会議"));
  file.Date(170, 0, 0, 18, 5, 3, 126);  // ends 5 April
  test::WriteFileBytes(path, file.data());
  ScheduleList list;
  ASSERT_TRUE(list.ReadIfChanged(dir, "005"));
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.StartKey(0), 1260330);  // read in place
  EXPECT_EQ(list.EndKey(0), 1260405);
  EXPECT_TRUE(list.Covers(0, 1260405, 1260430));
  EXPECT_FALSE(list.Covers(0, 1260406, 1260430));

  int reads = 0;
  env.readFault = [&](const std::string& p) {
    return p.find("schlst") != std::string::npos && ++reads ? EIO : 0;
  };
  EXPECT_TRUE(list.ReadIfChanged(dir, "005"));  // unchanged: a stat, no reading
  EXPECT_EQ(reads, 0);
  env.readFault = nullptr;

  ASSERT_EQ(Append(), 2);  // another copy adds one
  ASSERT_TRUE(list.ReadIfChanged(dir, "005"));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.Record(0).itemNumber, 2);  // newest first

  // Replaced through a rename by a list of the same length.
  Bytes other = ScheduleBytes(0, 7, Sjis("面談"));
  other.Append(ScheduleBytes(0, 8, Sjis("面談")));
  test::WriteFileBytes(tmp / "005/sch/new.tmp", other.data());
  ASSERT_EQ(::rename((tmp / "005/sch/new.tmp").c_str(), path.c_str()), 0);
  ASSERT_TRUE(list.ReadIfChanged(dir, "005"));
  EXPECT_EQ(list.Record(1).itemNumber, 7);

  other.Append(Bytes(10));
  test::WriteFileBytes(path, other.data());
  EXPECT_FALSE(list.ReadIfChanged(dir, "005"));
  EXPECT_FALSE(list.ReadIfChanged(dir, "005"));  // a damaged list is not kept as read
  EXPECT_EQ(prompt.messages.size(), 2u);

  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_TRUE(list.ReadIfChanged(dir, "005"));
  EXPECT_EQ(list.size(), 0);
}

}  // namespace
