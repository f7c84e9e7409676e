#!/usr/bin/env python3
"""The tests' time-zone table and its expected local times, from Python's
zoneinfo. For each device zone index: the zone's rules in the device's form
(bias, and the day-in-month dates of its changes, as read off 2025), then UTC
instants of 2024-2030 with zoneinfo's local time: every 61 hours, and one
minute before and after every change. (At the very instant of a change the
device keeps the old offset, where zoneinfo takes the new one.)

Lines: "Z index bias stdbias dstbias sM sW sK sH sMin dM dW dK dH dMin"
then "T y m d H M  y m d H M" (UTC, then local)."""
import calendar
import os
import sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "ce", "poom",
                                "data"))
from zones import ZONES  # noqa: E402

UTC = timezone.utc


def offset(zone, t):
    return int(t.astimezone(zone).utcoffset().total_seconds() // 60)


def transitions(zone, start, end):
    found, t, step = [], start, timedelta(hours=1)
    while t < end:
        if offset(zone, t) != offset(zone, t + step):
            lo, hi = t, t + step
            while hi - lo > timedelta(minutes=1):
                mid = lo + (hi - lo) / 2
                mid = mid.replace(second=0, microsecond=0)
                if mid <= lo:
                    break
                if offset(zone, mid) == offset(zone, lo):
                    lo = mid
                else:
                    hi = mid
            found.append(hi)
        t += step
    return found


def rule(local):
    days = calendar.monthrange(local.year, local.month)[1]
    k = 5 if local.day + 7 > days else (local.day - 1) // 7 + 1
    return [local.month, (local.weekday() + 1) % 7, k, local.hour, local.minute]


def main():
    out = []
    for index, name in sorted(ZONES.items()):
        zone = ZoneInfo(name)
        changes = transitions(zone, datetime(2025, 1, 1, tzinfo=UTC), datetime(2026, 1, 1, tzinfo=UTC))
        jan, jul = datetime(2025, 1, 15, tzinfo=UTC), datetime(2025, 7, 15, tzinfo=UTC)
        std = min(offset(zone, jan), offset(zone, jul)) if changes else offset(zone, jan)
        if changes:
            dst = max(offset(zone, jan), offset(zone, jul))
            start = next(c for c in changes if offset(zone, c) == dst)
            end = next(c for c in changes if offset(zone, c) == std)
            standard = rule(end + timedelta(minutes=dst))
            daylight = rule(start + timedelta(minutes=std))
            line = [index, -std, 0, -(dst - std)] + standard + daylight
        else:
            line = [index, -std, 0, 0] + [0] * 10
        out.append("Z " + " ".join(map(str, line)))
        instants = []
        t = datetime(2024, 1, 1, tzinfo=UTC)
        while t < datetime(2031, 1, 1, tzinfo=UTC):
            instants.append(t)
            t += timedelta(hours=61, minutes=7)
        for c in transitions(zone, datetime(2024, 1, 1, tzinfo=UTC), datetime(2031, 1, 1, tzinfo=UTC)):
            instants += [c - timedelta(minutes=1), c + timedelta(minutes=1)]
        for u in instants:
            loc = u.astimezone(zone)
            out.append("T %d %d %d %d %d  %d %d %d %d %d" % (u.year, u.month, u.day, u.hour, u.minute, loc.year,
                                                           loc.month, loc.day, loc.hour, loc.minute))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
