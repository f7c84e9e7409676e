#!/usr/bin/env python3
"""The device PIM stores of the calendar item's tests, made with the object
store's fixture builder. The tests set the device clock to Monday 10 June
2030, 09:00."""
import datetime
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "platform", "ce", "cedb", "tools"))
import cedbvol  # noqa: E402

LONG_SUBJECT = "Long " + "x" * 190 + " tail"  # 200 characters


def at(day, hour, minute=0, month=6):
    return datetime.datetime(2030, month, day, hour, minute).isoformat()


def appt(subject, start, end, **more):
    item = {"subject": subject, "start": start, "end": end}
    item.update(more)
    return item


MIXED = [
    appt("Beyond the window", at(9, 10, month=7), at(12, 10, month=7)),
    appt("Choir", at(29, 17, month=5), at(29, 18, month=5), recurrence="weekly", location="Church"),
    appt("Twelve days", at(22, 9), at(22, 10)),
    appt("Same start A", at(12, 9), at(12, 9, 30)),
    appt("Dentist", at(11, 10), at(11, 10, 45), location="Main St"),
    appt("Same start B", at(12, 9), at(12, 10)),
    appt("Fair", at(13, 0), at(14, 0), all_day=True, location="Hall 2"),
    appt("Holiday", at(14, 0), at(15, 0), all_day=True),
    appt("Five days", at(15, 11), at(15, 12)),
    appt(LONG_SUBJECT, at(16, 8), at(16, 9)),
    appt("Backwards", at(17, 10), at(17, 9)),
    {"start": at(18, 10), "end": at(18, 11)},
    {"subject": "No start", "end": at(18, 12)},
    appt("Today", at(10, 14), at(10, 15)),
    appt("Earlier today", at(10, 7), at(10, 8)),
    appt("Yesterday", at(9, 7), at(9, 8)),
]


def sixty():
    """Sixty in the window, written latest first."""
    first = datetime.datetime(2030, 6, 11, 8)
    items = [appt("#%02d" % i, (first + datetime.timedelta(hours=7 * i)).isoformat(),
                  (first + datetime.timedelta(hours=7 * i, minutes=30)).isoformat()) for i in range(60)]
    return list(reversed(items))


def large():
    """Ten thousand, one every two hours from May 2030 on."""
    first = datetime.datetime(2030, 5, 1, 0, 30)
    return [appt("Item %d" % i, (first + datetime.timedelta(hours=2 * i)).isoformat(),
                 (first + datetime.timedelta(hours=2 * i, minutes=45)).isoformat()) for i in range(10000)]


def main(out):
    os.makedirs(out, exist_ok=True)
    for name, items in (("mixed", MIXED), ("sixty", sixty()), ("large", large())):
        cedbvol.seed_pim(os.path.join(out, name + ".vol"), {"appointments": items})
    with open(os.path.join(out, "garbage.vol"), "wb") as f:
        f.write(b"\xff" * 300)


if __name__ == "__main__":
    main(sys.argv[1])
