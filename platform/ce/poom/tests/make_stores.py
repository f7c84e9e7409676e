#!/usr/bin/env python3
"""The PIM stores of the interface tests, made by the object store's fixture builder."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "cedb", "tools"))
import cedbvol  # noqa: E402

CALENDAR = {
    "appointments": [
        {"subject": "Before the window", "start": "2030-06-09T10:00", "end": "2030-06-09T11:00"},
        {"subject": "Weekly", "location": "Room 4", "start": "2030-05-01T18:00", "end": "2030-05-01T19:00",
         "recurrence": "weekly"},
        {"subject": "Inside", "start": "2030-06-12T09:00", "end": "2030-06-12T10:00"},
        {"subject": "Same start A", "start": "2030-06-15T08:00", "end": "2030-06-15T09:00"},
        {"subject": "Ends after the window", "start": "2030-07-09T23:00", "end": "2030-07-11T01:00"},
        {"subject": "Same start B", "start": "2030-06-15T08:00", "end": "2030-06-15T08:30"},
        {"subject": "Three mornings", "start": "2030-06-20T07:00", "end": "2030-06-20T07:15",
         "recurrence": "daily", "until": "2030-06-22T00:00"},
        {"subject": "Holiday", "location": "Home", "start": "2030-06-11T00:00", "end": "2030-06-12T00:00",
         "all_day": True},
        {"subject": "Fortnightly", "start": "2030-06-03T12:00", "end": "2030-06-03T13:00", "recurrence": "weekly",
         "interval": 2, "until": "2030-06-30T00:00"},
        # No start: a record the calendar cannot place.
        {"subject": "No start", "end": "2030-06-13T10:00"},
    ],
    "tasks": [{"subject": "Buy milk"}, {"subject": "File taxes", "complete": True}, {"subject": "Call Ann"}],
}


def main(out):
    os.makedirs(out, exist_ok=True)
    cedbvol.seed_pim(os.path.join(out, "calendar.vol"), CALENDAR)
    cedbvol.seed_pim(os.path.join(out, "empty.vol"), {})
    with open(os.path.join(out, "garbage.vol"), "wb") as f:
        f.write(b"not a volume at all" * 10)


if __name__ == "__main__":
    main(sys.argv[1])
