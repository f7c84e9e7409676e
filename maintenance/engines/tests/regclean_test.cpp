// The registry cleanup against a seeded device registry (regclean_seed, loaded
// with regedit): the findings row for row, then deletion of a chosen few,
// checked against Wine's own reg.exe. The device's registry is exported
// before and put back after each test.
#include <gtest/gtest.h>

#include "FSUtil.h"
#include "KeyValueCounter.h"
#include "RegCleanup.h"
#include "RegEmptyKeyEnumerator.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

const wchar_t kDeviceKey[] = L"HKLM\\Software\\CeDevice";
const std::wstring kLongName(255, L'a');

std::wstring DeviceDir() { return testkit::Env(L"CE_DEVICE_DIR"); }

DWORD Reg(const std::wstring& args, std::string* out = nullptr) { return testkit::RunProgram(L"reg.exe " + args, out); }

bool ImportReg(const std::wstring& file) { return testkit::RunProgram(L"regedit.exe /S \"" + file + L"\"") == 0; }

// Wine's reg.exe view of the device key, as "key" and "key\nvalue line" entries.
std::set<std::wstring> ExportedEntries()
{
    std::wstring file = DeviceDir() + L"regclean_export.reg";
    DeleteFileW(file.c_str());
    EXPECT_EQ(0u, Reg(std::wstring(L"export ") + kDeviceKey + L" \"" + file + L"\" /y"));
    std::string bytes = testkit::ReadBytes(file);
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += (wchar_t)((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8));
    std::set<std::wstring> entries;
    std::wstring key, line;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring part = text.substr(pos, end - pos);
        pos = end + 1;
        if (!part.empty() && part.back() == L'\r')
            part.pop_back();
        // Long hex values go on over lines ending in a backslash.
        line += part;
        if (!line.empty() && line.back() == L'\\' && line.front() != L'[') {
            line.pop_back();
            continue;
        }
        if (line.size() > 2 && line.front() == L'[' && line.back() == L']') {
            key = line.substr(1, line.size() - 2);
            entries.insert(key);
        } else if (!line.empty() && !key.empty()) {
            entries.insert(key + L"\n" + line);
        }
        line.clear();
    }
    return entries;
}

std::wstring DevicePath(HKEY root, const std::wstring& key)
{
    return std::wstring(L"HKEY_LOCAL_MACHINE\\Software\\CeDevice\\") + (LPCWSTR)RegHelper::RootName(root) + L"\\" + key;
}

// One finding as the table below writes it.
struct Row {
    DWORD issue;
    HKEY root;
    std::wstring key;
    std::wstring value;
    std::wstring file;
    bool operator<(const Row& o) const
    {
        return std::tie(issue, root, key, value, file) < std::tie(o.issue, o.root, o.key, o.value, o.file);
    }
    bool operator==(const Row& o) const
    {
        return std::tie(issue, root, key, value, file) == std::tie(o.issue, o.root, o.key, o.value, o.file);
    }
};

std::ostream& operator<<(std::ostream& os, const Row& r)
{
    return os << r.issue << " " << testkit::Utf8(RegHelper::RootName(r.root)) << " [" << testkit::Utf8(r.key) << "] ["
              << testkit::Utf8(r.value) << "] [" << testkit::Utf8(r.file) << "]";
}

std::vector<Row> Rows(const std::vector<REGCLEANUPITEM>& items)
{
    std::vector<Row> rows;
    for (const REGCLEANUPITEM& i : items) {
        if (i.bFile)
            rows.push_back({i.dwIssue, nullptr, L"", L"", (LPCWSTR)i.strPath});
        else
            rows.push_back({i.dwIssue, i.hRoot, (LPCWSTR)i.strPath, (LPCWSTR)i.strValue, L""});
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

const HKEY HKCR = HKEY_CLASSES_ROOT, HKCU = HKEY_CURRENT_USER, HKLM = HKEY_LOCAL_MACHINE, HKU = HKEY_USERS;

CFG_REGCLEANUP AllChecks()
{
    CFG_REGCLEANUP switches = {1, 1, 1, 1, 1, 1, 1};
    return switches;
}

class RegCleanupSeed : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A device prefix that no device was made in has no device key yet.
        m_backup = DeviceDir() + L"regclean_backup.reg";
        m_bRestore = Reg(std::wstring(L"query ") + kDeviceKey) == 0;
        if (m_bRestore) {
            ASSERT_EQ(0u, Reg(std::wstring(L"export ") + kDeviceKey + L" \"" + m_backup + L"\" /y"));
            Reg(std::wstring(L"delete ") + kDeviceKey + L" /f");
        }
        ASSERT_TRUE(ImportReg(testkit::Env(L"REGCLEAN_SEED") + L"\\seed.reg"));
        // Read back through Wine's own tool: the seed is there, long name included.
        ASSERT_EQ(0u, Reg(L"query \"" + DevicePath(HKLM, L"Software\\Apps\\Seed Broken") + L"\" /v CabFile"));
        ASSERT_EQ(0u, Reg(L"query \"" + DevicePath(HKU, L"SeedUser\\" + kLongName) + L"\""));

        for (const wchar_t* folder :
             {L"\\Program Files\\Seed NoInstl", L"\\Program Files\\Seed Keeper", L"\\Program Files\\Seed Writer Pro",
              L"\\Program Files\\Seed Empty", L"\\Program Files\\Seed Empty\\Sub"})
            CreateDirectoryW(folder, nullptr);
        for (const wchar_t* file :
             {L"\\Windows\\seedsrv.dll", L"\\Windows\\seedbroken.dll", L"\\Windows\\seednoinstl.dll",
              L"\\Program Files\\Seed NoInstl\\app.exe", L"\\Program Files\\Seed Keeper\\keeper.exe",
              L"\\Program Files\\Seed Writer Pro\\writer.exe"})
            ASSERT_TRUE(testkit::WriteBytes(file, "seed")) << testkit::Utf8(file);
    }
    void TearDown() override
    {
        Reg(std::wstring(L"delete ") + kDeviceKey + L" /f");
        if (m_bRestore) {
            EXPECT_TRUE(ImportReg(m_backup));
        }
    }

    std::vector<REGCLEANUPITEM> Scan(const CFG_REGCLEANUP& switches)
    {
        std::vector<REGCLEANUPITEM> items;
        CRegCleanup scanner;
        scanner.m_pItems = &items;
        scanner.m_switches = switches;
        EXPECT_TRUE(scanner.Enumerate());
        int nFiles = 0, nValues = 0, nKeys = 0;
        for (const REGCLEANUPITEM& i : items)
            ++(i.bFile ? nFiles : i.bValue ? nValues : nKeys);
        EXPECT_EQ(nFiles, scanner.m_nFileItems);
        EXPECT_EQ(nValues, scanner.m_nValueItems);
        EXPECT_EQ(nKeys, scanner.m_nKeyItems);
        return items;
    }

    std::wstring m_backup;
    bool m_bRestore = false;
};

}  // namespace

TEST_F(RegCleanupSeed, FindingsEqualTheExpectedTable)
{
    std::vector<Row> expected = {
        {eRCIssue_CLSID, HKCR, L"CLSID\\{5EED0001-0000-0000-0000-000000000001}"},
        {eRCIssue_CLSID, HKCR, L"CLSID\\{5EED0003-0000-0000-0000-000000000003}"},
        // Uninstalled, with its settings where no system area or installed
        // application claims them (HKLM Software\Microsoft, Software\Writer).
        {eRCIssue_Uninstalled, HKLM, L"Software\\Apps\\Microsoft SeedMail"},
        {eRCIssue_Orphaned, HKCU, L"Software\\Microsoft\\SeedMail"},
        {eRCIssue_Uninstalled, HKLM, L"Software\\Apps\\Seed Gone Tool"},
        {eRCIssue_Orphaned, HKLM, L"Software\\Seed Gone\\Tool"},
        {eRCIssue_Orphaned, HKCU, L"Software\\GoneTool"},
        {eRCIssue_Uninstalled, HKLM, L"Software\\Apps\\Seed NoInstl"},
        {eRCIssue_IsvFileUninstalled, nullptr, L"", L"", L"\\Windows\\seednoinstl.dll"},
        {eRCIssue_Orphaned, HKCU, L"Software\\Seed\\NoInstl"},
        {eRCIssue_Uninstalled, HKLM, L"Software\\Apps\\Seed Writer"},
        {eRCIssue_Orphaned, HKLM, L"Software\\Seed\\Writer"},
        // Installed but broken: missing folder, empty folder, a relative or
        // unterminated folder text.
        {eRCIssue_CmdFile, HKLM, L"Software\\Apps\\Seed Broken", L"CmdFile"},
        {eRCIssue_CabFile, HKLM, L"Software\\Apps\\Seed Broken", L"CabFile"},
        {eRCIssue_NotInstalled, HKLM, L"Software\\Apps\\Seed Broken"},
        {eRCIssue_IsvFileCorrupt, nullptr, L"", L"", L"\\Windows\\seedbroken.dll"},
        {eRCIssue_NotInstalled, HKLM, L"Software\\Apps\\Seed Empty Dir"},
        {eRCIssue_NotInstalled, HKLM, L"Software\\Apps\\Seed Relative"},
        {eRCIssue_NotInstalled, HKLM, L"Software\\Apps\\Seed NoTerm"},
        // File types: both verbs broken gives the type and extension only.
        {eRCIssue_MimeType, HKCR, L"seedbad.file"},
        {eRCIssue_Extension, HKCR, L".seedbad"},
        {eRCIssue_OpenMissing, HKCR, L"seedopen.file\\Shell\\Open"},
        {eRCIssue_OpenDocEmpty, HKCR, L"seedempty.file\\Shell\\OpenDoc"},
        // Topmost empty keys outside the system's areas.
        {eRCIssue_EmptyKey, HKCR, L"SeedEmptyTree"},
        {eRCIssue_EmptyKey, HKCR, L"seedempty.file\\Shell"},
        {eRCIssue_EmptyKey, HKCU, L"Software\\Microsoft\\Inbox"},
        {eRCIssue_EmptyKey, HKLM, L"SeedEmpty"},
        {eRCIssue_EmptyKey, HKLM, L"SeedPartly\\Hollow"},
        {eRCIssue_EmptyKey, HKU, L"SeedUser\\" + kLongName},
        {eRCIssue_EmptyKey, HKU, L"SeedEmptyUser"},
    };
    std::sort(expected.begin(), expected.end());
    std::vector<Row> rows = Rows(Scan(AllChecks()));
    EXPECT_EQ(expected, rows);
}

TEST_F(RegCleanupSeed, EmptyVerbsFollowTheOppositeEmptyKeysSwitch)
{
    struct Case {
        DWORD emptyOpenKeys, emptyKeys;
        std::vector<Row> verbRows;
    } const cases[] = {
        {0, 0, {}},
        {1, 0, {{eRCIssue_OpenEmpty, HKCR, L"seedempty.file\\Shell\\Open"}}},
        {1, 1, {{eRCIssue_OpenDocEmpty, HKCR, L"seedempty.file\\Shell\\OpenDoc"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "RC_EmptyOpenKeys " << c.emptyOpenKeys << " RC_EmptyKeys " << c.emptyKeys);
        CFG_REGCLEANUP switches = {0, 0, 0, 0, c.emptyOpenKeys, 1, c.emptyKeys};
        std::vector<Row> verbRows;
        for (const Row& r : Rows(Scan(switches)))
            if (r.issue != eRCIssue_EmptyKey && r.key.find(L"seedempty") == 0)
                verbRows.push_back(r);
        EXPECT_EQ(c.verbRows, verbRows);
    }
}

TEST_F(RegCleanupSeed, DeletesExactlyTheChosenFindings)
{
    std::vector<REGCLEANUPITEM> items = Scan(AllChecks());
    auto find = [&](DWORD issue, const std::wstring& path, const std::wstring& value = L"") {
        for (const REGCLEANUPITEM& i : items)
            if (i.dwIssue == issue && path == (LPCWSTR)i.strPath && value == (LPCWSTR)i.strValue)
                return i;
        ADD_FAILURE() << "no finding " << issue << " " << testkit::Utf8(path);
        return REGCLEANUPITEM{};
    };
    // Changed after the scan: a value in one empty key, a key below another.
    ASSERT_TRUE(RegHelper::SetString(L"late", L"SeedPartly\\Hollow", L"Late", HKLM));
    HKEY hLate = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKU, (L"SeedUser\\" + kLongName + L"\\Late").c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &hLate, nullptr));
    RegCloseKey(hLate);

    struct Pick {
        REGCLEANUPITEM item;
        LONG result;
    } const picks[] = {
        {find(eRCIssue_CmdFile, L"Software\\Apps\\Seed Broken", L"CmdFile"), ERROR_SUCCESS},
        {find(eRCIssue_CLSID, L"CLSID\\{5EED0001-0000-0000-0000-000000000001}"), ERROR_SUCCESS},
        {find(eRCIssue_NotInstalled, L"Software\\Apps\\Seed Broken"), ERROR_SUCCESS},
        // Its key went first.
        {find(eRCIssue_CabFile, L"Software\\Apps\\Seed Broken", L"CabFile"), ERROR_FILE_NOT_FOUND},
        {find(eRCIssue_IsvFileCorrupt, L"\\Windows\\seedbroken.dll"), ERROR_SUCCESS},
        {find(eRCIssue_EmptyKey, L"SeedEmpty"), ERROR_SUCCESS},
        {find(eRCIssue_EmptyKey, L"SeedPartly\\Hollow"), ERROR_DIR_NOT_EMPTY},
        {find(eRCIssue_EmptyKey, L"SeedUser\\" + kLongName), ERROR_DIR_NOT_EMPTY},
        {find(eRCIssue_EmptyKey, L"SeedEmptyUser"), ERROR_SUCCESS},
    };
    std::set<std::wstring> before = ExportedEntries();
    for (const Pick& p : picks)
        EXPECT_EQ(p.result, CRegCleanup::DeleteItem(p.item)) << testkit::Utf8(p.item.strPath);

    // What reg.exe sees gone is exactly the deleted keys with their trees.
    const std::wstring gone[] = {
        DevicePath(HKCR, L"CLSID\\{5EED0001-0000-0000-0000-000000000001}"),
        DevicePath(HKLM, L"Software\\Apps\\Seed Broken"),
        DevicePath(HKLM, L"SeedEmpty"),
        DevicePath(HKU, L"SeedEmptyUser"),
    };
    std::set<std::wstring> expectedGone;
    for (const std::wstring& entry : before)
        for (const std::wstring& key : gone)
            if (entry.compare(0, key.size(), key) == 0 &&
                (entry.size() == key.size() || entry[key.size()] == L'\\' || entry[key.size()] == L'\n'))
                expectedGone.insert(entry);
    ASSERT_FALSE(expectedGone.empty());
    std::set<std::wstring> after = ExportedEntries();
    std::set<std::wstring> actualGone, added;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                        std::inserter(actualGone, actualGone.end()));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(added, added.end()));
    EXPECT_EQ(expectedGone, actualGone);
    EXPECT_TRUE(added.empty());
    EXPECT_NE(0u, Reg(L"query \"" + DevicePath(HKLM, L"SeedEmpty") + L"\""));
    EXPECT_EQ(0u, Reg(L"query \"" + DevicePath(HKLM, L"SeedPartly\\Hollow") + L"\" /v Late"));

    EXPECT_FALSE(CFSUtil::FileExists(L"\\Windows\\seedbroken.dll"));
    EXPECT_TRUE(CFSUtil::FileExists(L"\\Windows\\seednoinstl.dll"));
}

TEST_F(RegCleanupSeed, EmptyKeysOfOneWalkEqualAPerKeyTest)
{
    // The finder's single walk against the plain rule: a key is listed when
    // it is not protected, its tree holds no value, and no listed key holds it.
    CRegEmptyKeyEnumerator finder;
    finder.EnumerateAll();
    struct CAllKeys : public IEnumReg {
        std::vector<std::pair<HKEY, CString>> keys;
        BOOL EnumKey(const REGENUMITEM& item) override
        {
            CString path = item.strParent.IsEmpty() ? CString(item.pszName) : item.strParent + L"\\" + item.pszName;
            keys.push_back({item.hRoot, path});
            return TRUE;
        }
        BOOL EnumValue(const REGENUMITEM&) override { return TRUE; }
    } all;
    RegHelper::EnumAllHives(&all);
    std::vector<std::pair<HKEY, CString>> listed;
    for (const auto& k : all.keys) {
        bool below = false;
        for (const auto& l : listed)
            below |= l.first == k.first && CFSUtil::IsPathInFolder(k.second, l.second);
        CKeyValueCounter counter;
        if (!below && !CRegEmptyKeyEnumerator::IsProtectedKey(k.first, k.second) &&
            counter.IsKeyTreeEmpty(k.first, k.second))
            listed.push_back(k);
    }
    std::vector<std::pair<HKEY, CString>> found;
    for (const EMPTYKEYITEM& item : finder.m_arrItems)
        found.push_back({item.hRoot, item.strPath});
    // The finder also keeps keys that hold a protected area; the plain rule
    // does not, so compare where no protected key lies below.
    auto holdsProtected = [&](const std::pair<HKEY, CString>& k) {
        for (const auto& other : all.keys)
            if (other.first == k.first && CFSUtil::IsPathInFolder(other.second, k.second) &&
                CRegEmptyKeyEnumerator::IsProtectedKey(other.first, other.second))
                return true;
        return false;
    };
    listed.erase(std::remove_if(listed.begin(), listed.end(), holdsProtected), listed.end());
    EXPECT_EQ(finder.m_nEmptyKeys, (int)finder.m_arrItems.size());
    ASSERT_EQ(listed.size(), found.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].first, found[i].first);
        EXPECT_STREQ(listed[i].second, found[i].second);
    }
}

TEST(RegEmptyKeys, ProtectedAreasByRoot)
{
    struct Case {
        HKEY root;
        const wchar_t* path;
        BOOL isProtected;
    } const cases[] = {
        {HKLM, L"SystemX", TRUE},
        {HKLM, L"CommSetup", TRUE},
        {HKLM, L"Software\\Microsoft\\Inbox", TRUE},
        {HKCU, L"Software\\Microsoft\\Inbox", FALSE},
        {HKCU, L"software\\microsoft\\file explorer\\dialogmru\\x", TRUE},
        {HKLM, L"Sys", FALSE},
        {HKCR, L"DirectShow", TRUE},
        {HKU, L"Comm", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.isProtected, CRegEmptyKeyEnumerator::IsProtectedKey(c.root, c.path)) << testkit::Utf8(c.path);
}

TEST(RegCleanupTexts, CommandProgramsAndSettingsCandidates)
{
    struct Case {
        const wchar_t* command;
        const wchar_t* program;
    } const cases[] = {
        {L"\\Windows\\pword.exe -opendoc %1", L"\\Windows\\pword.exe"},
        {L"\"\\Program Files\\A B\\b.exe\" %1", L"\\Program Files\\A B\\b.exe"},
        {L"\"\\Program Files\\open", L"\"\\Program Files\\open"},
        {L"%1", L"%1"},
        {L"", L""},
        // Unquoted with blanks: the words up to the first file there is.
        {L"\\Program Files\\My App\\a.exe %1", L"\\Program Files\\My App\\a.exe"},
        {L"\\Program Files\\My App\\a.exe", L"\\Program Files\\My App\\a.exe"},
        {L"\\Program Files\\My App\\gone.exe %1", L"\\Program"},
    };
    CreateDirectoryW(L"\\Program Files\\My App", nullptr);
    ASSERT_TRUE(testkit::WriteBytes(L"\\Program Files\\My App\\a.exe", "MZ"));
    for (const Case& c : cases)
        EXPECT_STREQ(c.program, CRegCleanup::GetCommandProgram(c.command)) << testkit::Utf8(c.command);
    DeleteFileW(L"\\Program Files\\My App\\a.exe");
    RemoveDirectoryW(L"\\Program Files\\My App");

    std::vector<CString> candidates = OrphanedSettingsCandidates(L"Acme Super Tool");
    std::vector<std::wstring> keys(candidates.begin(), candidates.end());
    EXPECT_EQ((std::vector<std::wstring>{L"Software\\Acme\\Super Tool", L"Software\\Super Tool",
                                         L"Software\\Acme\\SuperTool", L"Software\\SuperTool",
                                         L"Software\\Acme Super\\Tool", L"Software\\AcmeSuper\\Tool"}),
              keys);
    EXPECT_TRUE(OrphanedSettingsCandidates(L"Single").empty());
}

TEST(RegCleanupTexts, IssueTextsAndFirstFindingWins)
{
    struct Case {
        DWORD issue;
        const wchar_t* text;
    } const cases[] = {
        {eRCIssue_CLSID, L"Missing CLSID target \"x\""},
        {eRCIssue_OpenEmpty, L"Empty \"ShellOpen\\Open\" entry for mime type \"x\""},
        {eRCIssue_OpenDocMissing, L"Missing \"ShellOpen\\OpenDoc\" application for mime type \"x\""},
        {eRCIssue_Uninstalled, L"Application \"x\" is not installed properly or missing"},
        {eRCIssue_EmptyKey, L"Registry key contains no values"},
        {0, L"None"},
        {16, L"None"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, CRegCleanup::GetIssueText(c.issue, L"x")) << c.issue;

    CRegCleanup scanner;
    EXPECT_FALSE(scanner.AddKeyItem(HKLM, L"Software\\A", eRCIssue_Orphaned, L"A"));
    std::vector<REGCLEANUPITEM> items;
    scanner.m_pItems = &items;
    EXPECT_TRUE(scanner.AddKeyItem(HKLM, L"Software\\A", eRCIssue_Orphaned, L"A"));
    EXPECT_TRUE(scanner.AddKeyItem(HKLM, L"SOFTWARE\\a", eRCIssue_EmptyKey, L""));
    EXPECT_TRUE(scanner.AddKeyItem(HKCU, L"Software\\A", eRCIssue_EmptyKey, L""));
    EXPECT_TRUE(scanner.AddValueItem(L"Software\\A", L"CmdFile", eRCIssue_CmdFile, L"f"));
    EXPECT_TRUE(scanner.AddValueItem(L"software\\a", L"cmdfile", eRCIssue_CabFile, L"f"));
    EXPECT_TRUE(scanner.AddFileItem(L"\\Windows\\a.dll", eRCIssue_IsvFileCorrupt, L"A"));
    EXPECT_TRUE(scanner.AddFileItem(L"\\WINDOWS\\A.DLL", eRCIssue_IsvFileUninstalled, L"A"));
    ASSERT_EQ(4u, items.size());
    EXPECT_EQ((DWORD)eRCIssue_Orphaned, items[0].dwIssue);
    EXPECT_EQ(2, scanner.m_nKeyItems);
    EXPECT_EQ(1, scanner.m_nValueItems);
    EXPECT_EQ(1, scanner.m_nFileItems);
}
