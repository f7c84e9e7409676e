#!/usr/bin/env python3
"""Writes and reads object-store volume files (FORMAT.md), independently of
the platform's own code, and seeds the PIM volume's appointments and tasks.

    cedbvol.py pim OUT.vol SEED.json   # a "\\pim.vol" from a seed (see seed_pim)
    cedbvol.py mail OUT.vol SEED.json [MAILDIR ATTACHDIR]
                                       # a "\\cemail.vol" and its files (see seed_mail)
    cedbvol.py dump FILE.vol           # one line per record, as read_volume gives it
"""
import datetime
import json
import os
import struct
import sys

MAGIC = b"CEDBVOL\0"
VERSION = 1

I2, I4, R8, BOOL, UI2, UI4, LPWSTR, FILETIME, BLOB = 2, 3, 5, 11, 18, 19, 31, 64, 65
_FIXED = {I2: "<h", UI2: "<H", I4: "<i", UI4: "<I", BOOL: "<i", R8: "<d", FILETIME: "<Q"}

# The PIM volume's databases and their properties: (type, id).
APPOINTMENTS, TASKS, CONTACTS = "Appointments", "Tasks", "Contacts"
SUBJECT = (LPWSTR, 0x0001)
LOCATION = (LPWSTR, 0x0002)
START = (FILETIME, 0x0003)
END = (FILETIME, 0x0004)
ALL_DAY = (BOOL, 0x0005)
RECURRENCE = (UI2, 0x0006)  # 0 none, 1 daily, 2 weekly
INTERVAL = (UI2, 0x0007)  # every n days or weeks
RECURRENCE_END = (FILETIME, 0x0008)  # the last day an occurrence may start
COMPLETE = (BOOL, 0x0009)
RECURRENCE_KINDS = {"daily": 1, "weekly": 2}


def tag(prop):
    kind, ident = prop
    return (ident << 16) | kind


def filetime(dt):
    """A naive datetime (the device's local wall time) as a FILETIME."""
    delta = dt - datetime.datetime(1601, 1, 1)
    return (delta.days * 86400 + delta.seconds) * 10_000_000 + delta.microseconds * 10


def _value(kind, value):
    if kind in _FIXED:
        return struct.pack(_FIXED[kind], value)
    if kind == LPWSTR:
        data = value.encode("utf-16-le")
        return struct.pack("<I", len(data) // 2) + data
    if kind == BLOB:
        return struct.pack("<I", len(value)) + bytes(value)
    raise ValueError("unknown property type %d" % kind)


def write_volume(path, databases):
    """databases: [(oid, type, name, [(record oid, [(tag, value), ...]), ...]), ...]"""
    oids = [d[0] for d in databases] + [r[0] for d in databases for r in d[3]]
    out = bytearray(MAGIC + struct.pack("<III", VERSION, max(oids, default=0) + 1, len(databases)))
    for oid, dbtype, name, records in databases:
        encoded = name.encode("utf-16-le")
        out += struct.pack("<IIH", oid, dbtype, len(encoded) // 2) + encoded + struct.pack("<I", len(records))
        for roid, props in records:
            out += struct.pack("<IH", roid, len(props))
            for ptag, value in props:
                out += struct.pack("<IH", ptag, 0) + _value(ptag & 0xFFFF, value)
    with open(path, "wb") as f:
        f.write(out)


def read_volume(path):
    """The databases of a volume file, in write_volume's form."""
    data = open(path, "rb").read()
    if data[:8] != MAGIC:
        raise ValueError("not a volume")
    version, _, count = struct.unpack_from("<III", data, 8)
    if version != VERSION:
        raise ValueError("version %d" % version)
    at = 20
    databases = []
    for _ in range(count):
        oid, dbtype, length = struct.unpack_from("<IIH", data, at)
        at += 10
        name = data[at:at + 2 * length].decode("utf-16-le")
        at += 2 * length
        (nrec,) = struct.unpack_from("<I", data, at)
        at += 4
        records = []
        for _ in range(nrec):
            roid, nprop = struct.unpack_from("<IH", data, at)
            at += 6
            props = []
            for _ in range(nprop):
                ptag, _flags = struct.unpack_from("<IH", data, at)
                at += 6
                kind = ptag & 0xFFFF
                if kind in _FIXED:
                    (value,) = struct.unpack_from(_FIXED[kind], data, at)
                    at += struct.calcsize(_FIXED[kind])
                else:
                    (n,) = struct.unpack_from("<I", data, at)
                    at += 4
                    size = 2 * n if kind == LPWSTR else n
                    raw = data[at:at + size]
                    at += size
                    value = raw.decode("utf-16-le") if kind == LPWSTR else bytes(raw)
                props.append((ptag, value))
            records.append((roid, props))
        databases.append((oid, dbtype, name, records))
    if at != len(data):
        raise ValueError("trailing bytes")
    return databases


def _when(text):
    return datetime.datetime.fromisoformat(text)


def raw_props(triples):
    """(type, id, value) triples as properties; a BLOB's value is bytes or a hex text."""
    props = []
    for kind, ident, value in triples:
        if kind == BLOB and isinstance(value, str):
            value = bytes.fromhex(value)
        props.append(((ident << 16) | kind, value))
    return props


def appointment_props(a):
    """One appointment of a seed: subject, location, start, end (ISO local
    times), all_day, recurrence ("daily"/"weekly"), interval, until; "raw" gives
    (type, id, value) triples as they are, for records a store should not hold."""
    props = []
    if "subject" in a:
        props.append((tag(SUBJECT), a["subject"]))
    if a.get("location"):
        props.append((tag(LOCATION), a["location"]))
    if "start" in a:
        props.append((tag(START), filetime(_when(a["start"]))))
    if "end" in a:
        props.append((tag(END), filetime(_when(a["end"]))))
    props.append((tag(ALL_DAY), 1 if a.get("all_day") else 0))
    if a.get("recurrence"):
        props.append((tag(RECURRENCE), RECURRENCE_KINDS[a["recurrence"]]))
        props.append((tag(INTERVAL), a.get("interval", 1)))
        if a.get("until"):
            props.append((tag(RECURRENCE_END), filetime(_when(a["until"]))))
    return props + raw_props(a.get("raw", []))


def seed_pim(path, seed):
    """seed: {"appointments": [...], "tasks": [{"subject", "complete"}, ...],
    "contacts": [{"raw": [(type, id, value), ...]}, ...]}; ids count from 0x100:
    each database, then its records, in that order."""
    oid = 0x100
    databases = []
    for name, props_of, items in ((APPOINTMENTS, appointment_props, seed.get("appointments", [])),
                                  (TASKS, lambda t: [(tag(SUBJECT), t["subject"]),
                                                     (tag(COMPLETE), 1 if t.get("complete") else 0)],
                                   seed.get("tasks", [])),
                                  (CONTACTS, lambda c: raw_props(c.get("raw", [])), seed.get("contacts", []))):
        dboid = oid
        oid += 1
        records = []
        for item in items:
            records.append((oid, props_of(item)))
            oid += 1
        databases.append((dboid, 0, name, records))
    write_volume(path, databases)


# The mail store's databases and the properties its check reads: (type, id).
MAIL_MESSAGES, MAIL_FOLDERS, MAIL_ATTACHMENTS = "pmailMsgs", "pmailFolders", "pmailAttachs"
MAIL_SELF = (UI4, 0x8001)  # every mail record: its own id
MAIL_FOLDER = (UI4, 0x0E09)  # message: its folder record
MAIL_HEADER = (UI4, 0x8006)  # message: its header record
MAIL_HEADER_MESSAGE = (UI4, 0x8005)  # header: its message
MAIL_ATTACHMENT_MESSAGE = (UI4, 0x8100)  # attachment: its message
MAIL_FOLDER_NAME = (LPWSTR, 0x3001)
MAIL_SUBJECT = (LPWSTR, 0x0037)
MAIL_FILE_NAME = (LPWSTR, 0x3704)


def folder_database(folder_id):
    return "fldr%08x" % folder_id


def seed_mail(path, seed, mail_dir=None, attach_dir=None):
    """seed: {"messages": [{"oid", "folder" (folder record), "header" (header
    record)}], "folders": [{"oid", "id", "name", "headers": [{"oid", "message",
    "subject"}], "no_database": bool}], "attachments": [{"oid", "message",
    "file"}], "mail_files": {name: size}, "attachment_files": {name: size}}.
    A record's own id (0x8001) is its oid unless "self" gives another; a
    property whose value is None is left out. Database ids count from 0x7000."""
    def props(pairs, item):
        pairs = [(MAIL_SELF, item.get("self", item["oid"]))] + pairs
        return [(tag(p), v) for p, v in pairs if v is not None] + raw_props(item.get("raw", []))

    messages = [(m["oid"], props([(MAIL_FOLDER, m.get("folder")), (MAIL_HEADER, m.get("header"))], m))
                for m in seed.get("messages", [])]
    folders = [(f["oid"], props([(MAIL_FOLDER_NAME, f.get("name"))], dict(f, self=f["id"])))
               for f in seed.get("folders", [])]
    attachments = [(a["oid"], props([(MAIL_ATTACHMENT_MESSAGE, a.get("message")), (MAIL_FILE_NAME, a.get("file"))], a))
                   for a in seed.get("attachments", [])]
    databases = [(0x7000, 0, MAIL_MESSAGES, messages), (0x7001, 0, MAIL_FOLDERS, folders)]
    for i, f in enumerate(seed.get("folders", [])):
        if f.get("no_database"):
            continue
        headers = [(h["oid"], props([(MAIL_HEADER_MESSAGE, h.get("message")), (MAIL_SUBJECT, h.get("subject"))], h))
                   for h in f.get("headers", [])]
        databases.append((0x7010 + i, 0, folder_database(f["id"]), headers))
    databases.append((0x7002, 0, MAIL_ATTACHMENTS, attachments))
    write_volume(path, databases)
    for folder, files in ((mail_dir, seed.get("mail_files", {})), (attach_dir, seed.get("attachment_files", {}))):
        if folder is None:
            continue
        os.makedirs(folder, exist_ok=True)
        for name, size in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(bytes(i % 251 for i in range(size)))


def main(argv):
    if len(argv) == 4 and argv[1] == "pim":
        with open(argv[3]) as f:
            seed_pim(argv[2], json.load(f))
    elif len(argv) in (4, 6) and argv[1] == "mail":
        with open(argv[3]) as f:
            seed_mail(argv[2], json.load(f), *argv[4:])
    elif len(argv) == 3 and argv[1] == "dump":
        for oid, dbtype, name, records in read_volume(argv[2]):
            for roid, props in records:
                print(name, roid, " ".join("%08x=%r" % p for p in props))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
