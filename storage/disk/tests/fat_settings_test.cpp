// The engine's settings block: Reset copies the storage switches' cache
// values into it, and the caches of a volume follow the block as it was when
// the volume opened.
#include "fat_test_util.h"

#include <gtest/gtest.h>

using namespace fattest;

namespace {

// Starts from the default switches and puts back the process's switches
// afterwards.
struct SavedSwitches {
    SavedSwitches() : saved(StorageSettings()) { UseDefaultStorageSettings(); }
    ~SavedSwitches()
    {
        StorageSettings() = saved;
        CFATHelper::Reset();
        CFATHelper::SetSectorIO(NULL);
    }
    STORAGESETTINGS saved;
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

TEST(EngineSettings, ResetCopiesEachSwitchIntoItsOwnField)
{
    SavedSwitches keep;
    // Distinct numbers, so a value landing in a neighbour's field shows.
    struct Case {
        DWORD STORAGESETTINGS::*sw;
        DWORD FATSETTINGS::*field;
        DWORD value;
    };
    const Case cases[] = {
        {&STORAGESETTINGS::FAT_Cache_Enable, &FATSETTINGS::m_bCacheFAT, 101},
        {&STORAGESETTINGS::FAT_Cache_Is_Dynamic, &FATSETTINGS::m_bFATCacheIsDynamic, 102},
        {&STORAGESETTINGS::FAT_Cache_Is_Write_Back, &FATSETTINGS::m_bFATCacheIsWriteBack, 103},
        {&STORAGESETTINGS::FAT_Cache_Is_Read_On_Demand, &FATSETTINGS::m_bFATCacheIsReadOnDemand, 104},
        {&STORAGESETTINGS::FAT_Cache_Init_Size, &FATSETTINGS::m_dwFATCacheInitialSize, 105},
        {&STORAGESETTINGS::Cluster_Cache_Enable, &FATSETTINGS::m_bCacheClusters, 106},
        {&STORAGESETTINGS::Cluster_Cache_Init_Size, &FATSETTINGS::m_dwClusterCacheInitialSize, 107},
    };
    for (const Case& c : cases)
        StorageSettings().*c.sw = c.value;
    ASSERT_TRUE(CFATHelper::Reset());
    const FATSETTINGS& s = CFATHelper::Settings();
    for (const Case& c : cases)
        EXPECT_EQ(c.value, s.*c.field);

    // The rest of the block is fixed, whatever the switches say.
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

TEST(EngineSettings, TheSwitchesDecideTheCachesOfTheNextOpen)
{
    SavedSwitches keep;
    struct Switch {
        DWORD STORAGESETTINGS::*field;
        DWORD value;
    };
    struct Case {
        const char* what;
        Switch changed[2];
        BOOL fatCached, dynamic, writeBack, onDemand;
        DWORD fatSlots, clusterSlots;
    };
    // fat16_1k has more FAT sectors than the slot cache of 8 holds.
    const Case cases[] = {
        {"default switches", {}, TRUE, FALSE, TRUE, FALSE, 0, 128},
        {"FAT cache off", {{&STORAGESETTINGS::FAT_Cache_Enable, 0}}, FALSE, FALSE, FALSE, FALSE, 0, 128},
        {"slot cache of 8",
         {{&STORAGESETTINGS::FAT_Cache_Is_Dynamic, 1}, {&STORAGESETTINGS::FAT_Cache_Init_Size, 8}},
         TRUE,
         TRUE,
         TRUE,
         FALSE,
         8,
         128},
        {"write-through", {{&STORAGESETTINGS::FAT_Cache_Is_Write_Back, 0}}, TRUE, FALSE, FALSE, FALSE, 0, 128},
        {"read on demand", {{&STORAGESETTINGS::FAT_Cache_Is_Read_On_Demand, 1}}, TRUE, FALSE, TRUE, TRUE, 0, 128},
        {"cluster cache off", {{&STORAGESETTINGS::Cluster_Cache_Enable, 0}}, TRUE, FALSE, TRUE, FALSE, 0, 0},
        {"cluster cache of 16", {{&STORAGESETTINGS::Cluster_Cache_Init_Size, 16}}, TRUE, FALSE, TRUE, FALSE, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseDefaultStorageSettings();
        for (const Switch& sw : c.changed)
            if (sw.field)
                StorageSettings().*sw.field = sw.value;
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
}

TEST(EngineSettings, AChangedSwitchWaitsForTheNextReset)
{
    SavedSwitches keep;
    CFATHelper::Reset();
    StorageSettings().FAT_Cache_Enable = 0;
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
    SavedSwitches keep;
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
