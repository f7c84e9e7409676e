// Opening and closing a volume: the boot sector search, BPB validation and
// decoding, the engine-wide state.
#include "FATHelper.h"
#include "Dsk.h"
#include "FATDskIO.h"
#include "FATLog.h"
#include "StorageSettings.h"
#include "ce/fatlayout.h"

#include <cstring>

namespace {

FATSETTINGS g_settings;  // zeros until the first Reset
IFSNotify* g_pNotify = NULL;
IFATSectorIO* g_pSectorIO = NULL;
IRawDeviceLookup* g_pDeviceLookup = NULL;
CFATDskIO g_dskIO;  // the bound raw device of the open volume

std::wstring AnsiText(const BYTE* p, int n)
{
    wchar_t buf[16] = {0};
    int len = ::MultiByteToWideChar(CP_ACP, 0, (LPCSTR)p, n, buf, 15);
    return std::wstring(buf, len > 0 ? len : 0);
}

LPCWSTR Bool(BOOL b) { return b ? L"TRUE" : L"FALSE"; }

BOOL HasJump(const BYTE* p) { return (p[0] == 0xEB && p[2] == 0x90) || p[0] == 0xE9; }

BOOL IsPowerOfTwoUpTo128(DWORD v) { return v >= 1 && v <= 128 && (v & (v - 1)) == 0; }

BOOL IsValidSectorSize(DWORD v) { return v == 512 || v == 1024 || v == 2048 || v == 4096; }

}  // namespace

FATVOLUME::FATVOLUME()
{
    // Plain data first, then the members with constructors keep their state.
    m_hDevice = 0;
    m_dwBytesPerSector = m_dwSectorsPerCluster = m_dwReservedSectors = m_dwNumFATs = 0;
    m_dwRootEntries = m_dwTotalSectors = m_dwSectorsPerTrack = m_dwHeads = m_dwHiddenSectors = 0;
    m_bMedia = 0;
    m_dwSectorsPerFAT = 0;
    m_lActiveFAT = 0;
    m_bFATVersionMajor = m_bFATVersionMinor = 0xFF;
    m_dwRootCluster = m_dwFSInfoSector = 0xFFFFFFFF;
    m_dwRootDirSectors = 0;
    m_dwSerialNumber = 0xFFFFFFFF;
    m_dwDataSectors = m_dwClusterCount = 0;
    m_bFATType = 0;
    m_dwFirstDataSector = m_dwFirstFATSector = m_dwBootSector = 0;
    m_dwFirstRootDirSector = 0xFFFFFFFF;
    m_bCleanShutdown = m_bNoIOErrors = TRUE;
    m_bCompressed = FALSE;
    m_dwExtFlags = 0;
    m_bFATCached = m_bFATCacheDynamic = FALSE;
    m_dwCachedFAT = 0;
    m_bFATWriteBack = m_bFATReadOnDemand = FALSE;
    m_pFATBuffer = NULL;
    m_pFATSlotTable = NULL;
    m_pFATStatus = NULL;
    m_dwFATSlots = m_dwFATHits = m_dwFATMisses = 0;
    m_pClustBuffer = NULL;
    m_pClustSlotTable = NULL;
    m_dwClustSlots = m_dwClustHits = m_dwClustMisses = 0;
    m_bOpen = FALSE;
    m_bVolumeWritten = FALSE;
    m_pIO = NULL;
    m_dwDeviceSectors = 0;
    m_bFATChanged = FALSE;
}

FATVOLUME::~FATVOLUME()
{
    // A caller that forgot FATClose must not leak the caches.
    if (m_pFATBuffer)
        ::LocalFree(m_pFATBuffer);
    if (m_pFATSlotTable)
        ::LocalFree(m_pFATSlotTable);
    if (m_pFATStatus)
        ::LocalFree(m_pFATStatus);
    if (m_pClustBuffer)
        ::LocalFree(m_pClustBuffer);
    if (m_pClustSlotTable)
        ::LocalFree(m_pClustSlotTable);
}

// ---------------------------------------------------------------------------
// Engine-wide state

FATSETTINGS& CFATHelper::Settings() { return g_settings; }

BOOL CFATHelper::Initialize()
{
    AppLogTrace(L"CFATHelper::Initialize()...");
    AppLogNotice(L"FATHelper version: v1.6 (FAT12/FAT16/FAT32)");
    Reset();
    AppLogTrace(L"CFATHelper::Initialize()");
    return TRUE;
}

BOOL CFATHelper::Reset()
{
    AppLogTrace(L"CFATHelper::Reset()...");
    FATSETTINGS& s = g_settings;
    // The cache switches come from the program's settings as it last filled
    // them; a changed setting reaches the engine only through the next Reset.
    const STORAGESETTINGS& cfg = StorageSettings();
    s.m_bCacheFAT = cfg.FAT_Cache_Enable;
    s.m_bFATCacheIsDynamic = cfg.FAT_Cache_Is_Dynamic;
    s.m_bFATCacheIsWriteBack = cfg.FAT_Cache_Is_Write_Back;
    s.m_bFATCacheIsReadOnDemand = cfg.FAT_Cache_Is_Read_On_Demand;
    s.m_dwFATCacheInitialSize = cfg.FAT_Cache_Init_Size;
    s.m_bCacheClusters = cfg.Cluster_Cache_Enable;
    s.m_dwClusterCacheInitialSize = cfg.Cluster_Cache_Init_Size;
    s.m_dwFATCacheMinSize = 4;
    s.m_dwFATCacheHitRefCountIncrease = 3;
    s.m_dwFATCacheRefCountNew = 20;
    s.m_dwFATCacheRefAgeDecrease = 1;
    s.m_dwFATCacheRefMinAge = 1;
    s.m_dwMaxSeqSectorsInCache = 16;
    s.m_dwClusterCacheMinSize = 4;
    s.m_dwClusterCacheHitRefCountIncrease = 3;
    s.m_dwClusterCacheRefCountNew = 20;
    s.m_dwClusterCacheRefAgeDecrease = 1;
    s.m_dwClusterCacherefMinAge = 1;
    g_pNotify = NULL;
    AppLogTrace(L"CFATHelper::Reset()");
    return TRUE;
}

BOOL CFATHelper::Finalize()
{
    AppLogTrace(L"CFATHelper::Finalize()...");
    AppLogTrace(L"CFATHelper::Finalize()");
    return TRUE;
}

void CFATHelper::DumpSettings()
{
    const FATSETTINGS& s = g_settings;
    AppLogTrace(L"CFATHelper::DumpSettings()...");
    AppLogNotice(L"  m_bCacheFAT = %s", Bool(s.m_bCacheFAT));
    AppLogNotice(L"  m_bFATCacheIsDynamic = %s", Bool(s.m_bFATCacheIsDynamic));
    AppLogNotice(L"  m_bFATCacheIsReadOnDemand = %s", Bool(s.m_bFATCacheIsReadOnDemand));
    AppLogNotice(L"  m_bFATCacheIsWriteBack = %s", Bool(s.m_bFATCacheIsWriteBack));
    AppLogNotice(L"  m_dwFATCacheInitialSize = %d", s.m_dwFATCacheInitialSize);
    AppLogNotice(L"  m_dwFATCacheMinSize = %d", s.m_dwFATCacheMinSize);
    AppLogNotice(L"  m_dwFATCacheHitRefCountIncrease = %d", s.m_dwFATCacheHitRefCountIncrease);
    AppLogNotice(L"  m_dwFATCacheRefCountNew = %d", s.m_dwFATCacheRefCountNew);
    AppLogNotice(L"  m_dwFATCacheRefAgeDecrease = %d", s.m_dwFATCacheRefAgeDecrease);
    AppLogNotice(L"  m_dwFATCacheRefMinAge = %d", s.m_dwFATCacheRefMinAge);
    AppLogNotice(L"  m_dwMaxSeqSectorsInCache = %d", s.m_dwMaxSeqSectorsInCache);
    AppLogNotice(L"  m_bCacheClusters = %s", Bool(s.m_bCacheClusters));
    AppLogNotice(L"  m_dwClusterCacheInitialSize = %d", s.m_dwClusterCacheInitialSize);
    AppLogNotice(L"  m_dwClusterCacheMinSize = %d", s.m_dwClusterCacheMinSize);
    AppLogNotice(L"  m_dwClusterCacheHitRefCountIncrease = %d", s.m_dwClusterCacheHitRefCountIncrease);
    AppLogNotice(L"  m_dwClusterCacheRefCountNew = %d", s.m_dwClusterCacheRefCountNew);
    AppLogNotice(L"  m_dwClusterCacheRefAgeDecrease = %d", s.m_dwClusterCacheRefAgeDecrease);
    AppLogNotice(L"  m_dwClusterCacherefMinAge = %d", s.m_dwClusterCacherefMinAge);
    AppLogTrace(L"CFATHelper::DumpSettings()");
}

void CFATHelper::SetNotify(IFSNotify* pNotify) { g_pNotify = pNotify; }

void CFATHelper::SetRawDeviceLookup(IRawDeviceLookup* pLookup) { g_pDeviceLookup = pLookup; }

void CFATHelper::SetSectorIO(IFATSectorIO* pIO) { g_pSectorIO = pIO; }

IFATSectorIO* CFATHelper::GetSectorIO() { return g_pSectorIO; }

// Used by the other files of the engine.
IFSNotify* FATGetNotify() { return g_pNotify; }

// ---------------------------------------------------------------------------
// Sector access

BOOL CFATHelper::ReadSectors(FATVOLUME* pVol, DWORD dwFirst, DWORD dwCount, void* pBuffer)
{
    if (pVol == NULL || pVol->m_pIO == NULL)
        return FALSE;
    if (!pVol->m_pIO->ReadSectors(dwFirst, dwCount, pVol->m_dwBytesPerSector, pBuffer)) {
        AppLogErr(L"  Reading sectors %d through %d failed (error %d)...", dwFirst, dwFirst + dwCount - 1,
                  ::GetLastError());
        return FALSE;
    }
    return TRUE;
}

BOOL CFATHelper::WriteSectors(FATVOLUME* pVol, DWORD dwFirst, DWORD dwCount, const void* pBuffer)
{
    if (pVol == NULL || pVol->m_pIO == NULL)
        return FALSE;
    if (!pVol->m_pIO->WriteSectors(dwFirst, dwCount, pVol->m_dwBytesPerSector, pBuffer)) {
        AppLogErr(L"  Writing sectors %d through %d failed (error %d)...", dwFirst, dwFirst + dwCount - 1,
                  ::GetLastError());
        return FALSE;
    }
    pVol->m_bVolumeWritten = TRUE;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Open and close

namespace {

// The clean-shutdown and I/O-error bits of FAT entry 1.
void ReadShutdownFlags(FATVOLUME* pVol)
{
    pVol->m_bCleanShutdown = TRUE;
    pVol->m_bNoIOErrors = TRUE;
    if (pVol->m_bFATType == FAT_TYPE_FAT16 || pVol->m_bFATType == FAT_TYPE_FAT32) {
        DWORD dwValue = 0;
        DWORD dwClean = pVol->m_bFATType == FAT_TYPE_FAT16 ? 0x8000 : 0x08000000;
        DWORD dwNoErr = pVol->m_bFATType == FAT_TYPE_FAT16 ? 0x4000 : 0x04000000;
        if (CFATHelper::GetFATClusterValue(pVol, 1, &dwValue, -1)) {
            pVol->m_bCleanShutdown = (dwValue & dwClean) != 0;
            pVol->m_bNoIOErrors = (dwValue & dwNoErr) != 0;
        }
        AppLogNotice(L"  Clean shutdown: %s", pVol->m_bCleanShutdown ? L"YES" : L"NO");
        AppLogNotice(L"  I/O errors: %s", pVol->m_bNoIOErrors ? L"NO" : L"YES");
    }
}

}  // namespace

BOOL CFATHelper::FATInit(FATVOLUME* pVol, LPCWSTR pszResource)
{
    AppLogTrace(L"CFATHelper::FATInit(strResource = '%s')...", pszResource ? pszResource : L"");
    DumpSettings();
    if (pVol == NULL) {
        AppLogWarn(L"  Warning, FATVOLUME is NULL, cannot initialize volume, exitting...");
        return FALSE;
    }
    pVol->m_bFATCached = pVol->m_bFATCacheDynamic = FALSE;
    pVol->m_bFATWriteBack = pVol->m_bFATReadOnDemand = FALSE;
    pVol->m_dwFATSlots = pVol->m_dwClustSlots = 0;
    pVol->m_dwFATHits = pVol->m_dwFATMisses = pVol->m_dwClustHits = pVol->m_dwClustMisses = 0;
    pVol->m_strResource = pszResource ? pszResource : L"";
    pVol->m_bFATChanged = FALSE;
    pVol->m_arrMirrorPending.clear();

    IFATSectorIO* pIO = g_pSectorIO;
    if (pIO == NULL) {
        // Without a medium set by the caller: the raw device of that name, or
        // the one that carries the volume of that mount name.
        LPCWSTR pszName = pVol->m_strResource.c_str();
        DSKINFO* pInfo = g_pDeviceLookup ? g_pDeviceLookup->FindRawDevice(pszName) : FindCardDI(pszName);
        if (pInfo == NULL) {
            AppLogWarn(L"  Could not find the raw device for volume '%s', aborting...", pszName);
            return FALSE;
        }
        if (!g_dskIO.Bind(pInfo))
            return FALSE;
        pIO = &g_dskIO;
    }
    if (!pIO->Flush())
        AppLogWarn(L"  FlushFileBuffers() failed, error %d...", ::GetLastError());
    pVol->m_pIO = pIO;
    pVol->m_hDevice = (HANDLE)pIO;
    pVol->m_dwDeviceSectors = pIO->GetTotalSectors();
    pVol->m_dwBytesPerSector = pIO->GetBytesPerSector();
    pVol->m_pFATBuffer = NULL;
    pVol->m_pFATStatus = NULL;

    if (!OpenBPB(pVol)) {
        if (pIO == &g_dskIO)
            g_dskIO.Unbind();
        pVol->m_pIO = NULL;
        pVol->m_hDevice = 0;
        AppLogTrace(L"CFATHelper::FATInit()");
        return FALSE;
    }

    ReadShutdownFlags(pVol);
    InitCaches(pVol);
    pVol->m_bOpen = TRUE;
    AppLogTrace(L"CFATHelper::FATInit()");
    return TRUE;
}

BOOL CFATHelper::ClaimForWriting(FATVOLUME* pVol)
{
    AppLogTrace(L"CFATHelper::ClaimForWriting()...");
    BOOL bChanged = FALSE;
    if (pVol == NULL || pVol->m_pIO == NULL || !pVol->m_pIO->ClaimForWriting(&bChanged)) {
        DWORD dwError = pVol && pVol->m_pIO ? ::GetLastError() : ERROR_INVALID_HANDLE;
        AppLogErr(L"  The volume cannot be taken for writing...");
        AppLogTrace(L"CFATHelper::ClaimForWriting()");
        ::SetLastError(dwError);
        return FALSE;
    }
    if (bChanged) {
        // Another writer had the card until now: nothing cached from before counts.
        AppLogNotice(L"  The card left its file view, reading the FAT again...");
        DiscardFATCache(pVol);
        if (pVol->m_pClustSlotTable)
            memset(pVol->m_pClustSlotTable, 0, 2 * pVol->m_dwClustSlots * sizeof(DWORD));
        ReadShutdownFlags(pVol);
    }
    AppLogTrace(L"CFATHelper::ClaimForWriting()");
    return TRUE;
}

BOOL CFATHelper::ClaimOrViewBusy(FATVOLUME* pVol)
{
    if (ClaimForWriting(pVol))
        return TRUE;
    if (::GetLastError() != ERROR_SHARING_VIOLATION)
        return FALSE;
    AppLogWarn(L"  A program holds a file of the card: nothing can be written, the run only reports...");
    return TRUE;
}

BOOL CFATHelper::FATClose(FATVOLUME* pVol)
{
    AppLogTrace(L"CFATHelper::FATClose()...");
    if (pVol == NULL)
        return FALSE;
    BOOL bResult = TRUE;
    // Changes the cache still holds are lost when they cannot be written:
    // the caller learns that the volume is not as it was left.
    if (pVol->m_bFATCached && pVol->m_bFATWriteBack && !FlushFATCache(pVol)) {
        AppLogErr(L"  Could not write the cached FAT changes to the volume; they are lost...");
        bResult = FALSE;
    }
    ReleaseFATCache(pVol);
    if (pVol->m_bFATChanged)
        InvalidateFSInfo(pVol);
    if (pVol->m_pIO != NULL && !pVol->m_pIO->Flush()) {
        AppLogWarn(L"  FlushFileBuffers() failed, error %d...", ::GetLastError());
    }
    if (pVol->m_pIO == &g_dskIO)
        bResult = g_dskIO.Unbind();
    pVol->m_pIO = NULL;
    ReleaseClustCache(pVol);
    pVol->m_bOpen = FALSE;
    AppLogTrace(L"CFATHelper::FATClose()");
    return bResult;
}

// The free-cluster count and next-free hint of the FSInfo sector are only
// hints; after the engine changed the FAT they may be wrong, and "unknown"
// makes every reader recount instead of trusting a stale figure.
void CFATHelper::InvalidateFSInfo(FATVOLUME* pVol)
{
    if (pVol->m_bFATType != FAT_TYPE_FAT32 || pVol->m_dwFSInfoSector == 0 || pVol->m_dwFSInfoSector == 0xFFFFFFFF ||
        pVol->m_dwFSInfoSector >= pVol->m_dwReservedSectors)
        return;
    std::vector<BYTE> sector(pVol->m_dwBytesPerSector);
    DWORD s = pVol->m_dwBootSector + pVol->m_dwFSInfoSector;
    if (!ReadSectors(pVol, s, 1, sector.data()))
        return;
    BYTE* p = sector.data();
    if (GetLE32(p + FSI_LEADSIG) != FSI_LEADSIG_VALUE || GetLE32(p + FSI_STRUCSIG) != FSI_STRUCSIG_VALUE ||
        GetLE32(p + FSI_TRAILSIG) != FSI_TRAILSIG_VALUE)
        return;
    if (GetLE32(p + FSI_FREE_COUNT) == FSI_UNKNOWN && GetLE32(p + FSI_NXT_FREE) == FSI_UNKNOWN)
        return;
    memset(p + FSI_FREE_COUNT, 0xFF, 8);
    if (WriteSectors(pVol, s, 1, p))
        AppLogNotice(L"  FSINFO free cluster count marked unknown (sector %d)", s);
}

void CFATHelper::BeginFATChange(FATVOLUME* pVol)
{
    if (pVol->m_bFATChanged)
        return;
    InvalidateFSInfo(pVol);
    pVol->m_bFATChanged = TRUE;
}

DWORD CFATHelper::GetBootSectorNumber(FATVOLUME* pVol)
{
    AppLogTrace(L"CFATHelper::GetBootSectorNumber()...");
    DWORD dwSize = pVol->m_dwBytesPerSector;
    std::vector<BYTE> buf;
    try {
        buf.resize(dwSize);
    } catch (...) {
        AppLogErr(L"  Failed to allocate %d bytes to hold a single sector, aborting...", dwSize);
        return 0xFFFFFFFF;
    }
    DWORD dwLimit = pVol->m_dwDeviceSectors < 65535 ? pVol->m_dwDeviceSectors : 65535;
    DWORD dwFound = 0xFFFFFFFF, dwFSInfoCandidate = 0xFFFFFFFF;
    BYTE* p = buf.data();
    for (DWORD i = 0; i < dwLimit; i++) {
        if (!ReadSectors(pVol, i, 1, p)) {
            AppLogErr(L"  Failed reading, aborting...");
            continue;
        }
        if (GetLE32(p + FSI_TRAILSIG) == FSI_TRAILSIG_VALUE && GetLE32(p + FSI_LEADSIG) == FSI_LEADSIG_VALUE &&
            GetLE32(p + FSI_STRUCSIG) == FSI_STRUCSIG_VALUE) {
            AppLogNotice(L"  Found the FSINFO sector at sector %d", i);
            AppLogNotice(L"  Last free known cluster on the volume = %d", GetLE32(p + FSI_FREE_COUNT));
            AppLogNotice(L"  Driver should start looking for free clusters at cluster %d", GetLE32(p + FSI_NXT_FREE));
            if (i > 0 && dwFSInfoCandidate == 0xFFFFFFFF)
                dwFSInfoCandidate = i - 1;
            continue;
        }
        if (GetLE16(p + BS_SIGNATURE) != BS_SIGNATURE_VALUE || !HasJump(p))
            continue;
        AppLogNotice(L"  Boot sector candidate at sector %d:", i);
        for (DWORD off = 0; off < dwSize; off += 16) {
            wchar_t line[160];
            int n = wsprintfW(line, L"  [0x%04x]  ", off);
            for (DWORD k = 0; k < 16 && off + k < dwSize; k++)
                n += wsprintfW(line + n, L"0x%02x ", p[off + k]);
            AppLogNotice(L"%s", line);
        }
        DWORD dwBps = GetLE16(p + BPB_BYTSPERSEC);
        DWORD dwSpc = p[BPB_SECPERCLUS];
        if (!IsValidSectorSize(dwBps)) {
            AppLogNotice(L"  Not a boot sector, (invalid BPB_BytsPerSec) continuing...");
            continue;
        }
        if (!IsPowerOfTwoUpTo128(dwSpc)) {
            AppLogNotice(L"  Not a boot sector (invalid BPB_SecPerClus), continuing...");
            continue;
        }
        AppLogNotice(L"  Found the boot sector at sector %d", i);
        AppLogNotice(L"  BS_jmpBoot[0] = 0x%x, BS_jmpBoot[1] = 0x%x, BS_jmpBoot[2] = 0x%x", p[0], p[1], p[2]);
        dwFound = i;
        break;
    }
    if (dwFound != 0xFFFFFFFF) {
        AppLogNotice(L"  The boot sector is at sector %d", dwFound);
    } else if (dwFSInfoCandidate != 0xFFFFFFFF) {
        AppLogNotice(L"  Using the FSINFO data...");
        AppLogNotice(L"  The boot sector is at sector %d", dwFSInfoCandidate);
        dwFound = dwFSInfoCandidate;
    } else {
        AppLogWarn(L"  Could not find a valid boot sector");
    }
    pVol->m_dwBootSector = dwFound;
    AppLogTrace(L"CFATHelper::GetBootSectorNumber()");
    return dwFound;
}

// A FAT32 boot sector found first may be the backup of a damaged primary
// (BPB_BkBootSec sectors further on). It is only the volume start when the
// first FAT behind it begins with the media byte; otherwise, when the FAT
// behind the primary's place does, the volume starts there.
static BOOL FATStartsWithMedia(FATVOLUME* pVol, DWORD dwStart, DWORD dwReserved, BYTE bMedia, DWORD dwBps)
{
    std::vector<BYTE> sector(dwBps);
    if (!pVol->m_pIO->ReadSectors(dwStart + dwReserved, 1, dwBps, sector.data()))
        return FALSE;
    return sector[0] == bMedia && sector[1] == 0xFF && sector[2] == 0xFF;
}

static DWORD VolumeStartFor(FATVOLUME* pVol, DWORD s, const BYTE* p)
{
    DWORD dwBps = GetLE16(p + BPB_BYTSPERSEC);
    if (!IsValidSectorSize(dwBps) || GetLE16(p + BPB_FATSZ16) != 0)
        return s;
    DWORD dwBk = GetLE16(p + BPB_BKBOOTSEC), dwReserved = GetLE16(p + BPB_RSVDSECCNT);
    if (dwBk == 0 || s < dwBk || dwBk >= dwReserved)
        return s;
    if (FATStartsWithMedia(pVol, s, dwReserved, p[BPB_MEDIA], dwBps) ||
        !FATStartsWithMedia(pVol, s - dwBk, dwReserved, p[BPB_MEDIA], dwBps))
        return s;
    AppLogWarn(L"  Sector %d holds the backup boot sector, the volume starts at sector %d", s, s - dwBk);
    return s - dwBk;
}

BOOL CFATHelper::OpenBPB(FATVOLUME* pVol)
{
    AppLogTrace(L"CFATHelper::OpenBPB()...");
    std::vector<BYTE> buf(pVol->m_dwBytesPerSector);
    BOOL bParsed = FALSE;
    DWORD s = GetBootSectorNumber(pVol);
    if (s != 0xFFFFFFFF) {
        AppLogNotice(L"  Trying with sector %d first...", s);
        if (!ReadSectors(pVol, s, 1, buf.data())) {
            AppLogErr(L"  Failed reading, aborting...");
        } else {
            pVol->m_dwBootSector = VolumeStartFor(pVol, s, buf.data());
            bParsed = ParseBPB(pVol, buf.data());
            if (!bParsed)
                AppLogErr(L"  Error parsing the BPB, aborting...");
        }
    }
    if (!bParsed) {
        AppLogNotice(L"  Will try scanning the first %d sectors to find the BPB...", 4096);
        DWORD dwLimit = pVol->m_dwDeviceSectors < 4096 ? pVol->m_dwDeviceSectors : 4096;
        for (DWORD t = 0; t < dwLimit && !bParsed; t++) {
            AppLogNotice(L"  Trying with sector %d...", t);
            if (!ReadSectors(pVol, t, 1, buf.data())) {
                AppLogErr(L"  Failed reading, aborting...");
                continue;
            }
            // The sector where the BPB was found is the volume start.
            pVol->m_dwBootSector = VolumeStartFor(pVol, t, buf.data());
            bParsed = ParseBPB(pVol, buf.data());
            if (!bParsed)
                AppLogErr(L"  Error parsing the BPB, aborting...");
        }
    }
    AppLogTrace(L"CFATHelper::OpenBPB()");
    return bParsed;
}

namespace {

// The BPB's sizes: FALSE when the sector size rules out a boot sector at all.
BOOL ReadBPBSizes(FATVOLUME* pVol, const BYTE* p, BOOL& bCritical)
{
    DWORD dwBps = GetLE16(p + BPB_BYTSPERSEC);
    AppLogNotice(L"  Bytes per sector: %d", dwBps);
    if (!IsValidSectorSize(dwBps)) {
        AppLogWarn(L"  Warning, invalid bytes per sector value!");
        return FALSE;
    }
    pVol->m_dwBytesPerSector = dwBps;
    pVol->m_dwSectorsPerCluster = p[BPB_SECPERCLUS];
    AppLogNotice(L"  Sectors per cluster: %d", pVol->m_dwSectorsPerCluster);
    if (!IsPowerOfTwoUpTo128(pVol->m_dwSectorsPerCluster)) {
        AppLogWarn(L"  Warning, invalid sectors per cluster value!");
        bCritical = TRUE;
    }
    pVol->m_dwReservedSectors = GetLE16(p + BPB_RSVDSECCNT);
    AppLogNotice(L"  Reserved sectors: %d", pVol->m_dwReservedSectors);
    pVol->m_dwNumFATs = p[BPB_NUMFATS];
    AppLogNotice(L"  Number of FATs: %d", pVol->m_dwNumFATs);
    pVol->m_dwRootEntries = GetLE16(p + BPB_ROOTENTCNT);
    AppLogNotice(L"  Root folder entries: %d", pVol->m_dwRootEntries);
    if ((pVol->m_dwRootEntries * DIR_ENTRY_SIZE) % dwBps != 0) {
        AppLogWarn(L"  Warning, root folder entries number looks strange!");
        bCritical = TRUE;
    }
    pVol->m_dwTotalSectors = GetLE16(p + BPB_TOTSEC16);
    if (pVol->m_dwTotalSectors == 0)
        pVol->m_dwTotalSectors = GetLE32(p + BPB_TOTSEC32);
    AppLogNotice(L"  Total sectors: %d", pVol->m_dwTotalSectors);
    pVol->m_dwRootDirSectors = (pVol->m_dwRootEntries * DIR_ENTRY_SIZE + dwBps - 1) / dwBps;
    AppLogNotice(L"  Root directory sectors: %d", pVol->m_dwRootDirSectors);
    pVol->m_dwSectorsPerFAT = GetLE16(p + BPB_FATSZ16);
    if (pVol->m_dwSectorsPerFAT == 0)
        pVol->m_dwSectorsPerFAT = GetLE32(p + BPB_FATSZ32);
    AppLogNotice(L"  Sectors per FAT copy: %d", pVol->m_dwSectorsPerFAT);
    if (pVol->m_dwSectorsPerFAT == 0) {
        AppLogWarn(L"  Warning, BPB_FATSz32 and BPB_FATSz16 are 0!");
        bCritical = TRUE;
    }
    return TRUE;
}

// The layout must fit the volume: unchecked, a crafted boot sector gives a
// huge cluster count and FAT offsets that run into other areas. The cluster
// count decides the FAT type.
void CheckBPBLayout(FATVOLUME* pVol, BOOL& bCritical)
{
    if (pVol->m_dwReservedSectors == 0) {
        AppLogWarn(L"  Warning, the number of reserved sectors is 0!");
        bCritical = TRUE;
    }
    if (pVol->m_dwNumFATs == 0) {
        AppLogWarn(L"  Warning, the number of FATs is 0!");
        bCritical = TRUE;
    }
    ULONGLONG qwMeta = (ULONGLONG)pVol->m_dwReservedSectors + (ULONGLONG)pVol->m_dwSectorsPerFAT * pVol->m_dwNumFATs +
                       pVol->m_dwRootDirSectors;
    if (pVol->m_dwTotalSectors == 0 || qwMeta >= pVol->m_dwTotalSectors) {
        AppLogWarn(
            L"  Warning, reserved sectors, FATs and root folder (%d sectors) do not fit in the volume (%d sectors)!",
            (DWORD)(qwMeta > 0xFFFFFFFFull ? 0xFFFFFFFF : qwMeta), pVol->m_dwTotalSectors);
        bCritical = TRUE;
        pVol->m_dwDataSectors = 0;
    } else {
        pVol->m_dwDataSectors = pVol->m_dwTotalSectors - (DWORD)qwMeta;
    }
    AppLogNotice(L"  Total data sectors: %d", pVol->m_dwDataSectors);
    pVol->m_dwClusterCount = 0;
    if (pVol->m_dwSectorsPerCluster != 0) {
        pVol->m_dwClusterCount = pVol->m_dwDataSectors / pVol->m_dwSectorsPerCluster;
        AppLogNotice(L"  Total clusters: %d", pVol->m_dwClusterCount);
    }
    if (pVol->m_dwClusterCount == 0 && !bCritical) {
        AppLogWarn(L"  Warning, the volume has no data clusters!");
        bCritical = TRUE;
    }
    if (pVol->m_dwClusterCount < 4085) {
        pVol->m_bFATType = FAT_TYPE_FAT12;
        AppLogNotice(L"  Volume is FAT12");
    } else if (pVol->m_dwClusterCount < 65525) {
        pVol->m_bFATType = FAT_TYPE_FAT16;
        AppLogNotice(L"  Volume is FAT16");
    } else {
        pVol->m_bFATType = FAT_TYPE_FAT32;
        AppLogNotice(L"  Volume is FAT32");
    }
    ULONGLONG qwEntries = (ULONGLONG)pVol->m_dwClusterCount + 2;
    ULONGLONG qwFATBytes = pVol->m_bFATType == FAT_TYPE_FAT12   ? (qwEntries * 3 + 1) / 2
                           : pVol->m_bFATType == FAT_TYPE_FAT16 ? qwEntries * 2
                                                                : qwEntries * 4;
    if ((ULONGLONG)pVol->m_dwSectorsPerFAT * pVol->m_dwBytesPerSector < qwFATBytes) {
        AppLogWarn(L"  Warning, the FAT (%d sectors) cannot hold the entries of %d clusters!", pVol->m_dwSectorsPerFAT,
                   pVol->m_dwClusterCount);
        bCritical = TRUE;
    }
    if (pVol->m_dwDeviceSectors != 0 &&
        (ULONGLONG)pVol->m_dwBootSector + pVol->m_dwTotalSectors > pVol->m_dwDeviceSectors) {
        AppLogWarn(L"  Warning, the volume (%d sectors from sector %d) is larger than the device (%d sectors)!",
                   pVol->m_dwTotalSectors, pVol->m_dwBootSector, pVol->m_dwDeviceSectors);
        bCritical = TRUE;
    }
}

// The FAT32 fields of the BPB; returns where the extended boot record starts.
const BYTE* ReadFAT32Fields(FATVOLUME* pVol, const BYTE* p, BOOL& bCritical)
{
    pVol->m_dwExtFlags = GetLE16(p + BPB_EXTFLAGS);
    AppLogNotice(L"  Extended flags = 0x%x", pVol->m_dwExtFlags);
    if (pVol->m_dwExtFlags & 0x80) {
        pVol->m_lActiveFAT = pVol->m_dwExtFlags & 0x0F;
        AppLogNotice(L"  Active FAT = %d", pVol->m_lActiveFAT);
        if ((DWORD)pVol->m_lActiveFAT >= pVol->m_dwNumFATs) {
            AppLogWarn(L"  Warning, the active FAT (%d) does not exist!", pVol->m_lActiveFAT);
            bCritical = TRUE;
        }
    } else {
        pVol->m_lActiveFAT = -1;
        AppLogNotice(L"  Active FAT = %d and is mirrored at runtime into all FATs", pVol->m_dwExtFlags & 0x0F);
    }
    pVol->m_bCompressed = (pVol->m_dwExtFlags & 0x100) != 0;
    AppLogNotice(pVol->m_bCompressed ? L"  Volume is compressed" : L"  Volume is not compressed");
    WORD wVer = GetLE16(p + BPB_FSVER);
    pVol->m_bFATVersionMajor = HIBYTE(wVer);
    pVol->m_bFATVersionMinor = LOBYTE(wVer);
    AppLogNotice(L"  FAT version: %d.%d", pVol->m_bFATVersionMajor, pVol->m_bFATVersionMinor);
    pVol->m_dwRootCluster = GetLE32(p + BPB_ROOTCLUS);
    AppLogNotice(L"  Root directory cluster = %d", pVol->m_dwRootCluster);
    if (pVol->m_dwRootCluster < 2 || pVol->m_dwRootCluster > pVol->m_dwClusterCount + 1) {
        AppLogWarn(L"  Warning, the root directory cluster (%d) is outside the volume!", pVol->m_dwRootCluster);
        bCritical = TRUE;
    }
    pVol->m_dwFSInfoSector = GetLE16(p + BPB_FSINFO);
    AppLogNotice(L"  Sector number of the FSINFO structure = %d", pVol->m_dwFSInfoSector);
    DWORD dwBk = GetLE16(p + BPB_BKBOOTSEC);
    AppLogNotice(L"  BPB_BkBootSec = %d", dwBk);
    if (dwBk != 0 && dwBk != 6)
        AppLogWarn(L"  Warning, BPB_BkBootSec should be equal to 0 or 6!");
    return p + BS_EXT_FAT32;
}

// FAT12 and FAT16 have none of FAT32's fields; returns where the extended
// boot record starts.
const BYTE* SetFAT16Fields(FATVOLUME* pVol, const BYTE* p, BOOL& bCritical)
{
    pVol->m_lActiveFAT = 0;
    pVol->m_bFATVersionMajor = pVol->m_bFATVersionMinor = 0xFF;
    pVol->m_dwRootCluster = 0xFFFFFFFF;
    pVol->m_dwFSInfoSector = 0xFFFFFFFF;
    pVol->m_bCompressed = FALSE;
    pVol->m_dwExtFlags = 0;
    if (pVol->m_dwRootEntries == 0) {
        AppLogWarn(L"  Warning, a FAT12 or FAT16 volume needs root folder entries!");
        bCritical = TRUE;
    }
    return p + BS_EXT_FAT16;
}

void ReadExtBootRecord(FATVOLUME* pVol, const BYTE* ext)
{
    AppLogNotice(L"  Int 0x13 drive number: 0x%x", ext[BS_DRVNUM]);
    AppLogNotice(L"  BS_Reserved1: 0x%x", ext[BS_RESERVED1]);
    if (ext[BS_RESERVED1] != 0)
        AppLogWarn(pVol->m_bFATType == FAT_TYPE_FAT32 ? L" Warning, BS_Reserved1 should be 0!"
                                                      : L"  Warning, BS_Reserved1 should be 0!");
    AppLogNotice(L"  Extended boot signature: 0x%x", ext[BS_BOOTSIG]);
    if (ext[BS_BOOTSIG] != BS_BOOTSIG_VALUE) {
        pVol->m_dwSerialNumber = 0xFFFFFFFF;
        pVol->m_strVolumeLabel = L"N/A";
        return;
    }
    pVol->m_dwSerialNumber = GetLE32(ext + BS_VOLID);
    AppLogNotice(L"  Volume serial number: %d", pVol->m_dwSerialNumber);
    pVol->m_strVolumeLabel = AnsiText(ext + BS_VOLLAB, 11);
    AppLogNotice(L"  Volume label = '%s'", pVol->m_strVolumeLabel.c_str());
    std::wstring strType = AnsiText(ext + BS_FILSYSTYPE, 8);
    AppLogNotice(L"  BS_FilSysType = '%s'", strType.c_str());
    // On FAT32 offset 54 lies inside the BPB: the type text is the one here.
    if (pVol->m_bFATType == FAT_TYPE_FAT32)
        pVol->m_strFSType = strType;
    BOOL bTypeOK = pVol->m_bFATType == FAT_TYPE_FAT32
                       ? strType == L"FAT32   "
                       : (strType == L"FAT12   " || strType == L"FAT16   " || strType == L"FAT     ");
    if (!bTypeOK)
        AppLogWarn(L"  Warning, BS_FilSysType looks suspicious!");
}

}  // namespace

BOOL CFATHelper::ParseBPB(FATVOLUME* pVol, const BYTE* p)
{
    AppLogTrace(L"CFATHelper::ParseBPB()...");
    if (GetLE16(p + BS_SIGNATURE) != BS_SIGNATURE_VALUE) {
        AppLogWarn(L"  BS_Signature does not match (0x%x, should be 0x%x), aborting", GetLE16(p + BS_SIGNATURE),
                   BS_SIGNATURE_VALUE);
        return FALSE;
    }
    if (HasJump(p))
        AppLogNotice(L"  Valid boot code format (jmpBoot[0] = 0x%x, jmpBoot[2] = 0x%x)...", p[0], p[2]);
    else
        AppLogWarn(L"  Invalid boot code format (jmpBoot[0] = 0x%x, jmpBoot[2] = 0x%x), aborting", p[0], p[2]);

    pVol->m_strOEMName = AnsiText(p + BS_OEMNAME, 8);
    AppLogNotice(L"  BS_OEMName = '%s'", pVol->m_strOEMName.c_str());
    pVol->m_strFSType = AnsiText(p + BS_FILSYSTYPE_FAT16, 8);
    AppLogNotice(L"  BS_FilSysType = '%s'", pVol->m_strFSType.c_str());

    BOOL bCritical = FALSE;
    if (!ReadBPBSizes(pVol, p, bCritical))
        return FALSE;
    CheckBPBLayout(pVol, bCritical);

    pVol->m_bMedia = p[BPB_MEDIA];
    AppLogNotice(L"  BPB_Media = 0x%x", pVol->m_bMedia);
    if (pVol->m_bMedia != 0xF0 && pVol->m_bMedia < 0xF8) {
        AppLogWarn(L"  Warning, BPB_Media looks suspicious (0x%x)!", pVol->m_bMedia);
        bCritical = TRUE;
    }
    pVol->m_dwSectorsPerTrack = GetLE16(p + BPB_SECPERTRK);
    pVol->m_dwHeads = GetLE16(p + BPB_NUMHEADS);
    pVol->m_dwHiddenSectors = GetLE32(p + BPB_HIDDSEC);
    AppLogNotice(L"  Sectors per track: %d", pVol->m_dwSectorsPerTrack);
    AppLogNotice(L"  Number of heads: %d", pVol->m_dwHeads);
    AppLogNotice(L"  Hidden sectors: %d", pVol->m_dwHiddenSectors);

    BOOL bFAT32 = pVol->m_bFATType == FAT_TYPE_FAT32;
    ReadExtBootRecord(pVol, bFAT32 ? ReadFAT32Fields(pVol, p, bCritical) : SetFAT16Fields(pVol, p, bCritical));
    if (bFAT32) {
        pVol->m_dwFirstRootDirSector = 0xFFFFFFFF;
    } else {
        pVol->m_dwFirstRootDirSector =
            pVol->m_dwBootSector + pVol->m_dwSectorsPerFAT * pVol->m_dwNumFATs + pVol->m_dwReservedSectors;
        AppLogNotice(L"  First root directory sector: %d", pVol->m_dwFirstRootDirSector);
    }
    if (bCritical) {
        AppLogWarn(L"  One or more critical warnings, assuming unsuccessfull boot sector validation!");
        AppLogTrace(L"CFATHelper::ParseBPB()");
        return FALSE;
    }
    pVol->m_dwFirstDataSector = pVol->m_dwRootDirSectors + pVol->m_dwSectorsPerFAT * pVol->m_dwNumFATs +
                                pVol->m_dwBootSector + pVol->m_dwReservedSectors;
    pVol->m_dwFirstFATSector = pVol->m_dwBootSector + pVol->m_dwReservedSectors;
    AppLogNotice(L"  First data sector = %d", pVol->m_dwFirstDataSector);
    AppLogNotice(L"  First FAT sector = %d", pVol->m_dwFirstFATSector);
    AppLogNotice(L"  Boot sector looks healthy, assuming successfull boot sector validation");
    AppLogTrace(L"CFATHelper::ParseBPB()");
    return TRUE;
}
