#!/usr/bin/env python3
"""The PIM volume the store engines' tests read, and the expected texts of its
records (one line per record, "Database oid id=text ...", FILETIMEs as "*"),
worked out here from the value rules rather than by the engines' code."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "ce", "cedb",
                                "tools"))
import cedbvol as v  # noqa: E402

T = v.LPWSTR
BLOB2 = "01fe"
BLOB513 = (bytes(range(256)) * 3)[:513].hex()
ANN = [[T, 0x3A, "Ann"], [T, 0x3B, "Lee"], [v.I4, 0x40, -7], [v.UI2, 0x41, 65535], [v.FILETIME, 0x42,
       0x01D5_0000_1234_5678], [v.BLOB, 0x43, BLOB2], [v.BOOL, 0x44, 1], [v.I2, 0x45, -2], [v.UI4, 0x46, 4000000000]]
SEED = {
    "contacts": [
        {"raw": ANN},
        {"raw": ANN},
        {"raw": [[T, 0x3A, "ann"], [T, 0x3B, "Lee"], [v.BLOB, 0x43, BLOB513]]},
    ],
    "appointments": [
        {"subject": "Standup", "start": "2024-03-04T09:00:00", "end": "2024-03-04T09:15:00"},
        {"subject": "Review", "location": "Room 2", "start": "2024-03-05T14:00:00"},
    ],
    "tasks": [{"subject": "Pay rent"}, {"subject": "Pay rent", "complete": True}],
}


def blob_text(data):
    out = ""
    for i, b in enumerate(data[:513]):
        out += "%02x" % b + (" " if i < 512 else "...")
    return out


def text(ptag, value):
    kind = ptag & 0xFFFF
    if kind == v.FILETIME:
        return "*"
    if kind == v.BLOB:
        return blob_text(value)
    if kind == v.BOOL:
        return "TRUE" if value else "FALSE"
    return str(value)


def main(out):
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "pim.vol")
    v.seed_pim(path, SEED)
    with open(os.path.join(out, "pim.txt"), "w", encoding="utf-8") as f:
        for _, _, name, records in v.read_volume(path):
            for oid, props in records:
                f.write("%s %d %s\n" % (name, oid, " ".join("%x=%s" % (t >> 16, text(t, x)) for t, x in props)))
    with open(os.path.join(out, "garbage.vol"), "wb") as f:
        f.write(b"CEDBVOL\0" + bytes(range(40)))


if __name__ == "__main__":
    main(sys.argv[1])
