// The defragmenter on fragmented images made by defrag_images.py: whole
// volumes, the placement settings, folder moves, flush modes, items that
// cannot move, and runs cut off by a failing device. Volumes that a run leaves
// are written to defrag_out with a ".src" note ("<source image> full|cut");
// defrag_verify.py checks them with fsck.fat, mtools and its own decoder.
#include "fat_test_util.h"
#include "FATDefrag.h"
#include "ScanDisk.h"
#include "StorageSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace fattest;

namespace {

std::wstring Image(const std::string& name) { return ImagePath(name); }

std::map<std::string, std::string> Expect(const std::string& name) { return ReadKeys(ImagePath(name, ".expect")); }

DWORD ExpectValue(const std::string& name, const char* key)
{
    return (DWORD)strtoul(Expect(name)[key].c_str(), NULL, 10);
}

// Leaves a volume for defrag_verify.py.
void SaveOut(const std::string& outName, const std::string& source, const char* kind, const std::vector<BYTE>& data)
{
    std::string base = "defrag_out\\" + outName;
    ASSERT_TRUE(WriteFileBytes(testkit::Artifact(base + ".img"), data));
    ASSERT_TRUE(testkit::WriteBytes(testkit::Artifact(base + ".src"), source + " " + kind + "\n"));
}

// The same as the sectors in which it differs from its source image (per
// sector its number, 4 bytes, and its bytes): a cut at every write of a run
// leaves hundreds of volumes.
void SaveOutDiff(const std::string& outName, const std::string& source, const char* kind,
                 const std::vector<BYTE>& before, const std::vector<BYTE>& data)
{
    ASSERT_EQ(before.size(), data.size());
    std::string out;
    for (size_t s = 0; s * 512 < data.size(); s++) {
        if (memcmp(before.data() + s * 512, data.data() + s * 512, 512) == 0)
            continue;
        DWORD n = (DWORD)s;
        out.append((const char*)&n, 4);
        out.append((const char*)data.data() + s * 512, 512);
    }
    std::string base = "defrag_out\\" + outName;
    ::DeleteFileW(testkit::Artifact(base + ".img").c_str());
    ASSERT_TRUE(testkit::WriteBytes(testkit::Artifact(base + ".diff"), out));
    ASSERT_TRUE(testkit::WriteBytes(testkit::Artifact(base + ".src"), source + " " + kind + "\n"));
}

struct Event {
    DWORD code;
    std::wstring text1, text2;
    DWORD pos, total, v1, v2;
};

class CEventLog : public IFSNotify {
public:
    void Notify(LPCWSTR t1, LPCWSTR t2, DWORD pos, DWORD total, DWORD code, DWORD v1, DWORD v2) override
    {
        m_events.push_back({code, t1 ? t1 : L"", t2 ? t2 : L"", pos, total, v1, v2});
    }
    size_t Count(DWORD code) const
    {
        return std::count_if(m_events.begin(), m_events.end(), [&](const Event& e) { return e.code == code; });
    }
    const Event* Find(DWORD code) const
    {
        for (const Event& e : m_events)
            if (e.code == code)
                return &e;
        return NULL;
    }
    std::vector<Event> m_events;
};

// One image in memory, opened through the engine.
struct MemVolume {
    explicit MemVolume(const std::string& name, LPCWSTR pszResource = L"Storage Card")
        : MemVolume(std::make_shared<const std::vector<BYTE>>(ReadFileBytes(Image(name))), pszResource)
    {
    }
    // A copy of an image already read: runs over the same image share one read.
    explicit MemVolume(std::shared_ptr<const std::vector<BYTE>> image, LPCWSTR pszResource = L"Storage Card")
        : io(new CMemSectorIO(*image)), original(std::move(image)), resource(pszResource)
    {
        Open();
    }
    ~MemVolume() { Close(); }
    void Open()
    {
        CFATHelper::SetSectorIO(io.get());
        ok = CFATHelper::FATInit(&vol, resource.c_str());
        vol.m_strFolder = resource;
    }
    void Close()
    {
        if (ok)
            CFATHelper::FATClose(&vol);
        ok = FALSE;
    }
    DWORD FirstCluster(LPCWSTR pszPath)
    {
        FATFINDDATA f;
        if (!CFATHelper::FATFindFirst(&f, &vol, pszPath))
            return 0;
        DWORD c = f.m_dwFirstCluster;
        CFATHelper::FATFindClose(&f);
        return c;
    }
    std::vector<BYTE> SystemArea() const
    {
        return std::vector<BYTE>(io->m_data.begin(), io->m_data.begin() + (size_t)vol.m_dwFirstDataSector * 512);
    }
    std::unique_ptr<CMemSectorIO> io;
    std::shared_ptr<const std::vector<BYTE>> original;
    std::wstring resource;
    FATVOLUME vol;
    BOOL ok = FALSE;
};

struct DefragFixture : public ::testing::Test {
    // The default switches, and back to them for the tests that come after.
    void TearDown() override { UseDefaultStorageSettings(); }
    ScopedSettings settings;
    CLogCapture log;
};

typedef DefragFixture DefragVolume;
typedef DefragFixture DefragPlacement;
typedef DefragFixture DefragFailures;
// One image in one FAT cache mode: each is a case of its own, so the long
// every-write cuts are shared out over the program's entries.
struct CutRun {
    const char* name;
    BOOL writeBack;
};
struct DefragInterrupted : public DefragFixture, public ::testing::WithParamInterface<CutRun> {};

}  // namespace

// Every fragmented file and folder of each FAT type ends in one piece.
TEST_F(DefragVolume, FragmentedImagesEndInOnePiece)
{
    for (const char* name : {"frag12", "frag16", "frag32"}) {
        SCOPED_TRACE(name);
        log.Clear();
        MemVolume m(name);
        ASSERT_TRUE(m.ok);
        DWORD innerBefore = m.FirstCluster(L"\\DIR\\SUBA\\IN.BIN");
        DWORD dirBefore = m.FirstCluster(L"\\DIR");
        CFATDefrag d;
        CEventLog events;
        d.SetNotify(&events);
        ASSERT_TRUE(d.DefragmentVolume(&m.vol));

        DWORD expected = ExpectValue(name, "fragmented");
        EXPECT_EQ(d.m_statsBefore.m_dwFragmentedFiles + d.m_statsBefore.m_dwFragmentedFolders, expected);
        EXPECT_EQ(d.m_statsBefore.m_dwFragmentedFolders, 1u);
        EXPECT_EQ(d.m_statsAfter.m_dwFragmentedFiles + d.m_statsAfter.m_dwFragmentedFolders, 0u) << log.Dump();
        EXPECT_EQ(d.m_statsAfter.m_dwFiles, d.m_statsBefore.m_dwFiles);
        EXPECT_EQ(d.m_statsAfter.m_fTotalFragmentation, 0.0f);
        EXPECT_GT(d.m_statsBefore.m_fTotalFragmentation, 0.0f);
        EXPECT_EQ(d.m_statsAfter.m_dwFilesDefragmented, expected - 1);
        EXPECT_EQ(d.m_statsAfter.m_dwFoldersDefragmented, 1u);
        EXPECT_GE(d.m_statsAfter.m_dwClustersMoved, d.m_statsBefore.m_dwFragmentedFileClusters);
        EXPECT_TRUE(d.IsRestartNeeded());
        EXPECT_TRUE(log.Contains(L"  The device needs to be rebooted"));

        // The run's frame and one begin/end pair per moved item.
        ASSERT_FALSE(events.m_events.empty());
        EXPECT_EQ(events.m_events.front().code, (DWORD)FSN_DEFRAG_START);
        EXPECT_EQ(events.m_events.front().total, expected);
        EXPECT_EQ(events.m_events.back().code, (DWORD)FSN_DEFRAG_END);
        EXPECT_EQ(events.m_events.back().v1, expected - 1);
        EXPECT_EQ(events.m_events.back().v2, 1u);
        EXPECT_EQ(events.Count(FSN_DEFRAG_FILE_START), expected - 1);
        EXPECT_EQ(events.Count(FSN_DEFRAG_FILE_END), expected - 1);
        EXPECT_EQ(events.Count(FSN_DEFRAG_FOLDER_START), 1u);
        EXPECT_EQ(events.Count(FSN_DEFRAG_FOLDER_END), 1u);
        const Event* folder = events.Find(FSN_DEFRAG_FOLDER_START);
        ASSERT_TRUE(folder != NULL);
        EXPECT_EQ(folder->text1, L"DIR");
        EXPECT_EQ(folder->text2, L"\\");
        EXPECT_EQ(folder->v1, dirBefore);
        // The moved folder's "." and the ".." of its two subfolders.
        EXPECT_EQ(events.Count(FSN_DEFRAG_UPDATE_DOT), 1u);
        EXPECT_EQ(events.Count(FSN_DEFRAG_UPDATE_DOTDOT), 2u);
        for (DWORD e : {FSN_DEFRAG_ENTRY_FAILED, FSN_DEFRAG_FILE_MOVE_FAILED, FSN_DEFRAG_FOLDER_MOVE_FAILED,
                        FSN_DEFRAG_NO_FREE_RUN})
            EXPECT_EQ(events.Count(e), 0u) << "event " << e;

        // The folder moved; a file inside it that was in one piece did not.
        DWORD dirAfter = m.FirstCluster(L"\\DIR");
        EXPECT_NE(dirAfter, dirBefore);
        EXPECT_EQ(m.FirstCluster(L"\\DIR\\SUBA\\IN.BIN"), innerBefore);
        m.Close();
        SaveOut(std::string("full_") + name, name, "full", m.io->m_data);
    }
}

// A run over a volume without fragmentation moves nothing, writes nothing and
// asks for no restart.
TEST_F(DefragVolume, UnfragmentedVolumeIsLeftAlone)
{
    MemVolume m("plain12");
    ASSERT_TRUE(m.ok);
    CFATDefrag d;
    ASSERT_TRUE(d.DefragmentVolume(&m.vol));
    EXPECT_FALSE(d.IsRestartNeeded());
    EXPECT_FALSE(log.Contains(L"  The device needs to be rebooted"));
    EXPECT_EQ(d.m_statsAfter.m_dwClustersMoved, 0u);
    m.Close();
    EXPECT_EQ(m.io->m_writes, 0u);
    EXPECT_TRUE(m.io->m_data == *m.original);
}

// The FAT cache's modes change when the FAT is written, never the result.
TEST_F(DefragVolume, EveryFATCacheModeEndsInTheSameVolume)
{
    struct Mode {
        const char* name;
        BOOL cache, dynamic, writeBack;
    } modes[] = {
        {"staticwb", TRUE, FALSE, TRUE}, {"staticwt", TRUE, FALSE, FALSE},  {"dynwb", TRUE, TRUE, TRUE},
        {"dynwt", TRUE, TRUE, FALSE},    {"uncached", FALSE, FALSE, FALSE},
    };
    std::vector<BYTE> first;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        settings->m_bCacheFAT = mode.cache;
        settings->m_bFATCacheIsDynamic = mode.dynamic;
        settings->m_bFATCacheIsWriteBack = mode.writeBack;
        settings->m_dwFATCacheInitialSize = 8;  // a dynamic cache that must evict
        MemVolume m("frag16");
        ASSERT_TRUE(m.ok);
        CFATDefrag d;
        ASSERT_TRUE(d.DefragmentVolume(&m.vol));
        EXPECT_EQ(d.m_statsAfter.m_dwFragmentedFiles + d.m_statsAfter.m_dwFragmentedFolders, 0u);
        m.Close();
        if (first.empty()) {
            first = m.io->m_data;
            SaveOut(std::string("mode_") + mode.name, "frag16", "full", m.io->m_data);
        } else {
            EXPECT_TRUE(m.io->m_data == first);
        }
    }
}

// The check alone: the sink hears of each fragmented item with its counts,
// and nothing is written.
TEST_F(DefragVolume, CheckReportsEachFragmentedItemToTheSink)
{
    struct Sink : IFragItemSink {
        void OnFragItem(LPCWSTR folder, FATFINDDATA* f, DWORD frag, DWORD clusters) override
        {
            items.push_back(std::wstring(folder) + L"|" + f->m_strName + L"|" + std::to_wstring(frag) + L"/" +
                            std::to_wstring(clusters));
        }
        std::vector<std::wstring> items;
    } sink;
    MemVolume m("trigger12");
    ASSERT_TRUE(m.ok);
    CFATDefrag d;
    ASSERT_TRUE(d.CheckFragmentation(&m.vol, &sink));
    ASSERT_EQ(sink.items.size(), 1u);
    EXPECT_EQ(sink.items[0], L"\\|T.BIN|1/10");
    EXPECT_EQ(d.m_stats.m_dwFiles, 2u);
    EXPECT_EQ(d.m_stats.m_dwFileClusters, 12u);
    EXPECT_EQ(d.m_stats.m_dwFragmentedFileClusters, 1u);
    EXPECT_EQ(d.m_stats.m_dwFileFragmentation, 8u);  // 1 of 12 clusters
    EXPECT_TRUE(log.Contains(L"  File: \"\\T.BIN\", start cluster = "));
    EXPECT_TRUE(log.Contains(L"fragmented clusters = 1, fragmentation = 10%"));
    EXPECT_EQ(d.GetMode(), (DWORD)eFDM_Idle);
    m.Close();
    EXPECT_EQ(m.io->m_writes, 0u);
}

// The constructor takes the configuration as the shell loaded it.
TEST_F(DefragVolume, SettingsComeFromTheConfiguration)
{
    StorageSettings().Defrag_DefragmentFiles = 0;
    StorageSettings().Defrag_FragmentationTrigger = 33;
    StorageSettings().Defrag_Policy = eFDP_OptimizeForFileGrowth;
    StorageSettings().Defrag_FileGrowth = 40;
    StorageSettings().Defrag_ReverseSearches = 1;
    CFATDefrag d;
    EXPECT_FALSE(d.m_bDefragmentFiles);
    EXPECT_TRUE(d.m_bDefragmentFolders);
    EXPECT_EQ(d.m_btFragmentationTrigger, 33);
    EXPECT_EQ(d.m_defragPolicy, (DWORD)eFDP_OptimizeForFileGrowth);
    EXPECT_EQ(d.m_nFileGrowth, 40);
    EXPECT_TRUE(d.m_bReverseSearches);
    EXPECT_TRUE(log.Contains(L"  m_defragPolicy = eFDP_OptimizeForFileGrowth"));
    EXPECT_TRUE(log.Contains(L"  m_bReverseSearches = 1"));
}

// T.BIN has 10 clusters in two pieces of 5: 10 % fragmentation. Only a
// trigger below that moves it.
TEST_F(DefragPlacement, TriggerMovesOnlyItemsAboveIt)
{
    struct Case {
        BYTE trigger;
        bool moved;
    } cases[] = {{10, false}, {9, true}, {0, true}, {100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        MemVolume m("trigger12");
        ASSERT_TRUE(m.ok);
        DWORD before = m.FirstCluster(L"\\T.BIN");
        CFATDefrag d;
        d.m_btFragmentationTrigger = c.trigger;
        ASSERT_TRUE(d.DefragmentVolume(&m.vol));
        EXPECT_EQ(d.IsRestartNeeded(), (BOOL)c.moved);
        EXPECT_EQ(m.FirstCluster(L"\\T.BIN") != before, c.moved);
        EXPECT_EQ(d.m_statsAfter.m_dwFragmentedFiles, c.moved ? 0u : 1u);
        m.Close();
        if (!c.moved) {
            EXPECT_TRUE(m.io->m_data == *m.original);
        }
    }
}

// P.BIN (3 clusters) goes to the first run that is long enough, to a run of
// exactly its length, or to the end of the volume.
TEST_F(DefragPlacement, SearchSettingsChooseTheRun)
{
    DWORD hole4 = ExpectValue("place12", "hole4"), hole3 = ExpectValue("place12", "hole3");
    DWORD last = ExpectValue("place12", "last");
    struct Case {
        const char* name;
        BOOL precise, reverse;
        DWORD where;
    } cases[] = {
        {"first fit", FALSE, FALSE, hole4},
        {"exact length", TRUE, FALSE, hole3},
        {"from the end", FALSE, TRUE, last - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemVolume m("place12");
        ASSERT_TRUE(m.ok);
        DWORD others = m.FirstCluster(L"\\C.BIN");
        CFATDefrag d;
        d.m_bPreciseFreeClusterChainSearches = c.precise;
        d.m_bReverseSearches = c.reverse;
        ASSERT_TRUE(d.DefragmentVolume(&m.vol));
        EXPECT_EQ(m.FirstCluster(L"\\P.BIN"), c.where);
        EXPECT_EQ(m.FirstCluster(L"\\C.BIN"), others);
        EXPECT_EQ(d.m_statsAfter.m_dwFragmentedFiles, 0u);
        m.Close();
        SaveOut(std::string("place_") + (c.precise   ? "exact"
                                         : c.reverse ? "reverse"
                                                     : "first"),
                "place12", "full", m.io->m_data);
    }
}

// The search for S.BIN starts no later than where R.BIN's own search found
// its run, and must still see the run of 4 that moving R.BIN freed below it:
// first fit takes R.BIN's old place.
TEST_F(DefragPlacement, RunFreedByAMoveIsTheNextFirstFit)
{
    DWORD rhead = ExpectValue("reuse12", "rhead");
    MemVolume m("reuse12");
    ASSERT_TRUE(m.ok);
    CFATDefrag d;
    ASSERT_TRUE(d.DefragmentVolume(&m.vol));
    EXPECT_NE(m.FirstCluster(L"\\R.BIN"), rhead);
    EXPECT_EQ(m.FirstCluster(L"\\S.BIN"), rhead);
    EXPECT_EQ(d.m_statsAfter.m_dwFragmentedFiles, 0u);
    m.Close();
    SaveOut("reuse_first", "reuse12", "full", m.io->m_data);
}

// Growth room: T.BIN (10 clusters) needs a run of 12 and takes the last 12
// clusters; U.BIN, in one piece, is moved too and skips the two reserved
// clusters behind T.BIN.
TEST_F(DefragPlacement, GrowthPolicyReservesRoomBehindEachChain)
{
    DWORD last = ExpectValue("trigger12", "last");
    MemVolume m("trigger12");
    ASSERT_TRUE(m.ok);
    CFATDefrag d;
    d.m_defragPolicy = eFDP_OptimizeForFileGrowth;
    d.m_nFileGrowth = 25;
    d.m_bReverseSearches = TRUE;
    CEventLog events;
    d.SetNotify(&events);
    ASSERT_TRUE(d.DefragmentVolume(&m.vol));
    EXPECT_TRUE(log.Contains(L"  Adjusting needed chain length from 10 to 12 clusters (25 % growth)"));
    EXPECT_TRUE(log.Contains(L"  eFDP_OptimizeForFileGrowth policy, trying to allocate"));
    EXPECT_EQ(m.FirstCluster(L"\\T.BIN"), last - 11);
    EXPECT_EQ(m.FirstCluster(L"\\U.BIN"), last - 13);
    // Every item counts towards the progress total under this policy.
    ASSERT_TRUE(events.Find(FSN_DEFRAG_FILE_START) != NULL);
    EXPECT_EQ(events.Find(FSN_DEFRAG_FILE_START)->total, 2u);
    EXPECT_FALSE(CFATHelper::IsClusterReserved(last));  // the map is gone after the run
    m.Close();
    SaveOut("growth", "trigger12", "full", m.io->m_data);
}

// Files and folders can each be left out.
TEST_F(DefragPlacement, FilesOrFoldersCanBeLeftOut)
{
    struct Case {
        BOOL files, folders;
        DWORD fragFilesAfter, fragFoldersAfter;
    } cases[] = {
        {FALSE, TRUE, 4, 0},
        {TRUE, FALSE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        MemVolume m("frag12");
        ASSERT_TRUE(m.ok);
        CFATDefrag d;
        d.m_bDefragmentFiles = c.files;
        d.m_bDefragmentFolders = c.folders;
        CEventLog events;
        d.SetNotify(&events);
        ASSERT_TRUE(d.DefragmentVolume(&m.vol));
        EXPECT_EQ(d.m_statsAfter.m_dwFragmentedFiles, c.fragFilesAfter);
        EXPECT_EQ(d.m_statsAfter.m_dwFragmentedFolders, c.fragFoldersAfter);
        EXPECT_EQ(events.Count(FSN_DEFRAG_FILE_START), c.files ? 4u : 0u);
        EXPECT_EQ(events.Count(FSN_DEFRAG_FOLDER_START), c.folders ? 1u : 0u);
    }
}

// Only the named entries of one folder are defragmented.
TEST_F(DefragPlacement, DefragmentFileMovesOnlyTheNamedEntries)
{
    MemVolume m("frag12");
    ASSERT_TRUE(m.ok);
    CFATDefrag d;
    CEventLog events;
    d.SetNotify(&events);
    ASSERT_TRUE(d.DefragmentFile(&m.vol, L"\\", L"BIG2.BIN"));
    EXPECT_EQ(events.Count(FSN_DEFRAG_START), 0u);
    EXPECT_EQ(events.Count(FSN_DEFRAG_FILE_START), 1u);
    ASSERT_TRUE(events.Find(FSN_DEFRAG_FILE_START) != NULL);
    EXPECT_EQ(events.Find(FSN_DEFRAG_FILE_START)->text1, L"BIG2.BIN");
    ASSERT_TRUE(d.CheckFragmentation(&m.vol, NULL));
    EXPECT_EQ(d.m_stats.m_dwFragmentedFiles, 3u);
    EXPECT_EQ(d.m_stats.m_dwFragmentedFolders, 1u);
    EXPECT_TRUE(d.IsRestartNeeded());
    m.Close();
    SaveOut("single_file", "frag12", "cut", m.io->m_data);
}

// Write-back FAT cache: with the per-item flush the FAT reaches the device
// after each item; without it only where ordering needs it, before the
// directory entry that points at a moved chain, so it is written less often
// but never after the entry.
TEST_F(DefragVolume, FlushModesDecideWhenTheFATIsWritten)
{
    size_t fatWrites[2] = {0, 0};
    for (BOOL force : {TRUE, FALSE}) {
        SCOPED_TRACE(force);
        settings->m_bFATCacheIsWriteBack = TRUE;
        MemVolume m("frag12");
        ASSERT_TRUE(m.ok);
        ASSERT_TRUE(m.vol.m_bFATWriteBack);
        CFATDefrag d;
        d.m_bForceFlush_WB_FAT_Cache = force;
        ASSERT_TRUE(d.DefragmentVolume(&m.vol));
        DWORD fatFirst = m.vol.m_dwFirstFATSector;
        DWORD allFATEnd = m.vol.m_dwFirstFATSector + m.vol.m_dwNumFATs * m.vol.m_dwSectorsPerFAT;
        auto isFAT = [&](DWORD s) { return s >= fatFirst && s < allFATEnd; };
        // frag12 keeps its files in the fixed root folder.
        auto isRoot = [&](DWORD s) { return s >= allFATEnd && s < m.vol.m_dwFirstDataSector; };
        const std::vector<DWORD>& w = m.io->m_written;
        auto firstFAT = std::find_if(w.begin(), w.end(), isFAT);
        auto firstRoot = std::find_if(w.begin(), w.end(), isRoot);
        ASSERT_TRUE(firstFAT != w.end());
        ASSERT_TRUE(firstRoot != w.end());
        EXPECT_LT(firstFAT - w.begin(), firstRoot - w.begin()) << "an entry reached the device before its chain";
        fatWrites[force ? 0 : 1] = std::count_if(w.begin(), w.end(), isFAT);
        m.Close();
        SaveOut(force ? "flush_each" : "flush_end", "frag12", "full", m.io->m_data);
    }
    EXPECT_LT(fatWrites[1], fatWrites[0]);
}

// A moved folder's entry, its "." entry and the ".." entries of its
// subfolders point at its new first cluster.
TEST_F(DefragVolume, MovedFolderIsFoundThroughItsNewCluster)
{
    MemVolume m("frag32");
    ASSERT_TRUE(m.ok);
    CFATDefrag d;
    ASSERT_TRUE(d.DefragmentVolume(&m.vol));
    DWORD dir = m.FirstCluster(L"\\DIR");
    EXPECT_EQ(m.FirstCluster(L"\\DIR\\."), dir);
    EXPECT_EQ(m.FirstCluster(L"\\DIR\\SUBA\\.."), dir);
    EXPECT_EQ(m.FirstCluster(L"\\DIR\\SUBB\\.."), dir);
    EXPECT_TRUE(log.Contains(L"  Updated dot entry of \"\\DIR\" to point at cluster " + std::to_wstring(dir)));
    EXPECT_TRUE(log.Contains(L"  Updated dot-dot entry of '\\DIR\\SUBA' to point at cluster " + std::to_wstring(dir)));
}

// A file that another program holds open is not moved; the same file shown
// by the system but closed is.
TEST_F(DefragFailures, FileHeldOpenIsSkipped)
{
    const char* p = getenv("TEST_BINARY_DIR");
    std::string unixDir = std::string(p ? p : "/tmp") + "/defrag_lock";
    ::CreateDirectoryW(HostPath(unixDir).c_str(), NULL);
    std::wstring file = HostPath(unixDir + "/T.BIN");
    // "\<resource>\T.BIN" names the file on the current drive.
    std::wstring resource;
    for (char c : unixDir.substr(1))
        resource += c == '/' ? L'\\' : (wchar_t)c;
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "held open" : "closed");
        HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        if (!held)
            ::CloseHandle(h);
        MemVolume m("trigger12", resource.c_str());
        ASSERT_TRUE(m.ok);
        CFATDefrag d;
        CEventLog events;
        d.SetNotify(&events);
        ASSERT_TRUE(d.DefragmentVolume(&m.vol));
        EXPECT_EQ(held, log.Contains(L"  Could not lock file '\\" + resource + L"\\T.BIN', skipping...")) << log.Dump();
        EXPECT_EQ(held ? 1u : 0u, events.Count(FSN_DEFRAG_FILE_IN_USE));
        EXPECT_EQ(held ? 0u : 1u, events.Count(FSN_DEFRAG_FILE_START));
        EXPECT_EQ(!held, d.IsRestartNeeded());
        m.Close();
        EXPECT_EQ(held, m.io->m_data == *m.original);
        if (held)
            ::CloseHandle(h);
        log.Clear();
    }
    ::DeleteFileW(file.c_str());
}

// An item that cannot be moved leaves the FAT and the directories as they
// were, and its clusters untouched.
TEST_F(DefragFailures, ItemThatCannotMoveLeavesTheVolumeAsItWas)
{
    enum Fault { kNoRun, kShortRun, kDataWrite, kEntryWrite, kDotWrite };
    struct Case {
        const char* name;
        const char* image;
        Fault fault;
        DWORD event;
    } cases[] = {
        {"no run of the exact length", "trigger12", kNoRun, 0},
        {"only a shorter run", "full12", kShortRun, FSN_DEFRAG_NO_FREE_RUN},
        {"copy fails", "trigger12", kDataWrite, FSN_DEFRAG_FILE_MOVE_FAILED},
        {"entry rewrite fails", "trigger12", kEntryWrite, FSN_DEFRAG_ENTRY_FAILED},
        {"dot entry rewrite fails", "frag12", kDotWrite, FSN_DEFRAG_ENTRY_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        MemVolume m(c.image);
        ASSERT_TRUE(m.ok);
        std::vector<BYTE> system = m.SystemArea();
        DWORD dirCluster = m.FirstCluster(L"\\DIR");
        CFATDefrag d;
        CEventLog events;
        d.SetNotify(&events);
        d.m_bDefragmentFolders = c.fault == kDotWrite;
        d.m_bDefragmentFiles = c.fault != kDotWrite;
        if (c.fault == kNoRun)
            d.m_bPreciseFreeClusterChainSearches = TRUE;
        if (c.fault == kDataWrite) {
            m.io->m_failWriteFrom = m.vol.m_dwFirstDataSector;
            m.io->m_failWriteTo = 0xFFFFFFFF;
        }
        if (c.fault == kEntryWrite)
            for (DWORD s = 0; s < m.vol.m_dwRootDirSectors; s++)
                m.io->m_failWrite.insert(m.vol.m_dwFirstRootDirSector + s);
        if (c.fault == kDotWrite) {
            // The ".." entry of DIR\SUBB lies in SUBB's only cluster.
            DWORD subb = m.FirstCluster(L"\\DIR\\SUBB");
            m.io->m_failWrite.insert(CFATHelper::GetFirstSectorOfCluster(&m.vol, subb));
        }
        ASSERT_TRUE(d.DefragmentVolume(&m.vol));
        if (c.event) {
            EXPECT_EQ(events.Count(c.event), 1u) << log.Dump();
        }
        if (c.event == FSN_DEFRAG_ENTRY_FAILED) {
            EXPECT_TRUE(log.Contains(L"  Could not update the directory entry"));
        }
        if (c.event == FSN_DEFRAG_NO_FREE_RUN) {
            EXPECT_TRUE(log.Contains(L"  Could not find a suitable free chain (found 2, need 6 clusters)"));
            ASSERT_TRUE(events.Find(FSN_DEFRAG_NO_FREE_RUN) != NULL);
            EXPECT_EQ(events.Find(FSN_DEFRAG_NO_FREE_RUN)->v1, 2u);
            EXPECT_EQ(events.Find(FSN_DEFRAG_NO_FREE_RUN)->v2, 6u);
        }
        EXPECT_EQ(d.m_statsAfter.m_dwFilesDefragmented + d.m_statsAfter.m_dwFoldersDefragmented, 0u);
        EXPECT_FALSE(d.IsRestartNeeded());
        EXPECT_FALSE(log.Contains(L"  The device needs to be rebooted"));
        EXPECT_EQ(d.m_statsAfter.m_dwFragmentedFiles + d.m_statsAfter.m_dwFragmentedFolders,
                  d.m_statsBefore.m_dwFragmentedFiles + d.m_statsBefore.m_dwFragmentedFolders);
        if (c.fault == kDotWrite) {
            EXPECT_EQ(m.FirstCluster(L"\\DIR"), dirCluster);
            EXPECT_EQ(m.FirstCluster(L"\\DIR\\SUBA\\.."), dirCluster);
        }
        m.Close();
        EXPECT_TRUE(m.SystemArea() == system) << "the FAT or the root changed";
        SaveOut(std::string("unmoved_") + std::to_string((int)c.fault), c.image, "full_unmoved", m.io->m_data);
    }
}

// The abort flag ends the walk; the final check still runs.
TEST_F(DefragFailures, AbortStopsBeforeTheNextItem)
{
    struct Stopper : IFSNotify {
        void Notify(LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD code, DWORD, DWORD) override
        {
            if (code == FSN_DEFRAG_FILE_END && pDefrag)
                pDefrag->SetAbort();
            if (code == FSN_DEFRAG_FILE_START)
                started++;
        }
        CFATDefrag* pDefrag = NULL;
        int started = 0;
    } stopper;
    MemVolume m("frag12");
    ASSERT_TRUE(m.ok);
    CFATDefrag d;
    stopper.pDefrag = &d;
    d.SetNotify(&stopper);
    ASSERT_TRUE(d.DefragmentVolume(&m.vol));
    EXPECT_EQ(stopper.started, 1);
    EXPECT_EQ(d.m_statsAfter.m_dwFilesDefragmented, 1u);
    EXPECT_EQ(d.m_statsAfter.m_dwFragmentedFiles + d.m_statsAfter.m_dwFragmentedFolders,
              ExpectValue("frag12", "fragmented") - 1);
    m.Close();
    SaveOut("aborted", "frag12", "cut", m.io->m_data);
}

// Counts the device's writes at the events of a folder move.
struct CWriteMarks : IFSNotify {
    void Notify(LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD code, DWORD, DWORD) override
    {
        if (code == FSN_DEFRAG_UPDATE_DOT)
            dotWindows.push_back({io->m_writes, io->m_writes});
        if (code == FSN_DEFRAG_UPDATE_DOTDOT && !dotWindows.empty())
            dotWindows.back().second = io->m_writes;
    }
    // From the folder's own entry write to its last ".." write.
    bool InDotWindow(DWORD n) const
    {
        for (const auto& w : dotWindows)
            if (n >= w.first && n <= w.second)
                return true;
        return false;
    }
    CMemSectorIO* io = NULL;
    std::vector<std::pair<DWORD, DWORD>> dotWindows;
};

// The checker alone repairs what a cut leaves: FAT copies that differ first,
// then the walk. A second check then finds nothing.
BOOL RepairAfterCut(MemVolume& m, DWORD* pdwResult, DWORD* pdwAfter)
{
    m.Open();
    if (!m.ok)
        return FALSE;
    {
        CScanDisk sd;
        sd.m_bVerifyOnly = FALSE;
        sd.m_bAutoFix = TRUE;
        sd.ScanVolume(&m.vol);
        *pdwResult = sd.GetResult();
    }
    {
        CScanDisk check;
        check.ScanVolume(&m.vol);
        *pdwAfter = check.GetResult();
    }
    m.Close();
    return TRUE;
}

// The device fails every write after the N-th, for every N of a whole run, in
// both FAT cache modes; the checker then repairs what is left.
// defrag_verify.py wants every file intact and fsck.fat content with the
// result, also for every cut while a moved folder's entry, its "." and its
// subfolders' ".." entries were rewritten.
TEST_P(DefragInterrupted, CutOffDeviceLeavesARepairableVolume)
{
    const CutRun& run = GetParam();
    const char* name = run.name;
    SCOPED_TRACE(name);
    SCOPED_TRACE(run.writeBack);
    settings->m_bFATCacheIsWriteBack = run.writeBack;
    // The image is read once; every cut starts from a copy of it in memory.
    auto image = std::make_shared<const std::vector<BYTE>>(ReadFileBytes(Image(name)));
    ASSERT_FALSE(image->empty());
    DWORD total = 0;
    CWriteMarks marks;
    {
        MemVolume m(image);
        ASSERT_TRUE(m.ok);
        marks.io = m.io.get();
        CFATDefrag d;
        d.SetNotify(&marks);
        ASSERT_TRUE(d.DefragmentVolume(&m.vol));
        m.Close();
        total = m.io->m_writes;
    }
    ASSERT_GT(total, 10u);
    ASSERT_EQ(marks.dotWindows.size(), 1u);
    std::set<DWORD> cuts;
    for (DWORD n = 0; n < total; n++)
        cuts.insert(n);
    int differ = 0, dots = 0;
    for (DWORD n : cuts) {
        SCOPED_TRACE(n);
        log.Clear();
        MemVolume m(image);
        ASSERT_TRUE(m.ok);
        m.io->m_failAfterWrites = n;
        {
            CFATDefrag d;
            ASSERT_TRUE(d.DefragmentVolume(&m.vol));
        }
        m.Close();
        m.io->m_failAfterWrites = -1;
        DWORD dwResult = 0, dwAfter = 0;
        ASSERT_TRUE(RepairAfterCut(m, &dwResult, &dwAfter));
        EXPECT_EQ(dwAfter, 0u) << log.Dump();
        if (dwResult & SCANDISK_FATS_DIFFER)
            differ++;
        if (dwResult & SCANDISK_BAD_DOT_ENTRY) {
            dots++;
            EXPECT_TRUE(marks.InDotWindow(n)) << "dot entries wrong after a cut outside the folder move";
        }
        SaveOutDiff(std::string("cut_") + name + (run.writeBack ? "_wb_" : "_wt_") + std::to_string(n), name,
                    "cut", *image, m.io->m_data);
    }
    // Some cut in the folder move leaves dot entries for the checker.
    EXPECT_GT(dots, 0);
    printf("%s %s: %d cuts, %d with FAT copies that differed, %d with wrong dot entries\n", name,
           run.writeBack ? "write-back" : "write-through", (int)cuts.size(), differ, dots);
}
INSTANTIATE_TEST_SUITE_P(EveryWrite, DefragInterrupted,
                         ::testing::Values(CutRun{"frag12", TRUE}, CutRun{"frag12", FALSE}, CutRun{"frag16", TRUE},
                                           CutRun{"frag16", FALSE}, CutRun{"frag32", TRUE}, CutRun{"frag32", FALSE}),
                         [](const ::testing::TestParamInfo<CutRun>& info) {
                             return std::string(info.param.name) +
                                    (info.param.writeBack ? "_writeback" : "_writethrough");
                         });
