#!/usr/bin/env python3
"""The width of the daylit part of every latitude circle, from the spherical
terminator: a latitude phi is lit over 2 x acos(-tan(phi) tan(decl)) degrees
of longitude. Entry k of the day view's table stands for the band of
latitudes from k x 180 / entries - 90 up to the next entry's; the line gives
the fewest and the most lit pixels over that band:
"<map width> <entries> <declination> <k> <least> <most>".

    day_table.py <output file>
"""
import math
import sys

DECLINATIONS = (-23.44, -15.0, -5.0, 0.5, 8.0, 17.5, 23.44)
MAPS = ((240, 169), (480, 338))


def lit(width, phi, decl):
    x = -math.tan(math.radians(phi)) * math.tan(math.radians(decl))
    if x <= -1:
        return width
    if x >= 1:
        return 0
    return width * 2 * math.degrees(math.acos(x)) / 360


def main():
    with open(sys.argv[1], "w") as f:
        for width, n in MAPS:
            for decl in DECLINATIONS:
                for k in range(n):
                    ends = [lit(width, (k + e) * 180.0 / n - 90, decl) for e in (0, 1)]
                    f.write("%d %d %.2f %d %.3f %.3f\n" % (width, n, decl, k, min(ends), max(ends)))


if __name__ == "__main__":
    main()
