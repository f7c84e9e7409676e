// tarnwell's configuration: every stored value as a member named after its
// registry value, loaded once at start and saved at exit and after the
// settings sheet. Option pages copy whole records, so the field order of the
// records below is fixed; the order of loading is the lists' below.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"
#include "ProgramLog.h"
#include "SettingsTable.h"
#include "StorageSettings.h"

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

// The stored numbers, each written once: its member, registry value name and
// default. A value of CCfg's own is CFG_VALUE(type, name, default); a field of
// an option record is CFG_FIELD(record, name, default) and has a member of the
// same name that refers to the field. The storage engines' switches are fields
// of their own record (m_recStorage, StorageSettings.h), so a load or a change
// reaches the engines with nothing copied. The lists declare the members below
// and make the settings tables in Cfg.cpp. Every member is 0 until the first
// load.

// Directly under the settings root.
#define CFG_GLOBAL_VALUES(CFG_VALUE)                                                                                   \
    CFG_VALUE(DWORD, GetStorageIDIOCTLFailed, 0)                                                                       \
    CFG_VALUE(DWORD, DisableGetStorageIDIOCTL, 0)

// The profile, in load order. Defrag_FragmentationTrigger keeps the low 8 bits
// of the stored number. ScanDisk_AFE is only kept for the profiles that hold
// it: the volume checker never stops at the first error (Dlg_ScanDisk).
#define CFG_PROFILE_VALUES(CFG_VALUE, CFG_FIELD)                                                                       \
    CFG_VALUE(DWORD, ShowHeaderBar, 1)                                                                                 \
    CFG_VALUE(DWORD, ShowDetailsView, 1)                                                                               \
    CFG_VALUE(DWORD, LauncherSliderPos, 0xFFFFFFFF)                                                                    \
    CFG_VALUE(DWORD, DblClickActivation, 0)                                                                            \
    CFG_VALUE(DWORD, UseClearType, 0)                                                                                  \
    CFG_VALUE(DWORD, ShredFilesOnDelete, 0)                                                                            \
    CFG_VALUE(DWORD, UseSafeMode, 0)                                                                                   \
    CFG_VALUE(DWORD, LauncherViewMode, 1)                                                                              \
    CFG_FIELD(m_recDupFiles, DFE_CRC, 1)                                                                               \
    CFG_FIELD(m_recDupFiles, DFE_SkipHidden, 0)                                                                        \
    CFG_FIELD(m_recDupFiles, DFE_SkiPRAM, 0)                                                                           \
    CFG_FIELD(m_recDupFiles, DFE_SkipReadOnly, 1)                                                                      \
    CFG_FIELD(m_recDupFiles, DFE_SkipROM, 1)                                                                           \
    CFG_FIELD(m_recDupFiles, DFE_SkipStorage, 0)                                                                       \
    CFG_FIELD(m_recDupFiles, DFE_SkipSystem, 1)                                                                        \
    CFG_FIELD(m_recDupFiles, DFE_MatchNames, 0)                                                                        \
    CFG_FIELD(m_recDupFiles, DFE_MinSize, 16)                                                                          \
    CFG_VALUE(DWORD, BLE_SkiPRAM, 0)                                                                                   \
    CFG_VALUE(DWORD, BLE_SkipStorage, 0)                                                                               \
    CFG_FIELD(m_recLargeFiles, LFE_MaxFileCount, 10)                                                                   \
    CFG_FIELD(m_recLargeFiles, LFE_SkiPRAM, 0)                                                                         \
    CFG_FIELD(m_recLargeFiles, LFE_SkipStorage, 0)                                                                     \
    CFG_FIELD(m_recLargeFiles, LFE_SkipHidden, 1)                                                                      \
    CFG_FIELD(m_recLargeFiles, LFE_SkiPSystem, 1)                                                                      \
    CFG_FIELD(m_recLargeFiles, LFE_SkipReadOnly, 1)                                                                    \
    CFG_FIELD(m_recLargeFiles, LFE_SkipROM, 1)                                                                         \
    CFG_FIELD(m_recLargeFolders, LFoE_MaxFolderCount, 10)                                                              \
    CFG_FIELD(m_recLargeFolders, LFoE_SkiPRAM, 0)                                                                      \
    CFG_FIELD(m_recLargeFolders, LFoE_SkipStorage, 0)                                                                  \
    CFG_FIELD(m_recLargeFolders, LFoE_SkipMountPoints, 1)                                                              \
    CFG_FIELD(m_recLargeFolders, LFoE_SkipHidden, 1)                                                                   \
    CFG_FIELD(m_recLargeFolders, LFoE_SkiPSystem, 1)                                                                   \
    CFG_FIELD(m_recLargeFolders, LFoE_SkipReadOnly, 1)                                                                 \
    CFG_FIELD(m_recLargeFolders, LFoE_SkipROM, 1)                                                                      \
    CFG_FIELD(m_recNotifQueue, NQ_CheckDuplicates, 1)                                                                  \
    CFG_FIELD(m_recNotifQueue, NQ_CheckDangling, 1)                                                                    \
    CFG_FIELD(m_recNotifQueue, NQ_CheckOutdated, 1)                                                                    \
    CFG_FIELD(m_recNotifQueue, NQ_ClassicTime, 1)                                                                      \
    CFG_FIELD(m_recNotifQueue, NQ_Event, 1)                                                                            \
    CFG_FIELD(m_recNotifQueue, NQ_Period, 1)                                                                           \
    CFG_FIELD(m_recNotifQueue, NQ_Time, 1)                                                                             \
    CFG_FIELD(m_recRegCleanup, RC_BadAppInfo, 1)                                                                       \
    CFG_FIELD(m_recRegCleanup, RC_CLSIDs, 1)                                                                           \
    CFG_FIELD(m_recRegCleanup, RC_EmptyOpenKeys, 0)                                                                    \
    CFG_FIELD(m_recRegCleanup, RC_InvalidFiles, 1)                                                                     \
    CFG_FIELD(m_recRegCleanup, RC_InvalidMimeTypes, 1)                                                                 \
    CFG_FIELD(m_recRegCleanup, RC_OrphanedSetting, 1)                                                                  \
    CFG_FIELD(m_recRegCleanup, RC_EmptyKeys, 0)                                                                        \
    CFG_FIELD(m_recStorage, Defrag_DefragmentFiles, 1)                                                                 \
    CFG_FIELD(m_recStorage, Defrag_DefragmentFolders, 1)                                                               \
    CFG_FIELD(m_recStorage, Defrag_ForceFlush_WB_FAT_Cache, 1)                                                         \
    CFG_FIELD(m_recStorage, Defrag_PreciseFreeClusterChainSearches, 0)                                                 \
    CFG_FIELD(m_recStorage, Defrag_ReverseSearches, 0)                                                                 \
    CFG_FIELD(m_recStorage, Defrag_FragmentationTrigger, 0)                                                            \
    CFG_FIELD(m_recStorage, Defrag_Policy, 0)                                                                          \
    CFG_FIELD(m_recStorage, Defrag_FileGrowth, 25)                                                                     \
    CFG_FIELD(m_recStorage, Defrag_DebugForceDefragAlways, 0)                                                          \
    CFG_FIELD(m_recStorage, FAT_Cache_Enable, 1)                                                                       \
    CFG_FIELD(m_recStorage, FAT_Cache_Is_Dynamic, 0)                                                                   \
    CFG_FIELD(m_recStorage, FAT_Cache_Is_Read_On_Demand, 0)                                                            \
    CFG_FIELD(m_recStorage, FAT_Cache_Is_Write_Back, 1)                                                                \
    CFG_FIELD(m_recStorage, FAT_Cache_Init_Size, 4096)                                                                 \
    CFG_FIELD(m_recStorage, Cluster_Cache_Enable, 1)                                                                   \
    CFG_FIELD(m_recStorage, Cluster_Cache_Init_Size, 128)                                                              \
    CFG_VALUE(DWORD, PrgCtrl_Is_Gradient, 1)                                                                           \
    CFG_VALUE(DWORD, PrgCtrl_Show_Status, 1)                                                                           \
    CFG_VALUE(DWORD, PrgCtrl_Show_Total_Time, 0)                                                                       \
    CFG_VALUE(DWORD, Btn_Is_Flat, 1)                                                                                   \
    CFG_VALUE(DWORD, Btn_Draw_Flat_Border, 1)                                                                          \
    CFG_VALUE(DWORD, Btn_Draw_Flat_Focus, 1)                                                                           \
    CFG_VALUE(DWORD, Btn_Has_Icons, 1)                                                                                 \
    CFG_FIELD(m_recStorage, FATBmp_Enabled, 1)                                                                         \
    CFG_FIELD(m_recStorage, FATBmp_CellSize, 3)                                                                        \
    CFG_FIELD(m_recStorage, FATBmp_RefreshTime, 500)                                                                   \
    CFG_VALUE(DWORD, Enable_Sounds, 1)                                                                                 \
    CFG_FIELD(m_recCardInfo, CI_QueryBPB, 1)                                                                           \
    CFG_FIELD(m_recCardInfo, CI_QueryDSKINFO, 1)                                                                       \
    CFG_FIELD(m_recCardInfo, CI_QueryFATINFO, 1)                                                                       \
    CFG_FIELD(m_recCardInfo, CI_QueryFSStats, 1)                                                                       \
    CFG_FIELD(m_recCardInfo, CI_QueryFragStats, 1)                                                                     \
    CFG_FIELD(m_recBench, BENCH_TestFSBufferedRead, 1)                                                                 \
    CFG_FIELD(m_recBench, BENCH_TestFSBufferedWrite, 1)                                                                \
    CFG_FIELD(m_recBench, BENCH_TestFSUnbufferedRead, 1)                                                               \
    CFG_FIELD(m_recBench, BENCH_TestFSUnbufferedWrite, 1)                                                              \
    CFG_FIELD(m_recBench, BENCH_TestFSGeneral, 1)                                                                      \
    CFG_FIELD(m_recBench, BENCH_TestRawBurstRead, 1)                                                                   \
    CFG_FIELD(m_recBench, BENCH_TestRawBurstWrite, 1)                                                                  \
    CFG_FIELD(m_recBench, BENCH_TestRawBurstReadUnbuffered, 1)                                                         \
    CFG_FIELD(m_recBench, BENCH_TestRawBurstWriteUnbuffered, 1)                                                        \
    CFG_FIELD(m_recBench, BENCH_SkipCharts, 0)                                                                         \
    CFG_FIELD(m_recBench, BENCH_SkipComparisons, 0)                                                                    \
    CFG_FIELD(m_recStorage, DSKTOOLS_CFG_WriteTest, 0)                                                                 \
    CFG_VALUE(DWORD, AppUnstl_ListAppMgrOnly, 1)                                                                       \
    CFG_VALUE(DWORD, AppUnstl_ListUninstalled, 1)                                                                      \
    CFG_VALUE(DWORD, AppUnstl_RemoveAppMgrKeys, 1)                                                                     \
    CFG_VALUE(DWORD, AppUnstl_RemoveOrphanedRegistrySettings, 1)                                                       \
    CFG_VALUE(DWORD, AppUnstl_UseTarnwell, 1)                                                                          \
    CFG_VALUE(DWORD, AppUnstl_UseUnload, 1)                                                                            \
    CFG_VALUE(DWORD, AppUnstl_BatchMode, 0)                                                                            \
    CFG_VALUE(DWORD, RelocateType, 0)                                                                                  \
    CFG_VALUE(DWORD, RelocateUpdateRegistry, 1)                                                                        \
    CFG_VALUE(DWORD, RelocateUpdateShortcuts, 1)                                                                       \
    CFG_VALUE(DWORD, RelocateFiles, 1)                                                                                 \
    CFG_VALUE(DWORD, RelocateUpdateUnloadFiles, 1)                                                                     \
    CFG_VALUE(DWORD, ScanDisk_AFE, 1)                                                                                  \
    CFG_FIELD(m_recScanDisk, ScanDisk_AutoFix, 1)                                                                      \
    CFG_FIELD(m_recScanDisk, ScanDisk_DiscardLostClusters, 1)                                                          \
    CFG_FIELD(m_recScanDisk, ScanDisk_DumpLostInvalidClusters, 0)                                                      \
    CFG_FIELD(m_recScanDisk, ScanDisk_VerboseErrorReporting, 0)                                                        \
    CFG_FIELD(m_recScanDisk, ScanDisk_VerboseUI, 0)                                                                    \
    CFG_FIELD(m_recScanDisk, ScanDisk_VerifyOnly, 1)                                                                   \
    CFG_FIELD(m_recPIMCleanup, PIM_Cleanup_ChkDupAppointments, 1)                                                      \
    CFG_FIELD(m_recPIMCleanup, PIM_Cleanup_ChkDupContacts, 1)                                                          \
    CFG_FIELD(m_recPIMCleanup, PIM_Cleanup_ChkDupTasks, 1)                                                             \
    CFG_FIELD(m_recPIMCleanup, PIM_Cleanup_ChkChkDanglingMpbFiles, 1)                                                  \
    CFG_FIELD(m_recPIMCleanup, PIM_Cleanup_ChkDanglingAttFiles, 1)                                                     \
    CFG_FIELD(m_recPIMCleanup, PIM_Cleanup_ChkOutlookCeDbIntegrity, 1)

#define CFG_DECLARE_VALUE(type, name, dflt) static inline type name = 0;
#define CFG_DECLARE_FIELD(record, name, dflt) static inline auto& name = record.name;

class CCfg {
public:
    virtual ~CCfg() {}

    // Settings root under HKEY_LOCAL_MACHINE.
    static const wchar_t kSettingsRoot[];

    // Reads every value (globals first) with its default, logging each read.
    static void LoadSettings();
    // Writes the globals and every profile value, creating keys on the way.
    static void SaveSettings();

    CFG_GLOBAL_VALUES(CFG_DECLARE_VALUE)

    // The log settings in the foundation's record, read by the log start-up
    // and written by SaveSettings through the foundation's loop; each member
    // below refers to its field.
    static APPLOGSETTINGS m_recAppLog;
    static inline CString& AppLog_Folder = m_recAppLog.strFolder;
    static inline DWORD& AppLog_TruncateLog = m_recAppLog.dwTruncateLog;
    static inline DWORD& AppLog_LogAlert = m_recAppLog.dwLogAlert;
    static inline DWORD& AppLog_LogCrit = m_recAppLog.dwLogCrit;
    static inline DWORD& AppLog_LogDebug = m_recAppLog.dwLogDebug;
    static inline DWORD& AppLog_LogEmerg = m_recAppLog.dwLogEmerg;
    static inline DWORD& AppLog_LogErr = m_recAppLog.dwLogErr;
    static inline DWORD& AppLog_LogInfo = m_recAppLog.dwLogInfo;
    static inline DWORD& AppLog_LogNotice = m_recAppLog.dwLogNotice;
    static inline DWORD& AppLog_LogWarn = m_recAppLog.dwLogWarn;

    // Option records; the storage engines' are theirs.
    static inline STORAGESETTINGS& m_recStorage = StorageSettings();
    static inline SCANDISKSETTINGS& m_recScanDisk = m_recStorage.ScanDisk;
    static CFG_PIMCLEANUP m_recPIMCleanup;
    static CFG_BENCH m_recBench;
    static CFG_CARDINFO m_recCardInfo;
    static CFG_REGCLEANUP m_recRegCleanup;
    static CFG_NOTIFQUEUE m_recNotifQueue;
    static CFG_LARGEFOLDERS m_recLargeFolders;
    static CFG_LARGEFILES m_recLargeFiles;
    static CFG_DUPFILES m_recDupFiles;

    CFG_PROFILE_VALUES(CFG_DECLARE_VALUE, CFG_DECLARE_FIELD)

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

// "Tarnwell.log" on the log settings of the configuration (ProgramLog.h).
const PROGRAMLOG& TarnwellLog();

#undef CFG_DECLARE_VALUE
#undef CFG_DECLARE_FIELD
