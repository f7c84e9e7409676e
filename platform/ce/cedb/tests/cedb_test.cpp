// Volumes made by the fixture builder, read, changed and mounted again through
// the component; the builder's own reading of each record is the reference.
#include "ce/cedb.h"

#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const wchar_t kFolder[] = L"\\cedbtest";
const wchar_t* const kDatabases[] = {L"Appointments", L"Empty", L"Tasks"};

std::wstring Fixture(const wchar_t* name) { return testkit::HostPath(testkit::Env(L"CEDB_FIXTURES")) + L"\\" + name; }

// The fixture copied into the device, so that changes never reach the build's copy.
std::wstring Place(const wchar_t* name)
{
    CreateDirectoryW(kFolder, nullptr);
    std::wstring path = std::wstring(kFolder) + L"\\" + name;
    EXPECT_TRUE(CopyFileW(Fixture(name).c_str(), path.c_str(), FALSE)) << testkit::Utf8(Fixture(name));
    return path;
}

std::string PropText(const CEPROPVAL& p)
{
    char buf[64];
    switch (TypeFromPropID(p.propid)) {
    case CEVT_I2:
        return std::to_string(p.val.iVal);
    case CEVT_UI2:
        return std::to_string(p.val.uiVal);
    case CEVT_I4:
        return std::to_string(p.val.lVal);
    case CEVT_UI4:
        return std::to_string(p.val.ulVal);
    case CEVT_BOOL:
        return std::to_string(p.val.boolVal);
    case CEVT_R8:
        snprintf(buf, sizeof(buf), "%g", p.val.dblVal);
        return buf;
    case CEVT_FILETIME:
        return std::to_string(((ULONGLONG)p.val.filetime.dwHighDateTime << 32) | p.val.filetime.dwLowDateTime);
    case CEVT_LPWSTR:
        return testkit::Utf8(p.val.lpwstr);
    case CEVT_BLOB: {
        std::string hex;
        for (DWORD i = 0; i < p.val.blob.dwCount; ++i) {
            snprintf(buf, sizeof(buf), "%02x", p.val.blob.lpb[i]);
            hex += buf;
        }
        return hex;
    }
    }
    return "?";
}

// A database of the volume at `path`, mounted into `guid`.
HANDLE Open(const std::wstring& path, const wchar_t* name, CEGUID& guid)
{
    CEOID oid = 0;
    if (!CeMountDBVol(&guid, path.c_str(), OPEN_EXISTING))
        return INVALID_HANDLE_VALUE;
    return CeOpenDatabaseInSession(nullptr, &guid, &oid, name, nullptr, 0, nullptr);
}

// Every record of the volume's databases, walked as the maintenance modules walk them.
std::vector<std::string> ReadAll(const std::wstring& volume)
{
    std::vector<std::string> lines;
    CEGUID guid;
    if (!CeMountDBVol(&guid, volume.c_str(), OPEN_EXISTING)) {
        ADD_FAILURE() << "mount failed: " << GetLastError();
        return lines;
    }
    for (const wchar_t* name : kDatabases) {
        CEOID oid = 0;
        HANDLE session = CeCreateSession(&guid);
        HANDLE db = CeOpenDatabaseInSession(session, &guid, &oid, name, nullptr, 0, nullptr);
        if (db == INVALID_HANDLE_VALUE) {
            CloseHandle(session);
            continue;
        }
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        for (CEOID at = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at;
             at = CeSeekDatabaseEx(db, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
            WORD count = 0;
            CEOID rec = CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, GetProcessHeap());
            EXPECT_EQ(rec, at);
            std::string line = testkit::Utf8(name) + " " + std::to_string(rec);
            const CEPROPVAL* props = (const CEPROPVAL*)buffer;
            for (WORD i = 0; i < count; ++i) {
                char tag[16];
                snprintf(tag, sizeof(tag), " %08lx=", (unsigned long)props[i].propid);
                line += tag + PropText(props[i]);
            }
            lines.push_back(line);
        }
        if (buffer)
            HeapFree(GetProcessHeap(), 0, buffer);
        CloseHandle(db);
        CloseHandle(session);
    }
    EXPECT_TRUE(CeUnmountDBVol(&guid));
    return lines;
}

TEST(CedbTest, EveryRecordReadsAsTheBuilderWroteIt)
{
    std::vector<std::string> expected = testkit::ReadLines(Fixture(L"sample.txt"));
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(ReadAll(Place(L"sample.vol")), expected);
}

TEST(CedbTest, ADeletedRecordIsGoneAfterAFreshMountAndTheRestUnchanged)
{
    std::wstring path = Place(L"sample.vol");
    std::vector<std::string> expected = testkit::ReadLines(Fixture(L"sample.txt"));
    CEGUID guid;
    HANDLE db = Open(path, L"appointments", guid);
    ASSERT_NE(db, INVALID_HANDLE_VALUE);
    DWORD index = 99;
    CEOID second = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 1, 1, &index);
    EXPECT_EQ(index, 1u);
    ASSERT_TRUE(CeDeleteRecord(db, second));
    EXPECT_FALSE(CeDeleteRecord(db, second));
    // The position stays on the record after the deleted one.
    WORD count = 0;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    EXPECT_EQ(CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr), second + 1);
    LocalFree(buffer);
    CloseHandle(db);
    ASSERT_TRUE(CeUnmountDBVol(&guid));

    expected.erase(expected.begin() + 1);
    EXPECT_EQ(ReadAll(path), expected);
}

TEST(CedbTest, WrittenRecordsAndPropertiesSurviveAFreshMount)
{
    std::wstring path = Place(L"sample.vol");
    CEGUID guid;
    HANDLE db = Open(path, L"Tasks", guid);
    ASSERT_NE(db, INVALID_HANDLE_VALUE);
    BYTE bytes[3] = {9, 8, 7};
    CEPROPVAL values[3] = {};
    values[0].propid = PROPID_OF(CEVT_LPWSTR, 1);
    values[0].val.lpwstr = (LPWSTR)L"new task";
    values[1].propid = PROPID_OF(CEVT_BLOB, 2);
    values[1].val.blob = CEBLOB{3, bytes};
    values[2].propid = PROPID_OF(CEVT_I4, 3);
    values[2].val.lVal = -5;
    CEOID added = CeWriteRecordProps(db, 0, 3, values);
    ASSERT_NE(added, 0u);
    // A change of one property in the first record, the removal of one in the new record.
    CEOID first = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 1, nullptr);
    values[0].val.lpwstr = (LPWSTR)L"renamed";
    EXPECT_EQ(CeWriteRecordProps(db, first, 1, values), first);
    values[1].wFlags = CEDB_PROPDELETE;
    EXPECT_EQ(CeWriteRecordProps(db, added, 1, &values[1]), added);
    CloseHandle(db);
    ASSERT_TRUE(CeUnmountDBVol(&guid));

    std::vector<std::string> lines = ReadAll(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "Tasks 48 0001001f=renamed");
    EXPECT_EQ(lines[4], "Tasks " + std::to_string(added) + " 0001001f=new task 00030003=-5");
    EXPECT_GT(added, 48u);
}

TEST(CedbTest, ChosenPropertiesComeInTheirOrderAndMissingOnesAreMarked)
{
    std::wstring path = Place(L"sample.vol");
    CEGUID guid;
    HANDLE db = Open(path, L"Appointments", guid);
    ASSERT_TRUE(CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 1, nullptr));
    CEPROPID ids[2] = {PROPID_OF(CEVT_LPWSTR, 8), PROPID_OF(CEVT_LPWSTR, 99)};
    WORD count = 2;
    BYTE small[8];
    LPBYTE buffer = small;
    DWORD size = sizeof(small);
    // Too small without leave to grow it: the size it needs.
    EXPECT_EQ(CeReadRecordPropsEx(db, 0, &count, ids, &buffer, &size, nullptr), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_GT(size, sizeof(small));
    buffer = nullptr;
    size = 0;
    ASSERT_NE(CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, ids, &buffer, &size, nullptr), 0u);
    ASSERT_EQ(count, 2);
    const CEPROPVAL* props = (const CEPROPVAL*)buffer;
    EXPECT_STREQ(props[0].val.lpwstr, L"Grüße, Zoë");
    EXPECT_EQ(props[1].wFlags, CEDB_PROPNOTFOUND);
    LocalFree(buffer);
    // Past the end there is no record; from the end, the last one.
    EXPECT_EQ(CeSeekDatabaseEx(db, CEDB_SEEK_CURRENT, 3, 1, nullptr), 0u);
    EXPECT_EQ(CeSeekDatabaseEx(db, CEDB_SEEK_END, 0, 1, nullptr), 0x22u);
    CloseHandle(db);
    CEOID oid = 0;
    EXPECT_EQ(CeOpenDatabaseInSession(nullptr, &guid, &oid, L"", nullptr, 0, nullptr), INVALID_HANDLE_VALUE);
    oid = 0;
    EXPECT_EQ(CeOpenDatabaseInSession(nullptr, &guid, &oid, L"Contacts", nullptr, 0, nullptr), INVALID_HANDLE_VALUE);

    HANDLE find = CeFindFirstDatabaseEx(&guid, 7);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CeFindNextDatabaseEx(find, &guid), 0x11u);
    EXPECT_EQ(CeFindNextDatabaseEx(find, &guid), 0x12u);
    EXPECT_EQ(CeFindNextDatabaseEx(find, &guid), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_ITEMS);
    CloseHandle(find);
    EXPECT_TRUE(CeUnmountDBVol(&guid));
}

TEST(CedbTest, FilesThatAreNoVolumeAreRefusedAndBrowsingMakesNone)
{
    struct Case {
        const wchar_t* file;
        DWORD error;
    } cases[] = {{L"garbage.vol", ERROR_BAD_FORMAT}, {L"truncated.vol", ERROR_BAD_FORMAT}};
    for (const Case& c : cases) {
        std::wstring path = Place(c.file);
        std::string before = testkit::ReadBytes(path);
        CEGUID guid;
        EXPECT_FALSE(CeMountDBVol(&guid, path.c_str(), OPEN_ALWAYS)) << testkit::Utf8(c.file);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(testkit::ReadBytes(path), before);
    }
    std::wstring missing = std::wstring(kFolder) + L"\\missing.vol";
    DeleteFileW(missing.c_str());
    CEGUID guid;
    EXPECT_FALSE(CeMountDBVol(&guid, missing.c_str(), OPEN_EXISTING));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(testkit::FileExists(missing));
    // Asked to, a mount makes an empty volume, which mounts again.
    ASSERT_TRUE(CeMountDBVol(&guid, missing.c_str(), OPEN_ALWAYS));
    EXPECT_TRUE(CeUnmountDBVol(&guid));
    EXPECT_TRUE(ReadAll(missing).empty());
}

TEST(CedbTest, ObjectInfoNamesDatabasesAndRecordParents)
{
    std::wstring path = Place(L"sample.vol");
    CEGUID guid;
    ASSERT_TRUE(CeMountDBVol(&guid, path.c_str(), OPEN_EXISTING));
    CEOIDINFO info;
    ASSERT_TRUE(CeOidGetInfoEx(&guid, 0x10, &info));
    EXPECT_EQ(info.wObjType, OBJTYPE_DATABASE);
    EXPECT_STREQ(info.infDatabase.szDbaseName, L"Appointments");
    EXPECT_EQ(info.infDatabase.wNumRecords, 3);
    EXPECT_GT(info.infDatabase.dwSize, 513u) << "the records' bytes, the 513-byte blob among them";
    ASSERT_TRUE(CeOidGetInfoEx(&guid, 0x30, &info));
    EXPECT_EQ(info.wObjType, OBJTYPE_RECORD);
    EXPECT_EQ(info.infRecord.oidParent, 0x12u);
    EXPECT_FALSE(CeOidGetInfoEx(&guid, 0x99, &info));

    CEOIDINFOEX ex = {};
    EXPECT_FALSE(CeOidGetInfoEx2(&guid, 0x11, &ex)) << "a block without its version";
    ex.wVersion = CEOIDINFOEX_VERSION;
    ASSERT_TRUE(CeOidGetInfoEx2(&guid, 0x11, &ex));
    EXPECT_EQ(ex.wObjType, OBJTYPE_DATABASE);
    EXPECT_STREQ(ex.infDatabase.szDbaseName, L"Empty");
    EXPECT_EQ(ex.infDatabase.dwDbaseType, 7u);
    EXPECT_EQ(ex.infDatabase.dwNumRecords, 0u);
    EXPECT_EQ(ex.infDatabase.dwSize, 0u);
    EXPECT_TRUE(CeUnmountDBVol(&guid));
}

TEST(CedbTest, ADeletedDatabaseIsGoneAfterAFreshMountAndTheRestUnchanged)
{
    std::wstring path = Place(L"sample.vol");
    std::vector<std::string> expected = testkit::ReadLines(Fixture(L"sample.txt"));
    CEGUID guid;
    HANDLE db = Open(path, L"Appointments", guid);
    ASSERT_NE(db, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CeDeleteDatabaseEx(&guid, 0x10));
    EXPECT_FALSE(CeDeleteDatabaseEx(&guid, 0x10));
    EXPECT_EQ(CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 1, nullptr), 0u) << "its open handle reaches nothing";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    CloseHandle(db);
    ASSERT_TRUE(CeUnmountDBVol(&guid));

    expected.erase(expected.begin(), expected.begin() + 3);
    EXPECT_EQ(ReadAll(path), expected);
    ASSERT_TRUE(CeMountDBVol(&guid, path.c_str(), OPEN_EXISTING));
    CEOID oid = 0;
    EXPECT_EQ(CeOpenDatabaseInSession(nullptr, &guid, &oid, L"Appointments", nullptr, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CeUnmountDBVol(&guid));
}

}  // namespace
