// Bad-sector recovery on cards of a throw-away device: the failing sectors
// the card injects are exactly the ones reported, retries, the write test
// leaving the card's bytes as they were, a file view that stays writable,
// stopping, and an unknown volume.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "StorageSettings.h"
#include "Dsk.h"
#include "DskTools.h"
#include "FATHelper.h"
#include "FSUtil.h"
#include "RegHelper.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using testkit::Env;
using testkit::ReadBytes;

std::wstring Fixture() { return testkit::HostPath(Env(L"DSKTOOLS_FIXTURE")); }

std::wstring LogPath() { return Env(L"CE_DEVICE_DIR") + L"dsktools_test.log"; }
std::string Log() { return ReadBytes(LogPath()); }

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        n++;
    return n;
}

std::map<std::string, DWORD> Layout()
{
    std::map<std::string, DWORD> out;
    std::string text = ReadBytes(Fixture() + L"\\layout.txt");
    size_t p = 0;
    while (p < text.size()) {
        size_t e = text.find('\n', p);
        std::string line = text.substr(p, e == std::string::npos ? std::string::npos : e - p);
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            out[line.substr(0, eq)] = strtoul(line.c_str() + eq + 1, nullptr, 10);
        p = e == std::string::npos ? text.size() : e + 1;
    }
    return out;
}

bool SameAsOriginal(const char* card)
{
    std::wstring base = Fixture() + L"\\cards\\";
    std::wstring name(card, card + strlen(card));
    std::string now = ReadBytes(base + name + L".img"), orig = ReadBytes(base + name + L".orig");
    return !orig.empty() && now == orig;
}

struct Event {
    DWORD code, pos, total, cluster, sector;
};

// Records the observer events; can stop the run at a given position.
class CRecorder : public IFSNotify {
public:
    void Notify(LPCWSTR, LPCWSTR, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1, DWORD dwValue2) override
    {
        m_events.push_back({dwEvent, dwPos, dwTotal, dwValue1, dwValue2});
        if (m_pTools && dwEvent == DSKTOOLS_EVENT_SECTOR && dwPos == m_dwStopAt)
            m_pTools->SetAbort(TRUE);
        if (!m_strWatch.empty() && dwEvent == DSKTOOLS_EVENT_PASSED &&
            GetFileAttributesW(m_strWatch.c_str()) != INVALID_FILE_ATTRIBUTES)
            m_bWatchSeen = true;
    }
    size_t Count(DWORD code) const
    {
        return std::count_if(m_events.begin(), m_events.end(), [&](const Event& e) { return e.code == code; });
    }
    std::set<DWORD> Sectors(DWORD code) const
    {
        std::set<DWORD> out;
        for (const Event& e : m_events)
            if (e.code == code)
                out.insert(e.sector);
        return out;
    }
    std::vector<Event> m_events;
    CDskTools* m_pTools = nullptr;
    DWORD m_dwStopAt = 0xFFFFFFFF;
    // A file looked for while sectors pass, and whether it was there once.
    std::wstring m_strWatch;
    bool m_bWatchSeen = false;
};

class DskTools : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(
            CopyFileW((Fixture() + L"\\profile.ini").c_str(), (Env(L"CE_DEVICE_DIR") + L"profile.ini").c_str(), FALSE));
        for (const wchar_t* m : {L"\\Bad Card", L"\\Flaky Card", L"\\Good Card", L"\\Busy Card", L"\\Part Card"})
            CreateDirectoryW(m, nullptr);
        RegHelper::SetSettingsRoot(L"Software\\StorageTests");
        AppLogStart(LogPath().c_str());
        CDsk::Refresh();
        CFSUtil::Initialize();
        CFATHelper::SetSectorIO(NULL);
    }
    static void TearDownTestSuite()
    {
        CFSUtil::Finalize();
        CDsk::Finalize();
    }
    void SetUp() override
    {
        AppLogTruncate();
        StorageSettings().DSKTOOLS_CFG_WriteTest = 0;
    }
    void TearDown() override { StorageSettings().DSKTOOLS_CFG_WriteTest = 0; }
};

}  // namespace

TEST_F(DskTools, ReportsExactlyTheFailingSectorsOfTheCard)
{
    std::map<std::string, DWORD> layout = Layout();
    const DWORD first = layout["first"], total = layout["end"], spc = layout["spc"];
    ASSERT_GT(first, 0u);
    struct Case {
        DWORD writeTest;
        std::set<DWORD> failed;
    } cases[] = {
        // The last sector of the volume is checked too.
        {0, {1000, 1500, 1501, 1502, 2047}},
        // A sector that takes no write fails the write test, and nothing of
        // the card changes: failed writes write nothing, restores put back
        // what was there.
        {1, {1000, 1500, 1501, 1502, 1800, 2047}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writeTest ? "write test" : "read only");
        AppLogTruncate();
        StorageSettings().DSKTOOLS_CFG_WriteTest = c.writeTest;
        CDskTools tools;
        CRecorder rec;
        tools.SetNotify(&rec);
        tools.RecoverBadSectors(L"Bad Card");
        ASSERT_GE(rec.m_events.size(), 2u);
        EXPECT_EQ(rec.m_events.front().code, (DWORD)DSKTOOLS_EVENT_START);
        EXPECT_EQ(rec.m_events.front().total, total - first);
        EXPECT_EQ(rec.m_events.back().code, (DWORD)DSKTOOLS_EVENT_END);
        EXPECT_EQ(rec.Count(DSKTOOLS_EVENT_SECTOR), (size_t)(total - first));
        EXPECT_EQ(rec.Count(DSKTOOLS_EVENT_PASSED) + rec.Count(DSKTOOLS_EVENT_FAILED), (size_t)(total - first));
        EXPECT_EQ(rec.Sectors(DSKTOOLS_EVENT_FAILED), c.failed);
        for (const Event& e : rec.m_events) {
            if (e.code != DSKTOOLS_EVENT_FAILED)
                continue;
            EXPECT_EQ(e.pos, e.sector - first);
            EXPECT_EQ(e.cluster, (e.sector - first) / spc + 2);
        }
        EXPECT_EQ(tools.GetSectorsProcessed(), total - first);
        EXPECT_EQ(tools.GetSectorsToCheck(), total - first);
        EXPECT_TRUE(SameAsOriginal("bad12"));

        std::string log = Log();
        EXPECT_EQ(CountOf(log, "Failed reading sector 1000, will attempt again..."), 4u);
        EXPECT_EQ(CountOf(log, "Failed reading sector 1000 too many times, aborting..."), 1u);
        EXPECT_EQ(CountOf(log, "Verification of sector 1501 failed..."), 1u);
        EXPECT_NE(
            log.find(c.writeTest ? "Write/pattern verification is ON..." : "Write/pattern verification is OFF..."),
            std::string::npos);
        // A sector that failed its read never gets a write test.
        EXPECT_EQ(log.find("writting pattern 0x00 to sector 1000"), std::string::npos);
        if (c.writeTest) {
            EXPECT_NE(log.find("Error writting pattern 0x00 to sector 1800..."), std::string::npos);
            EXPECT_NE(log.find("Sector 1800 failed the write test..."), std::string::npos);
        }
        EXPECT_EQ(CDsk::GetHandle(), (HANDLE)0);
    }
}

TEST_F(DskTools, PartitionedCardIsCheckedUpToTheLastSectorOfItsVolume)
{
    // The data area is given in device sectors, and so is its end: the
    // volume's last sector lies past its own sector count.
    std::map<std::string, DWORD> layout = Layout();
    const DWORD first = layout["partfirst"], end = layout["partend"];
    ASSERT_GT(first, 128u);
    CDskTools tools;
    CRecorder rec;
    tools.SetNotify(&rec);
    tools.RecoverBadSectors(L"Part Card");
    ASSERT_FALSE(rec.m_events.empty());
    EXPECT_EQ(rec.m_events.front().total, end - first) << Log();
    EXPECT_EQ(rec.Count(DSKTOOLS_EVENT_SECTOR), (size_t)(end - first));
    EXPECT_EQ(rec.Sectors(DSKTOOLS_EVENT_FAILED), std::set<DWORD>{end - 1});
    EXPECT_EQ(rec.Sectors(DSKTOOLS_EVENT_SECTOR).count(first), 1u);
    EXPECT_EQ(rec.Sectors(DSKTOOLS_EVENT_SECTOR).count(first - 1), 0u);
    EXPECT_TRUE(SameAsOriginal("part12"));
}

TEST_F(DskTools, SectorThatReadsOnARetryPassesWithoutAWriteTest)
{
    StorageSettings().DSKTOOLS_CFG_WriteTest = 1;
    CDskTools tools;
    CRecorder rec;
    tools.SetNotify(&rec);
    tools.RecoverBadSectors(L"Flaky Card");
    EXPECT_EQ(rec.Count(DSKTOOLS_EVENT_FAILED), 0u);
    EXPECT_EQ(rec.Sectors(DSKTOOLS_EVENT_PASSED).count(1200), 1u);
    std::string log = Log();
    // Its first failure is the scan's block read; one of the sector's own
    // reads fails after it, the next one passes.
    EXPECT_EQ(CountOf(log, "failed, checking them one by one..."), 1u) << log;
    EXPECT_EQ(CountOf(log, "Failed reading sector 1200, will attempt again..."), 1u);
    EXPECT_EQ(CountOf(log, "too many times"), 0u);
    EXPECT_EQ(CountOf(log, "Sector 1200 failed the read test..."), 1u);
    EXPECT_EQ(log.find("pattern 0x00 to sector 1200"), std::string::npos);
    EXPECT_TRUE(SameAsOriginal("flaky12"));
}

TEST_F(DskTools, WriteTestLeavesAGoodCardByteIdentical)
{
    StorageSettings().DSKTOOLS_CFG_WriteTest = 1;
    CDskTools tools;
    CRecorder rec;
    const std::wstring request = Env(L"CE_DEVICE_DIR") + L"state\\DSK3.rawwriter";
    rec.m_strWatch = request;
    tools.SetNotify(&rec);
    tools.RecoverBadSectors(L"Good Card");
    EXPECT_GT(rec.Count(DSKTOOLS_EVENT_PASSED), 2000u);
    EXPECT_EQ(rec.Count(DSKTOOLS_EVENT_FAILED), 0u);
    EXPECT_TRUE(SameAsOriginal("good12"));
    // The test did write: it asked for the card's file view to go away first,
    // and its request ended with the run, so that the view can come back.
    EXPECT_TRUE(rec.m_bWatchSeen) << "no request for the file view while the sectors were written";
    EXPECT_EQ(GetFileAttributesW(request.c_str()), INVALID_FILE_ATTRIBUTES) << "the request outlived the run";
    EXPECT_EQ(Log().find("Error restoring"), std::string::npos);
}

TEST_F(DskTools, FileViewThatStaysWritableGetsNoWriteTest)
{
    // The tooling never takes this view away: the first write is refused,
    // the write test is given up and every sector is still read.
    std::wstring state = Env(L"CE_DEVICE_DIR") + L"state\\";
    CreateDirectoryW(state.c_str(), nullptr);
    HANDLE h = ::CreateFileW((state + L"SDM1.mounted").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ::CloseHandle(h);
    StorageSettings().DSKTOOLS_CFG_WriteTest = 1;
    CDskTools tools;
    CRecorder rec;
    tools.SetNotify(&rec);
    tools.RecoverBadSectors(L"Busy Card");
    DeleteFileW((state + L"SDM1.mounted").c_str());
    EXPECT_EQ(rec.Count(DSKTOOLS_EVENT_FAILED), 0u);
    EXPECT_EQ(rec.Count(DSKTOOLS_EVENT_PASSED), rec.Count(DSKTOOLS_EVENT_SECTOR));
    std::string log = Log();
    EXPECT_EQ(CountOf(log, "The file view of the card is still writable, the write test is not made..."), 1u) << log;
    EXPECT_EQ(log.find("Error restoring"), std::string::npos);
    EXPECT_TRUE(SameAsOriginal("busy12"));
}

TEST_F(DskTools, StopEndsTheRunBeforeTheNextSector)
{
    std::map<std::string, DWORD> layout = Layout();
    const DWORD first = layout["first"];
    CDskTools tools;
    CRecorder rec;
    rec.m_pTools = &tools;
    rec.m_dwStopAt = 100;
    tools.SetNotify(&rec);
    tools.RecoverBadSectors(L"Bad Card");
    EXPECT_EQ(rec.Count(DSKTOOLS_EVENT_SECTOR), 101u);
    EXPECT_EQ(tools.GetSectorsProcessed(), 101u);
    EXPECT_EQ(rec.m_events.back().code, (DWORD)DSKTOOLS_EVENT_END);
    std::string line = "Verified sectors " + std::to_string(first) + " thru " + std::to_string(first + 101) + " (";
    EXPECT_NE(Log().find(line), std::string::npos) << Log();
    EXPECT_EQ(CDsk::GetHandle(), (HANDLE)0);
}

TEST_F(DskTools, UnknownVolumeSendsOnlyTheEndEvent)
{
    CDskTools tools;
    EXPECT_EQ(tools.GetSectorsProcessed(), 0xFFFFFFFFu);
    CRecorder rec;
    tools.SetNotify(&rec);
    tools.RecoverBadSectors(L"No Such Card");
    ASSERT_EQ(rec.m_events.size(), 1u);
    EXPECT_EQ(rec.m_events[0].code, (DWORD)DSKTOOLS_EVENT_END);
    EXPECT_NE(Log().find(" Not FATINFO for 'No Such Card', aborting..."), std::string::npos);
    EXPECT_EQ(tools.GetSectorsProcessed(), 0xFFFFFFFFu);
}
