// Reminders: each schedule told once within its minutes before the start,
// also by a copy started again, and the told list kept short.
#include "calendar/ScheduleReminder.h"

#include <gtest/gtest.h>

#include "Bytes.h"
#include "NetDirTest.h"
#include "calendar/ReminderSettings.h"
#include "calendar/ScheduleRecord.h"
#include "settings/SettingsKeys.h"

namespace yoriai::test {
namespace {

struct ScheduleReminderTest : NetDirTest {
  void SetUp() override { MakeMailboxes({"005"}); }
  // 2027-01-05 10:00 UTC, local time here.
  const time_t ten = 1799143200;
  Profile Settings() { return Profile(dir, dir.MakeUserPath("005", "yra.ini")); }
  void Add(const std::string& title, int hour, int min) {
    int serial = 0;
    ASSERT_TRUE(AppendSchedule(
        dir, {5, Sjis("山田"), Sjis(title), {0, min, hour, 5, 0, 127}, {0, 0, 11, 5, 0, 127}}, serial));
  }
  std::vector<std::string> Due(int minutes, time_t now) {
    std::vector<std::string> titles;
    for (const DueReminder& d : TakeDueReminders(dir, Settings(), "005", minutes, now))
      titles.push_back(d.title);
    return titles;
  }
};

TEST_F(ScheduleReminderTest, EachScheduleIsToldOnceWithinItsMinutes) {
  Add("会議", 10, 0);
  Add("来客", 10, 30);
  const struct {
    int minutes;
    time_t now;
    std::vector<std::string> due;
  } steps[] = {
      {10, ten - 11 * 60, {}},              // too early
      {0, ten - 5 * 60, {}},                // reminders off
      {10, ten - 10 * 60, {Sjis("会議")}},  // at its minute
      {10, ten - 9 * 60, {}},               // told already
      {30, ten, {Sjis("来客")}},            // the meeting has begun; the visitor is 30 minutes away
      {30, ten + 60, {}},
  };
  for (const auto& s : steps) EXPECT_EQ(Due(s.minutes, s.now), s.due) << s.minutes << " " << s.now - ten;
  // Once both have begun the told list is emptied at the next telling.
  EXPECT_NE(ReadSetting(Settings(), setting::kReminded), "");
  Add("昼食", 12, 0);
  EXPECT_EQ(Due(15, ten + 105 * 60), std::vector<std::string>{Sjis("昼食")});
  EXPECT_EQ(ReadSetting(Settings(), setting::kReminded).find("@202701051000"), std::string::npos);
  // One line a schedule: a line break in a stored title is only a mark.
  EXPECT_EQ(ReminderNotice({{Sjis("会議"), {0, 0, 10, 5, 0, 127}, {0, 30, 11, 5, 0, 127}},
                            {Sjis("来客\n09:00～10:00 偽"), {0, 0, 12, 5, 0, 127}, {0, 0, 13, 5, 0, 127}}}),
            Sjis("10:00～11:30 会議\n12:00～13:00 来客〓09:00～10:00 偽"));
}

TEST_F(ScheduleReminderTest, AScheduleAddedAtTheSameTimeIsToldToo) {
  Add("会議", 10, 0);
  EXPECT_EQ(Due(5, ten - 60), std::vector<std::string>{Sjis("会議")});
  Add("電話", 10, 0);
  EXPECT_EQ(Due(5, ten - 30), std::vector<std::string>{Sjis("電話")});
  EXPECT_EQ(Due(5, ten - 20), std::vector<std::string>{});
}

}  // namespace
}  // namespace yoriai::test
