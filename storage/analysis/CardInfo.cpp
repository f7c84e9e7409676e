#include "CardInfo.h"

#include "AppLog.h"
#include "Dsk.h"
#include "FATDefrag.h"
#include "FATHelper.h"
#include "FSStats.h"
#include "FSUtil.h"
#include "ProgramStart.h"
#include "SystemError.h"

namespace {

CString YesNo(BOOL b) { return LoadResString(b ? IDS_CI_YES : IDS_CI_NO); }

CString Hex(LPCWSTR pszFormat, DWORD dw)
{
    CString s;
    s.Format(pszFormat, dw);
    return s;
}

CString SizeText(ULONGLONG qw) { return FormatByteSize(qw, FALSE, TRUE, FALSE); }

// "<n> byte(s) (<size>)", the byte word chosen by the count.
CString BytesText(ULONGLONG qw)
{
    CString s;
    s.Format(L"%I64d %s (%s)", (LONGLONG)qw, (LPCWSTR)LoadResString(qw == 1 ? IDS_CI_BYTE : IDS_CI_BYTES),
             (LPCWSTR)SizeText(qw));
    return s;
}

CString FATTypeName(DWORD dwBits)
{
    switch (dwBits) {
    case 12:
        return L"FAT12";
    case 16:
        return L"FAT16";
    case 32:
        return L"FAT32";
    }
    return CString();
}

// "major.minor", "N/A" when either part is unknown (255).
CString VersionText(DWORD dwMajor, DWORD dwMinor)
{
    if (dwMajor == 255 || dwMinor == 255)
        return LoadResString(IDS_CI_NA);
    CString s;
    s.Format(L"%d.%02d", dwMajor, dwMinor);
    return s;
}

int VersionLevel(DWORD dwMajor, DWORD dwMinor)
{
    return dwMajor == 0 && dwMinor == 0 ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_DOUBTFUL;
}

int NonZeroLevel(DWORD dw) { return dw ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_BAD; }

int MediaDescriptorLevel(DWORD dw) { return dw == 0xF8 ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_DOUBTFUL; }

int RootEntriesLevel(DWORD dw) { return dw == 512 ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_DOUBTFUL; }

// Media type code of a fixed disk.
const DWORD MEDIA_TYPE_FIXED = 5;

// Disk-information flags of the block driver.
const DWORD DISK_FLAG_MBR = 0x1;
const DWORD DISK_FLAG_CHS_UNCERTAIN = 0x2;
const DWORD DISK_FLAG_UNFORMATTED = 0x4;
const DWORD DISK_FLAG_PAGEABLE = 0x8;
const DWORD DISK_FLAG_READONLY = 0x10;

}  // namespace

CCardInfo::CCardInfo() : m_pSink(NULL), m_pDiskInfo(NULL), m_pVolumeInfo(NULL) {}

CCardInfo::~CCardInfo() {}

void CCardInfo::Reset()
{
    m_strResource.Empty();
    m_pSink = NULL;
    m_pDiskInfo = NULL;
    m_pVolumeInfo = NULL;
}

BOOL CCardInfo::Initialize(LPCWSTR pszResource, ICardInfoSink* pSink)
{
    AppLogTrace(L"CCardInfo::Initialize(strResource = '%s')...", pszResource);
    Reset();
    m_strResource = pszResource;
    m_pSink = pSink;
    m_pDiskInfo = CFSUtil::GetRawCardDI(pszResource);
    if (m_pDiskInfo)
        AppLogNotice(L"  Raw device found...");
    else
        AppLogWarn(L"  Raw device not found...");
    m_pVolumeInfo = CFSUtil::GetVolumeFIByName(pszResource);
    if (m_pVolumeInfo)
        AppLogNotice(L"  Logical volume found...");
    else
        AppLogWarn(L"  Logical volume not found...");
    AppLogTrace(L"CCardInfo::Initialize()");
    return TRUE;
}

CARDINFOSWITCHES CCardInfo::m_Switches;

BOOL CCardInfo::CollectAll(LPCWSTR pszResource, ICardInfoSink* pSink)
{
    AppLogTrace(L"CCardInfo::CollectAll(strResource = '%s')...", pszResource);
    Initialize(pszResource, pSink);
    if (m_Switches.bBPB)
        _collectBPB();
    if (m_Switches.bDskInfo)
        _collectDSKINFO();
    if (m_Switches.bFatInfo)
        _collectFATINFO();
    if (m_Switches.bFSStats)
        _collectFSStats();
    if (m_Switches.bFragStats)
        _collectFragStats();
    AppLogTrace(L"CCardInfo::CollectAll()");
    return TRUE;
}

BOOL CCardInfo::AddItem(int nCategory, LPCWSTR pszName, LPCWSTR pszValue, LPCWSTR pszDescription, int nLevel)
{
    if (!m_pSink)
        return FALSE;
    CARDINFOITEM item;
    item.m_nLevel = nLevel;
    item.m_nCategory = nCategory;
    item.m_strName = pszName;
    item.m_nFlag = 1;
    item.m_strValue = pszValue;
    item.m_strDescription = pszDescription;
    m_pSink->AddItem(item);
    return TRUE;
}

BOOL CCardInfo::Add(int nCategory, UINT nNameID, LPCWSTR pszValue, UINT nDescriptionID, int nLevel)
{
    return AddItem(nCategory, LoadResString(nNameID), pszValue, LoadResString(nDescriptionID), nLevel);
}

BOOL CCardInfo::AddNumber(int nCategory, UINT nNameID, DWORD dwValue, UINT nDescriptionID, int nLevel)
{
    CString s;
    s.Format(L"%d", dwValue);
    return Add(nCategory, nNameID, s, nDescriptionID, nLevel);
}

BOOL CCardInfo::AddFSInfoSector(int nCategory, DWORD dwSector)
{
    if (dwSector == 0xFFFFFFFF)
        return Add(nCategory, IDS_CI_FSINFO_SECTOR, LoadResString(IDS_CI_NA), IDS_CI_FSINFO_SECTOR_HELP,
                   CARDINFO_LEVEL_INFO);
    return AddNumber(nCategory, IDS_CI_FSINFO_SECTOR, dwSector, IDS_CI_FSINFO_SECTOR_HELP, CARDINFO_LEVEL_INFO);
}

CString CCardInfo::GetCategoryHelp(int nCategory)
{
    switch (nCategory) {
    case CARDINFO_CAT_DEVICE:
        return LoadResString(IDS_CI_DEVICE_HELP);
    case CARDINFO_CAT_VOLUME:
        return LoadResString(IDS_CI_VOLUME_HELP);
    case CARDINFO_CAT_BPB:
        return LoadResString(IDS_CI_BPB_HELP);
    case CARDINFO_CAT_FSSTATS:
        return LoadResString(IDS_CI_FSSTATS_HELP);
    case CARDINFO_CAT_FRAGSTATS:
        return LoadResString(IDS_CI_FRAGSTATS_HELP);
    }
    return CString();
}

int CCardInfo::BytesPerSectorLevel(DWORD dwBytesPerSector)
{
    switch (dwBytesPerSector) {
    case 512:
        return CARDINFO_LEVEL_FINE;
    case 1024:
    case 2048:
    case 4096:
        return CARDINFO_LEVEL_DOUBTFUL;
    }
    return CARDINFO_LEVEL_BAD;
}

int CCardInfo::SectorsPerClusterLevel(DWORD dwSectorsPerCluster, DWORD dwBytesPerSector)
{
    if (dwSectorsPerCluster == 0 || dwSectorsPerCluster > 128 || (dwSectorsPerCluster & (dwSectorsPerCluster - 1)))
        return CARDINFO_LEVEL_BAD;
    // 64-bit: a bogus sector size must not wrap below the limit.
    return (ULONGLONG)dwSectorsPerCluster * dwBytesPerSector > 32768 ? CARDINFO_LEVEL_DOUBTFUL : CARDINFO_LEVEL_FINE;
}

int CCardInfo::ClusterSizeLevel(DWORD dwClusterSize)
{
    return dwClusterSize <= 32768 ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_DOUBTFUL;
}

int CCardInfo::SlackLevel(float fSlack)
{
    if (fSlack < 5.0f)
        return CARDINFO_LEVEL_FINE;
    return fSlack < 10.0f ? CARDINFO_LEVEL_DOUBTFUL : CARDINFO_LEVEL_BAD;
}

int CCardInfo::FragmentationLevel(float fFragmentation)
{
    if (fFragmentation < 10.0f)
        return CARDINFO_LEVEL_FINE;
    return fFragmentation < 20.0f ? CARDINFO_LEVEL_DOUBTFUL : CARDINFO_LEVEL_BAD;
}

BOOL CCardInfo::_collectDSKINFO()
{
    AppLogTrace(L"CCardInfo::_collectDSKINFO()...");
    const DSKINFO* d = m_pDiskInfo;
    if (!d) {
        AppLogWarn(L"  No DSKINFO for the volume given, aborting...");
        AppLogTrace(L"CCardInfo::_collectDSKINFO()");
        return FALSE;
    }
    if (m_pSink) {
        const int c = CARDINFO_CAT_DEVICE;
        const int info = CARDINFO_LEVEL_INFO;
        m_pSink->BeginCategory(c);
        Add(c, IDS_CI_RESOURCE, OwnedText(d->m_pszDeviceName), IDS_CI_RESOURCE_HELP, info);
        Add(c, IDS_CI_CARD_TYPE, CDsk::GetCardTypeName(d->m_dwCardType, FALSE), IDS_CI_CARD_TYPE_HELP, info);
        if (d->m_bDeviceInfoValid) {
            Add(c, IDS_CI_DEVICE_CLASS, OwnedText(d->m_pszDeviceClassText), IDS_CI_DEVICE_CLASS_HELP, info);
            Add(c, IDS_CI_DEVICE_TYPE, OwnedText(d->m_pszDeviceTypeText), IDS_CI_DEVICE_TYPE_HELP, info);
            Add(c, IDS_CI_DEVICE_FLAGS, OwnedText(d->m_pszDeviceFlagsText), IDS_CI_DEVICE_FLAGS_HELP, info);
            Add(c, IDS_CI_PROFILE, OwnedText(d->m_pszProfileName), IDS_CI_PROFILE_HELP, info);
        }
        Add(c, IDS_CI_DEVICE_SERIAL, OwnedText(d->m_pszSerialNumber), IDS_CI_DEVICE_SERIAL_HELP, info);
        Add(c, IDS_CI_MANUFACTURER_ID, OwnedText(d->m_pszManufacturerID), IDS_CI_MANUFACTURER_ID_HELP, info);
        Add(c, IDS_CI_MANUFACTURER, OwnedText(d->m_pszVendorName), IDS_CI_MANUFACTURER_HELP, info);
        Add(c, IDS_CI_DETAILS, OwnedText(d->m_pszDetails), IDS_CI_DETAILS_HELP, info);
        AddNumber(c, IDS_CI_HEADS, d->m_dwHeads, IDS_CI_HEADS_HELP, info);
        AddNumber(c, IDS_CI_CYLINDERS, d->m_dwCylinders, IDS_CI_CYLINDERS_HELP, info);
        AddNumber(c, IDS_CI_TOTAL_SECTORS, d->m_dwTotalSectors, IDS_CI_TOTAL_SECTORS_HELP, info);
        AddNumber(c, IDS_CI_BYTES_PER_SECTOR, d->m_dwBytesPerSector, IDS_CI_BYTES_PER_SECTOR_HELP,
                  BytesPerSectorLevel(d->m_dwBytesPerSector));
        DWORD f = d->m_dwDiskFlags;
        Add(c, IDS_CI_DISK_FLAGS, Hex(L"0x%04x", f), IDS_CI_DISK_FLAGS_HELP, info);
        Add(c, IDS_CI_HAS_MBR, YesNo(f & DISK_FLAG_MBR), IDS_CI_HAS_MBR_HELP, info);
        Add(c, IDS_CI_CHS_UNCERTAIN, YesNo(f & DISK_FLAG_CHS_UNCERTAIN), IDS_CI_CHS_UNCERTAIN_HELP, info);
        Add(c, IDS_CI_FORMAT_NEEDED, YesNo(f & DISK_FLAG_UNFORMATTED), IDS_CI_FORMAT_NEEDED_HELP,
            (f & DISK_FLAG_UNFORMATTED) ? CARDINFO_LEVEL_DOUBTFUL : CARDINFO_LEVEL_FINE);
        Add(c, IDS_CI_PAGEABLE, YesNo(f & DISK_FLAG_PAGEABLE), IDS_CI_PAGEABLE_HELP, info);
        Add(c, IDS_CI_READ_ONLY, YesNo(f & DISK_FLAG_READONLY), IDS_CI_READ_ONLY_HELP, info);
        CString strSize;
        strSize.Format(L"%I64d %s (%s)", (LONGLONG)d->m_qwSize, (LPCWSTR)LoadResString(IDS_CI_BYTES),
                       (LPCWSTR)SizeText(d->m_qwSize));
        Add(c, IDS_CI_PHYSICAL_SIZE, strSize, IDS_CI_PHYSICAL_SIZE_HELP, info);
        m_pSink->EndCategory(c);
    }
    AppLogTrace(L"CCardInfo::_collectDSKINFO()");
    return TRUE;
}

BOOL CCardInfo::_collectFATINFO()
{
    AppLogTrace(L"CCardInfo::_collectFATINFO()...");
    const FATINFO* v = m_pVolumeInfo;
    if (!v) {
        AppLogWarn(L"  No FATINFO for the volume given, aborting...");
        AppLogTrace(L"CCardInfo::_collectFATINFO()");
        return FALSE;
    }
    if (m_pSink) {
        const int c = CARDINFO_CAT_VOLUME;
        const int info = CARDINFO_LEVEL_INFO;
        m_pSink->BeginCategory(c);
        CString strType = FATTypeName(v->m_dwFATType);
        if (strType.IsEmpty())
            Add(c, IDS_CI_FILE_SYSTEM, LoadResString(IDS_CI_NA), IDS_CI_FILE_SYSTEM_HELP, CARDINFO_LEVEL_BAD);
        else
            Add(c, IDS_CI_FILE_SYSTEM, strType, IDS_CI_FILE_SYSTEM_HELP, CARDINFO_LEVEL_FINE);
        Add(c, IDS_CI_VOLUME_NAME, OwnedText(v->m_pszVolumeDevice), IDS_CI_VOLUME_NAME_HELP, info);
        CString strMount;
        strMount.Format(L"\\%s", OwnedText(v->m_pszMountName));
        Add(c, IDS_CI_MOUNT_POINT, strMount, IDS_CI_MOUNT_POINT_HELP, info);
        // A card without a FAT volume has no volume figures to show.
        if (!v->m_bFileStore && !v->m_bNetwork && v->m_nRawOnlyIndex == -1) {
            Add(c, IDS_CI_FS_VERSION, VersionText(v->m_dwVersionMajor, v->m_dwVersionMinor), IDS_CI_FS_VERSION_HELP,
                VersionLevel(v->m_dwVersionMajor, v->m_dwVersionMinor));
            Add(c, IDS_CI_MEDIA_TYPE, Hex(L"0x%02x", v->m_dwMediaType), IDS_CI_MEDIA_TYPE_HELP, info);
            Add(c, IDS_CI_MEDIA_DESCRIPTOR, Hex(L"0x%02x", v->m_dwMediaDescriptor), IDS_CI_MEDIA_DESCRIPTOR_HELP,
                MediaDescriptorLevel(v->m_dwMediaDescriptor));
            Add(c, IDS_CI_SPL_FUNCTIONS, Hex(L"0x%04x", v->m_dwSplFunctions), IDS_CI_SPL_FUNCTIONS_HELP, info);
            Add(c, IDS_CI_VOLUME_DEVICE_TYPE, CDsk::GetMediaTypeName(v->m_dwDevType), IDS_CI_VOLUME_DEVICE_TYPE_HELP,
                v->m_dwDevType == MEDIA_TYPE_FIXED ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_DOUBTFUL);
            CString strAttr;
            strAttr.Format(L"0x%02x, [%s]", v->m_dwDevAttr, (LPCWSTR)CDsk::GetDeviceFlagsText(v->m_dwDevAttr));
            Add(c, IDS_CI_DEVICE_ATTRIBUTES, strAttr, IDS_CI_DEVICE_ATTRIBUTES_HELP, info);
            Add(c, IDS_CI_EXT_FLAGS, Hex(L"0x%04x", v->m_dwExtFlags), IDS_CI_EXT_FLAGS_HELP, info);
            AddNumber(c, IDS_CI_HEADS, v->m_dwHeads, IDS_CI_HEADS_HELP, info);
            AddNumber(c, IDS_CI_CYLINDERS, v->m_dwCylinders, IDS_CI_CYLINDERS_HELP, info);
            AddNumber(c, IDS_CI_TOTAL_SECTORS, v->m_dwPartitionSectors, IDS_CI_VOLUME_SECTORS_HELP, info);
            AddNumber(c, IDS_CI_RESERVED_SECTORS, v->m_dwReservedSectors, IDS_CI_RESERVED_SECTORS_HELP, info);
            AddNumber(c, IDS_CI_HIDDEN_SECTORS, v->m_dwHiddenSectors, IDS_CI_HIDDEN_SECTORS_HELP, info);
            AddNumber(c, IDS_CI_BYTES_PER_SECTOR, v->m_dwSectorSize, IDS_CI_BYTES_PER_SECTOR_HELP,
                      BytesPerSectorLevel(v->m_dwSectorSize));
            AddNumber(c, IDS_CI_SECTORS_PER_TRACK, v->m_dwSectorsPerTrack, IDS_CI_SECTORS_PER_TRACK_HELP,
                      NonZeroLevel(v->m_dwSectorsPerTrack));
            AddNumber(c, IDS_CI_SECTORS_PER_CLUSTER, v->m_dwSectorsPerCluster, IDS_CI_SECTORS_PER_CLUSTER_HELP,
                      SectorsPerClusterLevel(v->m_dwSectorsPerCluster, v->m_dwSectorSize));
            AddNumber(c, IDS_CI_CLUSTER_SIZE, v->m_dwClusterSize, IDS_CI_CLUSTER_SIZE_HELP,
                      ClusterSizeLevel(v->m_dwClusterSize));
            AddNumber(c, IDS_CI_SECTORS_PER_FAT, v->m_dwSectorsPerFAT, IDS_CI_SECTORS_PER_FAT_HELP, info);
            AddNumber(c, IDS_CI_FAT_COPIES, v->m_dwFATCopies, IDS_CI_FAT_COPIES_HELP,
                      v->m_dwFATCopies > 1 ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_DOUBTFUL);
            if (v->m_dwFATType == 12 || v->m_dwFATType == 16)
                AddNumber(c, IDS_CI_ROOT_ENTRIES, v->m_dwRootEntries, IDS_CI_ROOT_ENTRIES_HELP,
                          RootEntriesLevel(v->m_dwRootEntries));
            if (v->m_dwFATType == 32) {
                AddNumber(c, IDS_CI_ROOT_CLUSTER, v->m_dwRootStartCluster, IDS_CI_ROOT_CLUSTER_HELP, info);
                AddFSInfoSector(c, v->m_dwFSInfoSector);
            }
            AddNumber(c, IDS_CI_BACKUP_BOOT, v->m_dwBackupBootSector, IDS_CI_BACKUP_BOOT_HELP, info);
            AddNumber(c, IDS_CI_USABLE_CLUSTERS, v->m_dwUsableClusters, IDS_CI_USABLE_CLUSTERS_HELP, info);
            AddNumber(c, IDS_CI_USED_CLUSTERS, v->m_dwUsedClusters, IDS_CI_USED_CLUSTERS_HELP, info);
            AddNumber(c, IDS_CI_FREE_CLUSTERS, v->m_dwFreeClusters, IDS_CI_FREE_CLUSTERS_HELP, info);
            CString s;
            s.Format(L"%I64d bytes (%s)", (LONGLONG)v->m_qwTotalBytes, (LPCWSTR)SizeText(v->m_qwTotalBytes));
            Add(c, IDS_CI_TOTAL_SIZE, s, IDS_CI_TOTAL_SIZE_HELP, info);
            s.Format(L"%.2f%%, %I64d bytes (%s)", (double)v->m_fFreeShare, (LONGLONG)v->m_qwFreeBytes,
                     (LPCWSTR)SizeText(v->m_qwFreeBytes));
            Add(c, IDS_CI_FREE_SIZE, s, IDS_CI_FREE_SIZE_HELP, info);
            s.Format(L"%.2f%%, %I64d bytes (%s)", (double)v->m_fUsedShare, (LONGLONG)v->m_qwUsedBytes,
                     (LPCWSTR)SizeText(v->m_qwUsedBytes));
            Add(c, IDS_CI_USED_SIZE, s, IDS_CI_USED_SIZE_HELP, info);
        }
        m_pSink->EndCategory(c);
    }
    AppLogTrace(L"CCardInfo::_collectFATINFO()");
    return TRUE;
}

BOOL CCardInfo::_collectBPB()
{
    AppLogTrace(L"CCardInfo::_collectBPB()...");
    if (m_pSink) {
        const int c = CARDINFO_CAT_BPB;
        const int info = CARDINFO_LEVEL_INFO;
        FATVOLUME vol;
        if (!CFATHelper::FATInit(&vol, m_strResource)) {
            m_pSink->EndCategory(c);
        } else {
            m_pSink->BeginCategory(c);
            BOOL bFAT32 = vol.m_bFATType == FAT_TYPE_FAT32;
            BOOL bFAT1216 = vol.m_bFATType == FAT_TYPE_FAT12 || vol.m_bFATType == FAT_TYPE_FAT16;
            CString s = vol.m_bFATType == FAT_TYPE_FAT12   ? L"FAT12"
                        : vol.m_bFATType == FAT_TYPE_FAT16 ? L"FAT16"
                        : bFAT32                           ? L"FAT32"
                                                           : L"???";
            Add(c, IDS_CI_FILE_SYSTEM, s, IDS_CI_FILE_SYSTEM_HELP,
                bFAT32 || bFAT1216 ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_BAD);
            s.Format(L"[%s]", vol.m_strFSType.c_str());
            Add(c, IDS_CI_FS_TYPE, s, IDS_CI_FS_TYPE_HELP, info);
            Add(c, IDS_CI_MEDIA_DESCRIPTOR, Hex(L"0x%02x", vol.m_bMedia), IDS_CI_MEDIA_DESCRIPTOR_HELP,
                MediaDescriptorLevel(vol.m_bMedia));
            s.Format(L"[%s]", vol.m_strOEMName.c_str());
            Add(c, IDS_CI_OEM_NAME, s, IDS_CI_OEM_NAME_HELP, info);
            s.Format(L"[%s]", vol.m_strVolumeLabel.c_str());
            Add(c, IDS_CI_VOLUME_LABEL, s, IDS_CI_VOLUME_LABEL_HELP, info);
            // Unsigned: serials past 2^31 are common and must not show as negative.
            s.Format(L"%010u (0x%08x)", vol.m_dwSerialNumber, vol.m_dwSerialNumber);
            Add(c, IDS_CI_SERIAL, s, IDS_CI_SERIAL_HELP, info);
            Add(c, IDS_CI_COMPRESSED, YesNo(vol.m_bCompressed), IDS_CI_COMPRESSED_HELP, info);
            AddNumber(c, IDS_CI_HEADS, vol.m_dwHeads, IDS_CI_HEADS_HELP, NonZeroLevel(vol.m_dwHeads));
            AddNumber(c, IDS_CI_TOTAL_SECTORS, vol.m_dwTotalSectors, IDS_CI_TOTAL_SECTORS_HELP,
                      NonZeroLevel(vol.m_dwTotalSectors));
            AddNumber(c, IDS_CI_SECTORS_PER_TRACK, vol.m_dwSectorsPerTrack, IDS_CI_SECTORS_PER_TRACK_HELP,
                      NonZeroLevel(vol.m_dwSectorsPerTrack));
            AddNumber(c, IDS_CI_SECTORS_PER_CLUSTER, vol.m_dwSectorsPerCluster, IDS_CI_SECTORS_PER_CLUSTER_HELP,
                      SectorsPerClusterLevel(vol.m_dwSectorsPerCluster, vol.m_dwBytesPerSector));
            AddNumber(c, IDS_CI_BYTES_PER_SECTOR, vol.m_dwBytesPerSector, IDS_CI_BYTES_PER_SECTOR_HELP,
                      BytesPerSectorLevel(vol.m_dwBytesPerSector));
            AddNumber(c, IDS_CI_RESERVED_SECTORS, vol.m_dwReservedSectors, IDS_CI_RESERVED_SECTORS_HELP, info);
            AddNumber(c, IDS_CI_HIDDEN_SECTORS, vol.m_dwHiddenSectors, IDS_CI_HIDDEN_SECTORS_HELP, info);
            AddNumber(c, IDS_CI_BOOT_SECTOR, vol.m_dwBootSector, IDS_CI_BOOT_SECTOR_HELP, info);
            if (bFAT32)
                AddFSInfoSector(c, vol.m_dwFSInfoSector);
            AddNumber(c, IDS_CI_DATA_SECTORS, vol.m_dwDataSectors, IDS_CI_DATA_SECTORS_HELP,
                      NonZeroLevel(vol.m_dwDataSectors));
            AddNumber(c, IDS_CI_FIRST_DATA_SECTOR, vol.m_dwFirstDataSector, IDS_CI_FIRST_DATA_SECTOR_HELP, info);
            if (bFAT1216) {
                BOOL bRootFine = vol.m_dwRootEntries != 0 &&
                                 vol.m_dwRootDirSectors * vol.m_dwBytesPerSector / vol.m_dwRootEntries == 32;
                AddNumber(c, IDS_CI_ROOT_SECTORS, vol.m_dwRootDirSectors, IDS_CI_ROOT_SECTORS_HELP,
                          bRootFine ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_DOUBTFUL);
                AddNumber(c, IDS_CI_FIRST_ROOT_SECTOR, vol.m_dwFirstRootDirSector, IDS_CI_FIRST_ROOT_SECTOR_HELP, info);
                AddNumber(c, IDS_CI_ROOT_ENTRIES, vol.m_dwRootEntries, IDS_CI_ROOT_ENTRIES_HELP,
                          RootEntriesLevel(vol.m_dwRootEntries));
            }
            if (bFAT32)
                AddNumber(c, IDS_CI_ROOT_CLUSTER, vol.m_dwRootCluster, IDS_CI_ROOT_CLUSTER_HELP, info);
            DWORD dwClusterSize = vol.m_dwBytesPerSector * vol.m_dwSectorsPerCluster;
            AddNumber(c, IDS_CI_CLUSTER_SIZE, dwClusterSize, IDS_CI_CLUSTER_SIZE_HELP, ClusterSizeLevel(dwClusterSize));
            AddNumber(c, IDS_CI_TOTAL_CLUSTERS, vol.m_dwClusterCount, IDS_CI_TOTAL_CLUSTERS_HELP, info);
            if (bFAT32)
                Add(c, IDS_CI_FS_VERSION, VersionText(vol.m_bFATVersionMajor, vol.m_bFATVersionMinor),
                    IDS_CI_FS_VERSION_HELP, VersionLevel(vol.m_bFATVersionMajor, vol.m_bFATVersionMinor));
            AddNumber(c, IDS_CI_SECTORS_PER_FAT, vol.m_dwSectorsPerFAT, IDS_CI_SECTORS_PER_FAT_HELP, info);
            AddNumber(c, IDS_CI_FAT_COPIES, vol.m_dwNumFATs, IDS_CI_FAT_COPIES_HELP,
                      vol.m_dwNumFATs ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_DOUBTFUL);
            if (vol.m_lActiveFAT == -1)
                s = LoadResString(IDS_CI_MIRRORED_FAT, vol.m_dwExtFlags & 0xF);
            else
                s.Format(L"%d", vol.m_lActiveFAT);
            Add(c, IDS_CI_ACTIVE_FAT, s, IDS_CI_ACTIVE_FAT_HELP, info);
            AddNumber(c, IDS_CI_FIRST_FAT_SECTOR, vol.m_dwFirstFATSector, IDS_CI_FIRST_FAT_SECTOR_HELP, info);
            Add(c, IDS_CI_CLEAN_SHUTDOWN, YesNo(vol.m_bCleanShutdown), IDS_CI_CLEAN_SHUTDOWN_HELP,
                vol.m_bCleanShutdown ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_BAD);
            Add(c, IDS_CI_IO_ERRORS, YesNo(!vol.m_bNoIOErrors), IDS_CI_IO_ERRORS_HELP,
                vol.m_bNoIOErrors ? CARDINFO_LEVEL_FINE : CARDINFO_LEVEL_BAD);
            CFATHelper::FATClose(&vol);
            m_pSink->EndCategory(c);
        }
    }
    AppLogTrace(L"CCardInfo::_collectBPB()");
    return TRUE;
}

BOOL CCardInfo::_collectFSStats()
{
    AppLogTrace(L"CCardInfo::_collectFSStats()...");
    // A card without a FAT volume shows nothing of it in its folder: counting
    // that folder would describe whatever lies behind it.
    if (m_pVolumeInfo && m_pVolumeInfo->m_nRawOnlyIndex != -1) {
        AppLogWarn(L"  '%s' holds no FAT volume: no file system statistics", (LPCWSTR)m_strResource);
        if (m_pSink)
            m_pSink->EndCategory(CARDINFO_CAT_FSSTATS);
        AppLogTrace(L"CCardInfo::_collectFSStats()");
        return FALSE;
    }
    if (m_pSink) {
        const int c = CARDINFO_CAT_FSSTATS;
        const int info = CARDINFO_LEVEL_INFO;
        m_pSink->BeginCategory(c);
        CFSStats stats;
        CString strPath;
        strPath.Format(L"\\%s", (LPCWSTR)m_strResource);
        stats.CollectStats(strPath, NULL, NULL);
        const CFSSTATS& s = stats.m_stats;
        AddNumber(c, IDS_CI_FILES, s.m_dwFiles, IDS_CI_FILES_HELP, info);
        AddNumber(c, IDS_CI_ARCHIVE_FILES, s.m_dwArchiveFiles, IDS_CI_ARCHIVE_FILES_HELP, info);
        AddNumber(c, IDS_CI_READONLY_FILES, s.m_dwReadOnlyFiles, IDS_CI_READONLY_FILES_HELP, info);
        AddNumber(c, IDS_CI_SYSTEM_FILES, s.m_dwSystemFiles, IDS_CI_SYSTEM_FILES_HELP, info);
        AddNumber(c, IDS_CI_HIDDEN_FILES, s.m_dwHiddenFiles, IDS_CI_HIDDEN_FILES_HELP, info);
        AddNumber(c, IDS_CI_FOLDERS, s.m_dwFolders, IDS_CI_FOLDERS_HELP, info);
        AddNumber(c, IDS_CI_ARCHIVE_FOLDERS, s.m_dwArchiveFolders, IDS_CI_ARCHIVE_FOLDERS_HELP, info);
        AddNumber(c, IDS_CI_READONLY_FOLDERS, s.m_dwReadOnlyFolders, IDS_CI_READONLY_FOLDERS_HELP, info);
        AddNumber(c, IDS_CI_SYSTEM_FOLDERS, s.m_dwSystemFolders, IDS_CI_SYSTEM_FOLDERS_HELP, info);
        AddNumber(c, IDS_CI_HIDDEN_FOLDERS, s.m_dwHiddenFolders, IDS_CI_HIDDEN_FOLDERS_HELP, info);
        Add(c, IDS_CI_DATA_SIZE, BytesText(s.m_qwFileSize), IDS_CI_DATA_SIZE_HELP, info);
        Add(c, IDS_CI_SPACE_USED, BytesText(s.m_qwFileSizeOnDisk), IDS_CI_SPACE_USED_HELP, info);
        CString strSlack;
        strSlack.Format(L"%.2f%%, %s", (double)s.m_fSlack, (LPCWSTR)BytesText(s.m_qwWasted));
        Add(c, IDS_CI_SLACK, strSlack, IDS_CI_SLACK_HELP, SlackLevel(s.m_fSlack));
        m_pSink->EndCategory(c);
    }
    AppLogTrace(L"CCardInfo::_collectFSStats()");
    return TRUE;
}

BOOL CCardInfo::_collectFragStats()
{
    AppLogTrace(L"CCardInfo::_collectFragStats()...");
    if (m_pSink) {
        FATVOLUME vol;
        if (CFATHelper::FATInit(&vol, m_strResource)) {
            const int c = CARDINFO_CAT_FRAGSTATS;
            const int info = CARDINFO_LEVEL_INFO;
            CFATDefrag defrag;
            m_pSink->BeginCategory(c);
            defrag.CheckFragmentation(&vol, NULL);
            const DEFRAGSTATS& d = defrag.m_stats;
            float f = d.m_fTotalFragmentation;
            int nLevel = FragmentationLevel(f);
            CString s;
            s.Format(L"%.2f%%", (double)f);
            Add(c, IDS_CI_FRAGMENTATION, s, IDS_CI_FRAGMENTATION_HELP, nLevel);
            Add(c, IDS_CI_DEFRAG_NEEDED, YesNo(!(f < 10.0f)), IDS_CI_DEFRAG_NEEDED_HELP, nLevel);
            auto pair = [&](UINT nName, DWORD dwPart, DWORD dwWhole, UINT nHelp) {
                CString t;
                t.Format(L"%d/%d", dwPart, dwWhole);
                Add(c, nName, t, nHelp, info);
            };
            pair(IDS_CI_FRAG_CLUSTERS, d.m_dwFragmentedFileClusters + d.m_dwFragmentedFolderClusters,
                 d.m_dwFileClusters + d.m_dwFolderClusters, IDS_CI_FRAG_CLUSTERS_HELP);
            pair(IDS_CI_FRAG_FILES, d.m_dwFragmentedFiles, d.m_dwFiles, IDS_CI_FRAG_FILES_HELP);
            pair(IDS_CI_FRAG_FILE_CLUSTERS, d.m_dwFragmentedFileClusters, d.m_dwFileClusters,
                 IDS_CI_FRAG_FILE_CLUSTERS_HELP);
            pair(IDS_CI_FRAG_FOLDERS, d.m_dwFragmentedFolders, d.m_dwFolders, IDS_CI_FRAG_FOLDERS_HELP);
            pair(IDS_CI_FRAG_FOLDER_CLUSTERS, d.m_dwFragmentedFolderClusters, d.m_dwFolderClusters,
                 IDS_CI_FRAG_FOLDER_CLUSTERS_HELP);
            m_pSink->EndCategory(c);
            CFATHelper::FATClose(&vol);
        }
    }
    AppLogTrace(L"CCardInfo::_collectFragStats()");
    return TRUE;
}
