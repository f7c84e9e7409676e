#!/usr/bin/env python3
"""Linkstrip.dll as the Today shell and the other suite modules find it: the
item and its options procedure by ordinal only (240, 241), the application
link functions by name. Reads the export table with the toolchain's objdump."""
import re
import subprocess
import sys


def exports(dll):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", dll], capture_output=True, text=True,
                          check=True).stdout
    base = int(re.search(r"Ordinal Base (\d+)", dump).group(1))
    table = dump.split("Export Address Table -- Ordinal Base")[1]
    ordinals = {base + int(i) for i in re.findall(r"^\s*\[\s*(\d+)\] \+base\[", table, re.M)}
    names = dump.split("[Ordinal/Name Pointer] Table")[1].split("\n\n")[0]
    # "[   0] Name" lines, or "[ 238] Name" with the ordinal of each name
    named = dict((n, int(o)) for o, n in re.findall(r"^\s*\[\s*(\d+)\] (\S+)", names, re.M))
    return base, ordinals, named


def main():
    base, ordinals, named = exports(sys.argv[1])
    failures = []
    for ordinal in (240, 241):
        if ordinal not in ordinals:
            failures.append("no export at ordinal %d" % ordinal)
    for name in ("InitializeCustomItem", "CustomItemOptionsDlgProc"):
        if name in named:
            failures.append("%s is exported by name" % name)
    for name in ("ResetExeLinks", "GetExeLinkItem"):
        if name not in named:
            failures.append("%s is not exported by name" % name)
    if len(named) != 2:
        failures.append("names exported: %s" % sorted(named))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
