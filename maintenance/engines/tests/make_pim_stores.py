#!/usr/bin/env python3
"""The PIM cleanup's fixtures: a PIM volume with duplicate and near-duplicate
records ("dups.vol"), a mail volume with its mail and attachment folders
("cemail.vol", "Mail", "Attach"), and "labels.txt": one "label oid" line per
record the tests name, so that they look records up by label, not by number."""
import datetime
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "ce", "cedb",
                                "tools"))
import cedbvol as v  # noqa: E402


def tag(kind, ident):
    return (ident << 16) | kind


def text(ident, value):
    return (tag(v.LPWSTR, ident), value)


def when(iso):
    return (v.filetime(datetime.datetime.fromisoformat(iso)))


NOTE = 0x00A0  # a contact property outside the duplicate key
ANN = [text(0x0080, "Ann Lee"), text(0x0082, "Lee"), text(0x0084, "Ann"), text(NOTE, "ann@example.org"),
       (tag(v.BLOB, 0x00A1), bytes(range(40))), (tag(v.I4, 0x00A2), -7)]
STANDUP = [text(0x0020, "Standup"), (tag(v.FILETIME, 0x1042), when("2024-03-04T09:00:00")), (tag(v.UI4, 0x1043), 15)]
RENT = [text(0x0020, "Pay rent"), (tag(v.FILETIME, 0x0062), when("2024-04-01T00:00:00")),
        (tag(v.FILETIME, 0x0063), when("2024-04-03T00:00:00"))]


def replaced(props, ident, value):
    return [(t, value if t >> 16 == ident else x) for t, x in props]


# (label, properties) per database, in record order.
CONTACTS = [
    ("ann", ANN),
    ("ann_copy", list(ANN)),                                    # identical: the one duplicate
    ("ann_other_note", replaced(ANN, NOTE, "ann@example.net")),  # same key, another property differs
    ("ann_lower", replaced(ANN, 0x0080, "ann lee")),             # letter case differs
    ("x_as_name", [text(0x0080, "X")]),                          # equal keys, different properties
    ("x_as_last", [text(0x0082, "X")]),
    ("no_key", [text(NOTE, "nobody")]),                          # empty key: never a duplicate
    ("no_key_copy", [text(NOTE, "nobody")]),
]
APPOINTMENTS = [
    ("standup", STANDUP),
    ("standup_2", list(STANDUP)),
    ("standup_3", list(STANDUP)),
    ("standup_30s", replaced(STANDUP, 0x1042, when("2024-03-04T09:00:30"))),  # same minute, other time
]
TASKS = [
    ("rent", RENT),
    ("rent_copy", list(RENT)),
    ("rent_later", replaced(RENT, 0x0063, when("2024-04-05T00:00:00"))),
]


def write_pim(out, labels):
    oid = 0x100
    databases = []
    for name, records in (("Appointments", APPOINTMENTS), ("Tasks", TASKS), ("Contacts", CONTACTS)):
        dboid = oid
        oid += 1
        rows = []
        for label, props in records:
            rows.append((oid, props))
            labels.append((label, oid))
            oid += 1
        databases.append((dboid, 0, name, rows))
    v.write_volume(os.path.join(out, "dups.vol"), databases)


# The mail store: folder 0x10 ("Inbox") has its header database; folder 0x11
# ("Sent") has none, so nothing that depends on it can be judged.
MAIL = {
    "folders": [
        {"oid": 0x200, "id": 0x10, "name": "Inbox", "headers": [
            {"oid": 0x300, "message": 0x105, "subject": "Hello"},
            {"oid": 0x302, "message": 0x107, "subject": "Lost folder"},
            {"oid": 0x303, "message": 0x1FF, "subject": "Orphan header"},  # dangling: no such message
        ]},
        {"oid": 0x201, "id": 0x11, "name": "Sent", "no_database": True},
    ],
    "messages": [
        {"oid": 0x105, "folder": 0x200, "header": 0x300},  # sound
        {"oid": 0x106, "folder": 0x200, "header": 0x399},  # dangling: no such header
        {"oid": 0x107, "folder": 0x2FF, "header": 0x302},  # dangling: no such folder; its header stays
        {"oid": 0x108, "folder": 0x201, "header": 0x310},  # in the unreadable folder: not judged
    ],
    "attachments": [
        {"oid": 0x400, "message": 0x105, "file": "report.doc"},  # sound
        {"oid": 0x4AB, "message": 0x107, "file": "photo.jpg"},   # its message is suspect only: stays
        {"oid": 0x402, "message": 0x1FE, "file": "lost.txt"},    # dangling: no such message
        {"oid": 0x403, "message": 0x108, "file": "sent.pdf"},    # message in the unreadable folder
    ],
    "mail_files": {
        "05000001aaaaaaaa.mpb": 100,  # 0x105
        "06000001aaaaaaaa.mpb": 110,  # 0x106 (a dangling record still names its file)
        "07000001AAAAAAAA.mpb": 120,  # 0x107
        "08000001aaaaaaaa.mpb": 130,  # 0x108
        "0a000001aaaaaaaa.mpb": 1500,  # orphaned: no message 0x10a
        "05000001.mpb": 7,            # orphaned: not 20 characters long
        "notes.txt": 9,               # not a message file
    },
    "attachment_files": {
        "105-400.att": 200,
        "107-4AB.att": 210,  # names match in any letter case
        "1fe-402.att": 220,
        "108-403.att": 230,
        "999-999.att": 2048,  # orphaned
    },
}


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    labels = []
    write_pim(out, labels)
    v.seed_mail(os.path.join(out, "cemail.vol"), MAIL, os.path.join(out, "Mail"), os.path.join(out, "Attach"))
    with open(os.path.join(out, "labels.txt"), "w") as f:
        for label, oid in labels:
            f.write("%s %d\n" % (label, oid))


if __name__ == "__main__":
    main(sys.argv[1])
