#include "SettingsStore.h"

#include "AppLog.h"
#include "RegHelper.h"

namespace corvanta::SettingsStore {

namespace {

const wchar_t kSettingsRoot[] = L"Software\\Quorvantile\\Corvanta";

// The suite's store, under corvanta's root: set on first use, so that every
// profile call, before or after the start-up, lands there.
using Store = ::RegHelper;

CString ProfileKey()
{
    UseProgramRoot();
    return Store::GetProfileKey();
}

}  // namespace

void UseProgramRoot()
{
    if (Store::GetSettingsRoot() != kSettingsRoot)
        Store::SetSettingsRoot(kSettingsRoot);
}

BOOL GetDWORD(DWORD& dwOut, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot)
{
    return Store::GetDWORD(dwOut, pszKey, pszValue, hRoot);
}

BOOL SetDWORD(DWORD dwValue, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot)
{
    return Store::SetDWORD(dwValue, pszKey, pszValue, hRoot);
}

BOOL GetString(std::wstring& strOut, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot)
{
    strOut.clear();
    CString str;
    // A text longer than corvanta ever writes reads as missing.
    if (!Store::GetString(str, pszKey, pszValue, hRoot) || str.GetLength() > MAX_STRING_CHARS)
        return FALSE;
    strOut = str.GetString();
    return TRUE;
}

BOOL SetString(const std::wstring& strValue, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot)
{
    // A longer text could not be read back whole: refuse it rather than cut it.
    if (strValue.size() > size_t(MAX_STRING_CHARS)) {
        AppLogErr(L"SettingsStore::SetString() Value '%s' too long (%d characters), not written...", pszValue,
                  int(strValue.size()));
        return FALSE;
    }
    return Store::SetString(strValue.c_str(), pszKey, pszValue, hRoot);
}

std::wstring GetProfileKey() { return ProfileKey().GetString(); }

void SetProfileName(const std::wstring& strName) { Store::SetProfileName(strName.c_str()); }

BOOL SetProfileDWORD(LPCWSTR pszValue, DWORD dwValue)
{
    return SetDWORD(dwValue, ProfileKey(), pszValue, HKEY_LOCAL_MACHINE);
}

BOOL GetProfileDWORD(DWORD& dwOut, LPCWSTR pszValue, DWORD dwDefault)
{
    ProfileKey();
    return Store::GetProfileDWORD(dwOut, pszValue, dwDefault);
}

BOOL QueryProfileDWORD(DWORD& dwOut, LPCWSTR pszValue)
{
    return GetDWORD(dwOut, ProfileKey(), pszValue, HKEY_LOCAL_MACHINE);
}

BOOL SetProfileString(LPCWSTR pszValue, const std::wstring& strValue)
{
    return SetString(strValue, ProfileKey(), pszValue, HKEY_LOCAL_MACHINE);
}

BOOL GetProfileString(std::wstring& strOut, LPCWSTR pszValue, const std::wstring& strDefault)
{
    if (GetString(strOut, ProfileKey(), pszValue, HKEY_LOCAL_MACHINE)) {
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

}  // namespace corvanta::SettingsStore
