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


# The colour the title-bar overlay's glyphs leave transparent (0x00B55510).
BAR_KEY = (16, 85, 181)


def close_buttons(k):
    """The close button's four frames side by side: "X", "X" pressed, and the
    button alone, plain and pressed, on which the program writes "ok" in its
    font at the screen's density."""
    side = 18 * k
    c = Canvas(4 * side, side)
    for frame in range(4):
        x0 = frame * side
        pressed = frame % 2 == 1
        c.round_rect(x0 + k, k, x0 + side - k, side - k, 3 * k, (230, 230, 230) if pressed else (200, 40, 40))
        ink = (200, 40, 40) if pressed else (255, 255, 255)
        if frame < 2:
            for i in range(4 * k, side - 4 * k):
                for t in range(-k, k + 1):
                    c.set(x0 + i + t, i, ink)
                    c.set(x0 + side - 1 - i + t, i, ink)
    return c


def popup_arrow(k):
    """The small arrow under the close button that opens the task menu."""
    c = Canvas(9 * k, 5 * k, BAR_KEY)
    c.triangle(0, 0, 9 * k, 5 * k, (255, 255, 255))
    return c


def today_glyph(k):
    """The Today glyph at the overlay's left: a small house."""
    c = Canvas(10 * k, 18 * k, BAR_KEY)
    c.triangle(0, 4 * k, 10 * k, 9 * k, (255, 255, 255))
    c.rect(2 * k, 9 * k, 8 * k, 15 * k, (255, 255, 255))
    return c


def start_image(k):
    """The launcher's start button: a four-colour square on the bar."""
    c = Canvas(27 * k, 26 * k)
    colours = [(220, 60, 40), (60, 170, 60), (40, 110, 220), (240, 200, 40)]
    for i, colour in enumerate(colours):
        x0, y0 = 5 * k + (i % 2) * 9 * k, 4 * k + (i // 2) * 9 * k
        c.rect(x0, y0, x0 + 8 * k, y0 + 8 * k, colour)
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
    ("LKImages", "CloseBtns.png", 72, 18, lambda: close_buttons(1)),
    ("LKImages", "CloseBtnsHR.png", 144, 36, lambda: close_buttons(2)),
    ("LKImages", "PopupBtn.png", 9, 5, lambda: popup_arrow(1)),
    ("LKImages", "PopupBtnHR.png", 18, 10, lambda: popup_arrow(2)),
    ("LKImages", "CW_Today.png", 10, 18, lambda: today_glyph(1)),
    ("LKImages", "CW_TodayHR.png", 20, 36, lambda: today_glyph(2)),
    ("LKImages", "start.png", 27, 26, lambda: start_image(1)),
    ("LKImages", "startHR.png", 54, 52, lambda: start_image(2)),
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
# ---- the world clock's pictures (HLImages)

# Rough outlines of the land, (east longitude, latitude) corners.
LAND = [
    [(-168, 66), (-140, 70), (-95, 72), (-80, 63), (-60, 58), (-55, 48), (-70, 42), (-80, 30), (-82, 25),
     (-97, 20), (-90, 15), (-83, 9), (-78, 8), (-105, 20), (-117, 32), (-125, 42), (-125, 50), (-140, 60), (-165, 60)],
    [(-78, 9), (-60, 10), (-50, 0), (-35, -6), (-40, -22), (-55, -35), (-68, -55), (-75, -45), (-72, -20), (-81, -5)],
    [(-55, 60), (-42, 60), (-20, 70), (-25, 82), (-60, 82), (-72, 78)],
    [(-10, 36), (-9, 43), (-2, 48), (5, 52), (10, 57), (5, 62), (15, 70), (30, 71), (40, 66), (40, 45), (28, 41),
     (26, 36), (15, 38), (10, 44), (0, 38)],
    [(-17, 15), (-16, 28), (-6, 36), (10, 37), (32, 31), (43, 12), (51, 11), (40, -15), (35, -26), (20, -35),
     (12, -18), (9, 4), (-8, 4)],
    [(40, 45), (40, 68), (70, 73), (110, 78), (140, 72), (180, 68), (170, 60), (142, 52), (135, 42), (122, 30),
     (120, 22), (108, 10), (100, 2), (95, 15), (80, 8), (72, 20), (57, 25), (50, 30), (35, 32)],
    [(114, -22), (122, -18), (131, -12), (142, -11), (146, -18), (153, -26), (150, -37), (140, -38), (131, -31),
     (115, -34)],
]
LAND_STEP = 2  # mask cells per degree


def land_mask():
    """A longitude x latitude grid of booleans, filled row by row from the outlines' crossings."""
    w, h = 360 * LAND_STEP, 180 * LAND_STEP
    mask = [[False] * w for _ in range(h)]
    for row in range(h):
        lat = 90 - (row + 0.5) / LAND_STEP
        for poly in LAND:
            xs = []
            for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
                if (y0 <= lat < y1) or (y1 <= lat < y0):
                    xs.append(x0 + (lat - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for col in range(int((a + 180) * LAND_STEP), int((b + 180) * LAND_STEP) + 1):
                    if 0 <= col < w:
                        mask[row][col] = True
    return mask


_MASK = []


def is_land(lon, lat):
    if not _MASK:
        _MASK.append(land_mask())
    m = _MASK[0]
    col = int(((lon + 180) % 360) * LAND_STEP)
    row = min(len(m) - 1, max(0, int((90 - lat) * LAND_STEP)))
    return m[row][col]


SEA, LAND_GREEN, ICE = (30, 70, 150), (70, 140, 60), (225, 230, 235)


def earth(lon, lat):
    if abs(lat) > 75:
        return ICE
    return LAND_GREEN if is_land(lon, lat) else SEA


def day_map(k):
    """The map as the day view reads it: row k from the bottom is latitude (45k' + r) x 180 / 169 - 90."""
    w, h = 240 * k, 124 * k
    n, b = 169 * k, 45 * k
    c = Canvas(w, h)
    for y in range(h):
        lat = (b + (h - 1 - y)) * 180.0 / n - 90
        for x in range(w):
            c.set(x, y, earth(-180 + 360.0 * (x + 0.5) / w, lat))
    return c


def globe_strip(side):
    """24 frames; frame f is centred on 15f degrees east, seen from above the equator."""
    c = Canvas(24 * side, side)
    r = side / 2.0 - 1
    for f in range(24):
        centre = 15 * f
        for py in range(side):
            for px in range(side):
                x, y = (px + 0.5 - side / 2.0) / r, (side / 2.0 - py - 0.5) / r
                d = x * x + y * y
                if d > 1:
                    continue
                z = math.sqrt(1 - d)
                lat = math.degrees(math.asin(y))
                lon = centre + math.degrees(math.atan2(x, z))
                c.set(f * side + px, py, earth((lon + 180) % 360 - 180, lat))
    return c


def option_buttons(w, h):
    """Three buttons, one a row: day and night, waking hours, working hours; selected look left."""
    c = Canvas(2 * w, 3 * h)
    for col in range(2):
        face = (250, 210, 60) if col == 0 else (90, 90, 100)
        glyph = (40, 40, 40) if col == 0 else (220, 220, 220)
        for row in range(3):
            x0, y0 = col * w, row * h
            c.round_rect(x0, y0, x0 + w, y0 + h, h // 4, face)
            cx, cy = x0 + w / 2.0, y0 + h / 2.0
            if row == 0:
                c.disc(cx, cy, h / 3.0, glyph)
                c.rect(int(cx), y0 + h // 6, int(cx + h / 3.0) + 1, y0 + h - h // 6, face)
            elif row == 1:
                c.disc(cx, cy, h / 3.0, glyph)
                c.disc(cx, cy, h / 7.0, face)
            else:
                c.rect(int(cx - h / 2.5), int(cy - h / 5.0), int(cx + h / 2.5), int(cy + h / 3.0), glyph)
                c.rect(int(cx - h / 8.0), int(cy - h / 3.0), int(cx + h / 8.0), int(cy - h / 5.0), glyph)
    return c


def settings_button(w, h):
    c = Canvas(2 * w, h)
    for col, face in ((0, (90, 90, 100)), (1, (250, 210, 60))):
        x0 = col * w
        c.round_rect(x0, 0, x0 + w, h, h // 4, face)
        c.disc(x0 + w / 2.0, h / 2.0, h / 3.0, (230, 230, 230))
        c.disc(x0 + w / 2.0, h / 2.0, h / 7.0, face)
    return c


PANEL_COLOURS = {"red": (170, 40, 40), "blu": (40, 70, 170), "grn": (40, 130, 60), "orn": (210, 120, 30)}


def world_button(w, h, colour):
    """The panel's face: its colour, lighter when pressed, with a small globe at the top right."""
    c = Canvas(2 * w, h, (0, 0, 0))
    for col in range(2):
        face = colour if col == 0 else tuple(min(255, v + 60) for v in colour)
        c.round_rect(col * w, 0, col * w + w, h, h // 6, face)
        c.disc(col * w + w - h / 4.0, h / 4.0, h / 7.0, (120, 180, 240))
    return c


def bank_backgrounds(w, h):
    """The display banks' coloured strip: one rounded bar per city slot, rows top to bottom."""
    c = Canvas(w, 4 * h)
    for row, colour in enumerate(PANEL_COLOURS.values()):
        c.round_rect(0, row * h, w, row * h + h, max(2, h // 3), colour)
    return c


def check_mark(s):
    c = Canvas(2 * s, s)
    for col in range(2):
        x0 = col * s
        c.rect(x0, 0, x0 + s, s, (250, 250, 250))
        c.rect(x0 + 1, 1, x0 + s - 1, s - 1, (60, 60, 60))
        if col == 1:
            for i in range(s - 4):
                c.set(x0 + 2 + i, s - 3 - (i if i > (s - 4) // 3 else (s - 4) // 3 - i) // 1, (250, 250, 250))
                c.set(x0 + 2 + i, s - 4 - (i if i > (s - 4) // 3 else (s - 4) // 3 - i) // 1, (250, 250, 250))
    return c


def flag_marker(w, h, colour):
    """Eight frames: the first is empty (no marker shown), the others a pole and its flag."""
    c = Canvas(8 * w, h)
    for f in range(1, 8):
        x0 = f * w
        c.rect(x0, 0, x0 + max(1, w // 6), h, (20, 20, 20))
        c.rect(x0 + max(1, w // 6), 0, x0 + w, h // 2, colour)
    return c


def weather_icon(c, x0, side, n):
    """Cell n of the weather strips: the Sun, clouds, drops, flakes, bolts by the icon's meaning."""
    sun, cloud, drop, snow = (250, 200, 40), (200, 200, 210), (60, 120, 250), (250, 250, 250)
    s = side / 16.0
    if n in (0, 1, 2, 22, 23, 24):
        c.disc(x0 + 8 * s, 8 * s, 4.5 * s, sun if n != 23 else (250, 110, 30))
    if n in (1, 2, 3, 4, 5, 6, 7, 9, 12, 13, 15, 22, 24):
        c.disc(x0 + 7 * s, 9 * s, 3.5 * s, cloud)
        c.disc(x0 + 10.5 * s, 9.5 * s, 3 * s, cloud)
        c.rect(int(x0 + 5 * s), int(9 * s), int(x0 + 13 * s), int(12 * s), cloud)
    if n in (5, 6, 7, 15, 22):
        for i in range(3):
            c.rect(int(x0 + (5 + 3 * i) * s), int(13 * s), int(x0 + (6 + 3 * i) * s), int(15.5 * s), drop)
    if n in (12, 13, 15, 25):
        for i in range(3):
            c.disc(x0 + (5 + 3 * i) * s, 14 * s, 1.2 * s, snow)
    if n == 9:
        c.triangle(int(x0 + 7 * s), int(11 * s), int(x0 + 11 * s), int(16 * s), (250, 230, 60))
    if n in (14, 17, 18, 19):
        for i in range(3):
            c.rect(int(x0 + 3 * s), int((5 + 3 * i) * s), int(x0 + 13 * s), int((6 + 3 * i) * s), cloud)
    if n == 21:
        c.rect(int(x0 + 4 * s), int(7.5 * s), int(x0 + 12 * s), int(8.5 * s) + 1, (160, 160, 160))


def weather_icons(side):
    c = Canvas(26 * side, side)
    for n in range(26):
        weather_icon(c, n * side, side, n)
    return c


def detail_button(w, h, colour):
    """The detail page's header band in the city's colour, lighter when pressed."""
    c = Canvas(2 * w, h)
    for col in range(2):
        base = colour if col == 0 else tuple(min(255, v + 60) for v in colour)
        for y in range(h):
            shade = tuple(max(0, int(v * (1.0 - 0.45 * y / max(1, h - 1)))) for v in base)
            c.rect(col * w, y, col * w + w, y + 1, shade)
    return c


def gradient(w, h):
    """The detail page's background: dark blue fading to black downwards."""
    c = Canvas(w, h)
    for y in range(h):
        k = 1.0 - y / max(1.0, h - 1.0)
        c.rect(0, y, w, y + 1, (int(10 + 20 * k), int(20 + 40 * k), int(40 + 90 * k)))
    return c


def clock_face(side):
    """A round white face with twelve hour marks; the pressed half is the same face."""
    c = Canvas(2 * side, side)
    r = side / 2.0
    for col in range(2):
        cx = col * side + r
        c.disc(cx, r, r - 0.5, (40, 40, 40))
        c.disc(cx, r, r - 1.5 * side / 56.0 - 0.5, (250, 250, 245))
        for h in range(12):
            a = h * math.pi / 6
            for t in range(int(side * 0.06)):
                d = r - 3 * side / 56.0 - t
                c.disc(cx + d * math.sin(a), r - d * math.cos(a), max(0.6, side / 56.0), (30, 30, 30))
    return c


def detail_icons(s):
    """A column of four icons: dialling code, details, currency, information."""
    c = Canvas(s, 4 * s)
    k = s / 12.0
    # a handset
    c.rect(int(2 * k), int(2 * k), int(10 * k), int(4 * k), (230, 230, 230))
    c.rect(int(4 * k), int(4 * k), int(8 * k), int(10 * k), (230, 230, 230))
    # a pin
    c.disc(6 * k, s + 5 * k, 3.5 * k, (240, 80, 60))
    c.triangle(int(3 * k), s + int(6 * k), int(9 * k), s + int(11 * k), (240, 80, 60))
    # a coin
    c.disc(6 * k, 2 * s + 6 * k, 5 * k, (240, 200, 60))
    c.disc(6 * k, 2 * s + 6 * k, 3 * k, (200, 150, 30))
    # an "i"
    c.disc(6 * k, 3 * s + 6 * k, 5.5 * k, (60, 130, 230))
    c.rect(int(5 * k), 3 * s + int(5 * k), int(7 * k), 3 * s + int(10 * k), (250, 250, 250))
    c.rect(int(5 * k), 3 * s + int(2 * k), int(7 * k), 3 * s + int(4 * k), (250, 250, 250))
    return c


def arrow_button(s):
    """A right-pointing arrow, yellow when pressed."""
    c = Canvas(2 * s, s)
    for col, face in ((0, (220, 220, 220)), (1, (250, 210, 60))):
        c.pointer(col * s + 1, 1, col * s + s - 1, s - 1, face, True)
    return c


WORLD_CLOCK = [
    ("HLImages", "day_QVGA.png", 240, 124, lambda: day_map(1)),
    ("HLImages", "day_VGA.png", 480, 248, lambda: day_map(2)),
    ("HLImages", "60x60 Globes_LT_QVGA.png", 24 * 60, 60, lambda: globe_strip(60)),
    ("HLImages", "120x120 Globes_LT_VGA.png", 24 * 120, 120, lambda: globe_strip(120)),
    ("HLImages", "options_QVGA.png", 40, 42, lambda: option_buttons(20, 14)),
    ("HLImages", "options_VGA.png", 80, 84, lambda: option_buttons(40, 28)),
    ("HLImages", "settings.png", 40, 14, lambda: settings_button(20, 14)),
    ("HLImages", "settings_VGA.png", 80, 28, lambda: settings_button(40, 28)),
    ("HLImages", "check_QVGA.png", 24, 12, lambda: check_mark(12)),
    ("HLImages", "check_VGA.png", 48, 24, lambda: check_mark(24)),
    ("HLImages", "weather_icons_QVGA.png", 26 * 16, 16, lambda: weather_icons(16)),
    ("HLImages", "weather_icons_VGA.png", 26 * 32, 32, lambda: weather_icons(32)),
    ("HLImages", "weather_icons_12_QVGA.png", 26 * 12, 12, lambda: weather_icons(12)),
    ("HLImages", "weather_icons_12_VGA.png", 26 * 24, 24, lambda: weather_icons(24)),
    ("HLImages", "horal_backgrounds.png", 64, 4 * 14, lambda: bank_backgrounds(64, 14)),
    ("HLImages", "horal_backgrounds_VGA.png", 128, 4 * 28, lambda: bank_backgrounds(128, 28)),
    ("HLImages", "Gradient_QVGA.png", 240, 64, lambda: gradient(240, 64)),
    ("HLImages", "Gradient_VGA.png", 480, 128, lambda: gradient(480, 128)),
    ("HLImages", "ClockFace_QVGA.png", 112, 56, lambda: clock_face(56)),
    ("HLImages", "ClockFace_VGA.png", 224, 112, lambda: clock_face(112)),
    ("HLImages", "OtherIcons_QVGA.png", 12, 48, lambda: detail_icons(12)),
    ("HLImages", "OtherIcons_VGA.png", 24, 96, lambda: detail_icons(24)),
    ("HLImages", "Arrow_QVGA.png", 24, 12, lambda: arrow_button(12)),
    ("HLImages", "Arrow_VGA.png", 48, 24, lambda: arrow_button(24)),
]
for _i, (_name, _rgb) in enumerate(PANEL_COLOURS.items()):
    WORLD_CLOCK += [
        ("HLImages", "worldBut_%s_QVGA.png" % _name, 234, 43, lambda rgb=_rgb: world_button(117, 43, rgb)),
        ("HLImages", "worldBut_%s_VGA.png" % _name, 468, 86, lambda rgb=_rgb: world_button(234, 86, rgb)),
        ("HLImages", "flag%d.png" % (_i + 1), 64, 10, lambda rgb=_rgb: flag_marker(8, 10, rgb)),
        ("HLImages", "flag%d_VGA.png" % (_i + 1), 128, 20, lambda rgb=_rgb: flag_marker(16, 20, rgb)),
        ("HLImages", "detailBut_%s_QVGA.png" % _name, 480, 34, lambda rgb=_rgb: detail_button(240, 34, rgb)),
        ("HLImages", "detailBut_%s_VGA.png" % _name, 960, 68, lambda rgb=_rgb: detail_button(480, 68, rgb)),
    ]
SUITE += WORLD_CLOCK

# Icon resources of the modules, outside the device's folders:
# (file, width, height, drawing); the launcher's gear is icons 174 and 173.
RESOURCES = [
    ("gear16.ico", 16, 16, lambda: gear(16, 16)),
    ("gear14x13.ico", 14, 13, lambda: gear(14, 13)),
]


# The reminder tones: (name, pitch in Hz, length in ms), 8 kHz 8-bit mono.
TONES = [("Alarm1", 880, 1000), ("Alarm2", 660, 1000), ("Alarm3", 990, 500), ("Alarm4", 523, 1500),
         ("Reminder", 784, 700), ("Notify", 1046, 300)]


def tone(freq, ms, rate=8000):
    """A short sine tone as a PCM WAV file, faded out over its last samples."""
    n = rate * ms // 1000
    data = bytes(int(128 + 60 * math.sin(2 * math.pi * freq * i / rate) * min(1, (n - i) / 200)) for i in range(n))
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" +
            b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate, 1, 8) +
            b"data" + struct.pack("<I", len(data)) + data)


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

    # The reminder tones, beside the device's own sounds in \\Windows.
    for name, freq, ms in TONES:
        write(os.path.join("Windows", name + ".wav"), tone(freq, ms), ms, 0)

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
