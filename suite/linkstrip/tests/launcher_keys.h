// The launcher's keys as another program reads them.
#pragma once

#include "LauncherSettings.h"

#include <string>

// The title stored in tab key n.
inline std::wstring TabTitle(int n)
{
    CLauncherSettings settings;
    wchar_t title[256] = L"";
    DWORD icon = 0, show = 0;
    settings.OpenTab(n);
    settings.ReadTabHeader(title, icon, show, nullptr);
    settings.Close();
    return title;
}
