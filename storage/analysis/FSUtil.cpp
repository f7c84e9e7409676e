#include "FSUtil.h"
#include "../StorageStrings.h"

#include "AppLog.h"
#include "Dsk.h"
#include "FATHelper.h"
#include "ProgramStart.h"
#include "SystemError.h"
#include "SystemFacts.h"
#include "ce/fsresolve.h"
#include "ce/fatlayout.h"

#include <cstring>
#include <vector>
#include <cwctype>
#include <cstdlib>

namespace {

std::vector<FATINFO*> g_arrVolumes;  // owns the records

// Every owned text of a record, for clearing and freeing.
std::vector<LPWSTR*> Texts(FATINFO* p)
{
    return {&p->m_pszMediaType,       &p->m_pszMediaDescriptor,   &p->m_pszVersion,         &p->m_pszSplFunctions,
            &p->m_pszDevType,         &p->m_pszDevAttr,           &p->m_pszExtFlags,        &p->m_pszCylinders,
            &p->m_pszSectorSize,      &p->m_pszSectorsPerCluster, &p->m_pszClusterSize,     &p->m_pszPartitionSectors,
            &p->m_pszReservedSectors, &p->m_pszHiddenSectors,     &p->m_pszSectorsPerTrack, &p->m_pszHeads,
            &p->m_pszSectorsPerFAT,   &p->m_pszFATCopies,         &p->m_pszRootEntries,     &p->m_pszRootStartCluster,
            &p->m_pszFATType,         &p->m_pszFileSystem,        &p->m_pszFSInfoSector,    &p->m_pszBackupBootSector,
            &p->m_pszUsableClusters,  &p->m_pszFreeClusters,      &p->m_pszUsedClusters,    &p->m_pszTotalBytes,
            &p->m_pszTotalSize,       &p->m_pszUsedBytes,         &p->m_pszUsedSize,        &p->m_pszFreeBytes,
            &p->m_pszFreeSize,        &p->m_pszUsedShare,         &p->m_pszUsedShareShort,  &p->m_pszFreeShare,
            &p->m_pszFreeShareShort,  &p->m_pszVolumeDevice,      &p->m_pszMountName};
}

void ClearRecord(FATINFO* p)
{
    for (LPWSTR* t : Texts(p))
        delete[] * t;
    memset(p, 0, sizeof(*p));
    p->m_nRawIndex = -1;
    p->m_nRawOnlyIndex = -1;
}

void FreeRecord(FATINFO* p)
{
    for (LPWSTR* t : Texts(p))
        delete[] * t;
    delete p;
}

// Stores a value's text and logs it.
void TextLine(LPWSTR& pszField, const CString& str)
{
    SetOwnedText(pszField, str);
    AppLogNotice(L"  %s", OwnedText(pszField));
}

CString VolumePath(LPCWSTR pszMount)
{
    CString str;
    str.Format(L"\\%s\\VOL:", pszMount);
    return str;
}

// The boot sector describes the volume of the record?
BOOL BootSectorMatches(const BYTE* s, const FATINFO* v)
{
    if (GetLE16(s + BS_SIGNATURE) != BS_SIGNATURE_VALUE)
        return FALSE;
    DWORD dwTotal = GetLE16(s + BPB_TOTSEC16) ? GetLE16(s + BPB_TOTSEC16) : GetLE32(s + BPB_TOTSEC32);
    BOOL bFAT16 = GetLE16(s + BPB_FATSZ16) != 0;
    DWORD dwFAT = bFAT16 ? GetLE16(s + BPB_FATSZ16) : GetLE32(s + BPB_FATSZ32);
    const BYTE* ext = s + (bFAT16 ? BS_EXT_FAT16 : BS_EXT_FAT32);
    DWORD dwSerial = ext[BS_BOOTSIG] == BS_BOOTSIG_VALUE ? GetLE32(ext + BS_VOLID) : 0;
    return dwSerial == v->m_dwVolumeSerial && GetLE16(s + BPB_BYTSPERSEC) == v->m_dwSectorSize &&
           s[BPB_SECPERCLUS] == v->m_dwSectorsPerCluster && GetLE16(s + BPB_RSVDSECCNT) == v->m_dwReservedSectors &&
           s[BPB_NUMFATS] == v->m_dwFATCopies && GetLE16(s + BPB_ROOTENTCNT) == v->m_dwRootEntries &&
           dwTotal == v->m_dwPartitionSectors && dwFAT == v->m_dwSectorsPerFAT &&
           GetLE32(s + BPB_HIDDSEC) == v->m_dwHiddenSectors;
}

// Reads the raw device's boot sector (or that of a partition) and compares it
// with the volume, so that two cards of similar size are never swapped.
BOOL ConfirmPair(const DSKINFO* d, const FATINFO* v)
{
    if (CDsk::GetHandle())
        return FALSE;
    DWORD dwSector = d->m_dwBytesPerSector ? d->m_dwBytesPerSector : 512;
    if (dwSector != v->m_dwSectorSize || dwSector > 4096)
        return FALSE;
    HANDLE h = CDsk::Bind(d->m_pszDeviceName, FALSE);
    if (!h)
        return FALSE;
    BYTE s[4096];
    BOOL bMatch = FALSE;
    if (CDsk::ReadSectors(h, 0, 1, dwSector, s)) {
        bMatch = BootSectorMatches(s, v);
        if (!bMatch && GetLE16(s + BS_SIGNATURE) == BS_SIGNATURE_VALUE) {
            BYTE mbr[512];
            memcpy(mbr, s, 512);
            for (int i = 0; i < MBR_PARTITIONS && !bMatch; ++i) {
                const BYTE* e = mbr + MBR_PARTITION_TABLE + MBR_PARTITION_ENTRY_SIZE * i;
                DWORD dwStart = GetLE32(e + PART_START_LBA);
                if (e[PART_TYPE] == 0 || dwStart == 0 || dwStart >= d->m_dwTotalSectors)
                    continue;
                if (CDsk::ReadSectors(h, dwStart, 1, dwSector, s))
                    bMatch = BootSectorMatches(s, v);
            }
        }
    }
    CDsk::Unbind(h);
    return bMatch;
}

}  // namespace

// ---------------------------------------------------------------- volume list

namespace {

// The raw device of a card whose folder shows nothing because it holds no
// FAT volume (the platform's word), when no volume was paired with it; -1 otherwise.
int RawOnlyCardOf(const FATINFO* v)
{
    if (!v->m_pszMountName || v->m_bFATVolume)
        return -1;
    CString strFolder = CString(L"\\") + v->m_pszMountName;
    CE_VOLUME_INFO info = {};
    info.cbSize = sizeof(info);
    if (!CeGetVolumeInfo(strFolder, CeVolumeInfoLevelStandard, &info) || !(info.dwFlags & CE_VOLUME_FLAG_RAW_ONLY))
        return -1;
    for (int i = 0; i < CDsk::GetCount(); ++i) {
        DSKINFO* d = GetCardDI(i);
        if (d && d->m_nVolumeIndex == -1 && d->m_pszDeviceName && _wcsicmp(d->m_pszDeviceName, info.szStoreName) == 0)
            return i;
    }
    return -1;
}

// The FAT engine opens a volume named by its raw device or by its mount name;
// only the volume list knows the second.
class CVolumeDeviceLookup : public IRawDeviceLookup {
public:
    DSKINFO* FindRawDevice(LPCWSTR pszResource) override
    {
        DSKINFO* pInfo = CFSUtil::FindRawResource(pszResource);
        return pInfo ? pInfo : CFSUtil::GetVolumeDI(pszResource);
    }
};
CVolumeDeviceLookup g_deviceLookup;

}  // namespace

BOOL CFSUtil::Initialize()
{
    AppLogTrace(L"CFSUtil::Initialize()...");
    CFATHelper::Initialize();
    CFATHelper::SetRawDeviceLookup(&g_deviceLookup);
    EnumerateFlashVolumes();
    MapDRV2VOL();
    AppLogTrace(L"CFSUtil::Initialize()");
    return TRUE;
}

BOOL CFSUtil::Refresh()
{
    AppLogTrace(L"CFSUtil::Refresh()...");
    ReleaseMemory();
    g_arrVolumes.clear();
    EnumerateFlashVolumes();
    MapDRV2VOL();
    AppLogTrace(L"CFSUtil::Refresh()");
    return TRUE;
}

BOOL CFSUtil::Finalize()
{
    AppLogTrace(L"CFSUtil::Finalize()...");
    CFATHelper::Finalize();
    CFATHelper::SetRawDeviceLookup(nullptr);
    ReleaseMemory();
    AppLogTrace(L"CFSUtil::Finalize()");
    return TRUE;
}

void CFSUtil::ReleaseMemory()
{
    AppLogTrace(L"CFSUtil::ReleaseMemory()...");
    for (FATINFO* p : g_arrVolumes)
        FreeRecord(p);
    // Nothing that points at a freed record stays in the list.
    g_arrVolumes.clear();
    AppLogTrace(L"CFSUtil::ReleaseMemory()");
}

int CFSUtil::EnumerateFlashVolumes()
{
    AppLogTrace(L"CFSUtil::EnumerateFlashVolumes()...");
    AppLogNotice(L"Enumerating flash volumes...");
    g_arrVolumes.clear();
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(L"\\*", &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if ((fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY)) !=
                (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY))
                continue;
            FATINFO* p = new (std::nothrow) FATINFO();
            if (!p)
                continue;
            CString strPath = VolumePath(fd.cFileName);
            BOOL bFAT = GetFATInfo(strPath, p);
            p->m_bFATVolume = bFAT;
            SetOwnedText(p->m_pszVolumeDevice, strPath);
            SetOwnedText(p->m_pszMountName, fd.cFileName);
            if (bFAT)
                AppLogNotice(L"Storage card found, name: '%s', %s", fd.cFileName, OwnedText(p->m_pszTotalSize));
            else
                AppLogNotice(L"Storage volume (possibly a file store or a network volume) found, name: '%s'",
                             fd.cFileName);
            g_arrVolumes.push_back(p);
        } while (FindNextFileW(hFind, &fd));
        FindClose(hFind);
    }
    if (g_arrVolumes.empty())
        AppLogNotice(L"No flash cards found...");
    else
        AppLogNotice(L"%d flash card(s) found...", (int)g_arrVolumes.size());
    AppLogTrace(L"CFSUtil::EnumerateFlashVolumes()");
    return (int)g_arrVolumes.size();
}

BOOL CFSUtil::GetFATInfo(LPCWSTR pszVolumeDevice, FATINFO* p)
{
    AppLogTrace(L"CFSUtil::GetFATInfo(%s)...", pszVolumeDevice);
    ClearRecord(p);
    HANDLE h = CDsk::Bind(pszVolumeDevice, FALSE);
    if (!h) {
        if (CDsk::GetBindError() == ERROR_FILE_NOT_FOUND) {
            p->m_bNetwork = TRUE;
            AppLogNotice(L"  Assuming \"%s\" is a network drive...", pszVolumeDevice);
        }
        AppLogTrace(L"CFSUtil::GetFATInfo()");
        return FALSE;
    }
    AppLogNotice(L"Initiating IOCTL_DISK_GET_VOLUME_PARAMETERS...");
    DEVPB pb;
    memset(&pb, 0, sizeof(pb));
    DWORD dwReturned = 0;
    SetLastError(0);
    BOOL bOk =
        DeviceIoControl(h, IOCTL_DISK_GET_VOLUME_PARAMETERS, nullptr, 0, &pb, sizeof(pb), &dwReturned, nullptr) &&
        dwReturned == sizeof(DEVPB);
    if (!bOk) {
        DWORD dwError = GetLastError();
        LogSystemError(dwError);
        AppLogErr(L"Error getting volume parameters for %s", pszVolumeDevice);
        CDsk::Unbind(h);
        if (dwError == ERROR_NOT_SUPPORTED) {
            p->m_bFileStore = TRUE;
            AppLogNotice(L"  Assuming \"%s\" is a file store...", pszVolumeDevice);
        } else if (dwError == ERROR_FILE_NOT_FOUND) {
            p->m_bNetwork = TRUE;
            AppLogNotice(L"  Assuming \"%s\" is a network drive...", pszVolumeDevice);
        } else {
            AppLogNotice(L"  Assuming \"%s\" is an unknown storage device...", pszVolumeDevice);
        }
        AppLogTrace(L"CFSUtil::GetFATInfo()");
        return FALSE;
    }
    const CE_BPB& b = pb.Bpb;
    p->m_dwMediaType = pb.bMediaType;
    TextLine(p->m_pszMediaType, LoadResString(IDS_VOL_MEDIA_TYPE, p->m_dwMediaType));
    p->m_dwMediaDescriptor = b.bMediaDescriptor;
    TextLine(p->m_pszMediaDescriptor, LoadResString(IDS_VOL_MEDIA_DESCRIPTOR, p->m_dwMediaDescriptor));
    p->m_dwVersionMajor = HIBYTE(b.wFSVersion);
    p->m_dwVersionMinor = LOBYTE(b.wFSVersion);
    TextLine(p->m_pszVersion, LoadResString(IDS_VOL_FS_VERSION, p->m_dwVersionMajor, p->m_dwVersionMinor));
    p->m_dwSplFunctions = pb.bSplFunctions;
    TextLine(p->m_pszSplFunctions, LoadResString(IDS_VOL_SPL_FUNCTIONS, p->m_dwSplFunctions));
    p->m_dwDevType = pb.bDeviceType;
    TextLine(p->m_pszDevType, LoadResString(IDS_VOL_DEV_TYPE, p->m_dwDevType));
    p->m_dwDevAttr = pb.wDeviceAttrs;
    SetOwnedText(p->m_pszDevAttr, LoadResString(IDS_VOL_DEV_ATTR, p->m_dwDevAttr));
    AppLogNotice(L"  %s, %s", OwnedText(p->m_pszDevAttr), (LPCWSTR)CDsk::GetDeviceFlagsText(p->m_dwDevAttr));
    p->m_dwExtFlags = b.wExtFlags;
    TextLine(p->m_pszExtFlags, LoadResString(IDS_VOL_EXT_FLAGS, p->m_dwExtFlags));
    p->m_dwCylinders = pb.wCylinders;
    TextLine(p->m_pszCylinders, LoadResString(IDS_VOL_CYLINDERS, p->m_dwCylinders));
    p->m_dwSectorSize = b.wBytesPerSector;
    TextLine(p->m_pszSectorSize, LoadResString(IDS_VOL_SECTOR_SIZE, p->m_dwSectorSize));
    p->m_dwSectorsPerCluster = b.bSectorsPerCluster;
    TextLine(p->m_pszSectorsPerCluster, LoadResString(IDS_VOL_SECTORS_PER_CLUSTER, p->m_dwSectorsPerCluster));
    p->m_dwClusterSize = p->m_dwSectorsPerCluster * p->m_dwSectorSize;
    TextLine(p->m_pszClusterSize, LoadResString(IDS_VOL_CLUSTER_SIZE, p->m_dwClusterSize));
    p->m_dwPartitionSectors = b.wTotalSectors ? b.wTotalSectors : b.dwBigTotalSectors;
    TextLine(p->m_pszPartitionSectors, LoadResString(IDS_VOL_PARTITION_SECTORS, p->m_dwPartitionSectors));
    p->m_dwReservedSectors = b.wReservedSectors;
    TextLine(p->m_pszReservedSectors, LoadResString(IDS_VOL_RESERVED_SECTORS, p->m_dwReservedSectors));
    p->m_dwHiddenSectors = b.dwHiddenSectors;
    TextLine(p->m_pszHiddenSectors, LoadResString(IDS_VOL_HIDDEN_SECTORS, p->m_dwHiddenSectors));
    p->m_dwSectorsPerTrack = b.wSectorsPerTrack;
    TextLine(p->m_pszSectorsPerTrack, LoadResString(IDS_VOL_SECTORS_PER_TRACK, p->m_dwSectorsPerTrack));
    p->m_dwHeads = b.wHeads;
    TextLine(p->m_pszHeads, LoadResString(IDS_VOL_HEADS, p->m_dwHeads));
    p->m_dwSectorsPerFAT = b.wSectorsPerFAT ? b.wSectorsPerFAT : b.dwBigSectorsPerFAT;
    TextLine(p->m_pszSectorsPerFAT, LoadResString(IDS_VOL_SECTORS_PER_FAT, p->m_dwSectorsPerFAT));
    p->m_dwFATCopies = b.bNumberOfFATs;
    TextLine(p->m_pszFATCopies, LoadResString(IDS_VOL_FAT_COPIES, p->m_dwFATCopies));
    p->m_dwRootEntries = b.wRootEntries;
    TextLine(p->m_pszRootEntries, LoadResString(IDS_VOL_ROOT_ENTRIES, p->m_dwRootEntries));
    p->m_dwRootStartCluster = b.dwRootDirStartCluster;
    TextLine(p->m_pszRootStartCluster, LoadResString(IDS_VOL_ROOT_CLUSTER, p->m_dwRootStartCluster));
    p->m_dwFSInfoSector = b.wFSInfoSector;
    TextLine(p->m_pszFSInfoSector, LoadResString(IDS_VOL_FSINFO_SECTOR, p->m_dwFSInfoSector));
    p->m_dwVolumeSerial = pb.dwVolumeSerial;
    p->m_dwBackupBootSector = b.wBackupBootSector;
    TextLine(p->m_pszBackupBootSector, LoadResString(IDS_VOL_BACKUP_BOOT_SECTOR, p->m_dwBackupBootSector));

    AppLogNotice(L"Initiating IOCTL_DISK_GET_FREE_SPACE...");
    CE_FREE_SPACE fs;
    memset(&fs, 0, sizeof(fs));
    dwReturned = 0;
    SetLastError(0);
    bOk = DeviceIoControl(h, IOCTL_DISK_GET_FREE_SPACE, nullptr, 0, &fs, sizeof(fs), &dwReturned, nullptr) &&
          dwReturned == sizeof(fs);
    if (!bOk) {
        p->m_qwTotalBytes = ~0ull;
        LogSystemError(GetLastError());
        AppLogErr(L"Error getting volume free space for %s", pszVolumeDevice);
        CDsk::Unbind(h);
        AppLogTrace(L"CFSUtil::GetFATInfo()");
        return FALSE;
    }
    p->m_dwUsableClusters = fs.dwClusters;
    p->m_dwFreeClusters = fs.dwFreeClusters;
    p->m_dwUsedClusters = p->m_dwUsableClusters - p->m_dwFreeClusters;
    p->m_dwFATType = p->m_dwUsableClusters < 4085 ? 12 : p->m_dwUsableClusters < 65525 ? 16 : 32;
    CString strType;
    strType.Format(L"FAT%d", p->m_dwFATType);
    TextLine(p->m_pszFATType, strType);
    TextLine(p->m_pszFileSystem, LoadResString(IDS_VOL_FILE_SYSTEM, (LPCWSTR)strType));
    TextLine(p->m_pszUsableClusters, LoadResString(IDS_VOL_USABLE_CLUSTERS, p->m_dwUsableClusters));
    TextLine(p->m_pszFreeClusters, LoadResString(IDS_VOL_FREE_CLUSTERS, p->m_dwFreeClusters));
    TextLine(p->m_pszUsedClusters, LoadResString(IDS_VOL_USED_CLUSTERS, p->m_dwUsedClusters));
    p->m_qwTotalBytes = (ULONGLONG)p->m_dwUsableClusters * p->m_dwClusterSize;
    p->m_qwUsedBytes = (ULONGLONG)p->m_dwUsedClusters * p->m_dwClusterSize;
    p->m_qwFreeBytes = (ULONGLONG)p->m_dwFreeClusters * p->m_dwClusterSize;
    SetOwnedText(p->m_pszTotalSize, FormatByteSize(p->m_qwTotalBytes, FALSE, TRUE, FALSE));
    TextLine(p->m_pszTotalBytes, LoadResString(IDS_VOL_TOTAL_SPACE, OwnedText(p->m_pszTotalSize)));
    SetOwnedText(p->m_pszUsedSize, FormatByteSize(p->m_qwUsedBytes, FALSE, TRUE, FALSE));
    TextLine(p->m_pszUsedBytes, LoadResString(IDS_VOL_USED_SPACE, OwnedText(p->m_pszUsedSize)));
    SetOwnedText(p->m_pszFreeSize, FormatByteSize(p->m_qwFreeBytes, FALSE, TRUE, FALSE));
    TextLine(p->m_pszFreeBytes, LoadResString(IDS_VOL_FREE_SPACE, OwnedText(p->m_pszFreeSize)));
    // An empty volume (no usable clusters) has no share rather than a division by zero.
    if (p->m_dwUsableClusters) {
        p->m_fUsedShare = (float)(p->m_dwUsedClusters * 100) / (float)p->m_dwUsableClusters;
        p->m_fFreeShare = (float)(p->m_dwFreeClusters * 100) / (float)p->m_dwUsableClusters;
    } else {
        p->m_fUsedShare = p->m_fFreeShare = -1.0f;
    }
    TextLine(p->m_pszUsedShare, LoadResString(IDS_VOL_USED_SHARE, (double)p->m_fUsedShare));
    SetOwnedText(p->m_pszUsedShareShort, LoadResString(IDS_VOL_USED_SHARE_SHORT, (double)p->m_fUsedShare));
    TextLine(p->m_pszFreeShare, LoadResString(IDS_VOL_FREE_SHARE, (double)p->m_fFreeShare));
    SetOwnedText(p->m_pszFreeShareShort, LoadResString(IDS_VOL_FREE_SHARE_SHORT, (double)p->m_fFreeShare));
    CDsk::Unbind(h);
    AppLogTrace(L"CFSUtil::GetFATInfo()");
    return TRUE;
}

void CFSUtil::MapDRV2VOL()
{
    AppLogTrace(L"CFSUtil::MapDRV2VOL()...");
    int nDisks = CDsk::GetCount();
    for (int i = 0; i < nDisks && !g_arrVolumes.empty(); ++i) {
        DSKINFO* d = GetCardDI(i);
        if (!d || d->m_nVolumeIndex != -1)
            continue;
        int nBest = -1;
        DWORD dwBestDiff = 0;
        for (int j = 0; j < (int)g_arrVolumes.size(); ++j) {
            FATINFO* v = g_arrVolumes[j];
            if (!v->m_bFATVolume || v->m_nRawIndex != -1)
                continue;
            DWORD dv = v->m_dwPartitionSectors, de = d->m_dwTotalSectors;
            DWORD dwDiff = de > dv ? de - dv : dv - de;
            if (dwDiff > (de > dv ? de : dv) / 10)
                continue;
            if (nBest != -1 && dwDiff >= dwBestDiff)
                continue;
            // Size alone could pair two similar cards the wrong way round.
            if (!ConfirmPair(d, v)) {
                AppLogWarn(L"  Raw device '%s' does not carry volume '%s'", OwnedText(d->m_pszDeviceName),
                           OwnedText(v->m_pszVolumeDevice));
                continue;
            }
            nBest = j;
            dwBestDiff = dwDiff;
        }
        if (nBest != -1) {
            d->m_nVolumeIndex = nBest;
            g_arrVolumes[nBest]->m_nRawIndex = i;
        }
    }
    AppLogNotice(L"Storage cards:");
    for (int i = 0; i < nDisks; ++i) {
        DSKINFO* d = GetCardDI(i);
        if (!d)
            continue;
        if (d->m_nVolumeIndex == -1) {
            AppLogWarn(L"  No matching volume for raw device '%s'", OwnedText(d->m_pszDeviceName));
            continue;
        }
        FATINFO* v = GetVolumeFI(d->m_nVolumeIndex);
        if (!v) {
            AppLogWarn(L"  Invalid FATINFO index (%d) for raw device '%s'", d->m_nVolumeIndex,
                       OwnedText(d->m_pszDeviceName));
            d->m_nVolumeIndex = -1;
            continue;
        }
        AppLogNotice(L"  Raw device '%s' (%s) is volume '%s' (%s)", OwnedText(d->m_pszDeviceName),
                     OwnedText(d->m_pszSizeText), OwnedText(v->m_pszVolumeDevice), OwnedText(v->m_pszTotalSize));
    }
    AppLogNotice(L"Volumes:");
    for (FATINFO* v : g_arrVolumes) {
        if (v->m_nRawIndex != -1) {
            DSKINFO* d = GetCardDI(v->m_nRawIndex);
            if (d) {
                AppLogNotice(L"  Volume '%s' (%s) is raw device '%s' (%s)", OwnedText(v->m_pszVolumeDevice),
                             OwnedText(v->m_pszTotalSize), OwnedText(d->m_pszDeviceName), OwnedText(d->m_pszSizeText));
                continue;
            }
            AppLogWarn(L"  Invalid DSKINFO index (%d) for volume '%s'", v->m_nRawIndex,
                       OwnedText(v->m_pszVolumeDevice));
            v->m_nRawIndex = -1;
        }
        SetOwnedText(v->m_pszFATType, LoadResString(v->m_bFileStore ? IDS_CARD_FILE_STORE_NAME
                                                    : v->m_bNetwork ? IDS_STG_NETWORK
                                                                    : IDS_STG_UNKNOWN));
        v->m_qwTotalBytes = ~0ull;
        SetOwnedText(v->m_pszTotalSize, LoadResString(IDS_STG_NA));
        SetOwnedText(v->m_pszUsedShareShort, LoadResString(IDS_STG_NA));
        v->m_nRawOnlyIndex = v->m_bFileStore || v->m_bNetwork ? -1 : RawOnlyCardOf(v);
        if (DSKINFO* d = GetCardDI(v->m_nRawOnlyIndex)) {
            // Its size is the card's; it has no used share.
            if (d->m_qwSize != ~0ull && d->m_pszSizeText)
                SetOwnedText(v->m_pszTotalSize, d->m_pszSizeText);
            AppLogNotice(L"  Volume '%s' is raw device '%s' without a FAT volume", OwnedText(v->m_pszVolumeDevice),
                         OwnedText(d->m_pszDeviceName));
            continue;
        }
        AppLogWarn(L"  No matching raw device for volume '%s'", OwnedText(v->m_pszVolumeDevice));
    }
    AppLogTrace(L"CFSUtil::MapDRV2VOL()");
}

int CFSUtil::GetVolumeCount() { return (int)g_arrVolumes.size(); }

FATINFO* CFSUtil::GetVolumeFI(int nIndex)
{
    if (g_arrVolumes.empty() || nIndex < 0)
        return nullptr;
    if (nIndex >= (int)g_arrVolumes.size()) {
        AppLogWarn(L"CFSUtil::GetVolumeFI() Invalid volume index, aborting!");
        return nullptr;
    }
    return g_arrVolumes[nIndex];
}

FATINFO* CFSUtil::GetVolumeFIByName(LPCWSTR pszMount)
{
    CString strPath = VolumePath(pszMount);
    for (FATINFO* v : g_arrVolumes)
        if (v->m_pszVolumeDevice && strPath.CompareNoCase(v->m_pszVolumeDevice) == 0)
            return v;
    return nullptr;
}

DSKINFO* CFSUtil::GetVolumeDI(LPCWSTR pszMount)
{
    for (FATINFO* v : g_arrVolumes) {
        if (v->m_pszMountName && _wcsicmp(v->m_pszMountName, pszMount) == 0 && v->m_nRawIndex != -1)
            return GetCardDI(v->m_nRawIndex);
    }
    AppLogWarn(L"  No DSKINFO for the volume given (index is -1)");
    return nullptr;
}

DSKINFO* CFSUtil::GetRawCardDI(const FATINFO* pInfo)
{
    if (!pInfo)
        return nullptr;
    return GetCardDI(pInfo->m_nRawIndex != -1 ? pInfo->m_nRawIndex : pInfo->m_nRawOnlyIndex);
}

DSKINFO* CFSUtil::GetRawCardDI(LPCWSTR pszMount) { return GetRawCardDI(GetVolumeFIByName(pszMount)); }

DSKINFO* CFSUtil::FindRawResource(LPCWSTR pszDevice)
{
    AppLogTrace(L"CFSUtil::FindRawResource(strRes = '%s')...", pszDevice);
    DSKINFO* d = FindCardDI(pszDevice);
    if (d == nullptr)
        AppLogWarn(L"  No DSKINFO for the resource given...");
    AppLogTrace(L"CFSUtil::FindRawResource()");
    return d;
}

BOOL CFSUtil::HasRawDevice(LPCWSTR pszMount)
{
    for (FATINFO* v : g_arrVolumes)
        if (v->m_pszMountName && _wcsicmp(v->m_pszMountName, pszMount) == 0)
            return GetVolumeDI(pszMount) != nullptr;
    return FALSE;
}

BOOL CFSUtil::IsOnStorageCard(LPCWSTR pszPath)
{
    for (FATINFO* v : g_arrVolumes) {
        CString strFolder = CString(L"\\") + OwnedText(v->m_pszMountName);
        if (IsPathInFolder(pszPath, strFolder, TRUE))
            return TRUE;
    }
    return FALSE;
}

int CFSUtil::GetStorageType(LPCWSTR pszRootFolder)
{
    CString strRoot(pszRootFolder ? pszRootFolder : L"");
    if (strRoot.IsEmpty())
        return STORAGE_TYPE_NONE;
    if (strRoot.GetLength() > 1 && strRoot[strRoot.GetLength() - 1] == L'\\')
        strRoot = strRoot.Left(strRoot.GetLength() - 1);
    for (FATINFO* v : g_arrVolumes) {
        CString strMount = CString(L"\\") + OwnedText(v->m_pszMountName);
        if (strMount.CompareNoCase(strRoot) != 0)
            continue;
        if (v->m_nRawIndex == -1)
            return v->m_bNetwork     ? STORAGE_TYPE_NETWORK
                   : v->m_bFileStore ? STORAGE_TYPE_FILESTORE
                                     : STORAGE_TYPE_UNKNOWN;
        switch (v->m_dwFATType) {
        case 12:
            return STORAGE_TYPE_FAT12;
        case 16:
            return STORAGE_TYPE_FAT16;
        case 32:
            return STORAGE_TYPE_FAT32;
        default:
            return STORAGE_TYPE_RAW_OTHER;
        }
    }
    return STORAGE_TYPE_NONE;
}

// ---------------------------------------------------------------- names and paths

BOOL CFSUtil::IsPathInFolder(LPCWSTR pszPath, LPCWSTR pszFolder)
{
    if (!pszPath || !pszFolder)
        return FALSE;
    if (wcscmp(pszFolder, L"\\") == 0)
        return TRUE;
    size_t nFolder = wcslen(pszFolder);
    size_t nPath = wcslen(pszPath);
    if (nPath < nFolder || _wcsnicmp(pszPath, pszFolder, nFolder) != 0)
        return FALSE;
    return nPath == nFolder || pszPath[nFolder] == L'\\';
}

BOOL CFSUtil::IsPathInFolder(LPCWSTR pszPath, LPCWSTR pszFolder, BOOL bIncludeSubFolders)
{
    if (bIncludeSubFolders)
        return IsPathInFolder(pszPath, pszFolder);
    return pszPath && pszFolder && _wcsicmp(pszPath, pszFolder) == 0;
}

CString CFSUtil::GetRootFolder(LPCWSTR pszPath)
{
    CString strPath(pszPath ? pszPath : L"");
    if (strPath.IsEmpty() || strPath[0] != L'\\' || strPath == L"\\")
        return CString();
    int nSecond = strPath.Find(L'\\', 1);
    return nSecond < 0 ? strPath : strPath.Left(nSecond);
}

CString CFSUtil::GetPathWithoutRoot(LPCWSTR pszPath)
{
    CString strPath(pszPath ? pszPath : L"");
    if (strPath.IsEmpty() || strPath[0] != L'\\')
        return CString();
    int nSecond = strPath.Find(L'\\', 1);
    return nSecond < 0 ? CString(L"\\") : strPath.Mid(nSecond);
}

BOOL CFSUtil::CanonicalPath(LPCWSTR pszPath, CString& strCanonical)
{
    strCanonical.Empty();
    CString strPath(pszPath ? pszPath : L"");
    strPath.Replace(L'/', L'\\');
    if (strPath.IsEmpty() || strPath[0] != L'\\' || strPath.Find(L':') >= 0)
        return FALSE;
    std::vector<CString> arrParts;
    int nPos = 0;
    while (nPos <= strPath.GetLength()) {
        int nNext = strPath.Find(L'\\', nPos);
        if (nNext < 0)
            nNext = strPath.GetLength();
        CString strPart = strPath.Mid(nPos, nNext - nPos);
        nPos = nNext + 1;
        if (strPart.IsEmpty() || strPart == L".")
            continue;
        if (strPart == L"..") {
            if (arrParts.empty())
                return FALSE;
            arrParts.pop_back();
            continue;
        }
        strPart.TrimRight(L". ");
        // "..." and the like name no folder of their own.
        if (strPart.IsEmpty())
            return FALSE;
        arrParts.push_back(strPart);
    }
    for (const CString& strPart : arrParts)
        strCanonical += L"\\" + strPart;
    if (strCanonical.IsEmpty())
        strCanonical = L"\\";
    return TRUE;
}

BOOL CFSUtil::ResolvePath(LPCWSTR pszPath, CString& strResolved)
{
    CString strCanonical;
    if (!CanonicalPath(pszPath, strCanonical)) {
        strResolved.Empty();
        return FALSE;
    }
    // Through links too: a link's own name would let the folder behind it
    // pass for another.
    return CanonicalPath(ce::ResolvedDevicePath((LPCWSTR)strCanonical).c_str(), strResolved);
}

CString CFSUtil::GetParentFolder(LPCWSTR pszPath)
{
    CString strPath(pszPath ? pszPath : L"");
    if (strPath.IsEmpty())
        return CString();
    if (strPath[strPath.GetLength() - 1] == L'\\')
        return strPath;
    int nLast = strPath.ReverseFind(L'\\');
    if (nLast < 0)
        return CString();
    if (nLast == 0)
        return CString(L"\\");
    return strPath.Left(nLast);
}

CString CFSUtil::GetFileNameFromPath(LPCWSTR pszPath)
{
    CString strPath(pszPath ? pszPath : L"");
    if (strPath.IsEmpty() || strPath[strPath.GetLength() - 1] == L'\\')
        return CString();
    int nLast = strPath.ReverseFind(L'\\');
    return nLast < 0 ? strPath : strPath.Mid(nLast + 1);
}

void CFSUtil::RemoveTrailingBackslash(CString& strPath)
{
    int n = strPath.GetLength();
    if (n >= 2 && strPath[n - 1] == L'\\')
        strPath = strPath.Left(n - 1);
}

void CFSUtil::MakeValidFileName(CString& strText)
{
    for (LPCWSTR p = L"\\/:*?<>|"; *p; ++p) {
        WCHAR sz[2] = {*p, 0};
        strText.Replace(sz, L"_");
    }
}

BOOL CFSUtil::MakeSafeFileName(CString& strText)
{
    MakeValidFileName(strText);
    for (int i = 0; i < strText.GetLength(); i++)
        if (strText[i] < 0x20 || strText[i] == L'"')
            strText.SetAt(i, L'_');
    strText.TrimRight(L". ");
    strText.TrimLeft(L" ");
    // Device names stay devices whatever extension follows them.
    CString strStem = strText;
    int nDot = strStem.Find(L'.');
    if (nDot >= 0)
        strStem = strStem.Left(nDot);
    strStem.TrimRight(L" ");
    strStem.MakeUpper();
    BOOL bDevice = strStem == L"CON" || strStem == L"PRN" || strStem == L"AUX" || strStem == L"NUL" ||
                   (strStem.GetLength() == 4 && (strStem.Left(3) == L"COM" || strStem.Left(3) == L"LPT") &&
                    strStem[3] >= L'1' && strStem[3] <= L'9');
    if (strText.IsEmpty() || bDevice) {
        strText.Empty();
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- file system queries

BOOL CFSUtil::FileExists(LPCWSTR pszPath) { return ::FileExists(pszPath); }

BOOL CFSUtil::IsFolder(LPCWSTR pszPath)
{
    DWORD dwAttr = GetFileAttributesW(pszPath);
    if (dwAttr == INVALID_FILE_ATTRIBUTES) {
        AppLogErr(L"  Could not get file attributes for '%s', (%s)...", pszPath,
                  (LPCWSTR)GetSystemErrorText(GetLastError()));
        // Unreadable attributes say nothing about a folder.
        return FALSE;
    }
    return (dwAttr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

BOOL CFSUtil::IsOnMountPoint(LPCWSTR pszPath)
{
    CString strResolved;
    if (!ResolvePath(pszPath, strResolved))
        return FALSE;
    if (IsInMountFolder(strResolved))
        return TRUE;
    CString strRoot = GetRootFolder(strResolved);
    if (strRoot.IsEmpty())
        return FALSE;
    DWORD dwAttr = GetFileAttributesW(strRoot);
    // A failed query is no evidence of a card.
    if (dwAttr == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    return (dwAttr & 0x110) == 0x110;
}

BOOL CFSUtil::GetFileStatus(LPCWSTR pszPath, WIN32_FIND_DATAW& fd)
{
    if (!pszPath || !*pszPath || wcslen(pszPath) >= MAX_PATH)
        return FALSE;
    HANDLE h = FindFirstFileW(pszPath, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(h);
    return TRUE;
}

ULONGLONG CFSUtil::GetFileSize(LPCWSTR pszPath)
{
    WIN32_FIND_DATAW fd;
    if (!GetFileStatus(pszPath, fd))
        return ~0ull;
    return ((ULONGLONG)fd.nFileSizeHigh << 32) | fd.nFileSizeLow;
}

ULONGLONG CFSUtil::GetDiskTotalSize(LPCWSTR pszPath)
{
    ULARGE_INTEGER avail, total, freeBytes;
    if (!GetDiskFreeSpaceExW(pszPath, &avail, &total, &freeBytes))
        return 0;
    return total.QuadPart;
}

ULONGLONG CFSUtil::GetMountFreeSpace(LPCWSTR pszMount)
{
    AppLogTrace(L"CFSUtil::GetMountFreeSpace(strMount = '%s')...", pszMount);
    ULARGE_INTEGER avail, total, freeBytes;
    ULONGLONG qwResult = ~0ull;
    if (GetDiskFreeSpaceExW(pszMount, &avail, &total, &freeBytes)) {
        qwResult = avail.QuadPart;
        AppLogNotice(L"  %I64d bytes available...", qwResult);
    } else {
        AppLogErr(L"  Could not get free disk space, %s", (LPCWSTR)GetSystemErrorText(GetLastError()));
    }
    AppLogTrace(L"CFSUtil::GetMountFreeSpace()");
    return qwResult;
}

ULONGLONG CFSUtil::GetFileSizeOnDisk(LPCWSTR pszPath)
{
    ULONGLONG s = GetFileSize(pszPath);
    if (s == ~0ull)
        return s;
    return RoundToClusters(s, GetClusterSize(pszPath));
}

DWORD CFSUtil::GetClusterSize(LPCWSTR pszPath)
{
    CString strRoot = GetRootFolder(pszPath);
    int nType = GetStorageType(strRoot);
    if (nType < STORAGE_TYPE_FAT12 || nType > STORAGE_TYPE_FAT32)
        return 0;
    FATINFO* v = strRoot.GetLength() > 1 ? GetVolumeFIByName(strRoot.Mid(1)) : nullptr;
    return v ? v->m_dwClusterSize : 0;
}

ULONGLONG CFSUtil::RoundToClusters(ULONGLONG qwSize, DWORD dwClusterSize)
{
    ULONGLONG c = dwClusterSize;
    return c ? c * (qwSize / c) + (qwSize % c ? c : 0) : qwSize;
}

void CFSUtil::GetFileTimeDaysAgo(DWORD dwDays, FILETIME* pft)
{
    // UTC throughout: file times are UTC, so the bound compares with them directly.
    FILETIME ftNow;
    GetSystemTimeAsFileTime(&ftNow);
    ULARGE_INTEGER t;
    t.LowPart = ftNow.dwLowDateTime;
    t.HighPart = ftNow.dwHighDateTime;
    ULONGLONG qwBack = (ULONGLONG)dwDays * 24 * 3600 * 10000000ull;
    t.QuadPart = t.QuadPart > qwBack ? t.QuadPart - qwBack : 0;
    // Whole seconds, as the system clock in seconds gave them.
    t.QuadPart -= t.QuadPart % 10000000ull;
    pft->dwLowDateTime = t.LowPart;
    pft->dwHighDateTime = t.HighPart;
}

// ---------------------------------------------------------------- shares

namespace {

float Share(ULONGLONG qwBytes, ULONGLONG qwCapacity)
{
    // An unknown capacity, or none (a failed size query), gives no share.
    if (qwCapacity == ~0ull || qwCapacity == 0)
        return -1.0f;
    float fBytes = (float)qwBytes;
    float fCapacity = (float)qwCapacity;
    return (float)((double)fBytes * 100.0 / (double)fCapacity);
}

}  // namespace

float CFSUtil::GetPercentOfTotalStorage(ULONGLONG qwBytes) { return Share(qwBytes, CSystem::GetTotalStorageSize()); }

float CFSUtil::GetFilePercentOfTotalStorage(LPCWSTR pszPath)
{
    return Share(GetFileSizeOnDisk(pszPath), CSystem::GetTotalStorageSize());
}

ULONGLONG CFSUtil::GetVolumeCapacity(LPCWSTR pszPath, BOOL bExcludeROM)
{
    CString strRoot = GetRootFolder(pszPath);
    int nType = GetStorageType(strRoot);
    switch (nType) {
    case STORAGE_TYPE_NONE: {
        ULONGLONG qw = CSystem::GetStoreSize();
        if (!bExcludeROM) {
            ULONGLONG qwRom = CSystem::GetROMFileSize();
            if (qwRom == ~0ull)
                return ~0ull;
            qw += qwRom;
        }
        return qw;
    }
    case STORAGE_TYPE_FAT12:
    case STORAGE_TYPE_FAT16:
    case STORAGE_TYPE_FAT32: {
        if (strRoot.GetLength() <= 1)
            return ~0ull;
        FATINFO* v = GetVolumeFIByName(strRoot.Mid(1));
        return v ? v->m_qwTotalBytes : ~0ull;
    }
    default:
        return GetDiskTotalSize(strRoot);
    }
}

float CFSUtil::GetPercentOfVolume(LPCWSTR pszPath, ULONGLONG qwBytes, BOOL bExcludeROM)
{
    return Share(qwBytes, GetVolumeCapacity(pszPath, bExcludeROM));
}

float CFSUtil::GetFilePercentOfVolume(LPCWSTR pszPath, BOOL bOnDisk, BOOL bExcludeROM)
{
    ULONGLONG qwSize = bOnDisk ? GetFileSizeOnDisk(pszPath) : GetFileSize(pszPath);
    return Share(qwSize, GetVolumeCapacity(pszPath, bExcludeROM));
}
