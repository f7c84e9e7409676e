#include "Cfg.h"

#include "AppLog.h"
#include "RegHelper.h"

const wchar_t CCfg::kSettingsRoot[] = L"Software\\Quorvantile\\Tarnwell Professional";

DWORD CCfg::GetStorageIDIOCTLFailed = 0;
DWORD CCfg::DisableGetStorageIDIOCTL = 0;
CString CCfg::AppLog_Folder;
DWORD CCfg::AppLog_TruncateLog = 0;
DWORD CCfg::AppLog_LogAlert = 0;
DWORD CCfg::AppLog_LogCrit = 0;
DWORD CCfg::AppLog_LogDebug = 0;
DWORD CCfg::AppLog_LogEmerg = 0;
DWORD CCfg::AppLog_LogErr = 0;
DWORD CCfg::AppLog_LogInfo = 0;
DWORD CCfg::AppLog_LogNotice = 0;
DWORD CCfg::AppLog_LogWarn = 0;

CFG_SCANDISK CCfg::m_recScanDisk = {};
CFG_PIMCLEANUP CCfg::m_recPIMCleanup = {};
CFG_BENCH CCfg::m_recBench = {};
CFG_CARDINFO CCfg::m_recCardInfo = {};
CFG_CACHE CCfg::m_recCache = {};
CFG_REGCLEANUP CCfg::m_recRegCleanup = {};
CFG_NOTIFQUEUE CCfg::m_recNotifQueue = {};
CFG_LARGEFOLDERS CCfg::m_recLargeFolders = {};
CFG_LARGEFILES CCfg::m_recLargeFiles = {};
CFG_DUPFILES CCfg::m_recDupFiles = {};

DWORD CCfg::ShowHeaderBar = 0;
DWORD CCfg::ShowDetailsView = 0;
DWORD CCfg::LauncherSliderPos = 0;
DWORD CCfg::DblClickActivation = 0;
DWORD CCfg::UseClearType = 0;
DWORD CCfg::ShredFilesOnDelete = 0;
DWORD CCfg::UseSafeMode = 0;
DWORD CCfg::LauncherViewMode = 0;
DWORD& CCfg::DFE_CRC = CCfg::m_recDupFiles.DFE_CRC;
DWORD& CCfg::DFE_SkipHidden = CCfg::m_recDupFiles.DFE_SkipHidden;
DWORD& CCfg::DFE_SkiPRAM = CCfg::m_recDupFiles.DFE_SkiPRAM;
DWORD& CCfg::DFE_SkipReadOnly = CCfg::m_recDupFiles.DFE_SkipReadOnly;
DWORD& CCfg::DFE_SkipROM = CCfg::m_recDupFiles.DFE_SkipROM;
DWORD& CCfg::DFE_SkipStorage = CCfg::m_recDupFiles.DFE_SkipStorage;
DWORD& CCfg::DFE_SkipSystem = CCfg::m_recDupFiles.DFE_SkipSystem;
DWORD& CCfg::DFE_MatchNames = CCfg::m_recDupFiles.DFE_MatchNames;
DWORD& CCfg::DFE_MinSize = CCfg::m_recDupFiles.DFE_MinSize;
DWORD CCfg::BLE_SkiPRAM = 0;
DWORD CCfg::BLE_SkipStorage = 0;
DWORD& CCfg::LFE_MaxFileCount = CCfg::m_recLargeFiles.LFE_MaxFileCount;
DWORD& CCfg::LFE_SkiPRAM = CCfg::m_recLargeFiles.LFE_SkiPRAM;
DWORD& CCfg::LFE_SkipStorage = CCfg::m_recLargeFiles.LFE_SkipStorage;
DWORD& CCfg::LFE_SkipHidden = CCfg::m_recLargeFiles.LFE_SkipHidden;
DWORD& CCfg::LFE_SkiPSystem = CCfg::m_recLargeFiles.LFE_SkiPSystem;
DWORD& CCfg::LFE_SkipReadOnly = CCfg::m_recLargeFiles.LFE_SkipReadOnly;
DWORD& CCfg::LFE_SkipROM = CCfg::m_recLargeFiles.LFE_SkipROM;
DWORD& CCfg::LFoE_MaxFolderCount = CCfg::m_recLargeFolders.LFoE_MaxFolderCount;
DWORD& CCfg::LFoE_SkiPRAM = CCfg::m_recLargeFolders.LFoE_SkiPRAM;
DWORD& CCfg::LFoE_SkipStorage = CCfg::m_recLargeFolders.LFoE_SkipStorage;
DWORD& CCfg::LFoE_SkipMountPoints = CCfg::m_recLargeFolders.LFoE_SkipMountPoints;
DWORD& CCfg::LFoE_SkipHidden = CCfg::m_recLargeFolders.LFoE_SkipHidden;
DWORD& CCfg::LFoE_SkiPSystem = CCfg::m_recLargeFolders.LFoE_SkiPSystem;
DWORD& CCfg::LFoE_SkipReadOnly = CCfg::m_recLargeFolders.LFoE_SkipReadOnly;
DWORD& CCfg::LFoE_SkipROM = CCfg::m_recLargeFolders.LFoE_SkipROM;
DWORD& CCfg::NQ_CheckDuplicates = CCfg::m_recNotifQueue.NQ_CheckDuplicates;
DWORD& CCfg::NQ_CheckDangling = CCfg::m_recNotifQueue.NQ_CheckDangling;
DWORD& CCfg::NQ_CheckOutdated = CCfg::m_recNotifQueue.NQ_CheckOutdated;
DWORD& CCfg::NQ_ClassicTime = CCfg::m_recNotifQueue.NQ_ClassicTime;
DWORD& CCfg::NQ_Event = CCfg::m_recNotifQueue.NQ_Event;
DWORD& CCfg::NQ_Period = CCfg::m_recNotifQueue.NQ_Period;
DWORD& CCfg::NQ_Time = CCfg::m_recNotifQueue.NQ_Time;
DWORD& CCfg::RC_BadAppInfo = CCfg::m_recRegCleanup.RC_BadAppInfo;
DWORD& CCfg::RC_CLSIDs = CCfg::m_recRegCleanup.RC_CLSIDs;
DWORD& CCfg::RC_EmptyOpenKeys = CCfg::m_recRegCleanup.RC_EmptyOpenKeys;
DWORD& CCfg::RC_InvalidFiles = CCfg::m_recRegCleanup.RC_InvalidFiles;
DWORD& CCfg::RC_InvalidMimeTypes = CCfg::m_recRegCleanup.RC_InvalidMimeTypes;
DWORD& CCfg::RC_OrphanedSetting = CCfg::m_recRegCleanup.RC_OrphanedSetting;
DWORD& CCfg::RC_EmptyKeys = CCfg::m_recRegCleanup.RC_EmptyKeys;
DWORD CCfg::Defrag_DefragmentFiles = 0;
DWORD CCfg::Defrag_DefragmentFolders = 0;
DWORD CCfg::Defrag_ForceFlush_WB_FAT_Cache = 0;
DWORD CCfg::Defrag_PreciseFreeClusterChainSearches = 0;
DWORD CCfg::Defrag_ReverseSearches = 0;
BYTE CCfg::Defrag_FragmentationTrigger = 0;
DWORD CCfg::Defrag_Policy = 0;
DWORD CCfg::Defrag_FileGrowth = 0;
DWORD CCfg::Defrag_DebugForceDefragAlways = 0;
DWORD& CCfg::FAT_Cache_Enable = CCfg::m_recCache.FAT_Cache_Enable;
DWORD& CCfg::FAT_Cache_Is_Dynamic = CCfg::m_recCache.FAT_Cache_Is_Dynamic;
DWORD& CCfg::FAT_Cache_Is_Read_On_Demand = CCfg::m_recCache.FAT_Cache_Is_Read_On_Demand;
DWORD& CCfg::FAT_Cache_Is_Write_Back = CCfg::m_recCache.FAT_Cache_Is_Write_Back;
DWORD& CCfg::FAT_Cache_Init_Size = CCfg::m_recCache.FAT_Cache_Init_Size;
DWORD& CCfg::Cluster_Cache_Enable = CCfg::m_recCache.Cluster_Cache_Enable;
DWORD& CCfg::Cluster_Cache_Init_Size = CCfg::m_recCache.Cluster_Cache_Init_Size;
DWORD CCfg::PrgCtrl_Is_Gradient = 0;
DWORD CCfg::PrgCtrl_Show_Status = 0;
DWORD CCfg::PrgCtrl_Show_Total_Time = 0;
DWORD CCfg::Btn_Is_Flat = 0;
DWORD CCfg::Btn_Draw_Flat_Border = 0;
DWORD CCfg::Btn_Draw_Flat_Focus = 0;
DWORD CCfg::Btn_Has_Icons = 0;
DWORD CCfg::FATBmp_Enabled = 0;
DWORD CCfg::FATBmp_CellSize = 0;
DWORD CCfg::FATBmp_RefreshTime = 0;
DWORD CCfg::Enable_Sounds = 0;
DWORD& CCfg::CI_QueryBPB = CCfg::m_recCardInfo.CI_QueryBPB;
DWORD& CCfg::CI_QueryDSKINFO = CCfg::m_recCardInfo.CI_QueryDSKINFO;
DWORD& CCfg::CI_QueryFATINFO = CCfg::m_recCardInfo.CI_QueryFATINFO;
DWORD& CCfg::CI_QueryFSStats = CCfg::m_recCardInfo.CI_QueryFSStats;
DWORD& CCfg::CI_QueryFragStats = CCfg::m_recCardInfo.CI_QueryFragStats;
DWORD& CCfg::BENCH_TestFSBufferedRead = CCfg::m_recBench.BENCH_TestFSBufferedRead;
DWORD& CCfg::BENCH_TestFSBufferedWrite = CCfg::m_recBench.BENCH_TestFSBufferedWrite;
DWORD& CCfg::BENCH_TestFSUnbufferedRead = CCfg::m_recBench.BENCH_TestFSUnbufferedRead;
DWORD& CCfg::BENCH_TestFSUnbufferedWrite = CCfg::m_recBench.BENCH_TestFSUnbufferedWrite;
DWORD& CCfg::BENCH_TestFSGeneral = CCfg::m_recBench.BENCH_TestFSGeneral;
DWORD& CCfg::BENCH_TestRawBurstRead = CCfg::m_recBench.BENCH_TestRawBurstRead;
DWORD& CCfg::BENCH_TestRawBurstWrite = CCfg::m_recBench.BENCH_TestRawBurstWrite;
DWORD& CCfg::BENCH_TestRawBurstReadUnbuffered = CCfg::m_recBench.BENCH_TestRawBurstReadUnbuffered;
DWORD& CCfg::BENCH_TestRawBurstWriteUnbuffered = CCfg::m_recBench.BENCH_TestRawBurstWriteUnbuffered;
DWORD& CCfg::BENCH_SkipCharts = CCfg::m_recBench.BENCH_SkipCharts;
DWORD& CCfg::BENCH_SkipComparisons = CCfg::m_recBench.BENCH_SkipComparisons;
DWORD CCfg::DSKTOOLS_CFG_WriteTest = 0;
DWORD CCfg::AppUnstl_ListAppMgrOnly = 0;
DWORD CCfg::AppUnstl_ListUninstalled = 0;
DWORD CCfg::AppUnstl_RemoveAppMgrKeys = 0;
DWORD CCfg::AppUnstl_RemoveOrphanedRegistrySettings = 0;
DWORD CCfg::AppUnstl_UseTarnwell = 0;
DWORD CCfg::AppUnstl_UseUnload = 0;
DWORD CCfg::AppUnstl_BatchMode = 0;
DWORD CCfg::RelocateType = 0;
DWORD CCfg::RelocateUpdateRegistry = 0;
DWORD CCfg::RelocateUpdateShortcuts = 0;
DWORD CCfg::RelocateFiles = 0;
DWORD CCfg::RelocateUpdateUnloadFiles = 0;
DWORD& CCfg::ScanDisk_AFE = CCfg::m_recScanDisk.ScanDisk_AFE;
DWORD& CCfg::ScanDisk_AutoFix = CCfg::m_recScanDisk.ScanDisk_AutoFix;
DWORD& CCfg::ScanDisk_DiscardLostClusters = CCfg::m_recScanDisk.ScanDisk_DiscardLostClusters;
DWORD& CCfg::ScanDisk_DumpLostInvalidClusters = CCfg::m_recScanDisk.ScanDisk_DumpLostInvalidClusters;
DWORD& CCfg::ScanDisk_VerboseErrorReporting = CCfg::m_recScanDisk.ScanDisk_VerboseErrorReporting;
DWORD& CCfg::ScanDisk_VerboseUI = CCfg::m_recScanDisk.ScanDisk_VerboseUI;
DWORD& CCfg::ScanDisk_VerifyOnly = CCfg::m_recScanDisk.ScanDisk_VerifyOnly;
DWORD& CCfg::PIM_Cleanup_ChkDupAppointments = CCfg::m_recPIMCleanup.PIM_Cleanup_ChkDupAppointments;
DWORD& CCfg::PIM_Cleanup_ChkDupContacts = CCfg::m_recPIMCleanup.PIM_Cleanup_ChkDupContacts;
DWORD& CCfg::PIM_Cleanup_ChkDupTasks = CCfg::m_recPIMCleanup.PIM_Cleanup_ChkDupTasks;
DWORD& CCfg::PIM_Cleanup_ChkChkDanglingMpbFiles = CCfg::m_recPIMCleanup.PIM_Cleanup_ChkChkDanglingMpbFiles;
DWORD& CCfg::PIM_Cleanup_ChkDanglingAttFiles = CCfg::m_recPIMCleanup.PIM_Cleanup_ChkDanglingAttFiles;
DWORD& CCfg::PIM_Cleanup_ChkOutlookCeDbIntegrity = CCfg::m_recPIMCleanup.PIM_Cleanup_ChkOutlookCeDbIntegrity;
BOOL CCfg::m_bSoftResetPending = FALSE;
CString CCfg::m_strRelocSource;
CString CCfg::m_strRelocTarget;
BOOL CCfg::m_bRelocToCard = FALSE;
BOOL CCfg::m_bRelocKindFlag = FALSE;
int CCfg::m_nRelocDataKind = -1;
CString CCfg::m_strRelocProgram;
CString CCfg::m_strRelocAppName;

namespace {

// One stored profile number: its name, where it lives and its default.
struct CFGVALUE {
    LPCWSTR pszName;
    DWORD* pdwValue;  // null for the 8-bit member
    DWORD dwDefault;
};

const CFGVALUE kProfileValues[] = {
    {L"ShowHeaderBar", &CCfg::ShowHeaderBar, 1},
    {L"ShowDetailsView", &CCfg::ShowDetailsView, 1},
    {L"LauncherSliderPos", &CCfg::LauncherSliderPos, 0xFFFFFFFF},
    {L"DblClickActivation", &CCfg::DblClickActivation, 0},
    {L"UseClearType", &CCfg::UseClearType, 0},
    {L"ShredFilesOnDelete", &CCfg::ShredFilesOnDelete, 0},
    {L"UseSafeMode", &CCfg::UseSafeMode, 0},
    {L"LauncherViewMode", &CCfg::LauncherViewMode, 1},
    {L"DFE_CRC", &CCfg::DFE_CRC, 1},
    {L"DFE_SkipHidden", &CCfg::DFE_SkipHidden, 0},
    {L"DFE_SkiPRAM", &CCfg::DFE_SkiPRAM, 0},
    {L"DFE_SkipReadOnly", &CCfg::DFE_SkipReadOnly, 1},
    {L"DFE_SkipROM", &CCfg::DFE_SkipROM, 1},
    {L"DFE_SkipStorage", &CCfg::DFE_SkipStorage, 0},
    {L"DFE_SkipSystem", &CCfg::DFE_SkipSystem, 1},
    {L"DFE_MatchNames", &CCfg::DFE_MatchNames, 0},
    {L"DFE_MinSize", &CCfg::DFE_MinSize, 16},
    {L"BLE_SkiPRAM", &CCfg::BLE_SkiPRAM, 0},
    {L"BLE_SkipStorage", &CCfg::BLE_SkipStorage, 0},
    {L"LFE_MaxFileCount", &CCfg::LFE_MaxFileCount, 10},
    {L"LFE_SkiPRAM", &CCfg::LFE_SkiPRAM, 0},
    {L"LFE_SkipStorage", &CCfg::LFE_SkipStorage, 0},
    {L"LFE_SkipHidden", &CCfg::LFE_SkipHidden, 1},
    {L"LFE_SkiPSystem", &CCfg::LFE_SkiPSystem, 1},
    {L"LFE_SkipReadOnly", &CCfg::LFE_SkipReadOnly, 1},
    {L"LFE_SkipROM", &CCfg::LFE_SkipROM, 1},
    {L"LFoE_MaxFolderCount", &CCfg::LFoE_MaxFolderCount, 10},
    {L"LFoE_SkiPRAM", &CCfg::LFoE_SkiPRAM, 0},
    {L"LFoE_SkipStorage", &CCfg::LFoE_SkipStorage, 0},
    {L"LFoE_SkipMountPoints", &CCfg::LFoE_SkipMountPoints, 1},
    {L"LFoE_SkipHidden", &CCfg::LFoE_SkipHidden, 1},
    {L"LFoE_SkiPSystem", &CCfg::LFoE_SkiPSystem, 1},
    {L"LFoE_SkipReadOnly", &CCfg::LFoE_SkipReadOnly, 1},
    {L"LFoE_SkipROM", &CCfg::LFoE_SkipROM, 1},
    {L"NQ_CheckDuplicates", &CCfg::NQ_CheckDuplicates, 1},
    {L"NQ_CheckDangling", &CCfg::NQ_CheckDangling, 1},
    {L"NQ_CheckOutdated", &CCfg::NQ_CheckOutdated, 1},
    {L"NQ_ClassicTime", &CCfg::NQ_ClassicTime, 1},
    {L"NQ_Event", &CCfg::NQ_Event, 1},
    {L"NQ_Period", &CCfg::NQ_Period, 1},
    {L"NQ_Time", &CCfg::NQ_Time, 1},
    {L"RC_BadAppInfo", &CCfg::RC_BadAppInfo, 1},
    {L"RC_CLSIDs", &CCfg::RC_CLSIDs, 1},
    {L"RC_EmptyOpenKeys", &CCfg::RC_EmptyOpenKeys, 0},
    {L"RC_InvalidFiles", &CCfg::RC_InvalidFiles, 1},
    {L"RC_InvalidMimeTypes", &CCfg::RC_InvalidMimeTypes, 1},
    {L"RC_OrphanedSetting", &CCfg::RC_OrphanedSetting, 1},
    {L"RC_EmptyKeys", &CCfg::RC_EmptyKeys, 0},
    {L"Defrag_DefragmentFiles", &CCfg::Defrag_DefragmentFiles, 1},
    {L"Defrag_DefragmentFolders", &CCfg::Defrag_DefragmentFolders, 1},
    {L"Defrag_ForceFlush_WB_FAT_Cache", &CCfg::Defrag_ForceFlush_WB_FAT_Cache, 1},
    {L"Defrag_PreciseFreeClusterChainSearches", &CCfg::Defrag_PreciseFreeClusterChainSearches, 0},
    {L"Defrag_ReverseSearches", &CCfg::Defrag_ReverseSearches, 0},
    {L"Defrag_FragmentationTrigger", nullptr, 0},
    {L"Defrag_Policy", &CCfg::Defrag_Policy, 0},
    {L"Defrag_FileGrowth", &CCfg::Defrag_FileGrowth, 25},
    {L"Defrag_DebugForceDefragAlways", &CCfg::Defrag_DebugForceDefragAlways, 0},
    {L"FAT_Cache_Enable", &CCfg::FAT_Cache_Enable, 1},
    {L"FAT_Cache_Is_Dynamic", &CCfg::FAT_Cache_Is_Dynamic, 0},
    {L"FAT_Cache_Is_Read_On_Demand", &CCfg::FAT_Cache_Is_Read_On_Demand, 0},
    {L"FAT_Cache_Is_Write_Back", &CCfg::FAT_Cache_Is_Write_Back, 1},
    {L"FAT_Cache_Init_Size", &CCfg::FAT_Cache_Init_Size, 4096},
    {L"Cluster_Cache_Enable", &CCfg::Cluster_Cache_Enable, 1},
    {L"Cluster_Cache_Init_Size", &CCfg::Cluster_Cache_Init_Size, 128},
    {L"PrgCtrl_Is_Gradient", &CCfg::PrgCtrl_Is_Gradient, 1},
    {L"PrgCtrl_Show_Status", &CCfg::PrgCtrl_Show_Status, 1},
    {L"PrgCtrl_Show_Total_Time", &CCfg::PrgCtrl_Show_Total_Time, 0},
    {L"Btn_Is_Flat", &CCfg::Btn_Is_Flat, 1},
    {L"Btn_Draw_Flat_Border", &CCfg::Btn_Draw_Flat_Border, 1},
    {L"Btn_Draw_Flat_Focus", &CCfg::Btn_Draw_Flat_Focus, 1},
    {L"Btn_Has_Icons", &CCfg::Btn_Has_Icons, 1},
    {L"FATBmp_Enabled", &CCfg::FATBmp_Enabled, 1},
    {L"FATBmp_CellSize", &CCfg::FATBmp_CellSize, 3},
    {L"FATBmp_RefreshTime", &CCfg::FATBmp_RefreshTime, 500},
    {L"Enable_Sounds", &CCfg::Enable_Sounds, 1},
    {L"CI_QueryBPB", &CCfg::CI_QueryBPB, 1},
    {L"CI_QueryDSKINFO", &CCfg::CI_QueryDSKINFO, 1},
    {L"CI_QueryFATINFO", &CCfg::CI_QueryFATINFO, 1},
    {L"CI_QueryFSStats", &CCfg::CI_QueryFSStats, 1},
    {L"CI_QueryFragStats", &CCfg::CI_QueryFragStats, 1},
    {L"BENCH_TestFSBufferedRead", &CCfg::BENCH_TestFSBufferedRead, 1},
    {L"BENCH_TestFSBufferedWrite", &CCfg::BENCH_TestFSBufferedWrite, 1},
    {L"BENCH_TestFSUnbufferedRead", &CCfg::BENCH_TestFSUnbufferedRead, 1},
    {L"BENCH_TestFSUnbufferedWrite", &CCfg::BENCH_TestFSUnbufferedWrite, 1},
    {L"BENCH_TestFSGeneral", &CCfg::BENCH_TestFSGeneral, 1},
    {L"BENCH_TestRawBurstRead", &CCfg::BENCH_TestRawBurstRead, 1},
    {L"BENCH_TestRawBurstWrite", &CCfg::BENCH_TestRawBurstWrite, 1},
    {L"BENCH_TestRawBurstReadUnbuffered", &CCfg::BENCH_TestRawBurstReadUnbuffered, 1},
    {L"BENCH_TestRawBurstWriteUnbuffered", &CCfg::BENCH_TestRawBurstWriteUnbuffered, 1},
    {L"BENCH_SkipCharts", &CCfg::BENCH_SkipCharts, 0},
    {L"BENCH_SkipComparisons", &CCfg::BENCH_SkipComparisons, 0},
    {L"DSKTOOLS_CFG_WriteTest", &CCfg::DSKTOOLS_CFG_WriteTest, 0},
    {L"AppUnstl_ListAppMgrOnly", &CCfg::AppUnstl_ListAppMgrOnly, 1},
    {L"AppUnstl_ListUninstalled", &CCfg::AppUnstl_ListUninstalled, 1},
    {L"AppUnstl_RemoveAppMgrKeys", &CCfg::AppUnstl_RemoveAppMgrKeys, 1},
    {L"AppUnstl_RemoveOrphanedRegistrySettings", &CCfg::AppUnstl_RemoveOrphanedRegistrySettings, 1},
    {L"AppUnstl_UseTarnwell", &CCfg::AppUnstl_UseTarnwell, 1},
    {L"AppUnstl_UseUnload", &CCfg::AppUnstl_UseUnload, 1},
    {L"AppUnstl_BatchMode", &CCfg::AppUnstl_BatchMode, 0},
    {L"RelocateType", &CCfg::RelocateType, 0},
    {L"RelocateUpdateRegistry", &CCfg::RelocateUpdateRegistry, 1},
    {L"RelocateUpdateShortcuts", &CCfg::RelocateUpdateShortcuts, 1},
    {L"RelocateFiles", &CCfg::RelocateFiles, 1},
    {L"RelocateUpdateUnloadFiles", &CCfg::RelocateUpdateUnloadFiles, 1},
    {L"ScanDisk_AFE", &CCfg::ScanDisk_AFE, 1},
    {L"ScanDisk_AutoFix", &CCfg::ScanDisk_AutoFix, 1},
    {L"ScanDisk_DiscardLostClusters", &CCfg::ScanDisk_DiscardLostClusters, 1},
    {L"ScanDisk_DumpLostInvalidClusters", &CCfg::ScanDisk_DumpLostInvalidClusters, 0},
    {L"ScanDisk_VerboseErrorReporting", &CCfg::ScanDisk_VerboseErrorReporting, 0},
    {L"ScanDisk_VerboseUI", &CCfg::ScanDisk_VerboseUI, 0},
    {L"ScanDisk_VerifyOnly", &CCfg::ScanDisk_VerifyOnly, 1},
    {L"PIM_Cleanup_ChkDupAppointments", &CCfg::PIM_Cleanup_ChkDupAppointments, 1},
    {L"PIM_Cleanup_ChkDupContacts", &CCfg::PIM_Cleanup_ChkDupContacts, 1},
    {L"PIM_Cleanup_ChkDupTasks", &CCfg::PIM_Cleanup_ChkDupTasks, 1},
    {L"PIM_Cleanup_ChkChkDanglingMpbFiles", &CCfg::PIM_Cleanup_ChkChkDanglingMpbFiles, 1},
    {L"PIM_Cleanup_ChkDanglingAttFiles", &CCfg::PIM_Cleanup_ChkDanglingAttFiles, 1},
    {L"PIM_Cleanup_ChkOutlookCeDbIntegrity", &CCfg::PIM_Cleanup_ChkOutlookCeDbIntegrity, 1},
};

// Where the logging values go when the profile is saved.
const LPCWSTR kLoggingBefore = L"Defrag_DefragmentFiles";

void UseSettingsRoot()
{
    // Never write settings to the root of the hive.
    if (RegHelper::GetSettingsRoot().IsEmpty())
        RegHelper::SetSettingsRoot(CCfg::kSettingsRoot);
}

void SaveLoggingValues()
{
    RegHelper::SetProfileString(L"AppLog_Folder", CCfg::AppLog_Folder);
    const struct {
        LPCWSTR pszName;
        DWORD* pdwValue;
    } logging[] = {
        {L"AppLog_TruncateLog", &CCfg::AppLog_TruncateLog}, {L"AppLog_LogAlert", &CCfg::AppLog_LogAlert},
        {L"AppLog_LogCrit", &CCfg::AppLog_LogCrit},         {L"AppLog_LogDebug", &CCfg::AppLog_LogDebug},
        {L"AppLog_LogEmerg", &CCfg::AppLog_LogEmerg},       {L"AppLog_LogErr", &CCfg::AppLog_LogErr},
        {L"AppLog_LogInfo", &CCfg::AppLog_LogInfo},         {L"AppLog_LogNotice", &CCfg::AppLog_LogNotice},
        {L"AppLog_LogWarn", &CCfg::AppLog_LogWarn},
    };
    for (const auto& v : logging)
        RegHelper::SetProfileDWORD(v.pszName, *v.pdwValue);
}

}  // namespace

void CCfg::LoadSettings()
{
    AppLogTrace(L"CCfg::LoadSettings()...");
    UseSettingsRoot();
    RegHelper::GetGlobalDWORD(GetStorageIDIOCTLFailed, L"GetStorageIDIOCTLFailed", 0);
    if (GetStorageIDIOCTLFailed) {
        DisableGetStorageIDIOCTL = 1;
        RegHelper::SetGlobalDWORD(L"DisableGetStorageIDIOCTL", 1);
        AppLogWarn(L"  GetStorageIDIOCTLFailed is TRUE, forcing DisableGetStorageIDIOCTL to TRUE");
    } else {
        RegHelper::GetGlobalDWORD(DisableGetStorageIDIOCTL, L"DisableGetStorageIDIOCTL", 0);
    }
    m_bSoftResetPending = FALSE;
    for (const CFGVALUE& v : kProfileValues) {
        if (v.pdwValue) {
            RegHelper::GetProfileDWORD(*v.pdwValue, v.pszName, v.dwDefault);
        } else {
            DWORD dw = 0;
            RegHelper::GetProfileDWORD(dw, v.pszName, v.dwDefault);
            Defrag_FragmentationTrigger = (BYTE)(dw & 0xFF);
        }
    }
    AppLogTrace(L"CCfg::LoadSettings()");
}

void CCfg::SaveSettings()
{
    AppLogTrace(L"CCfg::SaveSettings()...");
    UseSettingsRoot();
    RegHelper::SetGlobalDWORD(L"GetStorageIDIOCTLFailed", GetStorageIDIOCTLFailed);
    RegHelper::SetGlobalDWORD(L"DisableGetStorageIDIOCTL", DisableGetStorageIDIOCTL);
    for (const CFGVALUE& v : kProfileValues) {
        if (!wcscmp(v.pszName, kLoggingBefore))
            SaveLoggingValues();
        RegHelper::SetProfileDWORD(v.pszName, v.pdwValue ? *v.pdwValue : (DWORD)Defrag_FragmentationTrigger);
    }
    AppLogTrace(L"CCfg::SaveSettings()");
}
