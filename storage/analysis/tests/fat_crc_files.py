#!/usr/bin/env python3
"""Writes a table of files and their CRC-32 by Python's zlib into a folder."""
import os
import sys
import zlib

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
cases = {
    "empty.bin": b"",
    "check.txt": b"123456789",
    "one.bin": b"\x00",
    "ff.bin": b"\xff" * 3,
    "chunk.bin": bytes(range(256)) * 64,                   # exactly one 16 KiB read
    "chunk_plus.bin": bytes(range(256)) * 64 + b"!",
    "big.bin": bytes((i * 7 + i // 251) & 0xFF for i in range(300001)),
}
with open(os.path.join(out, "crc.txt"), "w") as f:
    for name, data in cases.items():
        with open(os.path.join(out, name), "wb") as g:
            g.write(data)
        f.write("%s\t%08x\n" % (name, zlib.crc32(data)))
