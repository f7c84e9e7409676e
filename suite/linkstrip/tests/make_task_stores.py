#!/usr/bin/env python3
"""Device PIM stores for the tasks tab, made with the object store's fixture
builder: two tasks, one task, and a file that is no volume."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "platform", "ce", "cedb", "tools"))
import cedbvol  # noqa: E402


def main(out):
    os.makedirs(out, exist_ok=True)
    cedbvol.seed_pim(os.path.join(out, "two.vol"),
                     {"tasks": [{"subject": "Call Ann"}, {"subject": "Pay rent", "complete": True}]})
    cedbvol.seed_pim(os.path.join(out, "one.vol"), {"tasks": [{"subject": "Call Ann"}]})
    with open(os.path.join(out, "garbage.vol"), "wb") as f:
        f.write(b"\xff" * 300)


if __name__ == "__main__":
    main(sys.argv[1])
