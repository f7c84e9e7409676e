#!/usr/bin/env python3
"""The seeded notification queue of the queue viewer's test, and the check
of the queue that the test leaves, both through the seeding tool.

    nqueue_fixture.py make OUTDIR          # nqueue.dat and nqueue_kept.txt
    nqueue_fixture.py check AFTER.dat KEPT.txt
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "platform", "ce", "notify", "tools"))
import notifyq as q  # noqa: E402

ALARM = {"type": "time", "application": "\\Windows\\nqalarm.exe", "arguments": "-remind 1",
         "start": "2099-01-01T08:00:00",
         "user": {"flags": 13, "title": "Alarm", "text": "Wake up", "sound": "\\Windows\\Alarm1.wav"}}

# In seed order, handles 1 to 6.
SEED = [
    ALARM,
    dict(ALARM),  # the same alarm again: one of the two goes
    {"type": "time", "application": "\\Windows\\nqalarm.exe", "arguments": "-remind 2",
     "start": "2001-05-05T10:00:00"},  # expired
    {"type": "period", "application": "\"\\Windows\\nq tool.exe\" /sync", "start": "2001-01-01T00:00:00",
     "end": "2099-12-31T23:59:00", "user": {"flags": 2}},  # started, not ended: alive
    {"type": "classic", "application": "nqmissing.exe", "arguments": "AppRunAtTime",
     "start": "2099-06-01T12:00:00"},  # dangling: no such program in \Windows
    {"type": "event", "event": 12, "application": "\\\\.\\Notifications\\NamedEvents\\NqTz"},
]
# The test answers Yes to the duplicate and expired questions, No to the dangling one.
KEPT = [1, 4, 5, 6]


def make(out):
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "nqueue.dat")
    q.seed(path, SEED)
    with open(os.path.join(out, "nqueue_kept.txt"), "w", encoding="utf-8") as f:
        for n in q.read_queue(path):
            if n["handle"] in KEPT:
                f.write(q.line(n) + "\n")


def check(after, kept):
    got = [q.line(n) for n in q.read_queue(after)]
    want = open(kept, encoding="utf-8").read().splitlines()
    if got != want:
        print("queue after the run:\n  " + "\n  ".join(got) + "\nexpected:\n  " + "\n  ".join(want))
        sys.exit(1)
    print("%d passed, 0 failed" % len(want))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "make":
        make(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
