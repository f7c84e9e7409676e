#!/usr/bin/env python3
"""Python zoneinfo's local time for UTC instants of each table zone, 2024-2030:
two ordinary days a year and around each transition (a minute before, at it,
a minute after). One case a line: index, then the UTC and the local time as
year month day hour minute."""
import datetime
import os
import sys
import zoneinfo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "data"))
from make_zone_table import transitions  # noqa: E402
from zones import ZONES  # noqa: E402

UTC = datetime.timezone.utc


def main(out):
    lines = []
    for index, name in sorted(ZONES.items()):
        zone = zoneinfo.ZoneInfo(name)
        for year in range(2024, 2031):
            instants = [datetime.datetime(year, 1, 15, 12, tzinfo=UTC), datetime.datetime(year, 7, 15, 12, tzinfo=UTC)]
            for t, _, _ in transitions(zone, year):
                instants += [t - datetime.timedelta(minutes=1), t, t + datetime.timedelta(minutes=1)]
            for t in instants:
                local = t.astimezone(zone)
                lines.append("%d %s %s" % (index, t.strftime("%Y %m %d %H %M"), local.strftime("%Y %m %d %H %M")))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
