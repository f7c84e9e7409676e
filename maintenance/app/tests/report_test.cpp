// The report page and the rows the storage modules put on it: value texts,
// "N/A", the average-speed rule, hit ratios beyond 32 bits, the scan-disk
// rows by what was found, and a modal run read through the agent.
#include <gtest/gtest.h>

#include "ActionReports.h"
#include "Dlg_WaitPopup.h"
#include "AppHelpers.h"
#include "ce/agent.h"
#include "testkit/pump.h"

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
    FATVOLUME vol;
    vol.m_bFATCached = TRUE;
    vol.m_dwCachedFAT = 4096;
    vol.m_dwBytesPerSector = 512;
    vol.m_dwSectorsPerCluster = 64;
    vol.m_dwClustSlots = 200000;  // 6,553,600,000 bytes: past 32 bits
    vol.m_dwFATHits = 50000000;   // hits x 100 past 32 bits
    vol.m_dwFATMisses = 50000000;
    vol.m_dwClustHits = vol.m_dwClustMisses = 0;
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
        FillDefragReport(rep, before, after, vol, errors);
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
        if (c.timeText)
            EXPECT_STREQ(c.timeText, (LPCWSTR)rep.GetRow(21).strValue);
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
        if (c.rows == 13)
            for (int i = 0; i < 13; ++i)
                EXPECT_EQ(eRepInfo, rep.GetRow(i).nImage) << i;
        if (c.chains)
            EXPECT_EQ(eRepSuccess, rep.GetRow(Find(rep, L"Lost chains recovered")).nImage);
        else
            EXPECT_EQ(-1, Find(rep, L"Lost chains recovered"));
        if (c.cross)
            EXPECT_EQ(eRepSuccess, rep.GetRow(Find(rep, L"Cross-linked chains fixed")).nImage);
        EXPECT_EQ(c.dots ? eRepError : eRepInfo, rep.GetRow(Find(rep, L"Wrong '.' and '..' entries found")).nImage);
        if (c.dots)
            EXPECT_EQ(eRepSuccess, rep.GetRow(Find(rep, L"Wrong '.' and '..' entries fixed")).nImage);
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
