#!/usr/bin/env python3
"""Writes, with Python's icalendar package, the calendar another program
would give: zones, UTC, floating and all-day events, recurrences with an
exception, a long title, titles and times that cannot be held, a duplicate."""
import sys
from datetime import date, datetime, timedelta

import pytz
from icalendar import Calendar, Event

tokyo, new_york, utc = pytz.timezone("Asia/Tokyo"), pytz.timezone("America/New_York"), pytz.utc


def event(cal, summary, start, end=None, **extra):
    e = Event()
    e.add("uid", f"{len(cal.subcomponents)}@other.example")
    e.add("dtstamp", datetime(2026, 12, 1, tzinfo=utc))
    e.add("summary", summary)
    e.add("dtstart", start)
    if end is not None:
        e.add("dtend", end)
    for key, value in extra.items():
        e.add(key, value)
    cal.add_component(e)


def main(path):
    cal = Calendar()
    cal.add("prodid", "-//Another calendar//EN")
    cal.add("version", "2.0")
    event(cal, "会議", new_york.localize(datetime(2027, 1, 5, 10, 0)), new_york.localize(datetime(2027, 1, 5, 11, 0)))
    event(cal, "出張", datetime(2027, 1, 10, 0, 0, tzinfo=utc), datetime(2027, 1, 10, 3, 0, tzinfo=utc))
    event(cal, "昼食", datetime(2027, 1, 11, 12, 0), datetime(2027, 1, 11, 13, 0))
    event(cal, "創立記念日", date(2027, 2, 1), date(2027, 2, 2))
    event(cal, "週次定例", tokyo.localize(datetime(2027, 1, 4, 9, 0)), tokyo.localize(datetime(2027, 1, 4, 10, 0)),
          rrule={"freq": "weekly", "count": 5}, exdate=tokyo.localize(datetime(2027, 1, 18, 9, 0)))
    event(cal, "長" * 30, datetime(2027, 3, 1, 10, 0), duration=timedelta(hours=1))
    event(cal, "🎉パーティー", datetime(2027, 3, 2, 18, 0), datetime(2027, 3, 2, 20, 0))
    event(cal, "逆さま", datetime(2027, 3, 3, 12, 0), datetime(2027, 3, 3, 11, 0))
    event(cal, "出張", datetime(2027, 1, 10, 0, 0, tzinfo=utc), datetime(2027, 1, 10, 3, 0, tzinfo=utc))
    event(cal, "朝礼", datetime(2026, 12, 30, 8, 0), datetime(2026, 12, 30, 8, 30), rrule={"freq": "daily"})
    with open(path, "wb") as f:
        f.write(cal.to_ical())


if __name__ == "__main__":
    main(sys.argv[1])
