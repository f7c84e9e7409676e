"""fsck.fat as the referee of the random-damage tests, and the one rule by
which its findings are weighed against the checker's: what it reports about
names, long names and the free-cluster hint, which the checker does not
check, is "cosmetic"; anything else is structural damage.

Two of fsck.fat's rules are its own and not this format's:
- bit 0x20 of an entry's case byte is, to its host, "this name has no 8.3
  form": it renames such an entry (a "." or ".." entry it clears), and then
  judges a renamed folder as a file and frees what the folder holds. To
  this format the bit is reserved and means nothing, so fsck.fat is asked
  about a copy of the image with the bit cleared.
- the cluster field of a long-name slot: no reader follows it, the slot is
  part of a name.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from fatimage import Volume  # noqa: E402

ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")
# What fsck.fat reports about names, long names and the volume label (the
# volume's name), and the free-cluster hint. (A name holding a line break
# splits its report.)
COSMETIC = ("Bad short file name", "Bad long file name", "Long filename", "long file name", "Duplicate directory entry",
            "VFAT long filename", "Auto-renaming", "Free cluster summary", "Orphaned long file name", "Renaming",
            "Volume label")
# Findings that name a cluster without being about a chain.
NOT_A_CHAIN = ("Free cluster summary", "Start cluster field in VFAT long filename slot")
NO_83_NAME = 0x20


def cosmetic(finding):
    """A finding (its lines joined, see findings()) about a cosmetic matter only."""
    rest = finding
    for s in NOT_A_CHAIN:
        rest = rest.replace(s, "")
    return any(c in finding for c in COSMETIC) and "cluster" not in rest and "Expected a valid" not in finding


def findings(report):
    """fsck.fat's findings: one per reported item, its path line with the lines after it."""
    out, cur = [], []
    for line in report.splitlines():
        if not line.strip() or line.startswith(("fsck.fat ", "Checking we can", "Leaving filesystem", "Perform changes")):
            continue
        if ": " in line and " files, " in line:
            continue
        # A path broken by a line break in a name, or fsck.fat's "Auto-..."
        # answer, goes on the finding before.
        goes_on = line.startswith("Auto-") or (len(cur) == 1 and cur[0].startswith("/") and not line.startswith("/"))
        if not line.startswith(" ") and cur and not goes_on:
            out.append("\n".join(cur))
            cur = []
        cur.append(line)
    if cur:
        out.append("\n".join(cur))
    return out


def entries_with_flag(v):
    """Offsets of the short entries (dot entries too) whose case byte has
    fsck.fat's own flag; as many as the walk reaches on a damaged volume."""
    out = []
    try:
        for item in v.walk(every=True):
            if v.data[item.offset + 12] & NO_83_NAME:
                out.append(item.offset)
    except (IndexError, ValueError, KeyError, RecursionError):
        pass
    return out


def fsck_report(img):
    """fsck.fat -n on the image as this format reads it: its exit code and report."""
    v = Volume(img)
    flagged = entries_with_flag(v)
    path = img
    if flagged:
        for o in flagged:
            v.data[o + 12] &= ~NO_83_NAME
        path = img + ".referee"
        v.save(path)
    try:
        r = subprocess.run(["fsck.fat", "-n", path], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    finally:
        if path != img:
            os.remove(path)
    return r.returncode, r.stdout.decode("utf-8", "replace").replace(path, img)
