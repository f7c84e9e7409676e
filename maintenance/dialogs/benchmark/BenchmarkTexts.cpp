#include "BenchmarkTexts.h"

#include "BenchmarkDlgsRes.h"
#include "Cfg.h"
#include "FSUtil.h"
#include "ListCtrlEx.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"

BENCHVOLUME GetBenchVolume(LPCWSTR pszVolume)
{
    BENCHVOLUME v = {};
    v.bRoot = wcscmp(pszVolume, L"\\") == 0;
    if (v.bRoot)
        return v;
    if (FATINFO* pInfo = CFSUtil::GetVolumeFIByName(pszVolume)) {
        v.bNetwork = pInfo->m_bNetwork;
        v.bRaw = CFSUtil::GetRawCardDI(pszVolume) != NULL;
    }
    return v;
}

CString GetBenchVolumeName(LPCWSTR pszVolume)
{
    return wcscmp(pszVolume, L"\\") == 0 ? LoadResString(IDS_BENCH_RAM) : CString(pszVolume);
}

CString GetBenchReportSubtitle(LPCWSTR pszVolume)
{
    return LoadResString(IDS_BENCH_REPORT_SUBTITLE, (LPCWSTR)GetBenchVolumeName(pszVolume));
}

BENCHSWITCHES GetBenchSwitches()
{
    BENCHSWITCHES s;
    s.TestFSUnbufferedRead = CCfg::BENCH_TestFSUnbufferedRead;
    s.TestFSBufferedRead = CCfg::BENCH_TestFSBufferedRead;
    s.TestFSUnbufferedWrite = CCfg::BENCH_TestFSUnbufferedWrite;
    s.TestFSBufferedWrite = CCfg::BENCH_TestFSBufferedWrite;
    s.TestFSGeneral = CCfg::BENCH_TestFSGeneral;
    s.TestRawBurstRead = CCfg::BENCH_TestRawBurstRead;
    s.TestRawBurstWrite = CCfg::BENCH_TestRawBurstWrite;
    s.TestRawBurstReadUnbuffered = CCfg::BENCH_TestRawBurstReadUnbuffered;
    s.TestRawBurstWriteUnbuffered = CCfg::BENCH_TestRawBurstWriteUnbuffered;
    return s;
}

ULONGLONG GetBenchBytesNeeded()
{
    ULONGLONG qw = 0;
    if (CCfg::BENCH_TestFSUnbufferedRead || CCfg::BENCH_TestFSUnbufferedWrite)
        qw = 0x1440000;
    else if (CCfg::BENCH_TestFSBufferedRead || CCfg::BENCH_TestFSBufferedWrite)
        qw = 0x240000;
    if (CCfg::BENCH_TestFSGeneral)
        qw += 0x100000;
    return qw;
}

CString FormatBenchIndex(ULONGLONG qwIndex)
{
    CString str;
    str.Format(L"%.2f", (double)((float)qwIndex * (1.0f / 10240.0f)));
    return str;
}

CString FormatBenchSpeed(ULONGLONG qwSpeed)
{
    return LoadResString(IDS_BENCH_SPEED, (double)((float)qwSpeed * (1.0f / 153600.0f)),
                         (LPCWSTR)FormatByteSize(qwSpeed, FALSE, TRUE, FALSE));
}

CString FormatBenchOperations(DWORD dwGeneralIndex)
{
    return LoadResString(IDS_BENCH_OPERATIONS, (double)((float)dwGeneralIndex * 0.001f));
}

std::vector<BENCHRESULTROW> GetBenchResultRows(const BENCHSTATS& s, BOOL bIndexesWithFileRead)
{
    std::vector<BENCHRESULTROW> rows;
    const ULONGLONG* t = s.m_qwTotals;
    BOOL bFileRead = t[BENCH_SERIES_FS_READ_UNBUFFERED] != 0;
    if (bIndexesWithFileRead ? bFileRead : s.m_qwHardwareIndex != 0)
        rows.push_back({LoadResString(IDS_BENCH_HARDWARE_INDEX), FormatBenchIndex(s.m_qwHardwareIndex), TRUE});
    if (bIndexesWithFileRead ? bFileRead : s.m_qwFileIndex != 0)
        rows.push_back({LoadResString(IDS_BENCH_FILE_INDEX), FormatBenchIndex(s.m_qwFileIndex), TRUE});
    const struct {
        UINT nLabel;
        int nSeries;
    } kFileTests[] =
        {
            {IDS_BENCH_TEST_FS_READ_UNBUFFERED, BENCH_SERIES_FS_READ_UNBUFFERED},
            {IDS_BENCH_TEST_FS_READ_BUFFERED, BENCH_SERIES_FS_READ_BUFFERED},
            {IDS_BENCH_TEST_FS_WRITE_UNBUFFERED, BENCH_SERIES_FS_WRITE_UNBUFFERED},
            {IDS_BENCH_TEST_FS_WRITE_BUFFERED, BENCH_SERIES_FS_WRITE_BUFFERED},
        },
      kRawTests[] = {
          {IDS_BENCH_TEST_RAW_READ_UNBUFFERED, BENCH_SERIES_RAW_READ_UNBUFFERED},
          {IDS_BENCH_TEST_RAW_READ, BENCH_SERIES_RAW_READ_BUFFERED},
          {IDS_BENCH_TEST_RAW_WRITE_UNBUFFERED, BENCH_SERIES_RAW_WRITE_UNBUFFERED},
          {IDS_BENCH_TEST_RAW_WRITE, BENCH_SERIES_RAW_WRITE_BUFFERED},
      };
    for (const auto& r : kFileTests)
        if (t[r.nSeries])
            rows.push_back({LoadResString(r.nLabel), FormatBenchSpeed(t[r.nSeries]), FALSE});
    if (s.m_dwGeneralIndex)
        rows.push_back({LoadResString(IDS_BENCH_TEST_FS_GENERAL), FormatBenchOperations(s.m_dwGeneralIndex), FALSE});
    for (const auto& r : kRawTests)
        if (t[r.nSeries])
            rows.push_back({LoadResString(r.nLabel), FormatBenchSpeed(t[r.nSeries]), FALSE});
    return rows;
}

void InitBenchList(CListCtrlEx& list, const ModuleDlg::ListIcon* pIcons, int nIcons)
{
    BOOL bHiRes = IsHiResScreen();
    list.InsertColumn(0, LoadResString(IDS_BENCH_COL_TEST), LVCFMT_LEFT, bHiRes ? 320 : 160);
    list.InsertColumn(1, LoadResString(IDS_BENCH_COL_RESULT), LVCFMT_LEFT, bHiRes ? 160 : 80);
    ModuleDlg::AddListIcons(list, pIcons, nIcons);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    list.SetRowColors(TRUE);
    list.EnableColumnSort(TRUE);
    list.SetAutoSizeColumns(FALSE);
    list.SetContextMenus(0, 0);
}
