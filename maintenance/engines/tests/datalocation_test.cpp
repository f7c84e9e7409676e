// Data locations by kind inside a device: the Windows folder, the shell's
// special folders, registry values with their fallbacks, unknown kinds.
#include <gtest/gtest.h>

#include "DataLocation.h"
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
