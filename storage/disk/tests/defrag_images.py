#!/usr/bin/env python3
"""Makes fragmented FAT12/16/32 images for the defragmenter tests.

frag12/frag16/frag32: small files written, every other one deleted, larger
files written into the holes; a folder whose chain is split by files written
between its entries, with subfolders (their ".." entries point at it).
plain12: contiguous files only. trigger12, place12 and full12: small
fixtures of the placement cases. For each image <name>.img, <name>.expect holds
"file=<path> <sha256>" for every file, "fragmented=<n>" (chains with a link to
any cluster but the next one, counted by testing/fatimage.py) and fixture values.

usage: defrag_images.py <output folder> [<results folder to empty>]
"""
import hashlib
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from fatimage import Volume  # noqa: E402

OUT = sys.argv[1]
ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")


def run(*args):
    return subprocess.run(args, check=True, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def blob(n, seed):
    r = random.Random(seed)
    return bytes(r.getrandbits(8) for _ in range(n))


class Maker:
    def __init__(self, name, kib, fat, spc):
        self.name = name
        self.path = os.path.join(OUT, name + ".img")
        if os.path.exists(self.path):
            os.remove(self.path)
        run("mkfs.fat", "-C", self.path, str(kib), "-F", str(fat), "-s", str(spc), "-f", "2", "-i", "DEF7A600")
        self.cs = 512 * spc
        self.files = {}
        self.seed = 0

    def put(self, path, size):
        self.seed += 1
        data = blob(size, sum(self.name.encode()) * 1000 + self.seed)
        src = os.path.join(OUT, self.name + ".src")
        open(src, "wb").write(data)
        run("mcopy", "-o", "-i", self.path, src, "::" + path)
        os.remove(src)
        self.files[path] = data

    def empties(self, folder, names):
        srcs = []
        for n in names:
            s = os.path.join(OUT, n)
            open(s, "wb").close()
            srcs.append(s)
        run("mcopy", "-o", "-i", self.path, *srcs, "::" + folder + "/")
        for s in srcs:
            os.remove(s)
        for n in names:
            self.files[folder + "/" + n] = b""

    def forget_next_free(self):
        """Without the FSInfo hint the next writes start at the first hole."""
        v = Volume(self.path)
        if v.type == 32:
            hint = v.fsinfo * v.bps + 492
            v.data[hint:hint + 4] = b"\xff\xff\xff\xff"
            v.save()

    def delete(self, path):
        run("mdel", "-i", self.path, "::" + path)
        del self.files[path]

    def finish(self, extra=()):
        v = Volume(self.path)
        frag = sum(1 for item in v.walk() if item.first and v.fragments(item.first))
        with open(os.path.join(OUT, self.name + ".expect"), "w") as f:
            f.write("fragmented=%d\n" % frag)
            for k, val in extra:
                f.write("%s=%s\n" % (k, val))
            for p, data in sorted(self.files.items()):
                f.write("file=%s %s\n" % (p, hashlib.sha256(data).hexdigest()))
        r = subprocess.run(["fsck.fat", "-n", self.path], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0:
            sys.exit("%s: not clean before the test:\n%s" % (self.name, r.stdout.decode()))
        return v, frag


def fragmented(name, kib, fat, spc):
    m = Maker(name, kib, fat, spc)
    cs = m.cs
    for i in range(60):
        m.put("/S%02d.BIN" % i, cs - 10 if i % 3 else cs)
    run("mmd", "-i", m.path, "::/DIR", "::/DIR/SUBA", "::/DIR/SUBB")
    m.put("/DIR/SUBA/IN.BIN", 2 * cs + 1)
    # Long names take several entries each, so the folder grows by a cluster
    # per batch, and the root file written between batches splits its chain.
    per_batch = cs // 32 // 6 + 2
    for b in range(3):
        m.empties("/DIR", ["entry_with_a_long_name_%d_%02d.dat" % (b, k) for k in range(per_batch)])
        m.put("/R%d.BIN" % b, 2 * cs)
    for i in range(0, 60, 2):
        m.delete("/S%02d.BIN" % i)
    m.forget_next_free()
    m.put("/BIG0.BIN", 7 * cs - 3)
    m.put("/DIR/SUBB/BIG1.BIN", 5 * cs)
    m.put("/BIG2.BIN", 9 * cs + 100)
    m.put("/DIR/MID.BIN", 3 * cs)
    v, frag = m.finish()
    assert v.type == fat, (name, v.type)
    dirfrag = v.fragments(v.find("/DIR").first)
    assert frag >= 5 and dirfrag > 0, (name, frag, dirfrag)


def plain():
    m = Maker("plain12", 2048, 12, 1)
    for i in range(4):
        m.put("/P%d.BIN" % i, (i + 1) * 512 + 7)
    run("mmd", "-i", m.path, "::/SUB")
    m.put("/SUB/Q.BIN", 3 * 512)
    assert m.finish()[1] == 0


def move_tail(v, first, keep, dest):
    """Moves the clusters of a chain after the first `keep` to dest.. (free)."""
    ch = v.chain(first)
    tail = ch[keep:]
    for i, c in enumerate(tail):
        v.write_cluster(dest + i, v.cluster(c))
    for c in tail:
        v.set(c, 0)
    v.set(ch[keep - 1], dest)
    for i in range(len(tail)):
        v.set(dest + i, dest + i + 1 if i + 1 < len(tail) else v.eoc)
    v.save()


def trigger():
    # T.BIN: 10 clusters in two pieces of 5 (1 fragmented link, 10 %); U.BIN
    # 2 clusters right behind it.
    m = Maker("trigger12", 2048, 12, 1)
    m.put("/T.BIN", 10 * 512)
    m.put("/U.BIN", 2 * 512)
    v = Volume(m.path)
    move_tail(v, v.find("/T.BIN").first, 5, 600)
    v, frag = m.finish([("last", v.clusters + 1)])
    assert frag == 1


def place():
    # Holes of 4 and of 3 clusters bounded by used clusters; P.BIN: 3 clusters
    # split 2+1, its tail far behind.
    m = Maker("place12", 2048, 12, 1)
    m.put("/A.BIN", 512)
    m.put("/H4.BIN", 4 * 512)
    m.put("/B.BIN", 512)
    m.put("/H3.BIN", 3 * 512)
    m.put("/C.BIN", 512)
    m.put("/P.BIN", 3 * 512)
    m.put("/D.BIN", 512)
    v = Volume(m.path)
    h4, h3 = v.find("/H4.BIN").first, v.find("/H3.BIN").first
    m.delete("/H4.BIN")
    m.delete("/H3.BIN")
    v = Volume(m.path)
    move_tail(v, v.find("/P.BIN").first, 2, 700)
    v, frag = m.finish([("hole4", h4), ("hole3", h3), ("last", v.clusters + 1)])
    assert frag == 1


def reuse():
    # R.BIN and S.BIN: 4 clusters each, R.BIN split 2+2 with a free hole of 2
    # right behind its head (bounded by B.BIN), S.BIN split 1+3. Moving R.BIN
    # frees its head, which joins the hole into the first run of 4.
    m = Maker("reuse12", 2048, 12, 1)
    m.put("/A.BIN", 512)
    m.put("/R.BIN", 4 * 512)
    m.put("/B.BIN", 512)
    m.put("/S.BIN", 4 * 512)
    m.put("/C.BIN", 512)
    v = Volume(m.path)
    rhead = v.find("/R.BIN").first
    move_tail(v, rhead, 2, 700)
    v = Volume(m.path)
    move_tail(v, v.find("/S.BIN").first, 1, 800)
    v, frag = m.finish([("rhead", rhead)])
    assert frag == 2


def full():
    # X.BIN: 6 clusters split 3+3; the only free run left is 2 clusters long,
    # between used clusters.
    m = Maker("full12", 256, 12, 1)
    m.put("/A.BIN", 3 * 512)
    m.put("/H.BIN", 3 * 512)
    m.put("/B.BIN", 512)
    m.delete("/H.BIN")
    m.put("/X.BIN", 6 * 512)
    m.put("/G.BIN", 2 * 512)
    v = Volume(m.path)
    used = sum(1 for c in range(2, v.clusters + 2) if v.get(c))
    m.put("/FILL.BIN", (v.clusters - used) * 512)
    m.delete("/G.BIN")
    v, frag = m.finish()
    assert frag == 1 and sum(1 for c in range(2, v.clusters + 2) if v.get(c) == 0) == 2


def main():
    os.makedirs(OUT, exist_ok=True)
    if len(sys.argv) > 2 and os.path.isdir(sys.argv[2]):
        for f in os.listdir(sys.argv[2]):
            os.remove(os.path.join(sys.argv[2], f))
    fragmented("frag12", 2048, 12, 1)
    fragmented("frag16", 16384, 16, 4)
    fragmented("frag32", 40960, 32, 1)
    plain()
    trigger()
    place()
    reuse()
    full()


main()
