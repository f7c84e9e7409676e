#!/usr/bin/env python3
"""Writes and reads the device's user-notification queue (FORMAT.md),
independently of the platform's own code.

    notifyq.py seed OUT.dat SEED.json   # a queue from a seed (see seed)
    notifyq.py dump FILE.dat            # one line per notification, as line() gives it
"""
import datetime
import json
import struct
import sys

MAGIC = b"CENOTIFY"
VERSION = 1
TYPES = {"event": 1, "time": 2, "period": 3, "classic": 4}
NO_TIME = (0,) * 8


def systemtime(text):
    """An ISO local time as the eight SYSTEMTIME fields (day of week from Sunday)."""
    if not text:
        return NO_TIME
    t = datetime.datetime.fromisoformat(text)
    return (t.year, t.month, (t.weekday() + 1) % 7, t.day, t.hour, t.minute, t.second, t.microsecond // 1000)


def _text(value):
    data = value.encode("utf-16-le")
    return struct.pack("<I", len(data) // 2) + data


def write_queue(path, notifications, next_handle=None):
    """notifications: dicts with handle, type, event, application, arguments,
    start and end (SYSTEMTIME tuples) and user (None or a dict with flags,
    title, text, sound, max_sound)."""
    handles = [n["handle"] for n in notifications]
    if next_handle is None:
        next_handle = max(handles, default=0) + 1
    out = bytearray(MAGIC + struct.pack("<III", VERSION, next_handle, len(notifications)))
    for n in notifications:
        out += struct.pack("<III", n["handle"], n["type"], n.get("event", 0))
        out += _text(n.get("application", "")) + _text(n.get("arguments", ""))
        out += struct.pack("<8H", *n.get("start", NO_TIME)) + struct.pack("<8H", *n.get("end", NO_TIME))
        user = n.get("user")
        out += struct.pack("<I", 1 if user is not None else 0)
        if user is not None:
            out += struct.pack("<I", user.get("flags", 0))
            out += _text(user.get("title", "")) + _text(user.get("text", "")) + _text(user.get("sound", ""))
            out += struct.pack("<I", user.get("max_sound", 0))
    with open(path, "wb") as f:
        f.write(out)


def read_queue(path):
    """The notifications of a queue file, in write_queue's form."""
    data = open(path, "rb").read()
    if data[:8] != MAGIC:
        raise ValueError("not a queue")
    version, _, count = struct.unpack_from("<III", data, 8)
    if version != VERSION:
        raise ValueError("version %d" % version)
    at = 20

    def text():
        nonlocal at
        (n,) = struct.unpack_from("<I", data, at)
        value = data[at + 4:at + 4 + 2 * n].decode("utf-16-le")
        at += 4 + 2 * n
        return value

    out = []
    for _ in range(count):
        handle, kind, event = struct.unpack_from("<III", data, at)
        at += 12
        n = {"handle": handle, "type": kind, "event": event, "application": text(), "arguments": text()}
        n["start"] = struct.unpack_from("<8H", data, at)
        n["end"] = struct.unpack_from("<8H", data, at + 16)
        (has_user,) = struct.unpack_from("<I", data, at + 32)
        at += 36
        n["user"] = None
        if has_user:
            (flags,) = struct.unpack_from("<I", data, at)
            at += 4
            user = {"flags": flags, "title": text(), "text": text(), "sound": text()}
            (user["max_sound"],) = struct.unpack_from("<I", data, at)
            at += 4
            n["user"] = user
        out.append(n)
    if at != len(data):
        raise ValueError("trailing bytes")
    return out


def seed(path, items):
    """items: [{"type": "event|time|period|classic", "event", "application",
    "arguments", "start", "end" (ISO local times), "user": {...}}, ...];
    handles are numbered from 1 in seed order."""
    notifications = []
    for i, item in enumerate(items):
        n = dict(item)
        n["handle"] = i + 1
        n["type"] = TYPES[item["type"]]
        n["start"] = systemtime(item.get("start"))
        n["end"] = systemtime(item.get("end"))
        notifications.append(n)
    write_queue(path, notifications)


def line(n):
    """One notification as the component's tests print it."""
    def when(t):
        return "%04d-%02d-%02d %02d:%02d:%02d" % (t[0], t[1], t[3], t[4], t[5], t[6])
    text = "%d type=%d event=%d app=%s args=%s start=%s end=%s" % (
        n["handle"], n["type"], n["event"], n["application"], n["arguments"], when(n["start"]), when(n["end"]))
    user = n["user"]
    if user is not None:
        text += " flags=%d title=%s text=%s sound=%s" % (user["flags"], user["title"], user["text"], user["sound"])
    return text


def main(argv):
    if len(argv) == 4 and argv[1] == "seed":
        with open(argv[3], encoding="utf-8") as f:
            seed(argv[2], json.load(f))
    elif len(argv) == 3 and argv[1] == "dump":
        for n in read_queue(argv[2]):
            print(line(n))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
