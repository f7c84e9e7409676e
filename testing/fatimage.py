"""A FAT12/16/32 reader of the tests' own, written from the on-disk layout and
sharing nothing with the engine it checks: the boot sector (read by the device
tooling's device/fatboot.py), the FAT copies, chains, folders with their long
names, and files. It also makes the damage
the image scripts need (FAT entries, directory slots, cluster contents).

The image is mapped copy-on-write: edits stay in memory until save(), which
writes them to the image or to another file, so a large image costs no more
than the parts that are read.
"""
import collections
import mmap
import os
import struct
import sys

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "device"))
from fatboot import BootSector, u16, u32  # noqa: E402

ATTR_READONLY, ATTR_HIDDEN, ATTR_SYSTEM, ATTR_LABEL, ATTR_DIR, ATTR_ARCHIVE = 0x01, 0x02, 0x04, 0x08, 0x10, 0x20
ATTR_LONG_NAME = 0x0F
DELETED = 0xE5

# One directory entry as its folder lists it; offset: where its short entry is
# in the image.
Entry = collections.namedtuple("Entry", "name short attr first size offset")
# One item of a walk: folder is "\" or "\A\B", path is "/A/B/name", parent
# the first cluster of its folder (0 for the root).
Item = collections.namedtuple("Item", "folder name short attr first size parent path offset")


def long_name_slot(order, last, text, checksum):
    """One long-name directory slot holding up to 13 characters of text."""
    chars = [ord(ch) for ch in text[:13]]
    chars += [0] if len(chars) < 13 else []
    chars += [0xFFFF] * (13 - len(chars))
    e = bytearray(32)
    e[0] = order | (0x40 if last else 0)
    struct.pack_into("<5H", e, 1, *chars[:5])
    e[11], e[13] = ATTR_LONG_NAME, checksum
    struct.pack_into("<6H", e, 14, *chars[5:11])
    struct.pack_into("<2H", e, 28, *chars[11:13])
    return bytes(e)


class Volume(BootSector):
    def __init__(self, path, offset=0):
        """The FAT volume of an image file, starting offset bytes into it; its
        boot sector's fields and layout are the volume's own attributes."""
        self.path = path
        self.base = offset
        with open(path, "rb") as f:
            self.data = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_COPY)
        BootSector.__init__(self, self.data[offset:offset + 512])
        self.csize = self.bps * self.spc
        self.eoc = {12: 0xFFF, 16: 0xFFFF, 32: 0x0FFFFFFF}[self.type]
        # Values from here up are reserved, bad or end of chain, never a next cluster.
        self.reserved_values = {12: 0xFF0, 16: 0xFFF0, 32: 0x0FFFFFF0}[self.type]

    # ----------------------------------------------------------------- FAT

    def fat_off(self, copy=0):
        """Byte offset of a FAT copy in the image."""
        return self.base + self.fat_sector(copy) * self.bps

    def get(self, c, copy=0):
        o = self.fat_off(copy)
        if self.type == 12:
            v = u16(self.data, o + c + c // 2)
            return v >> 4 if c & 1 else v & 0xFFF
        if self.type == 16:
            return u16(self.data, o + 2 * c)
        return u32(self.data, o + 4 * c) & 0x0FFFFFFF

    def set(self, c, value, copies=None):
        """Writes a FAT entry in every copy (or the ones given); FAT32 keeps
        the entry's top four bits."""
        for k in range(self.nfats) if copies is None else copies:
            o = self.fat_off(k)
            if self.type == 12:
                p = o + c + c // 2
                old = u16(self.data, p)
                new = (old & 0x000F) | (value << 4) if c & 1 else (old & 0xF000) | (value & 0xFFF)
                struct.pack_into("<H", self.data, p, new & 0xFFFF)
            elif self.type == 16:
                struct.pack_into("<H", self.data, o + 2 * c, value)
            else:
                p = o + 4 * c
                struct.pack_into("<I", self.data, p, (u32(self.data, p) & 0xF0000000) | value)

    def is_next(self, v):
        return 2 <= v <= self.clusters + 1 and v < self.reserved_values

    def chain(self, c):
        """The clusters from c on, until the end, a value that is no cluster,
        or a cluster already seen (a loop)."""
        out, seen = [], set()
        while self.is_next(c) and c not in seen:
            out.append(c)
            seen.add(c)
            c = self.get(c)
        return out

    def free(self, n=None):
        """The free clusters, the last n of them when n is given."""
        got = [c for c in range(2, self.clusters + 2) if self.get(c) == 0]
        return got if n is None else got[-n:]

    def fragments(self, first):
        """How many times the chain from first jumps."""
        ch = self.chain(first)
        return sum(1 for a, b in zip(ch, ch[1:]) if b != a + 1)

    # ------------------------------------------------------------ clusters

    def cluster_off(self, c):
        return self.base + (self.first_data_sector + (c - 2) * self.spc) * self.bps

    def cluster(self, c):
        o = self.cluster_off(c)
        return bytes(self.data[o:o + self.csize])

    def write_cluster(self, c, payload):
        o = self.cluster_off(c)
        self.data[o:o + self.csize] = payload.ljust(self.csize, b"\0")[:self.csize]

    # ------------------------------------------------------------- folders

    def root_off(self):
        """Byte offset of the FAT12/16 root folder."""
        return self.base + self.root_sector * self.bps

    def slots(self, first=0):
        """Offsets of every 32-byte slot of a folder (first 0: the root)."""
        if not first and self.type != 32:
            return [self.root_off() + 32 * i for i in range(self.rootents)]
        out = []
        for c in self.chain(first or self.rootclus):
            o = self.cluster_off(c)
            out += [o + 32 * i for i in range(self.csize // 32)]
        return out

    def entry_first(self, offset):
        hi = u16(self.data, offset + 20) if self.type == 32 else 0
        return u16(self.data, offset + 26) | (hi << 16)

    def set_entry_first(self, offset, c):
        struct.pack_into("<H", self.data, offset + 26, c & 0xFFFF)
        struct.pack_into("<H", self.data, offset + 20, c >> 16)

    def set_entry_size(self, offset, size):
        struct.pack_into("<I", self.data, offset + 28, size)

    def add_entry(self, folder_first, short83, attr, first, size=0):
        """Writes a short entry (b"NAME    EXT") into the first free slot of a
        folder (folder_first 0: the root) and returns its offset. A folder
        entry pointing at an ancestor's cluster makes a folder loop, which
        walk() would follow for ever."""
        for o in self.slots(folder_first):
            if self.data[o] in (0, DELETED):
                e = bytearray(32)
                e[0:11], e[11] = short83, attr
                self.data[o:o + 32] = bytes(e)
                self.set_entry_first(o, first)
                self.set_entry_size(o, size)
                return o
        raise ValueError("folder %d is full" % folder_first)

    def listdir(self, first=0):
        """The entries of a folder in order, with their long names; deleted
        slots and the parts of long names are not entries."""
        lfn = ""
        for o in self.slots(first):
            e = self.data[o:o + 32]
            if e[0] == 0:
                break
            if e[0] == DELETED:
                lfn = ""
                continue
            attr = e[11]
            if attr & 0x3F == ATTR_LONG_NAME:
                if e[0] & 0x40:
                    lfn = ""
                part = e[1:11] + e[14:26] + e[28:32]
                units = []
                for k in range(0, 26, 2):
                    cu = u16(part, k)
                    if cu in (0, 0xFFFF):
                        break
                    units.append(cu)
                lfn = struct.pack("<%dH" % len(units), *units).decode("utf-16-le", "surrogatepass") + lfn
                continue
            raw = bytearray(e[0:11])
            if raw[0] == 5:
                raw[0] = DELETED
            base = raw[0:8].decode("latin-1").rstrip(" ")
            ext = raw[8:11].decode("latin-1").rstrip(" ")
            short = base + ("." + ext if ext else "")
            yield Entry(lfn or short, short, attr, self.entry_first(o), u32(e, 28), o)
            lfn = ""

    def find_slot(self, short83, first=0):
        """Offset of the entry whose 11-byte name is short83 (b"NAME    EXT")."""
        for o in self.slots(first):
            if self.data[o:o + 11] == short83:
                return o
        raise KeyError(short83)

    def walk(self, first=0, folder="\\", every=False):
        """Every file and folder below a folder (the root by default), each
        folder before what it holds. The volume label, "." and ".." are left
        out unless every is set, which lists them where their folder does."""
        for e in self.listdir(first):
            dots = e.name in (".", "..")
            if not every and (e.attr & ATTR_LABEL or dots):
                continue
            path = folder.replace("\\", "/").rstrip("/") + "/" + e.name
            yield Item(folder, e.name, e.short, e.attr, e.first, e.size, first, path, e.offset)
            if e.attr & ATTR_DIR and not e.attr & ATTR_LABEL and not dots and e.first:
                yield from self.walk(e.first, folder.rstrip("\\") + "\\" + e.name, every)

    def find(self, path):
        """The item at "/A/B/name", names compared without case."""
        for item in self.walk():
            if item.path.lower() == path.lower():
                return item
        raise KeyError(path)

    def read_file(self, path):
        item = self.find(path)
        return b"".join(self.cluster(c) for c in self.chain(item.first))[:item.size]

    def read_item(self, item):
        """The bytes of a file the walk listed, without looking it up again."""
        return b"".join(self.cluster(c) for c in self.chain(item.first))[:item.size]

    def dot_errors(self):
        """Folders whose "." or ".." entry points elsewhere than it should."""
        bad = []
        for item in self.walk():
            if not item.attr & ATTR_DIR:
                continue
            dots = {e.name: e.first for e in self.listdir(item.first) if e.name in (".", "..")}
            want_parent = 0 if item.parent in (0, self.rootclus) else item.parent
            if dots.get(".") != item.first or dots.get("..") != want_parent:
                bad.append("%s (. -> %s, .. -> %s, want %d and %d)" % (item.path, dots.get("."), dots.get(".."),
                                                                      item.first, want_parent))
        return bad

    def save(self, path=None):
        """Writes the image with the edits made, to its own file or another.
        The new file replaces the old one, whose pages the mapping still reads."""
        path = path or self.path
        with open(path + ".new", "wb") as f:
            # Sparse: the free space that most of an image is takes no room on the disk.
            data, block = memoryview(self.data), 1 << 16
            zero = bytes(block)
            for at in range(0, len(data), block):
                chunk = bytes(data[at:at + block])  # bytes compare at memcmp speed, a view does not
                if chunk != zero[:len(chunk)]:
                    f.seek(at)
                    f.write(chunk)
            f.truncate(len(data))
        os.replace(path + ".new", path)
