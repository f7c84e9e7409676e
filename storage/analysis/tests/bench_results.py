#!/usr/bin/env python3
"""Cards and results files for the benchmark test, and an independent reader
of the ".benchmark" layout.

  bench_results.py make <output folder>
      cards/bench.img (FAT16, 32 MiB), cards/tiny.img (FAT12, 2048 sectors),
      cards/locked.img (a card the test holds open, so that the bench cannot bind it), profile.ini naming
      them; results/good.benchmark with good.expect ("key value" lines), and
      damaged files beside it (version 3, wrong signature, truncated, 33
      values per series, a string longer than the file).
  bench_results.py check <file.benchmark> <file.expect>
      decodes a file the engine saved at the fixed offsets and compares every
      field with the expect file the test wrote from its record.
"""
import os
import shutil
import struct
import subprocess
import sys

SIGNATURE = "StorageBenchmarkResults_FILE_(c)_Quorvantile"
STRINGS = ["vendor", "mid", "mid2"]
TAIL_STRINGS = ["oem", "platform", "identity", "media"]


def archive_string(text):
    data = text.encode("utf-16-le")
    n = len(text)
    if n < 255:
        return b"\xff\xfe\xff" + bytes([n]) + data
    return b"\xff\xfe\xff\xff" + struct.pack("<H", n) + data


def qwords(values):
    return b"".join(struct.pack("<II", v & 0xFFFFFFFF, v >> 32) for v in values)


def encode(rec, version=2, n=32, sets=1):
    out = archive_string(SIGNATURE) + struct.pack("<III", version, sets, n)
    for s in range(4):
        out += qwords(rec["series"][s][:n] + [0] * max(0, n - 32))
    out += qwords(rec["totals"][:4])
    for s in range(4, 8):
        out += qwords(rec["series"][s][:n] + [0] * max(0, n - 32))
    out += qwords(rec["totals"][4:])
    out += struct.pack("<I", rec["general"]) + qwords([rec["hindex"], rec["findex"]])
    out += struct.pack("<I", rec["mediatype"])
    out += archive_string(rec["vendor"]) + archive_string(rec["mid"]) + archive_string(rec["mid"])
    out += qwords([rec["capacity"]]) + struct.pack("<I", rec["deviceid"])
    for k in TAIL_STRINGS:
        out += archive_string(rec[k])
    out += struct.pack("<I", rec["vendorcode"])
    return out


def read_string(data, pos):
    if data[pos:pos + 3] != b"\xff\xfe\xff":
        raise ValueError("not a unicode string at %d" % pos)
    n = data[pos + 3]
    pos += 4
    if n == 0xFF:
        n = struct.unpack_from("<H", data, pos)[0]
        pos += 2
    text = data[pos:pos + 2 * n].decode("utf-16-le")
    return text, pos + 2 * n


def decode(data):
    sig, pos = read_string(data, 0)
    assert sig == SIGNATURE and pos == 92, (sig, pos)
    version, sets, n = struct.unpack_from("<III", data, 92)
    assert (version, sets, n) == (2, 1, 32), (version, sets, n)

    def q(off):
        lo, hi = struct.unpack_from("<II", data, off)
        return lo | hi << 32

    rec = {"series": [], "totals": []}
    for base in (104, 360, 616, 872):
        rec["series"].append([q(base + 8 * i) for i in range(32)])
    rec["totals"] = [q(1128 + 8 * i) for i in range(4)]
    for base in (1160, 1416, 1672, 1928):
        rec["series"].append([q(base + 8 * i) for i in range(32)])
    rec["totals"] += [q(2184 + 8 * i) for i in range(4)]
    rec["general"] = struct.unpack_from("<I", data, 2216)[0]
    rec["hindex"] = q(2220)
    rec["findex"] = q(2228)
    rec["mediatype"] = struct.unpack_from("<I", data, 2236)[0]
    pos = 2240
    for k in STRINGS:
        rec[k], pos = read_string(data, pos)
    assert rec["mid"] == rec["mid2"]
    rec["capacity"] = q(pos)
    rec["deviceid"] = struct.unpack_from("<I", data, pos + 8)[0]
    pos += 12
    for k in TAIL_STRINGS:
        rec[k], pos = read_string(data, pos)
    rec["vendorcode"] = struct.unpack_from("<I", data, pos)[0]
    assert pos + 4 == len(data), (pos + 4, len(data))
    return rec


def flat(rec):
    """The record as "key value" lines, the form the C++ test writes."""
    lines = []
    for s in range(8):
        lines.append("series%d %s" % (s, ",".join(str(v) for v in rec["series"][s])))
    lines.append("totals %s" % ",".join(str(v) for v in rec["totals"]))
    for k in ("general", "hindex", "findex", "mediatype", "capacity", "deviceid", "vendorcode"):
        lines.append("%s %d" % (k, rec[k]))
    for k in ["vendor", "mid"] + TAIL_STRINGS:
        lines.append("%s %s" % (k, rec[k]))
    return "\n".join(lines) + "\n"


def sample_record():
    rec = {"series": [[0] * 32 for _ in range(8)]}
    for s in range(8):
        for i in range(3, 13):
            rec["series"][s][i] = (s + 1) * 1000003 * i + (0x100000000 if s == 4 and i == 12 else 0)
    rec["totals"] = [0x123456789 + t for t in range(8)]
    rec.update(general=123456, hindex=0x2_0000_0001, findex=987654321, mediatype=2, vendor="Maker",
               mid="MID 0x1B", capacity=33554432, deviceid=17, oem="OEM text", platform="PocketPC",
               identity="Device Maker SD card 32 MB", media="MID 0x1B, SN 42", vendorcode=27)
    return rec


def run(*args):
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    subprocess.run(args, check=True, env=env, stdout=subprocess.DEVNULL)


def make(out):
    cards = os.path.join(out, "cards")
    results = os.path.join(out, "results")
    shutil.rmtree(results, ignore_errors=True)
    os.makedirs(cards, exist_ok=True)
    os.makedirs(results)
    for name, kib, args in (("bench.img", 32768, ["-F", "16", "-s", "4"]), ("tiny.img", 1024, ["-F", "12"]),
                            ("locked.img", 1024, ["-F", "12"])):
        path = os.path.join(cards, name)
        if os.path.exists(path):
            os.remove(path)
        run("mkfs.fat", "-C", *args, path, str(kib))
        # Live data the raw write tests must leave as it was.
        pattern = os.path.join(out, "pattern.bin")
        with open(pattern, "wb") as f:
            f.write(bytes((i * 7 + 3) & 0xFF for i in range(min(kib * 256, 1 << 20))))
        run("mcopy", "-i", path, pattern, "::/DATA.BIN")
        os.remove(pattern)
    # Write-protected cards, by their switch and by a file mode root could
    # write anyway, and a card with no FAT volume behind its folder.
    for name in ("switch.img", "sealed.img"):
        path = os.path.join(cards, name)
        if os.path.exists(path):
            os.chmod(path, 0o644)
            os.remove(path)
        run("mkfs.fat", "-C", "-F", "12", path, "1024")
    os.chmod(os.path.join(cards, "sealed.img"), 0o444)
    with open(os.path.join(cards, "noise.img"), "wb") as f:
        f.write(bytes((i * 131 + (i >> 9)) & 0xFF for i in range(4 << 20)))
    with open(os.path.join(out, "profile.ini"), "w") as f:
        f.write("[streams]\n")
        for dev, name in (("HSD1:", "bench.img"), ("HSD2:", "tiny.img"), ("HSD3:", "locked.img"),
                          ("SDM1:", "switch.img"), ("SDM2:", "sealed.img"), ("SDM3:", "noise.img")):
            f.write("%s=%s\n" % (dev, os.path.abspath(os.path.join(cards, name))))
        f.write("\n[mounts]\nHSD1:=\\Bench\nHSD2:=\\Tiny\nHSD3:=\\Locked\n"
                "SDM1:=\\Switch\nSDM2:=\\Sealed\nSDM3:=\\Noise\n")
        f.write("\n[faults]\nSDM1.ReadOnly=1\n")
        # The main store holds the build's programs in \Windows; its size leaves
        # room beside them for the five-fold buffered files of the store's run.
        f.write("\n[store]\nSize=0xF0000000\nHSD1.ManufacturerID=MID 0x1B\nHSD1.SerialNumber=SN 42\n")

    rec = sample_record()
    good = encode(rec)
    files = {
        "good.benchmark": good,
        "version3.benchmark": encode(rec, version=3),
        "signature.benchmark": archive_string("StorageBenchmarkResults_FILE_(c)_Someone") + good[92:],
        "truncated.benchmark": good[:2300],
        "n33.benchmark": encode(rec, n=33),
        "longstring.benchmark": good[:2240] + b"\xff\xfe\xff\xff\xf0\xff" + b"A\x00" * 10,
    }
    for name, data in files.items():
        with open(os.path.join(results, name), "wb") as f:
            f.write(data)
    with open(os.path.join(results, "good.expect"), "w") as f:
        f.write(flat(rec))


def check(path, expect):
    got = flat(decode(open(path, "rb").read()))
    want = open(expect, encoding="utf-8").read()
    if got != want:
        for g, w in zip(got.splitlines(), want.splitlines()):
            if g != w:
                print("decoded:  " + g + "\nexpected: " + w)
        sys.exit(1)
    print("%s decodes to the saved record" % os.path.basename(path))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        check(sys.argv[2], sys.argv[3])
