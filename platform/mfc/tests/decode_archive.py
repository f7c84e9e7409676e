#!/usr/bin/env python3
"""Independent reader of the archive stream written by the file test.

Decodes the stream with its own implementation of the byte rules and checks
each value and the exact length prefix of every string."""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("stream ends at %d, wanted %d more bytes" % (self.pos, n))
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def unpack(self, fmt):
        return struct.unpack("<" + fmt, self.take(struct.calcsize("<" + fmt)))[0]

    def string(self):
        """Returns (text, raw prefix bytes)."""
        start = self.pos
        unicode = False
        while True:
            n = self.unpack("B")
            if n < 0xFF:
                break
            w = self.unpack("H")
            if w == 0xFFFE:
                if unicode:
                    raise ValueError("second Unicode marker at %d" % start)
                unicode = True
                continue
            if w < 0xFFFF:
                n = w
                break
            d = self.unpack("I")
            n = d if d < 0xFFFFFFFF else self.unpack("Q")
            break
        prefix = self.data[start:self.pos]
        if unicode:
            return self.take(2 * n).decode("utf-16-le"), prefix
        return self.take(n).decode("cp1252"), prefix


def expected_prefix(n):
    head = b"\xff\xfe\xff"
    if n < 0xFF:
        return head + bytes([n])
    if n < 0xFFFE:
        return head + b"\xff" + struct.pack("<H", n)
    return head + b"\xff\xff\xff" + struct.pack("<I", n)


def main(path):
    with open(path, "rb") as f:
        r = Reader(f.read())
    failures = []

    def check(what, got, want):
        if got != want:
            shown = lambda v: repr(v if not isinstance(v, str) or len(v) < 40 else v[:20] + "...(%d)" % len(v))
            failures.append("%s: got %s, want %s" % (what, shown(got), shown(want)))

    def check_string(what, want):
        text, prefix = r.string()
        check(what + " text", text, want)
        check(what + " prefix", prefix, expected_prefix(len(want)))

    check_string("signature", "Sample archive")
    check("version", r.unpack("I"), 3)
    for what, want in [("empty", ""), ("one", "A"), ("254", "x" * 254), ("255", "y" * 255),
                       ("FFFD", "z" * 0xFFFD), ("FFFE", "w" * 0xFFFE),
                       ("non-ASCII", "\u00fcn\u00efc\u00f8d\u00e9 \u20ac")]:
        check_string(what, want)
    check("BYTE", r.unpack("B"), 0xAB)
    check("WORD", r.unpack("H"), 0xBEEF)
    check("LONG", r.unpack("i"), -2)
    check("int", r.unpack("i"), -3)
    check("DWORD", r.unpack("I"), 0xDEADBEEF)
    check("LONGLONG", r.unpack("q"), -5)
    check("ULONGLONG", r.unpack("Q"), 0x0102030405060708)
    check("double", r.unpack("d"), 1.5)
    check("float", r.unpack("f"), 0.25)
    check("small count", r.unpack("H"), 5)
    check("large count marker", r.unpack("H"), 0xFFFF)
    check("large count", r.unpack("I"), 70000)
    check_string("70000", "v" * 70000)
    check("trailing bytes", len(r.data) - r.pos, 0)

    for line in failures:
        print(line)
    print("%d bytes decoded, %d failures" % (r.pos, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
