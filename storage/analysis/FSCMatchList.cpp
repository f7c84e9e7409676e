#include "FSCMatchList.h"

void CFSCMatchList::RemoveAll()
{
    m_arrItems.clear();
    m_index.clear();
}

void CFSCMatchList::Add(DWORD bFolder, LPCWSTR pszPath, LPCWSTR pszItem, DWORD dwParams)
{
    CString strKey(pszPath);
    strKey.MakeUpper();
    auto found = m_index.find(std::wstring((LPCWSTR)strKey));
    if (found != m_index.end()) {
        FSCMATCH& m = m_arrItems[found->second];
        m.strRules += L", ";
        m.strRules += pszItem;
        return;
    }
    FSCMATCH m;
    m.bFolder = bFolder;
    m.strPath = pszPath;
    m.strRules = pszItem;
    m.dwParams = dwParams;
    m_index[std::wstring((LPCWSTR)strKey)] = m_arrItems.size();
    m_arrItems.push_back(m);
}
