/*
 * Turns iCalendar text into schedules and appends them to a user's list, in two steps that share
 * one IcalImport. ParseIcal walks the VEVENTs and hands them to the Importer, which expands
 * recurrences, converts times to this machine's local time and sorts the results into accepted
 * events and notes on those left out. AddImportedSchedules then reads the list file, passes over
 * schedules already there, gives the others free serials and writes them in one go. Between the
 * steps events[i] and notes[i] must stay paired, because the second step writes its refusals into
 * the notes by index.
 */
#include "calendar/IcalImport.h"

#include <libical/ical.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include "calendar/CalendarDate.h"
#include "platform/Cp932.h"
#include "store/ItemCounter.h"
#include "store/ListFile.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Years a date-time block holds and the calendar shows.
constexpr int kFirstYear = 1900, kLastYear = 9999;

// Empty when the moment cannot be broken down or falls outside the years above; Holds later turns
// that empty value into a refusal. Seconds are dropped.
std::optional<DateTime> Local(time_t t) {
  std::tm tm{};
  if (!localtime_r(&t, &tm) || tm.tm_year + 1900 < kFirstYear || tm.tm_year + 1900 > kLastYear)
    return std::nullopt;
  return DateTime{0, tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon, tm.tm_year};
}

// Copies the fields with no zone conversion, only shifting to months from 0 and years since 1900:
// May 2024 becomes mon 4, year 124.
DateTime Fields(const icaltimetype& t) {
  return DateTime{0, t.minute, t.hour, t.day, t.month - 1, t.year - 1900};
}

std::string WhenText(const DateTime& s, const DateTime& e) {
  char text[128];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d ～ %04d/%02d/%02d %02d:%02d", s.year + 1900,
                s.mon + 1, s.mday, s.hour, s.min, e.year + 1900, e.mon + 1, e.mday, e.hour, e.min);
  return text;
}

// Minutes on one running scale, so times on different days compare directly: from 00:00 to 23:59
// of one day is 1439, to 00:00 of the next 1440.
int64_t Minutes(const DateTime& d) { return (DayNumber(d.year, d.mon, d.mday) * 24 + d.hour) * 60 + d.min; }

// A real date in the years a schedule holds and a time of day: a file's
// floating times reach here as the file wrote them.
bool Holds(const std::optional<DateTime>& d) {
  return d && d->year >= kFirstYear - 1900 && d->year <= kLastYear - 1900 && d->mon >= 0 && d->mon <= 11 &&
         d->mday >= 1 && d->mday <= DaysInMonth(d->year, d->mon) && d->hour >= 0 && d->hour <= 23 &&
         d->min >= 0 && d->min <= 59;
}

// One event of the file and the zone its times are written in.
class EventTimes {
 public:
  EventTimes(icalcomponent* cal, icalcomponent* event) : cal_(cal), event_(event) {}

  // The zone of the time property `kind`; false when it names one that is
  // neither in the file nor known to the library.
  bool ZoneOf(icalproperty_kind kind, icaltimezone*& zone) const {
    zone = nullptr;
    icalproperty* prop = icalcomponent_get_first_property(event_, kind);
    icalparameter* tzid = prop ? icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER) : nullptr;
    // No TZID, or no such property at all, is success with a null zone: the time is UTC or
    // floating, or the end came from a DURATION.
    if (!tzid) return true;
    const char* name = icalparameter_get_tzid(tzid);
    // The file's own VTIMEZONE goes first, so its definition wins over the library's zone of the
    // same name.
    zone = icalcomponent_get_timezone(cal_, name);
    if (!zone) zone = icaltimezone_get_builtin_timezone(name);
    return zone != nullptr;
  }

  // A local date and time of this machine for `t` written in `zone`.
  static std::optional<DateTime> ToLocal(icaltimetype t, icaltimezone* zone) {
    // UTC is tested first because `zone` may be one the end took over from the start, which must
    // not be applied to a time already in UTC.
    if (icaltime_is_utc(t)) return Local(icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone()));
    if (zone) return Local(icaltime_as_timet_with_zone(t, zone));
    if (t.year < kFirstYear || t.year > kLastYear) return std::nullopt;
    return Fields(t);  // floating: as it stands
  }

 private:
  icalcomponent* cal_;
  icalcomponent* event_;
};

std::string Title(const char* summary, std::string& why) {
  std::string utf8 = summary ? summary : "";
  // The bytes of a multibyte UTF-8 character are 0x80 or above, so going byte by byte cannot
  // damage one; the cast keeps them from comparing as negative where char is signed.
  for (char& c : utf8) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  auto sjis = Utf8ToSjis(utf8);
  if (!sjis) {
    why = "シフトJISで書けない文字がある表題です";
    return {};
  }
  // The limit counts Shift-JIS bytes, so the cut follows the conversion. With 50 allowed, one
  // ASCII letter and 25 two-byte characters make 51 bytes and are cut to 49.
  sjis->resize(SjisPrefixLength(*sjis, kScheduleTitleMaxBytes));
  if (sjis->empty()) why = "表題がありません";
  return *sjis;
}

class Importer {
 public:
  Importer(icalcomponent* cal, time_t from, time_t to) : cal_(cal), from_(from), to_(to) {}

  void Event(icalcomponent* event, IcalImport& out, std::vector<IcalNote>& leftOut) {
    const char* summary = icalcomponent_get_summary(event);
    IcalNote note{summary ? summary : "", "", ""};
    auto leave = [&](const std::string& why) {
      note.why = why;
      leftOut.push_back(note);
    };
    const std::string title = Title(summary, note.why);
    if (!note.why.empty()) return leave(note.why);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start)) return leave("開始日時がありません");
    icaltimetype end = icalcomponent_get_dtend(event);  // DTEND, or DTSTART + DURATION
    if (icaltime_is_null_time(end)) {
      end = start;
      // An all-day event without an end gets the next day, matching the exclusive day of DTEND; a
      // timed one keeps length zero.
      if (start.is_date) icaltime_adjust(&end, 1, 0, 0, 0);
    }
    const EventTimes times(cal_, event);
    icaltimezone *startZone, *endZone;
    if (!times.ZoneOf(ICAL_DTSTART_PROPERTY, startZone) || !times.ZoneOf(ICAL_DTEND_PROPERTY, endZone)) {
      return leave("時間帯がわかりません");
    }
    // An end without a TZID of its own, or one worked out from a DURATION, is read in the start's
    // zone.
    if (!endZone) endZone = startZone;
    const icaldurationtype length = icaltime_subtract(end, start);

    std::vector<icaltimetype> starts;
    const bool recurring = Occurrences(event, start, starts);
    // A recurring event with nothing inside the range keeps an empty list here, and so yields
    // neither an event nor a note.
    if (!recurring) starts = {start};
    if (starts.size() > size_t(kMaxOccurrences)) {
      starts.resize(size_t(kMaxOccurrences));
      leave("繰り返しが多すぎるので " + std::to_string(kMaxOccurrences) + " 回までにしました");
    }
    for (const icaltimetype& s : starts) {
      IcalNote each = note;
      std::optional<DateTime> a, b;
      if (s.is_date) {
        icaltimetype last = icaltime_add(s, length);
        // `length` reaches to the exclusive end day, so one day comes off: 1 May with DTEND 3 May
        // is two days long and becomes 1 May 00:00 to 2 May 23:59.
        icaltime_adjust(&last, -1, 0, 0, 0);
        a = Fields(s);
        b = Fields(last);
        b->hour = 23;
        b->min = 59;
        // A DTEND equal to DTSTART puts the last day before the first; such an event is taken as
        // that one day, up to 23:59.
        if (Holds(a) && Holds(b) && Minutes(*b) < Minutes(*a))
          b = DateTime{0, 59, 23, a->mday, a->mon, a->year};
      } else {
        a = EventTimes::ToLocal(s, startZone);
        icaltimetype e = icaltime_add(s, length);
        if (endZone != startZone && !icaltime_is_utc(e)) e = icaltime_convert_to_zone(e, endZone);
        b = EventTimes::ToLocal(e, endZone);
      }
      // Holds refuses an empty value too, so the dereferences below are reached only when both are
      // set.
      if (!Holds(a) || !Holds(b)) {
        each.why = "予定にできない日時です";
      } else {
        each.when = WhenText(*a, *b);
        // An end equal to the start passes, so an event of no length is kept.
        if (Minutes(*b) < Minutes(*a)) each.why = "終了が開始より前になっています";
      }
      if (!each.why.empty()) {
        leftOut.push_back(each);
        continue;
      }
      // These two pushes belong together: AddImportedSchedules looks for the note of events[i] at
      // notes[i].
      out.events.push_back({title, *a, *b});
      out.notes.push_back(each);
    }
  }

 private:
  // The starts of a recurring event within [from, to): its RRULE and RDATE
  // occurrences less EXDATE. False for an event that does not recur.
  bool Occurrences(icalcomponent* event, const icaltimetype& start, std::vector<icaltimetype>& out) const {
    std::vector<icaltimetype> all;
    bool recurring = false;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
      recurring = true;
      icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(p), start);
      // A rule that gives no iterator adds nothing, yet the event still counts as recurring and is
      // not taken as a single one.
      if (!it) continue;
      for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
           t = icalrecur_iterator_next(it)) {
        // Occurrences come in rising order, so the first at or past `to_` ends the rule; a rule
        // without an end would otherwise run far beyond the range. Those before `from_` are
        // dropped further down.
        if (Absolute(t, start) >= to_) break;
        all.push_back(t);
      }
      icalrecur_iterator_free(it);
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
      recurring = true;
      const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
      if (!icaltime_is_null_time(rdate.time)) all.push_back(rdate.time);
    }
    if (!recurring) return false;
    std::vector<icaltimetype> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
      excluded.push_back(icalproperty_get_exdate(p));
    }
    for (const icaltimetype& t : all) {
      const time_t at = Absolute(t, start);
      const bool out_of_range = at < from_ || at >= to_;
      // A date-only EXDATE strikes out the whole day: 6 May removes an occurrence at 09:00 on 6
      // May. Between two timed values the time must match as well.
      const bool isExcluded = std::any_of(excluded.begin(), excluded.end(), [&](const icaltimetype& x) {
        return icaltime_compare_date_only(x, t) == 0 &&
               (t.is_date || x.is_date || icaltime_compare(x, t) == 0);
      });
      if (!out_of_range && !isExcluded) out.push_back(t);
    }
    return true;
  }

  // An occurrence's moment, for comparing with the range: in its own zone,
  // a floating or all-day one in this machine's.
  static time_t Absolute(icaltimetype t, const icaltimetype& start) {
    // A time that carries no zone borrows that of DTSTART; only when DTSTART has none either does
    // it count as this machine's local time.
    if (!t.zone && !icaltime_is_utc(t)) t.zone = start.zone;
    if (t.zone || icaltime_is_utc(t)) {
      return icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
    }
    return LocalMoment(Fields(t));
  }

  // Borrowed from the tree ParseIcal owns, so the importer must not outlive it.
  icalcomponent* cal_;
  time_t from_, to_;
};

using ScheduleKey = std::tuple<std::string, int64_t, int64_t>;
// Titles are compared as plain Shift-JIS, so stored ones must go through PlainTitle first; seconds
// do not count.
ScheduleKey KeyOf(const std::string& title, const DateTime& start, const DateTime& end) {
  return {title, Minutes(start), Minutes(end)};
}

// The serial after `last` (1 after 9999) that `used` does not hold; 0 when
// every one is taken.
int FreeSerial(std::set<int>& used, int& last) {
  for (int i = 1; i <= kMaxSerial; ++i) {
    // With 9999 as the highest serial, last 12 tries 13 first, and last 9999 gives 9999 % 9999 + 1
    // = 1. Taking a serial also moves `last`, so the next call goes on from there.
    const int serial = (last + i - 1) % kMaxSerial + 1;
    if (used.insert(serial).second) return last = serial;
  }
  return 0;
}

}  // namespace

IcalImport ParseIcal(const std::string& text, time_t from, time_t to) {
  IcalImport out;
  Component cal(icalparser_parse_string(text.c_str()));
  if (!cal) return out;
  icalcomponent* root = cal.get();
  if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
    // The parser may wrap several top-level components in one root; the first VCALENDAR inside is
    // then the one read. `cal` still owns the whole tree.
    root = icalcomponent_get_first_component(cal.get(), ICAL_VCALENDAR_COMPONENT);
    if (!root) return out;
  }
  out.parsed = true;
  std::vector<IcalNote> leftOut;
  Importer importer(root, from, to);
  for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
    importer.Event(e, out, leftOut);
  }
  // Appended only now, so that the left-out notes cannot shift the ones paired with `events`.
  out.notes.insert(out.notes.end(), leftOut.begin(), leftOut.end());
  return out;
}

Status AddImportedSchedules(const SharedDir& dir, int owner, const std::string& ownerName,
                            IcalImport& import) {
  const std::string path = dir.MakeUserPath(ScheduleDirectory(UserNumberText(owner)), kScheduleListName);
  SharedFile f = dir.OpenCreatingDirectory(path, kOpenOrCreate);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  Status status = f.ReadAll(bytes);
  // A tail that is not a whole record was left by a writer that died.
  const int64_t end = int64_t(bytes.size() - bytes.size() % kListRecordSize);
  std::set<ScheduleKey> present;
  std::set<int> used;
  int last = 0;
  for (int64_t off = 0; off < end; off += int64_t(kListRecordSize)) {
    const ListRecord rec =
        DecodeListRecord(std::span<const uint8_t, kListRecordSize>(bytes.data() + off, kListRecordSize));
    present.insert(KeyOf(rec.PlainTitle(), rec.start, rec.end));
    used.insert(rec.itemNumber);
    // Serials outside the range are marked used but do not move the starting point of the search.
    if (rec.itemNumber >= 1 && rec.itemNumber <= kMaxSerial) last = std::max(last, rec.itemNumber);
  }
  std::vector<uint8_t> added;
  const DateTime entered = LocalDateTime(dir.env().Now());
  for (size_t i = 0; status.ok() && i < import.events.size(); ++i) {
    const IcalEvent& e = import.events[i];
    // Inserting while testing also catches a second copy within the same import.
    if (!present.insert(KeyOf(e.title, e.start, e.end)).second) {
      import.notes[i].why = "同じ予定がすでにあります";
      continue;
    }
    const int serial = FreeSerial(used, last);
    // Records still waiting in `added` count towards the limit. Nothing has been written yet, so
    // stopping here leaves the file as it was.
    if (serial == 0 ||
        end / int64_t(kListRecordSize) + int64_t(added.size() / kListRecordSize) >= kMaxListRecords) {
      status = Status::Fail(kDosGeneralFailure, path);
      break;
    }
    const auto rec =
        EncodeListRecord(MakeScheduleRecord({owner, ownerName, e.title, e.start, e.end}, serial, entered));
    added.insert(added.end(), rec.begin(), rec.end());
  }
  // When every event was a duplicate the file is not touched, not even an incomplete tail.
  if (status.ok() && !added.empty()) {
    status = end != int64_t(bytes.size()) ? f.Truncate(end) : Status::Ok();
    if (status.ok()) status = f.WriteAt(end, added);
    // Cuts off whatever part of the new records got written; the first failure stays the one
    // reported.
    if (!status.ok()) (void)f.Truncate(end);
  }
  const Status closed = dir.CloseShared(f);
  return status.ok() ? closed : status;
}

}  // namespace yoriai
