// The matches of a cleanup collection: one record per path, whatever number of
// rule sets matched it.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#include <string>
#include <unordered_map>
#include <vector>

struct FSCMATCH {
    DWORD bFolder;
    CString strPath;
    CString strRules;  // "set:type", further sets appended with ", "
    DWORD dwParams;
};

// The caller's match list, kept with an index by case-folded path so that a
// second rule set matching the same entry finds its record at once.
class CFSCMatchList {
public:
    int GetCount() const { return (int)m_arrItems.size(); }
    const FSCMATCH& GetAt(int nIndex) const { return m_arrItems[nIndex]; }
    void RemoveAll();
    void Add(DWORD bFolder, LPCWSTR pszPath, LPCWSTR pszItem, DWORD dwParams);

private:
    std::vector<FSCMATCH> m_arrItems;
    std::unordered_map<std::wstring, size_t> m_index;
};
