// The storage engines' switches, named after the values of the settings store
// they come from. The program keeps them here: its store loads them in place
// and its pages change them here; an engine reads them when a job starts
// (CFATHelper::Reset, a new CFATDefrag, a cluster map, a sector test, a volume
// check). Zero until the program loads them.
#pragma once

#include "ceplatform.h"

// The volume checker's options, which CScanDisk::SetOptions takes; whether it
// stops at the first error is its caller's choice (m_bAbortOnFirstError).
struct SCANDISKSETTINGS {
    DWORD ScanDisk_VerifyOnly;
    DWORD ScanDisk_AutoFix;
    DWORD ScanDisk_DiscardLostClusters;
    DWORD ScanDisk_VerboseErrorReporting;
    DWORD ScanDisk_DumpLostInvalidClusters;
    DWORD ScanDisk_VerboseUI;
};

struct STORAGESETTINGS {
    // FAT and cluster cache: copied into FATSETTINGS by CFATHelper::Reset
    DWORD FAT_Cache_Enable;
    DWORD FAT_Cache_Is_Dynamic;
    DWORD FAT_Cache_Is_Write_Back;
    DWORD FAT_Cache_Is_Read_On_Demand;
    DWORD FAT_Cache_Init_Size;
    DWORD Cluster_Cache_Enable;
    DWORD Cluster_Cache_Init_Size;

    // Defragmentation
    DWORD Defrag_DefragmentFiles;
    DWORD Defrag_DefragmentFolders;
    DWORD Defrag_ForceFlush_WB_FAT_Cache;
    DWORD Defrag_PreciseFreeClusterChainSearches;
    DWORD Defrag_ReverseSearches;
    BYTE Defrag_FragmentationTrigger;
    DWORD Defrag_Policy;
    DWORD Defrag_FileGrowth;
    DWORD Defrag_DebugForceDefragAlways;

    // Cluster map
    DWORD FATBmp_Enabled;
    DWORD FATBmp_CellSize;
    DWORD FATBmp_RefreshTime;

    // Bad-sector recovery: write and verify patterns as well as reading
    DWORD DSKTOOLS_CFG_WriteTest;

    // Volume checker: what Scan Disk runs with
    SCANDISKSETTINGS ScanDisk;
};

STORAGESETTINGS& StorageSettings();
