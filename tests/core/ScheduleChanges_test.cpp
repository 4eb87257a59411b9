// Changing and deleting schedules: the record written in the old one's
// place, the shown schedule found again after other copies changed the
// list, and every failure of the file system leaving the old list whole.
#include "calendar/ScheduleChanges.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "ScheduleBytes.h"
#include "TempDir.h"
#include "TimeZone.h"

using namespace yoriai;
using test::Bytes;
using test::ScheduleBytes;
using test::Scrambled;
using test::Sjis;

namespace {

struct ScheduleChangesTest : ::testing::Test {
  test::TimeZone zone{"UTC"};
  test::TempDir tmp;
  test::FaultEnv env;
  test::RecordingPrompt prompt;
  SharedDir dir{env, prompt, tmp.path()};
  // The change: 31 March 13:00 to 14:30, "面談".
  ScheduleEntry change{5, Sjis("佐藤花子"), Sjis("面談"), {0, 0, 13, 31, 2, 126}, {0, 30, 14, 31, 2, 126}};

  void SetUp() override { test::MakeDirs(tmp / "005/sch"); }
  std::string ListPath() const { return tmp / "005/sch/schlst.yra"; }
  std::vector<uint8_t> ListBytes() const { return test::ReadFileBytes(ListPath()); }
  // Serials 1, 2, 3: a scrambled title, a plain one, a scrambled one.
  Bytes ThreeSchedules() const {
    Bytes b = ScheduleBytes(2, 1, Scrambled(Sjis("会議")));
    return b.Append(ScheduleBytes(0, 2, Sjis("出張"))).Append(ScheduleBytes(2, 3, Scrambled(Sjis("研修"))));
  }
  // Record 2 (serial 2) as the change writes it: its serial and entry time
  // kept, the new title, start and end.
  Bytes Changed(int flags, int serial) const {
    Bytes b = ScheduleBytes(flags, serial, flags ? Scrambled(Sjis("面談")) : Sjis("面談"));
    b.Date(152, 0, 0, 13, 31, 2, 126).Date(170, 0, 30, 14, 31, 2, 126);
    return b;
  }
};

TEST_F(ScheduleChangesTest, ChangeWritesInPlaceAndDeleteRemovesTheShownSchedule) {
  test::WriteFileBytes(ListPath(), ThreeSchedules().data());
  change.plain = true;  // as the plain title was stored
  ASSERT_TRUE(ReplaceSchedule(dir, {1, {2, 2}}, change).ok());
  Bytes expected = ScheduleBytes(2, 1, Scrambled(Sjis("会議")));
  expected.Append(Changed(0, 2)).Append(ScheduleBytes(2, 3, Scrambled(Sjis("研修"))));
  EXPECT_EQ(ListBytes(), expected.data());

  ASSERT_TRUE(DeleteSchedule(dir, 5, {0, {1, 1}}).ok());
  expected = Changed(0, 2);
  expected.Append(ScheduleBytes(2, 3, Scrambled(Sjis("研修"))));
  EXPECT_EQ(ListBytes(), expected.data());
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ScheduleChangesTest, ShownScheduleIsFoundAgainAfterOtherCopiesChangedTheList) {
  // Shown at index 2 (serial 3); another copy deleted serial 1 since and
  // left a tail when it died.
  Bytes file = ScheduleBytes(0, 2, Sjis("出張"));
  file.Append(ScheduleBytes(2, 3, Scrambled(Sjis("研修")))).Append(Bytes(40));
  test::WriteFileBytes(ListPath(), file.data());
  ASSERT_TRUE(ReplaceSchedule(dir, {2, {3, 3}}, change).ok());
  Bytes expected = ScheduleBytes(0, 2, Sjis("出張"));
  expected.Append(Changed(2, 3));
  EXPECT_EQ(ListBytes(), expected.data());

  // Gone meanwhile: nothing written, told as such.
  for (auto op : {std::function<Status()>([&] {
                    return ReplaceSchedule(dir, {0, {9, 9}}, change);
                  }),
                  std::function<Status()>([&] {
                    return DeleteSchedule(dir, 5, {0, {9, 9}});
                  })}) {
    EXPECT_EQ(op().dos, kDosFileNotFound);
    EXPECT_EQ(ListBytes(), expected.data());
  }
  test::WriteFileBytes(ListPath(), {});
  std::remove(ListPath().c_str());
  EXPECT_EQ(ReplaceSchedule(dir, {0, {3, 3}}, change).dos, kDosFileNotFound);
  EXPECT_EQ(DeleteSchedule(dir, 5, {0, {3, 3}}).dos, kDosFileNotFound);
}

TEST(ScheduleEntryProblem, RefusesWhatCannotBeStored) {
  const DateTime nine{0, 0, 9, 31, 2, 126}, eight{0, 0, 8, 31, 2, 126}, dayBefore{0, 0, 23, 30, 2, 126};
  const struct {
    std::string title;
    DateTime start, end;
    const char* problem;
  } cases[] = {
      {"a", nine, nine, ""},  // no length is fine
      {std::string(50, 'a'), eight, nine, ""},
      {"", eight, nine, kScheduleNoTitle},
      {std::string(51, 'a'), eight, nine, kScheduleTitleTooLong},
      {"a", nine, eight, kScheduleEndsBeforeStart},
      {"a", nine, dayBefore, kScheduleEndsBeforeStart},  // a later hour, a day earlier
      {"a", dayBefore, eight, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScheduleEntryProblem({5, "", c.title, c.start, c.end}), c.problem) << c.title.size();
  }
}

// Full disk, failing reads, renames, syncs and closes: the change or
// deletion is refused and the old list stays as it was.
TEST_F(ScheduleChangesTest, FailuresLeaveTheOldListWhole) {
  const auto fail = [](const std::string&) { return EIO; };
  const struct {
    const char* name;
    std::function<void(test::FaultEnv&)> inject;
  } faults[] = {
      {"full disk", [](test::FaultEnv& e) { e.writeBudget = 0; }},
      {"read", [&](test::FaultEnv& e) { e.readFault = fail; }},
      {"rename", [&](test::FaultEnv& e) { e.renameFault = fail; }},
      {"sync", [&](test::FaultEnv& e) { e.syncFault = fail; }},
      {"lock", [&](test::FaultEnv& e) { e.lockFault = fail; }},
  };
  const Bytes old = ThreeSchedules();
  for (const auto& fault : faults) {
    for (bool deleting : {false, true}) {
      test::FaultEnv faulty;
      test::RecordingPrompt quiet;
      const SharedDir d(faulty, quiet, tmp.path());
      test::WriteFileBytes(ListPath(), old.data());
      fault.inject(faulty);
      const Status s = deleting ? DeleteSchedule(d, 5, {1, {2, 2}}) : ReplaceSchedule(d, {1, {2, 2}}, change);
      EXPECT_FALSE(s.ok()) << fault.name << deleting;
      EXPECT_EQ(ListBytes(), old.data()) << fault.name << deleting;
    }
  }
}

// A copy that stops after any number of file-system calls leaves the old
// list or the new one, never a lost schedule, and never reports success
// for a list it did not write.
TEST_F(ScheduleChangesTest, StopAtEachStepLeavesTheOldOrTheNewList) {
  const Bytes old = ThreeSchedules();
  Bytes changed = ScheduleBytes(2, 1, Scrambled(Sjis("会議")));
  changed.Append(Changed(2, 2)).Append(ScheduleBytes(2, 3, Scrambled(Sjis("研修"))));
  Bytes deleted = ScheduleBytes(2, 1, Scrambled(Sjis("会議")));
  deleted.Append(ScheduleBytes(2, 3, Scrambled(Sjis("研修"))));
  for (bool deleting : {false, true}) {
    const std::vector<uint8_t>& after = deleting ? deleted.data() : changed.data();
    bool done = false;
    for (int k = 0; !done && k < 200; ++k) {
      test::FaultEnv faulty;
      test::RecordingPrompt quiet;
      int calls = 0;
      const auto stop = [&](const std::string&) { return ++calls > k ? EIO : 0; };
      faulty.openFault = faulty.statFault = faulty.readFault = faulty.lockFault = stop;
      faulty.renameFault = faulty.unlinkFault = faulty.closeFault = faulty.syncFault = stop;
      const SharedDir d(faulty, quiet, tmp.path());
      test::WriteFileBytes(ListPath(), old.data());
      const Status s = deleting ? DeleteSchedule(d, 5, {1, {2, 2}}) : ReplaceSchedule(d, {1, {2, 2}}, change);
      const std::vector<uint8_t> now = ListBytes();
      EXPECT_TRUE(now == old.data() || now == after)
          << "stop after " << k << (deleting ? " deleting" : " changing");
      if (s.ok()) {
        EXPECT_EQ(now, after) << k;
      }
      done = s.ok();
    }
    EXPECT_TRUE(done);
  }
}

}  // namespace
