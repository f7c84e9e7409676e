// The launcher's keys as another program reads them.
#pragma once

#include "LauncherSettings.h"
#include "Link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A link tab key with a link to Notes at each of the given cells.
inline void WriteLinkTab(const wchar_t* title, const std::vector<POINT>& cells, int kind, DWORD type = 0)
{
    CLauncherSettings settings;
    ASSERT_TRUE(settings.AppendTab(title, 5, 1, type, nullptr));
    int n = settings.CountTabs() - 1;
    ASSERT_TRUE(settings.OpenTab(n));
    for (size_t i = 0; i < cells.size(); ++i) {
        settings.WriteLink((int)i, L"Notes", L"\\Windows\\notes.exe", nullptr);
        settings.WriteLinkIcon((int)i, 3, kind, cells[i]);
    }
    settings.Close();
}

// One small link at each of the given rows.
inline void WriteLinkTab(const wchar_t* title, const std::vector<int>& rows, DWORD type = 0)
{
    std::vector<POINT> cells;
    for (int row : rows)
        cells.push_back({0, row});
    WriteLinkTab(title, cells, LinkKindSmall, type);
}
