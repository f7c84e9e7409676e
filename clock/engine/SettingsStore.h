// The program's settings store: the suite's registry library (RegHelper.h) under
// corvanta's own settings root, in the engine's string type. Every value lives in
// the profile key under HKEY_LOCAL_MACHINE; reads never create a key and accept
// only values of the expected type.
#pragma once

#include "ceplatform.h"

#include <string>

namespace corvanta::SettingsStore {

// Longest text a string value may hold (the buffers keep one more for the zero).
const int MAX_STRING_CHARS = 199;

BOOL GetDWORD(DWORD& dwOut, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot);
BOOL SetDWORD(DWORD dwValue, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot);
BOOL GetString(std::wstring& strOut, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot);
BOOL SetString(const std::wstring& strValue, LPCWSTR pszKey, LPCWSTR pszValue, HKEY hRoot);

// "Software\Quorvantile\Corvanta\Profiles\<profile>", built anew for every call.
std::wstring GetProfileKey();
// Puts the suite's store under corvanta's root now, for shared code that reads
// the profile through it (the message boxes' remembered answers).
void UseProgramRoot();
void SetProfileName(const std::wstring& strName);

BOOL SetProfileDWORD(LPCWSTR pszValue, DWORD dwValue);
BOOL GetProfileDWORD(DWORD& dwOut, LPCWSTR pszValue, DWORD dwDefault);
BOOL QueryProfileDWORD(DWORD& dwOut, LPCWSTR pszValue);
BOOL SetProfileString(LPCWSTR pszValue, const std::wstring& strValue);
BOOL GetProfileString(std::wstring& strOut, LPCWSTR pszValue, const std::wstring& strDefault);

// An on/off switch of the profile, logged as "  <label>: Enabled" or
// "Disabled", with " [Default]" when the profile lacks it.
DWORD LoadProfileSwitch(LPCWSTR pszValue, DWORD dwDefault, LPCWSTR pszLabel);

}  // namespace corvanta::SettingsStore
