"""A short FAT12/16/32 decoder of its own for the defragmenter tests: the
boot sector, the FAT, directory trees and the chains of files and folders."""
import struct


class Volume:
    def __init__(self, path):
        self.path = path
        self.data = bytearray(open(path, "rb").read())
        b = self.data
        u16 = lambda o: struct.unpack_from("<H", b, o)[0]
        u32 = lambda o: struct.unpack_from("<I", b, o)[0]
        self.bps, self.spc, self.res, self.nfats = u16(11), b[13], u16(14), b[16]
        self.rootents = u16(17)
        total = u16(19) or u32(32)
        self.spf = u16(22) or u32(36)
        rootsecs = (self.rootents * 32 + self.bps - 1) // self.bps
        self.root_sector = self.res + self.nfats * self.spf
        self.first_data = self.root_sector + rootsecs
        self.clusters = (total - self.first_data) // self.spc
        self.type = 12 if self.clusters < 4085 else 16 if self.clusters < 65525 else 32
        self.root_cluster = u32(44) if self.type == 32 else 0
        self.csize = self.bps * self.spc

    def get(self, c):
        o = self.res * self.bps
        if self.type == 12:
            v = struct.unpack_from("<H", self.data, o + c + c // 2)[0]
            return v >> 4 if c & 1 else v & 0xFFF
        if self.type == 16:
            return struct.unpack_from("<H", self.data, o + 2 * c)[0]
        return struct.unpack_from("<I", self.data, o + 4 * c)[0] & 0x0FFFFFFF

    def is_next(self, v):
        return 2 <= v <= self.clusters + 1

    def chain(self, c):
        out = []
        while self.is_next(c) and c not in out:
            out.append(c)
            c = self.get(c)
        return out

    def cluster_bytes(self, c):
        off = (self.first_data + (c - 2) * self.spc) * self.bps
        return self.data[off:off + self.csize]

    def dir_bytes(self, start):
        if start == 0:
            if self.type == 32:
                return b"".join(self.cluster_bytes(c) for c in self.chain(self.root_cluster))
            off = self.root_sector * self.bps
            return self.data[off:off + self.rootents * 32]
        return b"".join(self.cluster_bytes(c) for c in self.chain(start))

    def entries(self, start):
        """(short name, attributes, first cluster, size) of each entry."""
        raw = self.dir_bytes(start)
        for i in range(0, len(raw), 32):
            e = raw[i:i + 32]
            if e[0] == 0:
                break
            if e[0] == 0xE5 or e[11] & 0x0F == 0x0F or e[11] & 0x08:
                continue
            base, ext = e[0:8].decode("latin-1").rstrip(), e[8:11].decode("latin-1").rstrip()
            name = base + ("." + ext if ext else "")
            first = struct.unpack_from("<H", e, 26)[0] | (struct.unpack_from("<H", e, 20)[0] << 16)
            yield name, e[11], first, struct.unpack_from("<I", e, 28)[0]

    def walk(self, start=0, path=""):
        """(path, is folder, first cluster, size, parent start) of every item."""
        for name, attr, first, size in self.entries(start):
            if name in (".", ".."):
                continue
            p = path + "/" + name
            folder = bool(attr & 0x10)
            yield p, folder, first, size, start
            if folder and first:
                yield from self.walk(first, p)

    def fragmented(self, first):
        ch = self.chain(first)
        return sum(1 for a, b in zip(ch, ch[1:]) if b != a + 1)

    def dot_errors(self):
        """Folders whose "." or ".." entry points elsewhere than it should."""
        bad = []
        for p, folder, first, _, parent in self.walk():
            if not folder:
                continue
            dots = {n: f for n, _, f, _ in self.entries(first) if n in (".", "..")}
            want_parent = 0 if parent == self.root_cluster or parent == 0 else parent
            if dots.get(".") != first or dots.get("..") != want_parent:
                bad.append("%s (. -> %s, .. -> %s, want %d and %d)" % (p, dots.get("."), dots.get(".."), first,
                                                                      want_parent))
        return bad
