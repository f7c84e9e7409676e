#!/usr/bin/env python3
"""The launcher's binary registry values, read and written by a reader that
shares no code with the library: the pending link "Link" ("<512s512s512sB3xI")
and a link's icon record "Icon<i>" ("<B3xIii").

    launcher_layout.py <wine-run.sh> <settings test .exe>

Writes Python's records with `wine reg add`, lets the test program read them
back field for field, lets it write its own, and reads those with
`wine reg query`."""
import os
import struct
import subprocess
import sys

KEY = r"HKLM\Software\CeDevice\HKEY_CURRENT_USER\SOFTWARE\Nexalor\Linkstrip"
LINK = "<512s512s512sB3xI"
ICON = "<B3xIii"

# Python's records; the test program expects exactly these (settings_test.cpp).
PY_LINK = ("Python link \u00e9", r"\Windows\pword.exe", "", 255, 2)
PY_ICONS = [(17, 1, 3, 4), (200, 2, -1, -1)]
# What the test program writes.
LIB_LINK = ("Library link", r"\My Documents\a b.psw", "-x 1", 7, 1)
LIB_ICONS = [(9, 2, 3, 5), (255, 0, 0, 11)]


def text_field(text):
    raw = text.encode("utf-16-le")
    assert len(raw) < 512
    return raw + b"\0" * (512 - len(raw))


def read_field(raw):
    text = raw.decode("utf-16-le")
    return text[:text.index("\0")]


def pack_link(name, path, params, icon, kind):
    data = struct.pack(LINK, text_field(name), text_field(path), text_field(params), icon, kind)
    # The spare bytes carry no meaning: readers must ignore whatever is there.
    return data[:1537] + b"\xaa\xbb\xcc" + data[1540:]


def pack_icon(icon, kind, column, row):
    data = struct.pack(ICON, icon, kind, column, row)
    return data[:1] + b"\x11\x22\x33" + data[4:]


def wine(*args, check=True):
    return subprocess.run(["wine"] + list(args), check=check, capture_output=True, text=True).stdout


def reg_add(key, name, data):
    wine("reg", "add", key, "/v", name, "/t", "REG_BINARY", "/d", data.hex(), "/f")


def reg_query(key, name):
    for line in wine("reg", "query", key, "/v", name).splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == name and parts[1] == "REG_BINARY":
            return bytes.fromhex(parts[2])
    raise SystemExit("%s\\%s: no binary value" % (key, name))


def run_stage(wine_run, exe, stage):
    env = dict(os.environ, LAUNCHER_LAYOUT_STAGE=stage)
    r = subprocess.run(["bash", wine_run, exe, "--gtest_filter=Layout.*"], env=env, capture_output=True, text=True)
    sys.stdout.write(r.stdout)
    if r.returncode != 0 or "[  PASSED  ] 2 tests" not in r.stdout:
        raise SystemExit("stage %s of the test program failed" % stage)


def main():
    wine_run, exe = sys.argv[1], sys.argv[2]
    wine("reg", "delete", KEY, "/f", check=False)
    reg_add(KEY, "Link", pack_link(*PY_LINK))
    for i, record in enumerate(PY_ICONS):
        reg_add(KEY + r"\Tab0", "Icon%d" % i, pack_icon(*record))
    run_stage(wine_run, exe, "read")

    run_stage(wine_run, exe, "write")
    data = reg_query(KEY, "Link")
    assert len(data) == struct.calcsize(LINK) == 1544, len(data)
    name, path, params, icon, kind = struct.unpack(LINK, data)
    got = (read_field(name), read_field(path), read_field(params), icon, kind)
    assert got == LIB_LINK, got
    for i, expected in enumerate(LIB_ICONS):
        data = reg_query(KEY + r"\Tab0", "Icon%d" % i)
        assert len(data) == struct.calcsize(ICON) == 16, len(data)
        assert struct.unpack(ICON, data) == expected, (i, struct.unpack(ICON, data))
    wine("reg", "delete", KEY, "/f", check=False)
    print("both records agree with the library")


if __name__ == "__main__":
    main()
