// Counts the keys and values of one key tree; tells whether a tree holds no
// value at all.
#pragma once

#include "RegHelper.h"

class CKeyValueCounter : public IEnumReg {
public:
    CKeyValueCounter() : m_bStopAtFirstValue(FALSE), m_nKeys(0), m_nValues(0) {}

    // Walks the whole tree below the key (the key itself is not counted). A
    // key that cannot be opened holds nothing.
    void CountKeysAndValues(HKEY hRoot, LPCWSTR pszKey, int& nKeys, int& nValues);
    BOOL IsKeyTreeEmpty(HKEY hRoot, LPCWSTR pszKey);

    BOOL EnumKey(const REGENUMITEM& item) override;
    BOOL EnumValue(const REGENUMITEM& item) override;

private:
    BOOL m_bStopAtFirstValue;
    int m_nKeys;
    int m_nValues;
};
