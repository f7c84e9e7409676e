#!/usr/bin/env python3
"""Horalume.dll as its hosts find it: the nine entry points by their plain
names, nothing decorated and nothing else. Reads the export table with the
toolchain's objdump."""
import re
import subprocess
import sys

EXPECTED = {"PwrInit", "PwrCreate", "PwrShow", "PwrDestroy", "HLUninitialize", "HLSetHwndPlugin", "HLDraw",
            "HLUpdateData", "HLCycleInfo"}

dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", sys.argv[1]], capture_output=True, text=True,
                      check=True).stdout
table = dump.split("[Ordinal/Name Pointer] Table")[1].split("\n\n")[0]
names = set(re.findall(r"^\s*\[\s*\d+\] (\S+)$", table, re.M))
if names != EXPECTED:
    print("exports %s; expected %s" % (sorted(names), sorted(EXPECTED)))
    sys.exit(1)
