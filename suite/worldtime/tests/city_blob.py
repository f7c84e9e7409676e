#!/usr/bin/env python3
"""A city cache blob as the world clock keeps it, and a delivered forecast
block, written field by field with struct, independently of the code that
reads them. The blob: London (194, "0194"),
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


def forecast():
    """A delivered forecast block: title "Five days", icons 1, 2, 3, 26 (no
    cell) and 25, highs 50, -5, none, 99, 0 and lows 41, -12, none, 70, -1, the
    fourth day's short text filling its field without a terminator."""
    block = struct.pack("<I", 1) + b"Five days".ljust(64, b"\0")
    block += bytes([1, 2, 3, 26, 25])
    shorts = [b"Sun", b"Cloud", b"Rain", b"x" * 64, b"Snow"]
    block += b"".join(t.ljust(64, b"\0") for t in shorts)
    block += b"".join(t.ljust(16, b"\0") for t in [b"50", b"-5", b"", b"99", b"0"])
    block += b"".join(t.ljust(16, b"\0") for t in [b"41", b"-12", b"", b"70", b"-1"])
    block += b"".join((b"Long %d" % d).ljust(512, b"\0") for d in range(5))
    block += b"\0" * 3
    assert len(block) == 3116
    return block


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(blob())
    with open(sys.argv[2], "wb") as f:
        f.write(forecast())
