// The outside Today items a hosted tab shows: the doubles the build makes
// (TODAY_DOUBLES names their folder) put into or taken out of \Windows.
#pragma once

#include "testkit/paths.h"

#include <windows.h>

#include <string>

// The outside items and the calendar gone from \Windows, so that the default
// tab set holds only what a test installs.
inline void RemoveOutsideItems()
{
    for (const wchar_t* dll : {L"\\Windows\\datebelt.dll", L"\\Windows\\Zemlo.dll", L"\\Windows\\Findel.dll"})
        DeleteFileW(dll);
}

// A double ("Zemlo.dll" or "Findel.dll") copied to a device path.
inline bool InstallTodayDouble(const wchar_t* name, const wchar_t* to)
{
    std::wstring from = testkit::Env(L"TODAY_DOUBLES") + L"\\" + name;
    return CopyFileW(from.c_str(), to, FALSE) != FALSE;
}
