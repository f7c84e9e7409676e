// Speed of one storage volume: file-system tests on temporary files, raw
// burst tests on the device behind the volume, the results record reduced to
// a hardware and a file index, and the ".benchmark" results files with the
// comparison samples collected from them.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"
#include "FSNotify.h"
#include "FlshBenchStrings.h"

#include <vector>

// Observer events; the numbers are the protocol.
enum FlshBenchEvent {
    BENCH_EVT_RUNS = 62,        // total: runs of the test
    BENCH_EVT_DONE = 63,        // value 1: TRUE when every test succeeded
    BENCH_EVT_TEST_START = 64,  // value 1: test id
    BENCH_EVT_TEST_END = 65,    // value 1: test id, value 2: overall speed (low 32 bits) or general index
    BENCH_EVT_TEST_FAILED = 66,
    BENCH_EVT_ITEM = 67,  // one file or burst pass
    BENCH_EVT_RUN = 68,
    BENCH_EVT_CREATE = 69,
    BENCH_EVT_DELETE = 70,
};

// Test ids, as the observer sees them.
enum FlshBenchTest {
    BENCH_FS_READ_UNBUFFERED = 0,
    BENCH_FS_WRITE_UNBUFFERED = 1,
    BENCH_FS_READ_BUFFERED = 2,
    BENCH_FS_WRITE_BUFFERED = 3,
    BENCH_FS_GENERAL = 4,
    BENCH_RAW_READ_BUFFERED = 5,
    BENCH_RAW_WRITE_BUFFERED = 6,
    BENCH_RAW_READ_UNBUFFERED = 7,
    BENCH_RAW_WRITE_UNBUFFERED = 8,
};

// Series of the record: file tests 0 to 3, raw tests 4 to 7.
enum {
    BENCH_SERIES_FS_READ_UNBUFFERED = 0,
    BENCH_SERIES_FS_READ_BUFFERED = 1,
    BENCH_SERIES_FS_WRITE_UNBUFFERED = 2,
    BENCH_SERIES_FS_WRITE_BUFFERED = 3,
    BENCH_SERIES_RAW_READ_UNBUFFERED = 4,
    BENCH_SERIES_RAW_READ_BUFFERED = 5,
    BENCH_SERIES_RAW_WRITE_UNBUFFERED = 6,
    BENCH_SERIES_RAW_WRITE_BUFFERED = 7,
    BENCH_SERIES_COUNT = 8,
    BENCH_SERIES_VALUES = 32,
};

// A failed burst; also the top a measured speed is kept below.
#define BENCH_SPEED_FAILED 0xFFFFFFFFUL

// Results of one run; speeds in bytes per second.
struct BENCHSTATS {
    ULONGLONG m_qwSeries[BENCH_SERIES_COUNT][BENCH_SERIES_VALUES];
    ULONGLONG m_qwTotals[BENCH_SERIES_COUNT];
    DWORD m_dwGeneralIndex;  // file operations per second x 1000
    ULONGLONG m_qwHardwareIndex;
    ULONGLONG m_qwFileIndex;
    DWORD m_dwMediaType;
    CString m_strVendor;
    CString m_strManufacturerID;
    CString m_strSerialNumber;  // not stored in results files
    ULONGLONG m_qwCapacity;
    DWORD m_dwDeviceId;
    CString m_strOEM;
    CString m_strPlatform;
    CString m_strIdentity;  // shown to the user; a sample's name
    CString m_strMediaDescription;
    CString m_strFileName;  // generic save name after a run, full path after a load
    DWORD m_dwVendorCode;
};

struct BENCHSAMPLE {
    CString m_strName;
    ULONGLONG m_qwHardwareIndex;
    ULONGLONG m_qwFileIndex;
};

// Which tests a run makes; the caller copies them from its settings.
struct BENCHSWITCHES {
    DWORD TestFSUnbufferedRead;
    DWORD TestFSBufferedRead;
    DWORD TestFSUnbufferedWrite;
    DWORD TestFSBufferedWrite;
    DWORD TestFSGeneral;
    DWORD TestRawBurstRead;
    DWORD TestRawBurstWrite;
    DWORD TestRawBurstReadUnbuffered;
    DWORD TestRawBurstWriteUnbuffered;
};

// Why a run did less than its tests: the card is write-protected (nothing
// runs, every test writes), or its folder shows no file system of the card
// (the file-system tests do not run; the raw tests still may).
enum FlshBenchHeld {
    BENCH_HELD_NONE = 0,
    BENCH_HELD_WRITE_PROTECTED = 1,
    BENCH_HELD_NO_FILE_SYSTEM = 2,
    BENCH_HELD_VIEW_AWAY = 3,
};

class CFileList;

class CFlshBench {
public:
    DWORD m_dwHeld;  // FlshBenchHeld of the last run
    CFlshBench();
    virtual ~CFlshBench();

    void SetMount(LPCWSTR pszMount);
    BOOL RunBenchmark();
    BOOL TestFileSystem();
    BOOL TestLowLevel();
    BOOL TestRaw(int nTest, int nRuns);
    DWORD RawBurstRead(DWORD dwSectors, BOOL bBuffered);
    DWORD RawBurstWrite(DWORD dwSectors, BOOL bBuffered);
    BOOL CheckFreeSpace(LPCWSTR pszPath, ULONGLONG qwBytes);
    static DWORD GetTestFileSize(DWORD dwMask);
    void FlushVolume();

    // A stop asked from another thread; the run sees it at its next burst or
    // file operation, cleans up and returns FALSE.
    void RequestStop();
    BOOL IsStopRequested() const;

    // Speed of a transfer, kept below the failure mark so that a fast device
    // never reads as a failed burst; a time of 0 counts as 1 ms.
    static DWORD BurstSpeed(ULONGLONG qwBytes, DWORD dwMs);
    // The same over a span of counter steps at the given frequency.
    static DWORD BurstSpeed(ULONGLONG qwBytes, ULONGLONG qwTicks, ULONGLONG qwTicksPerSecond);

    // Results files
    static void ResetStats(BENCHSTATS* pStats);
    static CString GetBenchmarksFolder(BOOL bLocal);
    CString GetGenericSaveName();
    BOOL SaveBenchData(CString& strFileName);
    BOOL SaveBenchData(LPCWSTR pszFullFileName, const BENCHSTATS* pStats, int nNumBlocks);
    BOOL LoadBenchData(LPCWSTR pszFullFileName, BENCHSTATS* pStats);
    int EnumerateBenchmarkData();
    int EnumerateBenchmarkData(LPCWSTR pszFolder);
    void SortBenchmarkSamplesByHardwareIndex();
    int LoadBenchmarkComparisonSamples(int nCount, const BENCHSTATS* pCurrent);

    IFSNotify* m_pObserver;
    CString m_strMountPath;  // "\<mount>", empty for the main store
    CString m_strMountName;
    BENCHSWITCHES m_Switches;
    BENCHSTATS* m_pStats;
    std::vector<BENCHSAMPLE> m_arrAllSamples;
    std::vector<BENCHSAMPLE> m_arrComparisonSamples;

private:
    BOOL TestFile(int nTest, int nFiles, int nRuns);
    BOOL TestGeneral(int nRuns);
    BOOL CreateTestFiles(int nFiles, DWORD dwSizeMask, DWORD dwFlags);
    void DeleteTestFiles();
    int FileReadTest(LPCWSTR pszPath, DWORD dwSize, BOOL bUnbuffered);
    int FileWriteTest(LPCWSTR pszPath, DWORD dwSize, BOOL bUnbuffered);
    int FileTransfer(LPCWSTR pszPath, DWORD dwSize, BOOL bUnbuffered, BOOL bWrite);
    DWORD RawBurst(DWORD dwSectors, BOOL bBuffered, BOOL bWrite);
    BOOL VolumeIsNetwork() const;
    BOOL HasRawDevice() const;
    void SeedPositions();
    DWORD NextPosition();
    void Notify(DWORD dwEvent, DWORD dwPos = 0, DWORD dwTotal = 0, DWORD dwType = 0, DWORD dwValue = 0,
                LPCWSTR pszText = NULL);

    CFileList* m_pFiles;
    CFileList* m_pFolders;
    int m_nCurrentTest;
    volatile LONG m_lStop;
    DWORD m_dwRandom;  // burst positions, drawn anew each run
};
