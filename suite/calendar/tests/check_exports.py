#!/usr/bin/env python3
"""datebelt.dll as the Today shell finds it: its item at ordinal 240 only,
no options entry (ordinal 241) and no export by name. Reads the export
table with the toolchain's objdump."""
import re
import subprocess
import sys

dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", sys.argv[1]], capture_output=True, text=True,
                      check=True).stdout
base = int(re.search(r"Ordinal Base (\d+)", dump).group(1))
table = dump.split("Export Address Table -- Ordinal Base")[1].split("\n\n")[0]
ordinals = sorted(base + int(i) for i in re.findall(r"^\s*\[\s*(\d+)\] \+base\[", table, re.M))
names = re.findall(r"^\s*\[\s*\d+\] (\S+)$", dump.split("[Ordinal/Name Pointer] Table")[1].split("\n\n")[0], re.M)
if ordinals != [240] or names:
    print("ordinals %s, names %s; expected ordinal 240 alone" % (ordinals, names))
    sys.exit(1)
