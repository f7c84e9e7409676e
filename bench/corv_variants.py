#!/usr/bin/env python3
"""The filtered candidate lists of the PXA27x and S3C2440 filter dialogs,
enumerated from the chips' clock arithmetic alone, for bench/corv_variants.sh.

Nothing here is taken from the program: the loops, the single-precision rates,
the packing and the 256-entry list follow the chips' rules as the dialogs use
them, so a disagreement with the program's list is a fault in one of the two.
Two settings the clock switch refuses are never offered, as the program does:
the reserved PXA27x 2N codes 9-15, and an S3C2440 HCLK divider crossed with
the other HALF bit (HCLK invalid).

    corv_variants.py [runs]

Prints, per chip, one line "NAME variants V candidates N seconds S" (S the
best of the runs) and then the candidates in list order, one "0x%08x" a line.
"""
import struct
import sys
import time

LIST_MAX = 256


def f32(x):
    """x rounded to single precision, as the chip's rates are computed."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def f32_bits(bits):
    return struct.unpack("<f", struct.pack("<I", bits))[0]


class CandidateList:
    """At most 256 distinct packed settings, in the order first offered."""

    def __init__(self):
        self.values = []
        self.seen = set()

    def add(self, value):
        if len(self.values) < LIST_MAX and value not in self.seen:
            self.values.append(value)
            self.seen.add(value)


def within(rate, bound):
    """A bound (lo, hi) or None (not ticked); both ends included."""
    return bound is None or bound[0] <= rate <= bound[1]


# ---------------------------------------------------------------------------
# PXA27x: 13 MHz base, L 2-31 (outer), 2N 2-15, twelve (A, T, HT, FB) variants.

PXA_VARIANTS = [(0, 0, 0, 0), (0, 0, 0, 1), (0, 1, 1, 0), (0, 1, 1, 1), (0, 1, 0, 0), (0, 1, 0, 1),
                (1, 0, 0, 0), (1, 0, 0, 1), (1, 1, 1, 0), (1, 1, 1, 1), (1, 1, 0, 0), (1, 1, 0, 1)]
PXA_MAX_2N = 8  # 2N above 8 is reserved on the chip


def pxa_rates(L, N2, A, T, HT, FB):
    """(processor, bus, memory, LCD) in MHz; all exact in single precision."""
    run = 13.0 * L
    turbo = 13.0 * L * N2 * 0.5 * (0.5 if HT else 1.0)
    bus = run if FB else run * 0.5
    if A == 0:
        mem_ctl = run / (1 if L <= 10 else 2 if L <= 20 else 4)
    else:
        mem_ctl = run if FB else run * 0.5
    lcd = run / (1 if L <= 7 else 2 if L <= 16 else 4)
    return (turbo if T else run), bus, mem_ctl * 0.5, lcd


def pxa_pack(L, N2, A, LCD26, T, HT, FB):
    return L | N2 << 5 | A << 9 | LCD26 << 10 | T << 11 | HT << 12 | FB << 13


def pxa27x(cpu=None, bus=None, memory=None, lcd=None):
    out = CandidateList()
    variants = 0
    for L in range(2, 32):
        for N2 in range(2, 16):
            if N2 > PXA_MAX_2N:  # reserved codes are not scanned at all
                continue
            for A, T, HT, FB in PXA_VARIANTS:
                variants += 1
                c, b, m, l = pxa_rates(L, N2, A, T, HT, FB)
                if within(c, cpu) and within(b, bus) and within(m, memory) and within(l, lcd):
                    out.add(pxa_pack(L, N2, A, 1, T, HT, FB))
    return variants, out.values


# ---------------------------------------------------------------------------
# S3C2440: 16.9344 MHz crystal, FCLK = 2 (MDIV + 8) Fin / ((PDIV + 2) 2^SDIV);
# MDIV 0-255 (outer), PDIV 0-63, SDIV 0-3, then (PDIVN, HCLK3_HALF,
# HCLK4_HALF) in eight variants, each with HDIVN 0-3.

S3C2440_FIN = f32(16.9344)
ONE_THIRD = f32_bits(0x3EAAAAAB)
ONE_SIXTH = f32_bits(0x3E2AAAAB)
INVALID = -1.0
MODE_DONTCHANGE = 3
S3C_HALF_VARIANTS = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (1, 1, 0), (0, 0, 1), (1, 0, 1), (0, 1, 1), (1, 1, 1)]


def s3c_fclk(mdiv, pdiv, sdiv):
    return f32(f32(f32(float(2 * (mdiv + 8))) * S3C2440_FIN) / f32(float((pdiv + 2) << sdiv)))


def s3c_hclk(fclk, hdivn, h3, h4):
    if hdivn == 0:
        return fclk
    if hdivn == 1:
        return fclk * 0.5
    if hdivn == 2:
        return INVALID if h3 else (fclk * 0.125 if h4 else fclk * 0.25)
    return INVALID if h4 else f32(fclk * (ONE_SIXTH if h3 else ONE_THIRD))


def s3c_auto_voltage(fclk):
    """Hundredths of a volt; there is no 1.00 V step."""
    for top, volts in ((100.0, 80), (150.0, 110), (200.0, 120), (250.0, 125), (300.0, 130), (350.0, 135)):
        if fclk <= top:
            return volts
    return 140


def s3c_voltage_code(volts):
    return (volts - 65) // 5 if 70 <= volts <= 140 and volts % 5 == 0 else 0


def s3c2440(fclk_bound=None, hclk_bound=None, pclk_bound=None, voltage="auto"):
    out = CandidateList()
    variants = 0
    for mdiv in range(256):
        for pdiv in range(64):
            for sdiv in range(4):
                f = s3c_fclk(mdiv, pdiv, sdiv)
                fclk_ok = within(f, fclk_bound)
                volts = s3c_auto_voltage(f) if voltage == "auto" else voltage
                fixed = mdiv | pdiv << 8 | sdiv << 14 | MODE_DONTCHANGE << 22 | s3c_voltage_code(volts) << 25
                variants += 32
                if not fclk_ok:
                    continue
                for pdivn, h3, h4 in S3C_HALF_VARIANTS:
                    for hdivn in range(4):
                        h = s3c_hclk(f, hdivn, h3, h4)
                        if h == INVALID:
                            continue
                        p = h * 0.5 if pdivn else h
                        if within(h, hclk_bound) and within(p, pclk_bound):
                            out.add(fixed | hdivn << 16 | pdivn << 18 | h3 << 19 | h4 << 20)
    return variants, out.values


# The bounds the program's bench is given (clock/dialogs/tests/rebuild_bench.cpp).
CHIPS = [
    ("pxa27x", lambda: pxa27x(cpu=(400, 700), bus=(100, 300))),
    ("s3c2440", lambda: s3c2440(fclk_bound=(200, 400), hclk_bound=(50, 140), pclk_bound=(20, 70))),
]


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    for name, build in CHIPS:
        best = None
        for _ in range(runs):
            t0 = time.perf_counter()
            variants, values = build()
            dt = time.perf_counter() - t0
            best = dt if best is None else min(best, dt)
        print("%s variants %d candidates %d seconds %.6f" % (name, variants, len(values), best))
        for v in values:
            print("0x%08x" % v)


if __name__ == "__main__":
    main()
