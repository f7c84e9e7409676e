// Statistics and slack of folders on the cards of a throw-away device,
// against what fsstats_images.py decoded from the same images; the walk of
// folders that are not on a card, the plain walks with a file list, stopping
// from the observer, and a volume that cannot be opened.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Dsk.h"
#include "FSStats.h"
#include "FSUtil.h"
#include "RegHelper.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <map>
#include <string>
#include <vector>

namespace {

using testkit::Env;
using testkit::ReadBytes;

std::wstring Fixture() { return testkit::HostPath(Env(L"FSSTATS_FIXTURE")); }

std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> out;
    size_t p = 0;
    while (p <= text.size()) {
        size_t e = text.find(sep, p);
        if (e == std::string::npos)
            e = text.size();
        out.push_back(text.substr(p, e - p));
        p = e + 1;
    }
    return out;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::wstring LogPath() { return Env(L"CE_DEVICE_DIR") + L"fsstats_test.log"; }
std::string Log() { return ReadBytes(LogPath()); }

void WriteFile_(const std::wstring& path, size_t size)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string data(size, 'x');
    DWORD n = 0;
    if (size)
        ::WriteFile(h, data.data(), (DWORD)size, &n, nullptr);
    ::CloseHandle(h);
}

// Stops the walk after a number of counted items.
class CStopper : public IFSStatsNotify {
public:
    void OnItem(CFSSTATS*) override
    {
        if (++m_nItems == m_nStopAfter && m_pStats)
            m_pStats->m_bAbort = TRUE;
    }
    void OnDone() override { m_nDone++; }
    int m_nItems = 0, m_nDone = 0, m_nStopAfter = -1;
    CFSStats* m_pStats = nullptr;
};

class FSStats : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(
            CopyFileW((Fixture() + L"\\profile.ini").c_str(), (Env(L"CE_DEVICE_DIR") + L"profile.ini").c_str(), FALSE));
        for (const wchar_t* m : {L"\\Stats16", L"\\Stats32"})
            CreateDirectoryW(m, nullptr);
        // A folder outside the cards.
        CreateDirectoryW(L"\\My Documents\\tree", nullptr);
        CreateDirectoryW(L"\\My Documents\\tree\\sub", nullptr);
        CreateDirectoryW(L"\\My Documents\\tree\\sub\\deeper", nullptr);
        WriteFile_(L"\\My Documents\\tree\\one.txt", 1);
        WriteFile_(L"\\My Documents\\tree\\empty.txt", 0);
        WriteFile_(L"\\My Documents\\tree\\sub\\five.dat", 5000);
        WriteFile_(L"\\My Documents\\tree\\sub\\deeper\\page.txt", 4096);
        SetFileAttributesW(L"\\My Documents\\tree\\sub\\five.dat", FILE_ATTRIBUTE_READONLY);
        RegHelper::SetSettingsRoot(L"Software\\StorageTests");
        AppLogStart(LogPath().c_str());
        CDsk::Refresh();
        CFSUtil::Initialize();
        CFATHelper::SetSectorIO(NULL);
    }
    static void TearDownTestSuite()
    {
        SetFileAttributesW(L"\\My Documents\\tree\\sub\\five.dat", FILE_ATTRIBUTE_NORMAL);
        CFSUtil::Finalize();
        CDsk::Finalize();
    }
    void SetUp() override { AppLogTruncate(); }
};

}  // namespace

TEST_F(FSStats, CardFoldersMatchTheImageDecodedIndependently)
{
    std::vector<std::string> cases;
    for (const std::string& l : Split(ReadBytes(Fixture() + L"\\cases.txt"), '\n'))
        if (!l.empty())
            cases.push_back(l);
    ASSERT_EQ(cases.size(), 8u);
    for (const std::string& line : cases) {
        std::vector<std::string> f = Split(line, '\t');
        ASSERT_EQ(f.size(), 3u);
        std::wstring folder = L"\\" + Wide(f[0]) + Wide(f[1]);
        SCOPED_TRACE(f[0] + f[1]);
        std::map<std::string, std::string> e;
        for (const std::string& kv : Split(ReadBytes(Fixture() + L"\\" + Wide(f[2])), '\n')) {
            size_t sp = kv.find(' ');
            if (sp != std::string::npos)
                e[kv.substr(0, sp)] = kv.substr(sp + 1);
        }
        ASSERT_FALSE(e.empty());
        auto u = [&](const char* k) { return (ULONGLONG)strtoull(e[k].c_str(), nullptr, 10); };
        auto fl = [&](const std::string& k) { return strtof(e[k].c_str(), nullptr); };

        AppLogTruncate();
        CFSStats stats;
        CStopper notify;
        CFSSTATS rec;
        memset(&rec, 0xCC, sizeof rec);
        EXPECT_TRUE(stats.CollectStats(folder.c_str(), &rec, &notify));
        EXPECT_EQ(stats.m_pStats, &rec);
        EXPECT_EQ(rec.m_dwFiles, u("files"));
        EXPECT_EQ(rec.m_dwFolders, u("folders"));
        EXPECT_EQ(rec.m_qwFileSize, u("size"));
        EXPECT_EQ(rec.m_qwFileSizeOnDisk, u("ondisk"));
        EXPECT_EQ(rec.m_qwFolderSize, 0u);
        EXPECT_EQ(rec.m_qwFolderSizeOnDisk, 0u);
        EXPECT_EQ(rec.m_dwArchiveFiles, u("afiles"));
        EXPECT_EQ(rec.m_dwArchiveFolders, u("afolders"));
        EXPECT_EQ(rec.m_dwReadOnlyFiles, u("rfiles"));
        EXPECT_EQ(rec.m_dwReadOnlyFolders, u("rfolders"));
        EXPECT_EQ(rec.m_dwSystemFiles, u("sfiles"));
        EXPECT_EQ(rec.m_dwSystemFolders, u("sfolders"));
        EXPECT_EQ(rec.m_dwHiddenFiles, u("hfiles"));
        EXPECT_EQ(rec.m_dwHiddenFolders, u("hfolders"));
        EXPECT_EQ(rec.m_dwClusterSize, u("cluster"));
        EXPECT_EQ(rec.m_qwWasted, u("wasted"));
        EXPECT_FLOAT_EQ(rec.m_fSlack, fl("share"));
        for (int i = 0; i < FSSTATS_THEORETICAL_SIZES; i++) {
            std::string n = std::to_string(g_dwFSStatsClusterSizes[i]);
            SCOPED_TRACE(n);
            EXPECT_EQ(rec.m_arrSlack[i].m_qwSizeOnDisk, u(("ondisk" + n).c_str()));
            EXPECT_EQ(rec.m_arrSlack[i].m_qwWasted, u(("wasted" + n).c_str()));
            EXPECT_FLOAT_EQ(rec.m_arrSlack[i].m_fSlack, fl("share" + n));
        }
        EXPECT_EQ(notify.m_nItems, (int)(rec.m_dwFiles + rec.m_dwFolders));
        EXPECT_EQ(notify.m_nDone, 1);
        std::string log = Log();
        EXPECT_NE(log.find("FAT file system, enumerating using IEnumFATFS..."), std::string::npos);
        EXPECT_NE(
            log.find("  " + std::to_string(rec.m_dwFiles) + (rec.m_dwFiles == 1 ? " file found" : " files found")),
            std::string::npos);
    }
}

TEST_F(FSStats, OneByteFileOnTwoKilobyteClusters)
{
    CFSStats stats;
    EXPECT_TRUE(stats.CollectStats(L"\\Stats16\\one", NULL, NULL));
    const CFSSTATS& s = stats.m_stats;
    EXPECT_EQ(s.m_dwFiles, 1u);
    EXPECT_EQ(s.m_qwFileSizeOnDisk, 2048u);
    EXPECT_EQ(s.m_arrSlack[0].m_qwSizeOnDisk, 512u);
    EXPECT_EQ(s.m_arrSlack[7].m_qwSizeOnDisk, 65536u);
    EXPECT_EQ(s.m_qwWasted, 2047u);
    EXPECT_NEAR(s.m_fSlack, 99.95f, 0.01f);
    EXPECT_NE(Log().find("  Slack size for current cluster size (2048 bytes): 99.95% ("), std::string::npos) << Log();
}

TEST_F(FSStats, FolderOutsideTheCardsIsWalkedWithoutAClusterSize)
{
    CFSStats stats;
    EXPECT_TRUE(stats.CollectStats(L"\\My Documents\\tree", NULL, NULL));
    const CFSSTATS& s = stats.m_stats;
    EXPECT_EQ(s.m_dwFiles, 4u);
    EXPECT_EQ(s.m_dwFolders, 2u);
    EXPECT_EQ(s.m_dwReadOnlyFiles, 1u);
    EXPECT_EQ(s.m_qwFileSize, 1u + 5000 + 4096);
    EXPECT_EQ(s.m_dwClusterSize, 0u);
    EXPECT_EQ(s.m_qwFileSizeOnDisk, s.m_qwFileSize);
    EXPECT_EQ(s.m_qwWasted, 0u);
    EXPECT_EQ(s.m_fSlack, 0.0f);
    // 512-byte clusters: 512 + 5120 + 4096; 64 KiB clusters: three of them.
    EXPECT_EQ(s.m_arrSlack[0].m_qwSizeOnDisk, 9728u);
    EXPECT_EQ(s.m_arrSlack[7].m_qwSizeOnDisk, 3u * 65536);
    std::string log = Log();
    EXPECT_NE(log.find("Folder '\\My Documents\\tree' is in RAM, assuming cluster size N/A (0)..."), std::string::npos);
    EXPECT_NE(log.find("RAM/unknown file system, enumerating using IEnumFS..."), std::string::npos);
}

TEST_F(FSStats, PlainWalksFillTheFileListAndKeepTheClusterSize)
{
    struct Case {
        const wchar_t* mask;
        DWORD files, folders;
        ULONGLONG size;
    } cases[] = {
        {L"*.*", 4, 2, 1 + 5000 + 4096},
        // The mask picks the files of the walked folder; folders that do not
        // match it are not entered.
        {L"*.txt", 2, 0, 1},
    };
    for (const Case& c : cases) {
        CFSStats stats;
        stats.SetClusterSize(4096);
        CFileList list;
        CFSSTATS rec;
        EXPECT_TRUE(stats.CollectStats2Ex(L"\\My Documents\\tree", c.mask, &rec, &list));
        EXPECT_EQ(rec.m_dwFiles, c.files);
        EXPECT_EQ(rec.m_dwFolders, c.folders);
        EXPECT_EQ(rec.m_qwFileSize, c.size);
        EXPECT_EQ(rec.m_qwMountTotalSize, 0u);
        EXPECT_EQ(stats.m_dwClusterSize, 4096u);
        // No slack is computed by the plain walks.
        EXPECT_EQ(rec.m_qwWasted, 0u);
        EXPECT_EQ(list.GetFileCount(), (int)c.files);
        EXPECT_EQ(list.GetFolderCount(), (int)c.folders);
    }
    CFSStats stats;
    EXPECT_TRUE(stats.CollectStats2(L"\\My Documents\\tree"));
    EXPECT_EQ(stats.m_stats.m_dwFiles, 4u);
    EXPECT_NE(Log().find("CFSStats::CollectStats2(pchFolder = '\\My Documents\\tree', pchMask = '*.*', bRecursive = "
                         "TRUE, bResetStats = TRUE)..."),
              std::string::npos);
}

TEST_F(FSStats, ObserverStopsTheWalk)
{
    CFSStats stats;
    CStopper notify;
    notify.m_pStats = &stats;
    notify.m_nStopAfter = 3;
    EXPECT_TRUE(stats.CollectStats(L"\\Stats32", NULL, &notify));
    EXPECT_EQ(stats.m_stats.m_dwFiles + stats.m_stats.m_dwFolders, 3u);
    EXPECT_EQ(notify.m_nDone, 1);
    EXPECT_NE(Log().find("  CFSStats::EnumItemFATFS() User abort..."), std::string::npos);
    // The next collection starts over.
    notify.m_nStopAfter = -1;
    EXPECT_TRUE(stats.CollectStats(L"\\Stats32", NULL, &notify));
    EXPECT_GT(stats.m_stats.m_dwFiles + stats.m_stats.m_dwFolders, 3u);
}

TEST_F(FSStats, VolumeThatCannotBeOpenedLeavesTheCountsAtZero)
{
    // The one raw device binding is taken, so the raw walk cannot open the card.
    HANDLE h = CDsk::Bind(L"HSD1:", FALSE);
    ASSERT_NE(h, (HANDLE)0);
    CFSStats stats;
    EXPECT_TRUE(stats.CollectStats(L"\\Stats16", NULL, NULL));
    CDsk::Unbind(h);
    EXPECT_EQ(stats.m_stats.m_dwFiles, 0u);
    EXPECT_EQ(stats.m_stats.m_dwClusterSize, 2048u);
    EXPECT_EQ(stats.m_stats.m_fSlack, 0.0f);
    std::string log = Log();
    EXPECT_NE(log.find("Error initializing card Stats16, aborting..."), std::string::npos);
    EXPECT_NE(log.find("  0 files found"), std::string::npos);
}
