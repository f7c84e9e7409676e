// Rewrites every shortcut file on the device whose target lies below the
// relocated folder.
#pragma once

#include "EnumFS.h"
#include "FSNotify.h"
#include "RelocPath.h"

class CLnkRelloctUpdate : public IEnumFS {
public:
    CLnkRelloctUpdate();
    virtual ~CLnkRelloctUpdate();

    void UpdateShortcuts(LPCWSTR pszOldBase, LPCWSTR pszNewBase);
    // What the move left at the old place; references to it stay.
    void SetStayed(const std::vector<CString>& arrStayed) { m_bases.arrStayed = arrStayed; }

    BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder) override;

    // The shortcut's text with the count before "#" matching the target
    // after it; other texts as they are.
    static CString RecountShortcut(const CString& strContent);

    IFSNotify* m_pNotify;
    DWORD m_dwUpdated;

private:
    // The text of an 8-bit shortcut below 512 bytes; FALSE for anything else.
    static BOOL ReadShortcut(LPCWSTR pszPath, CString& strContent);
    static BOOL WriteShortcut(LPCWSTR pszPath, const CString& strContent);

    RELOCBASES m_bases;
};
