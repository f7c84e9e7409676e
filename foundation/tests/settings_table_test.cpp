// The settings table on the device registry: a missing, wrongly typed or
// rejected value gives the row's default, each kind and scope round-trips
// through the store, a reset writes nothing, and the split for values written
// in between covers every row once.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "RegHelper.h"
#include "SettingsTable.h"

#include <string>
#include <vector>

namespace {

const wchar_t kRoot[] = L"Software\\FndSettTest";
const wchar_t kProfileKey[] = L"Software\\FndSettTest\\Profiles\\Default";

// Accepts up to 100, like a row whose value counts screen rows.
BOOL AtMost100(DWORD dw) { return dw <= 100; }

DWORD g_dwPlain, g_dwChecked, g_dwGlobal;
BYTE g_bTrigger;

const SETTINGROW kRows[] = {
    SettingRow(L"Plain", g_dwPlain, 7),
    SettingRow(L"Checked", g_dwChecked, 0xFFFFFFFF, eSetting_Profile, AtMost100),
    SettingRow(L"Trigger", g_bTrigger, 25),
    SettingRow(L"Global", g_dwGlobal, 3, eSetting_Global),
};
const CSettingsTable kTable(kRows);

enum eStored { eNone, eNumber, eText };

void Store(const wchar_t* key, const wchar_t* name, eStored e, DWORD dw)
{
    if (e == eNumber) {
        ASSERT_TRUE(RegHelper::SetDWORD(dw, key, name, HKEY_LOCAL_MACHINE));
    } else if (e == eText) {
        ASSERT_TRUE(RegHelper::SetString(L"12", key, name, HKEY_LOCAL_MACHINE));
    }
}

class Lines : public IAppLogListener {
public:
    BOOL OnLogLine(DWORD, LPCWSTR pszLine) override
    {
        m_lines.push_back(pszLine);
        return TRUE;
    }
    BOOL Has(const std::wstring& text) const
    {
        for (const std::wstring& s : m_lines)
            if (s.find(text) != std::wstring::npos)
                return TRUE;
        return FALSE;
    }
    std::vector<std::wstring> m_lines;
};

class SettingsTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegHelper::SetBuild(eRegBuild_Tarnwell);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kRoot);
        RegHelper::SetSettingsRoot(kRoot);
        RegHelper::SetProfileName(L"Default");
        wchar_t temp[MAX_PATH];
        GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
        m_log = std::wstring(temp) + L"\\settings_table_test.log";
        AppLogStart(m_log.c_str());
        AppLogAddListener(&m_lines);
        g_dwPlain = g_dwChecked = g_dwGlobal = 0x5A5A;
        g_bTrigger = 0x5A;
    }
    void TearDown() override
    {
        AppLogRemoveListener(&m_lines);
        AppLogStop();
        DeleteFileW(m_log.c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kRoot);
    }
    std::wstring m_log;
    Lines m_lines;
};

TEST_F(SettingsTableTest, LoadGivesTheStoredValueOrTheDefault)
{
    struct Case {
        const char* what;
        const void* pValue;
        const wchar_t* key;
        const wchar_t* name;
        eStored stored;
        DWORD dwStored;
        BOOL bUsed;        // the stored value was taken
        DWORD dwExpected;  // the member afterwards
    } cases[] = {
        {"missing number: the default", &g_dwPlain, kProfileKey, L"Plain", eNone, 0, FALSE, 7},
        {"stored number kept", &g_dwPlain, kProfileKey, L"Plain", eNumber, 0, TRUE, 0},
        {"text where a number belongs: the default", &g_dwPlain, kProfileKey, L"Plain", eText, 0, FALSE, 7},
        {"profile row does not read the root", &g_dwPlain, kRoot, L"Plain", eNumber, 9, FALSE, 7},
        {"in bounds kept", &g_dwChecked, kProfileKey, L"Checked", eNumber, 100, TRUE, 100},
        {"out of bounds: the default", &g_dwChecked, kProfileKey, L"Checked", eNumber, 101, FALSE, 0xFFFFFFFF},
        {"a check also sees a missing value", &g_dwChecked, kProfileKey, L"Checked", eNone, 0, FALSE, 0xFFFFFFFF},
        {"byte keeps the low 8 bits", &g_bTrigger, kProfileKey, L"Trigger", eNumber, 300, TRUE, 44},
        {"missing byte: the default", &g_bTrigger, kProfileKey, L"Trigger", eNone, 0, FALSE, 25},
        {"global row reads the root", &g_dwGlobal, kRoot, L"Global", eNumber, 0, TRUE, 0},
        {"global row does not read the profile", &g_dwGlobal, kProfileKey, L"Global", eNumber, 9, FALSE, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kRoot);
        Store(c.key, c.name, c.stored, c.dwStored);
        EXPECT_EQ(c.bUsed, kTable.Load(c.pValue));
        DWORD dw = c.pValue == &g_bTrigger ? g_bTrigger : *static_cast<const DWORD*>(c.pValue);
        EXPECT_EQ(c.dwExpected, dw);
    }
}

TEST_F(SettingsTableTest, LoadAllReadsEveryRowInOrderAndTellsWhetherAllWereStored)
{
    EXPECT_FALSE(kTable.LoadAll());
    EXPECT_EQ((std::vector<DWORD>{7, 0xFFFFFFFF, 25, 3}),
              (std::vector<DWORD>{g_dwPlain, g_dwChecked, g_bTrigger, g_dwGlobal}));
    std::vector<std::wstring> reads;
    for (const std::wstring& s : m_lines.m_lines)
        if (s.find(L"etting '") != std::wstring::npos)
            reads.push_back(s.substr(s.find(L"]: ") + 3, s.find_last_not_of(L"\r\n") - s.find(L"]: ") - 2));
    EXPECT_EQ((std::vector<std::wstring>{
                  L"  Setting 'Plain', Value=7 [DEFAULT USED]",
                  L"  Setting 'Checked', Value=-1 [DEFAULT USED]",
                  L"  Setting 'Trigger', Value=25 [DEFAULT USED]",
                  L"  Global setting 'Global', Value=3 [DEFAULT USED]",
              }),
              reads);
    // Loading writes nothing.
    EXPECT_FALSE(RegHelper::KeyExists(kRoot));

    RegHelper::SetProfileDWORD(L"Plain", 1);
    RegHelper::SetProfileDWORD(L"Checked", 2);
    RegHelper::SetProfileDWORD(L"Trigger", 3);
    RegHelper::SetGlobalDWORD(L"Global", 4);
    EXPECT_TRUE(kTable.LoadAll());
    EXPECT_EQ((std::vector<DWORD>{1, 2, 3, 4}), (std::vector<DWORD>{g_dwPlain, g_dwChecked, g_bTrigger, g_dwGlobal}));
}

TEST_F(SettingsTableTest, SaveThenLoadRoundTripsEachKindAndScope)
{
    g_dwPlain = 0xFFFFFFFE;
    g_dwChecked = 100;
    g_bTrigger = 255;
    g_dwGlobal = 0;
    EXPECT_TRUE(kTable.SaveAll());

    // Numbers, where each scope puts them.
    struct Case {
        const wchar_t* key;
        const wchar_t* name;
        DWORD dw;
    } cases[] = {
        {kProfileKey, L"Plain", 0xFFFFFFFE},
        {kProfileKey, L"Checked", 100},
        {kProfileKey, L"Trigger", 255},
        {kRoot, L"Global", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        DWORD dw = 0x5A5A;
        EXPECT_TRUE(RegHelper::GetDWORD(dw, c.key, c.name, HKEY_LOCAL_MACHINE));
        EXPECT_EQ(c.dw, dw);
    }
    DWORD dwMisplaced = 0;
    EXPECT_FALSE(RegHelper::GetDWORD(dwMisplaced, kProfileKey, L"Global", HKEY_LOCAL_MACHINE));

    g_dwPlain = g_dwChecked = g_dwGlobal = 0x5A5A;
    g_bTrigger = 0x5A;
    EXPECT_TRUE(kTable.LoadAll());
    EXPECT_EQ((std::vector<DWORD>{0xFFFFFFFE, 100, 255, 0}),
              (std::vector<DWORD>{g_dwPlain, g_dwChecked, g_bTrigger, g_dwGlobal}));

    // One row alone: only its value is written.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kRoot);
    g_dwPlain = 5;
    EXPECT_TRUE(kTable.Save(&g_dwPlain));
    DWORD dw = 0;
    EXPECT_TRUE(RegHelper::GetProfileDWORD(dw, L"Plain", 0));
    EXPECT_EQ(5u, dw);
    EXPECT_FALSE(RegHelper::GetProfileDWORD(dw, L"Checked", 0));
}

TEST_F(SettingsTableTest, SplitAroundARowCoversEveryRowOnceAndAMemberWithoutARowIsRefused)
{
    DWORD dwStranger = 0x5A5A;
    struct Case {
        const char* what;
        const void* pAt;
        std::vector<const void*> before, from;
    } cases[] = {
        {"at the first row", &g_dwPlain, {}, {&g_dwPlain, &g_dwChecked, &g_bTrigger, &g_dwGlobal}},
        {"in the middle", &g_bTrigger, {&g_dwPlain, &g_dwChecked}, {&g_bTrigger, &g_dwGlobal}},
        {"at the last row", &g_dwGlobal, {&g_dwPlain, &g_dwChecked, &g_bTrigger}, {&g_dwGlobal}},
        {"no such row", &dwStranger, {&g_dwPlain, &g_dwChecked, &g_bTrigger, &g_dwGlobal}, {}},
    };
    auto members = [](const CSettingsTable& t) {
        std::vector<const void*> v;
        for (size_t i = 0; i < t.GetCount(); ++i)
            v.push_back(t[i].pValue);
        return v;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.before, members(kTable.Before(c.pAt)));
        EXPECT_EQ(c.from, members(kTable.From(c.pAt)));
    }
    // A member no row keeps is neither read nor written.
    RegHelper::SetProfileDWORD(L"Plain", 1);
    EXPECT_FALSE(kTable.Load(&dwStranger));
    EXPECT_FALSE(kTable.Save(&dwStranger));
    EXPECT_EQ(0x5A5Au, dwStranger);
}

}  // namespace
