// A program's stored settings as one table: each row names its registry value
// once and says where the program keeps it and what it holds when the store
// lacks the value. Reading, writing and resetting go through the same loops for
// every row, through the settings store (RegHelper) under the program's root and
// profile, which the program chooses before it calls them.
#pragma once

#include "ceplatform.h"

#include <cstddef>

// What the program keeps a stored number in.
enum eSettingKind {
    eSetting_DWORD,  // a DWORD
    eSetting_Byte,   // a BYTE: the low 8 bits of the stored number
};

// Where the value lives under the settings root.
enum eSettingScope {
    eSetting_Profile,  // root\Profiles\<profile>
    eSetting_Global,   // the root itself
};

// A stored number the program cannot use: FALSE, after logging why, puts the
// default in its place.
typedef BOOL (*PFNSETTINGCHECK)(DWORD dwValue);

struct SETTINGROW {
    LPCWSTR pszName;
    void* pValue;
    eSettingKind eKind;
    DWORD dwDefault;
    eSettingScope eScope;
    PFNSETTINGCHECK pfnCheck;  // may be null
};

// Rows by the type of their storage.
constexpr SETTINGROW SettingRow(LPCWSTR pszName, DWORD& dwValue, DWORD dwDefault,
                                eSettingScope eScope = eSetting_Profile, PFNSETTINGCHECK pfnCheck = nullptr)
{
    return {pszName, &dwValue, eSetting_DWORD, dwDefault, eScope, pfnCheck};
}

constexpr SETTINGROW SettingRow(LPCWSTR pszName, BYTE& bValue, DWORD dwDefault, eSettingScope eScope = eSetting_Profile,
                                PFNSETTINGCHECK pfnCheck = nullptr)
{
    return {pszName, &bValue, eSetting_Byte, dwDefault, eScope, pfnCheck};
}

class CSettingsTable {
public:
    CSettingsTable(const SETTINGROW* pRows, size_t nRows) : m_pRows(pRows), m_nRows(nRows) {}
    template <size_t N>
    explicit CSettingsTable(const SETTINGROW (&rows)[N]) : CSettingsTable(rows, N)
    {
    }

    // Every row in table order, each read logged by the store; TRUE when every
    // value was stored and usable.
    BOOL LoadAll() const;
    // Every row in table order; TRUE when every write succeeded.
    BOOL SaveAll() const;

    // The row kept in the given member alone; FALSE when no row keeps it.
    BOOL Load(const void* pValue) const;
    BOOL Save(const void* pValue) const;

    // The rows before the row kept in the given member, and those from it on:
    // for a program that writes other values in between. Without such a row
    // the first is the whole table and the second empty.
    CSettingsTable Before(const void* pValue) const;
    CSettingsTable From(const void* pValue) const;

    size_t GetCount() const { return m_nRows; }
    const SETTINGROW& operator[](size_t i) const { return m_pRows[i]; }

private:
    size_t IndexOf(const void* pValue) const;

    const SETTINGROW* m_pRows;
    size_t m_nRows;
};
