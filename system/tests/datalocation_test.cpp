// Data locations by kind inside a device: the Windows folder, the shell's
// special folders, registry values with their fallbacks, unknown kinds.
#include <gtest/gtest.h>

#include "DataLocation.h"
#include "IniFile.h"
#include "RegHelper.h"

namespace {
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
}

TEST(DataLocation, KindsAndFallbacks)
{
    RegHelper::DeleteKeyValue(kShellFolders, L"Cache", HKEY_CURRENT_USER);
    RegHelper::DeleteKeyValue(kShellFolders, L"History", HKEY_CURRENT_USER);
    struct Case {
        DWORD kind;
        const wchar_t* location;
    } const cases[] = {
        {0, L""},
        {18, L""},
        {eDataLoc_Windows, L"\\Windows"},
        {eDataLoc_MyDocuments, L"\\My Documents"},
        {eDataLoc_AppData, L"\\Application Data"},
        {eDataLoc_IECache, L"\\Windows\\Temporary Internet Files"},
        {eDataLoc_AlmanookCache, L""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetDataLocation(c.kind), c.location) << c.kind;
    // A value that is there counts even when empty.
    ASSERT_TRUE(RegHelper::SetString(L"", kShellFolders, L"Cache", HKEY_CURRENT_USER));
    ASSERT_TRUE(RegHelper::SetString(L"\\Storage Card\\Hist", kShellFolders, L"History", HKEY_CURRENT_USER));
    EXPECT_STREQ(GetDataLocation(eDataLoc_IECache), L"");
    EXPECT_STREQ(GetDataLocation(eDataLoc_IEHistory), L"\\Storage Card\\Hist");
    RegHelper::DeleteKeyValue(kShellFolders, L"Cache", HKEY_CURRENT_USER);
    RegHelper::DeleteKeyValue(kShellFolders, L"History", HKEY_CURRENT_USER);
}

// The two browsers' cache folders: the first preference key whose folder
// exists, else the fixed folder under Program Files; the settings file's
// cache entry, its default folder when the entry is missing, nothing without
// the file.
TEST(DataLocation, BrowserCaches)
{
    const wchar_t* keys[] = {L"Software\\access\\NetFront33\\BrowserPref", L"Software\\access\\NetFront32\\BrowserPref",
                             L"Software\\access\\NetFront31\\BrowserPref"};
    for (const wchar_t* k : keys)
        RegHelper::DeleteKeyValue(k, L"L2CacheDir", HKEY_CURRENT_USER);
    EXPECT_STREQ(GetDataLocation(eDataLoc_NetFrontCache), L"\\Program Files\\ACCESS NetFront32\\cache");
    CreateDirectoryW(L"\\Temp\\nfcache", nullptr);
    ASSERT_TRUE(RegHelper::SetString(L"\\Temp\\gone", keys[0], L"L2CacheDir", HKEY_CURRENT_USER));
    ASSERT_TRUE(RegHelper::SetString(L"", keys[1], L"L2CacheDir", HKEY_CURRENT_USER));
    ASSERT_TRUE(RegHelper::SetString(L"\\Temp\\nfcache", keys[2], L"L2CacheDir", HKEY_CURRENT_USER));
    EXPECT_STREQ(GetDataLocation(eDataLoc_NetFrontCache), L"\\Temp\\nfcache") << "missing and empty folders skipped";
    for (const wchar_t* k : keys)
        RegHelper::DeleteKeyValue(k, L"L2CacheDir", HKEY_CURRENT_USER);
    RemoveDirectoryW(L"\\Temp\\nfcache");

    EXPECT_STREQ(GetDataLocation(eDataLoc_Opera), L"\\Application Data\\Opera");
    const wchar_t* ini = L"\\Application Data\\Opera\\opera.ini";
    DeleteFileW(ini);
    CreateDirectoryW(L"\\Application Data\\Opera", nullptr);
    struct Case {
        const char* text;  // nullptr: no file
        const wchar_t* cache;
    } const cases[] = {
        {nullptr, L""},
        {"[User Prefs]\r\nHome URL=x\r\n", L"\\Application Data\\Opera\\cache4"},
        {"[User Prefs]\r\nCache Directory4=\\Storage Card\\oc\r\n", L"\\Storage Card\\oc"},
        {"[User Prefs]\r\nCache Directory4=\r\n", L""},
        {"[Other]\r\nCache Directory4=\\x\r\n", L"\\Application Data\\Opera\\cache4"},
    };
    for (const Case& c : cases) {
        DeleteFileW(ini);
        if (c.text) {
            HANDLE f = CreateFileW(ini, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, f);
            DWORD n = 0;
            WriteFile(f, c.text, (DWORD)strlen(c.text), &n, nullptr);
            CloseHandle(f);
        }
        EXPECT_STREQ(GetDataLocation(eDataLoc_OperaCache), c.cache) << (c.text ? c.text : "no file");
    }
    DeleteFileW(ini);
}

// What the relocation writes into the browser's settings file, the lookup
// reads back unchanged: both go through the same ini rules.
TEST(DataLocation, BrowserCacheReadsWhatTheRelocationWrote)
{
    const wchar_t* ini = L"\\Application Data\\Opera\\opera.ini";
    CreateDirectoryW(L"\\Application Data", nullptr);
    CreateDirectoryW(L"\\Application Data\\Opera", nullptr);
    for (const wchar_t* value : {L"\\Storage Card\\oc", L" \\Storage Card\\padded ", L"\"\\Storage Card\\quoted\""}) {
        DeleteFileW(ini);
        HANDLE f = CreateFileW(ini, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        const char text[] = "; settings\r\n[User Prefs]\r\nHome URL=x\r\n";
        DWORD n = 0;
        WriteFile(f, text, (DWORD)strlen(text), &n, nullptr);
        CloseHandle(f);
        CIniFile writer;
        ASSERT_TRUE(writer.Open(ini));
        ASSERT_NE(eIniSet_Failed, writer.SetValue(L"Cache Directory4", L"User Prefs", value));
        EXPECT_STREQ(GetDataLocation(eDataLoc_OperaCache), value);
    }
    DeleteFileW(ini);
}
