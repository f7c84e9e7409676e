#!/usr/bin/env python3
"""Volumes for the component's tests, and the builder's own reading of them
(one line per record) that the tests compare with."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import cedbvol as v  # noqa: E402


def tag(kind, ident):
    return (ident << 16) | kind


def line(name, oid, props):
    def text(ptag, value):
        kind = ptag & 0xFFFF
        if kind == v.R8:
            return "%g" % value
        if kind == v.BLOB:
            return value.hex()
        return str(value)
    return "%s %d %s" % (name, oid, " ".join("%08x=%s" % (t, text(t, x)) for t, x in props))


def main(out):
    os.makedirs(out, exist_ok=True)
    every_type = [
        (tag(v.I2, 1), -2), (tag(v.UI2, 2), 65535), (tag(v.I4, 3), -70000), (tag(v.UI4, 4), 4000000000),
        (tag(v.BOOL, 5), 1), (tag(v.R8, 6), 2.5), (tag(v.FILETIME, 7), 0x01D5_0000_1234_5678),
        (tag(v.LPWSTR, 8), "Grüße, Zoë"), (tag(v.BLOB, 9), b"\x01\xfe"), (tag(v.BLOB, 10), bytes(range(256)) * 2 + b"\x7f"),
        (tag(v.LPWSTR, 11), ""),
    ]
    databases = [
        (0x10, 0, "Appointments", [(0x20, every_type), (0x21, [(tag(v.LPWSTR, 8), "second")]),
                                   (0x22, [(tag(v.I4, 3), 3)])]),
        (0x11, 7, "Empty", []),
        (0x12, 7, "Tasks", [(0x30, [(tag(v.LPWSTR, 1), "only")])]),
    ]
    path = os.path.join(out, "sample.vol")
    v.write_volume(path, databases)
    with open(os.path.join(out, "sample.txt"), "w", encoding="utf-8") as f:
        for _, _, name, records in v.read_volume(path):
            for oid, props in records:
                f.write(line(name, oid, props) + "\n")
    data = open(path, "rb").read()
    with open(os.path.join(out, "truncated.vol"), "wb") as f:
        f.write(data[:len(data) - 3])
    with open(os.path.join(out, "garbage.vol"), "wb") as f:
        f.write(bytes((i * 37 + 11) % 256 for i in range(4096)))


if __name__ == "__main__":
    main(sys.argv[1])
