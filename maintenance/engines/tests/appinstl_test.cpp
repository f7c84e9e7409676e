// The uninstaller inside a device: applications from "Software\Apps" and the
// Start Menu, merged by folder; removal through the recorder standing in for
// unload.exe and the native deletion, which must reach nothing but what it
// listed.
#include <gtest/gtest.h>

#include "AppInstlTools.h"
#include "Cfg.h"
#include "FSUtil.h"
#include "ce/fs.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const wchar_t kApps[] = L"Software\\Apps";
const wchar_t kPrograms[] = L"\\Windows\\Start Menu\\Programs";

struct SeedApp {
    const wchar_t* name;
    const wchar_t* installDir;
    const wchar_t* isvFile;
};

// Each application with its own story: linked with a folder of its own, two
// sharing one folder, one right in \Program Files, one known only to the
// registry, one in the root, one with a relative folder, one whose name
// holds a quote.
const SeedApp kSeedApps[] = {
    {L"Seed Alpha Suite", L"\\Program Files\\Seed Alpha", L"\\Windows\\AppMgr\\seedalpha.dll"},
    {L"Seed One", L"\\Program Files\\Seed Shared", L""},
    {L"Seed Two", L"\\Program Files\\Seed Shared", L""},
    {L"Seed Flat", L"\\Program Files", L""},
    {L"Seed Regonly", L"\\Program Files\\Seed Regonly", L"\\Windows\\AppMgr\\seedregonly.dll"},
    {L"Seed Root", L"\\", L""},
    {L"Seed Rel", L"Program Files\\Seed Alpha", L""},
    {L"Seed \"Quoted\"", L"\\Program Files\\Seed Quoted", L""},
};

const wchar_t* const kSeedFiles[] = {
    L"\\Program Files\\Seed Alpha\\alpha.exe",
    L"\\Program Files\\Seed Alpha\\data\\a.dat",
    L"\\Program Files\\Seed Shared\\one.exe",
    L"\\Program Files\\Seed Shared\\two.exe",
    L"\\Program Files\\flat.exe",
    L"\\Program Files\\Seed Regonly\\regonly.exe",
    L"\\Program Files\\Seed Quoted\\quoted.exe",
    L"\\rootprog.exe",
    L"\\Windows\\AppMgr\\seedalpha.dll",
    L"\\Windows\\AppMgr\\seedregonly.dll",
};

const struct {
    const wchar_t* link;
    const wchar_t* target;
} kSeedLinks[] = {
    {L"Alpha.lnk", L"\\Program Files\\Seed Alpha\\alpha.exe"},
    {L"One.lnk", L"\\Program Files\\Seed Shared\\one.exe"},
    {L"Two.lnk", L"\\Program Files\\Seed Shared\\two.exe"},
    {L"Flat.lnk", L"\\Program Files\\flat.exe"},
    {L"Root.lnk", L"\\rootprog.exe"},
    {L"Quoted.lnk", L"\\Program Files\\Seed Quoted\\quoted.exe"},
    {L"Folder.lnk", L"\\Program Files\\Seed Alpha"},
};

// Every file of the device's root with a digest of its size, time and, for
// the small ones, bytes. Reading the build's programs in \Windows whole, two
// snapshots per case, took minutes; the uninstaller removes files, it does not
// rewrite large ones in place.
std::map<std::wstring, size_t> Snapshot(const std::wstring& folder = L"D:")
{
    std::map<std::wstring, size_t> files;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return files;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::wstring path = folder + L"\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            files[path + L"\\"] = 0;
            for (const auto& f : Snapshot(path))
                files.insert(f);
        } else {
            ULONGLONG size = ((ULONGLONG)fd.nFileSizeHigh << 32) | fd.nFileSizeLow;
            ULONGLONG time = ((ULONGLONG)fd.ftLastWriteTime.dwHighDateTime << 32) | fd.ftLastWriteTime.dwLowDateTime;
            std::string key = std::to_string(size) + ":" + std::to_string(time);
            if (size <= 65536)
                key += ":" + testkit::ReadBytes(path);
            files[path] = std::hash<std::string>()(key);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return files;
}

class AppUninstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const SeedApp& a : kSeedApps) {
            std::wstring key = std::wstring(kApps) + L"\\" + a.name;
            ASSERT_TRUE(RegHelper::SetDWORD(1, key.c_str(), L"Instl", HKEY_LOCAL_MACHINE));
            RegHelper::SetString(a.installDir, key.c_str(), L"InstallDir", HKEY_LOCAL_MACHINE);
            if (*a.isvFile)
                RegHelper::SetString(a.isvFile, key.c_str(), L"ISVFile", HKEY_LOCAL_MACHINE);
        }
        // The registry-only application names its folder the older way.
        RegHelper::SetString(L"\\Program Files\\Seed Regonly", L"Software\\Apps\\Seed Regonly", L"InstlDir",
                             HKEY_LOCAL_MACHINE);
        for (const wchar_t* folder :
             {L"\\Program Files\\Seed Alpha", L"\\Program Files\\Seed Alpha\\data", L"\\Program Files\\Seed Shared",
              L"\\Program Files\\Seed Regonly", L"\\Program Files\\Seed Quoted", L"\\Windows\\Start Menu", kPrograms,
              L"\\Windows\\AppMgr"})
            CreateDirectoryW(folder, nullptr);
        for (const wchar_t* file : kSeedFiles)
            ASSERT_TRUE(testkit::WriteBytes(file, testkit::Utf8(file))) << testkit::Utf8(file);
        // Targets quoted, as the device writes a path with blanks.
        for (const auto& l : kSeedLinks)
            ASSERT_TRUE(testkit::WriteBytes(std::wstring(kPrograms) + L"\\" + l.link,
                                            ce::ShortcutText(L"\"" + std::wstring(l.target) + L"\"")));
        ASSERT_TRUE(testkit::WriteBytes(std::wstring(kPrograms) + L"\\Garbage.lnk", std::string("\x01\x02zz#\xff", 6)));
        CCfg::AppUnstl_ListAppMgrOnly = 1;
        CCfg::AppUnstl_ListUninstalled = 1;
        CCfg::AppUnstl_RemoveAppMgrKeys = 1;
        CCfg::AppUnstl_UseTarnwell = 1;
        CCfg::AppUnstl_UseUnload = 1;
    }
    void TearDown() override
    {
        for (const SeedApp& a : kSeedApps)
            RegHelper::DeleteKey((std::wstring(kApps) + L"\\" + a.name).c_str(), HKEY_LOCAL_MACHINE);
    }

    const INSTALLEDAPPINFO& App(const CAppInstlTools& tools, const std::wstring& name)
    {
        for (const INSTALLEDAPPINFO& app : tools.m_arrApps)
            if (name == (LPCWSTR)app.strName)
                return app;
        ADD_FAILURE() << "not listed: " << testkit::Utf8(name);
        static INSTALLEDAPPINFO none = {};
        return none;
    }
};

}  // namespace

TEST_F(AppUninstall, ListMergesByFolderAndMarksWhatMustStay)
{
    CAppInstlTools tools;
    ASSERT_TRUE(tools.EnumerateApps());
    struct Case {
        const wchar_t* name;
        const wchar_t* folder;
        BOOL confirmed, suspicious, uncertain;
        const wchar_t* exe;
        const wchar_t* shortcut;
    } const cases[] = {
        {L"Seed Alpha Suite", L"\\Program Files\\Seed Alpha", TRUE, FALSE, FALSE,
         L"\\Program Files\\Seed Alpha\\alpha.exe", L"\\Windows\\Start Menu\\Programs\\Alpha.lnk"},
        {L"Seed One", L"\\Program Files\\Seed Shared", TRUE, TRUE, TRUE, L"\\Program Files\\Seed Shared\\one.exe",
         L"\\Windows\\Start Menu\\Programs\\One.lnk"},
        {L"Seed Two", L"\\Program Files\\Seed Shared", TRUE, TRUE, TRUE, L"\\Program Files\\Seed Shared\\two.exe",
         L"\\Windows\\Start Menu\\Programs\\Two.lnk"},
        {L"Seed Flat", L"", FALSE, TRUE, FALSE, L"", L""},
        {L"Seed Regonly", L"\\Program Files\\Seed Regonly", FALSE, FALSE, FALSE, L"", L""},
        {L"Seed Root", L"", FALSE, TRUE, FALSE, L"", L""},
        {L"Seed Rel", L"", FALSE, TRUE, FALSE, L"", L""},
        {L"Seed \"Quoted\"", L"\\Program Files\\Seed Quoted", TRUE, FALSE, FALSE,
         L"\\Program Files\\Seed Quoted\\quoted.exe", L"\\Windows\\Start Menu\\Programs\\Quoted.lnk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testkit::Utf8(c.name));
        const INSTALLEDAPPINFO& app = App(tools, c.name);
        EXPECT_STREQ(c.folder, app.strFolder);
        EXPECT_EQ(c.confirmed, app.bFolderConfirmed);
        EXPECT_EQ(c.suspicious, app.bFolderSuspicious);
        EXPECT_EQ(c.uncertain, app.bTargetsUncertain);
        EXPECT_STREQ(c.exe, app.strExe);
        EXPECT_STREQ(c.shortcut, app.strShortcut);
        EXPECT_STREQ(c.name, app.strRegKey);
    }
    // Shortcut-only applications are not listed by default.
    EXPECT_EQ(sizeof(cases) / sizeof(cases[0]), tools.m_arrApps.size());

    for (const wchar_t* folder : {L"\\", L"\\Windows", L"\\program files", L"\\My Documents", L"\\Windows\\Start Menu",
                                  L"\\Windows\\Start Menu\\Programs"})
        EXPECT_TRUE(CAppInstlTools::IsProtectedFolder(folder)) << testkit::Utf8(folder);
    EXPECT_FALSE(CAppInstlTools::IsProtectedFolder(L"\\Program Files\\Seed Alpha"));
}

TEST_F(AppUninstall, RemovesExactlyWhatItListed)
{
    CAppInstlTools tools;
    ASSERT_TRUE(tools.EnumerateApps());
    size_t nStarts = testkit::ProgramStarts("unload.exe").size();

    // One application: the unloader gets the name whole, then the native
    // removal deletes the listed files and folders and the key.
    const INSTALLEDAPPINFO alpha = App(tools, L"Seed Alpha Suite");
    tools.EnumerateAppFiles(alpha);
    std::vector<std::wstring> listed;
    for (const CFileList* list : {&tools.m_listFiles, &tools.m_listFolders})
        for (int i = 0; i < list->GetCount(); ++i)
            listed.push_back(L"D:" + list->GetAt(i).strPath + (list == &tools.m_listFolders ? L"\\" : L""));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ((std::vector<std::wstring>{
                  L"D:\\Program Files\\Seed Alpha\\",
                  L"D:\\Program Files\\Seed Alpha\\alpha.exe",
                  L"D:\\Program Files\\Seed Alpha\\data\\",
                  L"D:\\Program Files\\Seed Alpha\\data\\a.dat",
                  L"D:\\Windows\\AppMgr\\seedalpha.dll",
                  L"D:\\Windows\\Start Menu\\Programs\\Alpha.lnk",
              }),
              listed);
    std::map<std::wstring, size_t> before = Snapshot();
    EXPECT_TRUE(tools.UninstallApp(alpha));
    std::map<std::wstring, size_t> after = Snapshot();
    for (const std::wstring& path : listed)
        before.erase(path);
    EXPECT_EQ(before, after);
    EXPECT_FALSE(RegHelper::KeyExists(L"Software\\Apps\\Seed Alpha Suite"));
    std::vector<std::string> starts = testkit::ProgramStarts("unload.exe");
    ASSERT_EQ(nStarts + 1, starts.size());
    EXPECT_EQ("Seed Alpha Suite", starts.back());
    EXPECT_EQ(1, tools.m_nUnloadRuns);

    // The rest in a batch: shared, system and unconfirmed folders stay, and
    // so do the programs of the two that share one; the quoted name never
    // reaches the unloader.
    before = after;
    for (const wchar_t* name :
         {L"Seed One", L"Seed Two", L"Seed Flat", L"Seed Regonly", L"Seed Root", L"Seed Rel", L"Seed \"Quoted\""})
        EXPECT_TRUE(tools.UninstallApp(App(tools, name))) << testkit::Utf8(name);
    after = Snapshot();
    for (const wchar_t* gone : {L"D:\\Windows\\AppMgr\\seedregonly.dll", L"D:\\Program Files\\Seed Quoted\\quoted.exe",
                                L"D:\\Windows\\Start Menu\\Programs\\Quoted.lnk", L"D:\\Program Files\\Seed Quoted\\"})
        EXPECT_EQ(1u, before.erase(gone)) << testkit::Utf8(gone);
    EXPECT_EQ(before, after);
    starts = testkit::ProgramStarts("unload.exe");
    ASSERT_EQ(nStarts + 7, starts.size());
    EXPECT_EQ((std::vector<std::string>{"Seed One", "Seed Two", "Seed Flat", "Seed Regonly", "Seed Root", "Seed Rel"}),
              std::vector<std::string>(starts.end() - 6, starts.end()));
    for (const SeedApp& a : kSeedApps)
        EXPECT_FALSE(RegHelper::KeyExists((std::wstring(kApps) + L"\\" + a.name).c_str())) << testkit::Utf8(a.name);
}

TEST_F(AppUninstall, LeftoversMakeAFailure)
{
    CAppInstlTools tools;
    ASSERT_TRUE(tools.EnumerateApps());
    CCfg::AppUnstl_UseUnload = 0;
    // A file held open without delete sharing cannot go.
    HANDLE hHeld = CreateFileW(L"\\Program Files\\Seed Alpha\\data\\a.dat", GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    EXPECT_FALSE(tools.UninstallApp(App(tools, L"Seed Alpha Suite")));
    EXPECT_FALSE(tools.UninstallApp_Native(App(tools, L"Seed Alpha Suite")));
    CloseHandle(hHeld);
    EXPECT_TRUE(CFSUtil::FileExists(L"\\Program Files\\Seed Alpha\\data\\a.dat"));

    // Both removals switched off: nothing is done, and nothing is claimed.
    CCfg::AppUnstl_UseTarnwell = 0;
    EXPECT_FALSE(tools.UninstallApp(App(tools, L"Seed Regonly")));
    EXPECT_TRUE(CFSUtil::FileExists(L"\\Windows\\AppMgr\\seedregonly.dll"));
}

// The user's files around applications whose entries name them in other
// spellings or as their own: whatever the entry says, they stay byte for byte
// and the removal lists them as kept.
class AppUninstallUserFiles : public AppUninstall {
protected:
    struct Entry {
        const wchar_t* name;
        const wchar_t* folder;
        const wchar_t* isv;
        const wchar_t* cmd;
        const wchar_t* cab;
    };
    void Seed(const std::vector<Entry>& entries)
    {
        for (const wchar_t* file : {L"\\My Documents\\letter.txt", L"\\My Documents\\Pictures\\kids.jpg",
                                    L"\\My Documents\\tool.exe", L"\\letter.txt", L"\\Windows\\system.dll",
                                    L"\\Windows\\AppMgr\\Seed Evil.cab"}) {
            CreateDirectoryW(CFSUtil::GetParentFolder(file), nullptr);
            ASSERT_TRUE(testkit::WriteBytes(file, "user " + testkit::Utf8(file))) << testkit::Utf8(file);
        }
        for (const Entry& e : entries) {
            // The program in the claimed folder, spelled as the entry spells it.
            ASSERT_TRUE(testkit::WriteBytes(std::wstring(kPrograms) + L"\\Tool.lnk",
                                            ce::ShortcutText(L"\"" + std::wstring(e.folder) + L"\\tool.exe\"")));
            std::wstring key = std::wstring(kApps) + L"\\" + e.name;
            ASSERT_TRUE(RegHelper::SetDWORD(1, key.c_str(), L"Instl", HKEY_LOCAL_MACHINE));
            RegHelper::SetString(e.folder, key.c_str(), L"InstlDir", HKEY_LOCAL_MACHINE);
            for (const auto& v : {std::make_pair(L"ISVFile", e.isv), std::make_pair(L"CmdFile", e.cmd),
                                  std::make_pair(L"CabFile", e.cab)})
                if (v.second)
                    RegHelper::SetString(v.second, key.c_str(), v.first, HKEY_LOCAL_MACHINE);
            m_keys.push_back(key);
        }
    }
    void TearDown() override
    {
        AppUninstall::TearDown();
        for (const std::wstring& key : m_keys)
            RegHelper::DeleteKey(key.c_str(), HKEY_LOCAL_MACHINE);
        DeleteFileW((std::wstring(kPrograms) + L"\\Tool.lnk").c_str());
    }
    std::vector<std::wstring> m_keys;
};

TEST_F(AppUninstallUserFiles, ProtectedFolderInAnySpellingIsNeverTheApplications)
{
    // Each claims \My Documents (or the root) as its folder, and the Start
    // Menu has a program right in it.
    const wchar_t* const spellings[] = {L"\\My Documents\\.", L"\\Program Files\\..\\My Documents",
                                        L"\\My Documents\\",  L"\\\\My Documents",
                                        L"/My Documents",     L"\\MY DOCUMENTS. ",
                                        L"\\.",               L"\\Program Files\\..\\..\\My Documents"};
    for (const wchar_t* folder : spellings) {
        SCOPED_TRACE(testkit::Utf8(folder));
        EXPECT_TRUE(CAppInstlTools::IsProtectedFolder(folder));
        Seed({{L"Seed Docs", folder, nullptr, nullptr, nullptr}});
        CAppInstlTools tools;
        ASSERT_TRUE(tools.EnumerateApps());
        const INSTALLEDAPPINFO app = App(tools, L"Seed Docs");
        EXPECT_FALSE(app.bFolderConfirmed && !app.bFolderSuspicious);
        tools.EnumerateAppFiles(app);
        EXPECT_EQ(0, tools.m_listFolders.GetCount());
        std::map<std::wstring, size_t> before = Snapshot();
        CCfg::AppUnstl_UseUnload = 0;
        tools.UninstallApp(app);
        EXPECT_EQ(before, Snapshot());
    }
    // Anything above a system folder or a card's folder is protected too;
    // a folder of its own below them is not.
    // A card mounted at "\\Seed Card", listed as the device lists a mount.
    std::wstring profile = testkit::Env(L"CE_DEVICE_DIR") + L"profile.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"mounts", L"FST9:", L"\\Seed Card", profile.c_str()));
    CreateDirectoryW(L"\\Seed Card", nullptr);
    for (const wchar_t* folder : {L"\\Windows\\..", L"\\Seed Card", L"\\seed card\\", L"\\Windows\\.\\AppMgr\\.."})
        EXPECT_TRUE(CAppInstlTools::IsProtectedFolder(folder)) << testkit::Utf8(folder);
    for (const wchar_t* folder : {L"\\Program Files\\Seed Alpha\\.", L"\\Program Files\\\\Seed Alpha\\"})
        EXPECT_FALSE(CAppInstlTools::IsProtectedFolder(folder)) << testkit::Utf8(folder);
    WritePrivateProfileStringW(L"mounts", L"FST9:", nullptr, profile.c_str());
    RemoveDirectoryW(L"\\Seed Card");
}

TEST_F(AppUninstallUserFiles, NamedFilesOutsideTheFolderAreKeptWithTheirReason)
{
    Seed({{L"Seed Evil", L"\\Program Files\\Seed Evil", L"\\My Documents\\letter.txt", L"letter.txt",
           L"\\Windows\\system.dll"},
          {L"Seed Sly", L"\\Program Files\\Seed Alpha\\..\\..\\My Documents", L"\\Windows\\AppMgr\\..\\system.dll",
           L"\\My Documents\\Pictures", L"\\Windows\\AppMgr\\Seed Evil.cab"}});
    CCfg::AppUnstl_UseUnload = 0;
    CAppInstlTools tools;
    ASSERT_TRUE(tools.EnumerateApps());
    std::map<std::wstring, size_t> before = Snapshot();

    tools.EnumerateAppFiles(App(tools, L"Seed Evil"));
    EXPECT_EQ(0, tools.m_listFiles.GetCount());
    std::vector<std::pair<std::wstring, int>> kept;
    for (const APPKEPTFILE& k : tools.m_arrKept)
        kept.emplace_back((LPCWSTR)k.strPath, k.eReason);
    EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{L"\\My Documents\\letter.txt", eAppKept_OutsideFolder},
                                                          {L"letter.txt", eAppKept_Unresolved},
                                                          {L"\\Windows\\system.dll", eAppKept_OutsideFolder}}),
              kept);
    // The registry key goes; no file does.
    EXPECT_TRUE(tools.UninstallApp(App(tools, L"Seed Evil")));
    EXPECT_EQ(before, Snapshot());

    // Only the installer's own file goes; the folder is no folder to keep.
    tools.EnumerateAppFiles(App(tools, L"Seed Sly"));
    ASSERT_EQ(1, tools.m_listFiles.GetCount());
    EXPECT_EQ(L"\\Windows\\AppMgr\\Seed Evil.cab", tools.m_listFiles.GetAt(0).strPath);
    ASSERT_EQ(2u, tools.m_arrKept.size());
    EXPECT_EQ(eAppKept_OutsideFolder, tools.m_arrKept[0].eReason);
    EXPECT_EQ(eAppKept_OutsideFolder, tools.m_arrKept[1].eReason);
    EXPECT_TRUE(tools.UninstallApp(App(tools, L"Seed Sly")));
    EXPECT_EQ(1u, before.erase(L"D:\\Windows\\AppMgr\\Seed Evil.cab"));
    EXPECT_EQ(before, Snapshot());
}

namespace {

// A card's folder, listed as the device lists a mount: in the profile.
class CSeedCard {
public:
    CSeedCard(const wchar_t* pszFolder) : m_profile(testkit::Env(L"CE_DEVICE_DIR") + L"profile.ini")
    {
        WritePrivateProfileStringW(L"mounts", L"FST9:", pszFolder, m_profile.c_str());
    }
    ~CSeedCard() { WritePrivateProfileStringW(L"mounts", L"FST9:", nullptr, m_profile.c_str()); }

private:
    std::wstring m_profile;
};

std::wstring ShortName(const wchar_t* pszPath)
{
    wchar_t sz[MAX_PATH] = L"";
    EXPECT_GT(GetShortPathNameW(pszPath, sz, MAX_PATH), 0u) << testkit::Utf8(pszPath);
    EXPECT_NE(std::wstring(pszPath), sz) << "a short name of its own";
    return sz;
}

}  // namespace

// The short (8.3) name of a protected folder is that folder: an entry naming
// it, with a program right in it, deletes nothing, and the list and the
// removal name the folder the user knows.
TEST_F(AppUninstallUserFiles, ShortNamesOfProtectedFoldersAreTheFoldersThemselves)
{
    CSeedCard card(L"\\Seed Card");
    for (const wchar_t* folder : {L"\\Seed Card", L"\\Windows\\Start Menu\\Programs"})
        CreateDirectoryW(folder, nullptr);
    for (const wchar_t* file :
         {L"\\Seed Card\\tool.exe", L"\\Seed Card\\photo.jpg", L"\\Windows\\Start Menu\\Programs\\tool.exe"})
        ASSERT_TRUE(testkit::WriteBytes(file, "user")) << testkit::Utf8(file);
    CCfg::AppUnstl_UseUnload = 0;
    for (const wchar_t* folder : {L"\\My Documents", L"\\Seed Card", L"\\Windows\\Start Menu\\Programs"}) {
        SCOPED_TRACE(testkit::Utf8(folder));
        const std::wstring spelled = ShortName(folder);
        EXPECT_TRUE(CAppInstlTools::IsProtectedFolder(spelled.c_str()));
        Seed({{L"Seed Short", spelled.c_str(), nullptr, nullptr, nullptr}});
        CAppInstlTools tools;
        ASSERT_TRUE(tools.EnumerateApps());
        INSTALLEDAPPINFO app = App(tools, L"Seed Short");
        EXPECT_STREQ(folder, app.strFolder) << "the folder the user knows";
        EXPECT_FALSE(app.bFolderConfirmed && !app.bFolderSuspicious);
        std::map<std::wstring, size_t> before = Snapshot();
        tools.UninstallApp(app);
        EXPECT_EQ(before, Snapshot());

        // Even an entry taken for confirmed is refused, naming the real folder.
        app.strFolder = spelled.c_str();
        app.bFolderConfirmed = TRUE;
        app.bFolderSuspicious = FALSE;
        tools.EnumerateAppFiles(app);
        EXPECT_EQ(0, tools.m_listFolders.GetCount());
        EXPECT_STREQ(folder, tools.m_strRefusedFolder);
        EXPECT_STREQ(folder, tools.m_strProtectedFolder);
    }
    for (const wchar_t* file :
         {L"\\Seed Card\\tool.exe", L"\\Seed Card\\photo.jpg", L"\\Windows\\Start Menu\\Programs\\tool.exe"})
        DeleteFileW(file);
    RemoveDirectoryW(L"\\Seed Card");
}

// An application's own folder named by its short name is listed, asked
// about and removed by its long name.
TEST_F(AppUninstallUserFiles, AShortNamedFolderOfItsOwnGoesByItsLongName)
{
    const wchar_t kOwn[] = L"\\Program Files\\Seed Own Folder";
    CreateDirectoryW(kOwn, nullptr);
    ASSERT_TRUE(testkit::WriteBytes(std::wstring(kOwn) + L"\\tool.exe", "own"));
    const std::wstring spelled = ShortName(kOwn);
    Seed({{L"Seed Own", spelled.c_str(), nullptr, nullptr, nullptr}});
    CAppInstlTools tools;
    ASSERT_TRUE(tools.EnumerateApps());
    const INSTALLEDAPPINFO app = App(tools, L"Seed Own");
    EXPECT_STREQ(kOwn, app.strFolder);
    EXPECT_TRUE(app.bFolderConfirmed && !app.bFolderSuspicious);
    EXPECT_EQ(std::wstring(kOwn) + L"\\tool.exe", (LPCWSTR)app.strExe);
    tools.EnumerateAppFiles(app);
    ASSERT_EQ(1, tools.m_listFolders.GetCount());
    EXPECT_EQ(kOwn, tools.m_listFolders.GetAt(0).strPath);
    CCfg::AppUnstl_UseUnload = 0;
    EXPECT_TRUE(tools.UninstallApp(app));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(kOwn));
}

// A card mounted inside an application's folder, or anywhere below it, makes
// the folder one that is never deleted: the card's files stay.
TEST_F(AppUninstallUserFiles, AFolderHoldingACardIsNeverDeleted)
{
    CSeedCard card(L"\\Program Files\\Seed Carded\\data\\Card");
    for (const wchar_t* folder : {L"\\Program Files\\Seed Carded", L"\\Program Files\\Seed Carded\\data",
                                  L"\\Program Files\\Seed Carded\\data\\Card"})
        CreateDirectoryW(folder, nullptr);
    for (const wchar_t* file :
         {L"\\Program Files\\Seed Carded\\tool.exe", L"\\Program Files\\Seed Carded\\data\\Card\\photo.jpg"})
        ASSERT_TRUE(testkit::WriteBytes(file, "card")) << testkit::Utf8(file);
    const std::wstring spellings[] = {L"\\Program Files\\Seed Carded", ShortName(L"\\Program Files\\Seed Carded"),
                                      L"\\Program Files\\Seed Carded\\data",
                                      L"\\Program Files\\Seed Carded\\data\\Card",
                                      ShortName(L"\\Program Files\\Seed Carded\\data\\Card")};
    for (const std::wstring& folder : spellings) {
        CString strProtected;
        EXPECT_TRUE(CAppInstlTools::IsProtectedFolder(folder.c_str(), &strProtected)) << testkit::Utf8(folder);
        EXPECT_STREQ(L"\\Program Files\\Seed Carded\\data\\Card", strProtected);
    }
    EXPECT_FALSE(CAppInstlTools::IsProtectedFolder(L"\\Program Files\\Seed Carded\\data\\Card\\App"))
        << "an application installed on the card";

    CCfg::AppUnstl_UseUnload = 0;
    Seed({{L"Seed Carded", L"\\Program Files\\Seed Carded", nullptr, nullptr, nullptr}});
    CAppInstlTools tools;
    ASSERT_TRUE(tools.EnumerateApps());
    INSTALLEDAPPINFO app = App(tools, L"Seed Carded");
    EXPECT_TRUE(app.bFolderSuspicious);
    app.bFolderConfirmed = TRUE;
    app.bFolderSuspicious = FALSE;
    tools.EnumerateAppFiles(app);
    EXPECT_EQ(0, tools.m_listFolders.GetCount());
    EXPECT_STREQ(L"\\Program Files\\Seed Carded", tools.m_strRefusedFolder);
    EXPECT_STREQ(L"\\Program Files\\Seed Carded\\data\\Card", tools.m_strProtectedFolder);
    std::map<std::wstring, size_t> before = Snapshot();
    tools.UninstallApp(app);
    EXPECT_EQ(before, Snapshot());
}

// The installer's folder holds every application's files: an entry naming
// another's, by that one's entry or by its name, deletes only its own.
TEST_F(AppUninstallUserFiles, AnotherApplicationsInstallerFilesStay)
{
    for (const wchar_t* file :
         {L"\\Windows\\AppMgr\\theirs.dll", L"\\Windows\\AppMgr\\Seed Theirs.unload", L"\\Windows\\AppMgr\\mine.cab"})
        ASSERT_TRUE(testkit::WriteBytes(file, "installer")) << testkit::Utf8(file);
    Seed({{L"Seed Theirs", L"\\Program Files\\Seed Theirs", L"\\Windows\\AppMgr\\theirs.dll", nullptr, nullptr},
          {L"Seed Mine", L"\\Program Files\\Seed Mine", L"\\WINDOWS\\APPMGR\\.\\THEIRS.DLL",
           L"\\Windows\\AppMgr\\Seed Theirs.unload", L"\\Windows\\AppMgr\\mine.cab"}});
    CCfg::AppUnstl_UseUnload = 0;
    CAppInstlTools tools;
    ASSERT_TRUE(tools.EnumerateApps());
    tools.EnumerateAppFiles(App(tools, L"Seed Mine"));
    ASSERT_EQ(1, tools.m_listFiles.GetCount());
    EXPECT_EQ(L"\\Windows\\AppMgr\\mine.cab", tools.m_listFiles.GetAt(0).strPath);
    std::vector<std::pair<std::wstring, int>> kept;
    for (const APPKEPTFILE& k : tools.m_arrKept)
        kept.emplace_back((LPCWSTR)k.strPath, k.eReason);
    EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{
                  {L"\\WINDOWS\\APPMGR\\.\\THEIRS.DLL", eAppKept_OtherApplication},
                  {L"\\Windows\\AppMgr\\Seed Theirs.unload", eAppKept_OtherApplication}}),
              kept);
    std::map<std::wstring, size_t> before = Snapshot();
    EXPECT_TRUE(tools.UninstallApp(App(tools, L"Seed Mine")));
    EXPECT_EQ(1u, before.erase(L"D:\\Windows\\AppMgr\\mine.cab"));
    EXPECT_EQ(before, Snapshot());

    // Its own files go with it.
    tools.EnumerateAppFiles(App(tools, L"Seed Theirs"));
    ASSERT_EQ(1, tools.m_listFiles.GetCount());
    EXPECT_EQ(L"\\Windows\\AppMgr\\theirs.dll", tools.m_listFiles.GetAt(0).strPath);
    DeleteFileW(L"\\Windows\\AppMgr\\theirs.dll");
    DeleteFileW(L"\\Windows\\AppMgr\\Seed Theirs.unload");
}
