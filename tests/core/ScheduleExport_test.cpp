// The iCalendar export read back with the library's own parser.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include "Bytes.h"
#include "TimeZone.h"
#include "calendar/IcalExport.h"
#include "store/Scramble.h"
#include "store/SharedDir.h"

using namespace yoriai;
using test::Sjis;

namespace {

// DateTime holds second, minute, hour, day, month from 0 and year since 1900: {0, 30, 17, 28, 11,
// 126} is 17:30 on 28 December 2026. Flag 2 goes with a scrambled title, so both hang on the same
// argument.
ListRecord Schedule(const std::string& utf8Title, DateTime start, DateTime end, bool scrambled) {
  ListRecord r;
  r.kind = 4;
  r.flags = scrambled ? 2 : 0;
  r.title = Sjis(utf8Title);
  if (scrambled) ScrambleText(r.title, kScrambleShift);
  r.start = start;
  r.end = end;
  return r;
}

struct Event {
  std::string summary, start, end, tzid;
};

// Leaves *zones untouched when the text does not parse, so callers start it at -1, a count no
// calendar gives. The null check is an EXPECT with an early return because ASSERT macros need a
// function returning void.
std::vector<Event> Parse(const std::string& text, int* zones) {
  icalcomponent* cal = icalparser_parse_string(text.c_str());
  EXPECT_NE(cal, nullptr);
  std::vector<Event> events;
  if (!cal) return events;
  *zones = icalcomponent_count_components(cal, ICAL_VTIMEZONE_COMPONENT);
  for (icalcomponent* e = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
    icalproperty* dtstart = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
    icalparameter* tzid = icalproperty_get_first_parameter(dtstart, ICAL_TZID_PARAMETER);
    // The C strings are copied into std::string here, before icalcomponent_free takes the
    // component and its summary away.
    events.push_back({icalcomponent_get_summary(e), icaltime_as_ical_string(icalcomponent_get_dtstart(e)),
                      icaltime_as_ical_string(icalcomponent_get_dtend(e)),
                      tzid ? icalparameter_get_tzid(tzid) : ""});
  }
  icalcomponent_free(cal);
  return events;
}

TEST(ScheduleExport, ParsesBackWithTitlesStartsAndEnds) {
  // Newest first, as the reader gives them; the file lists oldest first.
  const std::vector<ListRecord> records = {
      Schedule("年末の大掃除（全員）", {0, 0, 13, 28, 11, 126}, {0, 30, 17, 28, 11, 126}, false),
      Schedule("出張～大阪", {0, 0, 9, 30, 2, 126}, {0, 0, 18, 2, 3, 126}, true),
      Schedule("bad month", {0, 0, 9, 1, 12, 126}, {0, 0, 10, 1, 12, 126}, false),
      Schedule("ends first", {0, 0, 10, 1, 0, 126}, {0, 0, 9, 1, 0, 126}, false),
      Schedule("year 32767", {0, 0, 10, 1, 0, 32767}, {0, 0, 11, 1, 0, 32767}, false),
  };
  // Without a named zone the times go out in UTC, from this machine's
  // local time (nine hours ahead here).
  test::TimeZone local("JST-9");
  // Local 09:00 on 30 March less nine hours is 00:00Z, and 17:30 on 28 December is 08:30Z. start0
  // belongs to the older event, the second in records.
  const struct {
    const char* zone;
    const char *start0, *end0, *start1, *end1;
  } cases[] = {
      {"Asia/Tokyo", "20260330T090000", "20260402T180000", "20261228T130000", "20261228T173000"},
      {"", "20260330T000000Z", "20260402T090000Z", "20261228T040000Z", "20261228T083000Z"},
  };
  for (const auto& c : cases) {
    const char* zone = c.zone;
    SCOPED_TRACE(zone);
    IcalExport ics = ExportSchedules(records, "0123456789abcdef", "005", zone, 1767225600);
    // Positions in records, met from the oldest end: 4 has a five-digit year, 3 ends before it
    // starts, 2 has month 12 where months run 0 to 11.
    EXPECT_EQ(ics.skipped, (std::vector<int>{4, 3, 2}));
    int zones = -1;
    std::vector<Event> events = Parse(ics.text, &zones);
    ASSERT_EQ(events.size(), 2u) << ics.text;
    EXPECT_EQ(events[0].summary, "出張～大阪");
    EXPECT_EQ(events[0].start, c.start0);
    EXPECT_EQ(events[0].end, c.end0);
    EXPECT_EQ(events[1].summary, "年末の大掃除（全員）");
    EXPECT_EQ(events[1].start, c.start1);
    EXPECT_EQ(events[1].end, c.end1);
    EXPECT_NE(ics.text.find("UID:yoriai-005-3-0@0123456789abcdef.invalid"), std::string::npos) << ics.text;
    // Two events in the same zone share one VTIMEZONE; UTC times need none.
    EXPECT_EQ(zones, *zone ? 1 : 0);
    for (const Event& e : events) EXPECT_EQ(e.tzid, zone);
    EXPECT_NE(ics.text.find("VERSION:2.0\r\n"), std::string::npos);
  }
}

// A title with control characters (another copy's, or a damaged list)
// stays one SUMMARY: every line of the file ends in CR LF, and the title
// shows each control character as the mark, at any folding position.
TEST(ScheduleExport, ControlCharactersInATitleNeverBreakTheFile) {
  std::vector<ListRecord> records;
  // The prefix runs through 0 to 39 letters twice, moving the control characters along the line;
  // even leads go in scrambled, odd ones plain.
  for (int lead = 0; lead < 80; ++lead) {
    records.push_back(Schedule(std::string(size_t(lead % 40), 'x') + "a\rb\nc\td\x1B", {0, 0, 9, 1, 0, 126},
                               {0, 0, 10, 1, 0, 126}, lead % 2 == 0));
  }
  const IcalExport ics = ExportSchedules(records, "0123456789abcdef", "005", "", 1767225600);
  for (size_t i = 0; i < ics.text.size(); ++i) {
    const bool lf = ics.text[i] == '\n', cr = ics.text[i] == '\r';
    // A CR or LF let through from a title would stand alone and fail here. The index tests come
    // first, so neither check looks outside the text.
    ASSERT_TRUE(!lf || (i > 0 && ics.text[i - 1] == '\r')) << i;
    ASSERT_TRUE(!cr || (i + 1 < ics.text.size() && ics.text[i + 1] == '\n')) << i;
  }
  int zones = -1;
  std::vector<Event> events = Parse(ics.text, &zones);
  ASSERT_EQ(events.size(), 80u);
  // The last record comes out first: lead 79 gives 39 letters, and CR, LF, tab and ESC each become
  // one mark.
  EXPECT_EQ(events[0].summary, std::string(39, 'x') + "a〓b〓c〓d〓");
}

}  // namespace
