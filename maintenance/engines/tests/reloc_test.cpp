// Relocation inside a device: a folder tree moved with every byte checked,
// failures and Cancel that must leave the sources whole, and the rewrites of
// registry values, shortcuts and ".unload" files byte for byte.
#include <gtest/gtest.h>

#include "FSUtil.h"
#include "FileList.h"
#include "RegHelper.h"
#include "RelocEvents.h"
#include "RelocateData.h"
#include "ce/fs.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const wchar_t kSrcParent[] = L"\\Reloc Src";
const wchar_t kSrc[] = L"\\Reloc Src\\Data";
const wchar_t kDst[] = L"\\Reloc Dst";
const wchar_t kMoved[] = L"\\Reloc Dst\\Data";

// Every entry below the folder by its path relative to it: a folder as
// "name\" with nothing, a file with its size and a digest of its bytes.
std::map<std::wstring, std::string> Snapshot(const std::wstring& dir, const std::wstring& rel = L"")
{
    std::map<std::wstring, std::string> entries;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return entries;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            entries[rel + name + L"\\"] = "";
            for (const auto& e : Snapshot(dir + L"\\" + name, rel + name + L"\\"))
                entries.insert(e);
        } else {
            std::string bytes = testkit::ReadBytes(dir + L"\\" + name);
            entries[rel + name] = std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>()(bytes));
        }
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    return entries;
}

std::string Pattern(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; i++) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = (char)(seed >> 16);
    }
    return bytes;
}

// Nested folders with the buffer's edge sizes and a few hundred small files.
void MakeTree()
{
    for (const wchar_t* folder : {kSrcParent, kSrc, L"\\Reloc Src\\Data\\a", L"\\Reloc Src\\Data\\a\\b",
                                  L"\\Reloc Src\\Data\\c", L"\\Reloc Src\\Data\\empty"})
        ASSERT_TRUE(::CreateDirectoryW(folder, nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    const struct {
        const wchar_t* name;
        size_t size;
    } sized[] = {{L"zero.bin", 0},
                 {L"a\\edge-1.bin", 131071},
                 {L"a\\b\\edge.bin", 131072},
                 {L"c\\edge+1.bin", 131073},
                 {L"two.bin", 262149}};
    unsigned seed = 1;
    for (const auto& f : sized)
        ASSERT_TRUE(testkit::WriteBytes(std::wstring(kSrc) + L"\\" + f.name, Pattern(f.size, seed++)));
    const wchar_t* const folders[] = {L"", L"\\a", L"\\a\\b", L"\\c"};
    for (int i = 0; i < 240; i++) {
        std::wstring path = std::wstring(kSrc) + folders[i % 4] + L"\\f" + std::to_wstring(i) + L".dat";
        ASSERT_TRUE(testkit::WriteBytes(path, Pattern(i * 37 % 3000, seed++)));
    }
}

// The user's answers, in order (Cancel when none are left), and the errors shown.
class CScriptedQuestions : public IFSMoveQuestions {
public:
    int AskYesNoAll(LPCWSTR pszText, LPCWSTR, LPCWSTR) override
    {
        m_questions.push_back(pszText);
        if (m_answers.empty())
            return FSMOVE_ANSWER_CANCEL;
        int n = m_answers.front();
        m_answers.erase(m_answers.begin());
        return n;
    }
    void ShowError(LPCWSTR pszText, LPCWSTR, LPCWSTR pszHeading) override
    {
        m_errors.push_back(std::wstring(pszHeading) + L": " + pszText);
    }
    std::vector<int> m_answers;
    std::vector<std::wstring> m_questions;
    std::vector<std::wstring> m_errors;
};

// Fails the write with that number (from 1), whole or as a short write.
int g_nWrites = 0;
int g_nFailAt = 0;
bool g_bShortWrite = false;

BOOL FailingWrite(HANDLE hFile, const void* pData, DWORD dwSize, DWORD* pdwWritten, LPCWSTR)
{
    if (++g_nWrites != g_nFailAt)
        return ::WriteFile(hFile, pData, dwSize, pdwWritten, nullptr);
    if (g_bShortWrite)
        return ::WriteFile(hFile, pData, dwSize / 2, pdwWritten, nullptr);
    ::SetLastError(ERROR_DISK_FULL);
    *pdwWritten = 0;
    return FALSE;
}

class CEventLog : public IFSNotify {
public:
    void Notify(LPCWSTR, LPCWSTR, DWORD dwPos, DWORD, DWORD dwEvent, DWORD, DWORD) override
    {
        m_events.push_back(dwEvent);
        m_lastPos[dwEvent] = dwPos;
    }
    size_t Count(DWORD dwEvent) const
    {
        size_t n = 0;
        for (DWORD e : m_events)
            n += e == dwEvent;
        return n;
    }
    std::vector<DWORD> m_events;
    std::map<DWORD, DWORD> m_lastPos;
};

class FolderMove : public ::testing::Test {
protected:
    void SetUp() override
    {
        testkit::RemoveTree(kSrcParent);
        testkit::RemoveTree(kDst);
        MakeTree();
        ASSERT_TRUE(::CreateDirectoryW(kDst, nullptr));
        m_before = Snapshot(kSrc);
        CFSUtil::SetMoveQuestions(&m_questions);
        g_nWrites = 0;
        g_nFailAt = 0;
        g_bShortWrite = false;
    }
    void TearDown() override
    {
        CFSUtil::SetMoveQuestions(nullptr);
        CFSUtil::SetMoveWriteHookForTests(nullptr);
        testkit::RemoveTree(kSrcParent);
        testkit::RemoveTree(kDst);
    }

    std::map<std::wstring, std::string> m_before;
    CScriptedQuestions m_questions;
};

}  // namespace

TEST_F(FolderMove, EveryByteArrivesAndTheSourcesGo)
{
    CRelocateData reloc;
    CEventLog events;
    reloc.m_pNotify = &events;
    FSMOVESTATS stats;
    ASSERT_TRUE(reloc.MoveFolder(kSrc, kDst, &stats, 0));
    EXPECT_EQ(m_before, Snapshot(kMoved));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(kSrc)) << "the source tree is gone";
    EXPECT_EQ(245u, stats.dwTotalFiles);
    EXPECT_EQ(245u, stats.dwFilesCopied);
    EXPECT_EQ(0u, stats.dwFilesFailed);
    EXPECT_EQ(5u, stats.dwTotalFolders);
    EXPECT_EQ(5u, stats.dwFoldersCreated);
    EXPECT_EQ(stats.qwTotalSize, stats.qwCopiedSize);
    EXPECT_EQ(stats.qwTotalSize, g_qwRelocBytesNeeded);
    EXPECT_TRUE(m_questions.m_questions.empty());
    EXPECT_EQ((DWORD)FSN_FSMOVE_START, events.m_events.front());
    EXPECT_EQ((DWORD)FSN_FSMOVE_END, events.m_events.back());
    EXPECT_EQ(245u, events.Count(FSN_FSMOVE_FILE_END));
    EXPECT_EQ(250u, events.m_lastPos[FSN_FSMOVE_FILE_END]) << "every folder and file done";
    EXPECT_EQ(245u, events.Count(FSN_FILELIST_FILE_DELETED));
}

TEST_F(FolderMove, AFailedWriteOrCancelLeavesEverythingAsItWas)
{
    // A file that was in the destination before is no part of the move.
    ASSERT_TRUE(::CreateDirectoryW(kMoved, nullptr));
    ASSERT_TRUE(testkit::WriteBytes(std::wstring(kMoved) + L"\\f4.dat", "mine"));
    const auto destBefore = Snapshot(kDst);
    struct Case {
        const char* name;
        int failAt;
        bool shortWrite;
        std::vector<int> answers;
    } const cases[] = {
        {"first write fails", 1, false, {FSMOVE_ANSWER_NOTOALL}},
        {"a write in the middle fails", 120, false, {FSMOVE_ANSWER_NOTOALL}},
        {"a write near the end fails", 240, false, {FSMOVE_ANSWER_NOTOALL}},
        {"a short write", 3, true, {FSMOVE_ANSWER_NOTOALL}},
        {"Cancel at the folder question", 0, false, {FSMOVE_ANSWER_CANCEL}},
        {"Cancel at the file question", 0, false, {FSMOVE_ANSWER_YES, FSMOVE_ANSWER_CANCEL}},
    };
    CFSUtil::SetMoveWriteHookForTests(FailingWrite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_nWrites = 0;
        g_nFailAt = c.failAt;
        g_bShortWrite = c.shortWrite;
        m_questions.m_answers = c.answers;
        CRelocateData reloc;
        FSMOVESTATS stats;
        EXPECT_FALSE(reloc.MoveFolder(kSrc, kDst, &stats, 0));
        EXPECT_EQ(m_before, Snapshot(kSrc)) << "every source byte-identical";
        EXPECT_EQ(destBefore, Snapshot(kDst)) << "nothing the move created stays";
        if (c.failAt) {
            EXPECT_EQ(1u, stats.dwFilesFailed);
        }
    }
    CRelocateData reloc;
    EXPECT_FALSE(reloc.MoveFolder(kSrc, L"\\Reloc Src\\Data\\a", nullptr, 0)) << "never into itself";
    EXPECT_EQ(m_before, Snapshot(kSrc));
    EXPECT_GE(g_nWrites, 1);
}

TEST_F(FolderMove, SkippedAndBusySourcesStay)
{
    ASSERT_TRUE(::CreateDirectoryW(kMoved, nullptr));
    ASSERT_TRUE(testkit::WriteBytes(std::wstring(kMoved) + L"\\f0.dat", "mine"));
    // Keep the existing folder, keep the existing file.
    m_questions.m_answers = {FSMOVE_ANSWER_YES, FSMOVE_ANSWER_NO};
    std::wstring busy = std::wstring(kSrc) + L"\\c\\f3.dat";
    HANDLE h = ::CreateFileW(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CRelocateData reloc;
    FSMOVESTATS stats;
    BOOL bMoved = reloc.MoveFolder(kSrc, kDst, &stats, 0);
    ::CloseHandle(h);
    EXPECT_TRUE(bMoved);
    EXPECT_EQ(2u, m_questions.m_questions.size());
    EXPECT_EQ(243u, stats.dwFilesCopied);
    EXPECT_EQ(1u, stats.dwFilesFailed) << "the busy one";
    auto left = Snapshot(kSrc);
    EXPECT_EQ(m_before[L"f0.dat"], left[L"f0.dat"]) << "answered No: kept";
    EXPECT_EQ(m_before[L"c\\f3.dat"], left[L"c\\f3.dat"]) << "in use: kept";
    EXPECT_EQ(3u, left.size()) << "the two files and the folder holding one of them, nothing else";
    auto moved = Snapshot(kMoved);
    EXPECT_EQ(0u, moved[L"f0.dat"].find("4:")) << "the destination's own file";
    EXPECT_EQ(0u, moved.count(L"c\\f3.dat"));
    // The move says what stayed and why; the rewrites leave those alone.
    std::map<std::wstring, DWORD> stayed;
    for (const RELOCSTAYED& s : reloc.m_arrStayed)
        stayed[(LPCWSTR)s.strPath] = s.dwReason;
    EXPECT_EQ((std::map<std::wstring, DWORD>{{std::wstring(kSrc) + L"\\f0.dat", FSMOVE_LEFT_SKIPPED},
                                             {busy, FSMOVE_LEFT_IN_USE}}),
              stayed);
    RegHelper::SetString((std::wstring(kSrc) + L"\\c\\f3.dat").c_str(), L"Software\\RelocStayed", L"Busy",
                         HKEY_LOCAL_MACHINE);
    RegHelper::SetString((std::wstring(kSrc) + L"\\c").c_str(), L"Software\\RelocStayed", L"Folder",
                         HKEY_LOCAL_MACHINE);
    RegHelper::SetString((std::wstring(kSrc) + L"\\a\\b\\edge.bin").c_str(), L"Software\\RelocStayed", L"Moved",
                         HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reloc.UpdateRegistry(kSrc, kDst));
    CString value;
    for (const auto& v : {std::make_pair(L"Busy", std::wstring(kSrc) + L"\\c\\f3.dat"),
                          std::make_pair(L"Folder", std::wstring(kSrc) + L"\\c"),
                          std::make_pair(L"Moved", std::wstring(kMoved) + L"\\a\\b\\edge.bin")}) {
        ASSERT_TRUE(RegHelper::GetString(value, L"Software\\RelocStayed", v.first, HKEY_LOCAL_MACHINE));
        EXPECT_EQ(v.second, (LPCWSTR)value) << testkit::Utf8(v.first);
    }
    RegHelper::DeleteKey(L"Software\\RelocStayed", HKEY_LOCAL_MACHINE);
}

// A registry value follows a file only when the file moved, in every
// spelling of its path: a rewritten reference to a file that stayed would
// name nothing.
TEST_F(FolderMove, ReferencesInEverySpellingFollowOnlyWhatMoved)
{
    wchar_t parent[MAX_PATH] = L"";
    ASSERT_GT(::GetShortPathNameW(kSrcParent, parent, MAX_PATH), 0u);
    ASSERT_STRNE(kSrcParent, parent) << "a short name of its own";
    // Each spelling of "\Reloc Src\Data\<rel>": below the base, and of the base.
    const struct {
        const char* name;
        std::function<std::wstring(const std::wstring&)> spell;
    } spellings[] = {
        {"plain", [](const std::wstring& rel) { return std::wstring(kSrc) + L"\\" + rel; }},
        {"other case",
         [](const std::wstring& rel) {
             std::wstring path = std::wstring(kSrc) + L"\\" + rel;
             for (wchar_t& ch : path)
                 ch = towupper(ch);
             return path;
         }},
        {"slashes", [](const std::wstring& rel) { return std::wstring(kSrc) + L"/" + rel; }},
        {"doubled", [](const std::wstring& rel) { return std::wstring(kSrc) + L"\\\\" + rel; }},
        {"dot", [](const std::wstring& rel) { return std::wstring(kSrc) + L"\\.\\" + rel; }},
        {"x and back", [](const std::wstring& rel) { return std::wstring(kSrc) + L"\\x\\..\\" + rel; }},
        {"trailing dot", [](const std::wstring& rel) { return std::wstring(kSrc) + L"\\" + rel + L"."; }},
        {"base spelled", [](const std::wstring& rel) { return L"\\Reloc Src.\\.\\\\Data\\" + rel; }},
        {"short name", [&](const std::wstring& rel) { return std::wstring(parent) + L"\\Data\\" + rel; }},
        {"all slashes",
         [](const std::wstring& rel) {
             std::wstring path = std::wstring(kSrc) + L"\\" + rel;
             for (wchar_t& ch : path)
                 ch = ch == L'\\' ? L'/' : ch;
             return path;
         }},
        // An icon's value: the quoted path and the icon's index.
        {"icon index", [](const std::wstring& rel) { return L"\"" + std::wstring(kSrc) + L"\\" + rel + L"\",0"; }},
    };
    // The file a value names: without the icon's quotes and index.
    auto named = [](std::wstring value) {
        if (!value.empty() && value[0] == L'"')
            value = value.substr(1, value.find(L'"', 1) - 1);
        return value;
    };
    const wchar_t kKey[] = L"Software\\RelocSpelled";
    const std::wstring stayedRel = L"c\\f3.dat", movedRel = L"a\\b\\edge.bin";
    for (const auto& s : spellings) {
        RegHelper::SetString(s.spell(stayedRel).c_str(), kKey, (L"Stayed " + testkit::FromUtf8(s.name)).c_str(),
                             HKEY_LOCAL_MACHINE);
        RegHelper::SetString(s.spell(movedRel).c_str(), kKey, (L"Moved " + testkit::FromUtf8(s.name)).c_str(),
                             HKEY_LOCAL_MACHINE);
    }
    HANDLE h = ::CreateFileW((std::wstring(kSrc) + L"\\" + stayedRel).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CRelocateData reloc;
    BOOL bMoved = reloc.MoveFolder(kSrc, kDst, nullptr, 0);
    ::CloseHandle(h);
    ASSERT_TRUE(bMoved);
    ASSERT_EQ(1u, reloc.m_arrStayed.size());
    EXPECT_TRUE(reloc.UpdateRegistry(kSrc, kDst));
    EXPECT_EQ(sizeof(spellings) / sizeof(spellings[0]), reloc.m_dwRegistryUpdated);
    for (const auto& s : spellings) {
        SCOPED_TRACE(s.name);
        CString value, resolved;
        ASSERT_TRUE(
            RegHelper::GetString(value, kKey, (L"Stayed " + testkit::FromUtf8(s.name)).c_str(), HKEY_LOCAL_MACHINE));
        EXPECT_EQ(s.spell(stayedRel), (LPCWSTR)value) << "the file stayed: its reference too";
        ASSERT_TRUE(
            RegHelper::GetString(value, kKey, (L"Moved " + testkit::FromUtf8(s.name)).c_str(), HKEY_LOCAL_MACHINE));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(named((LPCWSTR)value).c_str()))
            << testkit::Utf8((LPCWSTR)value);
        ASSERT_TRUE(CFSUtil::ResolvePath(named((LPCWSTR)value).c_str(), resolved));
        EXPECT_EQ(0, resolved.CompareNoCase((std::wstring(kMoved) + L"\\" + movedRel).c_str()))
            << testkit::Utf8((LPCWSTR)value);
    }
    RegHelper::DeleteKey(kKey, HKEY_LOCAL_MACHINE);
}

// The move itself refuses a system folder, a volume's folder or a target
// inside the source (or around it) in any spelling, before anything is copied.
TEST_F(FolderMove, SystemFoldersAndNestedTargetsAreRefusedHoweverSpelled)
{
    wchar_t shortProgramFiles[MAX_PATH] = L"";
    ASSERT_GT(::GetShortPathNameW(L"\\Program Files", shortProgramFiles, MAX_PATH), 0u);
    ASSERT_STRNE(L"\\Program Files", shortProgramFiles) << "a short name of its own";
    const struct {
        const wchar_t* src;
        const wchar_t* dest;
    } cases[] = {
        {L"\\Windows.", kDst},
        {L"\\Windows \\.", kDst},
        {L"\\Program Files.", kDst},
        {shortProgramFiles, kDst},
        {L"\\Reloc Src\\..", kDst},
        {kSrc, L"\\Reloc Src\\Data.\\x"},
        {kSrc, L"\\Reloc Src\\Data \\x"},
        {kSrc, L"/Reloc Src/Data/x"},
        {kSrc, L"\\Reloc Src\\Data\\."},
        {L"\\Reloc Src.\\Data", L"\\Reloc Src\\Data\\a"},
        {kSrc, L"\\Reloc Src."},
    };
    const auto programFilesBefore = Snapshot(L"\\Program Files");
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::Utf8(c.src) + " into " + testkit::Utf8(c.dest));
        CRelocateData reloc;
        FSMOVESTATS stats;
        EXPECT_FALSE(reloc.MoveFolder(c.src, c.dest, &stats, 0));
        EXPECT_EQ(0u, stats.dwFilesCopied + stats.dwFoldersCreated);
        EXPECT_EQ(m_before, Snapshot(kSrc));
        EXPECT_EQ(0u, Snapshot(kDst).size());
        EXPECT_EQ(programFilesBefore, Snapshot(L"\\Program Files"));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(L"\\Windows"));
    }
}

TEST_F(FolderMove, AnOverwrittenFileComesBackWhenTheMoveRollsBack)
{
    // The destination already holds a file of every name, one of them read-only.
    ASSERT_TRUE(::CreateDirectoryW(kMoved, nullptr));
    for (const auto& e : m_before) {
        std::wstring path = std::wstring(kMoved) + L"\\" + e.first;
        if (e.first.back() == L'\\')
            ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
        else
            ASSERT_TRUE(testkit::WriteBytes(path, "mine: " + testkit::Utf8(e.first)));
    }
    const std::wstring readOnly = std::wstring(kMoved) + L"\\two.bin";
    ASSERT_TRUE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    const auto destBefore = Snapshot(kDst);

    // Overwrite all allowed; a later file fails.
    CFSUtil::SetMoveWriteHookForTests(FailingWrite);
    g_nFailAt = 120;
    m_questions.m_answers = {FSMOVE_ANSWER_YESTOALL};
    CRelocateData reloc;
    FSMOVESTATS stats;
    EXPECT_FALSE(reloc.MoveFolder(kSrc, kDst, &stats, 0));
    EXPECT_GT(stats.dwFilesCopied, 0u) << "files were overwritten before the failure";
    EXPECT_EQ(m_before, Snapshot(kSrc));
    EXPECT_EQ(destBefore, Snapshot(kDst)) << "every overwritten file is back, nothing else is there";
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_READONLY, ::GetFileAttributesW(readOnly.c_str()) & FILE_ATTRIBUTE_READONLY);

    // The same move without the failure: the new files replace the old ones
    // and nothing of the old ones is left.
    g_nFailAt = 0;
    m_questions.m_answers = {FSMOVE_ANSWER_YESTOALL};
    ASSERT_TRUE(reloc.MoveFolder(kSrc, kDst, &stats, 0));
    EXPECT_TRUE(reloc.m_arrStayed.empty());
    EXPECT_EQ(m_before, Snapshot(kMoved));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(kSrc));
}

TEST_F(FolderMove, ADestinationWithoutRoomIsRefusedBeforeAnyCopy)
{
    // A sparse file needs more room than the disk has, and costs none.
    std::wstring huge = std::wstring(kSrc) + L"\\huge.bin";
    HANDLE h = ::CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    LARGE_INTEGER size;
    size.QuadPart = 1ll << 42;
    ASSERT_TRUE(::SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(h));
    ::CloseHandle(h);
    struct Case {
        const char* name;
        const wchar_t* dest;
    } const cases[] = {{"not enough room", kDst}, {"no free-space figure", L"\\No Such Folder\\Dest"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.m_errors.clear();
        CRelocateData reloc;
        FSMOVESTATS stats;
        EXPECT_FALSE(reloc.MoveFolder(kSrc, c.dest, &stats, 0));
        EXPECT_EQ(0u, stats.dwFilesCopied + stats.dwFoldersCreated);
        EXPECT_GT(g_qwRelocBytesNeeded, 1ull << 42);
        ASSERT_EQ(1u, m_questions.m_errors.size());
        EXPECT_NE(std::wstring::npos, m_questions.m_errors[0].find(L"Not enough free space"));
        EXPECT_EQ(0u, Snapshot(kDst).size());
    }
    ::DeleteFileW(huge.c_str());
    EXPECT_EQ(m_before, Snapshot(kSrc));
}

TEST_F(FolderMove, TheBrowserCacheLeavesItsSettingsAndSkinBehind)
{
    for (const wchar_t* folder :
         {L"\\Reloc Src\\Data\\skin", L"\\Reloc Src\\Data\\skins", L"\\Reloc Src\\Data\\a\\skin"})
        ASSERT_TRUE(::CreateDirectoryW(folder, nullptr));
    for (const wchar_t* file : {L"skin\\s.png", L"skins\\t.png", L"a\\skin\\u.png", L"OPERA.INI", L"a\\opera6.adr",
                                L"input.ini", L"c\\english.lng"})
        ASSERT_TRUE(testkit::WriteBytes(std::wstring(kSrc) + L"\\" + file, "x"));
    CRelocateData reloc;
    ASSERT_TRUE(reloc.MoveFolder(kSrc, kDst, nullptr, RELOC_MODE_OPERA_CACHE));
    auto left = Snapshot(kSrc);
    for (const wchar_t* stays : {L"skin\\s.png", L"OPERA.INI", L"a\\opera6.adr", L"input.ini", L"c\\english.lng"})
        EXPECT_EQ(1u, left.count(stays)) << testkit::Utf8(stays);
    auto moved = Snapshot(kMoved);
    EXPECT_EQ(1u, moved.count(L"a\\skin\\u.png")) << "only the skin folder right below the source stays";
    EXPECT_EQ(1u, moved.count(L"skins\\t.png")) << "a sibling named like it moves";
    EXPECT_EQ(0u, left.count(L"f0.dat"));
}

namespace {

const wchar_t kOldBase[] = L"\\Program Files\\Game";
const wchar_t kNewBase[] = L"\\Storage Card";
const wchar_t kRegKey[] = L"Software\\RelocTests";
const wchar_t kLinks[] = L"\\Windows\\Start Menu\\Programs\\RelocTests";

std::string Utf16(const std::string& ascii)
{
    std::string bytes;
    for (char ch : ascii) {
        bytes.push_back(ch);
        bytes.push_back('\0');
    }
    return bytes;
}

class Rewrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        TearDown();
        ::CreateDirectoryW(kLinks, nullptr);
    }
    void TearDown() override
    {
        RegHelper::DeleteKey(kRegKey, HKEY_LOCAL_MACHINE);
        RegHelper::DeleteKey(kRegKey, HKEY_CURRENT_USER);
        testkit::RemoveTree(kLinks);
        for (const wchar_t* f :
             {L"\\Windows\\RelocTestA.unload", L"\\Windows\\RelocTestW.unload", L"\\Windows\\RelocTestRO.unload"}) {
            ::SetFileAttributesW(f, FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(f);
        }
    }
};

}  // namespace

TEST_F(Rewrites, RegistryStringsBelowTheOldBaseOnly)
{
    const std::wstring sub = std::wstring(kRegKey) + L"\\Sub";
    struct Value {
        HKEY root;
        std::wstring key;
        const wchar_t* name;
        DWORD type;
        const wchar_t* data;
        const wchar_t* expected;
    } const values[] = {
        {HKEY_LOCAL_MACHINE, kRegKey, L"Exe", REG_SZ, L"\"\\Program Files\\Game\\game.exe\" -run",
         L"\"\\Storage Card\\Game\\game.exe\" -run"},
        {HKEY_LOCAL_MACHINE, kRegKey, L"Sibling", REG_SZ, L"\\Program Files\\GameData\\d.dat", nullptr},
        {HKEY_LOCAL_MACHINE, kRegKey, L"Expand", REG_EXPAND_SZ, L"\\Program Files\\Game\\x", nullptr},
        {HKEY_LOCAL_MACHINE, kRegKey, L"", REG_SZ, L"\\Program Files\\Game", L"\\Storage Card\\Game"},
        {HKEY_LOCAL_MACHINE, sub, L"Dir", REG_SZ, L"\\Program Files\\Game\\sub", L"\\Storage Card\\Game\\sub"},
        {HKEY_LOCAL_MACHINE, sub, L"Other", REG_SZ, L"\\Windows\\Game\\x", nullptr},
        {HKEY_CURRENT_USER, kRegKey, L"Long", REG_SZ, L"\\Program Files\\Game\\a", L"\\Storage Card\\Game\\a"},
        {HKEY_CURRENT_USER, kRegKey, L"After", REG_SZ, L"\\Program Files\\Game\\b", L"\\Storage Card\\Game\\b"},
    };
    for (const Value& v : values) {
        HKEY h;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(v.root, v.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr));
        RegSetValueExW(h, v.name, 0, v.type, (const BYTE*)v.data, (DWORD)(wcslen(v.data) + 1) * 2);
        RegCloseKey(h);
    }
    CRelocateData reloc;
    CEventLog events;
    reloc.m_pNotify = &events;
    ASSERT_TRUE(reloc.UpdateRegistry(kOldBase, kNewBase));
    EXPECT_EQ(5u, reloc.m_dwRegistryUpdated);
    EXPECT_EQ(5u, events.Count(RELOC_EVENT_REG_UPDATED));
    EXPECT_EQ(1u, events.Count(RELOC_EVENT_REG_START));
    for (const Value& v : values) {
        SCOPED_TRACE(testkit::Utf8(v.name));
        HKEY h;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(v.root, v.key.c_str(), 0, KEY_READ, &h));
        wchar_t buf[256] = L"";
        DWORD cb = sizeof(buf), type = 0;
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(h, v.name, nullptr, &type, (BYTE*)buf, &cb));
        EXPECT_EQ(v.type, type);
        EXPECT_STREQ(v.expected ? v.expected : v.data, buf);
        EXPECT_NE(ERROR_SUCCESS, RegQueryValueExW(h, L"<NO NAME>", nullptr, nullptr, nullptr, nullptr));
        RegCloseKey(h);
    }
}

TEST_F(Rewrites, ShortcutsGetTheNewTargetAndItsCount)
{
    std::string big = ce::ShortcutText(L"\\Program Files\\Game\\big.exe") + std::string(512, ' ');
    big.resize(512);
    const struct {
        const wchar_t* name;
        std::string bytes;
        const wchar_t* target;  // null: unchanged
        bool readOnly;
    } links[] = {
        {L"Game.lnk", ce::ShortcutText(L"\"\\Program Files\\Game\\game.exe\""), L"\"\\Storage Card\\Game\\game.exe\"",
         false},
        {L"Sub.lnk", ce::ShortcutText(L"\\Program Files\\Game\\sub\\s.exe -x"), L"\\Storage Card\\Game\\sub\\s.exe -x",
         true},
        {L"Data.lnk", ce::ShortcutText(L"\\Program Files\\GameData\\d.exe"), nullptr, false},
        {L"Big.lnk", big, nullptr, false},
        {L"Other.txt", ce::ShortcutText(L"\\Program Files\\Game\\game.exe"), nullptr, false},
    };
    for (const auto& l : links) {
        std::wstring path = std::wstring(kLinks) + L"\\" + l.name;
        ASSERT_TRUE(testkit::WriteBytes(path, l.bytes));
        if (l.readOnly)
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    CRelocateData reloc;
    ASSERT_TRUE(reloc.UpdateShortcuts(kOldBase, kNewBase));
    EXPECT_EQ(2u, reloc.m_dwShortcutsUpdated);
    for (const auto& l : links) {
        SCOPED_TRACE(testkit::Utf8(l.name));
        std::wstring path = std::wstring(kLinks) + L"\\" + l.name;
        std::string bytes = testkit::ReadBytes(path);
        if (!l.target) {
            EXPECT_EQ(l.bytes, bytes);
            continue;
        }
        std::string target = testkit::Utf8(l.target);
        EXPECT_EQ(std::to_string(target.size()) + "#" + target, bytes) << "count + \"#\" + the new target";
        EXPECT_EQ(l.readOnly, (::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY) != 0);
        EXPECT_FALSE(testkit::FileExists(path + L".~new"));
    }
}

TEST_F(Rewrites, UnloadFilesKeepTheirEncodingAndUntouchedLines)
{
    const std::string text = "[Files]\r\n"
                             " \\Program Files\\Game\\game.exe\r\n"
                             "\\Program Files\\Game\\noblank.dat\r\n"
                             " \\\r\n"
                             " \\Program Files\\GameData\\d.dat\n"
                             " \\Program Files\\Game\\sub\r\n"
                             " \\Program Files\\Game";
    // Only the examined lines below the old base change.
    const std::string expected = "[Files]\r\n"
                                 " \\Storage Card\\Game\\game.exe\r\n"
                                 "\\Program Files\\Game\\noblank.dat\r\n"
                                 " \\\r\n"
                                 " \\Program Files\\GameData\\d.dat\n"
                                 " \\Storage Card\\Game\\sub\r\n"
                                 " \\Storage Card\\Game";
    const struct {
        const wchar_t* file;
        std::string before, after;
        bool readOnly;
    } files[] = {
        {L"\\Windows\\RelocTestA.unload", text, expected, false},
        {L"\\Windows\\RelocTestW.unload", Utf16(text), Utf16(expected), false},
        {L"\\Windows\\RelocTestRO.unload", text, text, true},
    };
    for (const auto& f : files) {
        ASSERT_TRUE(testkit::WriteBytes(f.file, f.before));
        if (f.readOnly)
            ::SetFileAttributesW(f.file, FILE_ATTRIBUTE_READONLY);
    }
    CRelocateData reloc;
    CEventLog events;
    reloc.m_pNotify = &events;
    ASSERT_TRUE(reloc.UpdateUnloadFiles(kOldBase, kNewBase));
    EXPECT_GE(events.Count(RELOC_EVENT_FILE), 3u);
    for (const auto& f : files) {
        SCOPED_TRACE(testkit::Utf8(f.file));
        EXPECT_EQ(f.after, testkit::ReadBytes(f.file));
    }
    EXPECT_FALSE(reloc.UpdateUnloadFile(L"\\Windows\\RelocTestRO.unload", kOldBase, kNewBase))
        << "a file that cannot be written is reported";
}
