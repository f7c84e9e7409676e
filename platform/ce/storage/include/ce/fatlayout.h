// The on-disk layout of a FAT volume: where the boot sector, FSINFO,
// directory entry and partition table fields lie, and the little-endian reads
// and writes on them. The storage bridge and the volume engines read and
// write volumes through this one description.
#pragma once

#include <windows.h>

// Boot sector and BPB offsets, from the sector's start.
enum FATBootSectorOffset {
    BS_JMPBOOT = 0,
    BS_OEMNAME = 3,
    BPB_BYTSPERSEC = 11,
    BPB_SECPERCLUS = 13,
    BPB_RSVDSECCNT = 14,
    BPB_NUMFATS = 16,
    BPB_ROOTENTCNT = 17,
    BPB_TOTSEC16 = 19,
    BPB_MEDIA = 21,
    BPB_FATSZ16 = 22,
    BPB_SECPERTRK = 24,
    BPB_NUMHEADS = 26,
    BPB_HIDDSEC = 28,
    BPB_TOTSEC32 = 32,
    BPB_FATSZ32 = 36,  // FAT32 only, as are the fields up to BPB_BKBOOTSEC
    BPB_EXTFLAGS = 40,
    BPB_FSVER = 42,
    BPB_ROOTCLUS = 44,
    BPB_FSINFO = 48,
    BPB_BKBOOTSEC = 50,
    BS_EXT_FAT16 = 36,  // where the extended boot record starts
    BS_EXT_FAT32 = 64,
    BS_FILSYSTYPE_FAT16 = 54,
    BS_SIGNATURE = 510,
};

// Extended boot record offsets, from its start (BS_EXT_FAT16 or BS_EXT_FAT32).
enum FATExtBootOffset {
    BS_DRVNUM = 0,
    BS_RESERVED1 = 1,
    BS_BOOTSIG = 2,
    BS_VOLID = 3,
    BS_VOLLAB = 7,
    BS_FILSYSTYPE = 18,
};

const WORD BS_SIGNATURE_VALUE = 0xAA55;
const BYTE BS_BOOTSIG_VALUE = 0x29;

// The FAT32 FSINFO sector.
enum FATFSInfoOffset {
    FSI_LEADSIG = 0,
    FSI_STRUCSIG = 484,
    FSI_FREE_COUNT = 488,
    FSI_NXT_FREE = 492,
    FSI_TRAILSIG = 508,
};

const DWORD FSI_LEADSIG_VALUE = 0x41615252;
const DWORD FSI_STRUCSIG_VALUE = 0x61417272;
const DWORD FSI_TRAILSIG_VALUE = 0xAA550000;
const DWORD FSI_UNKNOWN = 0xFFFFFFFF;

// A partition table: MBR_PARTITIONS entries from MBR_PARTITION_TABLE on,
// each field offset from its entry's start.
enum FATPartitionOffset {
    MBR_PARTITION_TABLE = 446,
    MBR_PARTITION_ENTRY_SIZE = 16,
    PART_TYPE = 4,
    PART_START_LBA = 8,
    PART_SECTORS = 12,
};
const int MBR_PARTITIONS = 4;

// A 32-byte directory entry, short and long-name.
enum FATDirEntryOffset {
    DIR_NAME = 0,
    DIR_ATTR = 11,
    DIR_NTRES = 12,
    DIR_CRTTIMETENTH = 13,
    DIR_CRTTIME = 14,
    DIR_CRTDATE = 16,
    DIR_LSTACCDATE = 18,
    DIR_FSTCLUSHI = 20,
    DIR_WRTTIME = 22,
    DIR_WRTDATE = 24,
    DIR_FSTCLUSLO = 26,
    DIR_FILESIZE = 28,
    DIR_ENTRY_SIZE = 32,

    LDIR_ORD = 0,
    LDIR_NAME1 = 1,
    LDIR_ATTR = 11,
    LDIR_TYPE = 12,
    LDIR_CHKSUM = 13,
    LDIR_NAME2 = 14,
    LDIR_FSTCLUSLO = 26,
    LDIR_NAME3 = 28,
};

// The first name byte of an entry: the folder's end, a deleted entry, and
// what a name that really starts with 0xE5 stores instead. The last
// long-name part, stored first, carries LDIR_LAST in its order byte.
const BYTE DIR_END_MARK = 0x00;
const BYTE DIR_DELETED_MARK = 0xE5;
const BYTE DIR_E5_ESCAPE = 0x05;
const BYTE LDIR_LAST = 0x40;

inline DWORD GetLE16(const BYTE* p) { return (DWORD)p[0] | ((DWORD)p[1] << 8); }
inline DWORD GetLE32(const BYTE* p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}
inline void PutLE16(BYTE* p, DWORD v)
{
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
}
inline void PutLE32(BYTE* p, DWORD v)
{
    PutLE16(p, v);
    PutLE16(p + 2, v >> 16);
}

// The first cluster an entry names; FAT12/16 keep no high word, and what a
// damaged entry holds there must not be read as one.
inline DWORD GetEntryCluster(const BYTE* e, BOOL bHighWord)
{
    return GetLE16(e + DIR_FSTCLUSLO) | (bHighWord ? (DWORD)GetLE16(e + DIR_FSTCLUSHI) << 16 : 0);
}
