// The settings store: open-only reads, type checks, bounded strings.
#include "engine_fixture.h"

namespace {

bool KeyExists(LPCWSTR path)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

void SetRaw(LPCWSTR name, DWORD type, const void* data, DWORD size)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, SettingsStore::GetProfileKey().c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(h, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(h);
}

}  // namespace

using SettingsStoreTest = EngineTest;

TEST_F(SettingsStoreTest, ProfileKeyPathAndReadsThatCreateNothing)
{
    EXPECT_EQ(SettingsStore::GetProfileKey(), L"Software\\Quorvantile\\Corvanta\\Profiles\\Default");
    DWORD dw = 7;
    EXPECT_FALSE(SettingsStore::GetProfileDWORD(dw, L"EnableScale", 3));
    EXPECT_EQ(dw, 3u);
    EXPECT_TRUE(Logged(L"  Setting 'EnableScale', Value=3 [DEFAULT USED]"));
    std::wstring s = L"x";
    EXPECT_FALSE(SettingsStore::GetString(s, L"Platform", L"Name", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(s, L"");
    EXPECT_FALSE(KeyExists(L"Platform")) << "a read created a key";
    EXPECT_FALSE(KeyExists(L"Software\\Quorvantile")) << "a read created a key";

    dw = 7;
    m_Log.clear();
    EXPECT_FALSE(SettingsStore::QueryProfileDWORD(dw, L"Missing"));
    EXPECT_EQ(dw, 0u);
    EXPECT_TRUE(m_Log.empty()) << "QueryProfileDWORD logs nothing";

    SettingsStore::SetProfileName(L"Other");
    EXPECT_EQ(SettingsStore::GetProfileKey(), L"Software\\Quorvantile\\Corvanta\\Profiles\\Other");
    SettingsStore::SetProfileName(L"Default");
}

TEST_F(SettingsStoreTest, ValuesOfAnotherTypeOrSizeReadAsMissing)
{
    struct Case {
        LPCWSTR name;
        DWORD type;
        BYTE bytes[8];
        DWORD size;
        BOOL ok;
        DWORD value;
    };
    const Case cases[] = {
        {L"dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}, 4, TRUE, 0x12345678},
        {L"binary4", REG_BINARY, {1, 0, 0, 0}, 4, FALSE, 0},
        {L"long", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}, 8, FALSE, 0},
        {L"short", REG_DWORD, {1, 2}, 2, FALSE, 0},
        {L"text", REG_SZ, {'1', 0, 0, 0}, 4, FALSE, 0},
    };
    for (const Case& c : cases) {
        SetRaw(c.name, c.type, c.bytes, c.size);
        DWORD dw = 0xAAAA;
        EXPECT_EQ(SettingsStore::QueryProfileDWORD(dw, c.name), c.ok) << c.name;
        EXPECT_EQ(dw, c.value) << c.name;
        DWORD def = 0;
        EXPECT_EQ(SettingsStore::GetProfileDWORD(def, c.name, 42), c.ok);
        EXPECT_EQ(def, c.ok ? c.value : 42u);
    }
    std::wstring s;
    SetRaw(L"bin", REG_BINARY, L"ab", 6);
    EXPECT_FALSE(SettingsStore::GetString(s, SettingsStore::GetProfileKey().c_str(), L"bin", HKEY_LOCAL_MACHINE));
}

TEST_F(SettingsStoreTest, StringsAreBoundedAndTerminated)
{
    EXPECT_TRUE(SettingsStore::SetProfileString(L"empty", L""));
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, SettingsStore::GetProfileKey().c_str(), 0, KEY_READ, &h),
              ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    RegQueryValueExW(h, L"empty", nullptr, &type, nullptr, &size);
    RegCloseKey(h);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, 2u) << "the terminator is stored";

    std::wstring max(199, L'x'), over(200, L'y');
    EXPECT_TRUE(SettingsStore::SetProfileString(L"max", max));
    EXPECT_FALSE(SettingsStore::SetProfileString(L"over", over)) << "a text that cannot be read back whole";
    std::wstring s;
    EXPECT_TRUE(SettingsStore::GetProfileString(s, L"max", L"def"));
    EXPECT_EQ(s, max);
    EXPECT_FALSE(SettingsStore::GetProfileString(s, L"over", L"def"));
    EXPECT_EQ(s, L"def");

    // A stored value without its terminator still reads as a bounded text.
    SetRaw(L"unterminated", REG_SZ, L"abc", 6);
    EXPECT_TRUE(
        SettingsStore::GetString(s, SettingsStore::GetProfileKey().c_str(), L"unterminated", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(s, L"abc");
    // A stored text too long for the buffer reads as missing.
    std::wstring longText(300, L'z');
    SetRaw(L"toolong", REG_SZ, longText.c_str(), DWORD((longText.size() + 1) * 2));
    EXPECT_FALSE(SettingsStore::GetString(s, SettingsStore::GetProfileKey().c_str(), L"toolong", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(s, L"");
}

TEST_F(SettingsStoreTest, AStoredProfileKeepsItsKeysValueNamesAndTypes)
{
    // A profile as the program has always written it: DWORDs and texts under
    // HKEY_LOCAL_MACHINE\Software\Quorvantile\Corvanta\Profiles\<profile>.
    const wchar_t kStored[] = L"Software\\Quorvantile\\Corvanta\\Profiles\\Stored";
    struct Value {
        LPCWSTR name;
        DWORD type;
        DWORD dw;
        LPCWSTR text;
    } const values[] = {
        {L"CleanShutdown", REG_DWORD, 1, nullptr},
        {L"AppLog_LogDebug", REG_DWORD, 0, nullptr},
        {L"AutoCfgSpdEntries", REG_DWORD, 0x12345678, nullptr},
        {L"AppLog_Folder", REG_SZ, 0, L"\\Storage Card\\Logs"},
    };
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kStored, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    for (const Value& v : values) {
        if (v.type == REG_DWORD)
            RegSetValueExW(h, v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.dw), sizeof(DWORD));
        else
            RegSetValueExW(h, v.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.text),
                           DWORD((wcslen(v.text) + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(h);

    SettingsStore::SetProfileName(L"Stored");
    for (const Value& v : values) {
        if (v.type == REG_DWORD) {
            DWORD dw = 0xAAAA;
            EXPECT_TRUE(SettingsStore::GetProfileDWORD(dw, v.name, 7)) << v.name;
            EXPECT_EQ(dw, v.dw) << v.name;
        } else {
            std::wstring s;
            EXPECT_TRUE(SettingsStore::GetProfileString(s, v.name, L"")) << v.name;
            EXPECT_EQ(s, v.text) << v.name;
        }
    }

    // Written back in place, with the same types.
    ASSERT_TRUE(SettingsStore::SetProfileDWORD(L"CleanShutdown", 0));
    ASSERT_TRUE(SettingsStore::SetProfileString(L"AppLog_Folder", L"\\Temp"));
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kStored, 0, KEY_READ, &h), ERROR_SUCCESS);
    DWORD type = 0, dw = 9, size = sizeof(dw);
    EXPECT_EQ(RegQueryValueExW(h, L"CleanShutdown", nullptr, &type, reinterpret_cast<BYTE*>(&dw), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(dw, 0u);
    wchar_t text[32] = {};
    size = sizeof(text);
    EXPECT_EQ(RegQueryValueExW(h, L"AppLog_Folder", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_STREQ(text, L"\\Temp");
    RegCloseKey(h);
    SettingsStore::SetProfileName(L"Default");
}
