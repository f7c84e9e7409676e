// The storage benchmark on the cards of a throw-away device (bench_results.py
// makes them): a full run leaves every byte of the card as it was and no
// temporary file, a stop in each test kind ends the run by itself, a device
// that does not open or is smaller than a burst fails only its raw tests;
// results files against the independent writer and reader of the same script.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Dsk.h"
#include "FSUtil.h"
#include "FlshBench.h"
#include "RegHelper.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testkit::Env;
using testkit::ReadBytes;

std::wstring Fixture() { return testkit::HostPath(Env(L"BENCH_FIXTURE")); }
std::wstring Results() { return Fixture() + L"\\results\\"; }
std::wstring LogPath() { return Env(L"CE_DEVICE_DIR") + L"flshbench_test.log"; }
std::string Log() { return ReadBytes(LogPath()); }
bool Logged(const std::string& text) { return Log().find(text) != std::string::npos; }

struct Event {
    DWORD dwEvent, dwPos, dwTotal, dwType, dwValue;
};

// Records the events; asks the bench to stop at the first item of one test.
class CRecorder : public IFSNotify {
public:
    void Notify(LPCWSTR, LPCWSTR, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwType, DWORD dwValue) override
    {
        m_arrEvents.push_back({dwEvent, dwPos, dwTotal, dwType, dwValue});
        if (dwEvent == BENCH_EVT_ITEM && (int)dwType == m_nStopInTest && m_pBench)
            m_pBench->RequestStop();
    }
    std::vector<DWORD> Of(DWORD dwEvent) const
    {
        std::vector<DWORD> out;
        for (const Event& e : m_arrEvents)
            if (e.dwEvent == dwEvent)
                out.push_back(e.dwType);
        return out;
    }
    std::vector<Event> m_arrEvents;
    int m_nStopInTest = -1;
    CFlshBench* m_pBench = nullptr;
};

BENCHSWITCHES AllTests()
{
    BENCHSWITCHES s;
    s.TestFSUnbufferedRead = s.TestFSBufferedRead = s.TestFSUnbufferedWrite = s.TestFSBufferedWrite = 1;
    s.TestFSGeneral = s.TestRawBurstRead = s.TestRawBurstWrite = s.TestRawBurstReadUnbuffered = 1;
    s.TestRawBurstWriteUnbuffered = 1;
    return s;
}

std::string Join(const ULONGLONG* p, int n)
{
    std::ostringstream out;
    for (int i = 0; i < n; i++)
        out << (i ? "," : "") << p[i];
    return out.str();
}

// The record as bench_results.py's "key value" lines.
std::string Flat(const BENCHSTATS& s)
{
    std::ostringstream out;
    for (int i = 0; i < BENCH_SERIES_COUNT; i++)
        out << "series" << i << " " << Join(s.m_qwSeries[i], BENCH_SERIES_VALUES) << "\n";
    out << "totals " << Join(s.m_qwTotals, BENCH_SERIES_COUNT) << "\n";
    out << "general " << s.m_dwGeneralIndex << "\nhindex " << s.m_qwHardwareIndex << "\nfindex " << s.m_qwFileIndex
        << "\nmediatype " << s.m_dwMediaType << "\ncapacity " << s.m_qwCapacity << "\ndeviceid " << s.m_dwDeviceId
        << "\nvendorcode " << s.m_dwVendorCode << "\n";
    for (auto kv : {std::make_pair("vendor", &s.m_strVendor), std::make_pair("mid", &s.m_strManufacturerID),
                    std::make_pair("oem", &s.m_strOEM), std::make_pair("platform", &s.m_strPlatform),
                    std::make_pair("identity", &s.m_strIdentity), std::make_pair("media", &s.m_strMediaDescription)})
        out << kv.first << " " << testkit::Utf8((LPCWSTR)*kv.second) << "\n";
    return out.str();
}

std::string Image(const wchar_t* name) { return ReadBytes(Fixture() + L"\\cards\\" + name); }

bool TempTreeLeft(const wchar_t* mount)
{
    return GetFileAttributesW((std::wstring(mount) + L"\\TWPRO_TMP.$$$").c_str()) != INVALID_FILE_ATTRIBUTES;
}

class FlshBench : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(
            CopyFileW((Fixture() + L"\\profile.ini").c_str(), (Env(L"CE_DEVICE_DIR") + L"profile.ini").c_str(), FALSE));
        for (const wchar_t* m : {L"\\Bench", L"\\Tiny", L"\\Locked", L"\\Switch", L"\\Sealed", L"\\Noise"})
            CreateDirectoryW(m, nullptr);
        RegHelper::SetSettingsRoot(L"Software\\StorageTests");
        AppLogStart(LogPath().c_str());
        CDsk::Refresh();
        CFSUtil::Initialize();
    }
    static void TearDownTestSuite()
    {
        CFSUtil::Finalize();
        CDsk::Finalize();
    }
    void SetUp() override { AppLogTruncate(); }

    BOOL Run(const wchar_t* mount, const BENCHSWITCHES& switches, BENCHSTATS& stats, CRecorder& rec)
    {
        CFlshBench bench;
        bench.m_pStats = &stats;
        bench.m_Switches = switches;
        bench.m_pObserver = &rec;
        rec.m_pBench = &bench;
        bench.SetMount(mount);
        return bench.RunBenchmark();
    }
};

}  // namespace

TEST_F(FlshBench, FullRunMeasuresEveryTestAndLeavesTheCardAsItWas)
{
    std::string before = Image(L"bench.img");
    ASSERT_EQ(before.size(), 32u << 20);
    BENCHSTATS stats;
    CRecorder rec;
    EXPECT_TRUE(Run(L"Bench", AllTests(), stats, rec));

    EXPECT_EQ(rec.Of(BENCH_EVT_TEST_START), (std::vector<DWORD>{0, 2, 1, 3, 4, 7, 5, 8, 6}));
    EXPECT_EQ(rec.Of(BENCH_EVT_TEST_END), (std::vector<DWORD>{0, 2, 1, 3, 4, 7, 5, 8, 6}));
    EXPECT_TRUE(rec.Of(BENCH_EVT_TEST_FAILED).empty());
    ASSERT_FALSE(rec.m_arrEvents.empty());
    EXPECT_EQ(rec.m_arrEvents.back().dwEvent, (DWORD)BENCH_EVT_DONE);
    EXPECT_EQ(rec.m_arrEvents.back().dwType, (DWORD)TRUE);

    // File series fill the classes of 4 KB to 2 MB, raw reads 8 to 4096
    // sectors, raw writes 16 to 4096; nothing else, and no failure mark.
    for (int s = 0; s < BENCH_SERIES_COUNT; s++)
        for (int i = 0; i < BENCH_SERIES_VALUES; i++) {
            int nFirst = (s == BENCH_SERIES_RAW_WRITE_UNBUFFERED || s == BENCH_SERIES_RAW_WRITE_BUFFERED) ? 4 : 3;
            SCOPED_TRACE(testing::Message() << "series " << s << " slot " << i);
            ULONGLONG v = stats.m_qwSeries[s][i];
            if (i >= nFirst && i <= 12) {
                EXPECT_NE(v, 0u);
                EXPECT_LT(v, 0xFFFFFFFFull);
            } else {
                EXPECT_EQ(v, 0u);
            }
        }
    for (int t = 0; t < BENCH_SERIES_COUNT; t++)
        EXPECT_NE(stats.m_qwTotals[t], 0u) << t;
    EXPECT_NE(stats.m_dwGeneralIndex, 0u);
    EXPECT_EQ(stats.m_qwHardwareIndex, (stats.m_qwTotals[4] + stats.m_qwTotals[6]) / 2);
    EXPECT_EQ(stats.m_qwFileIndex, (stats.m_qwTotals[0] + stats.m_qwTotals[2]) / 2);
    EXPECT_EQ(stats.m_qwCapacity, 32ull << 20);
    EXPECT_EQ(stats.m_strManufacturerID, CString(L"MID 0x1B"));
    EXPECT_EQ(stats.m_strMediaDescription, CString(L"MID 0x1B, SN 42"));
    EXPECT_FALSE(stats.m_strIdentity.IsEmpty());

    EXPECT_TRUE(Image(L"bench.img") == before) << "the raw write tests changed the card";
    EXPECT_FALSE(TempTreeLeft(L"\\Bench"));

    // Saved under the user's name in "Local", and decoded by the script.
    CFlshBench saver;
    saver.m_pStats = &stats;
    CString name = L"My run";
    ASSERT_TRUE(saver.SaveBenchData(name));
    EXPECT_EQ(name, CFlshBench::GetBenchmarksFolder(TRUE) + L"My run.benchmark");
    ASSERT_TRUE(CopyFileW(name, (Fixture() + L"\\saved.benchmark").c_str(), FALSE));
    ASSERT_TRUE(testkit::WriteBytes(Fixture() + L"\\saved.expect", Flat(stats)));
}

TEST_F(FlshBench, SaveNamesStayPlainFilesInLocal)
{
    BENCHSTATS stats;
    CFlshBench::ResetStats(&stats);
    stats.m_qwHardwareIndex = 1;
    CFlshBench bench;
    bench.m_pStats = &stats;
    const CString local = CFlshBench::GetBenchmarksFolder(TRUE);
    const struct {
        const wchar_t* pszTyped;
        const wchar_t* pszSaved;  // null: refused
    } cases[] = {
        {L"..\\x", L".._x"}, {L"a/b:c", L"a_b_c"}, {L"run. . ", L"run"},
        {L"..", nullptr},    {L"CON", nullptr},    {L"lpt3.txt", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::Utf8(c.pszTyped));
        CString name = c.pszTyped;
        BOOL bSaved = bench.SaveBenchData(name);
        EXPECT_EQ(bSaved, c.pszSaved != nullptr);
        if (c.pszSaved) {
            EXPECT_EQ(name, local + c.pszSaved + L".benchmark");
            EXPECT_TRUE(CFSUtil::FileExists(name));
            DeleteFileW(name);
        }
    }
}

TEST_F(FlshBench, StopInEachTestKindEndsTheRunAndLeavesNothingBehind)
{
    std::string before = Image(L"bench.img");
    for (int nTest : {BENCH_FS_READ_UNBUFFERED, BENCH_FS_WRITE_BUFFERED, BENCH_RAW_READ_BUFFERED,
                      BENCH_RAW_WRITE_UNBUFFERED, BENCH_RAW_WRITE_BUFFERED}) {
        SCOPED_TRACE(nTest);
        AppLogTruncate();
        BENCHSTATS stats;
        CRecorder rec;
        rec.m_nStopInTest = nTest;
        EXPECT_FALSE(Run(L"Bench", AllTests(), stats, rec));
        // No test starts after the one that saw the stop.
        std::vector<DWORD> started = rec.Of(BENCH_EVT_TEST_START);
        ASSERT_FALSE(started.empty());
        EXPECT_EQ(started.back(), (DWORD)nTest);
        EXPECT_EQ(rec.m_arrEvents.back().dwEvent, (DWORD)BENCH_EVT_DONE);
        EXPECT_TRUE(Logged("Benchmark stopped by the user"));
        EXPECT_FALSE(TempTreeLeft(L"\\Bench"));
    }
    EXPECT_TRUE(Image(L"bench.img") == before);
}

TEST_F(FlshBench, RawTestsFailAloneOnADeviceThatDoesNotOpenOrIsTooSmall)
{
    BENCHSWITCHES s = {};
    s.TestFSBufferedRead = 1;
    s.TestRawBurstReadUnbuffered = 1;
    // Another holder of the locked card's device keeps the bench from binding it.
    HANDLE hHolder = CreateFileW(L"HSD3:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hHolder, INVALID_HANDLE_VALUE);
    const struct {
        const wchar_t* pszMount;
        const char* pszLine;
    } cases[] = {
        {L"Locked", "Unable to bind to device 'HSD3:', aborting benchmark..."},
        {L"Tiny", "too few for a burst of 2048"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::Utf8(c.pszMount));
        AppLogTruncate();
        BENCHSTATS stats;
        CRecorder rec;
        EXPECT_FALSE(Run(c.pszMount, s, stats, rec));
        EXPECT_EQ(rec.Of(BENCH_EVT_TEST_END), (std::vector<DWORD>{BENCH_FS_READ_BUFFERED}));
        EXPECT_EQ(rec.Of(BENCH_EVT_TEST_FAILED), (std::vector<DWORD>{BENCH_RAW_READ_UNBUFFERED}));
        EXPECT_NE(stats.m_qwTotals[BENCH_SERIES_FS_READ_BUFFERED], 0u);
        EXPECT_EQ(stats.m_qwHardwareIndex, 0u);
        EXPECT_TRUE(Logged(c.pszLine));
    }
    CloseHandle(hHolder);
}

// A write-protected card: no test starts, nothing is written, and the run
// says why. A folder that shows no file system of its card: its file-system
// tests do not run (they would time the empty folder), its raw tests do.
TEST_F(FlshBench, CardsItMayNotWriteOrThatHaveNoFileSystemAreNotMeasured)
{
    const struct {
        const wchar_t* pszMount;
        const wchar_t* pszImage;
        DWORD dwHeld;
        bool bRawMayRun;
    } cases[] = {
        {L"Switch", L"switch.img", BENCH_HELD_WRITE_PROTECTED, false},
        {L"Sealed", L"sealed.img", BENCH_HELD_WRITE_PROTECTED, false},
        {L"Noise", L"noise.img", BENCH_HELD_NO_FILE_SYSTEM, true},
    };
    BENCHSWITCHES s = AllTests();
    s.TestRawBurstWrite = s.TestRawBurstWriteUnbuffered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::Utf8(c.pszMount));
        std::string before = Image(c.pszImage);
        ASSERT_FALSE(before.empty());
        BENCHSTATS stats;
        CRecorder rec;
        CFlshBench bench;
        bench.m_pStats = &stats;
        bench.m_Switches = s;
        bench.m_pObserver = &rec;
        rec.m_pBench = &bench;
        bench.SetMount(c.pszMount);
        EXPECT_FALSE(bench.RunBenchmark()) << "a run that left tests out is not complete";
        EXPECT_EQ(bench.m_dwHeld, c.dwHeld);
        for (DWORD dwTest : rec.Of(BENCH_EVT_TEST_START))
            EXPECT_TRUE(c.bRawMayRun && dwTest >= BENCH_RAW_READ_BUFFERED) << "test " << dwTest << " ran";
        EXPECT_EQ(stats.m_qwFileIndex, 0u);
        EXPECT_EQ(stats.m_dwGeneralIndex, 0u);
        EXPECT_FALSE(TempTreeLeft((std::wstring(L"\\") + c.pszMount).c_str()));
        EXPECT_TRUE(Image(c.pszImage) == before) << "the card changed";
    }
    // With the raw writes on, the write-protected card still sees no test.
    BENCHSTATS stats;
    CRecorder rec;
    EXPECT_FALSE(Run(L"Switch", AllTests(), stats, rec));
    EXPECT_TRUE(rec.Of(BENCH_EVT_TEST_START).empty());
}

// The device tooling as far as a raw writer meets it: it takes the card's
// view away for a writer (state\\<card>.rawwriter) and brings it back when
// the writer has gone, in cedev's order (.mounting before it looks again).
class CViewTooling {
public:
    explicit CViewTooling(const std::wstring& strKey)
        : m_strState(Env(L"CE_DEVICE_DIR") + L"state\\" + strKey),
          m_bStop(false)
    {
        CreateDirectoryW((Env(L"CE_DEVICE_DIR") + L"state").c_str(), nullptr);
        testkit::WriteBytes(m_strState + L".mounted", "");
        m_thread = std::thread([this] { Serve(); });
    }
    ~CViewTooling()
    {
        m_bStop = true;
        m_thread.join();
        DeleteFileW((m_strState + L".mounted").c_str());
    }

private:
    bool Exists(const wchar_t* pszSuffix) const
    {
        return GetFileAttributesW((m_strState + pszSuffix).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    void Serve()
    {
        while (!m_bStop) {
            if (Exists(L".rawwriter")) {
                DeleteFileW((m_strState + L".mounted").c_str());
            } else if (!Exists(L".mounted")) {
                testkit::WriteBytes(m_strState + L".mounting", "");
                if (!Exists(L".rawwriter"))
                    testkit::WriteBytes(m_strState + L".mounted", "");
                DeleteFileW((m_strState + L".mounting").c_str());
            }
            Sleep(5);
        }
    }
    std::wstring m_strState;
    std::atomic<bool> m_bStop;
    std::thread m_thread;
};

// A raw write test reads each block only once the card's view has gone, so
// that nothing written through the view in between is undone; and each run
// puts its bursts elsewhere on the card.
TEST_F(FlshBench, RawWritesReadOnlyWithTheViewGoneAndMoveEachRun)
{
    std::wstring strProfile = Env(L"CE_DEVICE_DIR") + L"profile.ini";
    std::wstring strAccess = Env(L"CE_DEVICE_DIR") + L"state\\HSD1.access";
    ASSERT_TRUE(WritePrivateProfileStringW(L"faults", L"HSD1.AccessLog", L"1", strProfile.c_str()));
    BENCHSWITCHES s = {};
    s.TestRawBurstWriteUnbuffered = 1;
    std::string before = Image(L"bench.img");
    std::vector<std::vector<std::string>> runs;
    for (int nRun = 0; nRun < 2; nRun++) {
        DeleteFileW(strAccess.c_str());
        BENCHSTATS stats;
        CRecorder rec;
        {
            CViewTooling tooling(L"HSD1");
            // Each run as from a fresh start of the program.
            srand(1);
            EXPECT_TRUE(Run(L"Bench", s, stats, rec));
        }
        // "<process> read|write <first> <count> view|noview", one access a line.
        std::istringstream lines(ReadBytes(strAccess));
        std::string strPid, strOp, strFirst, strCount, strView, strLastRead;
        std::vector<std::string> writes;
        while (lines >> strPid >> strOp >> strFirst >> strCount >> strView) {
            std::string strBlock = strFirst + " " + strCount;
            if (strOp == "read") {
                strLastRead = strBlock + " " + strView;
                continue;
            }
            EXPECT_EQ(strLastRead, strBlock + " noview") << "block " << strBlock << " was read under the view";
            writes.push_back(strBlock);
        }
        EXPECT_GE(writes.size(), 9u * 5u) << "not every burst wrote";
        runs.push_back(writes);
    }
    EXPECT_NE(runs[0], runs[1]) << "both runs wrote the same blocks";
    EXPECT_TRUE(Image(L"bench.img") == before) << "the card changed";
    WritePrivateProfileStringW(L"faults", L"HSD1.AccessLog", nullptr, strProfile.c_str());
}

TEST_F(FlshBench, MainStoreRunsOnlyTheBufferedAndGeneralTests)
{
    BENCHSWITCHES s = AllTests();
    s.TestFSUnbufferedRead = s.TestFSUnbufferedWrite = 1;
    BENCHSTATS stats;
    CRecorder rec;
    EXPECT_TRUE(Run(L"\\", s, stats, rec));
    EXPECT_EQ(rec.Of(BENCH_EVT_TEST_START), (std::vector<DWORD>{2, 3, 4}));
    EXPECT_EQ(stats.m_qwHardwareIndex, 0u);
    EXPECT_EQ(stats.m_strMediaDescription, CString(L"RAM file system"));
    EXPECT_EQ(stats.m_strIdentity.Right(4), CString(L" RAM"));
    EXPECT_FALSE(TempTreeLeft(L""));
}

TEST(FlshBenchSpeed, StaysBelowTheFailureMarkAndNeverDividesByZero)
{
    const struct {
        ULONGLONG qwBytes;
        DWORD dwMs;
        DWORD dwSpeed;
    } cases[] = {
        {1048576, 1000, 1048576},
        {2097152, 0, 2097152000u},                 // 0 ms counts as 1
        {5ull * 2097152, 1, 0xFFFFFFFE},           // 10 GB/s of a fast image
        {0xFFFFFFFFull * 1000, 1000, 0xFFFFFFFE},  // exactly the mark
        {0, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFlshBench::BurstSpeed(c.qwBytes, c.dwMs), c.dwSpeed) << c.qwBytes << " in " << c.dwMs;
    // On the performance counter: bytes over the span they took, once.
    const struct {
        ULONGLONG qwBytes, qwTicks, qwFrequency;
        DWORD dwSpeed;
    } ticks[] = {
        {5 * 4096, 20000, 10000000, 10240000},       // five 4 KiB blocks in 2 ms: 10 MB/s, not 50
        {1048576, 3, 3, 1048576},                    // a slow counter divides evenly too
        {0xFFFFFFFFull * 1000000, 10, 10000000, 0xFFFFFFFE},  // no 64-bit overflow past the mark
        {4096, 0, 10000000, 0xFFFFFFFE},             // no span counts as one step
        {0, 100, 10000000, 0},
    };
    for (const auto& c : ticks)
        EXPECT_EQ(CFlshBench::BurstSpeed(c.qwBytes, c.qwTicks, c.qwFrequency), c.dwSpeed)
            << c.qwBytes << " in " << c.qwTicks << " steps of 1/" << c.qwFrequency;
    EXPECT_EQ(CFlshBench::GetTestFileSize(0x1FF8), 2097152u);
    EXPECT_EQ(CFlshBench::GetTestFileSize(1), 512u);
    EXPECT_EQ(CFlshBench::GetTestFileSize(0x8001), 16777216u);
    EXPECT_EQ(CFlshBench::GetTestFileSize(0), 0u);
}

TEST_F(FlshBench, ResultsFileOfTheIndependentWriterLoadsAndDamagedOnesAreRefused)
{
    BENCHSTATS stats;
    CFlshBench bench;
    ASSERT_TRUE(bench.LoadBenchData((Results() + L"good.benchmark").c_str(), &stats));
    EXPECT_EQ(Flat(stats), ReadBytes(Results() + L"good.expect"));
    EXPECT_EQ(stats.m_strFileName, CString((Results() + L"good.benchmark").c_str()));

    const struct {
        const wchar_t* pszFile;
        const char* pszLine;
    } damaged[] = {
        {L"version3.benchmark", "Unknown version!"},
        {L"signature.benchmark", "Invalid signature!"},
        {L"truncated.benchmark", "is damaged or ends early"},
        {L"n33.benchmark", "Invalid number of values per series (33)!"},
        {L"longstring.benchmark", "is damaged or ends early"},
    };
    const std::string good = Flat(stats);
    for (const auto& d : damaged) {
        SCOPED_TRACE(testkit::Utf8(d.pszFile));
        AppLogTruncate();
        EXPECT_FALSE(bench.LoadBenchData((Results() + d.pszFile).c_str(), &stats));
        EXPECT_TRUE(Logged(d.pszLine));
        EXPECT_EQ(Flat(stats), good) << "a refused file changed the record";
    }

    // The folder scan passes over every damaged file and keeps the good one.
    AppLogTruncate();
    EXPECT_EQ(bench.EnumerateBenchmarkData(Results().c_str()), 1);
    ASSERT_EQ(bench.m_arrAllSamples.size(), 1u);
    EXPECT_EQ(bench.m_arrAllSamples[0].m_strName, stats.m_strIdentity);
    EXPECT_TRUE(Logged("signature.benchmark' has an incompatible file signature"));
    EXPECT_TRUE(Logged("Could not load benchmark file"));
}

TEST(FlshBenchSamples, ComparisonHoldsTheCurrentResultAndTheFiveFastestOthers)
{
    CFlshBench bench;
    for (int i = 0; i < 10; i++) {
        CString name;
        name.Format(L"sample %d", i);
        bench.m_arrAllSamples.push_back({name, (ULONGLONG)(i % 4 == 3 ? 0 : 1000 * i), (ULONGLONG)i});
    }
    BENCHSTATS current;
    CFlshBench::ResetStats(&current);
    current.m_strIdentity = L"sample 8";
    current.m_qwHardwareIndex = 8000;
    current.m_qwFileIndex = 8;
    bench.SortBenchmarkSamplesByHardwareIndex();
    for (size_t i = 1; i < bench.m_arrAllSamples.size(); i++)
        EXPECT_GE(bench.m_arrAllSamples[i - 1].m_qwHardwareIndex, bench.m_arrAllSamples[i].m_qwHardwareIndex);
    EXPECT_EQ(bench.LoadBenchmarkComparisonSamples(5, &current), 6);
    std::vector<CString> names;
    for (const BENCHSAMPLE& s : bench.m_arrComparisonSamples)
        names.push_back(s.m_strName);
    // The copy of the current result (8) and those without hardware index (3, 7) are skipped.
    EXPECT_EQ(names,
              (std::vector<CString>{L"sample 8", L"sample 9", L"sample 6", L"sample 5", L"sample 4", L"sample 2"}));
}
