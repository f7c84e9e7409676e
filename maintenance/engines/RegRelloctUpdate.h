// Rewrites every REG_SZ value of the device registry whose path lies below
// the relocated folder.
#pragma once

#include "FSNotify.h"
#include "RegHelper.h"
#include "RelocPath.h"

class CRegRelloctUpdate : public IEnumReg {
public:
    CRegRelloctUpdate();
    virtual ~CRegRelloctUpdate();

    void UpdateRegistry(LPCWSTR pszOldBase, LPCWSTR pszNewBase);
    // What the move left at the old place; references to it stay.
    void SetStayed(const std::vector<CString>& arrStayed) { m_bases.arrStayed = arrStayed; }

    BOOL EnumKey(const REGENUMITEM& item) override;
    BOOL EnumValue(const REGENUMITEM& item) override;

    IFSNotify* m_pNotify;
    DWORD m_dwUpdated;

private:
    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwEvent);

    RELOCBASES m_bases;
};
