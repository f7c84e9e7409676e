#!/usr/bin/env python3
"""A city cache blob as the world clock keeps it, written field by field
with struct, independently of the code that reads it: London (194, "0194"),
0.0068 EUR, weather icon 5 at 2025-03-30 10:15 (a Sunday), 72 F, "Partly
cloudy", a forecast (icons 1, 2, 3, 4, 30; highs 50, -10, 127, none, 0;
lows 41, -20, -126, none, 0) and a first forecast day on a Wednesday."""
import struct
import sys


def systemtime(y, mo, dow, d, h, mi, s, ms):
    return struct.pack("<8H", y, mo, dow, d, h, mi, s, ms)


def blob():
    text = b"Partly cloudy\0"
    n = (len(text) - 1 + 28) & ~3
    weather = struct.pack("<i", 5) + systemtime(2025, 3, 0, 30, 10, 15, 0, 0) + struct.pack("<i", 72) + text
    weather = weather.ljust(n, b"\0")
    forecast = bytes([1, 2, 3, 4, 30]) + struct.pack("<5b", 50, -10, 127, -127, 0) + \
        struct.pack("<5b", 41, -20, -126, -127, 0) + b"\0"
    body = struct.pack("<I", 194) + "0194".encode("utf-16-le").ljust(16, b"\0")
    body += struct.pack("<d", 0.0068) + b"EUR".ljust(20, b"\0")
    body += struct.pack("<I", n) + weather
    body += struct.pack("<I", 16) + forecast
    body += systemtime(0, 0, 3, 0, 0, 0, 0, 0)
    return body


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(blob())
