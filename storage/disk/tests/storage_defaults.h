// The storage engines' switches as a program without stored settings hands
// them over: what the engine tests and benchmarks run with unless a test says
// otherwise. tarnwell's settings test checks that its store's defaults give
// the same.
#pragma once

#include "FATDefrag.h"
#include "StorageSettings.h"

inline void UseDefaultStorageSettings()
{
    STORAGESETTINGS& s = StorageSettings();
    s.FAT_Cache_Enable = 1;
    s.FAT_Cache_Is_Dynamic = 0;
    s.FAT_Cache_Is_Write_Back = 1;
    s.FAT_Cache_Is_Read_On_Demand = 0;
    s.FAT_Cache_Init_Size = 4096;
    s.Cluster_Cache_Enable = 1;
    s.Cluster_Cache_Init_Size = 128;

    s.Defrag_DefragmentFiles = 1;
    s.Defrag_DefragmentFolders = 1;
    s.Defrag_ForceFlush_WB_FAT_Cache = 1;
    s.Defrag_PreciseFreeClusterChainSearches = 0;
    s.Defrag_ReverseSearches = 0;
    s.Defrag_FragmentationTrigger = 0;
    s.Defrag_Policy = eFDP_Default;
    s.Defrag_FileGrowth = 25;
    s.Defrag_DebugForceDefragAlways = 0;

    s.FATBmp_Enabled = 1;
    s.FATBmp_CellSize = 3;
    s.FATBmp_RefreshTime = 500;

    s.DSKTOOLS_CFG_WriteTest = 0;

    // Check and repair without asking, lost clusters freed, nothing verbose.
    s.ScanDisk = {1, 1, 1, 0, 0, 0};
}
