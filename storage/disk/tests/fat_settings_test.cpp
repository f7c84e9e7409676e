// The engine's settings block: Reset copies the cache switches of the
// configuration, which may come from the registry, and the caches of a volume
// follow the block as it was when the volume opened.
#include "fat_test_util.h"

#include <gtest/gtest.h>

using namespace fattest;

namespace {

// Keeps the configuration's cache record of the process and puts it back.
struct SavedCacheConfiguration {
    SavedCacheConfiguration()
    {
        LoadDefaultConfiguration();
        saved = CCfg::m_recCache;
    }
    ~SavedCacheConfiguration()
    {
        CCfg::m_recCache = saved;
        ApplyEngineSettings();
        CFATHelper::Reset();
        CFATHelper::SetSectorIO(NULL);
    }
    CFG_CACHE saved;
};

struct Opened {
    explicit Opened(const char* image) : io(LoadImage(image))
    {
        CFATHelper::SetSectorIO(io.get());
        ok = CFATHelper::FATInit(&vol, L"DSK1:");
    }
    ~Opened()
    {
        if (vol.m_bOpen)
            CFATHelper::FATClose(&vol);
    }
    std::unique_ptr<CMemSectorIO> io;
    FATVOLUME vol;
    BOOL ok = FALSE;
};

class CEventCount : public IFSNotify {
public:
    void Notify(LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD, DWORD, DWORD) override { ++m_nEvents; }
    int m_nEvents = 0;
};

}  // namespace

TEST(EngineSettings, ResetCopiesEachConfigurationValueIntoItsOwnField)
{
    SavedCacheConfiguration keep;
    // Distinct numbers, so a value landing in a neighbour's field shows.
    struct Case {
        DWORD& config;
        DWORD FATSETTINGS::*field;
        DWORD value;
    };
    const Case cases[] = {
        {CCfg::FAT_Cache_Enable, &FATSETTINGS::m_bCacheFAT, 101},
        {CCfg::FAT_Cache_Is_Dynamic, &FATSETTINGS::m_bFATCacheIsDynamic, 102},
        {CCfg::FAT_Cache_Is_Write_Back, &FATSETTINGS::m_bFATCacheIsWriteBack, 103},
        {CCfg::FAT_Cache_Is_Read_On_Demand, &FATSETTINGS::m_bFATCacheIsReadOnDemand, 104},
        {CCfg::FAT_Cache_Init_Size, &FATSETTINGS::m_dwFATCacheInitialSize, 105},
        {CCfg::Cluster_Cache_Enable, &FATSETTINGS::m_bCacheClusters, 106},
        {CCfg::Cluster_Cache_Init_Size, &FATSETTINGS::m_dwClusterCacheInitialSize, 107},
    };
    for (const Case& c : cases)
        c.config = c.value;
    ApplyEngineSettings();
    ASSERT_TRUE(CFATHelper::Reset());
    const FATSETTINGS& s = CFATHelper::Settings();
    for (const Case& c : cases)
        EXPECT_EQ(c.value, s.*c.field);

    // The rest of the block is fixed, whatever the configuration says.
    const DWORD fixed[] = {s.m_dwFATCacheMinSize,         s.m_dwFATCacheHitRefCountIncrease,
                           s.m_dwFATCacheRefCountNew,     s.m_dwFATCacheRefAgeDecrease,
                           s.m_dwFATCacheRefMinAge,       s.m_dwMaxSeqSectorsInCache,
                           s.m_dwClusterCacheMinSize,     s.m_dwClusterCacheHitRefCountIncrease,
                           s.m_dwClusterCacheRefCountNew, s.m_dwClusterCacheRefAgeDecrease,
                           s.m_dwClusterCacherefMinAge};
    const DWORD expected[] = {4, 3, 20, 1, 1, 16, 4, 3, 20, 1, 1};
    for (size_t i = 0; i < sizeof(fixed) / sizeof(fixed[0]); i++)
        EXPECT_EQ(expected[i], fixed[i]) << "fixed value " << i;
}

TEST(EngineSettings, StoredValuesDecideTheCachesOfTheNextOpen)
{
    SavedCacheConfiguration keep;
    CString strRoot = RegHelper::GetSettingsRoot();
    const wchar_t kRoot[] = L"Software\\FATEngineTests\\Stored";
    struct Value {
        const wchar_t* name;
        DWORD value;
    };
    struct Case {
        const char* what;
        Value stored[2];
        BOOL fatCached, dynamic, writeBack, onDemand;
        DWORD fatSlots, clusterSlots;
    };
    // fat16_1k has more FAT sectors than the slot cache of 8 holds.
    const Case cases[] = {
        {"nothing stored", {}, TRUE, FALSE, TRUE, FALSE, 0, 128},
        {"FAT cache off", {{L"FAT_Cache_Enable", 0}}, FALSE, FALSE, FALSE, FALSE, 0, 128},
        {"slot cache of 8",
         {{L"FAT_Cache_Is_Dynamic", 1}, {L"FAT_Cache_Init_Size", 8}},
         TRUE,
         TRUE,
         TRUE,
         FALSE,
         8,
         128},
        {"write-through", {{L"FAT_Cache_Is_Write_Back", 0}}, TRUE, FALSE, FALSE, FALSE, 0, 128},
        {"read on demand", {{L"FAT_Cache_Is_Read_On_Demand", 1}}, TRUE, FALSE, TRUE, TRUE, 0, 128},
        {"cluster cache off", {{L"Cluster_Cache_Enable", 0}}, TRUE, FALSE, TRUE, FALSE, 0, 0},
        {"cluster cache of 16", {{L"Cluster_Cache_Init_Size", 16}}, TRUE, FALSE, TRUE, FALSE, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        RegHelper::SetSettingsRoot(kRoot);
        RegHelper::SetProfileName(L"Default");
        for (const Value& v : c.stored)
            if (v.name) {
                ASSERT_TRUE(RegHelper::SetProfileDWORD(v.name, v.value));
            }
        CCfg::LoadSettings();
        ApplyEngineSettings();
        CFATHelper::Reset();
        Opened o("fat16_1k");
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(c.fatCached, o.vol.m_bFATCached);
        EXPECT_EQ(c.dynamic, o.vol.m_bFATCacheDynamic);
        EXPECT_EQ(c.writeBack, o.vol.m_bFATWriteBack);
        EXPECT_EQ(c.onDemand, o.vol.m_bFATReadOnDemand);
        EXPECT_EQ(c.fatSlots, o.vol.m_dwFATSlots);
        EXPECT_EQ(c.clusterSlots, o.vol.m_dwClustSlots);
    }
    RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
    RegHelper::SetSettingsRoot(strRoot);
}

TEST(EngineSettings, AChangedConfigurationWaitsForTheNextReset)
{
    SavedCacheConfiguration keep;
    CFATHelper::Reset();
    CCfg::FAT_Cache_Enable = 0;
    ApplyEngineSettings();
    {
        Opened o("fat12_512");
        ASSERT_TRUE(o.ok);
        EXPECT_TRUE(o.vol.m_bFATCached);
    }
    CFATHelper::Reset();
    Opened o("fat12_512");
    ASSERT_TRUE(o.ok);
    EXPECT_FALSE(o.vol.m_bFATCached);
}

TEST(EngineSettings, ResetForgetsTheProgressObserver)
{
    SavedCacheConfiguration keep;
    CFATHelper::Reset();
    CEventCount events;
    CFATHelper::SetNotify(&events);
    {
        Opened o("fat12_512");  // loading the whole FAT reports its progress
        ASSERT_TRUE(o.ok);
    }
    EXPECT_GT(events.m_nEvents, 0);

    events.m_nEvents = 0;
    CFATHelper::Reset();
    Opened o("fat12_512");
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(0, events.m_nEvents);
}
