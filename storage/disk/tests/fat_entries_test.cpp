// FAT entries in every cache mode, the value classes, chain walks that must
// end on corrupt FATs, the free-run search, the cache replacement and the
// cluster cache.
#include "fat_test_util.h"

#include <gtest/gtest.h>

using namespace fattest;

namespace {

struct CacheMode {
    const char* name;
    BOOL cache, dynamic, writeBack, onDemand;
};
const CacheMode kModes[] = {
    {"uncached", FALSE, FALSE, FALSE, FALSE},
    {"static write-back", TRUE, FALSE, TRUE, FALSE},
    {"static write-through", TRUE, FALSE, FALSE, FALSE},
    {"static on demand", TRUE, FALSE, TRUE, TRUE},
    {"dynamic write-back", TRUE, TRUE, TRUE, FALSE},
    {"dynamic write-through", TRUE, TRUE, FALSE, FALSE},
};

void Apply(const CacheMode& m, DWORD dynamicSlots = 4096)
{
    FATSETTINGS& s = CFATHelper::Settings();
    s.m_bCacheFAT = m.cache;
    s.m_bFATCacheIsDynamic = m.dynamic;
    s.m_bFATCacheIsWriteBack = m.writeBack;
    s.m_bFATCacheIsReadOnDemand = m.onDemand;
    s.m_dwFATCacheInitialSize = dynamicSlots;
}

// Opens an in-memory copy of an image.
struct Opened {
    explicit Opened(const std::string& image) : io(LoadImage(image))
    {
        CFATHelper::SetSectorIO(io.get());
        ok = CFATHelper::FATInit(&vol, L"DSK1:");
    }
    ~Opened()
    {
        if (vol.m_bOpen)
            CFATHelper::FATClose(&vol);
    }
    BYTE* FAT(DWORD copy) { return io->Sector(vol.m_dwFirstFATSector + copy * vol.m_dwSectorsPerFAT); }
    std::unique_ptr<CMemSectorIO> io;
    FATVOLUME vol;
    BOOL ok = FALSE;
};

DWORD Value(FATVOLUME& v, DWORD n)
{
    DWORD x = 0xDEADBEEF;
    EXPECT_TRUE(CFATHelper::GetFATClusterValue(&v, n, &x, -1)) << n;
    return x;
}

}  // namespace

TEST(FATEntries, Fat12PackingInEveryCacheMode)
{
    for (const CacheMode& m : kModes) {
        ScopedSettings set;
        CLogCapture log;
        Apply(m);
        Opened o("fat12_512");
        ASSERT_TRUE(o.ok) << m.name;
        FATVOLUME& v = o.vol;
        // Clusters 2 and 3 share bytes 3 to 5.
        ASSERT_TRUE(CFATHelper::SetFATClusterValueAll(&v, 3, 0xABC));
        ASSERT_TRUE(CFATHelper::SetFATClusterValueAll(&v, 2, 0x123));
        EXPECT_EQ(0xABCu, Value(v, 3)) << m.name;
        EXPECT_EQ(0x123u, Value(v, 2)) << m.name;
        // Cluster 341 starts on the last byte of the first FAT sector.
        DWORD s, off;
        ASSERT_TRUE(CFATHelper::GetFATEntry(&v, 341, 0, &s, &off));
        EXPECT_EQ(511u, off);
        ASSERT_TRUE(CFATHelper::SetFATClusterValueAll(&v, 340, 0x111));
        ASSERT_TRUE(CFATHelper::SetFATClusterValueAll(&v, 342, 0x222));
        ASSERT_TRUE(CFATHelper::SetFATClusterValueAll(&v, 341, 0xDEF));
        EXPECT_EQ(0xDEFu, Value(v, 341)) << m.name;
        EXPECT_EQ(0x111u, Value(v, 340)) << m.name;
        EXPECT_EQ(0x222u, Value(v, 342)) << m.name;
        ASSERT_TRUE(CFATHelper::FATClose(&v));
        for (DWORD copy = 0; copy < 2; copy++) {
            const BYTE* fat = o.FAT(copy);
            EXPECT_EQ(0x23, fat[3]) << m.name << " copy " << copy;
            EXPECT_EQ(0xC1, fat[4]) << m.name << " copy " << copy;
            EXPECT_EQ(0xAB, fat[5]) << m.name << " copy " << copy;
            DWORD raw = fat[511] | (fat[512] << 8);
            EXPECT_EQ(0xDEFu, raw >> 4) << m.name << " copy " << copy;
            EXPECT_EQ(0x111u, (fat[510] | (fat[511] << 8)) & 0xFFF) << m.name;
            EXPECT_EQ(0x222u, fat[513] | ((fat[514] & 0x0F) << 8)) << m.name;
        }
    }
}

// Entries set together end as they do set one by one, in every FAT copy and
// cache mode: shared FAT12 bytes, an entry across two sectors, sectors apart.
TEST(FATEntries, BatchedValuesMatchSingleWrites)
{
    const std::vector<FATENTRYVALUE> values = {{3, 0xABC},   {2, 0x123},   {340, 0x111}, {342, 0x222},
                                               {341, 0xDEF}, {700, 0x2BC}, {3, 0x456}};
    for (const CacheMode& m : kModes) {
        ScopedSettings set;
        CLogCapture log;
        Apply(m);
        Opened single("fat12_512"), batch("fat12_512");
        ASSERT_TRUE(single.ok && batch.ok) << m.name;
        for (const FATENTRYVALUE& e : values)
            ASSERT_TRUE(CFATHelper::SetFATClusterValueAll(&single.vol, e.m_dwCluster, e.m_dwValue));
        ASSERT_TRUE(CFATHelper::SetFATClusterValuesAll(&batch.vol, values)) << m.name;
        EXPECT_EQ(0x456u, Value(batch.vol, 3)) << m.name;
        ASSERT_TRUE(CFATHelper::FATClose(&single.vol));
        ASSERT_TRUE(CFATHelper::FATClose(&batch.vol));
        EXPECT_TRUE(single.io->m_data == batch.io->m_data) << m.name;
    }
}

TEST(FATEntries, Fat32KeepsTheTopBitsAndFat16WritesEveryCopy)
{
    for (const CacheMode& m : kModes) {
        ScopedSettings set;
        Apply(m);
        Opened o("fat32_512");
        ASSERT_TRUE(o.ok);
        // Put 0xF0000005 into cluster 9 of both copies behind the engine's back.
        for (DWORD copy = 0; copy < 2; copy++)
            PutLE32(o.FAT(copy) + 36, 0xF0000005);
        // Reopen so no cache holds the old bytes.
        CFATHelper::FATClose(&o.vol);
        ASSERT_TRUE(CFATHelper::FATInit(&o.vol, L"DSK1:"));
        EXPECT_EQ(5u, Value(o.vol, 9)) << m.name;
        ASSERT_TRUE(CFATHelper::SetFATClusterValueAll(&o.vol, 9, 7));
        EXPECT_EQ(7u, Value(o.vol, 9));
        CFATHelper::FATClose(&o.vol);
        for (DWORD copy = 0; copy < 2; copy++)
            EXPECT_EQ(0xF0000007u, GetLE32(o.FAT(copy) + 36)) << m.name << " copy " << copy;
    }
}

TEST(FATEntries, ValueClasses)
{
    struct Case {
        BYTE type;
        DWORD value;
        BOOL free, bad, eoc, reserved, next;
    };
    const Case cases[] = {
        {FAT_TYPE_FAT12, 0, 1, 0, 0, 0, 0},          {FAT_TYPE_FAT12, 1, 0, 0, 0, 1, 0},
        {FAT_TYPE_FAT12, 2, 0, 0, 0, 0, 1},          {FAT_TYPE_FAT12, 0xFF0, 0, 0, 0, 1, 0},
        {FAT_TYPE_FAT12, 0xFF7, 0, 1, 0, 0, 0},      {FAT_TYPE_FAT12, 0xFF8, 0, 0, 1, 0, 0},
        {FAT_TYPE_FAT12, 0xFFF, 0, 0, 1, 0, 0},      {FAT_TYPE_FAT16, 0xFFF6, 0, 0, 0, 1, 0},
        {FAT_TYPE_FAT16, 0xFFF7, 0, 1, 0, 0, 0},     {FAT_TYPE_FAT16, 0xFFF8, 0, 0, 1, 0, 0},
        {FAT_TYPE_FAT16, 0xFFEF, 0, 0, 0, 0, 1},     {FAT_TYPE_FAT32, 0x0FFFFFF7, 0, 1, 0, 0, 0},
        {FAT_TYPE_FAT32, 0x0FFFFFFF, 0, 0, 1, 0, 0}, {FAT_TYPE_FAT32, 0x0FFFFFF0, 0, 0, 0, 1, 0},
        {FAT_TYPE_FAT32, 0x0FFFFFEF, 0, 0, 0, 0, 1},
    };
    FATVOLUME v;
    v.m_dwClusterCount = 100;
    for (const Case& c : cases) {
        v.m_bFATType = c.type;
        EXPECT_EQ(c.free, CFATHelper::IsFreeValue(&v, c.value)) << std::hex << c.value;
        EXPECT_EQ(c.bad, CFATHelper::IsBadValue(&v, c.value)) << std::hex << c.value;
        EXPECT_EQ(c.eoc, CFATHelper::IsEOCValue(&v, c.value)) << std::hex << c.value;
        EXPECT_EQ(c.reserved, CFATHelper::IsReservedValue(&v, c.value)) << std::hex << c.value;
        EXPECT_EQ(c.next, CFATHelper::IsNextClusterValue(&v, c.value)) << std::hex << c.value;
    }
    v.m_bFATType = FAT_TYPE_FAT16;
    EXPECT_TRUE(CFATHelper::IsValidFATValue(&v, 101));   // the highest cluster
    EXPECT_FALSE(CFATHelper::IsValidFATValue(&v, 102));  // one past it
    EXPECT_TRUE(CFATHelper::IsValidFATValue(&v, 0xFFF8));
}

TEST(FATEntries, ClusterPositions)
{
    ScopedSettings set;
    CLogCapture log;
    Opened o("fat16_4k");
    ASSERT_TRUE(o.ok);
    FATVOLUME& v = o.vol;
    EXPECT_EQ(0xFFFFFFFFu, CFATHelper::GetFirstSectorOfCluster(&v, 1));
    EXPECT_TRUE(log.Contains(L"  GetFirstSectorOfCluster() received an invalid cluster number (1)!"));
    EXPECT_EQ(v.m_dwFirstDataSector, CFATHelper::GetFirstSectorOfCluster(&v, 2));
    DWORD hi = v.GetHighestCluster();
    EXPECT_EQ(v.m_dwFirstDataSector + (hi - 2) * 8, CFATHelper::GetFirstSectorOfCluster(&v, hi));
    EXPECT_EQ(0xFFFFFFFFu, CFATHelper::GetFirstSectorOfCluster(&v, hi + 1));
    EXPECT_EQ(hi, CFATHelper::SectorToCluster(&v, CFATHelper::GetFirstSectorOfCluster(&v, hi) + 7));
    EXPECT_EQ(0u, CFATHelper::SectorToCluster(&v, 0));
    DWORD s, off;
    EXPECT_FALSE(CFATHelper::GetFATEntry(&v, hi + 1, 0, &s, &off));
}

TEST(FATEntries, ChainWalksStopOnLoopsAndLinksBeyondTheEnd)
{
    ScopedSettings set;
    CLogCapture log;
    Opened o("fat16_1k");
    ASSERT_TRUE(o.ok);
    FATVOLUME& v = o.vol;
    CFATHelper::SetFATClusterValueAll(&v, 100, 101);
    CFATHelper::SetFATClusterValueAll(&v, 101, 102);
    CFATHelper::SetFATClusterValueAll(&v, 102, 100);
    std::vector<DWORD> chain;
    DWORD stop = 0;
    EXPECT_FALSE(CFATHelper::GetChain(&v, 100, chain, &stop));
    EXPECT_NE(0u, stop);
    EXPECT_LE(chain.size(), v.m_dwClusterCount);
    EXPECT_TRUE(log.Contains(L"Chain starting at cluster 100 loops")) << log.Dump().substr(0, 3000);

    CFATHelper::SetFATClusterValueAll(&v, 102, v.GetHighestCluster() + 5);
    EXPECT_FALSE(CFATHelper::GetChain(&v, 100, chain, &stop));
    EXPECT_EQ(102u, stop);
    EXPECT_EQ(3u, chain.size());
    EXPECT_TRUE(log.Contains(L"links beyond the last cluster"));

    CFATHelper::SetEOC(&v, 102);
    EXPECT_TRUE(CFATHelper::GetChain(&v, 100, chain, &stop));
    EXPECT_EQ((std::vector<DWORD>{100, 101, 102}), chain);
    EXPECT_EQ(0xFFF8u, Value(v, 102));
}

namespace {
// Marks every cluster used except the given runs.
void Layout(FATVOLUME& v, const std::vector<std::pair<DWORD, DWORD>>& freeRuns)
{
    for (DWORD c = 2; c <= v.GetHighestCluster(); c++)
        CFATHelper::SetFATClusterValue(&v, c, 0xFFFF, 0);
    for (auto& r : freeRuns)
        for (DWORD c = r.first; c < r.first + r.second; c++)
            CFATHelper::SetFATClusterValue(&v, c, 0, 0);
}
}  // namespace

TEST(FATEntries, FreeRunSearch)
{
    ScopedSettings set;
    Opened o("fat16_1k");
    ASSERT_TRUE(o.ok);
    FATVOLUME& v = o.vol;
    const DWORD last = v.GetHighestCluster();
    struct Case {
        const char* what;
        std::vector<std::pair<DWORD, DWORD>> runs;
        DWORD len;
        BOOL fromStart, exact;
        BOOL found;
        DWORD start, got;
    };
    const Case cases[] = {
        {"first run long enough", {{10, 2}, {20, 5}}, 3, TRUE, FALSE, TRUE, 20, 3},
        {"exact passes over 2 and 5", {{10, 2}, {20, 5}, {30, 3}}, 3, TRUE, TRUE, TRUE, 30, 3},
        {"exact finds nothing", {{10, 2}, {20, 5}}, 3, TRUE, TRUE, FALSE, 0, 0},
        {"longest shorter run", {{10, 2}, {20, 5}, {40, 4}}, 10, TRUE, FALSE, TRUE, 20, 5},
        {"backward takes the last cluster", {{10, 2}, {last, 1}}, 1, FALSE, FALSE, TRUE, last, 1},
        {"backward takes the highest start that fits", {{10, 6}, {last - 3, 3}}, 4, FALSE, FALSE, TRUE, 12, 4},
    };
    for (const Case& c : cases) {
        Layout(v, c.runs);
        DWORD start = 0, got = 0;
        EXPECT_EQ(c.found, CFATHelper::FindFreeChain(&v, c.len, c.fromStart, c.exact, &start, &got, FALSE)) << c.what;
        if (c.found) {
            EXPECT_EQ(c.start, start) << c.what;
            EXPECT_EQ(c.got, got) << c.what;
        }
    }
    // Reserved clusters are skipped without ending a run.
    Layout(v, {{50, 6}});
    ASSERT_TRUE(CFATHelper::AllocateReservedMap(&v));
    CFATHelper::MarkClusterReserved(51);
    CFATHelper::MarkClusterReserved(52);
    DWORD start = 0, got = 0;
    EXPECT_TRUE(CFATHelper::FindFreeChain(&v, 4, TRUE, FALSE, &start, &got, TRUE));
    EXPECT_EQ(50u, start);
    EXPECT_EQ(4u, got);
    EXPECT_FALSE(CFATHelper::FindFreeChain(&v, 5, FALSE, FALSE, &start, &got, TRUE));
    CFATHelper::CleanupAfterDefragmentation();
    EXPECT_FALSE(CFATHelper::IsClusterReserved(51));

    // The whole volume free: the backward search returns all of it.
    Layout(v, {{2, v.m_dwClusterCount}});
    EXPECT_TRUE(CFATHelper::FindFreeChain(&v, v.m_dwClusterCount, FALSE, FALSE, &start, &got, FALSE));
    EXPECT_EQ(2u, start);
    EXPECT_EQ(v.m_dwClusterCount, got);
    EXPECT_FALSE(CFATHelper::FindFreeChain(&v, v.m_dwClusterCount + 1, FALSE, FALSE, &start, &got, FALSE));
}

// The search reads whole cached FAT sectors where it can: runs that cross
// sector boundaries, a dynamic cache of two slots that evicts on the way, and
// FAT12 entries that straddle sectors must all give what the entry-by-entry
// answer would. A search from a floor finds the run that reaches the floor
// from below, not the part of it above the floor.
TEST(FATEntries, FreeRunSearchInEveryCacheModeAndFromAFloor)
{
    struct Case {
        const char* what;
        std::vector<std::pair<DWORD, DWORD>> runs;
        DWORD len, floor;
        BOOL found;
        DWORD start;
    };
    // Sector boundaries: entry 256 (FAT16), 128 and 256 (FAT32), 341 (FAT12).
    const Case cases[] = {
        {"run across a sector boundary", {{10, 2}, {250, 10}}, 8, 2, TRUE, 250},
        {"short runs before it pass", {{120, 3}, {126, 4}, {300, 20}}, 5, 2, TRUE, 300},
        {"floor at the run's start", {{10, 6}, {300, 8}}, 6, 300, TRUE, 300},
        {"floor inside a run that began below it", {{330, 30}}, 12, 345, TRUE, 330},
        {"floor past the first fit", {{10, 6}, {300, 8}}, 6, 17, TRUE, 300},
        {"nothing long enough from the floor on", {{10, 9}, {300, 4}}, 6, 20, FALSE, 0},
    };
    const char* images[] = {"fat12_512", "fat16_1k", "fat32_512"};
    for (const char* image : images) {
        for (const CacheMode& m : kModes) {
            ScopedSettings set;
            Apply(m, 2);
            Opened o(image);
            ASSERT_TRUE(o.ok) << image << " " << m.name;
            FATVOLUME& v = o.vol;
            for (const Case& c : cases) {
                std::vector<FATENTRYVALUE> values;
                for (DWORD k = 2; k <= v.GetHighestCluster(); k++) {
                    BOOL bFree = FALSE;
                    for (auto& r : c.runs)
                        bFree = bFree || (k >= r.first && k < r.first + r.second);
                    values.push_back({k, bFree ? 0u : 0xFFF7u});
                }
                ASSERT_TRUE(CFATHelper::SetFATClusterValuesAll(&v, values));
                std::string what = std::string(image) + " " + m.name + ": " + c.what;
                DWORD start = 0, got = 0;
                ASSERT_TRUE(CFATHelper::FindFreeChain(&v, c.len, TRUE, FALSE, &start, &got, FALSE)) << what;
                DWORD first = start;
                EXPECT_EQ(c.len, got) << what;
                EXPECT_EQ(c.found, CFATHelper::FindFreeChainFrom(&v, c.len, c.floor, &start, &got)) << what;
                if (c.found) {
                    EXPECT_EQ(c.start, start) << what;
                    EXPECT_EQ(c.len, got) << what;
                    // From the cluster the whole search starts at, both agree.
                    EXPECT_TRUE(CFATHelper::FindFreeChainFrom(&v, c.len, 2, &start, &got)) << what;
                    EXPECT_EQ(first, start) << what;
                }
            }
        }
    }
}

TEST(FATEntries, PackedDatesAndTimes)
{
    SYSTEMTIME st = {};
    st.wYear = 2007;
    st.wMonth = 12;
    st.wDay = 14;
    st.wHour = 14;
    st.wMinute = 13;
    st.wSecond = 32;
    EXPECT_EQ(0x378E, CFATHelper::PackFATDate(st));
    EXPECT_EQ(0x71B0, CFATHelper::PackFATTime(st));
    st.wYear = 2050;
    EXPECT_EQ(70, CFATHelper::PackFATDate(st) >> 9);
}

TEST(FATCache, DynamicReplacementAgesAndEvictsTheLeastUsed)
{
    ScopedSettings set;
    Apply(kModes[4]);
    set->m_dwFATCacheInitialSize = 2;
    set->m_dwFATCacheMinSize = 2;
    Opened o("fat16_1k");
    ASSERT_TRUE(o.ok);
    FATVOLUME& v = o.vol;
    ASSERT_TRUE(v.m_bFATCacheDynamic);
    ASSERT_EQ(2u, v.m_dwFATSlots);
    DWORD a = v.m_dwFirstFATSector, b = a + 1, c = a + 2;
    // The open read entry 1 (sector a); start from a clean table.
    v.m_pFATSlotTable[0] = v.m_pFATSlotTable[1] = 0;
    ASSERT_NE(nullptr, CFATHelper::GetFATSectorFromCache(&v, a));
    for (int i = 0; i < 5; i++)
        CFATHelper::FindSectorInCache(&v, a);
    ASSERT_NE(nullptr, CFATHelper::GetFATSectorFromCache(&v, b));
    EXPECT_EQ(25u, v.m_pFATSlotTable[2]);
    EXPECT_EQ(20u, v.m_pFATSlotTable[3]);
    ASSERT_NE(nullptr, CFATHelper::GetFATSectorFromCache(&v, c));
    EXPECT_EQ(a, v.m_pFATSlotTable[0]);
    EXPECT_EQ(c, v.m_pFATSlotTable[1]);
    EXPECT_EQ(24u, v.m_pFATSlotTable[2]);
    EXPECT_EQ(20u, v.m_pFATSlotTable[3]);
}

TEST(FATCache, DirtySectorWhoseEvictionFailsIsKept)
{
    ScopedSettings set;
    CLogCapture log;
    Apply(kModes[4], 4);
    Opened o("fat16_1k");
    ASSERT_TRUE(o.ok);
    FATVOLUME& v = o.vol;
    ASSERT_EQ(4u, v.m_dwFATSlots);
    // One change in each of four FAT sectors (256 entries per sector).
    for (DWORD k = 0; k < 4; k++)
        ASSERT_TRUE(CFATHelper::SetFATClusterValue(&v, 300 + k * 256, 0x1234 + k, 0));
    o.io->m_failWriteFrom = v.m_dwFirstFATSector;
    o.io->m_failWriteTo = v.m_dwFirstFATSector + v.m_dwSectorsPerFAT;
    DWORD x;
    EXPECT_FALSE(CFATHelper::GetFATClusterValue(&v, 300 + 4 * 256, &x, 0));  // needs a fifth slot
    EXPECT_TRUE(log.Contains(L"was not flushed"));
    o.io->m_failWriteTo = 0;
    EXPECT_TRUE(CFATHelper::FlushFATCache(&v));
    for (DWORD k = 0; k < 4; k++) {
        DWORD n = 300 + k * 256;
        EXPECT_EQ(0x1234 + k, GetLE16(o.FAT(0) + 2 * n)) << k;
    }
}

// Closing a volume whose cached FAT changes cannot be written says so; in
// write-through mode nothing is held back, and the close succeeds.
TEST(FATCache, CloseReportsAFATThatCouldNotBeWritten)
{
    struct Case {
        const CacheMode& mode;
        BOOL closes;
    };
    const Case cases[] = {{kModes[1], FALSE}, {kModes[4], FALSE}, {kModes[2], TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.name);
        ScopedSettings set;
        CLogCapture log;
        Apply(c.mode);
        Opened o("fat16_1k");
        ASSERT_TRUE(o.ok);
        FATVOLUME& v = o.vol;
        o.io->m_failWriteFrom = v.m_dwFirstFATSector;
        o.io->m_failWriteTo = v.m_dwFirstFATSector + 2 * v.m_dwSectorsPerFAT;
        BOOL bSet = CFATHelper::SetFATClusterValueAll(&v, 300, 0x1234);
        EXPECT_EQ(bSet, !c.closes);  // write-through fails at once
        EXPECT_EQ(CFATHelper::FATClose(&v), c.closes);
        EXPECT_EQ(log.Contains(L"Could not write the cached FAT changes"), !c.closes) << log.Dump();
        EXPECT_NE(0x1234, GetLE16(o.FAT(0) + 2 * 300));
    }
}

TEST(FATCache, UnreadableSectorOfARunGivesNoStaleBytes)
{
    ScopedSettings set;
    CLogCapture log;
    Apply(kModes[4]);
    Opened o("fat12_512");
    ASSERT_TRUE(o.ok);
    FATVOLUME& v = o.vol;
    o.io->m_failRead.insert(v.m_dwFirstFATSector + 1);
    DWORD x;
    EXPECT_FALSE(CFATHelper::GetFATClusterValue(&v, 341, &x, 0));  // spans sectors 0 and 1
    EXPECT_TRUE(CFATHelper::GetFATClusterValue(&v, 340, &x, 0));   // within sector 0
}

TEST(FATCache, WriteThroughAndWriteBack)
{
    {
        ScopedSettings set;
        CLogCapture log;
        Apply(kModes[2]);
        Opened o("fat16_1k");
        ASSERT_TRUE(o.ok);
        ASSERT_TRUE(CFATHelper::SetFATClusterValue(&o.vol, 10, 0x4321, 0));
        EXPECT_EQ(0x4321u, GetLE16(o.FAT(0) + 20));  // on the device at once
        log.Clear();
        EXPECT_TRUE(CFATHelper::FlushFATCache(&o.vol));
        EXPECT_TRUE(log.Contains(L"  Not in write-back mode..."));
    }
    {
        ScopedSettings set;
        CLogCapture log;
        Apply(kModes[1]);
        Opened o("fat16_1k");
        ASSERT_TRUE(o.ok);
        o.io->m_written.clear();
        ASSERT_TRUE(CFATHelper::SetFATClusterValue(&o.vol, 10, 0x4321, 0));
        ASSERT_TRUE(CFATHelper::SetFATClusterValue(&o.vol, 11, 0x5678, 0));
        EXPECT_TRUE(o.io->m_written.empty());
        EXPECT_EQ(0u, GetLE16(o.FAT(0) + 20));
        EXPECT_TRUE(CFATHelper::FlushFATCache(&o.vol));
        EXPECT_EQ(1u, o.io->m_written.size());
        EXPECT_TRUE(log.Contains(L"  1 sector flushed"));
        EXPECT_EQ(0x5678u, GetLE16(o.FAT(0) + 22));
    }
}

TEST(ClusterCache, HitsFollowWritesAndFailedWritesDropTheSlot)
{
    ScopedSettings set;
    Opened o("fat16_1k");
    ASSERT_TRUE(o.ok);
    FATVOLUME& v = o.vol;
    ASSERT_GT(v.m_dwClustSlots, 0u);
    std::vector<BYTE> buf(v.GetClusterSize()), data(v.GetClusterSize(), 0x5A);
    DWORD misses = v.m_dwClustMisses, hits = v.m_dwClustHits;
    ASSERT_TRUE(CFATHelper::ReadCluster(&v, 50, buf.data(), TRUE));
    ASSERT_TRUE(CFATHelper::ReadCluster(&v, 50, buf.data(), TRUE));
    EXPECT_EQ(misses + 1, v.m_dwClustMisses);
    EXPECT_EQ(hits + 1, v.m_dwClustHits);
    DWORD slot = 0;
    while (v.m_pClustSlotTable[slot] != 50)
        slot++;
    EXPECT_EQ(21u, v.m_pClustSlotTable[v.m_dwClustSlots + slot]);

    ASSERT_TRUE(CFATHelper::WriteCluster(&v, 50, data.data()));
    ASSERT_TRUE(CFATHelper::ReadCluster(&v, 50, buf.data(), TRUE));
    EXPECT_EQ(data, buf);

    // A failed write leaves the device as it was; so must the cache.
    std::vector<BYTE> other(v.GetClusterSize(), 0xC3);
    DWORD s = CFATHelper::GetFirstSectorOfCluster(&v, 50);
    o.io->m_failWrite.insert(s);
    EXPECT_FALSE(CFATHelper::WriteCluster(&v, 50, other.data()));
    o.io->m_failWrite.clear();
    ASSERT_TRUE(CFATHelper::ReadCluster(&v, 50, buf.data(), TRUE));
    EXPECT_EQ(data, buf);
}

// A run written past the cache still leaves every cached cluster in it as
// the device holds it.
TEST(ClusterCache, RunWritesRefreshTheCachedClustersInTheRun)
{
    ScopedSettings set;
    Opened o("fat16_1k");
    ASSERT_TRUE(o.ok);
    FATVOLUME& v = o.vol;
    DWORD cb = v.GetClusterSize();
    std::vector<BYTE> buf(cb), run(3 * cb);
    for (DWORD i = 0; i < 3; i++)
        std::fill(run.begin() + i * cb, run.begin() + (i + 1) * cb, (BYTE)(0x10 + i));
    ASSERT_TRUE(CFATHelper::ReadCluster(&v, 51, buf.data(), TRUE));
    ASSERT_TRUE(CFATHelper::WriteClusters(&v, 50, 3, run.data()));
    ASSERT_TRUE(CFATHelper::ReadCluster(&v, 51, buf.data(), TRUE));
    EXPECT_EQ(std::vector<BYTE>(cb, 0x11), buf);
    std::vector<BYTE> back(3 * cb);
    ASSERT_TRUE(CFATHelper::ReadClusters(&v, 50, 3, back.data()));
    EXPECT_EQ(run, back);
    EXPECT_FALSE(CFATHelper::ReadClusters(&v, v.GetHighestCluster(), 2, back.data()));
}

TEST(Chains, MoveChainRefusesAShortChainAndAUsedDestination)
{
    ScopedSettings set;
    CLogCapture log;
    Opened o("fat16_1k");
    ASSERT_TRUE(o.ok);
    FATVOLUME& v = o.vol;
    CFATHelper::SetFATClusterValueAll(&v, 100, 101);
    CFATHelper::SetEOC(&v, 101);
    CFATHelper::SetEOC(&v, 205);
    o.io->m_writes = 0;
    EXPECT_FALSE(CFATHelper::MoveChain(&v, 100, 200, 3));  // the chain has 2 clusters
    EXPECT_FALSE(CFATHelper::MoveChain(&v, 100, 204, 2));  // 205 is used
    EXPECT_TRUE(log.Contains(L"Destination cluster 205 is not free"));
    EXPECT_EQ(101u, Value(v, 100));
    EXPECT_TRUE(CFATHelper::MoveChain(&v, 100, 200, 2));
    EXPECT_EQ(0u, Value(v, 100));
    EXPECT_EQ(0u, Value(v, 101));
    EXPECT_EQ(201u, Value(v, 200));
    EXPECT_EQ(0xFFFFu, Value(v, 201));
}
