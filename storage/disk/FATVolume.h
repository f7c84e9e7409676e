// One FAT volume opened for raw access; owned by the caller, opened by
// CFATHelper::FATInit and closed by CFATHelper::FATClose.
#pragma once

#include <windows.h>
#include <string>
#include <utility>
#include <vector>

class IFATSectorIO;

#define FAT_TYPE_FAT12 1
#define FAT_TYPE_FAT16 2
#define FAT_TYPE_FAT32 3

// The cache figures of an opened volume. FATClose releases the caches and
// clears their flags, so a report takes these while the volume is open.
struct FATCACHESTATS {
    BOOL m_bFATCached;
    BOOL m_bFATCacheDynamic;
    BOOL m_bFATReadOnDemand;
    BOOL m_bFATWriteBack;
    DWORD m_dwFATCacheBytes;
    DWORD m_dwFATHits;
    DWORD m_dwFATMisses;
    // bytes per cluster x slots: past 32 bits on large clusters.
    ULONGLONG m_qwClusterCacheBytes;
    DWORD m_dwClustHits;
    DWORD m_dwClustMisses;
};

struct FATVOLUME {
    FATVOLUME();
    ~FATVOLUME();

    HANDLE m_hDevice;
    DWORD m_dwBytesPerSector;
    DWORD m_dwSectorsPerCluster;
    DWORD m_dwReservedSectors;
    DWORD m_dwNumFATs;
    DWORD m_dwRootEntries;
    DWORD m_dwTotalSectors;
    DWORD m_dwSectorsPerTrack;
    DWORD m_dwHeads;
    DWORD m_dwHiddenSectors;
    BYTE m_bMedia;
    DWORD m_dwSectorsPerFAT;
    LONG m_lActiveFAT;  // -1: mirrored FAT32
    BYTE m_bFATVersionMajor;
    BYTE m_bFATVersionMinor;
    DWORD m_dwRootCluster;  // FAT32 only, else all bits set
    DWORD m_dwRootDirSectors;
    DWORD m_dwFSInfoSector;  // FAT32 only, else all bits set
    std::wstring m_strVolumeLabel;
    DWORD m_dwSerialNumber;
    DWORD m_dwDataSectors;
    DWORD m_dwClusterCount;
    BYTE m_bFATType;
    DWORD m_dwFirstDataSector;  // absolute device sectors from here on
    DWORD m_dwFirstFATSector;
    DWORD m_dwBootSector;
    DWORD m_dwFirstRootDirSector;
    BOOL m_bCleanShutdown;
    BOOL m_bNoIOErrors;
    std::wstring m_strOEMName;
    std::wstring m_strFSType;
    BOOL m_bCompressed;
    DWORD m_dwExtFlags;

    // FAT sector cache
    BOOL m_bFATCached;
    BOOL m_bFATCacheDynamic;
    DWORD m_dwCachedFAT;
    BOOL m_bFATWriteBack;
    BOOL m_bFATReadOnDemand;
    BYTE* m_pFATBuffer;
    DWORD* m_pFATSlotTable;
    BYTE* m_pFATStatus;
    DWORD m_dwFATSlots;
    DWORD m_dwFATHits;
    DWORD m_dwFATMisses;
    // Write-back: changes to the copies outside the cache (cluster, value),
    // written at the flush right after the cached copy.
    std::vector<std::pair<DWORD, DWORD>> m_arrMirrorPending;

    // Cluster cache
    BYTE* m_pClustBuffer;
    DWORD* m_pClustSlotTable;
    DWORD m_dwClustSlots;
    DWORD m_dwClustHits;
    DWORD m_dwClustMisses;

    BOOL m_bOpen;
    std::wstring m_strResource;
    // The folder under which the system shows the volume's files ("Storage
    // Card"); empty when it shows them nowhere.
    std::wstring m_strFolder;
    BOOL m_bVolumeWritten;

    // The medium the volume is read and written through, and its size.
    IFATSectorIO* m_pIO;
    DWORD m_dwDeviceSectors;
    // Set when the engine changed a FAT entry; the FSInfo free-cluster hint
    // is then stale and is marked unknown at close.
    BOOL m_bFATChanged;

    DWORD GetClusterSize() const { return m_dwBytesPerSector * m_dwSectorsPerCluster; }
    DWORD GetHighestCluster() const { return m_dwClusterCount + 1; }

private:
    FATVOLUME(const FATVOLUME&) = delete;
    FATVOLUME& operator=(const FATVOLUME&) = delete;
};
