#include "FlshBench.h"

#include "AppLog.h"
#include "CDevId.h"
#include "Dsk.h"
#include "FSUtil.h"
#include "FileList.h"
#include "ProgramStart.h"
#include "SystemError.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

namespace {

const WCHAR kTempFolder[] = L"TWPRO_TMP.$$$";
// Size classes 3 to 12: files of 4 KB to 2 MB.
const DWORD kFileSizeMask = 0x1FF8;
const int kGeneralFilesPerTree = 25;
// Bounded start-sector draws before a burst gives up on a small device.
const int kMaxStartDraws = 1000;

int SeriesOfTest(int nTest)
{
    switch (nTest) {
    case BENCH_FS_READ_UNBUFFERED:
        return BENCH_SERIES_FS_READ_UNBUFFERED;
    case BENCH_FS_READ_BUFFERED:
        return BENCH_SERIES_FS_READ_BUFFERED;
    case BENCH_FS_WRITE_UNBUFFERED:
        return BENCH_SERIES_FS_WRITE_UNBUFFERED;
    case BENCH_FS_WRITE_BUFFERED:
        return BENCH_SERIES_FS_WRITE_BUFFERED;
    case BENCH_RAW_READ_UNBUFFERED:
        return BENCH_SERIES_RAW_READ_UNBUFFERED;
    case BENCH_RAW_READ_BUFFERED:
        return BENCH_SERIES_RAW_READ_BUFFERED;
    case BENCH_RAW_WRITE_UNBUFFERED:
        return BENCH_SERIES_RAW_WRITE_UNBUFFERED;
    case BENCH_RAW_WRITE_BUFFERED:
        return BENCH_SERIES_RAW_WRITE_BUFFERED;
    }
    return -1;
}

// Time on the performance counter. A span of at least 100 counter steps is
// known to 1%, whatever the counter's frequency on this device.
class CStopWatch {
public:
    void Start() { QueryPerformanceCounter(&m_start); }
    void Stop()
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        m_qwTicks += (ULONGLONG)(now.QuadPart - m_start.QuadPart);
    }
    ULONGLONG GetTicks() const { return m_qwTicks; }
    ULONGLONG GetMicroseconds() const { return m_qwTicks * 1000000 / Frequency(); }
    BOOL Resolves() const { return m_qwTicks >= kResolutionSteps && GetMicroseconds() >= kMinSpanUs; }
    static ULONGLONG Frequency()
    {
        LARGE_INTEGER f;
        return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? (ULONGLONG)f.QuadPart : 1000;
    }

private:
    static const ULONGLONG kResolutionSteps = 100;
    // Below this a busy device's scheduling, not the storage, decides the figure.
    static const ULONGLONG kMinSpanUs = 20000;
    LARGE_INTEGER m_start = {};
    ULONGLONG m_qwTicks = 0;
};

// Bounds the repeats of a fast burst on a counter that hardly moves.
const int kMaxBurstTransfers = 100000;

}  // namespace

CFlshBench::CFlshBench()
    : m_dwHeld(0),
      m_pObserver(NULL),
      m_Switches(),
      m_pStats(NULL),
      m_pFiles(new CFileList),
      m_pFolders(new CFileList),
      m_nCurrentTest(-1),
      m_lStop(0)
{
    SeedPositions();
}

// Each run draws other burst positions: a card is not worn in one place.
void CFlshBench::SeedPositions()
{
    LARGE_INTEGER li = {};
    QueryPerformanceCounter(&li);
    m_dwRandom = li.LowPart ^ li.HighPart ^ (GetCurrentProcessId() << 16) ^ GetTickCount();
}

// A burst position from 0 to 32,767, as the run-time library's generator draws them.
DWORD CFlshBench::NextPosition()
{
    m_dwRandom = m_dwRandom * 214013 + 2531011;
    return (m_dwRandom >> 16) & 0x7FFF;
}

CFlshBench::~CFlshBench()
{
    delete m_pFiles;
    delete m_pFolders;
}

void CFlshBench::SetMount(LPCWSTR pszMount)
{
    if (!pszMount || wcscmp(pszMount, L"\\") == 0 || !*pszMount) {
        m_strMountName.Empty();
        m_strMountPath.Empty();
        return;
    }
    m_strMountName = pszMount;
    m_strMountPath.Format(L"\\%s", pszMount);
}

void CFlshBench::RequestStop() { InterlockedExchange(&m_lStop, 1); }

BOOL CFlshBench::IsStopRequested() const { return m_lStop != 0; }

void CFlshBench::Notify(DWORD dwEvent, DWORD dwPos, DWORD dwTotal, DWORD dwType, DWORD dwValue, LPCWSTR pszText)
{
    if (m_pObserver)
        m_pObserver->Notify(pszText, NULL, dwPos, dwTotal, dwEvent, dwType, dwValue);
}

DWORD CFlshBench::BurstSpeed(ULONGLONG qwBytes, DWORD dwMs) { return BurstSpeed(qwBytes, dwMs, 1000); }

DWORD CFlshBench::BurstSpeed(ULONGLONG qwBytes, ULONGLONG qwTicks, ULONGLONG qwTicksPerSecond)
{
    // Split so that bytes x frequency cannot overflow 64 bits.
    ULONGLONG qwDiv = qwTicks ? qwTicks : 1;
    ULONGLONG qwWhole = qwBytes / qwDiv, qwRest = qwBytes % qwDiv;
    ULONGLONG qwSpeed = qwWhole * qwTicksPerSecond + qwRest * qwTicksPerSecond / qwDiv;
    if (qwTicksPerSecond && qwWhole > (BENCH_SPEED_FAILED - 1) / qwTicksPerSecond)
        qwSpeed = BENCH_SPEED_FAILED;
    return qwSpeed >= BENCH_SPEED_FAILED ? BENCH_SPEED_FAILED - 1 : (DWORD)qwSpeed;
}

DWORD CFlshBench::GetTestFileSize(DWORD dwMask)
{
    if (dwMask & 0x8000)
        return 16777216;
    for (int i = 14; i >= 0; i--)
        if (dwMask & (1u << i))
            return 512u << i;
    return 0;
}

void CFlshBench::FlushVolume()
{
    CString strVolume;
    strVolume.Format(L"%s\\VOL:", (LPCWSTR)m_strMountPath);
    FlushVolumeDevice(strVolume);
}

BOOL CFlshBench::CheckFreeSpace(LPCWSTR pszPath, ULONGLONG qwBytes)
{
    ULARGE_INTEGER free = {};
    if (wcscmp(pszPath, L"\\") == 0) {
        STORE_INFORMATION si = {};
        if (!GetStoreInformation(&si)) {
            AppLogErr(L"  Unable to GetDiskFreeSpaceEx() on '%s' (%s)", pszPath,
                      (LPCWSTR)GetSystemErrorText(GetLastError()));
            return FALSE;
        }
        free.QuadPart = si.dwFreeSize;
    } else if (!GetDiskFreeSpaceExW(pszPath, &free, NULL, NULL)) {
        AppLogErr(L"  Unable to GetDiskFreeSpaceEx() on '%s' (%s)", pszPath,
                  (LPCWSTR)GetSystemErrorText(GetLastError()));
        return FALSE;
    }
    if (free.QuadPart < qwBytes) {
        AppLogErr(L"  Not enough free memory on mount '%s' (%I64d bytes available, %I64d bytes needed)", pszPath,
                  free.QuadPart, qwBytes);
        return FALSE;
    }
    return TRUE;
}

BOOL CFlshBench::VolumeIsNetwork() const
{
    FATINFO* pInfo = CFSUtil::GetVolumeFIByName(m_strMountName);
    return pInfo && pInfo->m_bNetwork;
}

BOOL CFlshBench::HasRawDevice() const
{
    return !m_strMountName.IsEmpty() && CFSUtil::GetRawCardDI(m_strMountName) != NULL;
}

BOOL CFlshBench::RunBenchmark()
{
    InterlockedExchange(&m_lStop, 0);
    SeedPositions();
    ResetStats(m_pStats);
    if (!m_pStats)
        return FALSE;
    BENCHSTATS& s = *m_pStats;

    int nId = 0;
    std::wstring strDevice;
    if (CDevId::FindDevice(nId, strDevice))
        s.m_dwDeviceId = nId;
    std::wstring strText;
    if (CDevId::GetOemInfo(strText))
        s.m_strOEM = strText.c_str();
    if (CDevId::GetPlatformText(strText))
        s.m_strPlatform = strText.c_str();

    DSKINFO* pDisk = NULL;
    if (FATINFO* pVolume = CFSUtil::GetVolumeFIByName(m_strMountName)) {
        if (pVolume->m_bNetwork) {
            s.m_dwMediaType = CARDTYPE_NETWORK;
            s.m_strMediaDescription = LoadResString(IDS_BENCH_NETWORK_STORAGE);
        }
        if (pVolume->m_bFileStore) {
            s.m_dwMediaType = CARDTYPE_FILESTORE;
            s.m_strMediaDescription = LoadResString(IDS_BENCH_FILE_STORAGE);
        }
        pDisk = CFSUtil::GetRawCardDI(m_strMountName);
        if (!pDisk) {
            s.m_qwCapacity = pVolume->m_qwTotalBytes;
            s.m_strMediaDescription = LoadResString(IDS_BENCH_UNKNOWN_STORAGE);
        } else {
            s.m_strManufacturerID = OwnedText(pDisk->m_pszManufacturerID);
            s.m_dwMediaType = pDisk->m_dwCardType;
            DWORD dwVendorCardType = 0;
            s.m_strVendor = CDsk::GetVendorName(s.m_strManufacturerID, &s.m_dwVendorCode, &dwVendorCardType);
            s.m_strSerialNumber = OwnedText(pDisk->m_pszSerialNumber);
            s.m_qwCapacity = (ULONGLONG)pDisk->m_dwTotalSectors * pDisk->m_dwBytesPerSector;
            s.m_strMediaDescription.Format(L"%s, %s", (LPCWSTR)s.m_strManufacturerID, (LPCWSTR)s.m_strSerialNumber);
        }
    }
    if (m_strMountName.IsEmpty()) {
        STORE_INFORMATION si = {};
        if (GetStoreInformation(&si))
            s.m_qwCapacity = si.dwStoreSize;
        s.m_strMediaDescription = LoadResString(IDS_BENCH_RAM_FILE_SYSTEM);
    }

    CString strName = strDevice.c_str();
    if (m_strMountName.IsEmpty())
        s.m_strIdentity.Format(L"%s %s", (LPCWSTR)strName, (LPCWSTR)LoadResString(IDS_BENCH_RAM));
    else if (s.m_qwCapacity == 0)
        s.m_strIdentity.Format(L"%s %s", (LPCWSTR)strName, (LPCWSTR)m_strMountName);
    else
        s.m_strIdentity.Format(L"%s %s %s %s", (LPCWSTR)strName, (LPCWSTR)s.m_strVendor,
                               (LPCWSTR)CDsk::GetCardTypeName(s.m_dwMediaType, FALSE),
                               (LPCWSTR)FormatByteSize(s.m_qwCapacity, FALSE, TRUE, FALSE));

    // A card is asked before anything is written to it.
    m_dwHeld = BENCH_HELD_NONE;
    CE_VOLUME_INFO vi = {};
    vi.cbSize = sizeof(vi);
    if (!m_strMountName.IsEmpty() && CeGetVolumeInfo(m_strMountPath, CeVolumeInfoLevelStandard, &vi) &&
        (vi.dwAttributes & CE_VOLUME_ATTRIBUTE_REMOVABLE)) {
        if (vi.dwAttributes & CE_VOLUME_ATTRIBUTE_READONLY)
            m_dwHeld = BENCH_HELD_WRITE_PROTECTED;
        else if (vi.dwFlags & CE_VOLUME_FLAG_RAW_ONLY)
            m_dwHeld = BENCH_HELD_NO_FILE_SYSTEM;
        else if (vi.dwFlags & CE_VOLUME_FLAG_VIEW_AWAY)
            m_dwHeld = BENCH_HELD_VIEW_AWAY;
    }
    BOOL bResult = TRUE;
    if (m_dwHeld == BENCH_HELD_WRITE_PROTECTED) {
        AppLogWarn(L"  The card of '%s' is write-protected: no test runs", (LPCWSTR)m_strMountName);
        bResult = FALSE;
    } else if (m_dwHeld != BENCH_HELD_NONE) {
        // The folder is not the card: measuring it would time whatever lies behind it.
        AppLogWarn(L"  '%s' shows no file system of its card: the file-system tests do not run",
                   (LPCWSTR)m_strMountName);
        bResult = FALSE;
        if (pDisk)
            TestLowLevel();
    } else {
        bResult = TestFileSystem();
        if (pDisk && !TestLowLevel())
            bResult = FALSE;
    }
    if (IsStopRequested()) {
        AppLogNotice(L"  Benchmark stopped by the user...");
        bResult = FALSE;
    }

    s.m_qwHardwareIndex =
        (s.m_qwTotals[BENCH_SERIES_RAW_READ_UNBUFFERED] + s.m_qwTotals[BENCH_SERIES_RAW_WRITE_UNBUFFERED]) / 2;
    s.m_qwFileIndex =
        (s.m_qwTotals[BENCH_SERIES_FS_READ_UNBUFFERED] + s.m_qwTotals[BENCH_SERIES_FS_WRITE_UNBUFFERED]) / 2;
    Notify(BENCH_EVT_DONE, 0, 0, bResult);
    s.m_strFileName = GetGenericSaveName();
    return bResult;
}

BOOL CFlshBench::TestFileSystem()
{
    AppLogTrace(L"CFlshBench::TestFileSystem()...");
    BOOL bResult = TRUE;
    BOOL bUnbuffered = !m_strMountName.IsEmpty() && !VolumeIsNetwork();
    struct {
        int nTest, nFiles, nRuns;
        DWORD dwSwitch;
        BOOL bAllowed;
    } tests[] = {
        {BENCH_FS_READ_UNBUFFERED, 10, 1, m_Switches.TestFSUnbufferedRead, bUnbuffered},
        {BENCH_FS_READ_BUFFERED, 1, 2, m_Switches.TestFSBufferedRead, TRUE},
        {BENCH_FS_WRITE_UNBUFFERED, 10, 1, m_Switches.TestFSUnbufferedWrite, bUnbuffered},
        {BENCH_FS_WRITE_BUFFERED, 1, 2, m_Switches.TestFSBufferedWrite, TRUE},
        {BENCH_FS_GENERAL, 3, 5, m_Switches.TestFSGeneral, TRUE},
    };
    for (const auto& t : tests) {
        if (!t.dwSwitch || !t.bAllowed || IsStopRequested())
            continue;
        BOOL bOk = t.nTest == BENCH_FS_GENERAL ? TestGeneral(t.nRuns) : TestFile(t.nTest, t.nFiles, t.nRuns);
        if (!bOk)
            bResult = FALSE;
    }

    if (m_pStats) {
        static const struct {
            int nSeries;
            BOOL bHalve;
            LPCWSTR pszLine;
        } logs[] = {
            {BENCH_SERIES_FS_READ_UNBUFFERED, FALSE, L"  Unbuffered read speed for file size %d is %s/sec"},
            {BENCH_SERIES_FS_READ_BUFFERED, TRUE, L"  Buffered read speed for file size %d is %s/sec"},
            {BENCH_SERIES_FS_WRITE_UNBUFFERED, FALSE, L"  Unbuffered write speed for file size %d is %s/sec"},
            {BENCH_SERIES_FS_WRITE_BUFFERED, TRUE, L"  Buffered write speed for file size %d is %s/sec"},
        };
        for (const auto& l : logs)
            for (int i = 0; i < BENCH_SERIES_VALUES; i++) {
                ULONGLONG& v = m_pStats->m_qwSeries[l.nSeries][i];
                if (!v)
                    continue;
                if (l.bHalve)
                    v /= 2;
                AppLogNotice(l.pszLine, 512u << (i & 15), (LPCWSTR)FormatByteSize(v, FALSE, FALSE, FALSE));
            }
    }
    AppLogTrace(L"CFlshBench::TestFileSystem()...");
    return bResult;
}

BOOL CFlshBench::TestFile(int nTest, int nFiles, int nRuns)
{
    static const LPCWSTR kStart[] = {
        L"  Starting file system read unbuffered benchmark...",
        L"  Starting file system write unbuffered benchmark...",
        L"  Starting file system read buffered benchmark...",
        L"  Starting file system write buffered benchmark...",
    };
    static const LPCWSTR kFailed[] = {
        L"  File unbuffered read benchmark failed...",
        L"  File unbuffered write benchmark failed...",
        L"  File buffered read benchmark failed...",
        L"  File buffered write benchmark failed...",
    };
    if (nTest < 0 || nTest > 3 || !m_pStats) {
        AppLogErr(L"  Unknown benchmark ID, aborting...");
        return FALSE;
    }
    AppLogNotice(kStart[nTest]);
    BOOL bUnbuffered = nTest == BENCH_FS_READ_UNBUFFERED || nTest == BENCH_FS_WRITE_UNBUFFERED;
    BOOL bRead = nTest == BENCH_FS_READ_UNBUFFERED || nTest == BENCH_FS_READ_BUFFERED;
    DWORD dwFlags = FILE_ATTRIBUTE_ARCHIVE | (bUnbuffered ? FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING : 0);
    ULONGLONG* pSeries = m_pStats->m_qwSeries[SeriesOfTest(nTest)];

    Notify(BENCH_EVT_RUNS, 0, nRuns);
    Notify(BENCH_EVT_TEST_START, 0, 0, nTest);
    Notify(BENCH_EVT_CREATE);
    if (!CreateTestFiles(nFiles, kFileSizeMask, dwFlags)) {
        AppLogErr(L"  Could not create the test files...");
        Notify(BENCH_EVT_TEST_FAILED, 0, 0, nTest);
        AppLogErr(kFailed[nTest]);
        return FALSE;
    }

    BOOL bOk = TRUE;
    // Times in microseconds; the log lines keep their milliseconds.
    ULONGLONG qwTestBytes = 0, qwTestUs = 0;
    for (int nRun = 0; nRun < nRuns && !IsStopRequested(); nRun++) {
        Notify(BENCH_EVT_RUN, nRun, nRuns, nTest, nFiles);
        AppLogNotice(L"  Test run %d of %d...", nRun + 1, nRuns);
        BOOL bRunOk = TRUE;
        for (int k = 0; k < 31 && bRunOk; k++) {
            if (!(kFileSizeMask & (1u << k)))
                continue;
            DWORD dwSize = 512u << k;
            AppLogNotice(L"    Testing using file size of %d bytes...", dwSize);
            ULONGLONG qwClassBytes = 0, qwClassUs = 0;
            for (int f = 0; f < nFiles; f++) {
                std::wstring strPath;
                if (IsStopRequested() || !m_pFiles->GetPath(f, strPath)) {
                    if (!IsStopRequested())
                        AppLogErr(L"    Could not GetFileName, aborting...");
                    bRunOk = FALSE;
                    break;
                }
                Notify(BENCH_EVT_ITEM, f + 1, nFiles, nTest, dwSize, strPath.c_str());
                int nUs;
                if (bRead) {
                    nUs = FileWriteTest(strPath.c_str(), dwSize, bUnbuffered);
                    if (nUs >= 0)
                        nUs = FileReadTest(strPath.c_str(), dwSize, bUnbuffered);
                } else {
                    nUs = FileWriteTest(strPath.c_str(), dwSize, bUnbuffered);
                }
                if (nUs < 0) {
                    AppLogErr(L"    Could not perfrom test, aborting...");
                    bRunOk = FALSE;
                    break;
                }
                qwClassBytes += dwSize;
                qwClassUs += nUs ? nUs : 1;
            }
            // A failed or stopped class has no measured speed and adds nothing.
            if (!bRunOk)
                break;
            if (bOk) {
                // Held below the failure mark: a file in the page cache reads faster than 4 GB/s.
                ULONGLONG qwSpeed = BurstSpeed(qwClassBytes, qwClassUs, 1000000);
                AppLogNotice(bRead ? L"    Read %I64d bytes in %I64d ms, avg. speed = %I64d bytes/sec..."
                                   : L"    Wrote %I64d bytes in %I64d ms, avg. speed = %I64d bytes/sec...",
                             qwClassBytes, qwClassUs / 1000, qwSpeed);
                pSeries[k] += qwSpeed;
            }
            qwTestBytes += qwClassBytes;
            qwTestUs += qwClassUs;
        }
        if (!bRunOk) {
            bOk = FALSE;
            continue;
        }
        AppLogNotice(L"  Test run %d of %d complete.", nRun + 1, nRuns);
    }

    Notify(BENCH_EVT_DELETE, nRuns, nRuns);
    AppLogNotice(L"  Deleting temporary files...");
    DeleteTestFiles();

    if (!bOk || IsStopRequested() || !qwTestUs) {
        Notify(BENCH_EVT_TEST_FAILED, 0, 0, nTest);
        AppLogErr(kFailed[nTest]);
        return FALSE;
    }
    ULONGLONG qwTotal = BurstSpeed(qwTestBytes, qwTestUs, 1000000);
    m_pStats->m_qwTotals[SeriesOfTest(nTest)] = qwTotal;
    static const LPCWSTR kAverage[] = {
        L"  Average unbuffered read speed = %I64d bytes/sec (read %I64d bytes in %I64d ms)...",
        L"  Average unbuffered write speed = %I64d bytes/sec (wrote %I64d bytes in %I64d ms)...",
        L"  Average buffered read speed = %I64d bytes/sec  (read %I64d bytes in %I64d ms)...",
        L"  Average buffered write speed = %I64d bytes/sec (wrote %I64d bytes in %I64d ms)...",
    };
    AppLogNotice(kAverage[nTest], qwTotal, qwTestBytes, qwTestUs / 1000);
    Notify(BENCH_EVT_TEST_END, 0, 0, nTest, (DWORD)qwTotal);
    return TRUE;
}

BOOL CFlshBench::TestGeneral(int nRuns)
{
    AppLogNotice(L"  Starting general file system benchmark...");
    Notify(BENCH_EVT_RUNS, 0, nRuns);
    Notify(BENCH_EVT_TEST_START, 0, 0, BENCH_FS_GENERAL);
    const int nFiles = 3 * kGeneralFilesPerTree;
    ULONGLONG qwTotalUs = 0;
    BOOL bOk = TRUE;
    for (int nRun = 0; nRun < nRuns && bOk; nRun++) {
        if (IsStopRequested()) {
            bOk = FALSE;
            break;
        }
        Notify(BENCH_EVT_RUN, nRun, nRuns, BENCH_FS_GENERAL);
        CStopWatch watch;
        watch.Start();
        if (!CreateTestFiles(nFiles, 1, FILE_ATTRIBUTE_ARCHIVE)) {
            AppLogErr(L"  Could not create the test files...");
            bOk = FALSE;
            break;
        }
        AppLogNotice(L"  Deleting temporary files...");
        DeleteTestFiles();
        watch.Stop();
        ULONGLONG qwUs = watch.GetMicroseconds() ? watch.GetMicroseconds() : 1;
        qwTotalUs += qwUs;
        AppLogNotice(L"  Did %d file operations in %d ms, speed = %d operations / sec", nFiles * 3, (DWORD)(qwUs / 1000),
                     (DWORD)(450000000ull / qwUs));
    }
    if (!bOk) {
        Notify(BENCH_EVT_TEST_FAILED, 0, 0, BENCH_FS_GENERAL);
        AppLogErr(L"  General file system benchmark failed...");
        return FALSE;
    }
    m_pStats->m_dwGeneralIndex = (DWORD)((ULONGLONG)nFiles * nRuns * 6000000000ull / qwTotalUs);
    AppLogNotice(L"  Average general file operations speed is %.2f operations / sec",
                 m_pStats->m_dwGeneralIndex * 0.001);
    Notify(BENCH_EVT_TEST_END, 0, 0, BENCH_FS_GENERAL, m_pStats->m_dwGeneralIndex);
    return TRUE;
}

BOOL CFlshBench::CreateTestFiles(int nFiles, DWORD dwSizeMask, DWORD dwFlags)
{
    m_pFiles->Clear();
    m_pFolders->Clear();
    // A buffered write grows its file to five times the class size.
    ULONGLONG qwNeeded = (ULONGLONG)nFiles * GetTestFileSize(dwSizeMask) * (dwFlags & FILE_FLAG_NO_BUFFERING ? 1 : 5);
    if (!CheckFreeSpace(m_strMountPath.IsEmpty() ? L"\\" : (LPCWSTR)m_strMountPath, qwNeeded)) {
        AppLogErr(L"  Not enough free space to create the benchmark files (%I64d bytes needed), aborting...", qwNeeded);
        return FALSE;
    }
    CString strBase;
    strBase.Format(L"%s\\%s", (LPCWSTR)m_strMountPath, kTempFolder);
    CreateDirectoryW(strBase, NULL);
    m_pFolders->AddFolder(strBase);

    CString strFolder = strBase;
    for (int n = 1; n <= nFiles; n++) {
        if (IsStopRequested())
            break;
        if ((n - 1) % 8 == 0)
            strFolder = strBase;
        CString strNext;
        strNext.Format(L"%s\\test%04x.%03d", (LPCWSTR)strFolder, GetTickCount() & 0xFFFF, n);
        if (!CreateDirectoryW(strNext, NULL)) {
            AppLogErr(L"  Could not create folder '%s', %s", (LPCWSTR)strNext,
                      (LPCWSTR)GetSystemErrorText(GetLastError()));
            DeleteTestFiles();
            return FALSE;
        }
        strFolder = strNext;
        m_pFolders->AddFolder(strFolder);
        WCHAR szFile[MAX_PATH] = {};
        if (!GetTempFileNameW(strFolder, L"tmp", n - 1, szFile)) {
            AppLogErr(L"  Could not create a unique file %s", (LPCWSTR)strFolder);
            DeleteTestFiles();
            return FALSE;
        }
        HANDLE h = CreateFileW(szFile, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, dwFlags, NULL);
        if (h == INVALID_HANDLE_VALUE) {
            AppLogErr(L"  CreateFile(%s) failed (%s)", szFile, (LPCWSTR)GetSystemErrorText(GetLastError()));
            continue;
        }
        CloseHandle(h);
        m_pFiles->AddFile(szFile);
    }
    if (IsStopRequested()) {
        DeleteTestFiles();
        return FALSE;
    }
    return TRUE;
}

void CFlshBench::DeleteTestFiles()
{
    m_pFiles->DeleteAll(NULL);
    m_pFolders->DeleteAll(NULL);
    m_pFiles->Clear();
    m_pFolders->Clear();
}

int CFlshBench::FileReadTest(LPCWSTR pszPath, DWORD dwSize, BOOL bUnbuffered)
{
    return FileTransfer(pszPath, dwSize, bUnbuffered, FALSE);
}

int CFlshBench::FileWriteTest(LPCWSTR pszPath, DWORD dwSize, BOOL bUnbuffered)
{
    return FileTransfer(pszPath, dwSize, bUnbuffered, TRUE);
}

int CFlshBench::FileTransfer(LPCWSTR pszPath, DWORD dwSize, BOOL bUnbuffered, BOOL bWrite)
{
    std::vector<BYTE> buffer;
    try {
        buffer.assign(dwSize, 0);
    } catch (...) {
        AppLogErr(bWrite ? L"  Failed to allocate %d bytes for the write test..."
                         : L"  Failed to allocate %d bytes for the read test...",
                  dwSize);
        return -1;
    }
    if (bUnbuffered)
        FlushVolume();
    HANDLE h = CreateFileW(pszPath, bWrite ? GENERIC_WRITE : GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        AppLogErr(bWrite ? L"  Could not open file '%s' for writting (%s)..."
                         : L"  Could not open file '%s' for reading (%s)...",
                  pszPath, (LPCWSTR)GetSystemErrorText(GetLastError()));
        return -1;
    }
    CStopWatch watch;
    watch.Start();
    // Buffered reads go over the same bytes five times; buffered writes grow
    // the file to five times the size.
    BOOL bShort = FALSE;
    int nPasses = bUnbuffered ? 1 : 5;
    for (int i = 0; i < nPasses && !bShort; i++) {
        DWORD dwDone = 0;
        BOOL bOk;
        if (bWrite) {
            bOk = WriteFile(h, buffer.data(), dwSize, &dwDone, NULL);
        } else {
            SetFilePointer(h, 0, NULL, FILE_BEGIN);
            bOk = ReadFile(h, buffer.data(), dwSize, &dwDone, NULL);
        }
        bShort = !bOk || dwDone < dwSize;
    }
    if (bUnbuffered && bWrite)
        FlushFileBuffers(h);
    CloseHandle(h);
    if (bUnbuffered)
        FlushVolume();
    watch.Stop();
    if (bShort) {
        AppLogWarn(bWrite ? L"  Not enough free disk space to complete the write test..."
                          : L"  File size is smaller than requested read buffer, unable to complete the read test...");
        return -2;
    }
    ULONGLONG qwUs = watch.GetMicroseconds() / nPasses;
    return qwUs ? (int)std::min<ULONGLONG>(qwUs, 0x7FFFFFFF) : 1;
}

BOOL CFlshBench::TestLowLevel()
{
    AppLogTrace(L"CFlshBench::TestLowLevel()...");
    BOOL bResult = TRUE;
    if (HasRawDevice()) {
        struct {
            int nTest, nRuns;
            DWORD dwSwitch;
        } tests[] = {
            {BENCH_RAW_READ_UNBUFFERED, 1, m_Switches.TestRawBurstReadUnbuffered},
            {BENCH_RAW_READ_BUFFERED, 2, m_Switches.TestRawBurstRead},
            {BENCH_RAW_WRITE_UNBUFFERED, 1, m_Switches.TestRawBurstWriteUnbuffered},
            {BENCH_RAW_WRITE_BUFFERED, 2, m_Switches.TestRawBurstWrite},
        };
        for (const auto& t : tests)
            if (t.dwSwitch && !IsStopRequested() && !TestRaw(t.nTest, t.nRuns))
                bResult = FALSE;
    }
    AppLogTrace(L"CFlshBench::TestLowLevel()");
    return bResult;
}

BOOL CFlshBench::TestRaw(int nTest, int nRuns)
{
    static const struct {
        LPCWSTR pszStart, pszClass, pszOverall;
    } kLines[] = {
        {L"  Starting low-level burst buffered read benchmark...",
         L"  Average buffered burst read speed for block size = %d sector(s) is %s/sec...",
         L"  Overall average buffered burst read speed is %s/sec..."},
        {L"  Starting low-level burst buffered write benchmark...",
         L"  Average buffered burst write speed for block size = %d sector(s) is %s/sec...",
         L"  Overall average burst write speed is %s/sec..."},
        {L"  Starting low-level burst unbuffered  read benchmark...",
         L"  Average unbuffered burst read speed for block size = %d sector(s) is %s/sec...",
         L"  Overall average unbuffered burst read speed is %s/sec..."},
        {L"  Starting low-level burst unbuffered write benchmark...",
         L"  Average unbuffered burst write speed for block size = %d sector(s) is %s/sec...",
         L"  Overall average burst write speed is %s/sec..."},
    };
    if (nTest < BENCH_RAW_READ_BUFFERED || nTest > BENCH_RAW_WRITE_UNBUFFERED || nRuns < 1 || !m_pStats) {
        AppLogErr(L"  Unknown benchmark ID, aborting...");
        return FALSE;
    }
    const auto& lines = kLines[nTest - BENCH_RAW_READ_BUFFERED];
    AppLogNotice(lines.pszStart);
    m_nCurrentTest = nTest;
    Notify(BENCH_EVT_TEST_START, 0, 0, nTest);
    Notify(BENCH_EVT_RUNS, 0, nRuns);
    BOOL bWrite = nTest == BENCH_RAW_WRITE_BUFFERED || nTest == BENCH_RAW_WRITE_UNBUFFERED;
    BOOL bBuffered = nTest == BENCH_RAW_READ_BUFFERED || nTest == BENCH_RAW_WRITE_BUFFERED;
    int nFirst = bWrite ? 4 : 3;
    ULONGLONG* pSeries = m_pStats->m_qwSeries[SeriesOfTest(nTest)];

    for (int nRun = 0; nRun < nRuns; nRun++) {
        Notify(BENCH_EVT_RUN, nRun, nRuns, nTest);
        for (int k = nFirst; k <= 12; k++) {
            if (IsStopRequested())
                return FALSE;
            DWORD dwSpeed = RawBurst(1u << k, bBuffered, bWrite);
            if (dwSpeed == BENCH_SPEED_FAILED)
                return FALSE;
            pSeries[k] += dwSpeed;
        }
    }

    ULONGLONG qwSum = 0;
    int nBursts = 0;
    for (int k = nFirst; k <= 12; k++) {
        pSeries[k] /= nRuns;
        nBursts++;
        qwSum += pSeries[k];
        if (pSeries[k])
            AppLogNotice(lines.pszClass, 1 << k, (LPCWSTR)FormatByteSize(pSeries[k], FALSE, FALSE, FALSE));
    }
    ULONGLONG qwOverall = qwSum / nBursts;
    m_pStats->m_qwTotals[SeriesOfTest(nTest)] = qwOverall;
    AppLogNotice(lines.pszOverall, (LPCWSTR)FormatByteSize(qwOverall, FALSE, FALSE, FALSE));
    Notify(BENCH_EVT_TEST_END, 0, 0, nTest, (DWORD)qwOverall);
    return TRUE;
}

DWORD CFlshBench::RawBurstRead(DWORD dwSectors, BOOL bBuffered) { return RawBurst(dwSectors, bBuffered, FALSE); }

DWORD CFlshBench::RawBurstWrite(DWORD dwSectors, BOOL bBuffered) { return RawBurst(dwSectors, bBuffered, TRUE); }

DWORD CFlshBench::RawBurst(DWORD dwSectors, BOOL bBuffered, BOOL bWrite)
{
    DSKINFO* pDisk = m_strMountName.IsEmpty() ? NULL : CFSUtil::GetRawCardDI(m_strMountName);
    if (!pDisk) {
        AppLogErr(L"  No raw device for resource '%s', exiting...", (LPCWSTR)m_strMountName);
        Notify(BENCH_EVT_TEST_FAILED, 0, 0, m_nCurrentTest);
        return BENCH_SPEED_FAILED;
    }
    DWORD dwSectorSize = pDisk->m_dwBytesPerSector ? pDisk->m_dwBytesPerSector : 512;
    DWORD dwTotal = pDisk->m_dwTotalSectors;
    std::vector<BYTE> buffer;
    try {
        buffer.assign((size_t)dwSectors * dwSectorSize, 0);
    } catch (...) {
        AppLogErr(L"  Failed to allocate %d bytes for the write test...", dwSectors * dwSectorSize);
        Notify(BENCH_EVT_TEST_FAILED, 0, 0, m_nCurrentTest);
        return BENCH_SPEED_FAILED;
    }
    if (dwTotal <= dwSectors) {
        // No block of this size fits; report it rather than search for ever.
        AppLogErr(L"  Device '%s' has %d sectors, too few for a burst of %d, aborting benchmark...",
                  OwnedText(pDisk->m_pszDeviceName), dwTotal, dwSectors);
        Notify(BENCH_EVT_TEST_FAILED, 0, 0, m_nCurrentTest);
        return BENCH_SPEED_FAILED;
    }
    if (bWrite)
        FlushVolume();
    HANDLE hDevice = CDsk::Bind(pDisk->m_pszDeviceName, !bBuffered);
    if (hDevice == INVALID_HANDLE_VALUE || hDevice == NULL) {
        AppLogErr(L"  Unable to bind to device '%s', aborting benchmark...", OwnedText(pDisk->m_pszDeviceName));
        Notify(BENCH_EVT_TEST_FAILED, 0, 0, m_nCurrentTest);
        return BENCH_SPEED_FAILED;
    }
    // A write puts back what it reads: the card leaves its file view before
    // the first read, or a write through the view meanwhile would be undone.
    if (bWrite && !CDsk::ClaimForWriting(hDevice)) {
        AppLogErr(L"  Unable to take the card of '%s' from its file view, aborting benchmark...",
                  (LPCWSTR)m_strMountName);
        CDsk::Unbind(hDevice);
        Notify(BENCH_EVT_TEST_FAILED, 0, 0, m_nCurrentTest);
        return BENCH_SPEED_FAILED;
    }

    // The set number of passes is the least a burst makes; it goes on until the
    // counter has measured the transfers to 1%. Buffered bursts repeat their
    // one block, unbuffered ones take the next block each pass.
    const int nMinPasses = bBuffered ? 1 : 5;
    const int nMinTransfers = 5;
    BOOL bOk = TRUE;
    ULONGLONG qwCounted = 0;
    CStopWatch watch;
    DWORD dwStart = 0;
    int nTransfers = 0;
    auto enough = [&]() { return watch.Resolves() || nTransfers >= kMaxBurstTransfers; };
    auto transfer = [&]() {
        return bWrite ? CDsk::WritePattern(hDevice, dwStart, dwSectors, dwSectorSize, buffer.data()) != 0
                      : CDsk::ReadSectors(hDevice, dwStart, dwSectors, dwSectorSize, buffer.data());
    };
    for (int nPass = 0; bOk && !IsStopRequested() && (nPass < nMinPasses || (!bBuffered && !enough())); nPass++) {
        if (dwStart == 0 || (ULONGLONG)dwStart + 2 * dwSectors >= dwTotal) {
            dwStart = NextPosition();
            for (int i = 0; i < kMaxStartDraws && (ULONGLONG)dwStart + dwSectors >= dwTotal; i++)
                dwStart = NextPosition();
            if ((ULONGLONG)dwStart + dwSectors >= dwTotal)
                dwStart = NextPosition() % (dwTotal - dwSectors);
        } else {
            dwStart += dwSectors;
        }
        Notify(BENCH_EVT_ITEM, nPass + 1, std::max(nPass + 1, nMinPasses), m_nCurrentTest, dwSectors * dwSectorSize);

        // A write puts back what the block held just now.
        if (bWrite && !CDsk::ReadSectors(hDevice, dwStart, dwSectors, dwSectorSize, buffer.data())) {
            AppLogErr(L"  Read error, aborting benchmark");
            bOk = FALSE;
            break;
        }
        if (!bBuffered) {
            FlushFileBuffers(hDevice);
            watch.Start();
            BOOL bDone = transfer();
            if (bDone && bWrite)
                FlushFileBuffers(hDevice);
            watch.Stop();
            nTransfers++;
            if (bDone) {
                qwCounted += dwSectors;
            } else {
                AppLogErr(bWrite ? L"  Write error, aborting benchmark" : L"  Read error, aborting benchmark");
                bOk = FALSE;
            }
        } else {
            while (nTransfers < nMinTransfers || !enough()) {
                watch.Start();
                for (int i = 0; i < nMinTransfers; i++) {
                    if (transfer()) {
                        qwCounted += dwSectors;
                    } else {
                        AppLogErr(bWrite ? L"  Write error, aborting benchmark" : L"  Read error, aborting benchmark");
                        bOk = FALSE;
                    }
                }
                watch.Stop();
                nTransfers += nMinTransfers;
                if (!bOk || IsStopRequested())
                    break;
            }
        }
    }
    CDsk::Unbind(hDevice);
    if (!bOk || IsStopRequested() || !qwCounted) {
        if (!IsStopRequested())
            Notify(BENCH_EVT_TEST_FAILED, 0, 0, m_nCurrentTest);
        return BENCH_SPEED_FAILED;
    }
    // Bytes moved over the time they took, buffered or not.
    DWORD dwSpeed = BurstSpeed(qwCounted * dwSectorSize, watch.GetTicks(), CStopWatch::Frequency());
    AppLogNotice(bWrite ? L"  Wrote %d sectors in %d ms, burst speed for block size %d sectors (%d bytes) is %s/sec..."
                        : L"  Read %d sectors in %d ms, burst speed for block size %d sectors (%d bytes) is %s/sec...",
                 (DWORD)qwCounted, (DWORD)(watch.GetMicroseconds() / 1000), dwSectors,
                 (DWORD)(qwCounted * dwSectorSize), (LPCWSTR)FormatByteSize(dwSpeed, FALSE, FALSE, FALSE));
    return dwSpeed;
}
