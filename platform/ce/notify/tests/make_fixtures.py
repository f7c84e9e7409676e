#!/usr/bin/env python3
"""Queues for the component's tests, and the builder's own reading of them
(one line per notification) that the tests compare with."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import notifyq as q  # noqa: E402


def main(out):
    os.makedirs(out, exist_ok=True)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "seed.json"), encoding="utf-8") as f:
        seed = json.load(f)
    path = os.path.join(out, "seeded.dat")
    q.seed(path, seed)
    with open(os.path.join(out, "seeded.txt"), "w", encoding="utf-8") as f:
        for n in q.read_queue(path):
            f.write(q.line(n) + "\n")
    data = open(path, "rb").read()
    with open(os.path.join(out, "truncated.dat"), "wb") as f:
        f.write(data[:len(data) - 5])
    with open(os.path.join(out, "garbage.dat"), "wb") as f:
        f.write(bytes((i * 53 + 7) % 256 for i in range(2048)))


if __name__ == "__main__":
    main(sys.argv[1])
