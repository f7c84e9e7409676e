// The FAT12/FAT16/FAT32 engine: a set of operations on a caller-owned
// FATVOLUME. The settings block, the progress observer, the reserved-cluster
// map and the sector-I/O seam are one per process, so one volume is open at a
// time.
#pragma once

#include "FATLog.h"

#include <set>
#include <string>
#include <vector>

#include "FATVolume.h"
#include "FATSectorIO.h"
#include "FSNotify.h"

#define FAT_ATTR_READONLY 0x01
#define FAT_ATTR_HIDDEN 0x02
#define FAT_ATTR_SYSTEM 0x04
#define FAT_ATTR_VOLUMEID 0x08
#define FAT_ATTR_DIRECTORY 0x10
#define FAT_ATTR_ARCHIVE 0x20
#define FAT_ATTR_LONGNAME 0x0F
// The bits that make a slot a long-name part; the two above them are reserved.
#define FAT_ATTR_LONGNAME_MASK 0x3F

// State of one raw directory search and the entry it found.
struct FATFINDDATA {
    FATFINDDATA();
    ~FATFINDDATA();

    FATVOLUME* m_pVolume;
    DWORD m_dwDirStart;
    DWORD m_dwCurrentUnit;
    DWORD m_dwEntryIndex;
    BYTE* m_pBuffer;
    std::string m_strShortName;  // the 11 bytes as stored (0x05 shown as 0xE5)
    std::wstring m_strName;
    DWORD m_dwAttributes;
    DWORD m_dwFirstCluster;
    BOOL m_bFixedRoot;
    std::wstring m_strMask;
    DWORD m_dwFoundIndex;
    DWORD m_dwFoundUnit;
    FILETIME m_ftCreation;  // all zero when the stored date or time is invalid
    FILETIME m_ftLastAccess;
    FILETIME m_ftLastWrite;
    DWORD m_dwSizeHigh;
    DWORD m_dwSize;
    BOOL m_bLongPending;
    BYTE m_bStoredChecksum;
    BYTE m_bLongOrder;
    // Units loaded for the current directory, and the clusters of its chain
    // seen so far: a chain that comes back to one of them loops.
    DWORD m_dwUnitsLoaded;
    std::set<DWORD> m_setVisited;

private:
    FATFINDDATA(const FATFINDDATA&) = delete;
    FATFINDDATA& operator=(const FATFINDDATA&) = delete;
};

// Callback of the raw directory walk; TRUE to go on.
class IEnumFATFS {
public:
    virtual ~IEnumFATFS() {}
    virtual BOOL EnumItem(FATFINDDATA* pFind, LPCWSTR pszFolder) = 0;
};

// Engine-wide settings block; only CFATHelper::Reset sets it.
struct FATSETTINGS {
    DWORD m_bCacheFAT;
    DWORD m_bFATCacheIsDynamic;
    DWORD m_bFATCacheIsWriteBack;
    DWORD m_bFATCacheIsReadOnDemand;
    DWORD m_dwFATCacheInitialSize;
    DWORD m_dwFATCacheMinSize;
    DWORD m_dwFATCacheHitRefCountIncrease;
    DWORD m_dwFATCacheRefCountNew;
    DWORD m_dwFATCacheRefAgeDecrease;
    DWORD m_dwFATCacheRefMinAge;
    DWORD m_dwMaxSeqSectorsInCache;
    DWORD m_bCacheClusters;
    DWORD m_dwClusterCacheInitialSize;
    DWORD m_dwClusterCacheMinSize;
    DWORD m_dwClusterCacheHitRefCountIncrease;
    DWORD m_dwClusterCacheRefCountNew;
    DWORD m_dwClusterCacheRefAgeDecrease;
    DWORD m_dwClusterCacherefMinAge;
};

// One FAT entry to write and its new value.
struct FATENTRYVALUE {
    DWORD m_dwCluster;
    DWORD m_dwValue;
};

struct DSKINFO;

// Finds the raw device behind the resource name given to FATInit: a raw device
// name or the mount name of a volume. The volume list knows both and installs
// itself when it starts; without it only raw device names are found.
class IRawDeviceLookup {
public:
    virtual ~IRawDeviceLookup() {}
    virtual DSKINFO* FindRawDevice(LPCWSTR pszResource) = 0;
};

class CFATHelper {
public:
    // Engine start-up and settings
    static BOOL Initialize();
    static BOOL Reset();
    static BOOL Finalize();
    static void DumpSettings();
    static void SetNotify(IFSNotify* pNotify);
    static FATSETTINGS& Settings();
    // How FATInit finds the raw device of a name; null: raw device names only.
    static void SetRawDeviceLookup(IRawDeviceLookup* pLookup);
    // The medium the next FATInit binds to instead of the raw device layer.
    static void SetSectorIO(IFATSectorIO* pIO);
    static IFATSectorIO* GetSectorIO();

    // Volume
    static BOOL FATInit(FATVOLUME* pVol, LPCWSTR pszResource);
    static BOOL FATClose(FATVOLUME* pVol);
    // A run that writes takes the medium before it reads what it writes back
    // (a card leaves its file view); what the open volume read before is read
    // again when it may have changed meanwhile. FALSE with the system's
    // error: 32 when a program holds a file of the card's view (every write
    // of the run then fails at once, so a run may still read and report).
    static BOOL ClaimForWriting(FATVOLUME* pVol);
    // The claim, or a card that cannot be written anyway because its view
    // is busy; FALSE when the run must not start.
    static BOOL ClaimOrViewBusy(FATVOLUME* pVol);
    static BOOL OpenBPB(FATVOLUME* pVol);
    static DWORD GetBootSectorNumber(FATVOLUME* pVol);
    static BOOL ParseBPB(FATVOLUME* pVol, const BYTE* pSector);

    // FAT sector cache
    static BOOL InitCaches(FATVOLUME* pVol);
    static BOOL InitFATCache(FATVOLUME* pVol, DWORD dwFAT, BOOL bDynamic, BOOL bWriteBack, BOOL bReadOnDemand);
    static BYTE* GetFATSectorFromCache(FATVOLUME* pVol, DWORD dwSector);
    static BYTE* GetFATSectorsFromCache(FATVOLUME* pVol, DWORD dwSector, DWORD dwCount);
    static BOOL MarkFATCacheDirty(FATVOLUME* pVol, DWORD dwSector);
    static BYTE* PlaceSectorInCache(FATVOLUME* pVol, DWORD dwSector, const BYTE* pBytes);
    static BYTE* FindSectorInCache(FATVOLUME* pVol, DWORD dwSector);
    static BOOL WriteFATSector(FATVOLUME* pVol, DWORD dwSector, const BYTE* pBytes);
    static BOOL FlushFATCache(FATVOLUME* pVol);
    static BOOL FlushMirrorPending(FATVOLUME* pVol);
    static BOOL HasUnflushedFAT(FATVOLUME* pVol);
    static void DiscardFATCache(FATVOLUME* pVol);
    // Before the first FAT write of a run: the free-cluster hint goes stale
    // then, not at the close a cut may never reach.
    static void BeginFATChange(FATVOLUME* pVol);
    static BOOL ReleaseFATCache(FATVOLUME* pVol);
    // The cache figures as they stand; all zero for a closed volume.
    static FATCACHESTATS GetCacheStats(const FATVOLUME* pVol);

    // Cluster cache
    static BOOL InitClustCache(FATVOLUME* pVol);
    static BOOL FindClusterInCache(FATVOLUME* pVol, DWORD dwCluster, BYTE* pDest);
    static void PlaceClusterInCache(FATVOLUME* pVol, DWORD dwCluster, const BYTE* pBytes);
    static BOOL ReadCluster(FATVOLUME* pVol, DWORD dwCluster, BYTE* pDest, BOOL bUseCache);
    static BOOL WriteCluster(FATVOLUME* pVol, DWORD dwCluster, const BYTE* pBytes);
    // dwCount consecutive clusters in one device access each.
    static BOOL ReadClusters(FATVOLUME* pVol, DWORD dwFirst, DWORD dwCount, BYTE* pDest);
    static BOOL WriteClusters(FATVOLUME* pVol, DWORD dwFirst, DWORD dwCount, const BYTE* pBytes);
    static BOOL ReleaseClustCache(FATVOLUME* pVol);

    // FAT values
    static BOOL IsFreeValue(FATVOLUME* pVol, DWORD dwValue);
    static BOOL IsBadValue(FATVOLUME* pVol, DWORD dwValue);
    static BOOL IsEOCValue(FATVOLUME* pVol, DWORD dwValue);
    static BOOL IsReservedValue(FATVOLUME* pVol, DWORD dwValue);
    static BOOL IsValidFATValue(FATVOLUME* pVol, DWORD dwValue);
    static BOOL IsNextClusterValue(FATVOLUME* pVol, DWORD dwValue);

    // FAT entries and clusters
    static BOOL GetFATEntry(FATVOLUME* pVol, DWORD dwCluster, DWORD dwFAT, DWORD* pdwSector, DWORD* pdwOffset);
    static BOOL GetFATClusterValue(FATVOLUME* pVol, DWORD dwCluster, DWORD* pdwValue, LONG lFAT = -1);
    static BOOL SetFATClusterValue(FATVOLUME* pVol, DWORD dwCluster, DWORD dwValue, LONG lFAT = -1);
    static BOOL SetFATClusterValueAll(FATVOLUME* pVol, DWORD dwCluster, DWORD dwValue);
    // Many entries at once in every copy; a copy outside the cache is read
    // and written once per stretch of sectors the entries touch.
    static BOOL SetFATClusterValuesAll(FATVOLUME* pVol, const std::vector<FATENTRYVALUE>& values);
    static BOOL SetEOC(FATVOLUME* pVol, DWORD dwCluster);
    static BOOL SetFree(FATVOLUME* pVol, DWORD dwCluster);
    static DWORD GetFirstSectorOfCluster(FATVOLUME* pVol, DWORD dwCluster);
    static DWORD SectorToCluster(FATVOLUME* pVol, DWORD dwSector);

    // Chains and free space
    // Follows a chain from dwFirst, never more than the volume's cluster
    // count of steps; pdwStop gets the cluster where a loop or a link beyond
    // the volume ended it (0 when the chain ended normally).
    static BOOL GetChain(FATVOLUME* pVol, DWORD dwFirst, std::vector<DWORD>& chain, DWORD* pdwStop);
    static BOOL FindFreeChain(FATVOLUME* pVol, DWORD dwLen, BOOL bSeekFromStart, BOOL bExactMatchOnly, DWORD* pdwStart,
                              DWORD* pdwFoundLen, BOOL bCheckRsvMap);
    // The first free run of dwLen clusters from the start, as FindFreeChain
    // finds it forward, for a caller that knows no free run that long lies
    // wholly below dwFrom: the scan starts there. FALSE when there is none
    // from there on.
    static BOOL FindFreeChainFrom(FATVOLUME* pVol, DWORD dwLen, DWORD dwFrom, DWORD* pdwStart, DWORD* pdwFoundLen);
    static BOOL MoveChain(FATVOLUME* pVol, DWORD dwSrc, DWORD dwDest, DWORD dwLen);
    // Copies the chain's clusters in order onto the run at dwDest: one read
    // per stretch of consecutive clusters, one write per buffer-full. The
    // buffer grows to its size on first use; a caller moving many chains
    // keeps it, since allocating it again for each one costs more than the
    // copy of a small chain.
    static BOOL CopyChainToRun(FATVOLUME* pVol, const std::vector<DWORD>& chain, DWORD dwDest,
                               std::vector<BYTE>& buffer);
    static BOOL CopyChain(FATVOLUME* pVol, const std::vector<DWORD>& src, std::vector<DWORD>& dest);
    static BOOL AllocateReservedMap(FATVOLUME* pVol);
    static void ReleaseReservedMap();
    static BOOL IsClusterReserved(DWORD dwCluster);
    static void MarkClusterReserved(DWORD dwCluster);
    static void CleanupAfterDefragmentation();

    static WORD PackFATDate(const SYSTEMTIME& st);
    static WORD PackFATTime(const SYSTEMTIME& st);

    // Directories
    static BOOL EnumFATFS(FATVOLUME* pVol, LPCWSTR pszFolder, LPCWSTR pszMask, IEnumFATFS* pEnum, BOOL bRecurse);
    static BOOL FATFindFirst(FATFINDDATA* pFind, FATVOLUME* pVol, LPCWSTR pszPath);
    static BOOL FATFindNext(FATFINDDATA* pFind);
    static void FATFindClose(FATFINDDATA* pFind);
    static BOOL ReadDirEntry(FATVOLUME* pVol, FATFINDDATA* pPos, BYTE* pEntry);
    static BOOL WriteDirEntry(FATVOLUME* pVol, FATFINDDATA* pPos, const BYTE* pEntry);
    static BOOL SetDirEntryFirstCluster(FATVOLUME* pVol, FATFINDDATA* pPos, DWORD dwCluster);
    static BOOL ExtendDirectory(FATVOLUME* pVol, FATFINDDATA* pPos);
    static BOOL CreateFile(FATVOLUME* pVol, LPCWSTR pszFolder, LPCWSTR pszFile, DWORD dwStartCluster, DWORD dwSize);
    static void ParseShortDirEntry(FATFINDDATA* pFind, const BYTE* pEntry);
    static void ParseLongDirEntry(FATFINDDATA* pFind, const BYTE* pEntry);
    static BYTE ShortNameChecksum(const BYTE* pName);
    static void DumpShortDirEntry(const BYTE* pEntry, FATFINDDATA* pFind);
    static void DumpLongDirEntry(const BYTE* pEntry, FATFINDDATA* pFind);

    // Sector access through the volume's medium.
    static BOOL ReadSectors(FATVOLUME* pVol, DWORD dwFirst, DWORD dwCount, void* pBuffer);
    static BOOL WriteSectors(FATVOLUME* pVol, DWORD dwFirst, DWORD dwCount, const void* pBuffer);

private:
    static BOOL EnumFATFSLevel(FATVOLUME* pVol, const std::wstring& strFolder, LPCWSTR pszMask, IEnumFATFS* pEnum,
                               BOOL bRecurse, std::vector<DWORD>& ancestors);
    static BOOL LoadUnit(FATFINDDATA* pFind);
    static BOOL AdvanceEntry(FATFINDDATA* pFind);
    static BOOL FindEntry(FATFINDDATA* pFind, BOOL bFolderOnly, const std::wstring& strName);
    static void InvalidateFSInfo(FATVOLUME* pVol);
};
