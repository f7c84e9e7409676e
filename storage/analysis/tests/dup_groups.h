// A duplicate search's groups as text, for comparing with other tools:
// one "member|member" line per group, members and lines sorted, paths
// relative to the searched folder, UTF-8.
#pragma once

#include "FSDupFileEnumerator.h"

#include <algorithm>
#include <string>
#include <vector>

// The bench has no test kit, so the UTF-8 text is made here for both.
inline std::string Utf8Text(const std::wstring& w)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), NULL, 0, NULL, NULL);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), &s[0], n, NULL, NULL);
    return s;
}

inline std::vector<std::string> DupGroupLines(const CFSDupFileEnumerator& e, size_t nBaseLength)
{
    // Each master's members gathered in one pass, not one pass per master.
    std::vector<std::vector<int>> byMaster(e.GetCount());
    for (int l = 0; l < e.GetCount(); l++)
        if (e.GetItem(l).bDuplicate && e.GetItem(l).nGroupMaster <= l)
            byMaster[e.GetItem(l).nGroupMaster].push_back(l);
    std::vector<std::string> groups;
    for (int k = 0; k < e.GetCount(); k++) {
        if (!e.GetItem(k).bDuplicate || e.GetItem(k).nGroupMaster != k)
            continue;
        std::vector<std::string> members;
        for (int l : byMaster[k])
            members.push_back(Utf8Text(
                std::wstring((LPCWSTR)CFSDupFileEnumerator::GetItemPath(e.GetItem(l))).substr(nBaseLength + 1)));
        std::sort(members.begin(), members.end());
        std::string g;
        for (auto& m : members)
            g += (g.empty() ? "" : "|") + m;
        groups.push_back(g);
    }
    std::sort(groups.begin(), groups.end());
    return groups;
}
