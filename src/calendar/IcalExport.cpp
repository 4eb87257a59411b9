#include "calendar/IcalExport.h"

#include <libical/ical.h>

#include <ctime>
#include <memory>

#include "calendar/CalendarDate.h"
#include "platform/Cp932.h"
#include "platform/OneLineText.h"

namespace yoriai {
namespace {

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A date iCalendar can write (years 1 to 9999) and a time of day.
bool ValidTime(const DateTime& d) {
  return d.year >= 1 - 1900 && d.year <= 9999 - 1900 && d.mon >= 0 && d.mon <= 11 && d.mday >= 1 &&
         d.mday <= DaysInMonth(d.year, d.mon) && d.hour >= 0 && d.hour <= 23 && d.min >= 0 && d.min <= 59;
}

int64_t Minutes(const DateTime& d) { return (DayNumber(d.year, d.mon, d.mday) * 24 + d.hour) * 60 + d.min; }

// The local time `d` in `zone`; without a named zone, the moment it is in
// this machine's local time, in UTC.
icaltimetype IcalTime(const DateTime& d, icaltimezone* zone) {
  icaltimetype t = icaltime_null_time();
  t.year = 1900 + d.year;
  t.month = d.mon + 1;
  t.day = d.mday;
  t.hour = d.hour;
  t.minute = d.min;
  if (zone) return icaltime_set_timezone(&t, zone);
  return icaltime_from_timet_with_zone(LocalMoment(DateTime{0, d.min, d.hour, d.mday, d.mon, d.year}), 0,
                                       icaltimezone_get_utc_timezone());
}

// A schedule from 00:00 to 23:59 is one of whole days.
bool WholeDays(const ListRecord& rec) {
  return rec.start.hour == 0 && rec.start.min == 0 && rec.end.hour == 23 && rec.end.min == 59;
}

icaltimetype IcalDate(const DateTime& d, int addDays) {
  icaltimetype t = icaltime_null_date();
  t.year = 1900 + d.year;
  t.month = d.mon + 1;
  t.day = d.mday;
  icaltime_adjust(&t, addDays, 0, 0, 0);
  return t;
}

// The zone's TZID is its plain IANA name, which importers know even
// without the VTIMEZONE.
icalproperty* WithZone(icalproperty* prop, icaltimezone* zone) {
  if (zone) icalproperty_add_parameter(prop, icalparameter_new_tzid(icaltimezone_get_location(zone)));
  return prop;
}

icalcomponent* TimeZoneComponent(icaltimezone* zone) {
  icalcomponent* vtimezone = icalcomponent_new_clone(icaltimezone_get_component(zone));
  if (icalproperty* id = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY)) {
    icalproperty_set_tzid(id, icaltimezone_get_location(zone));
  }
  return vtimezone;
}

icaltimezone* ZoneOf(const std::string& name) {
  if (name.empty() || name == "UTC") return nullptr;
  return icaltimezone_get_builtin_timezone(name.c_str());
}

}  // namespace

IcalExport ExportSchedules(const std::vector<ListRecord>& newestFirst, const std::string& officeId,
                           const std::string& userText, const std::string& zoneName, time_t now) {
  IcalExport out;
  icaltimezone* zone = ZoneOf(zoneName);
  Component cal(icalcomponent_new_vcalendar());
  icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//Yoriai//Schedules//JA"));
  if (zone) icalcomponent_add_component(cal.get(), TimeZoneComponent(zone));
  const icaltimetype stamp = icaltime_from_timet_with_zone(now, 0, icaltimezone_get_utc_timezone());
  for (int i = int(newestFirst.size()) - 1; i >= 0; --i) {
    const ListRecord& rec = newestFirst[size_t(i)];
    if (!ValidTime(rec.start) || !ValidTime(rec.end) || Minutes(rec.end) < Minutes(rec.start)) {
      out.skipped.push_back(i);
      continue;
    }
    // Position and serial: serials repeat once they wrap after 9999.
    const int position = int(newestFirst.size()) - 1 - i;
    const std::string uid = "yoriai-" + userText + "-" + std::to_string(position) + "-" +
                            std::to_string(rec.itemNumber) + "@" + officeId + ".invalid";
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    if (WholeDays(rec)) {
      icalcomponent_add_property(event, icalproperty_new_dtstart(IcalDate(rec.start, 0)));
      icalcomponent_add_property(event, icalproperty_new_dtend(IcalDate(rec.end, 1)));
    } else {
      icalcomponent_add_property(event, WithZone(icalproperty_new_dtstart(IcalTime(rec.start, zone)), zone));
      icalcomponent_add_property(event, WithZone(icalproperty_new_dtend(IcalTime(rec.end, zone)), zone));
    }
    // A control character in a title would break the file's lines (the
    // library's folding passes a lone CR or LF on): shown as the mark.
    const std::string summary = SjisToUtf8Lossy(MarkControlCharacters(rec.PlainTitle()));
    icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
    icalcomponent_add_component(cal.get(), event);
  }
  char* text = icalcomponent_as_ical_string_r(cal.get());
  out.text = text ? text : "";
  free(text);
  return out;
}

}  // namespace yoriai
