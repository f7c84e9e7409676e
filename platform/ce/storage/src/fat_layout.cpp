// FAT layout of a card image: finding the volume, reading its boot sector,
// counting free clusters and writing a fresh volume.
#include "storage_internal.h"

#include "ce/fatlayout.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace ce {
namespace storage {

namespace {

bool IsPowerOfTwo(DWORD v) { return v && !(v & (v - 1)); }

bool IsFatPartitionType(BYTE t) { return t == 0x01 || t == 0x04 || t == 0x06 || t == 0x0B || t == 0x0C || t == 0x0E; }

}  // namespace

bool ReadAt(HANDLE file, ULONGLONG offset, void* buf, DWORD len)
{
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)offset;
    if (!SetFilePointerEx(file, pos, nullptr, FILE_BEGIN))
        return false;
    DWORD done = 0;
    if (!ReadFile(file, buf, len, &done, nullptr))
        return false;
    if (done != len) {
        SetLastError(ERROR_HANDLE_EOF);
        return false;
    }
    return true;
}

bool WriteAt(HANDLE file, ULONGLONG offset, const void* buf, DWORD len)
{
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)offset;
    if (!SetFilePointerEx(file, pos, nullptr, FILE_BEGIN))
        return false;
    DWORD done = 0;
    if (!WriteFile(file, buf, len, &done, nullptr))
        return false;
    if (done != len) {
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    return true;
}

bool ImageSize(HANDLE file, ULONGLONG& size)
{
    LARGE_INTEGER li;
    if (GetFileSizeEx(file, &li) && li.QuadPart > 0) {
        size = (ULONGLONG)li.QuadPart;
        return true;
    }
    // A block device has no file size; ask it for its length.
    GET_LENGTH_INFORMATION len{};
    DWORD got = 0;
    if (::DeviceIoControl(file, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &len, sizeof(len), &got, nullptr)) {
        size = (ULONGLONG)len.Length.QuadPart;
        return true;
    }
    size = 0;
    return false;
}

bool ParseBootSector(const BYTE* s, Layout& l)
{
    l = Layout();
    if (GetLE16(s + BS_SIGNATURE) != BS_SIGNATURE_VALUE)
        return false;
    CE_BPB& b = l.bpb;
    b.wBytesPerSector = (WORD)GetLE16(s + BPB_BYTSPERSEC);
    b.bSectorsPerCluster = s[BPB_SECPERCLUS];
    b.wReservedSectors = (WORD)GetLE16(s + BPB_RSVDSECCNT);
    b.bNumberOfFATs = s[BPB_NUMFATS];
    b.wRootEntries = (WORD)GetLE16(s + BPB_ROOTENTCNT);
    b.wTotalSectors = (WORD)GetLE16(s + BPB_TOTSEC16);
    b.bMediaDescriptor = s[BPB_MEDIA];
    b.wSectorsPerFAT = (WORD)GetLE16(s + BPB_FATSZ16);
    b.wSectorsPerTrack = (WORD)GetLE16(s + BPB_SECPERTRK);
    b.wHeads = (WORD)GetLE16(s + BPB_NUMHEADS);
    b.dwHiddenSectors = GetLE32(s + BPB_HIDDSEC);
    b.dwBigTotalSectors = GetLE32(s + BPB_TOTSEC32);
    if (b.wBytesPerSector != kSector || !IsPowerOfTwo(b.bSectorsPerCluster) || b.wReservedSectors == 0 ||
        b.bNumberOfFATs == 0)
        return false;
    if (b.wSectorsPerFAT == 0) {
        b.dwBigSectorsPerFAT = GetLE32(s + BPB_FATSZ32);
        b.wExtFlags = (WORD)GetLE16(s + BPB_EXTFLAGS);
        b.wFSVersion = (WORD)GetLE16(s + BPB_FSVER);
        b.dwRootDirStartCluster = GetLE32(s + BPB_ROOTCLUS);
        b.wFSInfoSector = (WORD)GetLE16(s + BPB_FSINFO);
        b.wBackupBootSector = (WORD)GetLE16(s + BPB_BKBOOTSEC);
    }
    const BYTE* ext = s + (b.wSectorsPerFAT ? BS_EXT_FAT16 : BS_EXT_FAT32);
    if (ext[BS_BOOTSIG] == BS_BOOTSIG_VALUE)
        l.serial = GetLE32(ext + BS_VOLID);
    l.totalSectors = b.wTotalSectors ? b.wTotalSectors : b.dwBigTotalSectors;
    l.fatSectors = b.wSectorsPerFAT ? b.wSectorsPerFAT : b.dwBigSectorsPerFAT;
    l.rootSectors = (b.wRootEntries * (DWORD)DIR_ENTRY_SIZE + kSector - 1) / kSector;
    // The sizes come from the card: summed in 32 bits, FATs of 2^31 sectors
    // wrap to a small data start.
    ULONGLONG meta = (ULONGLONG)b.wReservedSectors + (ULONGLONG)b.bNumberOfFATs * l.fatSectors + l.rootSectors;
    if (l.fatSectors == 0 || meta >= l.totalSectors)
        return false;
    l.firstDataSector = (DWORD)meta;
    l.clusters = (l.totalSectors - l.firstDataSector) / b.bSectorsPerCluster;
    if (b.wSectorsPerFAT == 0)
        l.fatBits = 32;
    else
        l.fatBits = l.clusters < 4085 ? 12 : 16;
    // A FAT too small for its clusters would send readers past its end; no
    // FAT32 volume has more clusters than its 28-bit entries can number.
    ULONGLONG fatBytes = (ULONGLONG)l.fatSectors * kSector;
    if (((ULONGLONG)l.clusters + 2) * l.fatBits / 8 > fatBytes || l.clusters >= 0x0FFFFFF5)
        return false;
    return true;
}

bool LayoutFitsSpan(const Layout& l, const VolumeSpan& span)
{
    return l.totalSectors <= span.sectors;
}

bool FindVolume(HANDLE file, ULONGLONG imageSize, VolumeSpan& span)
{
    span = VolumeSpan();
    ULONGLONG total = imageSize / kSector;
    if (total > 0xFFFFFFFFull)
        total = 0xFFFFFFFFull;
    BYTE s[kSector];
    if (!ReadAt(file, 0, s, kSector))
        return false;
    Layout l;
    if (ParseBootSector(s, l)) {
        span.sectors = (DWORD)total;
        // A boot sector that claims more than the card holds is no volume.
        return LayoutFitsSpan(l, span);
    }
    if (GetLE16(s + BS_SIGNATURE) != BS_SIGNATURE_VALUE)
        return false;
    // A partition table: the first entry that is a FAT partition, or that holds a FAT boot sector.
    for (int i = 0; i < MBR_PARTITIONS; ++i) {
        const BYTE* e = s + MBR_PARTITION_TABLE + MBR_PARTITION_ENTRY_SIZE * i;
        DWORD start = GetLE32(e + PART_START_LBA), count = GetLE32(e + PART_SECTORS);
        if (e[PART_TYPE] == 0 || count == 0 || start == 0 || (ULONGLONG)start + count > total)
            continue;
        BYTE boot[kSector];
        bool fat = IsFatPartitionType(e[PART_TYPE]);
        if (!fat && ReadAt(file, (ULONGLONG)start * kSector, boot, kSector))
            fat = ParseBootSector(boot, l) && l.totalSectors <= count;
        if (fat) {
            span.partitioned = true;
            span.partitionSlot = i;
            span.firstSector = start;
            span.sectors = count;
            return true;
        }
    }
    return false;
}

bool CountFreeClusters(HANDLE file, const VolumeSpan& span, const Layout& l, DWORD& freeClusters)
{
    freeClusters = 0;
    // The layout may come from a partition's boot sector that nobody held
    // against the partition or the card: the volume, and so its first FAT,
    // must lie in both before the FAT is read.
    ULONGLONG imageSize = 0;
    if (!LayoutFitsSpan(l, span) || !ImageSize(file, imageSize) ||
        ((ULONGLONG)span.firstSector + l.totalSectors) * kSector > imageSize) {
        SetLastError(ERROR_UNRECOGNIZED_VOLUME);
        return false;
    }
    ULONGLONG fatOffset = ((ULONGLONG)span.firstSector + l.bpb.wReservedSectors) * kSector;
    ULONGLONG entries = (ULONGLONG)l.clusters + 2;
    size_t fatBytes = (size_t)((entries * l.fatBits + 7) / 8);
    // Two bytes past the last entry: a FAT12 entry is read as a 16-bit word.
    std::vector<BYTE> fat;
    try {
        fat.assign(fatBytes + 2, 0);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    if (!ReadAt(file, fatOffset, fat.data(), (DWORD)fatBytes))
        return false;
    for (DWORD c = 2; c < entries; ++c) {
        size_t o = l.fatBits == 12 ? (size_t)c + c / 2 : (size_t)c * (l.fatBits / 8);
        if (o + (l.fatBits == 32 ? 4 : 2) > fat.size())
            break;
        DWORD v;
        if (l.fatBits == 12) {
            v = GetLE16(&fat[o]);
            v = (c & 1) ? (v >> 4) : (v & 0xFFF);
        } else if (l.fatBits == 16) {
            v = GetLE16(&fat[o]);
        } else {
            v = GetLE32(&fat[o]) & 0x0FFFFFFF;
        }
        if (v == 0)
            ++freeClusters;
    }
    return true;
}

namespace {

// Sectors per cluster a fresh volume gets when the caller names none.
DWORD DefaultClusterSectors(int bits, DWORD sectors)
{
    ULONGLONG bytes = (ULONGLONG)sectors * kSector;
    const ULONGLONG MiB = 1024 * 1024;
    if (bits == 12)
        return bytes <= 2 * MiB ? 1 : bytes <= 4 * MiB ? 2 : bytes <= 8 * MiB ? 4 : bytes <= 16 * MiB ? 8 : 16;
    if (bits == 16)
        return bytes <= 64 * MiB     ? 2
               : bytes <= 128 * MiB  ? 4
               : bytes <= 256 * MiB  ? 8
               : bytes <= 512 * MiB  ? 16
               : bytes <= 1024 * MiB ? 32
                                     : 64;
    return bytes <= 260 * MiB ? 1 : bytes <= 8192 * MiB ? 8 : bytes <= 16384 * MiB ? 16 : 32;
}

struct Plan {
    DWORD reserved, fatSectors, rootSectors, clusters;
};

// Sizes the FAT for the clusters it has to hold; false when the cluster count
// does not fit the FAT width.
bool PlanVolume(int bits, DWORD sectors, DWORD spc, DWORD fats, DWORD rootEntries, Plan& p)
{
    p.reserved = bits == 32 ? 32 : 1;
    p.rootSectors = bits == 32 ? 0 : (rootEntries * DIR_ENTRY_SIZE + kSector - 1) / kSector;
    p.fatSectors = 0;
    for (int guard = 0; guard < 64; ++guard) {
        ULONGLONG meta = (ULONGLONG)p.reserved + (ULONGLONG)fats * p.fatSectors + p.rootSectors;
        if (meta >= sectors)
            return false;
        p.clusters = (DWORD)((sectors - meta) / spc);
        DWORD need = (DWORD)((((ULONGLONG)p.clusters + 2) * bits / 8 + kSector - 1) / kSector);
        if (need <= p.fatSectors)
            break;
        p.fatSectors = need;
    }
    if (bits == 12)
        return p.clusters >= 1 && p.clusters < 4085;
    if (bits == 16)
        return p.clusters >= 4085 && p.clusters < 65525;
    return p.clusters >= 65525 && p.clusters < 0x0FFFFFF5;
}

bool ZeroRange(HANDLE file, ULONGLONG offset, ULONGLONG bytes)
{
    const DWORD chunk = 1024 * 1024;
    std::unique_ptr<BYTE[]> zero(new BYTE[chunk]());
    while (bytes) {
        DWORD n = bytes > chunk ? chunk : (DWORD)bytes;
        if (!WriteAt(file, offset, zero.get(), n))
            return false;
        offset += n;
        bytes -= n;
    }
    return true;
}

}  // namespace

DWORD FormatFat(HANDLE file, const VolumeSpan& span, const FormatParams& in)
{
    DWORD sectors = in.volumeSectors ? in.volumeSectors : span.sectors;
    if (sectors > span.sectors || sectors < 16)
        return ERROR_INVALID_PARAMETER;
    DWORD fats = in.fats ? in.fats : 2;
    if (fats > 2)
        return ERROR_INVALID_PARAMETER;
    int bits = in.fatBits;
    DWORD rootEntries = in.rootEntries ? in.rootEntries : 512;
    if (rootEntries % 16 || rootEntries > 0xFFF0)
        return ERROR_INVALID_PARAMETER;
    if (in.sectorsPerCluster && (!IsPowerOfTwo(in.sectorsPerCluster) || in.sectorsPerCluster > 128))
        return ERROR_INVALID_PARAMETER;

    // Without a named width, take the smallest one the size allows.
    int widths[3] = {12, 16, 32};
    Plan plan{};
    DWORD spc = 0;
    bool planned = false;
    for (int w : widths) {
        if (bits && w != bits)
            continue;
        if (in.sectorsPerCluster) {
            spc = in.sectorsPerCluster;
            planned = PlanVolume(w, sectors, spc, fats, rootEntries, plan);
        } else {
            // Start from the usual size and move the cluster size until the count fits the width.
            DWORD start = DefaultClusterSectors(w, sectors);
            for (DWORD c = start; c <= 128 && !planned; c *= 2)
                if (PlanVolume(w, sectors, c, fats, rootEntries, plan)) {
                    spc = c;
                    planned = true;
                }
            for (DWORD c = start / 2; c >= 1 && !planned; c /= 2)
                if (PlanVolume(w, sectors, c, fats, rootEntries, plan)) {
                    spc = c;
                    planned = true;
                }
        }
        if (planned) {
            bits = w;
            break;
        }
    }
    if (!planned)
        return ERROR_INVALID_PARAMETER;

    ULONGLONG base = (ULONGLONG)span.firstSector * kSector;
    WORD heads = in.heads ? in.heads : 64;
    WORD spt = in.sectorsPerTrack ? in.sectorsPerTrack : 32;

    BYTE boot[kSector] = {};
    boot[BS_JMPBOOT] = 0xEB;
    boot[BS_JMPBOOT + 1] = bits == 32 ? 0x58 : 0x3C;
    boot[BS_JMPBOOT + 2] = 0x90;
    memcpy(boot + BS_OEMNAME, "CEFORMAT", 8);
    PutLE16(boot + BPB_BYTSPERSEC, kSector);
    boot[BPB_SECPERCLUS] = (BYTE)spc;
    PutLE16(boot + BPB_RSVDSECCNT, plan.reserved);
    boot[BPB_NUMFATS] = (BYTE)fats;
    PutLE16(boot + BPB_ROOTENTCNT, bits == 32 ? 0 : rootEntries);
    PutLE16(boot + BPB_TOTSEC16, (bits != 32 && sectors < 65536) ? sectors : 0);
    boot[BPB_MEDIA] = 0xF8;
    PutLE16(boot + BPB_FATSZ16, bits == 32 ? 0 : plan.fatSectors);
    PutLE16(boot + BPB_SECPERTRK, spt);
    PutLE16(boot + BPB_NUMHEADS, heads);
    PutLE32(boot + BPB_HIDDSEC, span.firstSector);
    PutLE32(boot + BPB_TOTSEC32, (bits != 32 && sectors < 65536) ? 0 : sectors);
    DWORD serial = GetTickCount() ^ (GetCurrentProcessId() << 16) ^ sectors;
    BYTE* ext = boot + BS_EXT_FAT16;
    if (bits == 32) {
        PutLE32(boot + BPB_FATSZ32, plan.fatSectors);
        PutLE16(boot + BPB_EXTFLAGS, 0);
        PutLE16(boot + BPB_FSVER, 0);
        PutLE32(boot + BPB_ROOTCLUS, 2);
        PutLE16(boot + BPB_FSINFO, 1);
        PutLE16(boot + BPB_BKBOOTSEC, 6);
        ext = boot + BS_EXT_FAT32;
    }
    ext[BS_DRVNUM] = 0x80;
    ext[BS_BOOTSIG] = BS_BOOTSIG_VALUE;
    PutLE32(ext + BS_VOLID, serial);
    memcpy(ext + BS_VOLLAB, "NO NAME    ", 11);
    memcpy(ext + BS_FILSYSTYPE, bits == 12 ? "FAT12   " : bits == 16 ? "FAT16   " : "FAT32   ", 8);
    // Boot code: a halt loop, so that nobody boots garbage.
    BYTE* code = ext + BS_FILSYSTYPE + 8;
    code[0] = 0xF4;
    code[1] = 0xEB;
    code[2] = 0xFD;
    PutLE16(boot + BS_SIGNATURE, BS_SIGNATURE_VALUE);

    // Clear the metadata area, then write boot sector, FATs and root.
    ULONGLONG metaSectors = (ULONGLONG)plan.reserved + (ULONGLONG)fats * plan.fatSectors + plan.rootSectors;
    ULONGLONG clusterBytes = (ULONGLONG)spc * kSector;
    if (!ZeroRange(file, base, metaSectors * kSector + (bits == 32 ? clusterBytes : 0)))
        return GetLastError();
    if (!in.quick) {
        ULONGLONG dataBytes = (ULONGLONG)plan.clusters * clusterBytes;
        if (!ZeroRange(file, base + metaSectors * kSector, dataBytes))
            return GetLastError();
    }
    if (!WriteAt(file, base, boot, kSector))
        return GetLastError();
    if (bits == 32) {
        BYTE info[kSector] = {};
        PutLE32(info + FSI_LEADSIG, FSI_LEADSIG_VALUE);
        PutLE32(info + FSI_STRUCSIG, FSI_STRUCSIG_VALUE);
        PutLE32(info + FSI_FREE_COUNT, plan.clusters - 1);
        PutLE32(info + FSI_NXT_FREE, 3);
        PutLE32(info + FSI_TRAILSIG, FSI_TRAILSIG_VALUE);
        BYTE third[kSector] = {};
        PutLE16(third + BS_SIGNATURE, BS_SIGNATURE_VALUE);
        if (!WriteAt(file, base + 1 * kSector, info, kSector) || !WriteAt(file, base + 2 * kSector, third, kSector) ||
            !WriteAt(file, base + 6 * kSector, boot, kSector) || !WriteAt(file, base + 7 * kSector, info, kSector) ||
            !WriteAt(file, base + 8 * kSector, third, kSector))
            return GetLastError();
    }
    BYTE head[12] = {};
    DWORD headLen;
    if (bits == 12) {
        head[0] = 0xF8;
        head[1] = 0xFF;
        head[2] = 0xFF;
        headLen = 3;
    } else if (bits == 16) {
        head[0] = 0xF8;
        head[1] = 0xFF;
        head[2] = 0xFF;
        head[3] = 0xFF;
        headLen = 4;
    } else {
        PutLE32(head, 0x0FFFFFF8);
        PutLE32(head + 4, 0x0FFFFFFF);
        PutLE32(head + 8, 0x0FFFFFFF);  // the root folder's one cluster
        headLen = 12;
    }
    for (DWORD f = 0; f < fats; ++f) {
        ULONGLONG at = base + ((ULONGLONG)plan.reserved + (ULONGLONG)f * plan.fatSectors) * kSector;
        if (!WriteAt(file, at, head, headLen))
            return GetLastError();
    }
    if (!FlushFileBuffers(file))
        return GetLastError();
    return 0;
}

}  // namespace storage
}  // namespace ce
