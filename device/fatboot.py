"""The boot sector of a FAT12/16/32 volume: where its fields lie and the
layout they give. The device tooling (cedev) and the tests' image reader
(testing/fatimage.py) read boot sectors through this one module, written from
the on-disk layout; it shares nothing with the C++ engine the tests check.
"""
import struct

SECTOR = 512
SIGNATURE_AT, SIGNATURE = 510, b"\x55\xaa"
EXT_FAT16, EXT_FAT32 = 36, 64  # where the extended boot record starts
BOOTSIG = 0x29
# A partition table: four entries of 16 bytes; an entry's first sector at +8.
PARTITION_TABLE, PARTITION_ENTRY, PARTITION_START = 446, 16, 8


def u16(b, o):
    return struct.unpack_from("<H", b, o)[0]


def u32(b, o):
    return struct.unpack_from("<I", b, o)[0]


def signed(sector):
    """Whether a sector ends in the boot signature (a boot sector or a partition table)."""
    return len(sector) >= SECTOR and sector[SIGNATURE_AT:SIGNATURE_AT + 2] == SIGNATURE


class BootSector:
    """The fields of a boot sector, read as they are (a damaged one as well),
    and the volume they describe, in sectors from the volume's start."""

    def __init__(self, sector):
        b = bytes(sector[:SECTOR])
        self.boot = b
        self.bps, self.spc, self.reserved, self.nfats = u16(b, 11), b[13], u16(b, 14), b[16]
        self.rootents = u16(b, 17)
        self.totsec = u16(b, 19) or u32(b, 32)
        self.media = b[21]
        self.spf = u16(b, 22) or u32(b, 36)
        self.spt, self.heads, self.hidden = u16(b, 24), u16(b, 26), u32(b, 28)
        self.rootsecs = (self.rootents * 32 + self.bps - 1) // self.bps
        self.first_fat_sector = self.reserved
        self.root_sector = self.reserved + self.nfats * self.spf
        self.first_data_sector = self.root_sector + self.rootsecs
        self.datasecs = self.totsec - self.first_data_sector
        self.clusters = self.datasecs // self.spc
        self.type = 12 if self.clusters < 4085 else 16 if self.clusters < 65525 else 32
        ext = EXT_FAT32 if self.type == 32 else EXT_FAT16
        self.rootclus = u32(b, 44) if self.type == 32 else 0
        self.fsinfo = u16(b, 48) if self.type == 32 else None
        self.backup_boot = u16(b, 50) if self.type == 32 else None
        if b[ext + 2] == BOOTSIG:
            self.serial = u32(b, ext + 3)
            self.label = b[ext + 7:ext + 18].decode("latin-1")
        else:
            self.serial, self.label = None, None

    def fat_sector(self, copy=0):
        """The first sector of a FAT copy."""
        return self.reserved + copy * self.spf


def fat_boot_sector(sector):
    """The boot sector, None when the sector is none: unsigned, or with a
    sector size, cluster size, reserved area or FAT count no FAT volume has."""
    if not signed(sector):
        return None
    bps, spc, reserved, nfats = u16(sector, 11), sector[13], u16(sector, 14), sector[16]
    if bps not in (512, 1024, 2048, 4096) or spc == 0 or reserved == 0 or nfats not in (1, 2):
        return None
    return BootSector(sector)
