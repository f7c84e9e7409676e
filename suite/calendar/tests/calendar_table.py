#!/usr/bin/env python3
"""Writes "<year> <month> <days> <weekday of the 1st, 0 = Sunday>" for every
month of the years 1-9999, as Python's calendar module counts them."""
import calendar
import sys

with open(sys.argv[1], "w") as out:
    for year in range(1, 10000):
        for month in range(1, 13):
            first, days = calendar.monthrange(year, month)
            out.write("%d %d %d %d\n" % (year, month, days, (first + 1) % 7))
