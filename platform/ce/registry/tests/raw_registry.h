// Wine's own registry calls, for checking what the bridge did.
#pragma once

#include <windows.h>
#include <set>
#include <string>

namespace raw {

bool KeyExists(HKEY root, const std::wstring& path);
bool QueryDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD* value, DWORD* type);
bool CreateKey(HKEY root, const std::wstring& path);
void DeleteTree(HKEY root, const std::wstring& path);
std::set<std::wstring> SubKeys(HKEY root, const std::wstring& path);
// Runs Wine's reg.exe (not a device program) and returns what it printed.
std::string RunReg(const std::wstring& args);

}  // namespace raw
