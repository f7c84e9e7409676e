#!/usr/bin/env python3
"""Writes cleanup rule-set files from the published byte layout alone, with
what a loader must read from each and the bytes a writer must give back.

Usage: fsc_files.py OUT_DIR

For each case NAME: NAME.fsc (the file), NAME.fields (the fields, one per
line, as the test prints them) and NAME.resaved (the bytes of saving what was
read); a refused case has no .fields. cases.txt lists "NAME<TAB>load" or
"NAME<TAB>refuse<TAB>log text".
"""
import os
import struct
import sys

SIGNATURE = "CFSCollect_FILE_(c)_Quorvantile"


def dword(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def ustr(s, form=None):
    """Unicode string: FF FE FF, then the length in its smallest form (or the
    one asked for: 'word', 'dword', 'qword'), then UTF-16LE."""
    n = len(s)
    out = b"\xff\xfe\xff"
    if form is None:
        form = "byte" if n < 0xFF else "word" if n < 0xFFFE else "dword"
    if form == "byte":
        out += bytes([n])
    elif form == "word":
        out += b"\xff" + struct.pack("<H", n)
    elif form == "dword":
        out += b"\xff\xff\xff" + struct.pack("<I", n)
    else:
        out += b"\xff\xff\xff\xff\xff\xff\xff" + struct.pack("<Q", n)
    return out + s.encode("utf-16-le")


def astr(s):
    """ANSI string of fewer than 255 characters: the length byte, then cp1252."""
    b = s.encode("cp1252")
    assert len(b) < 0xFF
    return bytes([len(b)]) + b


class RuleSet:
    def __init__(self):
        self.version = 3
        self.enabled = 1
        self.name = "<Unnamed rule set>"
        self.start = "\\"
        self.mask = "*.*"
        self.recurse = 1
        self.folder_req = 0xFFFFFFFF
        self.file_req = 0xFFFFFFFF
        self.folder_exc = 0
        self.file_exc = 0
        self.age = 0
        # (enable, folder, name, sub, root, files, empty, params)
        self.inc_folders = []
        self.exc_folders = []
        # (enable, mask, name, params)
        self.inc_files = []
        self.exc_files = []
        self.flags = 0
        self.after = (0, 0)  # (high, low)
        self.before = (0, 0)
        self.min = 0
        self.max = 0

    def write(self, string=ustr, version=None):
        v = self.version if version is None else version
        out = ustr(SIGNATURE) + dword(v) + dword(self.enabled)
        out += string(self.name) + string(self.start) + string(self.mask)
        for w in (self.recurse, self.folder_req, self.file_req, self.folder_exc, self.file_exc):
            out += dword(w)
        if v >= 3:
            out += dword(self.age)
        for rules in (self.inc_folders, self.exc_folders):
            out += dword(len(rules))
            for en, folder, name, sub, root, files, empty, params in rules:
                out += dword(en) + string(folder) + string(name)
                out += dword(sub) + dword(root) + dword(files) + dword(empty) + dword(params)
        for rules in (self.inc_files, self.exc_files):
            out += dword(len(rules))
            for en, mask, name, params in rules:
                out += dword(en) + string(mask) + string(name) + dword(params)
        out += dword(self.flags)
        if self.flags & 0x08:
            out += dword(self.after[0]) + dword(self.after[1])
        if self.flags & 0x04:
            out += dword(self.before[0]) + dword(self.before[1])
        if self.flags & 0x10:
            out += dword(self.min & 0xFFFFFFFF) + dword(self.min >> 32)
        if self.flags & 0x20:
            out += dword(self.max & 0xFFFFFFFF) + dword(self.max >> 32)
        return out

    def fields(self):
        lines = ["enabled=%u" % self.enabled, "name=" + self.name, "start=" + self.start, "mask=" + self.mask]
        lines += ["recurse=%u" % self.recurse, "folderreq=%u" % self.folder_req, "filereq=%u" % self.file_req]
        lines += ["folderexc=%u" % self.folder_exc, "fileexc=%u" % self.file_exc, "age=%u" % self.age]
        for tag, rules in (("incfolder", self.inc_folders), ("excfolder", self.exc_folders)):
            for en, folder, name, sub, root, files, empty, params in rules:
                lines.append("%s=%u|%s|%s|%u|%u|%u|%u|%u" % (tag, en, folder, name, sub, root, files, empty, params))
        for tag, rules in (("incfile", self.inc_files), ("excfile", self.exc_files)):
            for en, mask, name, params in rules:
                lines.append("%s=%u|%s|%s|%u" % (tag, en, mask, name, params))
        lines.append("flags=%u" % self.flags)
        if self.flags & 0x08:
            lines.append("after=%u:%u" % self.after)
        if self.flags & 0x04:
            lines.append("before=%u:%u" % self.before)
        if self.flags & 0x10:
            lines.append("min=%u" % self.min)
        if self.flags & 0x20:
            lines.append("max=%u" % self.max)
        return "\n".join(lines) + "\n"


def mixed():
    r = RuleSet()
    r.name = "Mixed rules"
    r.start = "\\Storage Card"
    r.mask = "*.t*"
    r.recurse = 0
    r.folder_req, r.file_req, r.folder_exc, r.file_exc = 0x10, 0x20, 0x2, 0x4
    r.inc_folders = [(1, "\\Windows", "Windows folder", 1, 0, 1, 0, 0x11),
                     (1, "Temp*", "Temp folders", 0, 1, 0, 1, 0)]
    r.exc_folders = [(1, "\\Windows\\Fonts", "Fonts", 1, 1, 1, 0, 7)]
    r.inc_files = [(1, "*.tmp", "Tmp", 3)]
    r.exc_files = [(0, "keep*", "Keep", 0)]
    return r


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    cases = []

    def case(name, data, fields=None, resaved=None, refuse=None):
        with open(os.path.join(out, name + ".fsc"), "wb") as f:
            f.write(data)
        if refuse is not None:
            cases.append("%s\trefuse\t%s" % (name, refuse))
            return
        with open(os.path.join(out, name + ".fields"), "w", encoding="utf-8", newline="\n") as f:
            f.write(fields)
        with open(os.path.join(out, name + ".resaved"), "wb") as f:
            f.write(resaved)
        cases.append("%s\tload" % name)

    # The rule set of a fresh object, byte for byte as the layout gives it.
    minimal = RuleSet()
    expected = (b"\xff\xfe\xff\x1f" + SIGNATURE.encode("utf-16-le") + dword(3) + dword(1) +
                b"\xff\xfe\xff\x12" + "<Unnamed rule set>".encode("utf-16-le") +
                b"\xff\xfe\xff\x01\\\x00" + b"\xff\xfe\xff\x03*\x00.\x00*\x00" +
                dword(1) + dword(0xFFFFFFFF) * 2 + dword(0) * 2 + dword(0) + dword(0) * 4 + dword(0))
    assert minimal.write() == expected
    case("minimal", expected, minimal.fields(), expected)

    # Version 2: no age word; the age stays what it was (0 after a reset).
    v2 = mixed()
    v2.version = 2
    v2.age = 0
    resaved = mixed()
    case("version2", v2.write(), v2.fields(), resaved.write())

    # 1-byte strings in the ANSI code page.
    ansi = mixed()
    ansi.name = "Caf\u00e9 r\u00e8gles"
    ansi.inc_files = [(1, "*.b\u00e4k", "\u00c4lt", 9)]
    case("ansi", ansi.write(string=astr), ansi.fields(), ansi.write())

    # Each length form; the 64-bit form is read, and written back as 32-bit.
    lengths = RuleSet()
    lengths.name = "n" * 254
    lengths.start = "\\" + "s" * 254
    lengths.mask = "m" * 0xFFFE
    lengths.inc_files = [(1, "*.x", "r" * 70000, 0), (1, "*.y", "q" * 0xFFFD, 1)]
    case("lengths", lengths.write(), lengths.fields(), lengths.write())

    def qword_form(s):
        return ustr(s, "qword") if len(s) > 1000 else ustr(s)
    case("longform", lengths.write(string=qword_form), lengths.fields(), lengths.write())

    # Every filter bit, with bounds that need both words.
    filters = mixed()
    filters.flags = 0x3F | 0x40
    filters.after = (0x01D9ABCD, 0x12345678)
    filters.before = (0x01DA0001, 0x89ABCDEF)
    filters.min = 0x100000001
    filters.max = 0xFFFFFFFFFFFFFFFE
    filters.age = 30
    case("filters", filters.write(), filters.fields(), filters.write())

    # The include folder that is missing is stored disabled.
    rules = mixed()
    rules.inc_folders.append((1, "\\NoSuchFolder", "Missing", 1, 1, 1, 0, 0))
    loaded = mixed()
    loaded.inc_folders.append((0, "\\NoSuchFolder", "Missing", 1, 1, 1, 0, 0))
    # Exclude rules keep only the sub-folder switch; the other words read back as 1, 1, 0.
    rules.exc_folders = [(1, "\\Windows\\Fonts", "Fonts", 0, 0, 0, 1, 7)]
    loaded.exc_folders = [(1, "\\Windows\\Fonts", "Fonts", 0, 1, 1, 0, 7)]
    case("rules", rules.write(), loaded.fields(), loaded.write())

    many = RuleSet()
    many.inc_files = [(1, "*.%d" % i, "r%d" % i, i) for i in range(10001)]
    case("rules10001", many.write(), many.fields(), many.write())
    too_many = RuleSet()
    too_many.inc_files = many.inc_files + [(1, "*.last", "last", 1)]
    too_many.exc_files = [(1, "after.*", "After", 2)]
    kept = RuleSet()
    kept.inc_files = many.inc_files
    kept.exc_files = too_many.exc_files
    case("rules10002", too_many.write(), kept.fields(), kept.write())
    cases[-1] += "\tMaximum number of include files reached, aborting..."

    v4 = mixed()
    case("version4", v4.write(version=4), refuse='Incompatible file version (file "version4" is version 4, '
         'current version is 3)...')
    case("signature", ustr("CFSCollect_FILE_(c)_Quorvantilf") + mixed().write()[66:],
         refuse="Incompatible file signature (CFSCollect_FILE_(c)_Quorvantilf, should be "
         "CFSCollect_FILE_(c)_Quorvantile)")
    whole = mixed().write()
    case("truncated", whole[:len(whole) - 30], refuse="is damaged or cut short, not loaded")
    beyond = ustr(SIGNATURE) + dword(3) + dword(1) + b"\xff\xfe\xff\xff\xff\xff" + struct.pack("<I", 0x10000000)
    case("beyond", beyond + "x".encode("utf-16-le") * 100, refuse="is damaged or cut short, not loaded")

    with open(os.path.join(out, "cases.txt"), "w", newline="\n") as f:
        f.write("\n".join(cases) + "\n")


if __name__ == "__main__":
    main()
