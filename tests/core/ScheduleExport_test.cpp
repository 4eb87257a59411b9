// The iCalendar export read back with the library's own parser.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include "Bytes.h"
#include "calendar/IcalExport.h"
#include "store/SharedDir.h"

using namespace yoriai;
using test::Sjis;

namespace {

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
  for (const char* zone : {"Asia/Tokyo", ""}) {
    SCOPED_TRACE(zone);
    IcalExport ics = ExportSchedules(records, "005", zone, 1767225600);
    EXPECT_EQ(ics.skipped, (std::vector<int>{4, 3, 2}));
    int zones = -1;
    std::vector<Event> events = Parse(ics.text, &zones);
    ASSERT_EQ(events.size(), 2u) << ics.text;
    EXPECT_EQ(events[0].summary, "出張～大阪");
    EXPECT_EQ(events[0].start, "20260330T090000");
    EXPECT_EQ(events[0].end, "20260402T180000");
    EXPECT_EQ(events[1].summary, "年末の大掃除（全員）");
    EXPECT_EQ(events[1].start, "20261228T130000");
    EXPECT_EQ(events[1].end, "20261228T173000");
    EXPECT_EQ(zones, *zone ? 1 : 0);
    for (const Event& e : events) EXPECT_EQ(e.tzid, zone);
    EXPECT_NE(ics.text.find("VERSION:2.0\r\n"), std::string::npos);
  }
}

}  // namespace
