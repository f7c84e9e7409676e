// The temporary file cleaner: what a pass deletes and counts, where it stops,
// and the folders it refuses whatever the registry names.
#include "LauncherSettings.h"
#include "TempCleaner.h"
#include "saved_registry.h"

#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const wchar_t kShellFolders[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t kTemp[] = L"\\Temp";
const wchar_t kCookies[] = L"\\Windows\\Profiles\\guest\\Cookies";
const wchar_t kInternetFiles[] = L"\\Windows\\Profiles\\guest\\Temporary Internet Files";
const wchar_t kCanary[] = L"\\Canary";

void MakeFolders(const std::wstring& path)
{
    for (size_t at = path.find(L'\\', 1); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
}

void MakeFile(const std::wstring& path, size_t bytes)
{
    MakeFolders(path.substr(0, path.rfind(L'\\')));
    ASSERT_TRUE(testkit::WriteBytes(path, std::string(bytes, 'x')));
}

// Every file and folder below a folder, with the files' bytes.
void ReadTree(const std::wstring& folder, std::map<std::wstring, std::string>& tree)
{
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = fd.cFileName, path = folder + L"\\" + name;
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree[path + L"\\"] = "";
            ReadTree(path, tree);
        } else {
            tree[path] = testkit::ReadBytes(path);
        }
    } while (FindNextFileW(find, &fd));
    FindClose(find);
}

std::map<std::wstring, std::string> Tree(const std::wstring& folder)
{
    std::map<std::wstring, std::string> tree;
    ReadTree(folder, tree);
    return tree;
}

void Empty(const std::wstring& folder)
{
    for (auto& entry : Tree(folder)) {
        SetFileAttributesW(entry.first.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(entry.first.c_str());
    }
    // Deepest folders first.
    auto tree = Tree(folder);
    for (auto e = tree.rbegin(); e != tree.rend(); ++e)
        RemoveDirectoryW(e->first.c_str());
}

class TempCleaner : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved.Save(HKEY_CURRENT_USER, kShellFolders, L"Cookies");
        m_saved.Save(HKEY_CURRENT_USER, kShellFolders, L"Cache");
        for (const wchar_t* folder : {kTemp, kCookies, kInternetFiles, kCanary}) {
            Empty(folder);
            MakeFolders(folder);
        }
        m_settings.m_nCleanTemp = m_settings.m_nCleanCookies = m_settings.m_nCleanInternetFiles = 1;
    }
    void TearDown() override
    {
        for (const wchar_t* folder : {kTemp, kCookies, kInternetFiles, kCanary})
            Empty(folder);
        RemoveDirectoryW(kCanary);
    }
    void SetShellFolder(const wchar_t* name, const wchar_t* folder)
    {
        HKEY key;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)folder, (DWORD)(wcslen(folder) + 1) * sizeof(wchar_t));
        RegCloseKey(key);
    }

    SavedRegistry m_saved;
    CLauncherSettings m_settings;
};

}  // namespace

TEST_F(TempCleaner, CountsFilesAndKilobytesOfTheChosenFolders)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::wstring, size_t>> files;
        int files_deleted;
        const wchar_t* text;
    } cases[] = {
        {"nothing", {}, 0, L"No clean up necessary."},
        {"one file", {{L"\\Temp\\a.tmp", 3000}}, 1, L"Deleted 1 file - a total of 2 KB."},
        {"two folders, one nested",
         {{L"\\Windows\\Profiles\\guest\\Cookies\\c.txt", 1024},
          {L"\\Windows\\Profiles\\guest\\Temporary Internet Files\\Content\\x1\\p.htm", 1024}},
         2,
         L"Deleted 2 files - a total of 2 KB."},
    };
    for (const Case& c : cases) {
        for (auto& f : c.files)
            MakeFile(f.first, f.second);
        CTempCleaner::Counts counts = CTempCleaner(m_settings).Clean(nullptr);
        EXPECT_EQ(counts.files, c.files_deleted) << c.what;
        EXPECT_EQ(CTempCleaner::ResultText(counts), c.text) << c.what;
        for (const wchar_t* folder : {kTemp, kCookies, kInternetFiles}) {
            EXPECT_TRUE(Tree(folder).empty()) << c.what;
            EXPECT_NE(GetFileAttributesW(folder), INVALID_FILE_ATTRIBUTES) << "the folder itself stays";
        }
    }
}

TEST_F(TempCleaner, OnlyTheChosenFoldersAreCleaned)
{
    MakeFile(L"\\Temp\\a.tmp", 10);
    MakeFile(L"\\Windows\\Profiles\\guest\\Cookies\\c.txt", 10);
    m_settings.m_nCleanTemp = 0;
    m_settings.m_nCleanInternetFiles = 0;
    EXPECT_EQ(CTempCleaner(m_settings).Clean(nullptr).files, 1);
    EXPECT_TRUE(testkit::FileExists(L"\\Temp\\a.tmp"));
}

TEST_F(TempCleaner, AReadOnlyEntryStopsItsFolderOnly)
{
    MakeFile(L"\\Temp\\kept.tmp", 100);
    ASSERT_TRUE(SetFileAttributesW(L"\\Temp\\kept.tmp", FILE_ATTRIBUTE_READONLY));
    MakeFile(L"\\Windows\\Profiles\\guest\\Cookies\\c.txt", 2048);
    CTempCleaner::Counts counts = CTempCleaner(m_settings).Clean(nullptr);
    EXPECT_EQ(counts.files, 1);
    EXPECT_EQ(counts.bytes, 2048u);
    EXPECT_TRUE(testkit::FileExists(L"\\Temp\\kept.tmp"));
    EXPECT_TRUE(Tree(kCookies).empty());
}

TEST_F(TempCleaner, RegistryFoldersOutsideTheTemporaryAreasAreRefused)
{
    MakeFile(L"\\Canary\\a.txt", 10);
    MakeFile(L"\\Canary\\sub\\b.txt", 20);
    auto canary = Tree(kCanary);
    auto documents = Tree(L"\\My Documents");
    auto windows = Tree(L"\\Windows");
    m_settings.m_nCleanTemp = 0;
    m_settings.m_nCleanInternetFiles = 0;
    for (const wchar_t* folder : {L"\\", L"\\Windows", L"\\windows\\", L"\\My Documents", L"Canary",
                                  L"\\Temp\\..\\Canary", L"\\Windows\\Profiles\\guest\\Cookies\\..\\..\\..\\..\\Canary",
                                  L"\\Canary", L"\\Storage Card", L"\\Program Files", L"D:\\Canary", L"\\\\host\\share",
                                  L"\\Windows\\Profiles\\guest\\Cookies2", L"\\Windows\\Profiles\\guest"}) {
        SetShellFolder(L"Cookies", folder);
        EXPECT_EQ(CTempCleaner(m_settings).Clean(nullptr).files, 0) << testkit::Utf8(folder);
        EXPECT_EQ(Tree(kCanary), canary) << testkit::Utf8(folder);
    }
    EXPECT_EQ(Tree(L"\\My Documents"), documents);
    EXPECT_EQ(Tree(L"\\Windows"), windows);
}

TEST_F(TempCleaner, ARegistryFolderOutsideTheAreasGivesWayToTheDefaultFolder)
{
    MakeFile(L"\\Canary\\a.txt", 10);
    auto canary = Tree(kCanary);
    m_settings.m_nCleanTemp = 0;
    m_settings.m_nCleanInternetFiles = 0;
    for (const wchar_t* folder : {L"\\Canary", L"\\Temp\\..\\Canary", L"D:\\Canary"}) {
        MakeFile(L"\\Windows\\Profiles\\guest\\Cookies\\c.txt", 10);
        SetShellFolder(L"Cookies", folder);
        EXPECT_EQ(CTempCleaner(m_settings).Clean(nullptr).files, 1) << testkit::Utf8(folder);
        EXPECT_TRUE(Tree(kCookies).empty()) << testkit::Utf8(folder);
        EXPECT_EQ(Tree(kCanary), canary) << testkit::Utf8(folder);
    }
}

TEST(TemporaryArea, AdmitsTheTemporaryFoldersAndWhatLiesBelowThem)
{
    struct Case {
        const wchar_t* folder;
        bool admitted;
    } cases[] = {
        {L"\\Temp", true},
        {L"\\TEMP\\", true},
        {L"\\Temp\\sub", true},
        {L"\\Windows\\Profiles\\guest\\Cookies", true},
        {L"\\Windows\\Profiles\\guest\\Temporary Internet Files\\Content.IE5", true},
        {L"\\Windows\\Cookies", true},
        {L"\\Windows\\Temporary Internet Files", true},
        {L"\\Temp\\.", false},
        {L"\\Temp\\..", false},
        {L"\\Temp\\sub\\..\\..", false},
        {L"\\Temp\\\\sub", false},
        {L"\\Temporary", false},
        {L"\\Windows", false},
        {L"\\", false},
        {L"", false},
        {L"Temp", false},
        {L"/Temp", false},
        {L"\\Temp/../Windows", false},
        {L"C:\\Temp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTempCleaner::IsTemporaryArea(c.folder), c.admitted) << testkit::Utf8(c.folder);
    EXPECT_FALSE(CTempCleaner::IsTemporaryArea(nullptr));
}

// A page left for a while closes itself only when it is a window of its own.
TEST(ToolPage, LeavingAnEmbeddedPageDoesNotCloseIt)
{
    struct CLeftPage : CTempCleaner {
        explicit CLeftPage(CLauncherSettings& settings) : CTempCleaner(settings) {}
        void LeftLongAgo() { m_dwActivated = GetTickCount() - 5000; }
    };
    CLauncherSettings settings;
    for (BOOL embedded : {FALSE, TRUE}) {
        SCOPED_TRACE(embedded ? "embedded" : "own window");
        HWND dlg = CreateWindowExW(0, L"STATIC", L"page", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dlg, nullptr);
        CLeftPage page(settings);
        page.m_bEmbedded = embedded;
        page.LeftLongAgo();
        page.OnActivate(dlg, FALSE);
        MSG msg;
        EXPECT_EQ(PeekMessageW(&msg, dlg, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE, !embedded);
        DestroyWindow(dlg);
    }
}
