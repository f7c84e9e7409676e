// The shell's list of Today items, as the tests of item libraries register them.
#pragma once

#include "ceplatform.h"

#include <gtest/gtest.h>

#include <string>

namespace todaytest {

const wchar_t kItemsKey[] = L"Software\\Microsoft\\Today\\Items";

inline void WriteItem(const wchar_t* name, const wchar_t* dll, DWORD enabled, DWORD order)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kItemsKey) + L"\\" + name).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"DLL", 0, REG_SZ, (const BYTE*)dll, (DWORD)(wcslen(dll) + 1) * sizeof(wchar_t));
    RegSetValueExW(key, L"Enabled", 0, REG_DWORD, (const BYTE*)&enabled, sizeof(enabled));
    RegSetValueExW(key, L"Order", 0, REG_DWORD, (const BYTE*)&order, sizeof(order));
    RegCloseKey(key);
}

inline void DeleteItem(const wchar_t* name)
{
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(kItemsKey) + L"\\" + name).c_str());
}

// The device's Today screen program, started as the shell starts it.
inline bool StartTodayScreen(PROCESS_INFORMATION& pi)
{
    STARTUPINFOW si = {sizeof(si)};
    std::wstring args;
    return CreateProcess(L"\\Windows\\cetoday.exe", &args[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
}

}  // namespace todaytest
