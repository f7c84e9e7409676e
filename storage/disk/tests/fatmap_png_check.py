#!/usr/bin/env python3
"""Checks the screenshot the cluster-map view test took: the pixels listed in
fatmap_cells.expect ("x y 0xBBGGRR what") must have those colours in
fatmap_cells.png. Decodes the PNG itself (8-bit RGB or RGBA, no interlace).

usage: fatmap_png_check.py <shots folder>
"""
import os
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, head = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    w, h, depth, ctype, _, _, interlace = head
    assert depth == 8 and ctype in (2, 6) and interlace == 0, head
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 0xFF
            elif f == 2:
                line[x] = (line[x] + b) & 0xFF
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 0xFF
        rows.append(line)
        prev = line
    return w, h, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])


def main():
    folder = sys.argv[1]
    w, h, pixel = read_png(os.path.join(folder, "fatmap_cells.png"))
    bad = []
    checked = 0
    for line in open(os.path.join(folder, "fatmap_cells.expect")):
        parts = line.split(None, 3)
        if len(parts) < 3:
            continue
        x, y, want = int(parts[0]), int(parts[1]), int(parts[2], 16)
        rgb = (want & 0xFF, (want >> 8) & 0xFF, (want >> 16) & 0xFF)
        got = pixel(x, y)
        checked += 1
        if got != rgb:
            bad.append("%s at %d,%d: %s, want %s" % (parts[3].strip() if len(parts) > 3 else "", x, y, got, rgb))
    assert checked >= 10, "too few pixels listed (%d)" % checked
    if bad:
        print("\n".join(bad))
        sys.exit(1)
    print("%d pixels of the %dx%d screenshot as expected" % (checked, w, h))


if __name__ == "__main__":
    main()
