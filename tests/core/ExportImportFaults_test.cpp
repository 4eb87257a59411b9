// Mail out as an mbox and schedules in from iCalendar when the file system
// fails (all of it or nothing, and the failure told) or the file is bad.
#include <gtest/gtest.h>

#include "Bytes.h"
#include "NetDirTest.h"
#include "calendar/IcalImport.h"
#include "calendar/ScheduleRecord.h"
#include "mail/Delivery.h"
#include "mail/MailLists.h"
#include "mail/MailMbox.h"
#include "mail/MailRecord.h"
#include "store/ListFile.h"

namespace yoriai::test {
namespace {

// Two events written as another calendar writes them (CR LF, folded line).
constexpr char kTwoEvents[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:a@x\r\nDTSTAMP:20270101T000000Z\r\nSUMMARY:\xe4\xbc\x9a\xe8\xad\xb0\r\n"
    "DTSTART:20270105T010000Z\r\nDTEND:20270105T020000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:b@x\r\nDTSTAMP:20270101T000000Z\r\nSUMMARY:lunch with a title that is long\r\n"
    " er than one line\r\nDTSTART;VALUE=DATE:20270106\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

struct ExportImportFaultsTest : NetDirTest {
  void SetUp() override { MakeMailboxes({"001", "002"}); }
};

TEST_F(ExportImportFaultsTest, ScheduleImportAddsAllOrNothing) {
  IcalImport ics = ParseIcal(kTwoEvents, 0, 0);
  ASSERT_TRUE(ics.parsed);
  ASSERT_EQ(ics.events.size(), 2u);
  EXPECT_EQ(ics.events[0].start, (DateTime{0, 0, 1, 5, 0, 127}));  // UTC is local time here
  EXPECT_EQ(ics.events[1].title, "lunch with a title that is longer than one line");
  EXPECT_EQ(ics.events[1].end, (DateTime{0, 59, 23, 6, 0, 127}));  // the whole day
  int serial = 0;
  ASSERT_TRUE(
      AppendSchedule(dir, {2, Sjis("佐藤"), "old", {0, 0, 9, 1, 0, 127}, {0, 0, 10, 1, 0, 127}}, serial));
  const auto before = Read("002/sch/schlst.yra");
  env.writeBudget = 256 + 100;  // the disk fills up inside the second record
  EXPECT_FALSE(AddImportedSchedules(dir, 2, Sjis("佐藤"), ics).ok());
  EXPECT_EQ(Read("002/sch/schlst.yra"), before);
  env.writeBudget = -1;
  ASSERT_TRUE(AddImportedSchedules(dir, 2, Sjis("佐藤"), ics).ok());
  EXPECT_EQ(Read("002/sch/schlst.yra").size(), 3 * kListRecordSize);
}

TEST_F(ExportImportFaultsTest, DatesNoScheduleHoldsAreLeftOut) {
  // Floating times reach the import as the file wrote them: month 20, day
  // 31 of February, hour 25.
  for (const char* when : {"22612001T000000", "20270231T090000", "20270105T250000"}) {
    const std::string text =
        std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\nDTSTART:") + when +
        "\r\nDTEND:20270105T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const IcalImport ics = ParseIcal(text, 0, 0);
    EXPECT_TRUE(ics.events.empty()) << when;
    ASSERT_EQ(ics.notes.size(), 1u) << when;
    EXPECT_EQ(ics.notes[0].why, "予定にできない日時です");
  }
}

TEST_F(ExportImportFaultsTest, MboxExportThatFailsLeavesTheFileAsItWas) {
  for (const char* title : {"one", "two"}) {
    ASSERT_TRUE(
        DeliverMail(dir, {1, Sjis("山田")}, {{{Sjis("佐藤"), "002"}}, title, std::string(3000, 'x'), {}, 2})
            .delivered);
  }
  std::vector<ListLine> lines;
  ASSERT_TRUE(LoadListBox(dir, "002", kReceivedMail, 2, lines));
  const std::string mbox = tmp / "out.mbox";
  WriteFileText(mbox, "From old\n\nkept\n\n");
  const auto before = ReadFileBytes(mbox);
  const PasswordAsk never = [] { return false; };
  env.writeBudget = 4000;  // room for the first message only
  MboxExport done =
      ExportMbox(dir, 2, Sjis("佐藤"), "0123456789abcdef", kListReceived, lines, {0, 1}, mbox, never);
  EXPECT_FALSE(done.status.ok());
  EXPECT_EQ(done.written, 0);
  EXPECT_EQ(ReadFileBytes(mbox), before);
  env.writeBudget = -1;
  done = ExportMbox(dir, 2, Sjis("佐藤"), "0123456789abcdef", kListReceived, lines, {0, 1}, mbox, never);
  EXPECT_TRUE(done.status.ok());
  EXPECT_EQ(done.written, 2);
  EXPECT_GT(ReadFileBytes(mbox).size(), before.size() + 6000);
}

}  // namespace
}  // namespace yoriai::test
