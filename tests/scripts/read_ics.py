#!/usr/bin/env python3
"""Reads an iCalendar file with Python's icalendar package and prints each
event as SUMMARY<TAB>start<TAB>end<TAB>UID: times with a zone in UTC
("YYYY-MM-DDTHH:MMZ"), dates as "YYYY-MM-DD", floating times as they stand."""
import sys
from datetime import datetime

import pytz
from icalendar import Calendar


def text(value):
    if isinstance(value, datetime):
        if value.tzinfo is None:
            return value.strftime("%Y-%m-%dT%H:%M")
        return value.astimezone(pytz.utc).strftime("%Y-%m-%dT%H:%MZ")
    return value.isoformat()


def main(path):
    with open(path, "rb") as f:
        cal = Calendar.from_ical(f.read())
    for e in cal.walk("VEVENT"):
        start = e["dtstart"].dt
        end = e["dtend"].dt if "dtend" in e else start + e["duration"].dt
        print(f"{e['summary']}\t{text(start)}\t{text(end)}\t{e['uid']}")


if __name__ == "__main__":
    main(sys.argv[1])
