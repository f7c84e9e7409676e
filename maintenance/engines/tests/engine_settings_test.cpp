// The hand-over of the stored switches to the storage engines: each value into
// its own switch, a store without values giving the switches the engine tests
// run with (storage/disk/tests/storage_defaults.h), and stored values reaching
// the switches.
#include "Cfg.h"
#include "EngineSettings.h"
#include "RegHelper.h"
#include "StorageSettings.h"
#include "storage_defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

namespace {

// Every switch with the store's value of the same name; the 8-bit
// fragmentation trigger is checked beside them.
struct Switch {
    const wchar_t* name;
    DWORD& stored;
    DWORD STORAGESETTINGS::*field;
};
const Switch kSwitches[] = {
    {L"FAT_Cache_Enable", CCfg::FAT_Cache_Enable, &STORAGESETTINGS::FAT_Cache_Enable},
    {L"FAT_Cache_Is_Dynamic", CCfg::FAT_Cache_Is_Dynamic, &STORAGESETTINGS::FAT_Cache_Is_Dynamic},
    {L"FAT_Cache_Is_Write_Back", CCfg::FAT_Cache_Is_Write_Back, &STORAGESETTINGS::FAT_Cache_Is_Write_Back},
    {L"FAT_Cache_Is_Read_On_Demand", CCfg::FAT_Cache_Is_Read_On_Demand, &STORAGESETTINGS::FAT_Cache_Is_Read_On_Demand},
    {L"FAT_Cache_Init_Size", CCfg::FAT_Cache_Init_Size, &STORAGESETTINGS::FAT_Cache_Init_Size},
    {L"Cluster_Cache_Enable", CCfg::Cluster_Cache_Enable, &STORAGESETTINGS::Cluster_Cache_Enable},
    {L"Cluster_Cache_Init_Size", CCfg::Cluster_Cache_Init_Size, &STORAGESETTINGS::Cluster_Cache_Init_Size},
    {L"Defrag_DefragmentFiles", CCfg::Defrag_DefragmentFiles, &STORAGESETTINGS::Defrag_DefragmentFiles},
    {L"Defrag_DefragmentFolders", CCfg::Defrag_DefragmentFolders, &STORAGESETTINGS::Defrag_DefragmentFolders},
    {L"Defrag_ForceFlush_WB_FAT_Cache", CCfg::Defrag_ForceFlush_WB_FAT_Cache,
     &STORAGESETTINGS::Defrag_ForceFlush_WB_FAT_Cache},
    {L"Defrag_PreciseFreeClusterChainSearches", CCfg::Defrag_PreciseFreeClusterChainSearches,
     &STORAGESETTINGS::Defrag_PreciseFreeClusterChainSearches},
    {L"Defrag_ReverseSearches", CCfg::Defrag_ReverseSearches, &STORAGESETTINGS::Defrag_ReverseSearches},
    {L"Defrag_Policy", CCfg::Defrag_Policy, &STORAGESETTINGS::Defrag_Policy},
    {L"Defrag_FileGrowth", CCfg::Defrag_FileGrowth, &STORAGESETTINGS::Defrag_FileGrowth},
    {L"Defrag_DebugForceDefragAlways", CCfg::Defrag_DebugForceDefragAlways,
     &STORAGESETTINGS::Defrag_DebugForceDefragAlways},
    {L"FATBmp_Enabled", CCfg::FATBmp_Enabled, &STORAGESETTINGS::FATBmp_Enabled},
    {L"FATBmp_CellSize", CCfg::FATBmp_CellSize, &STORAGESETTINGS::FATBmp_CellSize},
    {L"FATBmp_RefreshTime", CCfg::FATBmp_RefreshTime, &STORAGESETTINGS::FATBmp_RefreshTime},
    {L"DSKTOOLS_CFG_WriteTest", CCfg::DSKTOOLS_CFG_WriteTest, &STORAGESETTINGS::DSKTOOLS_CFG_WriteTest},
};

// The volume checker's record, the same way.
struct CheckerSwitch {
    const wchar_t* name;
    DWORD& stored;
    DWORD SCANDISKSETTINGS::*field;
};
const CheckerSwitch kCheckerSwitches[] = {
    {L"ScanDisk_VerifyOnly", CCfg::ScanDisk_VerifyOnly, &SCANDISKSETTINGS::ScanDisk_VerifyOnly},
    {L"ScanDisk_AFE", CCfg::ScanDisk_AFE, &SCANDISKSETTINGS::ScanDisk_AFE},
    {L"ScanDisk_AutoFix", CCfg::ScanDisk_AutoFix, &SCANDISKSETTINGS::ScanDisk_AutoFix},
    {L"ScanDisk_DiscardLostClusters", CCfg::ScanDisk_DiscardLostClusters,
     &SCANDISKSETTINGS::ScanDisk_DiscardLostClusters},
    {L"ScanDisk_VerboseErrorReporting", CCfg::ScanDisk_VerboseErrorReporting,
     &SCANDISKSETTINGS::ScanDisk_VerboseErrorReporting},
    {L"ScanDisk_DumpLostInvalidClusters", CCfg::ScanDisk_DumpLostInvalidClusters,
     &SCANDISKSETTINGS::ScanDisk_DumpLostInvalidClusters},
    {L"ScanDisk_VerboseUI", CCfg::ScanDisk_VerboseUI, &SCANDISKSETTINGS::ScanDisk_VerboseUI},
};

// A block of 0xA5 bytes, so a switch nobody set shows.
void FillWithMarker(STORAGESETTINGS& s) { memset(&s, 0xA5, sizeof(s)); }

STORAGESETTINGS EngineTestDefaults()
{
    FillWithMarker(StorageSettings());
    UseDefaultStorageSettings();
    return StorageSettings();
}

void ExpectSwitches(const STORAGESETTINGS& expected, const STORAGESETTINGS& actual)
{
    for (const Switch& sw : kSwitches)
        EXPECT_EQ(expected.*sw.field, actual.*sw.field) << sw.name;
    EXPECT_EQ(expected.Defrag_FragmentationTrigger, actual.Defrag_FragmentationTrigger)
        << "Defrag_FragmentationTrigger";
    for (const CheckerSwitch& sw : kCheckerSwitches)
        EXPECT_EQ(expected.ScanDisk.*sw.field, actual.ScanDisk.*sw.field) << sw.name;
}

// The switch a stored value of that name goes into.
DWORD* SwitchNamed(STORAGESETTINGS& s, const wchar_t* name)
{
    for (const Switch& sw : kSwitches)
        if (wcscmp(sw.name, name) == 0)
            return &(s.*sw.field);
    for (const CheckerSwitch& sw : kCheckerSwitches)
        if (wcscmp(sw.name, name) == 0)
            return &(s.ScanDisk.*sw.field);
    return nullptr;
}

const wchar_t kRoot[] = L"Software\\EngineSettingsTests";

// An empty store under a root of its own.
class EngineSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strRoot = RegHelper::GetSettingsRoot();
        EmptyStore();
    }
    void TearDown() override
    {
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        RegHelper::SetSettingsRoot(m_strRoot);
    }
    void EmptyStore()
    {
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        RegHelper::SetSettingsRoot(kRoot);
        RegHelper::SetProfileName(L"Default");
    }
    CString m_strRoot;
};

}  // namespace

TEST_F(EngineSettings, EachStoredValueGoesIntoItsOwnSwitch)
{
    // Distinct numbers, so a value landing in a neighbour's switch shows.
    DWORD value = 101;
    for (const Switch& sw : kSwitches)
        sw.stored = value++;
    for (const CheckerSwitch& sw : kCheckerSwitches)
        sw.stored = value++;
    CCfg::Defrag_FragmentationTrigger = 77;
    FillWithMarker(StorageSettings());
    ApplyEngineSettings();
    value = 101;
    for (const Switch& sw : kSwitches)
        EXPECT_EQ(value++, StorageSettings().*sw.field) << sw.name;
    for (const CheckerSwitch& sw : kCheckerSwitches)
        EXPECT_EQ(value++, StorageSettings().ScanDisk.*sw.field) << sw.name;
    EXPECT_EQ(77, StorageSettings().Defrag_FragmentationTrigger);
}

TEST_F(EngineSettings, AnEmptyStoreGivesTheSwitchesTheEngineTestsRunWith)
{
    CCfg::LoadSettings();
    FillWithMarker(StorageSettings());
    ApplyEngineSettings();
    const STORAGESETTINGS fromStore = StorageSettings();
    ExpectSwitches(EngineTestDefaults(), fromStore);
}

TEST_F(EngineSettings, StoredValuesReachTheSwitches)
{
    struct Value {
        const wchar_t* name;
        DWORD value;
    };
    const struct {
        const char* what;
        Value stored[2];
    } cases[] = {
        {"nothing stored", {}},
        {"FAT cache off", {{L"FAT_Cache_Enable", 0}}},
        {"slot cache of 8", {{L"FAT_Cache_Is_Dynamic", 1}, {L"FAT_Cache_Init_Size", 8}}},
        {"write-through", {{L"FAT_Cache_Is_Write_Back", 0}}},
        {"read on demand", {{L"FAT_Cache_Is_Read_On_Demand", 1}}},
        {"cluster cache off", {{L"Cluster_Cache_Enable", 0}}},
        {"cluster cache of 16", {{L"Cluster_Cache_Init_Size", 16}}},
        {"check only, asking", {{L"ScanDisk_VerifyOnly", 1}, {L"ScanDisk_AutoFix", 0}}},
        {"verbose check", {{L"ScanDisk_VerboseUI", 1}, {L"ScanDisk_VerboseErrorReporting", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyStore();
        STORAGESETTINGS expected = EngineTestDefaults();
        for (const Value& v : c.stored) {
            if (!v.name)
                continue;
            ASSERT_TRUE(RegHelper::SetProfileDWORD(v.name, v.value));
            DWORD* pSwitch = SwitchNamed(expected, v.name);
            ASSERT_NE(nullptr, pSwitch) << testing::PrintToString(v.name);
            *pSwitch = v.value;
        }
        CCfg::LoadSettings();
        FillWithMarker(StorageSettings());
        ApplyEngineSettings();
        ExpectSwitches(expected, StorageSettings());
    }
}
