// The cluster map: cells of real images equal the independent computation of
// fatgfx_images.py; highlights touch only the item's cells; the events and
// refreshes the view relies on; cell geometry and the cell rules; the map
// switch.
#include "fat_test_util.h"

#include "StorageSettings.h"
#include "FATGfx.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace fattest;

namespace {

// The map switch for one test, back to the configuration's value afterwards.
struct ScopedMapSwitch {
    explicit ScopedMapSwitch(DWORD dwOn) : m_dwOld(StorageSettings().FATBmp_Enabled)
    {
        StorageSettings().FATBmp_Enabled = dwOn;
    }
    ~ScopedMapSwitch() { StorageSettings().FATBmp_Enabled = m_dwOld; }
    DWORD m_dwOld;
};

struct Opened {
    explicit Opened(const std::string& image) : io(LoadImage(image))
    {
        CFATHelper::SetSectorIO(io.get());
        ok = CFATHelper::FATInit(&vol, L"DSK1:");
    }
    ~Opened() { CFATHelper::FATClose(&vol); }
    ScopedSettings settings;
    std::unique_ptr<CMemSectorIO> io;
    FATVOLUME vol;
    BOOL ok = FALSE;
};

struct Event {
    DWORD code, pos, total;
    std::wstring text1, text2;
};

// Keeps what the map sends, refreshes included (code 0: not forced, 1: forced).
class CRecorder : public IFSNotify {
public:
    BOOL Refresh(BOOL bForce) override
    {
        m_refreshes.push_back(bForce ? 1 : 0);
        m_order.push_back(bForce ? L"R!" : L"r");
        return bForce;
    }
    void Notify(LPCWSTR t1, LPCWSTR t2, DWORD pos, DWORD total, DWORD code, DWORD, DWORD) override
    {
        m_events.push_back({code, pos, total, t1 ? t1 : L"", t2 ? t2 : L""});
        m_order.push_back(std::to_wstring(code));
    }
    size_t Count(DWORD code) const
    {
        size_t n = 0;
        for (const Event& e : m_events)
            n += e.code == code;
        return n;
    }
    std::vector<Event> m_events;
    std::vector<int> m_refreshes;
    std::vector<std::wstring> m_order;
};

std::vector<BYTE> ReadCells(const std::string& name, DWORD size)
{
    std::vector<std::string> lines = ReadLines(ImagePath(name + "_" + std::to_string(size), ".cells"));
    std::vector<BYTE> cells;
    if (lines.empty())
        return cells;
    const std::string& hex = lines[0];
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        cells.push_back((BYTE)std::stoul(hex.substr(i, 2), nullptr, 16));
    return cells;
}

std::vector<DWORD> MapSizes(const std::string& name)
{
    std::vector<DWORD> sizes;
    for (const std::string& l : ReadLines(ImagePath(name, ".maps")))
        if (!l.empty())
            sizes.push_back((DWORD)std::stoul(l));
    return sizes;
}

// The differing cells, at most a few, for a readable failure.
std::string Diff(const CFATGfx& map, const std::vector<BYTE>& want)
{
    std::ostringstream out;
    int shown = 0;
    size_t total = 0;
    for (DWORD i = 0; i < want.size(); ++i) {
        if (map.GetCell(i) != want[i]) {
            if (shown++ < 8)
                out << " cell " << i << ": 0x" << std::hex << (int)map.GetCell(i) << " want 0x" << (int)want[i]
                    << std::dec;
            ++total;
        }
    }
    if (total)
        out << " (" << total << " cells differ)";
    return out.str();
}

struct Highlight {
    std::wstring folder, name;
    std::vector<DWORD> clusters;
};

std::vector<Highlight> ReadHighlights(const std::string& name)
{
    std::vector<Highlight> out;
    for (const std::string& l : ReadLines(ImagePath(name, ".hl"))) {
        size_t a = l.find('\t'), b = l.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        Highlight h;
        h.folder = testkit::FromUtf8(l.substr(0, a));
        h.name = testkit::FromUtf8(l.substr(a + 1, b - a - 1));
        std::istringstream in(l.substr(b + 1));
        DWORD c;
        while (in >> c)
            h.clusters.push_back(c);
        out.push_back(h);
    }
    return out;
}

const char* const kImages[] = {"gfx12", "gfx16", "gfx32", "gfxloop12"};

}  // namespace

TEST(FATGfxImages, CellsEqualTheIndependentComputation)
{
    ScopedMapSwitch on(1);
    for (const char* image : kImages) {
        std::vector<DWORD> sizes = MapSizes(image);
        ASSERT_FALSE(sizes.empty()) << image;
        for (DWORD size : sizes) {
            SCOPED_TRACE(std::string(image) + " with " + std::to_string(size) + " cells");
            Opened o(image);
            ASSERT_TRUE(o.ok);
            std::vector<BYTE> want = ReadCells(image, size);
            ASSERT_EQ(want.size(), size);
            CFATGfx map;
            ASSERT_TRUE(map.CreateFATMap(&o.vol, size));
            EXPECT_TRUE(map.InitMap());
            EXPECT_TRUE(map.RebuildFileMap());
            EXPECT_EQ("", Diff(map, want));
            DWORD high = o.vol.GetHighestCluster();
            EXPECT_LT(high / map.GetClustersPerCell(), map.GetUsedCells());
            EXPECT_LE(map.GetUsedCells(), size);
        }
    }
}

TEST(FATGfxImages, HighlightMarksOnlyTheItemAndReplacesThePreviousOne)
{
    ScopedMapSwitch on(1);
    for (const char* image : kImages) {
        for (DWORD size : MapSizes(image)) {
            SCOPED_TRACE(std::string(image) + " with " + std::to_string(size) + " cells");
            Opened o(image);
            ASSERT_TRUE(o.ok);
            std::vector<BYTE> base = ReadCells(image, size);
            CFATGfx map;
            ASSERT_TRUE(map.CreateFATMap(&o.vol, size));
            map.InitMap();
            map.RebuildFileMap();
            for (const Highlight& h : ReadHighlights(image)) {
                SCOPED_TRACE(testkit::Utf8(h.folder + L"\\" + h.name));
                std::vector<BYTE> want = base;
                for (DWORD c : h.clusters)
                    want[c / map.GetClustersPerCell()] |= FATMAP_HIGHLIGHT;
                EXPECT_TRUE(map.HighlightPath(h.folder.c_str(), h.name.c_str()));
                EXPECT_EQ("", Diff(map, want));
            }
            // A rebuild drops the highlight, surface-scan marks and item marks
            // that no longer hold, and keeps the bad and reserved ones.
            DWORD stale = 1;
            while (stale < size && base[stale] != 0)
                ++stale;
            ASSERT_LT(stale, size);
            map.SetCell(stale * map.GetClustersPerCell(), FATMAP_FRAGMENTED | FATMAP_VERIFIED | FATMAP_FAILED);
            map.RebuildFileMap();
            EXPECT_EQ("", Diff(map, base));
        }
    }
}

TEST(FATGfxEvents, FatScanAndItemWalkReportToTheObserver)
{
    ScopedMapSwitch on(1);
    Opened o("gfx12");
    ASSERT_TRUE(o.ok);
    CRecorder rec;
    CFATGfx map;
    map.SetNotify(&rec);
    ASSERT_TRUE(map.CreateFATMap(&o.vol, 1380));
    map.InitMap();

    DWORD high = o.vol.GetHighestCluster(), end = high + 1;
    ASSERT_GE(rec.m_events.size(), 3u);
    EXPECT_EQ((DWORD)FATMAP_EVENT_SCAN_START, rec.m_events.front().code);
    EXPECT_EQ(0u, rec.m_events.front().pos);
    EXPECT_EQ(end, rec.m_events.front().total);
    EXPECT_EQ((DWORD)FATMAP_EVENT_SCAN_END, rec.m_events.back().code);
    EXPECT_EQ(end, rec.m_events.back().pos);
    EXPECT_EQ(end, rec.m_events.back().total);
    ASSERT_EQ(high - 1, rec.Count(FATMAP_EVENT_SCAN_CLUSTER));
    for (DWORD k = 2; k <= high; ++k) {
        const Event& e = rec.m_events[k - 1];
        ASSERT_EQ((DWORD)FATMAP_EVENT_SCAN_CLUSTER, e.code);
        ASSERT_EQ(k, e.pos);
        ASSERT_EQ(end, e.total);
    }
    // A refresh every 64 clusters while the FAT is read, one forced refresh at its end.
    size_t plain = 0, forced = 0;
    for (int r : rec.m_refreshes)
        (r ? forced : plain)++;
    EXPECT_EQ(high / 64, plain);
    EXPECT_EQ(1u, forced);
    ASSERT_GE(rec.m_order.size(), 2u);
    EXPECT_EQ(L"R!", rec.m_order[rec.m_order.size() - 2]);
    // The 0x20 sweep of the scan is gone once it ends.
    for (DWORD i = 0; i < map.GetMapSize(); ++i)
        ASSERT_EQ(0, map.GetCell(i) & (FATMAP_VERIFIED | FATMAP_FAILED)) << i;

    // The first walk after the scan reports every item, folders as "<name>".
    rec = CRecorder();
    map.RebuildFileMap();
    size_t items = std::stoul(ReadLines(ImagePath("gfx12", ".items"))[0]);
    EXPECT_EQ(items, rec.Count(FATMAP_EVENT_ITEM));
    // A refresh after every entry, "." and ".." included.
    EXPECT_EQ(items + 2 * 3, rec.m_refreshes.size()) << "three folders below the root";
    bool sawDocs = false, sawDeep = false;
    for (const Event& e : rec.m_events) {
        EXPECT_NE(L".", e.text1);
        EXPECT_NE(L"..", e.text1);
        EXPECT_NE(L"<.>", e.text1);
        EXPECT_NE(L"<..>", e.text1);
        EXPECT_EQ(0u, e.pos);
        EXPECT_EQ(0u, e.total);
        sawDocs |= e.text1 == L"<Docs>" && e.text2 == L"\\";
        sawDeep |= _wcsicmp(e.text1.c_str(), L"deep.txt") == 0 && e.text2 == L"\\Docs\\Sub";
    }
    EXPECT_TRUE(sawDocs);
    EXPECT_TRUE(sawDeep);

    // Later walks stay silent.
    rec = CRecorder();
    map.RebuildFileMap();
    map.HighlightPath(L"\\", L"FRAG.BIN");
    EXPECT_TRUE(rec.m_events.empty());
    EXPECT_TRUE(rec.m_refreshes.empty());
}

TEST(FATGfxGeometry, ClustersAreSpreadSoThatTheHighestHasAUsedCell)
{
    struct Case {
        DWORD clusters, size, perCell, used, highestCell;
    } const cases[] = {
        {1000, 5000, 1, 1002, 1001}, {10000, 5000, 3, 3334, 3333},  {4999, 5000, 2, 2501, 2500},
        {5000, 5000, 2, 2501, 2500}, {65524, 1380, 48, 1366, 1365},
    };
    ScopedMapSwitch on(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clusters) + " clusters on " + std::to_string(c.size) + " cells");
        FATVOLUME vol;
        vol.m_dwClusterCount = c.clusters;
        CFATGfx map;
        ASSERT_TRUE(map.CreateFATMap(&vol, c.size));
        EXPECT_EQ(c.size, map.GetMapSize());
        EXPECT_EQ(c.perCell, map.GetClustersPerCell());
        EXPECT_EQ(c.used, map.GetUsedCells());
        EXPECT_TRUE(map.IsDirty());
        map.SetDirty(FALSE);
        map.SetCell(vol.GetHighestCluster(), FATMAP_CONTIGUOUS);
        EXPECT_EQ(FATMAP_CONTIGUOUS, map.GetCell(c.highestCell));
        EXPECT_EQ(c.highestCell + 1, map.GetUsedCells());
        EXPECT_TRUE(map.IsDirty());
    }
}

TEST(FATGfxGeometry, EmptyMapOrNoVolumeIsRefused)
{
    ScopedMapSwitch on(1);
    CLogCapture log;
    FATVOLUME vol;
    vol.m_dwClusterCount = 1000;
    CFATGfx map;
    EXPECT_FALSE(map.CreateFATMap(&vol, 0));
    EXPECT_FALSE(map.CreateFATMap(NULL, 100));
    EXPECT_EQ(0u, map.GetMapSize());
    map.SetCell(5, FATMAP_BAD);
    EXPECT_EQ(0, map.GetCell(0));
    // A second map replaces the first, with a warning.
    ASSERT_TRUE(map.CreateFATMap(&vol, 100));
    map.SetCell(50, FATMAP_BAD);
    ASSERT_TRUE(map.CreateFATMap(&vol, 200));
    EXPECT_TRUE(log.Contains(L"  Warning, m_pMapBuffer is not NULL")) << log.Dump();
    for (DWORD i = 0; i < 200; ++i)
        ASSERT_EQ(0, map.GetCell(i));
}

TEST(FATGfxCells, SetCellRules)
{
    struct Step {
        BYTE mode;  // highlight mode while the bits are set
        BYTE bits;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        BYTE want;
        bool dirtyAtEnd;  // the last step changed the cell
    } const cases[] = {
        {"bits OR together", {{0, 0x01}, {0, 0x02}, {0, 0x08}}, 0x0B, true},
        {"a failed cell stays failed when verified", {{0, 0x40}, {0, 0x20}}, 0x40, false},
        {"a verified cell can still fail", {{0, 0x20}, {0, 0x40}}, 0x60, true},
        {"only a cell of exactly 0x40 refuses 0x20", {{0, 0x48}, {0, 0x20}}, 0x68, true},
        {"highlight mode sets 0x80 whatever is asked", {{0, 0x01}, {0x80, 0x02}}, 0x81, true},
        {"the same bits again change nothing", {{0, 0x04}, {0, 0x04}}, 0x04, false},
    };
    ScopedMapSwitch on(1);
    FATVOLUME vol;
    vol.m_dwClusterCount = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFATGfx map;
        ASSERT_TRUE(map.CreateFATMap(&vol, 5000));
        for (const Step& s : c.steps) {
            map.SetDirty(FALSE);
            map.SetHighlightMode(s.mode);
            map.SetCell(10, s.bits);
        }
        map.SetHighlightMode(0);
        EXPECT_EQ(c.want, map.GetCell(10));
        EXPECT_EQ(c.dirtyAtEnd, (bool)map.IsDirty());
        EXPECT_EQ(0, map.GetCell(9));
        EXPECT_EQ(0, map.GetCell(11));
    }
}

TEST(FATGfxCells, OutsideTheMapIsRefusedAndSurfaceMarksClear)
{
    ScopedMapSwitch on(1);
    CLogCapture log;
    FATVOLUME vol;
    vol.m_dwClusterCount = 1000;
    CFATGfx map;
    ASSERT_TRUE(map.CreateFATMap(&vol, 5000));
    map.SetDirty(FALSE);
    map.SetCell(6000, FATMAP_BAD);
    EXPECT_TRUE(log.Contains(L"  dwEntryIndex (6000) is trying to access memory beyound the allocated limits (5000)!"))
        << log.Dump();
    EXPECT_FALSE(map.IsDirty());
    EXPECT_EQ(0, map.GetCell(6000));

    map.SetCell(3, FATMAP_VERIFIED | FATMAP_CONTIGUOUS);
    map.SetCell(4, FATMAP_FAILED | FATMAP_BAD);
    map.SetCell(5, FATMAP_HIGHLIGHT | FATMAP_RESERVED);
    map.SetDirty(FALSE);
    map.ClearFileBits();
    EXPECT_EQ(FATMAP_CONTIGUOUS, map.GetCell(3));
    EXPECT_EQ(FATMAP_BAD, map.GetCell(4));
    EXPECT_EQ(FATMAP_HIGHLIGHT | FATMAP_RESERVED, map.GetCell(5));
    EXPECT_TRUE(map.IsDirty());
    map.SetDirty(FALSE);
    map.ClearFileBits();
    EXPECT_FALSE(map.IsDirty()) << "nothing left to clear";
}

TEST(FATGfxSwitch, MapOffMarksNothingAndTheScanOnlyReportsItsEnd)
{
    Opened o("gfx12");
    ASSERT_TRUE(o.ok);
    CRecorder rec;
    CFATGfx map;
    map.SetNotify(&rec);
    {
        ScopedMapSwitch on(1);
        ASSERT_TRUE(map.CreateFATMap(&o.vol, 1380));
        map.SetCell(100, FATMAP_BAD);
        ASSERT_EQ(FATMAP_BAD, map.GetCell(100 / map.GetClustersPerCell()));
    }
    ScopedMapSwitch off(0);
    EXPECT_EQ(0, map.GetCell(100 / map.GetClustersPerCell())) << "the map reads empty while off";
    map.SetCell(200, FATMAP_BAD);
    map.InitMap();
    ASSERT_EQ(1u, rec.m_events.size());
    EXPECT_EQ(25u, rec.m_events[0].code);
    EXPECT_EQ(std::vector<int>{1}, rec.m_refreshes);
    EXPECT_TRUE(map.RebuildFileMap());
    EXPECT_TRUE(map.HighlightPath(L"\\", L"FRAG.BIN"));
    EXPECT_EQ(1u, rec.m_events.size()) << "no walk while off";
    ScopedMapSwitch onAgain(1);
    for (DWORD i = 0; i < map.GetMapSize(); ++i)
        ASSERT_EQ(0, map.GetCell(i)) << "the scan cleared the map, cell " << i;
}
