#include "SettingsStore.h"

#include "AppLog.h"

namespace corvanta::RegHelper {

namespace {

const wchar_t kSettingsRoot[] = L"Software\\Quorvantile\\Corvanta";

std::wstring& ProfileName()
{
    static std::wstring name = L"Default";
    return name;
}

// Writers create the key path; readers only open it, so reading a setting on a
// fresh device leaves the registry as it was.
HKEY OpenForWrite(HKEY hRoot, LPCWSTR pszKey)
{
    HKEY h = nullptr;
    if (RegCreateKeyExW(hRoot, pszKey, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return h;
}

HKEY OpenForRead(HKEY hRoot, LPCWSTR pszKey)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(hRoot, pszKey, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return nullptr;
    return h;
}

}  // namespace

BOOL GetDWORD(DWORD& dwOut, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot)
{
    HKEY h = OpenForRead(hRoot, pszKey);
    if (!h) {
        dwOut = 0;
        return FALSE;
    }
    DWORD type = 0, value = 0, size = sizeof(value);
    LONG rc = RegQueryValueExW(h, pszValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(h);
    // Only a real DWORD counts: another type or size reads as missing.
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(DWORD)) {
        dwOut = 0;
        return FALSE;
    }
    dwOut = value;
    return TRUE;
}

BOOL SetDWORD(DWORD dwValue, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot)
{
    HKEY h = OpenForWrite(hRoot, pszKey);
    if (!h)
        return FALSE;
    LONG rc = RegSetValueExW(h, pszValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

BOOL GetString(std::wstring& strOut, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot)
{
    strOut.clear();
    HKEY h = OpenForRead(hRoot, pszKey);
    if (!h)
        return FALSE;
    wchar_t buf[MAX_STRING_CHARS + 1] = {};
    DWORD type = 0, size = sizeof(buf);
    LONG rc = RegQueryValueExW(h, pszValue, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return FALSE;
    // The stored text may lack its terminator: never read past what was returned.
    size_t chars = size / sizeof(wchar_t);
    buf[chars <= MAX_STRING_CHARS ? chars : MAX_STRING_CHARS] = 0;
    strOut = buf;
    return TRUE;
}

BOOL SetString(const std::wstring& strValue, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot)
{
    // A longer text could not be read back whole: refuse it rather than cut it.
    if (strValue.size() > size_t(MAX_STRING_CHARS)) {
        AppLogErr(L"RegHelper::SetString() Value '%s' too long (%d characters), not written...", pszValue,
                  int(strValue.size()));
        return FALSE;
    }
    HKEY h = OpenForWrite(hRoot, pszKey);
    if (!h)
        return FALSE;
    LONG rc = RegSetValueExW(h, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.c_str()),
                             DWORD((strValue.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

std::wstring GetProfileKey() { return std::wstring(kSettingsRoot) + L"\\Profiles\\" + ProfileName(); }

void SetProfileName(const std::wstring& strName) { ProfileName() = strName; }

const std::wstring& GetProfileName() { return ProfileName(); }

BOOL SetProfileDWORD(LPCWSTR pszValue, DWORD dwValue)
{
    return SetDWORD(dwValue, GetProfileKey().c_str(), pszValue, HKEY_LOCAL_MACHINE);
}

BOOL GetProfileDWORD(DWORD& dwOut, LPCWSTR pszValue, DWORD dwDefault)
{
    if (GetDWORD(dwOut, GetProfileKey().c_str(), pszValue, HKEY_LOCAL_MACHINE)) {
        AppLogNotice(L"  Setting '%s', Value=%d", pszValue, int(dwOut));
        return TRUE;
    }
    dwOut = dwDefault;
    AppLogNotice(L"  Setting '%s', Value=%d [DEFAULT USED]", pszValue, int(dwDefault));
    return FALSE;
}

BOOL QueryProfileDWORD(DWORD& dwOut, LPCWSTR pszValue)
{
    return GetDWORD(dwOut, GetProfileKey().c_str(), pszValue, HKEY_LOCAL_MACHINE);
}

BOOL SetProfileString(LPCWSTR pszValue, const std::wstring& strValue)
{
    return SetString(strValue, GetProfileKey().c_str(), pszValue, HKEY_LOCAL_MACHINE);
}

BOOL GetProfileString(std::wstring& strOut, LPCWSTR pszValue, const std::wstring& strDefault)
{
    if (GetString(strOut, GetProfileKey().c_str(), pszValue, HKEY_LOCAL_MACHINE)) {
        AppLogNotice(L"  Setting '%s', Value=%s", pszValue, strOut.c_str());
        return TRUE;
    }
    strOut = strDefault;
    AppLogNotice(L"  Setting '%s', Value=%s [DEFAULT USED]", pszValue, strDefault.c_str());
    return FALSE;
}

DWORD LoadProfileSwitch(LPCWSTR pszValue, DWORD dwDefault, LPCWSTR pszLabel)
{
    DWORD dw = 0;
    BOOL bStored = QueryProfileDWORD(dw, pszValue);
    if (!bStored)
        dw = dwDefault;
    AppLogNotice(L"  %s: %s%s", pszLabel, dw ? L"Enabled" : L"Disabled", bStored ? L"" : L" [Default]");
    return dw;
}

}  // namespace corvanta::RegHelper
