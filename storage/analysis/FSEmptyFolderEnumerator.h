// Whether a folder holds neither files nor sub-folders. A folder that cannot
// be listed is not empty: collecting it as empty would delete what nobody saw.
#pragma once

#include "FSUtil.h"

class CFSEmptyFolderEnumerator : public IEnumFS {
public:
    CFSEmptyFolderEnumerator();
    virtual ~CFSEmptyFolderEnumerator();

    BOOL IsFolderEmpty(LPCWSTR pszFolder);
    virtual BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder);

private:
    DWORD m_dwFiles;
    DWORD m_dwFolders;
};
