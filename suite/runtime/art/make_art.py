#!/usr/bin/env python3
"""Draws the suite's pictures (our own art) as PNG and BMP files.

Every picture is drawn here from simple shapes; magenta RGB(255, 0, 255) marks
the transparent parts. Each picture exists in a low-resolution (QVGA) and a
high-resolution (VGA) file, laid out as "\\Windows\\QLX\\<folder>\\<name>".

    make_art.py <output folder>             suite pictures + test fixtures
Writes manifest.txt (one "<path>\t<width>x<height>" line per file) last.
"""
import colorsys
import math
import os
import struct
import sys
import zlib

KEY = (255, 0, 255)


class Canvas:
    def __init__(self, w, h, fill=KEY):
        self.w, self.h = w, h
        self.px = [list(fill) * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][3 * x:3 * x + 3] = c

    def get(self, x, y):
        return tuple(self.px[y][3 * x:3 * x + 3])

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.set(x, y, c)

    def round_rect(self, x0, y0, x1, y1, r, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                dx = max(x0 + r - x - 0.5, 0, x - (x1 - r) + 0.5)
                dy = max(y0 + r - y - 0.5, 0, y - (y1 - r) + 0.5)
                if dx * dx + dy * dy <= r * r:
                    self.set(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def pointer(self, x0, y0, x1, y1, c, right):
        """A triangle in the box (x0, y0)-(x1, y1) pointing left or right."""
        w = max(1, x1 - x0)
        mid = (y0 + y1) / 2
        for x in range(x0, x1):
            step = (x - x0 + 1) if not right else (x1 - x)
            half = (y1 - y0) * step / (2 * w)
            for y in range(int(mid - half), int(mid + half + 0.5)):
                self.set(x, y, c)

    def triangle(self, x0, y0, x1, y1, c):
        """An upward triangle in the box (x0, y0)-(x1, y1)."""
        h = max(1, y1 - y0)
        for y in range(y0, y1):
            half = (x1 - x0) * (y - y0 + 1) / (2 * h)
            mid = (x0 + x1) / 2
            for x in range(int(mid - half), int(mid + half + 0.5)):
                self.set(x, y, c)

    def rows(self):
        return [bytes(r) for r in self.px]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_bytes(canvas):
    raw = b"".join(b"\x00" + r for r in canvas.rows())
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp_bytes(canvas):
    stride = (canvas.w * 3 + 3) & ~3
    body = b""
    for r in reversed(canvas.rows()):  # bottom-up
        bgr = bytearray()
        for x in range(canvas.w):
            red, green, blue = r[3 * x:3 * x + 3]
            bgr += bytes((blue, green, red))
        body += bytes(bgr) + b"\x00" * (stride - 3 * canvas.w)
    header = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(body), 0, 0, 54) + header + body


def hue(i, n, s=0.65, v=0.85):
    r, g, b = colorsys.hsv_to_rgb((i % n) / n, s, v)
    return (int(r * 255), int(g * 255), int(b * 255))


def icon_strip(count, side, height=None):
    """One row of icons (side wide, height high): a rounded tile per icon with one of three glyphs."""
    height = height or side
    c = Canvas(count * side, height)
    small = min(side, height)
    pad = max(1, small // 16)
    for i in range(count):
        x0 = i * side
        c.round_rect(x0 + pad, pad, x0 + side - pad, height - pad, small // 5, hue(i, count))
        g = (250, 250, 250)
        mx, my = side // 4, height // 4
        kind = i % 3
        if kind == 0:
            c.disc(x0 + side / 2, height / 2, small / 5, g)
        elif kind == 1:
            c.rect(x0 + mx, height // 2 - height // 10, x0 + side - mx, height // 2 + height // 10 + 1, g)
        else:
            c.triangle(x0 + mx, my, x0 + side - mx, height - my, g)
    return c


def tab_arrows(half):
    """The tab strip's arrows: the next arrow (pointing right) in the left half,
    the previous arrow (pointing left) in the right half."""
    c = Canvas(2 * half, half)
    m = max(1, half // 5)
    c.pointer(m, m, half - m, half - m, (60, 60, 60), True)
    c.pointer(half + m, m, 2 * half - m, half - m, (60, 60, 60), False)
    return c


def gear(w, h):
    """The settings gear of the tab strip: a toothed wheel with a hole."""
    c = Canvas(w, h)
    cx, cy, r = w / 2, h / 2, min(w, h) / 2
    body = (90, 96, 110)
    for k in range(8):
        a = k * math.pi / 4
        c.disc(cx + math.cos(a) * r * 0.72, cy + math.sin(a) * r * 0.72, r * 0.22, body)
    c.disc(cx, cy, r * 0.68, body)
    c.disc(cx, cy, r * 0.28, KEY)
    return c


def ico_bytes(canvas):
    """A one-image icon file: 32-bit colour with alpha and the AND mask, magenta transparent."""
    w, h = canvas.w, canvas.h
    xor = bytearray()
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(h)):  # bottom-up
        bits = bytearray(mask_stride)
        for x in range(w):
            r, g, b = canvas.get(x, y)
            clear = (r, g, b) == KEY
            xor += bytes((0, 0, 0, 0)) if clear else bytes((b, g, r, 255))
            if clear:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image), 22) + image


def probe(w, h):
    """Test picture: quarters of known colours, a magenta corner pixel."""
    c = Canvas(w, h, (0, 0, 0))
    c.rect(0, 0, w // 2, h // 2, (255, 0, 0))
    c.rect(w // 2, 0, w, h // 2, (0, 255, 0))
    c.rect(0, h // 2, w // 2, h, (0, 0, 255))
    c.rect(w // 2, h // 2, w, h, (128, 64, 32))
    c.set(w - 1, h - 1, KEY)
    return c


# The calendar strip's digits: glyphs 0-9 and a slash at these logical x offsets,
# dark on white (white is the transparent colour of the digit strips).
DIGIT_OFFSETS = (0, 5, 8, 13, 18, 23, 28, 33, 38, 43, 48, 51)
DIGIT_GLYPHS = (
    (" ## ", "#  #", "#  #", "#  #", "#  #", "#  #", " ## "),
    (" #", "##", " #", " #", " #", " #", " #"),
    (" ## ", "#  #", "   #", "  # ", " #  ", "#   ", "####"),
    ("### ", "   #", "   #", " ## ", "   #", "   #", "### "),
    ("  # ", " ## ", "# # ", "#  #", "####", "   #", "   #"),
    ("####", "#   ", "### ", "   #", "   #", "#  #", " ## "),
    (" ## ", "#   ", "#   ", "### ", "#  #", "#  #", " ## "),
    ("####", "   #", "  # ", "  # ", " #  ", " #  ", " #  "),
    (" ## ", "#  #", "#  #", " ## ", "#  #", "#  #", " ## "),
    (" ## ", "#  #", "#  #", " ###", "   #", "   #", " ## "),
    ("  #", "  #", " # ", " # ", " # ", "#  ", "#  "),
)


def digit_strip(k):
    c = Canvas(DIGIT_OFFSETS[-1] * k, 7 * k, (255, 255, 255))
    for glyph, rows in enumerate(DIGIT_GLYPHS):
        for y, row in enumerate(rows):
            for x, bit in enumerate(row):
                if bit == "#":
                    c.rect((DIGIT_OFFSETS[glyph] + x) * k, y * k, (DIGIT_OFFSETS[glyph] + x + 1) * k, (y + 1) * k,
                           (30, 30, 40))
    return c


def strip_back(k):
    """The month view's panel: a soft vertical gradient with a thin frame."""
    w, h = 190 * k, 36 * k
    c = Canvas(w, h)
    for y in range(h):
        t = y / max(1, h - 1)
        c.rect(0, y, w, y + 1, (int(236 - 20 * t), int(242 - 16 * t), 252))
    edge = (150, 170, 205)
    c.rect(0, 0, w, k, edge)
    c.rect(0, h - k, w, h, edge)
    c.rect(0, 0, k, h, edge)
    c.rect(w - k, 0, w, h, edge)
    return c


def calendar_icon(w, h, k):
    """A calendar sheet: a red band over a white page with a grid of dots."""
    c = Canvas(w, h)
    c.round_rect(0, k, w, h, 2 * k, (90, 90, 100))
    c.rect(k, 2 * k, w - k, h - k, (250, 250, 250))
    c.rect(k, 2 * k, w - k, 5 * k, (200, 40, 40))
    for row in range(3):
        for col in range(3):
            x, y = 2 * k + col * (w - 4 * k) // 3, 7 * k + row * (h - 9 * k) // 3
            c.rect(x, y, x + k, y + k, (60, 60, 70))
    return c


def agenda_icon(w, h, k):
    """A page of lines: the list of coming appointments."""
    c = Canvas(w, h)
    c.round_rect(0, 0, w, h, 2 * k, (70, 110, 170))
    c.rect(k, k, w - k, h - k, (250, 250, 250))
    for y in range(3 * k, h - 2 * k, 3 * k):
        c.rect(3 * k, y, w - 3 * k, y + k, (70, 110, 170))
    return c


def step_buttons(half, k):
    """Previous (pointing left) in the left half, next (pointing right) in the right half."""
    c = Canvas(2 * half, half)
    for x0, right in ((0, False), (half, True)):
        c.round_rect(x0, 0, x0 + half, half, 3 * k, (120, 135, 160))
        c.pointer(x0 + 3 * k, 3 * k, x0 + half - 3 * k, half - 3 * k, (255, 255, 255), right)
    return c


def view_switch(w, h, k):
    """The view switch: two small pages, one behind the other."""
    c = Canvas(w, h)
    c.round_rect(0, 0, w, h, 3 * k, (200, 120, 40))
    c.rect(3 * k, 3 * k, w - 5 * k, h - 5 * k, (255, 255, 255))
    c.rect(5 * k, 5 * k, w - 3 * k, h - 3 * k, (255, 230, 190))
    return c


# (folder, file, width, height, drawing); a ".bmp" name is written as a BMP file.
ICONS = 64  # cells of the launcher's icon strips: tab icons up to 62
SUITE = [
    ("LKImages", "iconarray16.png", ICONS * 16, 16, lambda: icon_strip(ICONS, 16)),
    ("LKImages", "iconarray.png", ICONS * 32, 32, lambda: icon_strip(ICONS, 32)),
    ("LKImages", "iconarray64.png", ICONS * 64, 64, lambda: icon_strip(ICONS, 64)),
    ("LKImages", "iconarray10x11.png", ICONS * 10, 11, lambda: icon_strip(ICONS, 10, 11)),
    ("LKImages", "TabArrows.png", 18, 9, lambda: tab_arrows(9)),
    ("LKImages", "TabArrowsHR.png", 36, 18, lambda: tab_arrows(18)),
    # datebelt: the calendar strip's pictures, QVGA then VGA
    ("DTImages", "QVGABack.png", 190, 36, lambda: strip_back(1)),
    ("DTImages", "VGABack.png", 380, 72, lambda: strip_back(2)),
    ("DTImages", "QVGAIconcal.png", 12, 14, lambda: calendar_icon(12, 14, 1)),
    ("DTImages", "VGAIcon.png", 24, 28, lambda: calendar_icon(24, 28, 2)),
    ("DTImages", "QVGACalIcon.png", 14, 16, lambda: agenda_icon(14, 16, 1)),
    ("DTImages", "VGACalIconcal.png", 28, 32, lambda: agenda_icon(28, 32, 2)),
    ("DTImages", "QVGABtn.png", 24, 12, lambda: step_buttons(12, 1)),
    ("DTImages", "VGABtn.png", 48, 24, lambda: step_buttons(24, 2)),
    ("DTImages", "QVGADigits.bmp", 51, 7, lambda: digit_strip(1)),
    ("DTImages", "VGADigits.bmp", 102, 14, lambda: digit_strip(2)),
    ("DTImages", "DTSwitch.png", 14, 12, lambda: view_switch(14, 12, 1)),
    ("DTImages", "DTSwitch_vga.png", 28, 24, lambda: view_switch(28, 24, 2)),
]
# Icon resources of the modules, outside the device's folders:
# (file, width, height, drawing); the launcher's gear is icons 174 and 173.
RESOURCES = [
    ("gear16.ico", 16, 16, lambda: gear(16, 16)),
    ("gear14x13.ico", 14, 13, lambda: gear(14, 13)),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    manifest = []

    def write(rel, data, w, h):
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        manifest.append("%s\t%dx%d" % (rel, w, h))

    for folder, name, w, h, draw in SUITE:
        c = draw()
        assert (c.w, c.h) == (w, h), name
        data = bmp_bytes(c) if name.endswith(".bmp") else png_bytes(c)
        write(os.path.join("Windows", "QLX", folder, name), data, w, h)

    for name, w, h, draw in RESOURCES:
        c = draw()
        assert (c.w, c.h) == (w, h), name
        write(os.path.join("Resources", name), ico_bytes(c), w, h)

    # Fixtures of the runtime's own tests: the same picture at both resolutions,
    # as PNG and BMP, plus broken and oversized files.
    fx = os.path.join("Windows", "QLX", "TestImages")
    small, large = probe(16, 12), probe(32, 24)
    write(os.path.join(fx, "probe.png"), png_bytes(small), 16, 12)
    write(os.path.join(fx, "probeHR.png"), png_bytes(large), 32, 24)
    write(os.path.join(fx, "probe.bmp"), bmp_bytes(small), 16, 12)
    whole = png_bytes(large)
    write(os.path.join(fx, "truncated.png"), whole[:len(whole) // 2], 0, 0)
    write(os.path.join(fx, "notimage.png"), b"this is not a picture\n" * 8, 0, 0)
    wide = Canvas(1, 1, (255, 255, 255))
    wide.w = 20001
    wide.px = [[255] * (3 * 20001)]
    write(os.path.join(fx, "oversized.png"), png_bytes(wide), 20001, 1)

    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
