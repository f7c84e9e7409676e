#!/usr/bin/env python3
"""Draws the power panel's pictures (our own art) and the resource script naming them.

    make_art.py <output folder>
Writes the scroll arrows (24-bit BMP), the two button icon strips (PNG), the
program icon and art.rc. Magenta RGB(255, 0, 255) is transparent everywhere.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "runtime", "art"))
from make_art import Canvas, bmp_bytes, hue, ico_bytes, png_bytes  # noqa: E402

ARROW = (40, 40, 96)


def arrow(w, h, direction):
    """A filled triangle pointing up, down, left or right over the whole picture."""
    c = Canvas(w, h)
    if direction in ("up", "down"):
        for y in range(h):
            step = y + 1 if direction == "up" else h - y
            half = w * step / (2 * h)
            for x in range(int(w / 2 - half), int(w / 2 + half + 0.5)):
                c.set(x, y, ARROW)
    else:
        c.pointer(0, 0, w, h, ARROW, direction == "right")
    return c


def tool_icon(c, x0, side, index):
    """One cell of the button strip: a rounded tile with a glyph per tool."""
    pad = max(1, side // 16)
    c.round_rect(x0 + pad, pad, x0 + side - pad, side - pad, side // 5, hue(index, 8))
    white = (250, 250, 250)
    m = side // 4
    if index == 0:  # battery: body and cap
        c.rect(x0 + m, m + side // 8, x0 + side - m, side - m, white)
        c.rect(x0 + side // 2 - side // 10, m, x0 + side // 2 + side // 10, m + side // 8, white)
    elif index == 1:  # time: a dial
        c.disc(x0 + side / 2, side / 2, side / 3, white)
        c.rect(x0 + side // 2 - 1, m, x0 + side // 2 + 1, side // 2, ARROW)
    elif index == 2:  # clean: a bar
        c.rect(x0 + m, side // 2 - side // 10, x0 + side - m, side // 2 + side // 10, white)
    elif index == 3:  # alert: a bell-like triangle
        c.triangle(x0 + m, m, x0 + side - m, side - m, white)
    elif index == 4:  # adjust: three sliders
        for k in range(3):
            y = m + k * side // 6
            c.rect(x0 + m, y, x0 + side - m, y + max(1, side // 16), white)
    elif index == 5:  # light: a sun
        c.disc(x0 + side / 2, side / 2, side / 4, (255, 236, 120))
    elif index == 6:  # help: a ring
        c.disc(x0 + side / 2, side / 2, side / 3, white)
        c.disc(x0 + side / 2, side / 2, side / 6, hue(index, 8))
    else:  # settings: a square
        c.rect(x0 + m, m, x0 + side - m, side - m, white)


def strip(side):
    c = Canvas(8 * side, side)
    for i in range(8):
        tool_icon(c, i * side, side, i)
    return c


def program_icon():
    c = Canvas(32, 32)
    c.round_rect(1, 1, 31, 31, 6, (36, 120, 200))
    c.rect(9, 10, 23, 26, (250, 250, 250))
    c.rect(13, 6, 19, 10, (250, 250, 250))
    c.rect(11, 17, 21, 24, (90, 200, 90))
    return c


# (resource id, resource type, file, drawing, writer)
PICTURES = [
    (116, "BITMAP", "down.bmp", lambda: arrow(22, 10, "down"), bmp_bytes),
    (117, "BITMAP", "up.bmp", lambda: arrow(22, 10, "up"), bmp_bytes),
    (118, "BITMAP", "right.bmp", lambda: arrow(10, 22, "right"), bmp_bytes),
    (119, "BITMAP", "left.bmp", lambda: arrow(10, 22, "left"), bmp_bytes),
    (141, "BITMAP", "rightHR.bmp", lambda: arrow(20, 44, "right"), bmp_bytes),
    (142, "BITMAP", "upHR.bmp", lambda: arrow(44, 20, "up"), bmp_bytes),
    (143, "BITMAP", "downHR.bmp", lambda: arrow(44, 20, "down"), bmp_bytes),
    (144, "BITMAP", "leftHR.bmp", lambda: arrow(20, 44, "left"), bmp_bytes),
    (146, "PNG", "toolsHR.png", lambda: strip(64), png_bytes),
    (147, "PNG", "tools.png", lambda: strip(32), png_bytes),
    (101, "ICON", "ampdeck.ico", program_icon, ico_bytes),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lines = ["// Written by make_art.py: the power panel's pictures."]
    for rid, kind, name, draw, write in PICTURES:
        with open(os.path.join(out, name), "wb") as f:
            f.write(write(draw()))
        lines.append('%d %s "%s"' % (rid, kind, name))
    with open(os.path.join(out, "art.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
