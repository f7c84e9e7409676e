#!/usr/bin/env python3
"""Writes pending links as the launcher stores them in "Link": three texts of
256 UTF-16 units (name, target, parameters), the icon byte, three unused bytes
and the link kind as a little-endian 32-bit number; 1,544 bytes.

    make_links.py <folder>

link.bin: a link with parameters; noparam.bin: one without; short.bin: one
byte too short; unterminated.bin: a name that fills its whole field.
"""
import os
import struct
import sys


def text(value):
    raw = value.encode("utf-16-le")
    assert len(raw) <= 512
    return raw + b"\0" * (512 - len(raw))


def link(name, path, parameters, icon, kind):
    data = text(name) + text(path) + text(parameters) + struct.pack("<B3xI", icon, kind)
    assert len(data) == 1544
    return data


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {
        "link.bin": link("Notes", "\\Windows\\notes.exe", "-n", 7, 2),
        "noparam.bin": link("Word", "\\Windows\\pword.exe", "", 255, 1),
        "short.bin": link("Short", "\\Windows\\pxl.exe", "", 3, 1)[:-1],
        "unterminated.bin": text("N" * 256) + text("\\Windows\\pxl.exe") + text("") + struct.pack("<B3xI", 4, 1),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
