// tarnwell's configuration: every stored value as a member named after its
// registry value, loaded once at start and saved at exit and after the
// settings sheet. Option pages copy whole records, so the field order of the
// records below is fixed.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

// Scan-disk options
struct CFG_SCANDISK {
    DWORD ScanDisk_VerifyOnly;
    DWORD ScanDisk_AFE;
    DWORD ScanDisk_AutoFix;
    DWORD ScanDisk_DiscardLostClusters;
    DWORD ScanDisk_VerboseErrorReporting;
    DWORD ScanDisk_DumpLostInvalidClusters;
    DWORD ScanDisk_VerboseUI;
};

// PIM and mail-store cleanup checks
struct CFG_PIMCLEANUP {
    DWORD PIM_Cleanup_ChkDupAppointments;
    DWORD PIM_Cleanup_ChkDupContacts;
    DWORD PIM_Cleanup_ChkDupTasks;
    DWORD PIM_Cleanup_ChkChkDanglingMpbFiles;
    DWORD PIM_Cleanup_ChkDanglingAttFiles;
    DWORD PIM_Cleanup_ChkOutlookCeDbIntegrity;
};

// Storage benchmark tests
struct CFG_BENCH {
    DWORD BENCH_TestFSUnbufferedRead;
    DWORD BENCH_TestFSBufferedRead;
    DWORD BENCH_TestFSUnbufferedWrite;
    DWORD BENCH_TestFSBufferedWrite;
    DWORD BENCH_TestFSGeneral;
    DWORD BENCH_TestRawBurstRead;
    DWORD BENCH_TestRawBurstWrite;
    DWORD BENCH_TestRawBurstReadUnbuffered;
    DWORD BENCH_TestRawBurstWriteUnbuffered;
    DWORD BENCH_SkipCharts;
    DWORD BENCH_SkipComparisons;
};

// Card-information collectors
struct CFG_CARDINFO {
    DWORD CI_QueryBPB;
    DWORD CI_QueryDSKINFO;
    DWORD CI_QueryFATINFO;
    DWORD CI_QueryFSStats;
    DWORD CI_QueryFragStats;
};

// FAT and cluster cache
struct CFG_CACHE {
    DWORD FAT_Cache_Enable;
    DWORD FAT_Cache_Is_Dynamic;
    DWORD FAT_Cache_Is_Write_Back;
    DWORD FAT_Cache_Is_Read_On_Demand;
    DWORD FAT_Cache_Init_Size;
    DWORD Cluster_Cache_Enable;
    DWORD Cluster_Cache_Init_Size;
};

// Registry-cleanup checks
struct CFG_REGCLEANUP {
    DWORD RC_CLSIDs;
    DWORD RC_BadAppInfo;
    DWORD RC_OrphanedSetting;
    DWORD RC_InvalidFiles;
    DWORD RC_EmptyOpenKeys;
    DWORD RC_InvalidMimeTypes;
    DWORD RC_EmptyKeys;
};

// Notification-queue options
struct CFG_NOTIFQUEUE {
    DWORD NQ_ClassicTime;
    DWORD NQ_Event;
    DWORD NQ_Period;
    DWORD NQ_Time;
    DWORD NQ_CheckDuplicates;
    DWORD NQ_CheckDangling;
    DWORD NQ_CheckOutdated;
};

// Large-folder finder options
struct CFG_LARGEFOLDERS {
    DWORD LFoE_MaxFolderCount;
    DWORD LFoE_SkipStorage;
    DWORD LFoE_SkiPRAM;
    DWORD LFoE_SkipMountPoints;
    DWORD LFoE_SkipROM;
    DWORD LFoE_SkiPSystem;
    DWORD LFoE_SkipHidden;
    DWORD LFoE_SkipReadOnly;
};

// Large-file finder options
struct CFG_LARGEFILES {
    DWORD LFE_MaxFileCount;
    DWORD LFE_SkipStorage;
    DWORD LFE_SkiPRAM;
    DWORD LFE_SkipROM;
    DWORD LFE_SkiPSystem;
    DWORD LFE_SkipHidden;
    DWORD LFE_SkipReadOnly;
};

// Duplicate-file finder options
struct CFG_DUPFILES {
    DWORD DFE_MinSize;
    DWORD DFE_MatchNames;
    DWORD DFE_CRC;
    DWORD DFE_SkiPRAM;
    DWORD DFE_SkipStorage;
    DWORD DFE_SkipReadOnly;
    DWORD DFE_SkipSystem;
    DWORD DFE_SkipHidden;
    DWORD DFE_SkipROM;
};

class CCfg {
public:
    virtual ~CCfg() {}

    // Settings root under HKEY_LOCAL_MACHINE.
    static const wchar_t kSettingsRoot[];

    // Reads every value (globals first) with its default, logging each read.
    static void LoadSettings();
    // Writes the globals and every profile value, creating keys on the way.
    static void SaveSettings();

    // Global values (directly under the settings root).
    static DWORD GetStorageIDIOCTLFailed;
    static DWORD DisableGetStorageIDIOCTL;

    // Logging values: read by the log start-up, written by SaveSettings.
    static CString AppLog_Folder;
    static DWORD AppLog_TruncateLog;
    static DWORD AppLog_LogAlert;
    static DWORD AppLog_LogCrit;
    static DWORD AppLog_LogDebug;
    static DWORD AppLog_LogEmerg;
    static DWORD AppLog_LogErr;
    static DWORD AppLog_LogInfo;
    static DWORD AppLog_LogNotice;
    static DWORD AppLog_LogWarn;

    // Option records.
    static CFG_SCANDISK m_recScanDisk;
    static CFG_PIMCLEANUP m_recPIMCleanup;
    static CFG_BENCH m_recBench;
    static CFG_CARDINFO m_recCardInfo;
    static CFG_CACHE m_recCache;
    static CFG_REGCLEANUP m_recRegCleanup;
    static CFG_NOTIFQUEUE m_recNotifQueue;
    static CFG_LARGEFOLDERS m_recLargeFolders;
    static CFG_LARGEFILES m_recLargeFiles;
    static CFG_DUPFILES m_recDupFiles;

    // Profile values, in load order; those of a record refer to its field.
    static DWORD ShowHeaderBar;
    static DWORD ShowDetailsView;
    static DWORD LauncherSliderPos;
    static DWORD DblClickActivation;
    static DWORD UseClearType;
    static DWORD ShredFilesOnDelete;
    static DWORD UseSafeMode;
    static DWORD LauncherViewMode;
    static DWORD& DFE_CRC;
    static DWORD& DFE_SkipHidden;
    static DWORD& DFE_SkiPRAM;
    static DWORD& DFE_SkipReadOnly;
    static DWORD& DFE_SkipROM;
    static DWORD& DFE_SkipStorage;
    static DWORD& DFE_SkipSystem;
    static DWORD& DFE_MatchNames;
    static DWORD& DFE_MinSize;
    static DWORD BLE_SkiPRAM;
    static DWORD BLE_SkipStorage;
    static DWORD& LFE_MaxFileCount;
    static DWORD& LFE_SkiPRAM;
    static DWORD& LFE_SkipStorage;
    static DWORD& LFE_SkipHidden;
    static DWORD& LFE_SkiPSystem;
    static DWORD& LFE_SkipReadOnly;
    static DWORD& LFE_SkipROM;
    static DWORD& LFoE_MaxFolderCount;
    static DWORD& LFoE_SkiPRAM;
    static DWORD& LFoE_SkipStorage;
    static DWORD& LFoE_SkipMountPoints;
    static DWORD& LFoE_SkipHidden;
    static DWORD& LFoE_SkiPSystem;
    static DWORD& LFoE_SkipReadOnly;
    static DWORD& LFoE_SkipROM;
    static DWORD& NQ_CheckDuplicates;
    static DWORD& NQ_CheckDangling;
    static DWORD& NQ_CheckOutdated;
    static DWORD& NQ_ClassicTime;
    static DWORD& NQ_Event;
    static DWORD& NQ_Period;
    static DWORD& NQ_Time;
    static DWORD& RC_BadAppInfo;
    static DWORD& RC_CLSIDs;
    static DWORD& RC_EmptyOpenKeys;
    static DWORD& RC_InvalidFiles;
    static DWORD& RC_InvalidMimeTypes;
    static DWORD& RC_OrphanedSetting;
    static DWORD& RC_EmptyKeys;
    static DWORD Defrag_DefragmentFiles;
    static DWORD Defrag_DefragmentFolders;
    static DWORD Defrag_ForceFlush_WB_FAT_Cache;
    static DWORD Defrag_PreciseFreeClusterChainSearches;
    static DWORD Defrag_ReverseSearches;
    static BYTE Defrag_FragmentationTrigger;  // low 8 bits of the stored value
    static DWORD Defrag_Policy;
    static DWORD Defrag_FileGrowth;
    static DWORD Defrag_DebugForceDefragAlways;
    static DWORD& FAT_Cache_Enable;
    static DWORD& FAT_Cache_Is_Dynamic;
    static DWORD& FAT_Cache_Is_Read_On_Demand;
    static DWORD& FAT_Cache_Is_Write_Back;
    static DWORD& FAT_Cache_Init_Size;
    static DWORD& Cluster_Cache_Enable;
    static DWORD& Cluster_Cache_Init_Size;
    static DWORD PrgCtrl_Is_Gradient;
    static DWORD PrgCtrl_Show_Status;
    static DWORD PrgCtrl_Show_Total_Time;
    static DWORD Btn_Is_Flat;
    static DWORD Btn_Draw_Flat_Border;
    static DWORD Btn_Draw_Flat_Focus;
    static DWORD Btn_Has_Icons;
    static DWORD FATBmp_Enabled;
    static DWORD FATBmp_CellSize;
    static DWORD FATBmp_RefreshTime;
    static DWORD Enable_Sounds;
    static DWORD& CI_QueryBPB;
    static DWORD& CI_QueryDSKINFO;
    static DWORD& CI_QueryFATINFO;
    static DWORD& CI_QueryFSStats;
    static DWORD& CI_QueryFragStats;
    static DWORD& BENCH_TestFSBufferedRead;
    static DWORD& BENCH_TestFSBufferedWrite;
    static DWORD& BENCH_TestFSUnbufferedRead;
    static DWORD& BENCH_TestFSUnbufferedWrite;
    static DWORD& BENCH_TestFSGeneral;
    static DWORD& BENCH_TestRawBurstRead;
    static DWORD& BENCH_TestRawBurstWrite;
    static DWORD& BENCH_TestRawBurstReadUnbuffered;
    static DWORD& BENCH_TestRawBurstWriteUnbuffered;
    static DWORD& BENCH_SkipCharts;
    static DWORD& BENCH_SkipComparisons;
    static DWORD DSKTOOLS_CFG_WriteTest;
    static DWORD AppUnstl_ListAppMgrOnly;
    static DWORD AppUnstl_ListUninstalled;
    static DWORD AppUnstl_RemoveAppMgrKeys;
    static DWORD AppUnstl_RemoveOrphanedRegistrySettings;
    static DWORD AppUnstl_UseTarnwell;
    static DWORD AppUnstl_UseUnload;
    static DWORD AppUnstl_BatchMode;
    static DWORD RelocateType;
    static DWORD RelocateUpdateRegistry;
    static DWORD RelocateUpdateShortcuts;
    static DWORD RelocateFiles;
    static DWORD RelocateUpdateUnloadFiles;
    static DWORD& ScanDisk_AFE;
    static DWORD& ScanDisk_AutoFix;
    static DWORD& ScanDisk_DiscardLostClusters;
    static DWORD& ScanDisk_DumpLostInvalidClusters;
    static DWORD& ScanDisk_VerboseErrorReporting;
    static DWORD& ScanDisk_VerboseUI;
    static DWORD& ScanDisk_VerifyOnly;
    static DWORD& PIM_Cleanup_ChkDupAppointments;
    static DWORD& PIM_Cleanup_ChkDupContacts;
    static DWORD& PIM_Cleanup_ChkDupTasks;
    static DWORD& PIM_Cleanup_ChkChkDanglingMpbFiles;
    static DWORD& PIM_Cleanup_ChkDanglingAttFiles;
    static DWORD& PIM_Cleanup_ChkOutlookCeDbIntegrity;

    // Run-time flag, never stored: a module changed the file system behind the
    // system's back, so a soft reset is recommended.
    static BOOL m_bSoftResetPending;

    // Relocation state of the current wizard run, never stored: set by its
    // pages, read by the run page and the report.
    static CString m_strRelocSource;
    static CString m_strRelocTarget;
    static BOOL m_bRelocToCard;
    // The data kind needs a soft reset once relocated.
    static BOOL m_bRelocKindFlag;
    // -1 for an application or folder relocation.
    static int m_nRelocDataKind;
    // Full path, or a bare file name, of the program owning the data.
    static CString m_strRelocProgram;
    static CString m_strRelocAppName;
};
