#include "EngineSettings.h"

#include "Cfg.h"
#include "StorageSettings.h"

void ApplyEngineSettings()
{
    STORAGESETTINGS& s = StorageSettings();
    s.FAT_Cache_Enable = CCfg::FAT_Cache_Enable;
    s.FAT_Cache_Is_Dynamic = CCfg::FAT_Cache_Is_Dynamic;
    s.FAT_Cache_Is_Write_Back = CCfg::FAT_Cache_Is_Write_Back;
    s.FAT_Cache_Is_Read_On_Demand = CCfg::FAT_Cache_Is_Read_On_Demand;
    s.FAT_Cache_Init_Size = CCfg::FAT_Cache_Init_Size;
    s.Cluster_Cache_Enable = CCfg::Cluster_Cache_Enable;
    s.Cluster_Cache_Init_Size = CCfg::Cluster_Cache_Init_Size;
    s.Defrag_DefragmentFiles = CCfg::Defrag_DefragmentFiles;
    s.Defrag_DefragmentFolders = CCfg::Defrag_DefragmentFolders;
    s.Defrag_ForceFlush_WB_FAT_Cache = CCfg::Defrag_ForceFlush_WB_FAT_Cache;
    s.Defrag_PreciseFreeClusterChainSearches = CCfg::Defrag_PreciseFreeClusterChainSearches;
    s.Defrag_ReverseSearches = CCfg::Defrag_ReverseSearches;
    s.Defrag_FragmentationTrigger = CCfg::Defrag_FragmentationTrigger;
    s.Defrag_Policy = CCfg::Defrag_Policy;
    s.Defrag_FileGrowth = CCfg::Defrag_FileGrowth;
    s.Defrag_DebugForceDefragAlways = CCfg::Defrag_DebugForceDefragAlways;
    s.FATBmp_Enabled = CCfg::FATBmp_Enabled;
    s.FATBmp_CellSize = CCfg::FATBmp_CellSize;
    s.FATBmp_RefreshTime = CCfg::FATBmp_RefreshTime;
    s.DSKTOOLS_CFG_WriteTest = CCfg::DSKTOOLS_CFG_WriteTest;
    const CFG_SCANDISK& scan = CCfg::m_recScanDisk;
    s.ScanDisk.ScanDisk_VerifyOnly = scan.ScanDisk_VerifyOnly;
    s.ScanDisk.ScanDisk_AFE = scan.ScanDisk_AFE;
    s.ScanDisk.ScanDisk_AutoFix = scan.ScanDisk_AutoFix;
    s.ScanDisk.ScanDisk_DiscardLostClusters = scan.ScanDisk_DiscardLostClusters;
    s.ScanDisk.ScanDisk_VerboseErrorReporting = scan.ScanDisk_VerboseErrorReporting;
    s.ScanDisk.ScanDisk_DumpLostInvalidClusters = scan.ScanDisk_DumpLostInvalidClusters;
    s.ScanDisk.ScanDisk_VerboseUI = scan.ScanDisk_VerboseUI;
}
