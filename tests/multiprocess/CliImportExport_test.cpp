// Copies that need the office's identity at once agree on one, and copies
// of one user importing one calendar at once add each event once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "TempDir.h"

namespace yoriai::test {
namespace {

// Builds an office with one user, then has one shell script start six imports of the same calendar
// and six exports side by side. Once all have ended, the test judges them by the files they left:
// the exports against the office's identity, the schedule list by its size.
TEST(CliImportExport, ConcurrentCopiesShareOneIdentityAndImportEachEventOnce) {
  TempDir tmp;
  const std::string office = tmp / "office";
  const std::string cli =
      std::string("XDG_CONFIG_HOME='") + tmp.path() + "' TZ=UTC '" + YORIAI_CLI_PATH + "'";
  ASSERT_EQ(std::system((cli + " init '" + office + "' >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((cli + " --netdir '" + office + "' user add 山田 >/dev/null").c_str()), 0);
  WriteFileText(tmp / "in.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:1@t\r\n"
                "DTSTAMP:20270101T000000Z\r\nSUMMARY:weekly\r\nDTSTART:20270104T090000Z\r\n"
                "DTEND:20270104T100000Z\r\nRRULE:FREQ=WEEKLY;COUNT=10\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");

  constexpr int kCopies = 12;
  std::string script;
  for (int i = 0; i < kCopies; ++i) {
    const std::string n = std::to_string(i);
    // Odd copies export, each to a file of its own (out1, out3 up to out11), and even ones import.
    script +=
        cli + " --netdir '" + office + "' --user 1 " +
        (i % 2 ? "schedule export '" + tmp / ("out" + n) + "'"
               : "schedule import '" + tmp / "in.ics" + "' --from 2027-01-01 --to 2027-12-31 >/dev/null") +
        " & ";
  }
  script += "wait";
  ASSERT_EQ(std::system(script.c_str()), 0);

  const std::string id = ReadText(office + "/office.yra");
  ASSERT_EQ(id.size(), 16u);
  for (int i = 1; i < kCopies; i += 2) {
    const std::string exported = ReadText(tmp / ("out" + std::to_string(i)));
    size_t at = 0;
    // An export without such a line passes with nothing to check. Moving on to the line's end
    // keeps the search from finding the same UID again.
    while ((at = exported.find("UID:yoriai-", at)) != std::string::npos) {
      const size_t end = exported.find("\r\n", at);
      EXPECT_TRUE(exported.substr(at, end - at).ends_with("@" + id + ".invalid"))
          << exported.substr(at, end - at);
      at = end;
    }
  }
  // Ten weekly events from 4 January to 8 March 2027 all fall within the imported range, so six
  // imports must leave 10 records, not 60.
  EXPECT_EQ(ReadFileBytes(office + "/001/sch/schlst.yra").size(), 10 * 256u);
}

}  // namespace
}  // namespace yoriai::test
