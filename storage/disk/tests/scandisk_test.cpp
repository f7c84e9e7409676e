// The volume checker on damaged images made by scandisk_images.py: what it
// reports without writing, the repairs that scandisk_verify.py then checks
// with fsck.fat and mtools, and how it acts on its sink's answers.
#include "fat_test_util.h"
#include "ScanDisk.h"

#include <gtest/gtest.h>

using namespace fattest;

namespace {

std::wstring Image(const std::string& name) { return ImagePath(name); }

// The cases listed in <list>; SCANDISK_FAT (12, 16 or 32) keeps the images
// of that FAT width only, so that each width can run as a test of its own.
std::vector<std::string> ListedCases(const char* list, const char* prefix, bool bAllWidths = false)
{
    const char* width = bAllWidths ? NULL : getenv("SCANDISK_FAT");
    std::string keep = width ? std::string(prefix) + width + "_" : std::string();
    std::vector<std::string> out;
    for (const std::string& l : ReadLines(HostPath(ImagesDir() + "/" + list)))
        if (!l.empty() && l.compare(0, keep.size(), keep) == 0)
            out.push_back(l);
    return out;
}

std::vector<std::string> Names() { return ListedCases("images.txt", "sd"); }

DWORD ExpectedFlags(const std::string& name)
{
    auto keys = ReadKeys(ImagePath(name, ".expect"));
    return (DWORD)strtoul(keys["flags"].c_str(), NULL, 16);
}

// Left for scandisk_verify.py.
std::wstring OutImage(const std::string& name) { return testkit::Artifact("scandisk_out\\" + name + ".img"); }

void RepairOptions(CScanDisk& sd)
{
    sd.m_bVerifyOnly = FALSE;
    sd.m_bAbortOnFirstError = FALSE;
    sd.m_bAutoFix = TRUE;
    sd.m_bDiscardLostClusters = FALSE;
}

// Records every event and answers questions from a script.
class CScriptSink : public IScanDiskEvents {
public:
    LONG OnEvent(DWORD code, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD, DWORD) override
    {
        m_events.push_back(code);
        static const DWORD kQuestions[] = {
            SCANDISK_EVENT_FIX_DISCARD_LOST,
            SCANDISK_EVENT_FIX_DISCARD_INVALID,
            SCANDISK_EVENT_FIX_DISCARD_LOST_FOLDER,
            SCANDISK_EVENT_FIX_SAVE_LOST_CHAIN,
            SCANDISK_EVENT_FIX_CROSS_LINKED,
            SCANDISK_EVENT_FIX_CORRUPTED,
            SCANDISK_EVENT_FIX_CYCLED,
            SCANDISK_EVENT_FIX_FATS,
            SCANDISK_EVENT_FIX_DOT_ENTRY,
            SCANDISK_EVENT_FIX_ORPHANED_LFN,
        };
        if (std::find(std::begin(kQuestions), std::end(kQuestions), code) == std::end(kQuestions))
            return 0;
        if (m_scriptCode && code != m_scriptCode)
            return SCANDISK_ANSWER_NO;
        LONG a = m_next < m_answers.size() ? m_answers[m_next] : m_default;
        m_next++;
        return a;
    }
    size_t Count(DWORD code) const { return std::count(m_events.begin(), m_events.end(), code); }

    std::vector<LONG> m_answers;
    LONG m_default = SCANDISK_ANSWER_NO;
    size_t m_next = 0;
    DWORD m_scriptCode = 0;  // when set, other questions are answered no
    std::vector<DWORD> m_events;
};

struct MemVolume {
    explicit MemVolume(const std::string& name) : io(LoadImage_(name)) { Open(); }
    explicit MemVolume(std::vector<BYTE> data) : io(new CMemSectorIO(std::move(data))) { Open(); }
    void Open()
    {
        CFATHelper::SetSectorIO(io.get());
        ok = CFATHelper::FATInit(&vol, L"DSK1:");
    }
    ~MemVolume()
    {
        if (ok)
            CFATHelper::FATClose(&vol);
    }
    static std::unique_ptr<CMemSectorIO> LoadImage_(const std::string& name)
    {
        return std::unique_ptr<CMemSectorIO>(new CMemSectorIO(ReadFileBytes(Image(name))));
    }
    // Closes the volume, writing out what it still holds, and returns its bytes.
    const std::vector<BYTE>& Close()
    {
        if (ok)
            CFATHelper::FATClose(&vol);
        ok = FALSE;
        return io->m_data;
    }
    std::unique_ptr<CMemSectorIO> io;
    FATVOLUME vol;
    BOOL ok = FALSE;
};

// A copy of an image in scandisk_out, opened for repairs and left there for
// scandisk_verify.py.
struct OutVolume {
    explicit OutVolume(const std::string& name)
    {
        std::wstring out = OutImage(name);
        ok = ::CopyFileW(Image(name).c_str(), out.c_str(), FALSE) && io.Open(out.c_str(), TRUE);
        if (ok) {
            CFATHelper::SetSectorIO(&io);
            ok = CFATHelper::FATInit(&vol, L"DSK1:");
        }
    }
    ~OutVolume() { Close(); }
    BOOL Close()
    {
        BOOL bClosed = ok && CFATHelper::FATClose(&vol);
        ok = FALSE;
        io.Close();
        return bClosed;
    }
    CFATImageIO io;
    FATVOLUME vol;
    BOOL ok = FALSE;
};

// Checks an image in memory without repairing: nothing may be written.
// Returns the result flags.
DWORD CheckWithoutWriting(const std::string& name, IScanDiskEvents* pSink)
{
    std::vector<BYTE> before = ReadFileBytes(Image(name));
    MemVolume m(name);
    EXPECT_TRUE(m.ok);
    if (!m.ok)
        return 0;
    CScanDisk sd;
    sd.SetSink(pSink);
    EXPECT_TRUE(sd.ScanVolume(&m.vol));
    EXPECT_TRUE(m.Close() == before) << "the check wrote to the volume";
    return sd.GetResult();
}

}  // namespace

TEST(ScanDiskCheck, ReportsEachDamageWithoutWriting)
{
    std::vector<std::string> names = Names();
    ASSERT_EQ(ListedCases("images.txt", "sd", true).size(), 99u);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ScopedSettings set;
        CLogCapture log;
        CScriptSink sink;
        DWORD flags = CheckWithoutWriting(name, &sink);
        EXPECT_EQ(sink.Count(SCANDISK_EVENT_START), 1u);
        EXPECT_EQ(sink.m_events.back(), (DWORD)SCANDISK_EVENT_END);
        EXPECT_EQ(flags, ExpectedFlags(name)) << log.Dump();
    }
}

TEST(ScanDiskRepair, RepairsEveryDamageToACleanVolume)
{
    for (const std::string& name : Names()) {
        SCOPED_TRACE(name);
        ScopedSettings set;
        CLogCapture log;
        OutVolume v(name);
        ASSERT_TRUE(v.ok);
        CScanDisk sd;
        RepairOptions(sd);
        ASSERT_TRUE(sd.ScanVolume(&v.vol));
        EXPECT_EQ(sd.GetResult(), ExpectedFlags(name));
        // One repair run leaves nothing for a second check to find; FAT
        // copies that differed were made equal first, then walked.
        EXPECT_GT(sd.GetCounter(SDC_FILES), 0);
        CScanDisk check;
        ASSERT_TRUE(check.ScanVolume(&v.vol));
        EXPECT_EQ(check.GetResult(), 0u) << log.Dump();
        EXPECT_EQ(check.GetCounter(SDC_LOST_FOUND), 0);
        EXPECT_TRUE(v.Close());
    }
}

TEST(ScanDiskAnswers, LostClusterQuestionsFollowTheAnswerContract)
{
    struct Case {
        const char* what;
        bool sink;
        std::vector<LONG> answers;
        LONG fallback;
        size_t questions;
        LONG discarded;
        bool aborted;
    };
    const Case cases[] = {
        {"no sink", false, {}, SCANDISK_ANSWER_NO, 0, 0, false},
        {"yes each", true, {}, SCANDISK_ANSWER_YES, 3, 3, false},
        {"no each", true, {}, SCANDISK_ANSWER_NO, 3, 0, false},
        {"yes to all", true, {SCANDISK_ANSWER_YESTOALL}, SCANDISK_ANSWER_NO, 1, 3, false},
        {"no then yes to all", true, {SCANDISK_ANSWER_NO, SCANDISK_ANSWER_YESTOALL}, SCANDISK_ANSWER_NO, 2, 2, false},
        {"no to all", true, {SCANDISK_ANSWER_NOTOALL}, SCANDISK_ANSWER_YES, 1, 0, false},
        {"cancel", true, {IDCANCEL}, SCANDISK_ANSWER_YES, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedSettings set;
        CLogCapture log;
        MemVolume m("sd16_lost");
        ASSERT_TRUE(m.ok);
        CScanDisk sd;
        sd.m_bVerifyOnly = FALSE;
        sd.m_bDiscardLostClusters = TRUE;
        CScriptSink sink;
        sink.m_answers = c.answers;
        sink.m_default = c.fallback;
        if (c.sink)
            sd.SetSink(&sink);
        ASSERT_TRUE(sd.ScanVolume(&m.vol));
        EXPECT_EQ(sink.Count(SCANDISK_EVENT_FIX_DISCARD_LOST), c.questions);
        EXPECT_EQ(sd.GetCounter(SDC_LOST_FOUND), 3);
        EXPECT_EQ(sd.GetCounter(SDC_LOST_DISCARDED), c.discarded);
        EXPECT_EQ(sink.Count(SCANDISK_EVENT_ABORTED), c.aborted ? 1u : 0u);
        EXPECT_EQ(sd.IsUserAborted() != FALSE, c.aborted);
        if (c.sink && !c.aborted) {
            EXPECT_EQ(sink.Count(SCANDISK_EVENT_LOST_DISCARDED), (size_t)c.discarded);
        }
        CScanDisk again;
        ASSERT_TRUE(again.ScanVolume(&m.vol));
        EXPECT_EQ(again.GetCounter(SDC_LOST_FOUND), 3 - c.discarded);
    }
}

TEST(ScanDiskRepair, RecoveryFileTakesTheFirstFreeNumber)
{
    ScopedSettings set;
    CLogCapture log;
    MemVolume m("sd32_lost");
    ASSERT_TRUE(m.ok);
    ASSERT_TRUE(CFATHelper::CreateFile(&m.vol, L"\\", L"FILE0001.CHK", 0, 0));
    ASSERT_TRUE(CFATHelper::CreateFile(&m.vol, L"\\", L"FILE0002.CHK", 0, 0));
    CScanDisk sd;
    RepairOptions(sd);
    ASSERT_TRUE(sd.ScanVolume(&m.vol));
    ASSERT_EQ(sd.m_arrLostChains.size(), 1u);
    EXPECT_EQ(sd.m_arrLostChains[0].m_strName, L"FILE0003.CHK");
    EXPECT_EQ(sd.GetCounter(SDC_FILE_CHAINS_SAVED), 1);
    FATFINDDATA find;
    ASSERT_TRUE(CFATHelper::FATFindFirst(&find, &m.vol, L"\\FILE0003.CHK"));
    EXPECT_EQ(find.m_dwSize, 3 * m.vol.GetClusterSize());
    CFATHelper::FATFindClose(&find);
}

TEST(ScanDiskCheck, ChainsSharingOnlyTheirLastClusterAreBothCrossLinked)
{
    ScopedSettings set;
    CLogCapture log;
    MemVolume m("sd12_crosslast");
    ASSERT_TRUE(m.ok);
    CScanDisk sd;
    CScriptSink sink;
    sd.SetSink(&sink);
    ASSERT_TRUE(sd.ScanVolume(&m.vol));
    ASSERT_EQ(sd.m_arrCrossLinked.size(), 2u);
    EXPECT_EQ(sink.Count(SCANDISK_EVENT_CROSS_LINKED), 2u);
    EXPECT_EQ(sd.m_arrCrossLinked[0].m_arrClusters.back(), sd.m_arrCrossLinked[1].m_arrClusters.back());
}

TEST(ScanDiskAnswers, NothingIsWrittenWithoutConsent)
{
    // Repair mode, no sink, no automatic fixing: every question is answered
    // no, so no damage of any kind may change a byte.
    const char* images[] = {"sd12_lost",      "sd16_crossmid", "sd32_loop",     "sd16_intofree",
                            "sd32_sizeshort", "sd12_beyond",   "sd32_badstart", "sd16_fatdiff",
                            "sd12_crossbad",  "sd32_dots",     "sd12_orphanlfn"};
    for (BOOL discard : {FALSE, TRUE}) {
        for (const char* image : images) {
            SCOPED_TRACE(std::string(image) + (discard ? " discarding" : " saving"));
            ScopedSettings set;
            CLogCapture log;
            std::vector<BYTE> before = ReadFileBytes(Image(image));
            MemVolume m(image);
            ASSERT_TRUE(m.ok);
            CScanDisk sd;
            sd.m_bVerifyOnly = FALSE;
            sd.m_bDiscardLostClusters = discard;
            ASSERT_TRUE(sd.ScanVolume(&m.vol));
            EXPECT_TRUE(sd.HasErrors());
            CFATHelper::FATClose(&m.vol);
            m.ok = FALSE;
            EXPECT_TRUE(m.io->m_data == before);
        }
    }
}

TEST(ScanDiskRepair, CrossLinkFixKeepsClustersTheUnfixedFileStillUses)
{
    // B (walked first, found at the shared cluster) is fixed, its partner A
    // is not: the old clusters B shared with A must stay allocated.
    ScopedSettings set;
    CLogCapture log;
    MemVolume m("sd16_crossmid");
    ASSERT_TRUE(m.ok);
    FATFINDDATA find;
    ASSERT_TRUE(CFATHelper::FATFindFirst(&find, &m.vol, L"\\A.BIN"));
    std::vector<DWORD> chainA;
    DWORD stop = 0;
    ASSERT_TRUE(CFATHelper::GetChain(&m.vol, find.m_dwFirstCluster, chainA, &stop));
    CFATHelper::FATFindClose(&find);
    ASSERT_EQ(chainA.size(), 3u);

    CScanDisk sd;
    sd.m_bVerifyOnly = FALSE;
    CScriptSink sink;
    sink.m_answers = {SCANDISK_ANSWER_YES, SCANDISK_ANSWER_NO};
    sink.m_scriptCode = 39;
    sd.SetSink(&sink);
    ASSERT_TRUE(sd.ScanVolume(&m.vol));
    ASSERT_EQ(sd.m_arrCrossLinked.size(), 2u);
    EXPECT_EQ(sd.m_arrCrossLinked[0].m_strName, L"\\B.BIN");
    EXPECT_EQ(sd.GetCounter(SDC_CROSS_FIXED), 1);
    EXPECT_EQ(sink.Count(SCANDISK_EVENT_DISCARD_CROSS_ORIGINALS), 1u);

    std::vector<DWORD> after;
    ASSERT_TRUE(CFATHelper::GetChain(&m.vol, chainA.front(), after, &stop));
    EXPECT_EQ(after, chainA);
    // B now owns a copy of its whole chain; only its lost tail is left over.
    CScanDisk check;
    ASSERT_TRUE(check.ScanVolume(&m.vol));
    EXPECT_EQ(check.GetResult() & ~(DWORD)(SCANDISK_ERROR | SCANDISK_LOST_CLUSTERS), 0u) << log.Dump();
    EXPECT_EQ(check.GetCounter(SDC_LOST_FOUND), 2);
}

TEST(ScanDiskCheck, PhasesRaiseTheirEventsInOrder)
{
    struct Case {
        const char* image;
        BOOL verifyOnly, discard;
        std::vector<DWORD> present, absent;
    };
    const Case cases[] = {
        {"sd16_clean",
         TRUE,
         FALSE,
         {SCANDISK_EVENT_START, SCANDISK_EVENT_CHECK_FATS, SCANDISK_EVENT_FAT_SECTOR, SCANDISK_EVENT_FATS_MATCH,
          SCANDISK_EVENT_FATS_CHECKED, SCANDISK_EVENT_ENUM_CHAINS, SCANDISK_EVENT_ENUM_ITEM,
          SCANDISK_EVENT_CHAINS_ENUMERATED, SCANDISK_EVENT_SEARCH_LOST, SCANDISK_EVENT_LOST_CLUSTER,
          SCANDISK_EVENT_LOST_SEARCHED, SCANDISK_EVENT_END},
         {SCANDISK_EVENT_FATS_DIFFER, SCANDISK_EVENT_CROSS_LINKED, SCANDISK_EVENT_CYCLED, SCANDISK_EVENT_CORRUPTED,
          SCANDISK_EVENT_BUILD_LOST_CHAINS, SCANDISK_EVENT_DISCARD_LOST, SCANDISK_EVENT_SAVE_LOST_CHAINS}},
        {"sd16_lost",
         TRUE,
         FALSE,
         {SCANDISK_EVENT_SEARCH_LOST, SCANDISK_EVENT_LOST_SEARCHED, SCANDISK_EVENT_BUILD_LOST_CHAINS,
          SCANDISK_EVENT_LOST_CHAIN, SCANDISK_EVENT_LOST_CHAINS_BUILT},
         {SCANDISK_EVENT_DISCARD_LOST, SCANDISK_EVENT_SAVE_LOST_CHAINS, SCANDISK_EVENT_FIX_SAVE_LOST_CHAIN,
          SCANDISK_EVENT_LOST_CHAINS_SAVED}},
        {"sd16_lost",
         FALSE,
         FALSE,
         {SCANDISK_EVENT_BUILD_LOST_CHAINS, SCANDISK_EVENT_LOST_CHAIN, SCANDISK_EVENT_LOST_CHAINS_BUILT,
          SCANDISK_EVENT_SAVE_LOST_CHAINS, SCANDISK_EVENT_FIX_SAVE_LOST_CHAIN, SCANDISK_EVENT_LOST_CHAINS_SAVED},
         {SCANDISK_EVENT_DISCARD_LOST, SCANDISK_EVENT_LOST_CHAIN_SAVED}},
        {"sd16_lost",
         FALSE,
         TRUE,
         {SCANDISK_EVENT_DISCARD_LOST, SCANDISK_EVENT_FIX_DISCARD_LOST, SCANDISK_EVENT_LOST_DISCARD_END},
         {SCANDISK_EVENT_BUILD_LOST_CHAINS, SCANDISK_EVENT_SAVE_LOST_CHAINS}},
        {"sd16_fatdiff",
         FALSE,
         TRUE,
         {SCANDISK_EVENT_CHECK_FATS, SCANDISK_EVENT_FATS_DIFFER, SCANDISK_EVENT_FATS_CHECKED, SCANDISK_EVENT_END},
         {SCANDISK_EVENT_FATS_MATCH, SCANDISK_EVENT_ENUM_CHAINS, SCANDISK_EVENT_SEARCH_LOST}},
        {"sd16_lostdir",
         FALSE,
         FALSE,
         {SCANDISK_EVENT_LOST_CHAIN, SCANDISK_EVENT_SAVE_LOST_CHAINS, SCANDISK_EVENT_FIX_DISCARD_LOST_FOLDER,
          SCANDISK_EVENT_FIX_SAVE_LOST_CHAIN, SCANDISK_EVENT_LOST_CHAINS_SAVED},
         {SCANDISK_EVENT_DISCARD_LOST}},
        {"sd16_loop",
         FALSE,
         FALSE,
         {SCANDISK_EVENT_CYCLED, SCANDISK_EVENT_FIX_CYCLED_CHAINS, SCANDISK_EVENT_FIX_CYCLED,
          SCANDISK_EVENT_CYCLED_END},
         {SCANDISK_EVENT_CROSS_LINKED, SCANDISK_EVENT_CORRUPTED}},
        {"sd16_crossmid",
         FALSE,
         FALSE,
         {SCANDISK_EVENT_CROSS_LINKED, SCANDISK_EVENT_FIX_CROSS_LINKED_CHAINS, SCANDISK_EVENT_FIX_CROSS_LINKED,
          SCANDISK_EVENT_CROSS_LINKED_END},
         {SCANDISK_EVENT_CYCLED, SCANDISK_EVENT_DISCARD_CROSS_ORIGINALS}},
        {"sd16_intofree",
         FALSE,
         FALSE,
         {SCANDISK_EVENT_CORRUPTED, SCANDISK_EVENT_FIX_CORRUPTED_CHAINS, SCANDISK_EVENT_FIX_CORRUPTED,
          SCANDISK_EVENT_CORRUPTED_END},
         {SCANDISK_EVENT_CROSS_LINKED, SCANDISK_EVENT_CYCLED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + (c.verifyOnly ? " verify" : " repair"));
        ScopedSettings set;
        CLogCapture log;
        MemVolume m(c.image);
        ASSERT_TRUE(m.ok);
        CScanDisk sd;
        sd.m_bVerifyOnly = c.verifyOnly;
        sd.m_bDiscardLostClusters = c.discard;
        CScriptSink sink;
        sd.SetSink(&sink);
        ASSERT_TRUE(sd.ScanVolume(&m.vol));
        for (DWORD e : c.present)
            EXPECT_GT(sink.Count(e), 0u) << "event " << e;
        for (DWORD e : c.absent)
            EXPECT_EQ(sink.Count(e), 0u) << "event " << e;
        ASSERT_FALSE(sink.m_events.empty());
        EXPECT_EQ(sink.m_events.front(), (DWORD)SCANDISK_EVENT_START);
        EXPECT_EQ(sink.m_events.back(), (DWORD)SCANDISK_EVENT_END);
    }
}

TEST(ScanDiskCheck, UnmirroredFAT32CopiesAreNotCompared)
{
    // With mirroring off only the active copy is kept up to date, so a
    // difference in the other copy is no damage.
    ScopedSettings set;
    CLogCapture log;
    std::vector<BYTE> data = ReadFileBytes(Image("sd32_fatdiff"));
    ASSERT_GT(data.size(), 512u);
    PutLE16(&data[40], 0x80);
    CMemSectorIO io(data);
    CFATHelper::SetSectorIO(&io);
    FATVOLUME vol;
    ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:"));
    CScanDisk sd;
    CScriptSink sink;
    sd.SetSink(&sink);
    ASSERT_TRUE(sd.ScanVolume(&vol));
    EXPECT_EQ(sd.GetResult(), 0u);
    EXPECT_EQ(sink.Count(SCANDISK_EVENT_FATS_SKIPPED), 1u);
    EXPECT_EQ(sink.Count(SCANDISK_EVENT_FATS_DIFFER), 0u);
    CFATHelper::FATClose(&vol);
}

TEST(ScanDiskRepair, LostFolderChainIsFreedAndItsFileSaved)
{
    for (const char* image : {"sd12_lostdir", "sd16_lostdir", "sd32_lostdir"}) {
        SCOPED_TRACE(image);
        ScopedSettings set;
        CLogCapture log;
        MemVolume m(image);
        ASSERT_TRUE(m.ok);
        CScanDisk sd;
        RepairOptions(sd);
        ASSERT_TRUE(sd.ScanVolume(&m.vol));
        ASSERT_EQ(sd.m_arrLostChains.size(), 2u);
        size_t folders = 0;
        for (const SCANCHAIN& c : sd.m_arrLostChains)
            if (c.m_bFolder) {
                folders++;
                EXPECT_EQ(c.m_strName, L"DIR00001.CHK");
            } else {
                EXPECT_EQ(c.m_strName, L"FILE0001.CHK");
            }
        EXPECT_EQ(folders, 1u);
        EXPECT_EQ(sd.GetCounter(SDC_FOLDER_CHAINS_DISCARDED), 1);
        EXPECT_EQ(sd.GetCounter(SDC_FILE_CHAINS_SAVED), 1);
        FATFINDDATA find;
        EXPECT_FALSE(CFATHelper::FATFindFirst(&find, &m.vol, L"\\DIR00001.CHK"));
    }
}

TEST(ScanDiskCheck, AbortOnFirstErrorStopsBeforeAnyRepair)
{
    for (const char* image : {"sd16_crossmid", "sd32_lost", "sd12_intofree"}) {
        SCOPED_TRACE(image);
        ScopedSettings set;
        CLogCapture log;
        std::vector<BYTE> before = ReadFileBytes(Image(image));
        MemVolume m(image);
        ASSERT_TRUE(m.ok);
        CScanDisk sd;
        RepairOptions(sd);
        sd.m_bAbortOnFirstError = TRUE;
        CScriptSink sink;
        sd.SetSink(&sink);
        ASSERT_TRUE(sd.ScanVolume(&m.vol));
        EXPECT_TRUE(sd.HasErrors());
        EXPECT_TRUE(sd.IsUserAborted());
        EXPECT_EQ(sd.GetResult() & SCANDISK_USER_ABORT, 0u);
        for (DWORD e :
             {SCANDISK_EVENT_DISCARD_LOST, SCANDISK_EVENT_SAVE_LOST_CHAINS, SCANDISK_EVENT_FIX_CROSS_LINKED_CHAINS,
              SCANDISK_EVENT_FIX_CORRUPTED_CHAINS, SCANDISK_EVENT_FIX_CYCLED_CHAINS})
            EXPECT_EQ(sink.Count(e), 0u) << "event " << e;
        CFATHelper::FATClose(&m.vol);
        m.ok = FALSE;
        EXPECT_TRUE(m.io->m_data == before);
    }
}

TEST(ScanDiskRepair, FatCopiesThatDifferAreRepairedOnlyWithConsent)
{
    struct Case {
        const char* what;
        BOOL verifyOnly;
        LONG answer;
        size_t questions;
        bool repaired;
        bool aborted;
    };
    const Case cases[] = {
        {"verify only", TRUE, SCANDISK_ANSWER_YES, 0, false, false},
        {"declined", FALSE, SCANDISK_ANSWER_NO, 1, false, false},
        {"cancelled", FALSE, IDCANCEL, 1, false, true},
        {"accepted", FALSE, SCANDISK_ANSWER_YES, 1, true, false},
        {"yes to all", FALSE, SCANDISK_ANSWER_YESTOALL, 1, true, false},
    };
    for (const char* image : {"sd12_fatdiff", "sd16_fatdiff", "sd32_fatdiff"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(image) + " " + c.what);
            ScopedSettings set;
            CLogCapture log;
            std::vector<BYTE> before = ReadFileBytes(Image(image));
            MemVolume m(image);
            ASSERT_TRUE(m.ok);
            const size_t bps = m.vol.m_dwBytesPerSector, fat = m.vol.m_dwSectorsPerFAT * bps;
            const size_t first = (size_t)m.vol.m_dwFirstFATSector * bps;
            ASSERT_EQ(m.vol.m_dwNumFATs, 2u);
            CScanDisk sd;
            sd.m_bVerifyOnly = c.verifyOnly;
            CScriptSink sink;
            sink.m_default = c.answer;
            sd.SetSink(&sink);
            ASSERT_TRUE(sd.ScanVolume(&m.vol));
            EXPECT_EQ(sd.GetResult() & SCANDISK_FATS_DIFFER, (DWORD)SCANDISK_FATS_DIFFER);
            EXPECT_EQ(sink.Count(SCANDISK_EVENT_FIX_FATS), c.questions);
            EXPECT_EQ(sink.Count(SCANDISK_EVENT_ABORTED), c.aborted ? 1u : 0u);
            // The walk follows only copies that agree.
            EXPECT_EQ(sink.Count(SCANDISK_EVENT_ENUM_CHAINS), c.repaired ? 1u : 0u);
            EXPECT_EQ(sink.Count(SCANDISK_EVENT_FATS_FIXED), c.repaired ? 1u : 0u);
            CFATHelper::FATClose(&m.vol);
            m.ok = FALSE;
            const std::vector<BYTE>& after = m.io->m_data;
            // The copy the file system reads never changes.
            EXPECT_TRUE(std::equal(after.begin() + first, after.begin() + first + fat, before.begin() + first));
            bool equal = std::equal(after.begin() + first, after.begin() + first + fat, after.begin() + first + fat);
            EXPECT_EQ(equal, c.repaired);
            if (!c.repaired) {
                EXPECT_TRUE(after == before);
            }
        }
    }
}

TEST(ScanDiskCheck, ChainsRunningIntoAFreeClusterEndBeforeIt)
{
    // A runs into a free cluster; B's first link goes to that same cluster.
    // Neither chain takes the free cluster, so they share nothing.
    for (const char* image : {"sd12_crossbad", "sd16_crossbad", "sd32_crossbad"}) {
        SCOPED_TRACE(image);
        ScopedSettings set;
        CLogCapture log;
        MemVolume m(image);
        ASSERT_TRUE(m.ok);
        CScanDisk sd;
        CScriptSink sink;
        sd.SetSink(&sink);
        ASSERT_TRUE(sd.ScanVolume(&m.vol));
        EXPECT_TRUE(sd.m_arrCrossLinked.empty());
        ASSERT_EQ(sd.m_arrCorrupted.size(), 2u);
        EXPECT_EQ(sd.m_arrCorrupted[0].m_strName, L"\\A.BIN");
        EXPECT_EQ(sd.m_arrCorrupted[0].m_arrClusters.size(), 2u);
        EXPECT_EQ(sd.m_arrCorrupted[1].m_strName, L"\\B.BIN");
        EXPECT_EQ(sd.m_arrCorrupted[1].m_arrClusters.size(), 1u);
        for (const SCANCHAIN& chain : sd.m_arrCorrupted) {
            DWORD v = 1;
            ASSERT_TRUE(CFATHelper::GetFATClusterValue(&m.vol, chain.m_arrClusters.back(), &v));
            EXPECT_TRUE(CFATHelper::IsNextClusterValue(&m.vol, v));
            DWORD w = 1;
            ASSERT_TRUE(CFATHelper::GetFATClusterValue(&m.vol, v, &w));
            EXPECT_EQ(w, 0u) << "the chain's last cluster is the one before the free cluster";
        }
        EXPECT_EQ(sink.Count(SCANDISK_EVENT_CORRUPTED), 2u);
        EXPECT_EQ(sink.Count(SCANDISK_EVENT_CROSS_LINKED), 0u);
    }
}

TEST(ScanDiskRepair, CrossLinkedChainsStayAsTheyAreWhenNoCopyCanBeMade)
{
    // Every free cluster is marked bad: the copies cannot be made, so both
    // chains are passed over and nothing of theirs may be freed.
    ScopedSettings set;
    CLogCapture log;
    MemVolume m("sd12_crossmid");
    ASSERT_TRUE(m.ok);
    DWORD dwBad = 0xFF7;
    for (DWORD c = 2; c <= m.vol.GetHighestCluster(); c++) {
        DWORD v = 1;
        ASSERT_TRUE(CFATHelper::GetFATClusterValue(&m.vol, c, &v));
        if (v == 0) {
            ASSERT_TRUE(CFATHelper::SetFATClusterValueAll(&m.vol, c, dwBad));
        }
    }
    CFATHelper::FlushFATCache(&m.vol);
    auto chainOf = [&](LPCWSTR path) {
        FATFINDDATA find;
        std::vector<DWORD> chain;
        DWORD stop = 0;
        if (CFATHelper::FATFindFirst(&find, &m.vol, path)) {
            CFATHelper::GetChain(&m.vol, find.m_dwFirstCluster, chain, &stop);
            CFATHelper::FATFindClose(&find);
        }
        return chain;
    };
    std::vector<DWORD> a = chainOf(L"\\A.BIN"), b = chainOf(L"\\B.BIN");
    ASSERT_EQ(a.size(), 3u);

    CScanDisk sd;
    RepairOptions(sd);
    CScriptSink sink;
    sd.SetSink(&sink);
    // The run fails: its own check afterwards still finds the cross-link.
    EXPECT_FALSE(sd.ScanVolume(&m.vol));
    EXPECT_TRUE(sd.GetResult() & SCANDISK_REPAIR_INCOMPLETE);
    EXPECT_EQ(sink.Count(SCANDISK_EVENT_REPAIR_INCOMPLETE), 1u);
    EXPECT_EQ(sd.m_arrCrossLinked.size(), 2u) << log.Dump();
    EXPECT_EQ(sd.GetCounter(SDC_CROSS_FIXED), 0);
    EXPECT_EQ(sink.Count(SCANDISK_EVENT_CROSS_LINKED_FIXED), 0u);
    EXPECT_EQ(sink.Count(SCANDISK_EVENT_DISCARD_CROSS_ORIGINALS), 0u);
    EXPECT_EQ(chainOf(L"\\A.BIN"), a);
    EXPECT_EQ(chainOf(L"\\B.BIN"), b);
    // Still cross-linked; B's old tail was saved as a recovery file, which
    // needs no free cluster, so nothing is left lost.
    CScanDisk check;
    ASSERT_TRUE(check.ScanVolume(&m.vol));
    EXPECT_EQ(check.GetResult() & SCANDISK_CROSS_LINKED, (DWORD)SCANDISK_CROSS_LINKED);
    EXPECT_EQ(sd.GetCounter(SDC_FILE_CHAINS_SAVED), 1);
    EXPECT_EQ(check.GetCounter(SDC_LOST_FOUND), 0);
}

namespace {

// The first cluster an entry of a folder stores, read back through the engine.
DWORD StoredFirst(FATVOLUME* pVol, LPCWSTR pszFolder, DWORD dwIndex)
{
    FATFINDDATA find;
    if (!CFATHelper::FATFindFirst(&find, pVol, pszFolder))
        return 0xFFFFFFFF;
    FATFINDDATA pos;
    pos.m_pVolume = pVol;
    pos.m_dwFoundUnit = find.m_dwFirstCluster;
    pos.m_dwFoundIndex = dwIndex;
    CFATHelper::FATFindClose(&find);
    BYTE e[32];
    if (!CFATHelper::ReadDirEntry(pVol, &pos, e))
        return 0xFFFFFFFF;
    return GetLE16(e + 26) | (pVol->m_bFATType == FAT_TYPE_FAT32 ? GetLE16(e + 20) << 16 : 0);
}

DWORD FirstOf(FATVOLUME* pVol, LPCWSTR pszPath)
{
    FATFINDDATA find;
    if (!CFATHelper::FATFindFirst(&find, pVol, pszPath))
        return 0xFFFFFFFF;
    DWORD c = find.m_dwFirstCluster;
    CFATHelper::FATFindClose(&find);
    return c;
}

}  // namespace

TEST(ScanDiskFolders, DotEntriesThatPointElsewhereAreFoundAndRewritten)
{
    for (const char* image : {"sd12_dots", "sd16_dots", "sd32_dots"}) {
        SCOPED_TRACE(image);
        ScopedSettings set;
        CLogCapture log;
        MemVolume m(image);
        ASSERT_TRUE(m.ok);
        const bool fat32 = m.vol.m_bFATType == FAT_TYPE_FAT32;
        const DWORD sub = FirstOf(&m.vol, L"\\SUB"), deep = FirstOf(&m.vol, L"\\SUB\\DEEP");
        const DWORD a = FirstOf(&m.vol, L"\\A.BIN");
        struct Finding {
            std::wstring folder;
            DWORD index, stored, expected;
        };
        std::vector<Finding> expected = {{L"\\SUB", 0, a, sub}};
        if (fat32)
            expected.push_back({L"\\SUB\\DEEP", 0, deep | 0x10000, deep});
        expected.push_back({L"\\SUB\\DEEP", 1, 0, sub});

        CScanDisk sd;
        CScriptSink sink;
        sd.SetSink(&sink);
        ASSERT_TRUE(sd.ScanVolume(&m.vol));
        ASSERT_EQ(sd.m_arrBadDots.size(), expected.size()) << log.Dump();
        for (size_t i = 0; i < expected.size(); i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sd.m_arrBadDots[i].m_strFolder, expected[i].folder);
            EXPECT_EQ(sd.m_arrBadDots[i].m_dwIndex, expected[i].index);
            EXPECT_EQ(sd.m_arrBadDots[i].m_dwStored, expected[i].stored);
            EXPECT_EQ(sd.m_arrBadDots[i].m_dwExpected, expected[i].expected);
        }
        EXPECT_EQ(sink.Count(SCANDISK_EVENT_BAD_DOT_ENTRY), expected.size());
        EXPECT_EQ(sink.Count(SCANDISK_EVENT_FIX_DOT_ENTRY), 0u);
        // The root's ".." rule: a folder in the root keeps 0, also on FAT32.
        EXPECT_EQ(StoredFirst(&m.vol, L"\\SUB", 1), 0u);

        CScanDisk fix;
        RepairOptions(fix);
        ASSERT_TRUE(fix.ScanVolume(&m.vol));
        EXPECT_EQ(fix.GetCounter(SDC_DOT_ENTRIES_FIXED), (LONG)expected.size());
        EXPECT_EQ(StoredFirst(&m.vol, L"\\SUB", 0), sub);
        EXPECT_EQ(StoredFirst(&m.vol, L"\\SUB", 1), 0u);
        EXPECT_EQ(StoredFirst(&m.vol, L"\\SUB\\DEEP", 0), deep);
        EXPECT_EQ(StoredFirst(&m.vol, L"\\SUB\\DEEP", 1), sub);
        EXPECT_TRUE(log.Contains(L"  Updated the '..' entry of '\\SUB\\DEEP' to point at cluster " +
                                 std::to_wstring(sub) + L"..."));
    }
}

TEST(ScanDiskFolders, OrphanedLongNamesAreDeletedAndIntactOnesKept)
{
    for (const char* image : {"sd12_orphanlfn", "sd16_orphanlfn", "sd32_orphanlfn"}) {
        SCOPED_TRACE(image);
        ScopedSettings set;
        CLogCapture log;
        MemVolume m(image);
        ASSERT_TRUE(m.ok);
        CScanDisk sd;
        CScriptSink sink;
        sd.SetSink(&sink);
        ASSERT_TRUE(sd.ScanVolume(&m.vol));
        // The stray run in the root and the run whose checksum no longer
        // matches its short name; the eight intact long names are no finding,
        // also the one that runs across a cluster boundary.
        ASSERT_EQ(sd.m_arrOrphanedLFN.size(), 2u) << log.Dump();
        EXPECT_EQ(sd.m_arrOrphanedLFN[0].m_strFolder, L"\\");
        EXPECT_EQ(sd.m_arrOrphanedLFN[0].m_arrEntries.size(), 2u);
        EXPECT_EQ(sd.m_arrOrphanedLFN[1].m_strFolder, L"\\SUB");
        EXPECT_EQ(sd.m_arrOrphanedLFN[1].m_arrEntries.size(), 2u);
        EXPECT_EQ(sink.Count(SCANDISK_EVENT_ORPHANED_LFN), 2u);

        CScanDisk fix;
        RepairOptions(fix);
        ASSERT_TRUE(fix.ScanVolume(&m.vol));
        EXPECT_EQ(fix.GetCounter(SDC_LFN_RUNS_DELETED), 2);
        EXPECT_TRUE(log.Contains(L"  Deleted 2 orphaned long-name entries in '\\SUB'..."));
        FATFINDDATA find;
        ASSERT_TRUE(CFATHelper::FATFindFirst(&find, &m.vol, L"\\SUB\\LONGFX~1.BIN"));
        CFATHelper::FATFindClose(&find);
        for (int i = 0; i < 8; i++) {
            wchar_t name[64];
            swprintf(name, 64, L"\\SUB\\Valid long name %02d.bin", i);
            EXPECT_TRUE(CFATHelper::FATFindFirst(&find, &m.vol, name)) << i;
            CFATHelper::FATFindClose(&find);
        }
    }
}

TEST(ScanDiskAnswers, FolderEntryRepairsFollowTheAnswerContract)
{
    struct Case {
        const char* image;
        DWORD question;
        ScanDiskCounter fixed;
        std::vector<LONG> answers;
        LONG fallback;
        size_t questions;
        LONG repaired;
        bool aborted;
    };
    const DWORD kDot = SCANDISK_EVENT_FIX_DOT_ENTRY, kLfn = SCANDISK_EVENT_FIX_ORPHANED_LFN;
    const Case cases[] = {
        {"sd16_dots", kDot, SDC_DOT_ENTRIES_FIXED, {}, SCANDISK_ANSWER_NO, 2, 0, false},
        {"sd16_dots", kDot, SDC_DOT_ENTRIES_FIXED, {SCANDISK_ANSWER_NO}, SCANDISK_ANSWER_YES, 2, 1, false},
        {"sd16_dots", kDot, SDC_DOT_ENTRIES_FIXED, {SCANDISK_ANSWER_YESTOALL}, SCANDISK_ANSWER_NO, 1, 2, false},
        {"sd16_dots", kDot, SDC_DOT_ENTRIES_FIXED, {SCANDISK_ANSWER_NOTOALL}, SCANDISK_ANSWER_YES, 1, 0, false},
        {"sd16_dots", kDot, SDC_DOT_ENTRIES_FIXED, {IDCANCEL}, SCANDISK_ANSWER_YES, 1, 0, true},
        {"sd32_orphanlfn", kLfn, SDC_LFN_RUNS_DELETED, {}, SCANDISK_ANSWER_NO, 2, 0, false},
        {"sd32_orphanlfn", kLfn, SDC_LFN_RUNS_DELETED, {SCANDISK_ANSWER_YES}, SCANDISK_ANSWER_NO, 2, 1, false},
        {"sd32_orphanlfn", kLfn, SDC_LFN_RUNS_DELETED, {SCANDISK_ANSWER_YESTOALL}, SCANDISK_ANSWER_NO, 1, 2, false},
        {"sd32_orphanlfn", kLfn, SDC_LFN_RUNS_DELETED, {IDCANCEL}, SCANDISK_ANSWER_YES, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " " + std::to_string(c.answers.empty() ? c.fallback : c.answers[0]));
        ScopedSettings set;
        CLogCapture log;
        std::vector<BYTE> before = ReadFileBytes(Image(c.image));
        MemVolume m(c.image);
        ASSERT_TRUE(m.ok);
        CScanDisk sd;
        sd.m_bVerifyOnly = FALSE;
        CScriptSink sink;
        sink.m_answers = c.answers;
        sink.m_default = c.fallback;
        sink.m_scriptCode = c.question;
        sd.SetSink(&sink);
        ASSERT_TRUE(sd.ScanVolume(&m.vol));
        EXPECT_EQ(sink.Count(c.question), c.questions);
        EXPECT_EQ(sd.GetCounter(c.fixed), c.repaired);
        EXPECT_EQ(sd.IsUserAborted() != FALSE, c.aborted);
        DWORD dwResult = c.question == kDot ? SCANDISK_EVENT_DOT_ENTRY_FIXED : SCANDISK_EVENT_ORPHANED_LFN_FIXED;
        if (!c.aborted) {
            EXPECT_EQ(sink.Count(dwResult), (size_t)c.repaired);
        }
        // What was declined is still there for the next check.
        CScanDisk again;
        ASSERT_TRUE(again.ScanVolume(&m.vol));
        EXPECT_EQ(again.m_arrBadDots.size() + again.m_arrOrphanedLFN.size(), (size_t)(2 - c.repaired));
        CFATHelper::FATClose(&m.vol);
        m.ok = FALSE;
        if (c.repaired == 0) {
            EXPECT_TRUE(m.io->m_data == before);
        }
    }
}

TEST(ScanDiskRepair, EmptyFileInAnotherChainLetsGoOfIt)
{
    for (const char* image : {"sd12_emptycross", "sd16_emptycross", "sd32_emptycross"}) {
        SCOPED_TRACE(image);
        ScopedSettings set;
        CLogCapture log;
        MemVolume m(image);
        ASSERT_TRUE(m.ok);
        std::vector<DWORD> a, after;
        DWORD stop = 0;
        ASSERT_TRUE(CFATHelper::GetChain(&m.vol, FirstOf(&m.vol, L"\\A.BIN"), a, &stop));
        CScanDisk sd;
        RepairOptions(sd);
        ASSERT_TRUE(sd.ScanVolume(&m.vol)) << log.Dump();
        bool bEmptyFound = false;
        for (const SCANCHAIN& chain : sd.m_arrCrossLinked)
            bEmptyFound = bEmptyFound || chain.m_strName == L"\\EMPTY.TXT";
        EXPECT_TRUE(bEmptyFound);
        EXPECT_EQ(FirstOf(&m.vol, L"\\EMPTY.TXT"), 0u);
        // A owns a chain as long as before, on clusters of its own.
        ASSERT_TRUE(CFATHelper::GetChain(&m.vol, FirstOf(&m.vol, L"\\A.BIN"), after, &stop));
        EXPECT_EQ(after.size(), a.size());
        EXPECT_EQ(sd.GetResult() & SCANDISK_REPAIR_INCOMPLETE, 0u);
    }
}

TEST(ScanDiskCheck, LabelBitOutsideTheRootMarksAnOrdinaryEntry)
{
    // The file's chain is walked: its clusters are neither lost nor saved.
    for (const char* image : {"sd12_labelsub", "sd16_labelsub", "sd32_labelsub"}) {
        for (BOOL verifyOnly : {TRUE, FALSE}) {
            SCOPED_TRACE(std::string(image) + (verifyOnly ? " verify" : " repair"));
            ScopedSettings set;
            CLogCapture log;
            std::vector<BYTE> before = ReadFileBytes(Image(image));
            MemVolume m(image);
            ASSERT_TRUE(m.ok);
            CScanDisk sd;
            RepairOptions(sd);
            sd.m_bVerifyOnly = verifyOnly;
            ASSERT_TRUE(sd.ScanVolume(&m.vol));
            EXPECT_EQ(sd.GetResult(), 0u) << log.Dump();
            EXPECT_EQ(sd.GetCounter(SDC_LOST_FOUND), 0);
            EXPECT_TRUE(m.Close() == before);
        }
    }
}

TEST(ScanDiskRepair, ReservedValuesNoChainReachesAreFreed)
{
    for (const char* image : {"sd12_reserved", "sd16_reserved", "sd32_reserved"}) {
        SCOPED_TRACE(image);
        ScopedSettings set;
        CLogCapture log;
        MemVolume m(image);
        ASSERT_TRUE(m.ok);
        CScanDisk sd;
        RepairOptions(sd);
        sd.m_bDiscardLostClusters = TRUE;
        ASSERT_TRUE(sd.ScanVolume(&m.vol)) << log.Dump();
        EXPECT_EQ(sd.GetResult(), (DWORD)(SCANDISK_ERROR | SCANDISK_INVALID_VALUE));
        ASSERT_EQ(sd.m_arrInvalidClusters.size(), 2u);
        EXPECT_EQ(sd.GetCounter(SDC_INVALID_DISCARDED), 2);
        for (DWORD c : sd.m_arrInvalidClusters) {
            DWORD v = 1;
            ASSERT_TRUE(CFATHelper::GetFATClusterValue(&m.vol, c, &v));
            EXPECT_EQ(v, 0u) << c;
        }
    }
}

TEST(ScanDiskRepair, RootFolderKeepsItsClustersWhenAChainRunsIntoThem)
{
    ScopedSettings set;
    CLogCapture log;
    MemVolume m("sd32_intoroot");
    ASSERT_TRUE(m.ok);
    std::vector<DWORD> root, after;
    DWORD stop = 0;
    ASSERT_TRUE(CFATHelper::GetChain(&m.vol, m.vol.m_dwRootCluster, root, &stop));
    CScanDisk sd;
    RepairOptions(sd);
    ASSERT_TRUE(sd.ScanVolume(&m.vol)) << log.Dump();
    ASSERT_TRUE(CFATHelper::GetChain(&m.vol, m.vol.m_dwRootCluster, after, &stop));
    EXPECT_EQ(after, root);
    EXPECT_NE(FirstOf(&m.vol, L"\\KEEP.TXT"), 0xFFFFFFFFu);
}

TEST(ScanDiskRepair, DamageLeftAfterTheRepairsFailsTheRunAndKeepsTheDirtyFlag)
{
    // KEEP.TXT's entry becomes a second folder on SUB's cluster: a
    // cross-linked folder is left on its clusters (a copy would keep its dot
    // entries pointing at the old ones), so the checker's own check
    // afterwards still finds it.
    struct Case {
        const char* what;
        BOOL autoFix;
        BOOL result;
    };
    const Case cases[] = {{"repairs allowed", TRUE, FALSE}, {"repairs declined", FALSE, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedSettings set;
        CLogCapture log;
        MemVolume m("sd32_labelsub");
        ASSERT_TRUE(m.ok);
        DWORD sub = FirstOf(&m.vol, L"\\SUB");
        ASSERT_NE(sub, 0xFFFFFFFFu);
        FATFINDDATA find;
        ASSERT_TRUE(CFATHelper::FATFindFirst(&find, &m.vol, L"\\KEEP.TXT"));
        BYTE e[32];
        ASSERT_TRUE(CFATHelper::ReadDirEntry(&m.vol, &find, e));
        e[DIR_ATTR] = FAT_ATTR_DIRECTORY;
        PutLE16(e + 20, (WORD)(sub >> 16));
        PutLE16(e + 26, (WORD)sub);
        PutLE32(e + 28, 0);
        ASSERT_TRUE(CFATHelper::WriteDirEntry(&m.vol, &find, e));
        CFATHelper::FATFindClose(&find);
        DWORD v = 0;
        ASSERT_TRUE(CFATHelper::GetFATClusterValue(&m.vol, 1, &v));
        ASSERT_TRUE(CFATHelper::SetFATClusterValueAll(&m.vol, 1, v & ~0x08000000u));
        CFATHelper::FlushFATCache(&m.vol);

        CScanDisk sd;
        RepairOptions(sd);
        sd.m_bAutoFix = c.autoFix;
        CScriptSink sink;
        sd.SetSink(&sink);
        EXPECT_EQ(sd.ScanVolume(&m.vol), c.result) << log.Dump();
        EXPECT_TRUE(sd.GetResult() & SCANDISK_REPAIR_INCOMPLETE);
        EXPECT_TRUE(sd.GetResult() & SCANDISK_VOLUME_DIRTY);
        EXPECT_EQ(sink.Count(SCANDISK_EVENT_REPAIR_INCOMPLETE), 1u);
        EXPECT_EQ(sink.Count(SCANDISK_EVENT_VOLUME_DIRTY_CLEARED), 0u);
        EXPECT_EQ(sd.GetCounter(SDC_DIRTY_CLEARED) + sd.GetCounter(SDC_DIRTY_CLEAR_FAILED), 0) << "nothing was tried";
        ASSERT_TRUE(CFATHelper::GetFATClusterValue(&m.vol, 1, &v));
        EXPECT_EQ(v & 0x08000000u, 0u) << "the volume is still marked dirty";
    }
}

namespace {

// Writes an image with holes where it holds only zeros: hundreds of repaired
// images fit on the disk.
BOOL WriteSparseImage(const std::wstring& path, const std::vector<BYTE>& data)
{
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return FALSE;
    const size_t kBlock = 65536;
    BOOL bOK = TRUE;
    for (size_t o = 0; o < data.size() && bOK; o += kBlock) {
        size_t n = std::min(kBlock, data.size() - o);
        const BYTE* p = data.data() + o;
        if (std::all_of(p, p + n, [](BYTE b) { return b == 0; }))
            continue;
        LARGE_INTEGER at;
        at.QuadPart = (LONGLONG)o;
        DWORD written = 0;
        bOK = ::SetFilePointerEx(f, at, NULL, FILE_BEGIN) && ::WriteFile(f, p, (DWORD)n, &written, NULL) &&
              written == n;
    }
    LARGE_INTEGER end;
    end.QuadPart = (LONGLONG)data.size();
    bOK = bOK && ::SetFilePointerEx(f, end, NULL, FILE_BEGIN) && ::SetEndOfFile(f);
    ::CloseHandle(f);
    return bOK;
}

// The random cases this run takes: SCANDISK_RANDOM_CASE names one (for
// bench/scandisk_random.sh); SCANDISK_RANDOM_PART "k/n" keeps every n-th case
// of the width from the k-th on, so that a width's cases can run as several
// tests side by side.
std::vector<std::string> RandomCases()
{
    const char* only = getenv("SCANDISK_RANDOM_CASE");
    const char* part = getenv("SCANDISK_RANDOM_PART");
    unsigned k = 0, n = 1;
    if (part && (sscanf(part, "%u/%u", &k, &n) != 2 || n == 0 || k >= n))
        ADD_FAILURE() << "SCANDISK_RANDOM_PART is not k/n: " << part;
    std::vector<std::string> out;
    std::vector<std::string> all = ListedCases("random.txt", "rnd");
    for (size_t i = 0; i < all.size(); i++)
        if (only ? all[i] == only : i % n == k)
            out.push_back(all[i]);
    return out;
}

}  // namespace

// The cases scandisk_random.py made: checking writes nothing and agrees with
// fsck.fat on damaged or clean (what fsck.fat finds only in names or the
// free-cluster hint, the check may or may not find); the repair succeeds and
// a second check of the repaired volume finds nothing; the repaired images
// are left for scandisk_random_verify.py. The volumes are held in memory.
TEST(ScanDiskRandom, RandomDamageIsCheckedWithoutWritingAndRepaired)
{
    std::vector<std::string> names = RandomCases();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ScopedSettings set;
        CLogCapture log;
        std::vector<BYTE> image = ReadFileBytes(Image(name));
        ASSERT_FALSE(image.empty());
        DWORD flags = 0;
        {
            MemVolume m(image);
            ASSERT_TRUE(m.ok);
            CScanDisk sd;
            EXPECT_TRUE(sd.ScanVolume(&m.vol));
            flags = sd.GetResult();
            EXPECT_TRUE(m.Close() == image) << "the check wrote to the volume";
        }
        std::string fsck = ReadKeys(ImagePath(name, ".expect"))["fsck"];
        if (fsck == "structural") {
            EXPECT_NE(flags, 0u) << "fsck.fat finds damage, the check none\n" << log.Dump();
        } else if (fsck == "clean") {
            EXPECT_EQ(flags, 0u) << "fsck.fat calls the volume clean\n" << log.Dump();
        }
        log.Clear();
        std::vector<BYTE> repaired;
        {
            MemVolume m(std::move(image));
            ASSERT_TRUE(m.ok);
            CScanDisk sd;
            RepairOptions(sd);
            BOOL bOK = sd.ScanVolume(&m.vol);
            EXPECT_TRUE(bOK) << "damage left after the repairs (0x" << std::hex << sd.GetResult() << ")\n"
                             << log.Dump();
            EXPECT_TRUE(CFATHelper::FATClose(&m.vol));
            m.ok = FALSE;
            repaired = std::move(m.io->m_data);
        }
        EXPECT_TRUE(WriteSparseImage(OutImage(name), repaired));
        log.Clear();
        MemVolume m(std::move(repaired));
        ASSERT_TRUE(m.ok);
        CScanDisk sd;
        EXPECT_TRUE(sd.ScanVolume(&m.vol));
        EXPECT_EQ(sd.GetResult(), 0u) << "the second check finds damage\n" << log.Dump();
    }
}

TEST(ScanDiskRepair, RootFolderChainIsEndedWhereItsFATEntryIsDamaged)
{
    struct Case {
        const char* what;
        DWORD value;  // written to the root's FAT entry; 0xFFFFFFFF: beyond the volume
    };
    const Case cases[] = {{"free", 0}, {"beyond the volume", 0xFFFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedSettings set;
        CLogCapture log;
        MemVolume m("sd32_clean");
        ASSERT_TRUE(m.ok);
        DWORD r = m.vol.m_dwRootCluster;
        DWORD value = c.value == 0xFFFFFFFF ? m.vol.GetHighestCluster() + 10 : c.value;
        ASSERT_TRUE(CFATHelper::SetFATClusterValueAll(&m.vol, r, value));
        CFATHelper::FlushFATCache(&m.vol);
        CScanDisk sd;
        RepairOptions(sd);
        ASSERT_TRUE(sd.ScanVolume(&m.vol)) << log.Dump();
        EXPECT_EQ(sd.GetCounter(SDC_CORRUPTED_FIXED), 1);
        DWORD v = 0;
        ASSERT_TRUE(CFATHelper::GetFATClusterValue(&m.vol, r, &v));
        EXPECT_TRUE(CFATHelper::IsEOCValue(&m.vol, v));
        EXPECT_NE(FirstOf(&m.vol, L"\\KEEP.TXT"), 0xFFFFFFFFu);
    }
}

namespace {

// Every file's bytes as the engine reads them, by path; a chain the FAT
// breaks reads as "<broken>".
struct CFileContents : IEnumFATFS {
    BOOL EnumItem(FATFINDDATA* pFind, LPCWSTR pszFolder) override
    {
        if ((pFind->m_dwAttributes & FAT_ATTR_DIRECTORY) || (pFind->m_dwAttributes & FAT_ATTR_VOLUMEID))
            return TRUE;
        std::wstring folder = pszFolder;
        if (folder.empty() || folder.back() != L'\\')
            folder += L'\\';
        std::string& out = files[testkit::Utf8(folder + pFind->m_strName)];
        DWORD size = pFind->m_dwSize, cb = pVol->GetClusterSize();
        if (size == 0)
            return TRUE;
        std::vector<DWORD> chain;
        DWORD dwStop = 0;
        if (!CFATHelper::GetChain(pVol, pFind->m_dwFirstCluster, chain, &dwStop) ||
            (ULONGLONG)chain.size() * cb < size) {
            out = "<broken>";
            return TRUE;
        }
        std::vector<BYTE> buf(cb);
        for (DWORD c : chain) {
            if (out.size() >= size)
                break;
            if (!CFATHelper::ReadClusters(pVol, c, 1, buf.data())) {
                out = "<broken>";
                return TRUE;
            }
            out.append((const char*)buf.data(), std::min<size_t>(cb, size - out.size()));
        }
        return TRUE;
    }
    FATVOLUME* pVol = NULL;
    std::map<std::string, std::string> files;
};

std::map<std::string, std::string> FileContents(FATVOLUME* pVol)
{
    CFileContents c;
    c.pVol = pVol;
    CFATHelper::EnumFATFS(pVol, L"\\", L"*", &c, TRUE);
    return c.files;
}

// Opens the medium again as a fresh run would, repairs, checks once more.
struct RunResult {
    DWORD dwRepair = 0, dwAfter = 0;
    std::map<std::string, std::string> files;
};

RunResult RepairAndCheck(CMemSectorIO* io)
{
    RunResult r;
    CFATHelper::SetSectorIO(io);
    FATVOLUME vol;
    if (!CFATHelper::FATInit(&vol, L"DSK1:")) {
        ADD_FAILURE() << "the volume does not open";
        return r;
    }
    {
        CScanDisk sd;
        RepairOptions(sd);
        sd.ScanVolume(&vol);
        r.dwRepair = sd.GetResult();
    }
    {
        CScanDisk check;
        check.ScanVolume(&vol);
        r.dwAfter = check.GetResult();
    }
    r.files = FileContents(&vol);
    CFATHelper::FATClose(&vol);
    return r;
}

// The sectors in which a volume differs from the image it came from, for
// scandisk_cut_verify.py: per sector its number (4 bytes) and its bytes.
void SaveDiff(const std::string& name, const std::vector<BYTE>& before, const std::vector<BYTE>& after)
{
    std::string out;
    for (size_t s = 0; s * 512 < after.size(); s++) {
        if (memcmp(before.data() + s * 512, after.data() + s * 512, 512) == 0)
            continue;
        DWORD n = (DWORD)s;
        out.append((const char*)&n, 4);
        out.append((const char*)after.data() + s * 512, 512);
    }
    ASSERT_TRUE(testkit::WriteBytes(testkit::Artifact("scandisk_cut\\" + name + ".diff"), out));
}

// Diffs of an earlier run would be checked with this one's.
void ClearDiffs()
{
    std::wstring dir = testkit::Artifact("scandisk_cut\\x");
    dir.resize(dir.size() - 2);
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir + L"\\*.diff").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
        ::DeleteFileW((dir + L"\\" + fd.cFileName).c_str());
    while (::FindNextFileW(h, &fd));
    ::FindClose(h);
}

}  // namespace

// The device fails every write after the N-th, for every N of a repair run,
// in both FAT cache modes; a second, whole repair follows. It leaves a volume
// that a check finds clean, every file the whole repair keeps unchanged is
// unchanged, and the files it fixes read as it leaves them or as they were.
// scandisk_cut_verify.py checks the same volumes with fsck.fat.
TEST(ScanDiskInterrupted, RepairCutAtEveryWriteLosesNoFile)
{
    const char* images[] = {"sd12_crossmid", "sd16_crossmid", "sd32_crossmid", "sd16_crosslast",
                            "sd32_lost",     "sd12_sizelong", "sd32_fatdiff"};
    ClearDiffs();
    for (const char* image : images) {
        for (BOOL bWriteBack : {TRUE, FALSE}) {
            SCOPED_TRACE(image);
            SCOPED_TRACE(bWriteBack ? "write-back" : "write-through");
            ScopedSettings set;
            set->m_bFATCacheIsWriteBack = bWriteBack;
            CLogCapture log;
            const std::vector<BYTE> original = ReadFileBytes(Image(image));
            std::map<std::string, std::string> before, uncut;
            {
                CMemSectorIO io(original);
                CFATHelper::SetSectorIO(&io);
                FATVOLUME vol;
                ASSERT_TRUE(CFATHelper::FATInit(&vol, L"DSK1:"));
                before = FileContents(&vol);
                CFATHelper::FATClose(&vol);
            }
            CMemSectorIO whole(original);
            RunResult ref = RepairAndCheck(&whole);
            ASSERT_NE(ref.dwRepair, 0u);
            ASSERT_EQ(ref.dwAfter, 0u) << log.Dump();
            const DWORD total = whole.m_writes;
            ASSERT_GT(total, 0u);
            std::string mode = bWriteBack ? "wb" : "wt";
            SaveDiff(std::string(image) + "__" + mode + "_whole", original, whole.m_data);
            int changedByCut = 0;
            for (DWORD n = 0; n < total; n++) {
                SCOPED_TRACE(n);
                log.Clear();
                CMemSectorIO io(original);
                io.m_failAfterWrites = n;
                RepairAndCheck(&io);
                io.m_failAfterWrites = -1;
                RunResult r = RepairAndCheck(&io);
                EXPECT_EQ(r.dwAfter, 0u) << log.Dump();
                for (const auto& f : before) {
                    auto got = r.files.find(f.first);
                    auto kept = ref.files.find(f.first);
                    ASSERT_TRUE(kept != ref.files.end()) << f.first;
                    if (got == r.files.end()) {
                        ADD_FAILURE() << f.first << " is gone";
                        continue;
                    }
                    if (kept->second == f.second)
                        EXPECT_TRUE(got->second == f.second) << f.first << " changed\n" << log.Dump();
                    else
                        EXPECT_TRUE(got->second == kept->second || got->second == f.second)
                            << f.first << " is neither as it was nor as the whole repair leaves it";
                    if (got->second != kept->second)
                        changedByCut++;
                }
                SaveDiff(std::string(image) + "__" + mode + "_" + std::to_string(n), original, io.m_data);
            }
            printf("%s %s: %u cuts, %d files as they were before\n", image, bWriteBack ? "write-back" : "write-through",
                   (unsigned)total, changedByCut);
        }
    }
}

// FAT copies that differ: the repair keeps the copy the directory entries
// agree with, whichever copy that is; here the other copy lost KEEP.TXT's
// chain.
TEST(ScanDiskRepair, DifferingFatCopiesFollowTheDirectoryEntries)
{
    for (const char* image : {"sd12_clean", "sd16_clean", "sd32_clean"}) {
        for (DWORD damaged : {0u, 1u}) {
            SCOPED_TRACE(image);
            SCOPED_TRACE(damaged);
            ScopedSettings set;
            CLogCapture log;
            MemVolume m(image);
            ASSERT_TRUE(m.ok);
            std::map<std::string, std::string> before = FileContents(&m.vol);
            std::vector<DWORD> chain;
            DWORD dwStop = 0;
            ASSERT_TRUE(CFATHelper::GetChain(&m.vol, FirstOf(&m.vol, L"\\KEEP.TXT"), chain, &dwStop));
            for (DWORD c : chain)
                ASSERT_TRUE(CFATHelper::SetFATClusterValue(&m.vol, c, 0, (LONG)damaged));
            ASSERT_TRUE(CFATHelper::FlushFATCache(&m.vol));
            CScanDisk sd;
            RepairOptions(sd);
            ASSERT_TRUE(sd.ScanVolume(&m.vol)) << log.Dump();
            EXPECT_EQ(sd.GetResult(), (DWORD)(SCANDISK_ERROR | SCANDISK_FATS_DIFFER)) << log.Dump();
            EXPECT_TRUE(FileContents(&m.vol) == before);
            CScanDisk check;
            ASSERT_TRUE(check.ScanVolume(&m.vol));
            EXPECT_EQ(check.GetResult(), 0u);
        }
    }
}

// A bit flipped in the name of a "." or ".." entry (random damage found it):
// the entry stays in its slot and points where it should, so it is named
// again there, and nothing else changes.
TEST(ScanDiskFolders, DotEntryWithADamagedNameIsNamedAgain)
{
    struct Case {
        const wchar_t* folder;
        DWORD slot, byte;
        BYTE bit;
    } cases[] = {
        {L"\\SUB\\DEEP", 1, 2, 0x01},  // ".." of a subfolder: it points at SUB
        {L"\\SUB", 1, 10, 0x01},       // ".." of a root folder: it points at cluster 0
        {L"\\SUB\\DEEP", 0, 1, 0x08},  // "."
    };
    // The images with SUB\DEEP, mended first.
    for (const char* image : {"sd12_dots", "sd16_dots", "sd32_dots"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(image);
            SCOPED_TRACE(testkit::Utf8(c.folder) + " slot " + std::to_string(c.slot));
            ScopedSettings set;
            CLogCapture log;
            MemVolume m(image);
            ASSERT_TRUE(m.ok);
            {
                CScanDisk mend;
                RepairOptions(mend);
                ASSERT_TRUE(mend.ScanVolume(&m.vol));
            }
            std::map<std::string, std::string> before = FileContents(&m.vol);
            DWORD dir = FirstOf(&m.vol, c.folder);
            std::vector<BYTE> buf(m.vol.GetClusterSize()), good;
            ASSERT_TRUE(CFATHelper::ReadClusters(&m.vol, dir, 1, buf.data()));
            good = buf;
            buf[c.slot * DIR_ENTRY_SIZE + c.byte] ^= c.bit;
            ASSERT_TRUE(CFATHelper::WriteCluster(&m.vol, dir, buf.data()));
            CScanDisk sd;
            RepairOptions(sd);
            EXPECT_TRUE(sd.ScanVolume(&m.vol)) << log.Dump();
            EXPECT_TRUE(sd.GetResult() & SCANDISK_BAD_DOT_ENTRY);
            ASSERT_TRUE(CFATHelper::ReadClusters(&m.vol, dir, 1, buf.data()));
            EXPECT_TRUE(memcmp(buf.data(), good.data(), 2 * DIR_ENTRY_SIZE) == 0) << log.Dump();
            EXPECT_TRUE(FileContents(&m.vol) == before);
            CScanDisk check;
            ASSERT_TRUE(check.ScanVolume(&m.vol));
            EXPECT_EQ(check.GetResult(), 0u);
        }
    }
}
