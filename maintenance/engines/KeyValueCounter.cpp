#include "KeyValueCounter.h"

void CKeyValueCounter::CountKeysAndValues(HKEY hRoot, LPCWSTR pszKey, int& nKeys, int& nValues)
{
    // Stopping at a key's first value is enough to tell an empty tree apart.
    m_bStopAtFirstValue = TRUE;
    m_nKeys = 0;
    m_nValues = 0;
    RegHelper::EnumKeyTree(hRoot, pszKey, this, TRUE);
    nKeys = m_nKeys;
    nValues = m_nValues;
}

BOOL CKeyValueCounter::IsKeyTreeEmpty(HKEY hRoot, LPCWSTR pszKey)
{
    int nKeys = 0, nValues = 0;
    CountKeysAndValues(hRoot, pszKey, nKeys, nValues);
    return nValues == 0;
}

BOOL CKeyValueCounter::EnumKey(const REGENUMITEM&)
{
    ++m_nKeys;
    return TRUE;
}

BOOL CKeyValueCounter::EnumValue(const REGENUMITEM&)
{
    ++m_nValues;
    return !m_bStopAtFirstValue;
}
