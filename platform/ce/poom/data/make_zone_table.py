#!/usr/bin/env python3
"""Writes the platform's time-zone table (C++ initialisers, one zone a line):
for each index of zones.py, its IANA zone's rules as the CE form keeps them,
a bias and two yearly day-in-month transitions, taken from the year given."""
import datetime
import os
import sys
import zoneinfo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zones import ZONES  # noqa: E402

UTC = datetime.timezone.utc


def offset_minutes(zone, t):
    return int(t.astimezone(zone).utcoffset().total_seconds() // 60)


def transitions(zone, year):
    """(UTC instant, offset before, offset after) of each change in the year."""
    found = []
    t = datetime.datetime(year, 1, 1, tzinfo=UTC)
    end = datetime.datetime(year + 1, 1, 1, tzinfo=UTC)
    step = datetime.timedelta(hours=1)
    while t < end:
        before, after = offset_minutes(zone, t), offset_minutes(zone, t + step)
        if before != after:
            lo, hi = t, t + step
            while hi - lo > datetime.timedelta(minutes=1):
                mid = lo + (hi - lo) / 2
                if offset_minutes(zone, mid) == before:
                    lo = mid
                else:
                    hi = mid
            found.append((hi, before, after))
        t += step
    return found


def rule(wall):
    """A wall time as (month, weekday with Sunday 0, occurrence 1-4 or 5 for the last, hour, minute)."""
    days = (datetime.date(wall.year + wall.month // 12, wall.month % 12 + 1, 1) - datetime.timedelta(days=1)).day
    occurrence = 5 if wall.day + 7 > days else (wall.day - 1) // 7 + 1
    return (wall.month, (wall.weekday() + 1) % 7, occurrence, wall.hour, wall.minute)


def zone_rules(name, year):
    zone = zoneinfo.ZoneInfo(name)
    changes = transitions(zone, year)
    if not changes:
        return -offset_minutes(zone, datetime.datetime(year, 1, 1, tzinfo=UTC)), None, None, 0
    if len(changes) != 2:
        raise SystemExit("%s: %d changes in %d" % (name, len(changes), year))
    start = next(c for c in changes if c[2] > c[1])
    end = next(c for c in changes if c[2] < c[1])
    standard, daylight = start[1], start[2]
    daylight_date = rule((start[0] + datetime.timedelta(minutes=standard)).replace(tzinfo=None))
    standard_date = rule((end[0] + datetime.timedelta(minutes=daylight)).replace(tzinfo=None))
    return -standard, standard_date, daylight_date, -(daylight - standard)


def systemtime(r):
    if r is None:
        return "{0, 0, 0, 0, 0, 0, 0, 0}"
    month, weekday, occurrence, hour, minute = r
    return "{0, %d, %d, %d, %d, %d, 0, 0}" % (month, weekday, occurrence, hour, minute)


def main(out, year):
    lines = []
    for index, name in sorted(ZONES.items()):
        bias, standard, daylight, daylight_bias = zone_rules(name, year)
        lines.append('{%d, %d, L"%s", %s, 0, %s, %d},' % (index, bias, name, systemtime(standard),
                                                            systemtime(daylight), daylight_bias))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
