// The PIM cleanup's engines on the fixture builder's volumes and mail folders
// (make_pim_stores.py): which records are duplicates, which mail records and
// files are junk, and what an unreadable folder database must not cause.
#include "Cfg.h"
#include "OutlookCleanup.h"
#include "PimDupEnum.h"
#include "RegHelper.h"

#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>
#include <map>
#include <string>
#include <vector>

namespace {

const wchar_t kMapiKey[] = L"Software\\Microsoft\\MAPI";
const wchar_t kMailRoot[] = L"\\Temp\\PimTest";

std::wstring Fixture(const std::wstring& name) { return testkit::HostPath(testkit::Env(L"PIM_FIXTURES")) + L"\\" + name; }

// The fixture's record labels and their ids.
std::map<std::string, CEOID> Labels()
{
    std::map<std::string, CEOID> labels;
    std::ifstream in(testkit::Utf8(Fixture(L"labels.txt")));
    std::string label;
    unsigned long oid = 0;
    while (in >> label >> oid)
        labels[label] = (CEOID)oid;
    return labels;
}

void SetOptions(DWORD dupAppointments, DWORD dupContacts, DWORD dupTasks, DWORD mailFiles, DWORD attachmentFiles,
                DWORD integrity)
{
    CCfg::m_recPIMCleanup = {dupAppointments, dupContacts, dupTasks, mailFiles, attachmentFiles, integrity};
}

struct Finding {
    DWORD type;
    CEOID oid;
    std::string description, location;
    DWORD extra1, extra2;
    bool operator<(const Finding& o) const
    {
        return std::tie(type, oid, location, description, extra1, extra2) <
               std::tie(o.type, o.oid, o.location, o.description, o.extra1, o.extra2);
    }
    bool operator==(const Finding& o) const { return !(*this < o) && !(o < *this); }
};

void PrintTo(const Finding& f, std::ostream* os)
{
    *os << "{" << f.type << ", 0x" << std::hex << f.oid << std::dec << ", '" << f.description << "', '" << f.location
        << "', 0x" << std::hex << f.extra1 << ", 0x" << f.extra2 << std::dec << "}";
}

std::vector<Finding> Findings(const CPimDupEnum& e, bool sorted)
{
    std::vector<Finding> out;
    for (const PIMCLEANUPITEM& i : e.m_arrItems)
        out.push_back({i.dwType, i.oid, testkit::Utf8((LPCWSTR)i.strDescription),
                       testkit::Utf8((LPCWSTR)i.strLocation), i.dwExtra1, i.dwExtra2});
    if (sorted)
        std::sort(out.begin(), out.end());
    return out;
}

class PimCleanupEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CopyFileW(Fixture(L"dups.vol").c_str(), L"\\pim.vol", FALSE));
        ASSERT_TRUE(CopyFileW(Fixture(L"cemail.vol").c_str(), L"\\cemail.vol", FALSE));
        testkit::RemoveTree(kMailRoot);
        CreateDirectoryW(kMailRoot, nullptr);
        m_mail = std::wstring(kMailRoot) + L"\\Mail";
        m_attach = std::wstring(kMailRoot) + L"\\Attach";
        ASSERT_TRUE(testkit::CopyFolderFiles(Fixture(L"Mail"), m_mail));
        ASSERT_TRUE(testkit::CopyFolderFiles(Fixture(L"Attach"), m_attach));
        ASSERT_TRUE(RegHelper::SetString(m_mail.c_str(), kMapiKey, L"PropertyPath", HKEY_CURRENT_USER));
        ASSERT_TRUE(RegHelper::SetString(m_attach.c_str(), kMapiKey, L"AttachPath", HKEY_CURRENT_USER));
        m_labels = Labels();
        ASSERT_EQ(m_labels.size(), 15u);
    }
    void TearDown() override
    {
        RegHelper::DeleteKey(kMapiKey, HKEY_CURRENT_USER);
        testkit::RemoveTree(kMailRoot);
        DeleteFileW(L"\\pim.vol");
        DeleteFileW(L"\\cemail.vol");
    }
    CEOID Oid(const char* label) { return m_labels.at(label); }

    std::wstring m_mail, m_attach;
    std::map<std::string, CEOID> m_labels;
};

}  // namespace

// Only records identical in every property are duplicates; the first of a
// group stays, and a second run replaces the first run's findings.
TEST_F(PimCleanupEngine, DuplicatesAreRecordsEqualInEveryProperty)
{
    SetOptions(1, 1, 1, 0, 0, 0);
    CPimDupEnum e;
    e.EnumAll();
    const std::vector<Finding> expected = {
        {ePIM_DupAppointment, Oid("standup_2"), "Standup", "", 0, 0},
        {ePIM_DupAppointment, Oid("standup_3"), "Standup", "", 0, 0},
        {ePIM_DupContact, Oid("ann_copy"), "Ann Lee", "", 0, 0},
        {ePIM_DupTask, Oid("rent_copy"), "Pay rent", "", 0, 0},
    };
    EXPECT_EQ(Findings(e, false), expected);
    EXPECT_EQ(e.m_dwDupAppointments, 2u);
    EXPECT_EQ(e.m_dwDupContacts, 1u);
    EXPECT_EQ(e.m_dwDupTasks, 1u);
    EXPECT_EQ(e.m_dwIssues, 4u);
    ULONGLONG ullBytes = 0;
    for (const PIMCLEANUPITEM& i : e.m_arrItems) {
        EXPECT_GT(i.dwSize, 0u);
        ullBytes += i.dwSize;
    }
    EXPECT_EQ(e.m_ullIssuesBytes, ullBytes);

    e.EnumAll();
    EXPECT_EQ(Findings(e, false), expected) << "a second run must not append";
    EXPECT_EQ(e.m_dwIssues, 4u);

    // Each kind alone, and the finding types mapped to their databases.
    SetOptions(0, 0, 1, 0, 0, 0);
    e.EnumAll();
    EXPECT_EQ(Findings(e, false), (std::vector<Finding>{expected[3]}));
    const struct {
        DWORD type;
        ePDE_Database db;
    } mapping[] = {{ePIM_DupContact, ePDE_Contacts}, {ePIM_DupTask, ePDE_Tasks}, {ePIM_DupAppointment, ePDE_Appointments}};
    for (const auto& m : mapping) {
        ePDE_Database db = ePDE_Contacts;
        EXPECT_TRUE(CPimDupEnum::DatabaseOfDupType(m.type, db));
        EXPECT_EQ(db, m.db) << m.type;
        EXPECT_EQ(CPimDupEnum::DupTypeOf(m.db), m.type);
    }
    ePDE_Database db = ePDE_Contacts;
    EXPECT_FALSE(CPimDupEnum::DatabaseOfDupType(ePIM_DanglingMessage, db));
}

TEST_F(PimCleanupEngine, KeysListTheKindsPropertiesInOrder)
{
    CCeDatabase db;
    ASSERT_TRUE(db.OpenPimDatabase(ePDE_Contacts));
    CCeRecordProps props;
    std::vector<std::string> keys;
    for (CEOID oid = db.Seek(CEDB_SEEK_BEGINNING, 0, nullptr); oid; oid = db.Seek(CEDB_SEEK_CURRENT, 1, nullptr)) {
        ASSERT_TRUE(db.ReadRecord(props));
        CString strKey;
        BuildPimRecordKey(props, strKey, ePDE_Contacts);
        keys.push_back(testkit::Utf8((LPCWSTR)strKey));
    }
    db.Reset();
    // 0x0082, 0x0084, then 0x0080; missing properties add nothing.
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys[0], "\"Lee\",\"Ann\",\"Ann Lee\"");
    EXPECT_EQ(keys[3], "\"Lee\",\"Ann\",\"ann lee\"");
    EXPECT_EQ(keys[4], "\"X\"");
    EXPECT_EQ(keys[5], "\"X\"");
    EXPECT_EQ(keys[6], "");
}

// Dangling records and orphaned files, exactly; a suspect message takes
// neither its header, its attachment nor its file along, and nothing that
// depends on the folder without a readable database is judged.
TEST_F(PimCleanupEngine, MailStoreFindingsWithoutCascades)
{
    SetOptions(0, 0, 0, 1, 1, 1);
    CPimDupEnum e;
    e.EnumAll();
    const std::vector<Finding> expected = {
        {ePIM_DanglingMessage, 0x106, "", "", 0x200, 0x399},
        {ePIM_DanglingMessage, 0x107, "", "", 0x2FF, 0x302},
        {ePIM_DanglingHeader, 0x303, "", "fldr00000010", 0x303, 0x10},
        {ePIM_DanglingAttachment, 0x402, "", "lost.txt", 0x402, 0x1FE},
        {ePIM_OrphanedMessageFile, 0, "", "05000001.mpb", 0, 0},
        {ePIM_OrphanedMessageFile, 0, "", "0a000001aaaaaaaa.mpb", 0, 0},
        {ePIM_OrphanedAttachmentFile, 0, "", "999-999.att", 0, 0},
    };
    EXPECT_EQ(Findings(e, true), expected);
    // The integrity findings come first, in the checks' order.
    std::vector<Finding> inOrder = Findings(e, false);
    ASSERT_EQ(inOrder.size(), expected.size());
    EXPECT_EQ(std::vector<Finding>(inOrder.begin(), inOrder.begin() + 4),
              std::vector<Finding>(expected.begin(), expected.begin() + 4));
    EXPECT_EQ(e.m_dwDanglingMsgs, 2u);
    EXPECT_EQ(e.m_dwDanglingHeaders, 1u);
    EXPECT_EQ(e.m_dwDanglingAttachs, 1u);
    EXPECT_EQ(e.m_dwOrphanedMpbFiles, 2u);
    EXPECT_EQ(e.m_dwOrphanedAttFiles, 1u);
    EXPECT_EQ(e.m_dwIssues, 7u);
    std::map<std::string, DWORD> fileSizes;
    ULONGLONG ullBytes = 0;
    for (const PIMCLEANUPITEM& i : e.m_arrItems) {
        ullBytes += i.dwSize;
        if (i.dwType >= ePIM_OrphanedMessageFile)
            fileSizes[testkit::Utf8((LPCWSTR)i.strLocation)] = i.dwSize;
        else
            EXPECT_GT(i.dwSize, 0u);
    }
    EXPECT_EQ(fileSizes, (std::map<std::string, DWORD>{{"05000001.mpb", 7}, {"0a000001aaaaaaaa.mpb", 1500},
                                                       {"999-999.att", 2048}}));
    EXPECT_EQ(e.m_ullIssuesBytes, ullBytes);
    // The scan changed nothing.
    EXPECT_TRUE(testkit::FileExists(m_mail + L"\\0a000001aaaaaaaa.mpb"));
}

// Each option box runs its own check.
TEST_F(PimCleanupEngine, EachMailOptionRunsItsOwnCheck)
{
    const struct {
        DWORD mailFiles, attachmentFiles, integrity;
        std::vector<DWORD> types;
    } cases[] = {
        {1, 0, 0, {ePIM_OrphanedMessageFile, ePIM_OrphanedMessageFile}},
        {0, 1, 0, {ePIM_OrphanedAttachmentFile}},
        {0, 0, 1, {ePIM_DanglingMessage, ePIM_DanglingMessage, ePIM_DanglingHeader, ePIM_DanglingAttachment}},
        {0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SetOptions(0, 0, 0, c.mailFiles, c.attachmentFiles, c.integrity);
        CPimDupEnum e;
        e.EnumAll();
        std::vector<DWORD> types;
        for (const PIMCLEANUPITEM& i : e.m_arrItems)
            types.push_back(i.dwType);
        EXPECT_EQ(types, c.types) << c.mailFiles << c.attachmentFiles << c.integrity;
    }
}

// Without a mail volume or a mail folder the other checks still run.
TEST_F(PimCleanupEngine, MissingStoresOnlyReduceTheFindings)
{
    ASSERT_TRUE(DeleteFileW(L"\\cemail.vol"));
    SetOptions(1, 1, 1, 1, 1, 1);
    CPimDupEnum e;
    e.EnumAll();
    EXPECT_EQ(e.m_dwIssues, 4u);
    EXPECT_FALSE(testkit::FileExists(L"\\cemail.vol")) << "a scan must not make a volume";

    ASSERT_TRUE(DeleteFileW(L"\\pim.vol"));
    ASSERT_TRUE(CopyFileW(Fixture(L"cemail.vol").c_str(), L"\\cemail.vol", FALSE));
    testkit::RemoveTree(m_attach);
    e.EnumAll();
    std::vector<Finding> found = Findings(e, true);
    EXPECT_EQ(found.size(), 6u);
    EXPECT_EQ(e.m_dwOrphanedAttFiles, 0u);
    EXPECT_EQ(e.m_dwDupContacts + e.m_dwDupTasks + e.m_dwDupAppointments, 0u);
}

TEST(OutlookCleanupNames, MessageAndAttachmentFileNames)
{
    EXPECT_STREQ(COutlookCleanup::MessageFilePrefix(0x105), L"05000001");
    EXPECT_STREQ(COutlookCleanup::MessageFilePrefix(0x12345678), L"78123456");
    EXPECT_STREQ(COutlookCleanup::AttachmentFileName(0x10, 0x2A), L"10-2a.att");
}
