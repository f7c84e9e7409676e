// Safe mode in and out: the Today key and the Startup folder come back byte
// for byte, and none of the ways to lose them happens: a stale backup, items
// added meanwhile, a backup folder that was already there, stray boot keys,
// renaming a key that is not there.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "Cfg.h"
#include "RegHelper.h"
#include "ProgramHooks.h"
#include "StartUpMgr.h"
#include "System.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "testkit/files.h"

#include <map>
#include <vector>
#include <string>

namespace {

// Every value below a key, by its path relative to the key: type and bytes.
class CSnapshot : public IEnumReg {
public:
    explicit CSnapshot(LPCWSTR pszKey) : m_strKey(pszKey) {}
    BOOL EnumKey(const REGENUMITEM& item) override
    {
        m_map[Rel(item) + L"\\" + item.pszName] = L"<key>";
        return TRUE;
    }
    BOOL EnumValue(const REGENUMITEM& item) override
    {
        std::wstring data;
        for (DWORD i = 0; i < item.dwSize; ++i)
            data += (wchar_t)item.pData[i];
        m_map[Rel(item) + L"|" + item.pszName] = std::to_wstring(item.dwType) + L":" + data;
        return TRUE;
    }
    std::wstring Rel(const REGENUMITEM& item) const { return (LPCWSTR)item.strParent.Mid(m_strKey.GetLength()); }
    CString m_strKey;
    std::map<std::wstring, std::wstring> m_map;
};

std::map<std::wstring, std::wstring> Snap(LPCWSTR pszKey)
{
    CSnapshot s(pszKey);
    if (!RegHelper::KeyExists(pszKey))
        s.m_map[L"?"] = L"missing";
    RegHelper::EnumKeyTree(HKEY_LOCAL_MACHINE, pszKey, &s, TRUE);
    return s.m_map;
}

// Files and folders below a folder with their bytes.
void Tree(const std::wstring& root, const std::wstring& rel, std::map<std::wstring, std::string>& out)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((root + rel + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out[rel + L"\\" + name + L"\\"] = "";
            Tree(root, rel + L"\\" + name, out);
        } else {
            out[rel + L"\\" + name] = testkit::ReadBytes(root + rel + L"\\" + name);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

std::map<std::wstring, std::string> Tree(const std::wstring& root)
{
    std::map<std::wstring, std::string> out;
    if (GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES)
        out[L"?"] = "missing";
    else
        Tree(root, L"", out);
    return out;
}

void ClearFolder(const std::wstring& root)
{
    auto t = Tree(root);
    for (auto it = t.rbegin(); it != t.rend(); ++it) {
        std::wstring p = root + it->first;
        if (!p.empty() && p.back() == L'\\')
            RemoveDirectoryW(p.substr(0, p.size() - 1).c_str());
        else
            DeleteFileW(p.c_str());
    }
    RemoveDirectoryW(root.c_str());
}

DWORD SafeModeValue()
{
    DWORD dw = 0;
    if (!RegHelper::GetDWORD(dw, SAFEMODE_KEY, SAFEMODE_VALUE, HKEY_LOCAL_MACHINE))
        return 9;  // not there
    return dw;
}

class SafeModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
        RegHelper::SetProfileName(L"Default");
        for (LPCWSTR k : {TODAY_KEY, TODAY_SAFE_KEY, L"init", L"init_safe", L"Services", L"Services_safe", SAFEMODE_KEY,
                          TARNWELL_SETTINGS_ROOT})
            RegHelper::DeleteKey(k, HKEY_LOCAL_MACHINE);
        RegHelper::SetDWORD(1, L"Software\\Microsoft\\Today\\Items\\\"Calendar\"", L"Enabled", HKEY_LOCAL_MACHINE);
        RegHelper::SetString(L"\\Windows\\cal.dll", L"Software\\Microsoft\\Today\\Items\\\"Calendar\"", L"DLL",
                             HKEY_LOCAL_MACHINE);
        BYTE bin[] = {0, 1, 2, 0xFE, 0xFF};
        RegHelper::SetBinary(bin, sizeof bin, TODAY_KEY, L"Skin", HKEY_LOCAL_MACHINE);
        m_strStartup = (LPCWSTR)CStartUpMgr::GetStartupFolder();
        m_strSaved = (LPCWSTR)CStartUpMgr::GetSavedStartupFolder();
        ClearFolder(m_strSaved);
        ClearFolder(m_strStartup);
        CreateDirectoryW(m_strStartup.c_str(), nullptr);
        CreateDirectoryW((m_strStartup + L"\\Tools").c_str(), nullptr);
        testkit::WriteBytes(m_strStartup + L"\\mail.lnk", "22#\"\\Windows\\tmail.exe\" -x");
        testkit::WriteBytes(m_strStartup + L"\\Tools\\sync.lnk", std::string("9#sync.exe\0\x01", 12));
        CCfg::UseSafeMode = 1;
        g_bStartedInSafeMode = FALSE;
    }
    void TearDown() override { CCfg::UseSafeMode = 0; }

    std::wstring m_strStartup, m_strSaved;
};

}  // namespace

TEST_F(SafeModeTest, InAndOutRestoresTodayAndStartupByteForByte)
{
    auto today = Snap(TODAY_KEY);
    auto startup = Tree(m_strStartup);
    ASSERT_EQ(5u, today.size());
    ASSERT_EQ(3u, startup.size());

    CStartUpMgr mgr;
    EXPECT_EQ(0, mgr.EnterSafeMode());
    EXPECT_FALSE(RegHelper::KeyExists(TODAY_KEY));
    EXPECT_EQ(today, Snap(TODAY_SAFE_KEY));
    EXPECT_TRUE(Tree(m_strStartup).empty()) << "an empty Startup folder in place";
    EXPECT_EQ(startup, Tree(m_strSaved));
    EXPECT_EQ(1u, SafeModeValue());
    EXPECT_TRUE(CStartUpMgr::IsInSafeMode());

    // Added while safe mode was on: kept, not deleted.
    testkit::WriteBytes(m_strStartup + L"\\new.lnk", "4#a.exe");
    EXPECT_EQ(0, mgr.ExitSafeMode());
    EXPECT_EQ(today, Snap(TODAY_KEY));
    EXPECT_FALSE(RegHelper::KeyExists(TODAY_SAFE_KEY));
    auto expected = startup;
    expected[L"\\new.lnk"] = "4#a.exe";
    EXPECT_EQ(expected, Tree(m_strStartup));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_strSaved.c_str()));
    EXPECT_EQ(0u, SafeModeValue());
    EXPECT_FALSE(CStartUpMgr::IsInSafeMode());
}

TEST_F(SafeModeTest, NothingHappensWhenSwitchedOffOrAlreadyInSafeMode)
{
    auto today = Snap(TODAY_KEY);
    auto startup = Tree(m_strStartup);
    for (int i = 0; i < 2; ++i) {
        CCfg::UseSafeMode = i == 0 ? 0 : 1;
        g_bStartedInSafeMode = i == 1;
        CStartUpMgr mgr;
        EXPECT_EQ(0, mgr.EnterSafeMode());
        EXPECT_EQ(today, Snap(TODAY_KEY));
        EXPECT_EQ(startup, Tree(m_strStartup));
        EXPECT_EQ(9u, SafeModeValue()) << "nothing written";
    }
    g_bStartedInSafeMode = FALSE;
}

TEST_F(SafeModeTest, StaleBackupNeverCostsTheLiveToday)
{
    RegHelper::SetDWORD(7, TODAY_SAFE_KEY, L"Old", HKEY_LOCAL_MACHINE);
    auto today = Snap(TODAY_KEY), stale = Snap(TODAY_SAFE_KEY);
    CStartUpMgr mgr;
    mgr.EnterSafeMode();
    EXPECT_EQ(today, Snap(TODAY_KEY));
    EXPECT_EQ(stale, Snap(TODAY_SAFE_KEY));
    // Leaving does not put the stale copy over the live key either.
    mgr.ExitSafeMode();
    EXPECT_EQ(today, Snap(TODAY_KEY));
}

TEST_F(SafeModeTest, StrayBootKeysAreNeverRestored)
{
    RegHelper::SetDWORD(1, L"init", L"Launch10", HKEY_LOCAL_MACHINE);
    RegHelper::SetDWORD(2, L"init_safe", L"Launch10", HKEY_LOCAL_MACHINE);
    RegHelper::SetDWORD(3, L"Services", L"Keep", HKEY_LOCAL_MACHINE);
    RegHelper::SetDWORD(4, L"Services_safe", L"Stray", HKEY_LOCAL_MACHINE);
    auto init = Snap(L"init"), services = Snap(L"Services");
    CStartUpMgr mgr;
    mgr.EnterSafeMode();
    mgr.ExitSafeMode();
    EXPECT_EQ(init, Snap(L"init"));
    EXPECT_EQ(services, Snap(L"Services"));
    EXPECT_TRUE(RegHelper::KeyExists(L"init_safe"));
}

TEST_F(SafeModeTest, ExistingBackupFolderAndLiveStartupAreMergedNotDeleted)
{
    // An earlier run left a non-empty backup: entering keeps both folders.
    CreateDirectoryW(m_strSaved.c_str(), nullptr);
    testkit::WriteBytes(m_strSaved + L"\\old.lnk", "old");
    testkit::WriteBytes(m_strSaved + L"\\mail.lnk", "older mail");
    CStartUpMgr mgr;
    mgr.EnterSafeMode();
    EXPECT_EQ(3u, Tree(m_strStartup).size());
    EXPECT_EQ(2u, Tree(m_strSaved).size());
    mgr.ExitSafeMode();
    auto t = Tree(m_strStartup);
    EXPECT_EQ("old", t[L"\\old.lnk"]);
    EXPECT_EQ("older mail", t[L"\\mail.lnk"]);
    EXPECT_EQ("22#\"\\Windows\\tmail.exe\" -x", t[L"\\mail (2).lnk"]);
    EXPECT_EQ(std::string("9#sync.exe\0\x01", 12), t[L"\\Tools\\sync.lnk"]);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_strSaved.c_str()));
}

TEST_F(SafeModeTest, RenamingAMissingKeyLeavesTheTargetAlone)
{
    RegHelper::SetDWORD(5, L"Software\\Target", L"Keep", HKEY_LOCAL_MACHINE);
    auto target = Snap(L"Software\\Target");
    CStartUpMgr mgr;
    EXPECT_FALSE(mgr.RenameKey(L"Software\\NoSuchKey", L"Software\\Target", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(target, Snap(L"Software\\Target"));
    EXPECT_TRUE(mgr.RenameKey(L"Software\\Target", L"Software\\Moved", HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(RegHelper::KeyExists(L"Software\\Target"));
    EXPECT_EQ(target, Snap(L"Software\\Moved"));
    RegHelper::DeleteKey(L"Software\\Moved", HKEY_LOCAL_MACHINE);
}

namespace {

// What a safe-mode restart asked of the device, counted instead of done.
struct RestartLog {
    int nConfirm = 0, nSchedule = 0, nRestart = 0;
};
RestartLog g_restarts;

}  // namespace

// The restart is asked for only once safe mode is in place; when entering it
// fails the user is told and nothing is left for a later start.
TEST_F(SafeModeTest, RestartOnlyAfterSafeModeWasEntered)
{
    SetRestartHandler(
        {[] { return ++g_restarts.nConfirm, TRUE; }, [] { return ++g_restarts.nSchedule, TRUE; }, [] { return TRUE; }});
    SetRestartHookForTests([] { return ++g_restarts.nRestart, FALSE; });
    std::vector<std::wstring> boxes;
    ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
        boxes.push_back(ce::agent::ReadControl(dlg, IDC_MSG_TEXT).text);
        ce::agent::Click(dlg, id == IDD_MSGBOX_NOTICE ? IDC_MSG_CLOSE : IDC_MSG_NO);
    });
    const struct {
        const char* name;
        bool bBlockBackup;  // a file where the Startup folder's backup goes
        BOOL bResult;
        int nRestarts;
    } cases[] = {{"refused", true, FALSE, 0}, {"entered", false, TRUE, 1}};
    for (const auto& c : cases) {
        g_restarts = RestartLog();
        boxes.clear();
        ClearFolder(m_strSaved);
        if (c.bBlockBackup)
            testkit::WriteBytes(m_strSaved, "not a folder");
        auto today = Snap(TODAY_KEY);
        auto startup = Tree(m_strStartup);
        EXPECT_EQ(c.bResult, SafeModeRestart(eStartUpMode_Defragment)) << c.name;
        EXPECT_EQ(c.nRestarts, g_restarts.nConfirm) << c.name;
        EXPECT_EQ(c.nRestarts, g_restarts.nSchedule) << c.name;
        EXPECT_EQ(c.nRestarts, g_restarts.nRestart) << c.name;
        DWORD dwMode = 9;
        EXPECT_TRUE(RegHelper::GetGlobalDWORD(dwMode, L"RebootMode", 0) == FALSE || dwMode == 0) << c.name;
        EXPECT_EQ(c.bResult ? 0u : 1u, boxes.size()) << c.name << ": the user is told of the refusal";
        // Either way the device is as before: not left half in safe mode.
        EXPECT_EQ(today, Snap(TODAY_KEY)) << c.name;
        EXPECT_EQ(startup, Tree(m_strStartup)) << c.name;
        EXPECT_FALSE(CStartUpMgr::IsInSafeMode()) << c.name;
        DeleteFileW(m_strSaved.c_str());
    }
    ce::agent::SetDialogListener(nullptr);
    SetRestartHookForTests(nullptr);
    InstallProgramHooks();
}
