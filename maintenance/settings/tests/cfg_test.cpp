// The configuration: defaults and log lines in load order on an empty
// profile, save and reload, the storage-ID marker rule, the 8-bit trigger,
// wrong types and the fixed field order of the option records.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Cfg.h"
#include "RegHelper.h"

#include <string>
#include <vector>

namespace {

struct Expected {
    const wchar_t* name;
    DWORD dwDefault;
};

// Profile values in load order with their defaults.
const Expected kProfile[] = {
    {L"ShowHeaderBar", 1},
    {L"ShowDetailsView", 1},
    {L"LauncherSliderPos", 0xFFFFFFFF},
    {L"DblClickActivation", 0},
    {L"UseClearType", 0},
    {L"ShredFilesOnDelete", 0},
    {L"UseSafeMode", 0},
    {L"LauncherViewMode", 1},
    {L"DFE_CRC", 1},
    {L"DFE_SkipHidden", 0},
    {L"DFE_SkiPRAM", 0},
    {L"DFE_SkipReadOnly", 1},
    {L"DFE_SkipROM", 1},
    {L"DFE_SkipStorage", 0},
    {L"DFE_SkipSystem", 1},
    {L"DFE_MatchNames", 0},
    {L"DFE_MinSize", 16},
    {L"BLE_SkiPRAM", 0},
    {L"BLE_SkipStorage", 0},
    {L"LFE_MaxFileCount", 10},
    {L"LFE_SkiPRAM", 0},
    {L"LFE_SkipStorage", 0},
    {L"LFE_SkipHidden", 1},
    {L"LFE_SkiPSystem", 1},
    {L"LFE_SkipReadOnly", 1},
    {L"LFE_SkipROM", 1},
    {L"LFoE_MaxFolderCount", 10},
    {L"LFoE_SkiPRAM", 0},
    {L"LFoE_SkipStorage", 0},
    {L"LFoE_SkipMountPoints", 1},
    {L"LFoE_SkipHidden", 1},
    {L"LFoE_SkiPSystem", 1},
    {L"LFoE_SkipReadOnly", 1},
    {L"LFoE_SkipROM", 1},
    {L"NQ_CheckDuplicates", 1},
    {L"NQ_CheckDangling", 1},
    {L"NQ_CheckOutdated", 1},
    {L"NQ_ClassicTime", 1},
    {L"NQ_Event", 1},
    {L"NQ_Period", 1},
    {L"NQ_Time", 1},
    {L"RC_BadAppInfo", 1},
    {L"RC_CLSIDs", 1},
    {L"RC_EmptyOpenKeys", 0},
    {L"RC_InvalidFiles", 1},
    {L"RC_InvalidMimeTypes", 1},
    {L"RC_OrphanedSetting", 1},
    {L"RC_EmptyKeys", 0},
    {L"Defrag_DefragmentFiles", 1},
    {L"Defrag_DefragmentFolders", 1},
    {L"Defrag_ForceFlush_WB_FAT_Cache", 1},
    {L"Defrag_PreciseFreeClusterChainSearches", 0},
    {L"Defrag_ReverseSearches", 0},
    {L"Defrag_FragmentationTrigger", 0},
    {L"Defrag_Policy", 0},
    {L"Defrag_FileGrowth", 25},
    {L"Defrag_DebugForceDefragAlways", 0},
    {L"FAT_Cache_Enable", 1},
    {L"FAT_Cache_Is_Dynamic", 0},
    {L"FAT_Cache_Is_Read_On_Demand", 0},
    {L"FAT_Cache_Is_Write_Back", 1},
    {L"FAT_Cache_Init_Size", 4096},
    {L"Cluster_Cache_Enable", 1},
    {L"Cluster_Cache_Init_Size", 128},
    {L"PrgCtrl_Is_Gradient", 1},
    {L"PrgCtrl_Show_Status", 1},
    {L"PrgCtrl_Show_Total_Time", 0},
    {L"Btn_Is_Flat", 1},
    {L"Btn_Draw_Flat_Border", 1},
    {L"Btn_Draw_Flat_Focus", 1},
    {L"Btn_Has_Icons", 1},
    {L"FATBmp_Enabled", 1},
    {L"FATBmp_CellSize", 3},
    {L"FATBmp_RefreshTime", 500},
    {L"Enable_Sounds", 1},
    {L"CI_QueryBPB", 1},
    {L"CI_QueryDSKINFO", 1},
    {L"CI_QueryFATINFO", 1},
    {L"CI_QueryFSStats", 1},
    {L"CI_QueryFragStats", 1},
    {L"BENCH_TestFSBufferedRead", 1},
    {L"BENCH_TestFSBufferedWrite", 1},
    {L"BENCH_TestFSUnbufferedRead", 1},
    {L"BENCH_TestFSUnbufferedWrite", 1},
    {L"BENCH_TestFSGeneral", 1},
    {L"BENCH_TestRawBurstRead", 1},
    {L"BENCH_TestRawBurstWrite", 1},
    {L"BENCH_TestRawBurstReadUnbuffered", 1},
    {L"BENCH_TestRawBurstWriteUnbuffered", 1},
    {L"BENCH_SkipCharts", 0},
    {L"BENCH_SkipComparisons", 0},
    {L"DSKTOOLS_CFG_WriteTest", 0},
    {L"AppUnstl_ListAppMgrOnly", 1},
    {L"AppUnstl_ListUninstalled", 1},
    {L"AppUnstl_RemoveAppMgrKeys", 1},
    {L"AppUnstl_RemoveOrphanedRegistrySettings", 1},
    {L"AppUnstl_UseTarnwell", 1},
    {L"AppUnstl_UseUnload", 1},
    {L"AppUnstl_BatchMode", 0},
    {L"RelocateType", 0},
    {L"RelocateUpdateRegistry", 1},
    {L"RelocateUpdateShortcuts", 1},
    {L"RelocateFiles", 1},
    {L"RelocateUpdateUnloadFiles", 1},
    {L"ScanDisk_AFE", 1},
    {L"ScanDisk_AutoFix", 1},
    {L"ScanDisk_DiscardLostClusters", 1},
    {L"ScanDisk_DumpLostInvalidClusters", 0},
    {L"ScanDisk_VerboseErrorReporting", 0},
    {L"ScanDisk_VerboseUI", 0},
    {L"ScanDisk_VerifyOnly", 1},
    {L"PIM_Cleanup_ChkDupAppointments", 1},
    {L"PIM_Cleanup_ChkDupContacts", 1},
    {L"PIM_Cleanup_ChkDupTasks", 1},
    {L"PIM_Cleanup_ChkChkDanglingMpbFiles", 1},
    {L"PIM_Cleanup_ChkDanglingAttFiles", 1},
    {L"PIM_Cleanup_ChkOutlookCeDbIntegrity", 1},
};

const wchar_t kProfileKey[] = L"Software\\Quorvantile\\Tarnwell Professional\\Profiles\\Default";

class Lines : public IAppLogListener {
public:
    BOOL OnLogLine(DWORD, LPCWSTR pszLine) override
    {
        std::wstring s = pszLine;
        m_lines.push_back(s.substr(s.find(L"]: ") + 3, s.size() - s.find(L"]: ") - 5));
        return TRUE;
    }
    std::vector<std::wstring> m_lines;
};

// Every stored number as the program sees it, in load order.
std::vector<DWORD> Members()
{
    std::vector<DWORD> v;
    v.push_back(CCfg::GetStorageIDIOCTLFailed);
    v.push_back(CCfg::DisableGetStorageIDIOCTL);
#define M(x) v.push_back((DWORD)CCfg::x);
    M(ShowHeaderBar)
    M(ShowDetailsView) M(LauncherSliderPos) M(DblClickActivation) M(UseClearType) M(ShredFilesOnDelete) M(
        UseSafeMode) M(LauncherViewMode) M(DFE_CRC) M(DFE_SkipHidden) M(DFE_SkiPRAM) M(DFE_SkipReadOnly) M(DFE_SkipROM)
        M(DFE_SkipStorage) M(DFE_SkipSystem) M(DFE_MatchNames) M(DFE_MinSize) M(BLE_SkiPRAM) M(BLE_SkipStorage) M(
            LFE_MaxFileCount) M(LFE_SkiPRAM) M(LFE_SkipStorage) M(LFE_SkipHidden) M(LFE_SkiPSystem) M(LFE_SkipReadOnly)
            M(LFE_SkipROM) M(LFoE_MaxFolderCount) M(LFoE_SkiPRAM) M(LFoE_SkipStorage) M(LFoE_SkipMountPoints) M(
                LFoE_SkipHidden) M(LFoE_SkiPSystem) M(LFoE_SkipReadOnly) M(LFoE_SkipROM) M(NQ_CheckDuplicates)
                M(NQ_CheckDangling) M(NQ_CheckOutdated) M(NQ_ClassicTime) M(NQ_Event) M(NQ_Period) M(NQ_Time) M(
                    RC_BadAppInfo) M(RC_CLSIDs) M(RC_EmptyOpenKeys) M(RC_InvalidFiles) M(RC_InvalidMimeTypes)
                    M(RC_OrphanedSetting) M(RC_EmptyKeys) M(Defrag_DefragmentFiles) M(Defrag_DefragmentFolders) M(
                        Defrag_ForceFlush_WB_FAT_Cache) M(Defrag_PreciseFreeClusterChainSearches)
                        M(Defrag_ReverseSearches) M(Defrag_FragmentationTrigger) M(Defrag_Policy) M(
                            Defrag_FileGrowth) M(Defrag_DebugForceDefragAlways) M(FAT_Cache_Enable)
                            M(FAT_Cache_Is_Dynamic) M(FAT_Cache_Is_Read_On_Demand) M(FAT_Cache_Is_Write_Back) M(
                                FAT_Cache_Init_Size) M(Cluster_Cache_Enable) M(Cluster_Cache_Init_Size)
                                M(PrgCtrl_Is_Gradient) M(PrgCtrl_Show_Status) M(PrgCtrl_Show_Total_Time) M(
                                    Btn_Is_Flat) M(Btn_Draw_Flat_Border) M(Btn_Draw_Flat_Focus) M(Btn_Has_Icons)
                                    M(FATBmp_Enabled) M(FATBmp_CellSize) M(FATBmp_RefreshTime) M(Enable_Sounds) M(
                                        CI_QueryBPB) M(CI_QueryDSKINFO) M(CI_QueryFATINFO) M(CI_QueryFSStats)
                                        M(CI_QueryFragStats) M(BENCH_TestFSBufferedRead) M(BENCH_TestFSBufferedWrite) M(
                                            BENCH_TestFSUnbufferedRead) M(BENCH_TestFSUnbufferedWrite)
                                            M(BENCH_TestFSGeneral) M(BENCH_TestRawBurstRead) M(
                                                BENCH_TestRawBurstWrite) M(BENCH_TestRawBurstReadUnbuffered)
                                                M(BENCH_TestRawBurstWriteUnbuffered) M(BENCH_SkipCharts) M(
                                                    BENCH_SkipComparisons) M(DSKTOOLS_CFG_WriteTest)
                                                    M(AppUnstl_ListAppMgrOnly) M(AppUnstl_ListUninstalled) M(
                                                        AppUnstl_RemoveAppMgrKeys)
                                                        M(AppUnstl_RemoveOrphanedRegistrySettings) M(
                                                            AppUnstl_UseTarnwell) M(AppUnstl_UseUnload)
                                                            M(AppUnstl_BatchMode) M(RelocateType) M(
                                                                RelocateUpdateRegistry) M(RelocateUpdateShortcuts)
                                                                M(RelocateFiles) M(RelocateUpdateUnloadFiles) M(
                                                                    ScanDisk_AFE) M(ScanDisk_AutoFix)
                                                                    M(ScanDisk_DiscardLostClusters) M(
                                                                        ScanDisk_DumpLostInvalidClusters)
                                                                        M(ScanDisk_VerboseErrorReporting) M(
                                                                            ScanDisk_VerboseUI) M(ScanDisk_VerifyOnly)
                                                                            M(PIM_Cleanup_ChkDupAppointments) M(
                                                                                PIM_Cleanup_ChkDupContacts)
                                                                                M(PIM_Cleanup_ChkDupTasks) M(
                                                                                    PIM_Cleanup_ChkChkDanglingMpbFiles)
                                                                                    M(PIM_Cleanup_ChkDanglingAttFiles) M(
                                                                                        PIM_Cleanup_ChkOutlookCeDbIntegrity)
#undef M
                                                                                        return v;
}

class CfgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorvantile");
        RegHelper::SetSettingsRoot(CCfg::kSettingsRoot);
        RegHelper::SetProfileName(L"Default");
        wchar_t temp[MAX_PATH];
        GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
        m_log = std::wstring(temp) + L"\\cfg_test.log";
        AppLogStart(m_log.c_str());
        AppLogAddListener(&m_lines);
    }
    void TearDown() override
    {
        AppLogRemoveListener(&m_lines);
        AppLogStop();
        DeleteFileW(m_log.c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorvantile");
    }
    DWORD ValueCount(const wchar_t* key)
    {
        HKEY h;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
            return 0;
        DWORD n = 0;
        RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &n, nullptr, nullptr, nullptr,
                         nullptr);
        RegCloseKey(h);
        return n;
    }
    std::wstring m_log;
    Lines m_lines;
};

TEST_F(CfgTest, EmptyProfileGivesEveryDefaultWithItsLogLineInOrder)
{
    ASSERT_EQ(117u, sizeof(kProfile) / sizeof(kProfile[0]));
    CCfg::m_bSoftResetPending = TRUE;
    CCfg::LoadSettings();

    std::vector<std::wstring> expected = {
        L"CCfg::LoadSettings()...",
        L"  Global setting 'GetStorageIDIOCTLFailed', Value=0 [DEFAULT USED]",
        L"  Global setting 'DisableGetStorageIDIOCTL', Value=0 [DEFAULT USED]",
    };
    for (const Expected& e : kProfile)
        expected.push_back(std::wstring(L"  Setting '") + e.name + L"', Value=" + std::to_wstring((int)e.dwDefault) +
                           L" [DEFAULT USED]");
    expected.push_back(L"CCfg::LoadSettings()");
    EXPECT_EQ(expected, m_lines.m_lines);

    std::vector<DWORD> values = Members();
    ASSERT_EQ(119u, values.size());
    EXPECT_EQ(0u, values[0]);
    EXPECT_EQ(0u, values[1]);
    for (size_t i = 0; i < 117; ++i)
        EXPECT_EQ(kProfile[i].dwDefault, values[i + 2])
            << std::string(kProfile[i].name, kProfile[i].name + wcslen(kProfile[i].name));
    EXPECT_EQ(0xFFFFFFFFu, CCfg::LauncherSliderPos);
    EXPECT_FALSE(CCfg::m_bSoftResetPending);
    // Loading writes nothing.
    EXPECT_FALSE(RegHelper::KeyExists(CCfg::kSettingsRoot));
}

TEST_F(CfgTest, SaveCreatesEveryValueAndReloadGivesTheSame)
{
    CCfg::LoadSettings();
    // Distinct values everywhere.
    CCfg::AppLog_Folder = L"\\Logs";
    CCfg::AppLog_TruncateLog = 1;
    CCfg::AppLog_LogErr = 1;
    CCfg::AppLog_LogDebug = 1;
    CCfg::DisableGetStorageIDIOCTL = 1;
    DWORD* record = &CCfg::m_recScanDisk.ScanDisk_VerifyOnly;
    const int nRecord = sizeof(SCANDISKSETTINGS) / sizeof(DWORD);
    for (int i = 0; i < nRecord; ++i)
        record[i] = 100 + i;
    CCfg::LauncherSliderPos = 123;
    CCfg::Defrag_FragmentationTrigger = 200;
    CCfg::FAT_Cache_Init_Size = 2048;
    CCfg::PIM_Cleanup_ChkChkDanglingMpbFiles = 0;
    std::vector<DWORD> saved = Members();
    CCfg::SaveSettings();

    EXPECT_EQ(127u, ValueCount(kProfileKey));
    EXPECT_EQ(2u, ValueCount(L"Software\\Quorvantile\\Tarnwell Professional"));
    CString folder;
    EXPECT_TRUE(RegHelper::GetString(folder, kProfileKey, L"AppLog_Folder", HKEY_LOCAL_MACHINE));
    EXPECT_STREQ(L"\\Logs", folder);
    DWORD dw = 0;
    EXPECT_TRUE(RegHelper::GetDWORD(dw, kProfileKey, L"PIM_Cleanup_ChkChkDanglingMpbFiles", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(0u, dw);
    EXPECT_TRUE(RegHelper::GetDWORD(dw, kProfileKey, L"AppLog_LogDebug", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(1u, dw);

    // Scramble memory, load again: the same values, none from a default.
    for (int i = 0; i < nRecord; ++i)
        record[i] = 0;
    CCfg::LauncherSliderPos = 0;
    CCfg::Defrag_FragmentationTrigger = 0;
    CCfg::FAT_Cache_Init_Size = 0;
    m_lines.m_lines.clear();
    CCfg::LoadSettings();
    EXPECT_EQ(saved, Members());
    for (const std::wstring& line : m_lines.m_lines)
        EXPECT_EQ(std::wstring::npos, line.find(L"[DEFAULT USED]")) << std::string(line.begin(), line.end());
}

TEST_F(CfgTest, StorageIdMarkerForcesTheQueryOff)
{
    struct Case {
        DWORD failed, disable;
    } cases[] = {{1, 0}, {1, 1}, {5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "failed " << c.failed << " disable " << c.disable);
        RegHelper::SetGlobalDWORD(L"GetStorageIDIOCTLFailed", c.failed);
        RegHelper::SetGlobalDWORD(L"DisableGetStorageIDIOCTL", c.disable);
        m_lines.m_lines.clear();
        CCfg::LoadSettings();
        EXPECT_EQ(1u, CCfg::DisableGetStorageIDIOCTL);
        DWORD dw = 0;
        EXPECT_TRUE(RegHelper::GetGlobalDWORD(dw, L"DisableGetStorageIDIOCTL", 0));
        EXPECT_EQ(1u, dw);
        ASSERT_GE(m_lines.m_lines.size(), 4u);
        EXPECT_EQ(L"  Global setting 'GetStorageIDIOCTLFailed', Value=" + std::to_wstring(c.failed),
                  m_lines.m_lines[1]);
        EXPECT_EQ(L"  GetStorageIDIOCTLFailed is TRUE, forcing DisableGetStorageIDIOCTL to TRUE", m_lines.m_lines[2]);
        EXPECT_EQ(std::wstring::npos, m_lines.m_lines[3].find(L"'DisableGetStorageIDIOCTL'"));
        // The marker is written back unchanged, so the query stays off.
        CCfg::SaveSettings();
        EXPECT_TRUE(RegHelper::GetGlobalDWORD(dw, L"GetStorageIDIOCTLFailed", 0));
        EXPECT_EQ(c.failed, dw);
    }
    // Without the marker the stored switch is read as it is.
    RegHelper::SetGlobalDWORD(L"GetStorageIDIOCTLFailed", 0);
    RegHelper::SetGlobalDWORD(L"DisableGetStorageIDIOCTL", 0);
    CCfg::LoadSettings();
    EXPECT_EQ(0u, CCfg::DisableGetStorageIDIOCTL);
}

TEST_F(CfgTest, StoredOddValues)
{
    RegHelper::SetProfileDWORD(L"Defrag_FragmentationTrigger", 300);
    RegHelper::SetProfileString(L"DFE_MinSize", L"64");
    RegHelper::SetProfileDWORD(L"LauncherSliderPos", 0xFFFFFFFF);
    CCfg::LoadSettings();
    EXPECT_EQ(44, CCfg::Defrag_FragmentationTrigger);
    EXPECT_EQ(16u, CCfg::DFE_MinSize);  // a string is not a number
    EXPECT_EQ(0xFFFFFFFFu, CCfg::LauncherSliderPos);
    CCfg::SaveSettings();
    DWORD dw = 0;
    EXPECT_TRUE(RegHelper::GetProfileDWORD(dw, L"Defrag_FragmentationTrigger", 0));
    EXPECT_EQ(44u, dw);
    EXPECT_TRUE(RegHelper::GetProfileDWORD(dw, L"DFE_MinSize", 0));
    EXPECT_EQ(16u, dw);
}

TEST(CfgRecords, FieldsLieInTheirFixedOrder)
{
    struct Case {
        const char* record;
        const DWORD* base;
        std::vector<const DWORD*> fields;
        size_t size;
    } cases[] = {
        {"scan disk",
         &CCfg::m_recScanDisk.ScanDisk_VerifyOnly,
         {&CCfg::ScanDisk_VerifyOnly, &CCfg::ScanDisk_AutoFix, &CCfg::ScanDisk_DiscardLostClusters,
          &CCfg::ScanDisk_VerboseErrorReporting, &CCfg::ScanDisk_DumpLostInvalidClusters, &CCfg::ScanDisk_VerboseUI},
         sizeof(SCANDISKSETTINGS)},
        {"PIM cleanup",
         &CCfg::m_recPIMCleanup.PIM_Cleanup_ChkDupAppointments,
         {&CCfg::PIM_Cleanup_ChkDupAppointments, &CCfg::PIM_Cleanup_ChkDupContacts, &CCfg::PIM_Cleanup_ChkDupTasks,
          &CCfg::PIM_Cleanup_ChkChkDanglingMpbFiles, &CCfg::PIM_Cleanup_ChkDanglingAttFiles,
          &CCfg::PIM_Cleanup_ChkOutlookCeDbIntegrity},
         sizeof(CFG_PIMCLEANUP)},
        {"benchmark",
         &CCfg::m_recBench.BENCH_TestFSUnbufferedRead,
         {&CCfg::BENCH_TestFSUnbufferedRead, &CCfg::BENCH_TestFSBufferedRead, &CCfg::BENCH_TestFSUnbufferedWrite,
          &CCfg::BENCH_TestFSBufferedWrite, &CCfg::BENCH_TestFSGeneral, &CCfg::BENCH_TestRawBurstRead,
          &CCfg::BENCH_TestRawBurstWrite, &CCfg::BENCH_TestRawBurstReadUnbuffered,
          &CCfg::BENCH_TestRawBurstWriteUnbuffered, &CCfg::BENCH_SkipCharts, &CCfg::BENCH_SkipComparisons},
         sizeof(CFG_BENCH)},
        {"card information",
         &CCfg::m_recCardInfo.CI_QueryBPB,
         {&CCfg::CI_QueryBPB, &CCfg::CI_QueryDSKINFO, &CCfg::CI_QueryFATINFO, &CCfg::CI_QueryFSStats,
          &CCfg::CI_QueryFragStats},
         sizeof(CFG_CARDINFO)},
        {"registry cleanup",
         &CCfg::m_recRegCleanup.RC_CLSIDs,
         {&CCfg::RC_CLSIDs, &CCfg::RC_BadAppInfo, &CCfg::RC_OrphanedSetting, &CCfg::RC_InvalidFiles,
          &CCfg::RC_EmptyOpenKeys, &CCfg::RC_InvalidMimeTypes, &CCfg::RC_EmptyKeys},
         sizeof(CFG_REGCLEANUP)},
        {"notification queue",
         &CCfg::m_recNotifQueue.NQ_ClassicTime,
         {&CCfg::NQ_ClassicTime, &CCfg::NQ_Event, &CCfg::NQ_Period, &CCfg::NQ_Time, &CCfg::NQ_CheckDuplicates,
          &CCfg::NQ_CheckDangling, &CCfg::NQ_CheckOutdated},
         sizeof(CFG_NOTIFQUEUE)},
        {"large folders",
         &CCfg::m_recLargeFolders.LFoE_MaxFolderCount,
         {&CCfg::LFoE_MaxFolderCount, &CCfg::LFoE_SkipStorage, &CCfg::LFoE_SkiPRAM, &CCfg::LFoE_SkipMountPoints,
          &CCfg::LFoE_SkipROM, &CCfg::LFoE_SkiPSystem, &CCfg::LFoE_SkipHidden, &CCfg::LFoE_SkipReadOnly},
         sizeof(CFG_LARGEFOLDERS)},
        {"large files",
         &CCfg::m_recLargeFiles.LFE_MaxFileCount,
         {&CCfg::LFE_MaxFileCount, &CCfg::LFE_SkipStorage, &CCfg::LFE_SkiPRAM, &CCfg::LFE_SkipROM,
          &CCfg::LFE_SkiPSystem, &CCfg::LFE_SkipHidden, &CCfg::LFE_SkipReadOnly},
         sizeof(CFG_LARGEFILES)},
        {"duplicate files",
         &CCfg::m_recDupFiles.DFE_MinSize,
         {&CCfg::DFE_MinSize, &CCfg::DFE_MatchNames, &CCfg::DFE_CRC, &CCfg::DFE_SkiPRAM, &CCfg::DFE_SkipStorage,
          &CCfg::DFE_SkipReadOnly, &CCfg::DFE_SkipSystem, &CCfg::DFE_SkipHidden, &CCfg::DFE_SkipROM},
         sizeof(CFG_DUPFILES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(c.fields.size() * sizeof(DWORD), c.size);
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(c.base + i, c.fields[i]) << "field " << i;
    }
    // A record copy carries the named values.
    CCfg::ScanDisk_AutoFix = 0;
    SCANDISKSETTINGS copy = CCfg::m_recScanDisk;
    copy.ScanDisk_AutoFix = 1;
    CCfg::m_recScanDisk = copy;
    EXPECT_EQ(1u, CCfg::ScanDisk_AutoFix);
}

}  // namespace
