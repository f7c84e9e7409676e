#!/usr/bin/env python3
"""share-wine-libraries.py <prefix> <other prefix>...: Wine's own libraries, most
of a prefix's 700 MB, become one file for the prefixes named (hard links among
them, never to a file outside them): only Wine's set-up writes them. A file that
differs stays a file of its own."""
import filecmp
import os
import sys


def share(first, other):
    base = os.path.join(first, "drive_c", "windows")
    for sub in ("system32", "syswow64"):
        for top, _dirs, files in os.walk(os.path.join(base, sub)):
            for name in files:
                src = os.path.join(top, name)
                dst = os.path.join(other, "drive_c", "windows", os.path.relpath(src, base))
                try:
                    if (os.path.islink(src) or os.path.islink(dst) or not os.path.isfile(dst)
                            or os.path.samefile(src, dst) or not filecmp.cmp(src, dst, shallow=False)):
                        continue
                    os.link(src, dst + ".shared")
                    os.replace(dst + ".shared", dst)
                except OSError as e:
                    print("share-wine-libraries: %s stays a copy: %s" % (dst, e.strerror), file=sys.stderr)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    for prefix in sys.argv[2:]:
        if os.path.isdir(sys.argv[1]) and os.path.isdir(prefix):
            share(sys.argv[1], prefix)
