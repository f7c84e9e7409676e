#!/usr/bin/env python3
"""Draws the installer's own pictures as 24-bit BMP files:

    make_bitmaps.py <folder>

logo.bmp (bitmap 102, magenta RGB(255, 0, 255) where the page shows through)
and product1.bmp to product3.bmp (bitmaps 103 to 105, one per product page).
"""
import math
import os
import struct
import sys

MAGENTA = (255, 0, 255)


def write_bmp(path, width, height, pixel):
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    image = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(image), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + image)


def logo(x, y):
    # A rounded badge with three bars, on the transparent colour.
    cx, cy, r = 24, 24, 22
    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
        if 14 <= y <= 34 and any(left <= x < left + 5 for left in (14, 22, 30)):
            return (255, 255, 255)
        return (24, 88, 160)
    if 54 <= x < 150 and 16 <= y < 32:
        return (24, 88, 160) if (x // 8 + y // 8) % 2 == 0 else (64, 140, 210)
    return MAGENTA


def product(hue):
    def pixel(x, y):
        # A vertical gradient with a ring, in the product's colour.
        t = y / 269
        base = tuple(int(c * (0.45 + 0.55 * (1 - t))) for c in hue)
        d = math.hypot(x - 115, y - 120)
        if 60 <= d <= 80:
            return (255, 255, 255)
        if d < 30:
            return hue
        return base
    return pixel


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_bmp(os.path.join(folder, "logo.bmp"), 150, 48, logo)
    for i, hue in enumerate([(40, 120, 200), (220, 120, 30), (60, 160, 80)], start=1):
        write_bmp(os.path.join(folder, "product%d.bmp" % i), 230, 270, product(hue))


if __name__ == "__main__":
    main()
