// The storage engines' switches as the store keeps them: an empty store gives
// the switches the engine tests run with (storage/disk/tests/storage_defaults.h),
// and a stored value or a change of the store's member is the engines' switch
// with nothing copied in between.
#include "Cfg.h"
#include "RegHelper.h"
#include "StorageSettings.h"
#include "storage_defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

namespace {

const wchar_t kRoot[] = L"Software\\StorageSwitchesTests";

// A block of 0xA5 bytes, so a switch the load never reached shows.
void FillWithMarker() { memset(&StorageSettings(), 0xA5, sizeof(STORAGESETTINGS)); }

// The DWORD slots at which two records differ, with both values.
std::string Differences(const STORAGESETTINGS& want, const STORAGESETTINGS& got)
{
    std::ostringstream out;
    const DWORD* a = reinterpret_cast<const DWORD*>(&want);
    const DWORD* b = reinterpret_cast<const DWORD*>(&got);
    for (size_t i = 0; i < sizeof(STORAGESETTINGS) / sizeof(DWORD); ++i)
        if (a[i] != b[i])
            out << " offset " << i * sizeof(DWORD) << ": want 0x" << std::hex << a[i] << ", got 0x" << b[i] << std::dec;
    return out.str();
}

class StorageSwitches : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strRoot = RegHelper::GetSettingsRoot();
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        RegHelper::SetSettingsRoot(kRoot);
        RegHelper::SetProfileName(L"Default");
    }
    void TearDown() override
    {
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        RegHelper::SetSettingsRoot(m_strRoot);
    }
    CString m_strRoot;
};

}  // namespace

TEST_F(StorageSwitches, AnEmptyStoreGivesTheSwitchesTheEngineTestsRunWith)
{
    FillWithMarker();
    UseDefaultStorageSettings();
    const STORAGESETTINGS engineTests = StorageSettings();
    FillWithMarker();
    CCfg::LoadSettings();
    EXPECT_EQ(0, memcmp(&engineTests, &StorageSettings(), sizeof(STORAGESETTINGS)))
        << "the store's defaults differ from storage_defaults.h at" << Differences(engineTests, StorageSettings());
}

TEST_F(StorageSwitches, StoredValuesAndChangesAreTheEnginesSwitches)
{
    struct Case {
        const wchar_t* name;
        DWORD dwStored;
        DWORD dwLoaded;  // what the engine reads after the load
        std::function<DWORD()> engine;
        std::function<void(DWORD)> change;  // through the store's member
    } const cases[] = {
        {L"FAT_Cache_Init_Size", 8, 8, [] { return StorageSettings().FAT_Cache_Init_Size; },
         [](DWORD dw) { CCfg::FAT_Cache_Init_Size = dw; }},
        {L"Defrag_Policy", 1, 1, [] { return StorageSettings().Defrag_Policy; },
         [](DWORD dw) { CCfg::Defrag_Policy = dw; }},
        {L"Defrag_FragmentationTrigger", 300, 44, [] { return (DWORD)StorageSettings().Defrag_FragmentationTrigger; },
         [](DWORD dw) { CCfg::Defrag_FragmentationTrigger = (BYTE)dw; }},
        {L"FATBmp_RefreshTime", 250, 250, [] { return StorageSettings().FATBmp_RefreshTime; },
         [](DWORD dw) { CCfg::FATBmp_RefreshTime = dw; }},
        {L"DSKTOOLS_CFG_WriteTest", 1, 1, [] { return StorageSettings().DSKTOOLS_CFG_WriteTest; },
         [](DWORD dw) { CCfg::DSKTOOLS_CFG_WriteTest = dw; }},
        {L"ScanDisk_VerboseUI", 1, 1, [] { return StorageSettings().ScanDisk.ScanDisk_VerboseUI; },
         [](DWORD dw) { CCfg::ScanDisk_VerboseUI = dw; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        ASSERT_TRUE(RegHelper::SetProfileDWORD(c.name, c.dwStored));
        FillWithMarker();
        CCfg::LoadSettings();
        EXPECT_EQ(c.dwLoaded, c.engine()) << "after the load";
        c.change(7);
        EXPECT_EQ(7u, c.engine()) << "after a change of the store's member";
    }
}
