#include "RegRelloctUpdate.h"
#include "AppLog.h"
#include "RelocEvents.h"

CRegRelloctUpdate::CRegRelloctUpdate() : m_pNotify(NULL), m_dwUpdated(0) {}

CRegRelloctUpdate::~CRegRelloctUpdate() {}

void CRegRelloctUpdate::Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwEvent)
{
    if (m_pNotify)
        m_pNotify->Notify(pszText1, pszText2, dwPos, 0, dwEvent, 0, 0);
}

void CRegRelloctUpdate::UpdateRegistry(LPCWSTR pszOldBase, LPCWSTR pszNewBase)
{
    AppLogTrace(L"CRegRelloctUpdate::UpdateRegistry(strOldBase = '%s', strNewBase = '%s')...", pszOldBase, pszNewBase);
    m_bases.Set(pszOldBase, pszNewBase);
    m_dwUpdated = 0;
    AppLogNotice(L"  Scanning for matches of '%s'...", pszOldBase);
    Notify(NULL, NULL, 0, RELOC_EVENT_REG_START);
    RegHelper::EnumAllHives(this);
    Notify(NULL, NULL, 0, RELOC_EVENT_REG_END);
    AppLogTrace(L"CRegRelloctUpdate::UpdateRegistry()");
}

BOOL CRegRelloctUpdate::EnumKey(const REGENUMITEM&) { return TRUE; }

BOOL CRegRelloctUpdate::EnumValue(const REGENUMITEM& item)
{
    // Expandable strings hold variables a rewrite could break; only plain strings change.
    if (item.dwType != eRT_String)
        return TRUE;
    CString strValue = RegHelper::ValueToText(item);
    CString strPath = RegHelper::ItemPathText(item);
    Notify(item.pszName, strPath, 0, RELOC_EVENT_REG_VALUE);
    CString strNew = strValue;
    if (!ReplaceBasePath(strNew, m_bases))
        return TRUE;
    AppLogNotice(L"  Match: key = '%s', value = '%s', new value = '%s'...", (LPCWSTR)strPath, (LPCWSTR)strValue,
                 (LPCWSTR)strNew);
    if (!RegHelper::SetString(strNew, item.strParent, RegHelper::ValueName(item), item.hRoot)) {
        AppLogErr(L"  Error updating registry value.");
        return TRUE;
    }
    m_dwUpdated++;
    AppLogNotice(L"  Updated key '%s' to '%s'", (LPCWSTR)strPath, (LPCWSTR)strNew);
    Notify(NULL, NULL, m_dwUpdated, RELOC_EVENT_REG_UPDATED);
    return TRUE;
}
