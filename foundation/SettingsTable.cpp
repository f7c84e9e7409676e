#include "SettingsTable.h"

#include "RegHelper.h"

namespace {

DWORD ValueOf(const SETTINGROW& row)
{
    return row.eKind == eSetting_Byte ? *static_cast<const BYTE*>(row.pValue) : *static_cast<const DWORD*>(row.pValue);
}

void Put(const SETTINGROW& row, DWORD dwValue)
{
    if (row.eKind == eSetting_Byte)
        *static_cast<BYTE*>(row.pValue) = BYTE(dwValue & 0xFF);
    else
        *static_cast<DWORD*>(row.pValue) = dwValue;
}

BOOL LoadRow(const SETTINGROW& row)
{
    DWORD dw = 0;
    BOOL bStored = row.eScope == eSetting_Global ? RegHelper::GetGlobalDWORD(dw, row.pszName, row.dwDefault)
                                                 : RegHelper::GetProfileDWORD(dw, row.pszName, row.dwDefault);
    if (row.pfnCheck && !row.pfnCheck(dw)) {
        dw = row.dwDefault;
        bStored = FALSE;
    }
    Put(row, dw);
    return bStored;
}

BOOL SaveRow(const SETTINGROW& row)
{
    return row.eScope == eSetting_Global ? RegHelper::SetGlobalDWORD(row.pszName, ValueOf(row))
                                         : RegHelper::SetProfileDWORD(row.pszName, ValueOf(row));
}

}  // namespace

BOOL CSettingsTable::LoadAll() const
{
    BOOL bAll = TRUE;
    for (size_t i = 0; i < m_nRows; ++i)
        bAll &= LoadRow(m_pRows[i]);
    return bAll;
}

BOOL CSettingsTable::SaveAll() const
{
    BOOL bAll = TRUE;
    for (size_t i = 0; i < m_nRows; ++i)
        bAll &= SaveRow(m_pRows[i]);
    return bAll;
}

size_t CSettingsTable::IndexOf(const void* pValue) const
{
    for (size_t i = 0; i < m_nRows; ++i)
        if (m_pRows[i].pValue == pValue)
            return i;
    return m_nRows;
}

BOOL CSettingsTable::Load(const void* pValue) const
{
    size_t i = IndexOf(pValue);
    return i < m_nRows && LoadRow(m_pRows[i]);
}

BOOL CSettingsTable::Save(const void* pValue) const
{
    size_t i = IndexOf(pValue);
    return i < m_nRows && SaveRow(m_pRows[i]);
}

CSettingsTable CSettingsTable::Before(const void* pValue) const
{
    size_t i = IndexOf(pValue);
    return CSettingsTable(m_pRows, i);
}

CSettingsTable CSettingsTable::From(const void* pValue) const
{
    size_t i = IndexOf(pValue);
    return CSettingsTable(m_pRows + i, m_nRows - i);
}
