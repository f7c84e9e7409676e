// The report page and the rows the storage modules put on it: value texts,
// "N/A", the average-speed rule, hit ratios beyond 32 bits, the scan-disk
// rows by what was found, and a modal run read through the agent.
#include <gtest/gtest.h>

#include "ActionReports.h"
#include "Dlg_BadSectors.h"
#include "Dlg_File_Cleanup.h"
#include "Dlg_WaitPopup.h"
#include "FATImageIO.h"
#include "SystemError.h"
#include "ScreenRotation.h"
#include "AppHelpers.h"
#include "ce/agent.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/textfit.h"
#include "DlgLayout.h"

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Items(const CDlg_Report& rep)
{
    std::vector<std::wstring> v;
    for (int i = 0; i < rep.GetRowCount(); ++i)
        v.push_back((LPCWSTR)rep.GetRow(i).strItem);
    return v;
}

int Find(const CDlg_Report& rep, LPCWSTR item)
{
    for (int i = 0; i < rep.GetRowCount(); ++i)
        if (rep.GetRow(i).strItem == item)
            return i;
    return -1;
}

// A little-endian 16-bit field of an image's boot sector.
DWORD BootSectorWord(const std::wstring& image, int offset)
{
    HANDLE h = CreateFileW(image.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    BYTE sector[512] = {};
    DWORD dwRead = 0;
    if (h != INVALID_HANDLE_VALUE) {
        ReadFile(h, sector, sizeof sector, &dwRead, nullptr);
        CloseHandle(h);
    }
    return dwRead == sizeof sector ? sector[offset] | (sector[offset + 1] << 8) : 0;
}

DEFRAGSTATS Stats(float frag, DWORD n)
{
    DEFRAGSTATS s = {};
    s.m_fTotalFragmentation = s.m_fFileFragmentation = s.m_fFolderFragmentation = frag;
    s.m_dwFiles = s.m_dwFragmentedFiles = s.m_dwFileClusters = s.m_dwFragmentedFileClusters = n;
    s.m_dwFolders = s.m_dwFragmentedFolders = s.m_dwFolderClusters = s.m_dwFragmentedFolderClusters = n;
    s.m_dwClustersMoved = 600;
    s.m_dwFilesDefragmented = s.m_dwFoldersDefragmented = n;
    s.m_dwDefragTime = 30000;
    return s;
}

}  // namespace

TEST(Report, ValueTextsAndImages)
{
    CDlg_Report rep;
    rep.AddIntRow(L"a", -1, L" bytes", 0);
    rep.AddIntRow(L"b", 5, L"", 3);
    rep.AddIntRow(L"c", 7, L" bytes", 0);
    rep.AddPercentRow(L"d", 12.5f, L"", 0);
    rep.AddPercentRow(L"e", -1.0f, L" x", 0);
    rep.AddFloatRow(L"f", 2.0f, L" clusters/min");
    rep.AddFloatRow(L"g", -1.0f, L" clusters/min");
    rep.AddTextRow(L"h", L"Storage Card", L"!", 2);
    const LPCWSTR values[] = {L"N/A",          L"5", L"7 bytes", L"12.50%", L"N/A", L"2.00 clusters/min", L"N/A",
                              L"Storage Card!"};
    ASSERT_EQ(8, rep.GetRowCount());
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(values[i], (LPCWSTR)rep.GetRow(i).strValue) << i;
    EXPECT_EQ(3, rep.GetRow(1).nImage);
    EXPECT_EQ(eRepSuccess, rep.GetRow(5).nImage) << "decimal rows always carry the success image";
    EXPECT_EQ(2, rep.GetRow(7).nImage);
}

TEST(Report, DefragmentRowsSpeedRuleAndWideCacheFigures)
{
    FATCACHESTATS cache = {};
    cache.m_bFATCached = TRUE;
    cache.m_dwFATCacheBytes = 4096;
    cache.m_qwClusterCacheBytes = 6553600000ull;  // past 32 bits
    cache.m_dwFATHits = 50000000;                 // hits x 100 past 32 bits
    cache.m_dwFATMisses = 50000000;
    CStringArray errors;
    errors.Add(L"first");
    errors.Add(L"second");

    struct Case {
        DWORD time;
        int rows;
        LPCWSTR timeText, speed;
    } const cases[] = {
        {30000, 35, nullptr, L"1200.00 clusters/min"},
        {0, 34, nullptr, nullptr},
        {(DWORD)-1, 34, L"N/A", nullptr},
    };
    for (const Case& c : cases) {
        CDlg_Report rep;
        DEFRAGSTATS before = Stats(40.5f, 30), after = Stats(0.0f, 0);
        after.m_dwDefragTime = c.time;
        FillDefragReport(rep, before, after, cache, errors);
        ASSERT_EQ(c.rows + 2, rep.GetRowCount()) << c.time;
        EXPECT_STREQ(L"Total fragmentation before", (LPCWSTR)rep.GetRow(0).strItem);
        EXPECT_STREQ(L"40.50%", (LPCWSTR)rep.GetRow(0).strValue);
        EXPECT_STREQ(L"0.00%", (LPCWSTR)rep.GetRow(1).strValue);
        EXPECT_EQ(eRepSuccess, rep.GetRow(1).nImage);
        EXPECT_STREQ(L"Clusters moved", (LPCWSTR)rep.GetRow(20).strItem);
        int speed = Find(rep, L"Average speed");
        if (c.speed) {
            ASSERT_EQ(22, speed);
            EXPECT_STREQ(c.speed, (LPCWSTR)rep.GetRow(speed).strValue);
        } else {
            EXPECT_EQ(-1, speed);
        }
        if (c.timeText) {
            EXPECT_STREQ(c.timeText, (LPCWSTR)rep.GetRow(21).strValue);
        }
        EXPECT_STREQ(L"Yes", (LPCWSTR)rep.GetRow(Find(rep, L"FAT is cached")).strValue);
        EXPECT_STREQ(L"4096 bytes", (LPCWSTR)rep.GetRow(Find(rep, L"FAT cache size")).strValue);
        EXPECT_STREQ(L"50.00%", (LPCWSTR)rep.GetRow(Find(rep, L"FAT cache hit ratio")).strValue);
        EXPECT_STREQ(L"0.00%", (LPCWSTR)rep.GetRow(Find(rep, L"Cluster cache hit ratio")).strValue);
        EXPECT_STREQ(L"6553600000 bytes", (LPCWSTR)rep.GetRow(Find(rep, L"Cluster cache size")).strValue);
        EXPECT_STREQ(L"Cluster cache hit ratio", (LPCWSTR)rep.GetRow(c.rows - 1).strItem);
        EXPECT_STREQ(L"second", (LPCWSTR)rep.GetRow(c.rows + 1).strValue);
        EXPECT_EQ(eRepError, rep.GetRow(c.rows + 1).nImage);
    }
    EXPECT_FLOAT_EQ(75.0f, HitRatio(3000000000u, 1000000000u));
    EXPECT_FLOAT_EQ(0.0f, HitRatio(0, 0));
}

// The cache rows of a real measurement of a card image: the figures are taken
// while the volume is open (closing it clears the flags and sizes), and the
// FAT cache size is in bytes, not the number of the cached FAT copy.
TEST(Report, CacheRowsComeFromAMeasuredVolume)
{
    const std::wstring image = testkit::HostPath(testkit::Env(L"STORAGE_CARDS")) + L"\\pristine\\frag.img";
    const DWORD dwSectorsPerFAT = BootSectorWord(image, 22);
    ASSERT_NE(0u, dwSectorsPerFAT);
    struct Case {
        BOOL dynamic;
        LPCWSTR cached, dynamicText;
        DWORD fatBytes;
    } const cases[] = {
        {FALSE, L"Yes", L"No", dwSectorsPerFAT * 512}, {TRUE, L"Yes", L"Yes", 8 * 512},  // eight slots of one sector
    };
    const FATSETTINGS saved = CFATHelper::Settings();
    for (const Case& c : cases) {
        FATSETTINGS& set = CFATHelper::Settings();
        set.m_bCacheFAT = TRUE;
        set.m_bFATCacheIsDynamic = c.dynamic;
        set.m_bFATCacheIsReadOnDemand = FALSE;
        set.m_dwFATCacheInitialSize = 8;
        set.m_dwFATCacheMinSize = 1;
        set.m_bCacheClusters = TRUE;
        set.m_dwClusterCacheInitialSize = 16;
        set.m_dwClusterCacheMinSize = 1;
        CFATImageIO io;
        ASSERT_TRUE(io.Open(image.c_str(), FALSE));
        CFATHelper::SetSectorIO(&io);
        FATVOLUME vol;
        ASSERT_TRUE(CFATHelper::FATInit(&vol, L"frag"));
        CFATDefrag defrag;
        EXPECT_TRUE(defrag.CheckFragmentation(&vol, NULL));
        const FATCACHESTATS cache = CFATHelper::GetCacheStats(&vol);
        CFATHelper::FATClose(&vol);
        CFATHelper::SetSectorIO(NULL);
        EXPECT_EQ(0u, CFATHelper::GetCacheStats(&vol).m_dwFATCacheBytes) << "a closed volume has no cache";

        CDlg_Report rep;
        CStringArray errors;
        FillDefragReport(rep, defrag.m_stats, defrag.m_stats, cache, errors);
        auto value = [&](LPCWSTR item) { return std::wstring((LPCWSTR)rep.GetRow(Find(rep, item)).strValue); };
        EXPECT_EQ(c.cached, value(L"FAT is cached"));
        EXPECT_EQ(c.dynamicText, value(L"Dynamic FAT cache"));
        EXPECT_EQ(std::to_wstring(c.fatBytes) + L" bytes", value(L"FAT cache size"));
        EXPECT_LT(0u, cache.m_dwFATHits) << "the measurement reads the FAT through its cache";
        EXPECT_EQ(std::to_wstring(cache.m_dwFATHits), value(L"FAT cache hits"));
        EXPECT_EQ(std::to_wstring(16 * vol.GetClusterSize()) + L" bytes", value(L"Cluster cache size"));

        // The fragmentation status report: its own eleven rows, the same cache rows, the errors.
        CDlg_Report frag;
        errors.Add(L"could not move");
        FillFragStatusReport(frag, defrag.m_stats, cache, errors);
        ASSERT_EQ(11 + 12 + 1, frag.GetRowCount());
        EXPECT_STREQ(L"Total fragmentation", (LPCWSTR)frag.GetRow(0).strItem);
        EXPECT_STREQ(L"Fragmented files", (LPCWSTR)frag.GetRow(4).strItem);
        EXPECT_EQ(std::to_wstring(defrag.m_stats.m_dwFragmentedFiles), (LPCWSTR)frag.GetRow(4).strValue);
        EXPECT_STREQ(L"Fragmented folder clusters", (LPCWSTR)frag.GetRow(10).strItem);
        for (int i = 0; i < 12; ++i)
            EXPECT_STREQ((LPCWSTR)rep.GetRow(rep.GetRowCount() - 12 + i).strValue,
                         (LPCWSTR)frag.GetRow(11 + i).strValue)
                << i;
        EXPECT_STREQ(L"could not move", (LPCWSTR)frag.GetRow(23).strValue);
        EXPECT_EQ(eRepError, frag.GetRow(23).nImage);
    }
    CFATHelper::Settings() = saved;
}

// The bad-sector report: the device and totals, the error count as success or
// error, one "Sector n" row per failed sector; a run that never started shows
// N/A, its error count too (nothing was checked, so no success), and a page
// left before any run shows N/A without claiming an error.
TEST(Report, BadSectorRowsFollowTheFailures)
{
    struct Case {
        DWORD data, verified;
        BOOL runFailed;
        std::vector<DWORD> sectors;
        LPCWSTR dataText, errorsText;
        int errorsImage;
    } const cases[] = {
        {1990, 1990, FALSE, {}, L"1990", L"0", eRepSuccess},
        {1990, 1990, FALSE, {137, 938}, L"1990", L"2", eRepError},
        {(DWORD)-1, (DWORD)-1, TRUE, {}, L"N/A", L"N/A", eRepError},
        {(DWORD)-1, (DWORD)-1, FALSE, {}, L"N/A", L"N/A", eRepInfo},
    };
    for (const Case& c : cases) {
        CDlg_BadSectors page;
        page.m_dwDataSectors = c.data;
        page.m_dwSectorsVerified = c.verified;
        page.m_bRunFailed = c.runFailed;
        for (DWORD s : c.sectors) {
            page.m_arrFailedSectors.Add(s);
            CString text;
            text.Format(L"text %u", s);
            page.m_arrFailures.Add(text);
        }
        CDlg_Report rep;
        FillBadSectorsReport(rep, L"Bad Two", page);
        ASSERT_EQ(4 + (int)c.sectors.size(), rep.GetRowCount());
        EXPECT_STREQ(L"Bad Two", (LPCWSTR)rep.GetRow(0).strValue);
        EXPECT_STREQ(c.dataText, (LPCWSTR)rep.GetRow(1).strValue);
        EXPECT_STREQ(L"Total errors found:", (LPCWSTR)rep.GetRow(3).strItem);
        EXPECT_STREQ(c.errorsText, (LPCWSTR)rep.GetRow(3).strValue);
        EXPECT_EQ(c.errorsImage, rep.GetRow(3).nImage);
        for (size_t i = 0; i < c.sectors.size(); ++i) {
            EXPECT_EQ(L"Sector " + std::to_wstring(c.sectors[i]), (LPCWSTR)rep.GetRow(4 + (int)i).strItem);
            EXPECT_EQ(L"text " + std::to_wstring(c.sectors[i]), (LPCWSTR)rep.GetRow(4 + (int)i).strValue);
            EXPECT_EQ(eRepError, rep.GetRow(4 + (int)i).nImage);
        }
    }
}

// The format report: the physical row only when a low-level format was
// tried, Yes and No as success and error, "N/A" for every value not read.
TEST(Report, FormatRowsCompareBeforeAndAfter)
{
    struct Case {
        FORMATRESULT res;
        std::vector<std::wstring> values;
        std::vector<int> images;
    } const cases[] = {
        {{FALSE, FALSE, TRUE, 37748736, 37617664, 16, 12, 2048, 32768},
         {L"Card", L"Yes", L"36.00 MB", L"35.87 MB", L"FAT16", L"FAT12", L"2.00 KB", L"32.00 KB"},
         {eRepInfo, eRepSuccess, eRepInfo, eRepSuccess, eRepInfo, eRepSuccess, eRepInfo, eRepSuccess}},
        {{TRUE, FALSE, FALSE, 37748736, -1, 16, 16, 2048, 2048},
         {L"Card", L"No", L"No", L"36.00 MB", L"N/A", L"FAT16", L"FAT16", L"2.00 KB", L"2.00 KB"},
         {eRepInfo, eRepError, eRepError, eRepInfo, eRepSuccess, eRepInfo, eRepSuccess, eRepInfo, eRepSuccess}},
        {{TRUE, TRUE, TRUE, -1, 4096, -1, 32, -1, 512},
         {L"Card", L"Yes", L"Yes", L"N/A", L"4.00 KB", L"N/A", L"FAT32", L"N/A", L"0.50 KB"},
         {eRepInfo, eRepSuccess, eRepSuccess, eRepInfo, eRepSuccess, eRepInfo, eRepSuccess, eRepInfo, eRepSuccess}},
    };
    for (const Case& c : cases) {
        CDlg_Report rep;
        FillFormatReport(rep, L"Card", c.res);
        ASSERT_EQ((int)c.values.size(), rep.GetRowCount());
        for (int i = 0; i < rep.GetRowCount(); ++i) {
            EXPECT_EQ(c.values[i], (LPCWSTR)rep.GetRow(i).strValue) << i;
            EXPECT_EQ(c.images[i], rep.GetRow(i).nImage) << i;
        }
        EXPECT_EQ(c.res.bPhysicalTried ? 1 : -1, Find(rep, L"Physical format successfull"));
    }
}

// The slack report: fifteen rows of the volume, then four per cluster size,
// the volume's own size named "Current" and the theoretical waste from the
// volume's size.
TEST(Report, SlackRowsMarkTheCurrentClusterSize)
{
    CFSSTATS st = {};
    st.m_qwMountTotalSize = 1000000;
    st.m_dwClusterSize = 4096;
    st.m_dwFiles = 12;
    for (int i = 0; i < FSSTATS_THEORETICAL_SIZES; ++i) {
        st.m_arrSlack[i].m_fSlack = 10.0f * (float)(i + 1);
        st.m_arrSlack[i].m_qwWasted = 2048;
    }
    CDlg_Report rep;
    FillSlackReport(rep, L"Bad Write", st);
    ASSERT_EQ(15 + 32, rep.GetRowCount());
    EXPECT_STREQ(L"Bad Write", (LPCWSTR)rep.GetRow(0).strValue);
    EXPECT_STREQ(L"4096 bytes", (LPCWSTR)rep.GetRow(4).strValue);
    EXPECT_STREQ(L"12", (LPCWSTR)rep.GetRow(5).strValue);
    EXPECT_STREQ(L"Cluster size:", (LPCWSTR)rep.GetRow(15).strItem);
    EXPECT_STREQ(L"512 bytes", (LPCWSTR)rep.GetRow(15).strValue);
    EXPECT_STREQ(L"Cluster size (Current):", (LPCWSTR)rep.GetRow(15 + 3 * 4).strItem);
    EXPECT_STREQ(L"40.00%", (LPCWSTR)rep.GetRow(15 + 3 * 4 + 1).strValue);
    EXPECT_STREQ(L"2048 bytes (2.00 KB)", (LPCWSTR)rep.GetRow(15 + 3 * 4 + 2).strValue);
    // 1,000,000 / 100 x 40 %.
    EXPECT_EQ(0, CString(rep.GetRow(15 + 3 * 4 + 3).strValue).Find(L"400000 bytes"));
}

TEST(Report, ScanDiskRowsFollowWhatWasFound)
{
    struct Case {
        LONG lost, chains, cross, dots;
        DWORD result;
        int rows;
    } const cases[] = {
        {0, 0, 0, 0, 0, 13},  // the volume, four totals, two found counts, six finding kinds
        {5, 0, 0, 0, 0, 18},  // lost clusters but no lost chains: rows 8 to 12 only
        {5, 2, 0, 0, 0, 26},  // with lost chains: also rows 13 to 20
        {0, 0, 1, 0, 0, 15},  // a cross-link: its fixed and failed rows
        {0, 0, 0, 2, 0, 15},  // wrong dot entries: their fixed and failed rows
        // A set dirty flag and damage the check after the repairs still found.
        {0, 0, 0, 0, SCANDISK_VOLUME_DIRTY | SCANDISK_REPAIR_INCOMPLETE, 15},
    };
    for (const Case& c : cases) {
        CScanDisk sd;
        for (LONG& l : sd.m_lCounters)
            l = 0;
        sd.m_lCounters[SDC_FILES] = 12;
        sd.m_lCounters[SDC_CLUSTERS_IN_CHAINS] = 40;
        sd.m_lCounters[SDC_CLUSTERS_USED] = 40 + c.lost;
        sd.m_lCounters[SDC_LOST_FOUND] = c.lost;
        sd.m_lCounters[SDC_LOST_CHAINS] = c.chains;
        sd.m_lCounters[SDC_FILE_CHAINS_SAVED] = c.chains;
        sd.m_arrCrossLinked.resize(c.cross);
        sd.m_lCounters[SDC_CROSS_FIXED] = c.cross;
        sd.m_arrBadDots.resize(c.dots);
        sd.m_lCounters[SDC_DOT_ENTRIES_FIXED] = c.dots;
        sd.m_dwResult = c.result;
        CDlg_Report rep;
        FillScanDiskReport(rep, L"Storage Card", sd);
        ASSERT_EQ(c.rows, rep.GetRowCount()) << c.lost << "/" << c.chains << "/" << c.cross << "/" << c.dots;
        EXPECT_STREQ(L"Storage Card", (LPCWSTR)rep.GetRow(0).strValue);
        EXPECT_EQ(c.lost ? eRepError : eRepInfo, rep.GetRow(4).nImage) << "FAT total differs from the walk";
        EXPECT_EQ(c.lost ? eRepError : eRepInfo, rep.GetRow(Find(rep, L"Lost clusters found")).nImage);
        if (c.rows == 13) {
            for (int i = 0; i < 13; ++i)
                EXPECT_EQ(eRepInfo, rep.GetRow(i).nImage) << i;
        }
        if (c.chains)
            EXPECT_EQ(eRepSuccess, rep.GetRow(Find(rep, L"Lost chains recovered")).nImage);
        else
            EXPECT_EQ(-1, Find(rep, L"Lost chains recovered"));
        if (c.cross) {
            EXPECT_EQ(eRepSuccess, rep.GetRow(Find(rep, L"Cross-linked chains fixed")).nImage);
        }
        EXPECT_EQ(c.dots ? eRepError : eRepInfo, rep.GetRow(Find(rep, L"Wrong '.' and '..' entries found")).nImage);
        if (c.dots) {
            EXPECT_EQ(eRepSuccess, rep.GetRow(Find(rep, L"Wrong '.' and '..' entries fixed")).nImage);
        }
        for (LPCWSTR psz : {L"Volume not shut down cleanly", L"Damage left after repairs"}) {
            int n = Find(rep, psz);
            if (c.result) {
                ASSERT_NE(-1, n) << psz;
                EXPECT_EQ(eRepError, rep.GetRow(n).nImage) << psz;
            } else {
                EXPECT_EQ(-1, n) << psz;
            }
        }
    }
}

// A card found not shut down cleanly and repaired: the report tells what the
// card was and that it is now marked clean, as the check after the run finds it.
TEST(Report, ScanDiskRowsSayTheDirtyCardWasMarkedClean)
{
    const std::wstring image = testkit::Env(L"CE_DEVICE_DIR") + L"report_dirty.img";
    ASSERT_TRUE(CopyFileW((testkit::HostPath(testkit::Env(L"STORAGE_CARDS")) + L"\\pristine\\clean.img").c_str(),
                          image.c_str(), FALSE))
        << GetLastError();
    auto open = [&](FATVOLUME& vol, CFATImageIO& io) {
        CFATHelper::SetSectorIO(&io);
        return io.Open(image.c_str(), TRUE) && CFATHelper::FATInit(&vol, L"dirty");
    };
    {
        CFATImageIO io;
        FATVOLUME vol;
        ASSERT_TRUE(open(vol, io));
        // FAT16's clean-shutdown bit, cleared as a card pulled out in use is left.
        DWORD v = 0;
        ASSERT_TRUE(CFATHelper::GetFATClusterValue(&vol, 1, &v));
        ASSERT_TRUE(CFATHelper::SetFATClusterValueAll(&vol, 1, v & ~0x8000u) && CFATHelper::FlushFATCache(&vol));
        CFATHelper::FATClose(&vol);
    }
    // A check of the card with the options given, the volume closed after it.
    auto check = [&](CScanDisk& sd, const SCANDISKSETTINGS& opt) {
        CFATImageIO io;
        FATVOLUME vol;
        if (!open(vol, io))
            return false;
        sd.SetOptions(opt);
        const BOOL ok = sd.ScanVolume(&vol);
        CFATHelper::FATClose(&vol);
        return ok != FALSE;
    };
    CScanDisk sd, after;
    EXPECT_TRUE(check(sd, SCANDISKSETTINGS{0, 1, 1, 0, 0, 0})) << "repairs, answered by automatic fixing";
    EXPECT_TRUE(check(after, SCANDISKSETTINGS{1, 0, 0, 0, 0, 0})) << "the check after the repair";
    CFATHelper::SetSectorIO(NULL);
    DeleteFileW(image.c_str());
    EXPECT_EQ(0u, after.GetResult()) << "the card is clean after the repair";

    CDlg_Report rep;
    FillScanDiskReport(rep, L"Storage Card", sd);
    int found = Find(rep, L"Volume not shut down cleanly"), marked = Find(rep, L"Volume marked as shut down cleanly");
    ASSERT_NE(-1, found) << "what the card was";
    ASSERT_NE(-1, marked) << "the report ends with the volume still dirty";
    EXPECT_EQ(found + 1, marked);
    EXPECT_EQ(marked, rep.GetRowCount() - 1) << "the last row tells what the card is now";
    EXPECT_STREQ(L"Yes", (LPCWSTR)rep.GetRow(marked).strValue);
    EXPECT_EQ(eRepSuccess, rep.GetRow(marked).nImage);
    EXPECT_EQ(-1, Find(rep, L"Volume failed to mark as shut down cleanly"));
}

TEST(Report, ModalRunFillsTheListAndEndsByButton)
{
    struct Case {
        BOOL last, noBack;
        int click;
        INT_PTR result;
        LPCWSTR forward;
    } const cases[] = {
        {TRUE, FALSE, 1022, 10835, L"Ok"},
        {FALSE, FALSE, 1022, 10835, L"Next"},
        {TRUE, FALSE, 1030, 10836, L"Ok"},
        {TRUE, TRUE, 1026, IDCANCEL, L"Ok"},
    };
    for (const Case& c : cases) {
        CDlg_Report rep;
        rep.SetLastStep(c.last);
        rep.SetNoBack(c.noBack);
        rep.SetTitles(L"Defragment report", L"Defragment report for volume \"Storage Card\"");
        rep.AddIntRow(L"one", 1, L"", 0);
        rep.AddIntRow(L"two", -1, L"", 3);
        rep.AddTextRow(L"three", L"x", L"", 1);
        rep.SetCompleted();
        std::vector<std::wstring> shown;
        ce::agent::ControlState back, forward;
        ce::agent::SetDialogListener([&](HWND h, UINT id) {
            if (id != 1015)
                return;
            HWND list = GetDlgItem(h, 1071);
            testkit::PumpUntil([&] { return ListView_GetItemCount(list) == 3; });
            wchar_t buf[64];
            for (int i = 0; i < ListView_GetItemCount(list); ++i) {
                ListView_GetItemText(list, i, 0, buf, 64);
                std::wstring s = buf;
                ListView_GetItemText(list, i, 1, buf, 64);
                shown.push_back(s + L"=" + buf);
            }
            back = ce::agent::ReadControl(h, 1030);
            forward = ce::agent::ReadControl(h, 1022);
            ce::agent::Click(h, c.click);
        });
        EXPECT_EQ(c.result, rep.DoModal());
        ce::agent::SetDialogListener(nullptr);
        EXPECT_EQ((std::vector<std::wstring>{L"one=1", L"two=N/A", L"three=x"}), shown);
        EXPECT_EQ(!c.noBack, back.enabled);
        EXPECT_EQ(c.forward, forward.text);
    }
}

// Rows whose items differ only at their end, beside the longest values the
// modules give: in either orientation every item and every value reads
// whole, so that no two rows look alike; a list too narrow for both columns
// scrolls sideways.
TEST(Report, ItemsAndValuesReadWholeInEitherOrientation)
{
    for (int how : {0, 90}) {
        RotateScreen(how);
        CDlg_Report rep;
        rep.SetTitles(L"Report", L"Benchmark report, \"\\Storage Card\"");
        rep.AddPercentRow(L"Fragmented folder clusters before", 12.5f, L"", 0);
        rep.AddPercentRow(L"Fragmented folder clusters after", 0.0f, L"", 1);
        rep.AddTextRow(L"Low level unbuffered burst write test", L"10.0X (1.46 MB/sec)", L"", 1);
        rep.AddIntRow(L"Lost cluster chains found and fixed", 123456, L" bytes", 0);
        rep.SetCompleted();
        const int rows = rep.GetRowCount();
        std::vector<std::wstring> faults;
        ce::agent::SetDialogListener([&](HWND h, UINT id) {
            if (id != 1015)
                return;
            HWND list = GetDlgItem(h, 1071);
            testkit::PumpUntil([&] { return ListView_GetItemCount(list) == rows; });
            // The columns are fitted after the rows are in, on the same tick.
            testkit::PumpMessages();
            faults = testkit::ClippedTexts(h);
            ce::agent::Click(h, 1026);
        });
        EXPECT_EQ(IDCANCEL, rep.DoModal());
        ce::agent::SetDialogListener(nullptr);
        EXPECT_TRUE(faults.empty()) << how << ": " << testing::PrintToString(faults);
    }
    RotateScreen(0);
}

TEST(WaitPopup, ShowsUpdatesOnlyOnRequestAndGoesAway)
{
    CDlg_WaitPopup* popup = new CDlg_WaitPopup;
    popup->SetText(L"Please wait...", L"Loading report data...");
    EXPECT_TRUE(popup->Show());
    HWND h = popup->m_hWnd;
    ASSERT_TRUE(IsWindow(h));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(L"Please wait...", ce::agent::ReadControl(h, 1082).text);
    EXPECT_EQ(L"Loading report data...", ce::agent::ReadControl(h, 1083).text);
    popup->SetText(L"Deleting", L"File 2 of 9");
    EXPECT_EQ(L"Loading report data...", ce::agent::ReadControl(h, 1083).text) << "not before Update";
    EXPECT_TRUE(popup->Update());
    EXPECT_EQ(L"Deleting", ce::agent::ReadControl(h, 1082).text);
    EXPECT_EQ(L"File 2 of 9", ce::agent::ReadControl(h, 1083).text);
    // A popup, not a full-screen page.
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_LT(r.bottom - r.top, 100);
    delete popup;
    EXPECT_FALSE(IsWindow(h));
}

// The file-cleanup report: six summary rows always, the failure row only with
// failures, then the deleted items and the failed ones with their errors.
TEST(Report, FileCleanupRows)
{
    CDlg_File_Cleanup page;
    page.m_nMatchedFiles = 3;
    page.m_nMatchedFolders = 2;
    page.m_qwMatchedBytes = 5000000000ull;  // past 32 bits
    CDlg_Report quiet;
    FillFileCleanupReport(quiet, page);
    EXPECT_EQ((std::vector<std::wstring>{L"Matching files:", L"Matching folders:", L"Total file size:",
                                         L"Deleted files:", L"Deleted folders:", L"Space reclaimed:"}),
              Items(quiet));
    EXPECT_STREQ(L"3", (LPCWSTR)quiet.GetRow(0).strValue);
    EXPECT_STREQ((LPCWSTR)FormatByteSize(5000000000ull, FALSE, TRUE, FALSE), (LPCWSTR)quiet.GetRow(2).strValue);

    page.m_nDeletedFiles = 1;
    page.m_nDeletedFolders = 1;
    page.m_qwReclaimed = 1;
    page.m_arrDeleted.push_back({FALSE, L"\\Storage Card\\t\\a.tmp", 1});
    page.m_arrDeleted.push_back({TRUE, L"\\Storage Card\\t\\Empty", 0});
    page.m_arrFailed.push_back({TRUE, L"\\Storage Card\\t", L"Error code: 0x91, description: not empty"});
    CDlg_Report rep;
    FillFileCleanupReport(rep, page);
    std::vector<std::wstring> items = Items(rep);
    ASSERT_EQ(12u, items.size());
    EXPECT_EQ(L"Failed to delete:", items[6]);
    EXPECT_EQ(eRepError, rep.GetRow(6).nImage) << "the failure count stands out";
    EXPECT_EQ(L"Successfullly deleted:", items[7]);
    EXPECT_STREQ(L"2", (LPCWSTR)rep.GetRow(7).strValue);
    EXPECT_EQ(L"  File: \"a.tmp\" (" + std::wstring((LPCWSTR)FormatByteSize(1, FALSE, TRUE, FALSE)) + L")", items[8]);
    EXPECT_STREQ(L"\\Storage Card\\t\\a.tmp", (LPCWSTR)rep.GetRow(8).strValue);
    EXPECT_EQ(eRepFile, rep.GetRow(8).nImage);
    EXPECT_EQ(L"  Folder: \"Empty\"", items[9]);
    EXPECT_EQ(eRepFolder, rep.GetRow(9).nImage);
    EXPECT_EQ(L"Failed to delete:", items[10]);
    EXPECT_EQ(eRepInfo, rep.GetRow(10).nImage);
    EXPECT_EQ(L"  Folder: \"\\Storage Card\\t\"", items[11]);
    EXPECT_STREQ(L"Error code: 0x91, description: not empty", (LPCWSTR)rep.GetRow(11).strValue);
    EXPECT_EQ(eRepError, rep.GetRow(11).nImage);
}
