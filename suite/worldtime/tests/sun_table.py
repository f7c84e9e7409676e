#!/usr/bin/env python3
"""The Sun by ephem, an independent reference: for UTC instants of
1990-2040, the apparent right ascension and declination (degrees, of date)
and the Greenwich apparent sidereal time (hours), plus the Julian Day by
Python's own date arithmetic.

Lines: "y m d H M S  jd  ra dec gst"."""
import sys
from datetime import datetime, timedelta

import ephem


def main():
    out = []
    t = datetime(1990, 1, 1, 0, 0, 0)
    epoch = datetime(2000, 1, 1, 12, 0, 0)  # JD 2451545.0
    while t < datetime(2041, 1, 1):
        observer = ephem.Observer()
        observer.lon, observer.lat, observer.elevation = "0", "0", 0
        observer.date = ephem.Date(t)
        observer.pressure = 0
        observer.epoch = observer.date
        sun = ephem.Sun(observer)
        jd = 2451545.0 + (t - epoch).total_seconds() / 86400.0
        ra = float(sun.g_ra) * 180 / ephem.pi
        dec = float(sun.g_dec) * 180 / ephem.pi
        gst = float(observer.sidereal_time()) * 12 / ephem.pi
        out.append("%d %d %d %d %d %d  %.6f  %.6f %.6f %.6f" % (t.year, t.month, t.day, t.hour, t.minute, t.second,
                                                               jd, ra, dec, gst))
        t += timedelta(days=7, hours=13, minutes=17, seconds=11)
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
