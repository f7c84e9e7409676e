// The object-store session and record texts on a PIM volume made by the
// fixture builder, whose own reading of each record is the reference; the
// text formatters by table.
#include "CeDatabase.h"
#include "TextFormats.h"

#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const wchar_t kPimVolume[] = L"\\pim.vol";

std::wstring Fixture(const wchar_t* name) { return testkit::HostPath(testkit::Env(L"STORE_FIXTURES")) + L"\\" + name; }

std::string Utf8(const CString& s) { return testkit::Utf8((LPCWSTR)s); }

// The seeded PIM volume in the device's root, anew for each test.
void PlacePimVolume() { ASSERT_TRUE(CopyFileW(Fixture(L"pim.vol").c_str(), kPimVolume, FALSE)); }

// Every record of the open database by the record walk, as the builder prints it.
std::vector<std::string> Walk(CCeDatabase& db)
{
    std::vector<std::string> lines;
    CCeRecordProps props;
    for (CEOID oid = db.Seek(CEDB_SEEK_BEGINNING, 0, nullptr); oid; oid = db.Seek(CEDB_SEEK_CURRENT, 1, nullptr)) {
        if (!db.ReadRecord(props))
            break;
        EXPECT_EQ(props.m_oid, oid);
        std::string line = Utf8(db.m_strDbName) + " " + std::to_string(oid);
        for (int i = 0; i < props.GetPropCount(); ++i) {
            CString strText;
            EXPECT_TRUE(props.GetPropText(i, strText));
            char id[16];
            snprintf(id, sizeof(id), " %x=", HIWORD(props.GetProps()[i].propid));
            bool isTime = TypeFromPropID(props.GetProps()[i].propid) == CEVT_FILETIME;
            line += id + (isTime && !strText.IsEmpty() ? std::string("*") : Utf8(strText));
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> WalkPimVolume()
{
    std::vector<std::string> lines;
    for (ePDE_Database kind : {ePDE_Appointments, ePDE_Tasks, ePDE_Contacts}) {
        CCeDatabase db;
        EXPECT_TRUE(db.OpenPimDatabase(kind)) << kind;
        for (const std::string& line : Walk(db))
            lines.push_back(line);
        EXPECT_TRUE(db.Reset());
    }
    return lines;
}

TEST(CeDatabaseTest, EveryRecordOfEachPimDatabaseReadsAsTheBuilderWroteIt)
{
    PlacePimVolume();
    std::vector<std::string> expected = testkit::ReadLines(Fixture(L"pim.txt"));
    ASSERT_EQ(expected.size(), 7u);
    EXPECT_EQ(WalkPimVolume(), expected);

    // The databases by name, with their figures.
    CCeDatabase db;
    ASSERT_TRUE(db.MountVolume(kPimVolume));
    ASSERT_TRUE(db.FindFirstDatabase(0));
    std::vector<std::string> names;
    std::vector<int> records;
    while (db.FindNextDatabaseName()) {
        names.push_back(Utf8(db.m_strFoundName));
        CEOIDINFO info;
        DWORD dwSize = 0;
        ASSERT_TRUE(db.GetDatabaseInfo(info, dwSize));
        records.push_back(info.infDatabase.wNumRecords);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Appointments", "Tasks", "Contacts"}));
    EXPECT_EQ(records, (std::vector<int>{2, 2, 3}));
    db.Close();
    EXPECT_TRUE(db.UnmountVolume());
}

TEST(CeDatabaseTest, ADeletedRecordIsGoneAfterAFreshMountAndTheRestUnchanged)
{
    PlacePimVolume();
    std::vector<std::string> expected = testkit::ReadLines(Fixture(L"pim.txt"));
    {
        CCeDatabase db;
        ASSERT_TRUE(db.OpenPimDatabase(ePDE_Contacts));
        DWORD dwIndex = 0;
        CEOID second = db.Seek(CEDB_SEEK_BEGINNING, 1, &dwIndex);
        EXPECT_EQ(dwIndex, 1u);
        ASSERT_EQ(second, 264u);
        ASSERT_TRUE(db.DeleteRecord(second));
        EXPECT_TRUE(db.Reset());
    }
    expected.erase(expected.begin() + 5);
    EXPECT_EQ(WalkPimVolume(), expected);
}

TEST(CeDatabaseTest, BrowsingMakesNoVolumeAndRefusesGarbage)
{
    DeleteFileW(kPimVolume);
    CCeDatabase db;
    EXPECT_FALSE(db.OpenPimDatabase(ePDE_Tasks));
    EXPECT_FALSE(testkit::FileExists(kPimVolume));
    EXPECT_FALSE(db.MountVolume(L""));
    EXPECT_FALSE(db.Open(L"Tasks")) << "no volume mounted";

    ASSERT_TRUE(CopyFileW(Fixture(L"garbage.vol").c_str(), L"\\garbage.vol", FALSE));
    EXPECT_FALSE(db.MountVolume(L"\\garbage.vol"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_FORMAT);
    CCeRecordProps props;
    EXPECT_FALSE(db.ReadRecord(props));
}

TEST(CeDatabaseTest, MountingTheSameVolumeAgainIsOneMount)
{
    PlacePimVolume();
    CCeDatabase db;
    ASSERT_TRUE(db.MountVolume(kPimVolume));
    EXPECT_TRUE(db.MountVolume(L"\\PIM.VOL"));
    // One system mount: one unmount releases it.
    EXPECT_TRUE(db.UnmountVolume());
    CEGUID guid = {1, 0, 0, 0};
    EXPECT_FALSE(CeUnmountDBVol(&guid));
}

TEST(CeRecordPropsTest, TypeNamesAndBlobTexts)
{
    struct TypeCase {
        WORD wType;
        const char* name;
        bool known;
    } types[] = {{CEVT_I2, "CEVT_I2", true},         {CEVT_I4, "CEVT_I4", true},
                 {CEVT_R8, "CEVT_R8", true},         {CEVT_BOOL, "CEVT_BOOL", true},
                 {CEVT_UI2, "CEVT_UI2", true},       {CEVT_UI4, "CEVT_UI4", true},
                 {CEVT_LPWSTR, "CEVT_LPWSTR", true}, {CEVT_FILETIME, "CEVT_FILETIME", true},
                 {CEVT_BLOB, "CEVT_BLOB", true},     {4, "???", false}};
    for (const TypeCase& c : types) {
        CString strName;
        EXPECT_EQ(GetCeTypeName(c.wType, strName) != FALSE, c.known) << c.wType;
        EXPECT_EQ(Utf8(strName), c.name);
    }

    std::vector<BYTE> bytes(600);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (BYTE)(i * 7);
    struct BlobCase {
        DWORD cb;
        size_t length;
        const char* tail;
    } blobs[] = {{0, 0, ""}, {2, 6, "07 "}, {512, 1536, "f9 "}, {513, 1541, "00..."}, {514, 1541, "00..."}};
    for (const BlobCase& c : blobs) {
        CString strText;
        FormatBlobHex(c.cb, bytes.data(), strText);
        std::string text = Utf8(strText);
        EXPECT_EQ(text.size(), c.length) << c.cb;
        EXPECT_EQ(text.substr(text.size() - strlen(c.tail)), c.tail) << c.cb;
    }
}

TEST(CeRecordPropsTest, PropertiesAreFoundByIdWhateverTheirType)
{
    PlacePimVolume();
    CCeDatabase db;
    ASSERT_TRUE(db.OpenPimDatabase(ePDE_Contacts));
    ASSERT_TRUE(db.Seek(CEDB_SEEK_BEGINNING, 0, nullptr));
    CCeRecordProps props;
    ASSERT_TRUE(db.ReadRecord(props));
    CString strText = L"untouched";
    EXPECT_TRUE(props.FindPropText(PROPID_OF(CEVT_LPWSTR, 0x40), strText));
    EXPECT_EQ(Utf8(strText), "-7");
    strText = L"untouched";
    EXPECT_FALSE(props.FindPropText(PROPID_OF(CEVT_LPWSTR, 0x99), strText));
    EXPECT_EQ(Utf8(strText), "untouched");
    EXPECT_FALSE(props.GetPropText(99, strText));
    EXPECT_TRUE(strText.IsEmpty());
    // "Ann": its text twice over; -7: "-7" twice over and four bytes; the blob: "01 fe " and two bytes.
    EXPECT_EQ(props.GetPropSize(0), 12u);
    EXPECT_EQ(props.GetPropSize(2), 8u);
    EXPECT_EQ(props.GetPropSize(5), 14u);
    EXPECT_EQ(props.GetPropSize(99), 0u);
    DWORD total = 0;
    for (int i = 0; i < props.GetPropCount(); ++i)
        total += props.GetPropSize(i);
    EXPECT_EQ(props.GetRecordSize(), total);
    EXPECT_TRUE(db.Reset());
}

TEST(TextFormatsTest, TimeSpans)
{
    struct Case {
        LONGLONG llSeconds;
        BOOL bHours, bMinutes, bSeconds;
        const char* text;
    } cases[] = {
        {0, TRUE, TRUE, TRUE, ""},
        {90061, TRUE, TRUE, TRUE, "1 day, 1 hour, 1 minute, 1 second"},
        {3600, TRUE, TRUE, TRUE, "1 hour, 0 minutes, 0 seconds"},
        {59, TRUE, TRUE, FALSE, ""},
        {-1, TRUE, TRUE, TRUE, "N/A"},
        {2 * 86400, FALSE, FALSE, FALSE, "2 days"},
        {2 * 86400 + 120, TRUE, FALSE, TRUE, "2 days, 0 hours, 0 seconds"},
        {125, FALSE, TRUE, TRUE, "2 minutes, 5 seconds"},
        {7322, FALSE, TRUE, FALSE, "2 minutes"},  // minutes within the hour, hours not asked for
    };
    for (const Case& c : cases) {
        CString strText = L"old";
        FormatTimeSpan(c.llSeconds, strText, c.bHours, c.bMinutes, c.bSeconds);
        EXPECT_EQ(Utf8(strText), c.text) << c.llSeconds;
    }
}

TEST(TextFormatsTest, DatesAndBytes)
{
    SYSTEMTIME st = {2024, 2, 0, 29, 13, 5, 9, 0};
    WCHAR szDate[64], szTime[64], szLong[64], szPicture[64];
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE, szLong, 64);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, szPicture, 64);
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &st, szLong, szDate, 64);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, szPicture, szTime, 64);
    CString strText;
    FormatDateTime(st, TRUE, strText);
    EXPECT_EQ(Utf8(strText), testkit::Utf8(szDate));
    FormatDateTime(st, FALSE, strText);
    EXPECT_EQ(Utf8(strText), testkit::Utf8(szDate) + ", " + testkit::Utf8(szTime));
    EXPECT_NE(Utf8(strText).find("2024"), std::string::npos);
    SYSTEMTIME none = {};
    FormatDateTime(none, FALSE, strText);
    EXPECT_EQ(Utf8(strText), "N/A");
    SYSTEMTIME noDay = {2023, 2, 0, 29};
    FormatDateTime(noDay, TRUE, strText);
    EXPECT_EQ(Utf8(strText), "N/A");

    FormatTime(-((LONGLONG)1 << 62), strText);
    EXPECT_EQ(Utf8(strText), "N/A");
    FormatTime(1709212809, strText);  // 2024-02-29 13:20:09 UTC: the 29th or a day beside it anywhere
    EXPECT_NE(Utf8(strText).find("2024"), std::string::npos);

    struct Case {
        std::vector<BYTE> bytes;
        const char* text;
    } cases[] = {{{0x01, 0xAB}, "0x01 0xab"}, {{}, ""}, {{0xFF}, "0xff"}};
    for (const Case& c : cases) {
        FormatHexBytes(c.bytes.data(), (DWORD)c.bytes.size(), strText);
        EXPECT_EQ(Utf8(strText), c.text);
    }
}

}  // namespace
