// The suite's registry library: typed single values, deletes and flushes,
// key-tree copy, key-path parsing, value texts, recursive walks through an
// IEnumReg visitor, and the settings store (global and per-profile values).
// All calls go to the device registry (ceplatform.h maps the roots).
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

// Type codes the walks report; the registry's own type is mapped to them.
enum {
    eRT_Unknown = 0,  // REG_NONE, REG_LINK and anything not listed
    eRT_DWORD = 1,    // REG_DWORD
    eRT_DWORDBigEndian = 2,
    eRT_Binary = 3,  // also the type of every key item
    eRT_ResourceList = 4,
    eRT_String = 5,
    eRT_ExpandString = 6,
    eRT_MultiString = 7,
};

// One walked key or value. Name and data are valid only during the visitor
// call; a visitor copies what it keeps.
struct REGENUMITEM {
    HKEY hRoot;         // root of the walk; the listed key for EnumSubKeys
    LPCWSTR pszName;    // "<NO NAME>" for a key's default value
    DWORD dwType;       // type code above; eRT_Binary for keys
    const BYTE* pData;  // values only
    DWORD dwSize;       // values only: byte count of pData
    CString strParent;  // path of the key holding the item; empty for EnumSubKeys

    REGENUMITEM() : hRoot(nullptr), pszName(L""), dwType(eRT_Unknown), pData(nullptr), dwSize(0) {}
};

// Visitor of the walks: TRUE goes on, FALSE stops the walk of the key being listed.
class IEnumReg {
public:
    virtual ~IEnumReg() {}
    virtual BOOL EnumKey(const REGENUMITEM& item) = 0;
    virtual BOOL EnumValue(const REGENUMITEM& item) = 0;
};

// The programs link this library with slightly different rules; a program
// picks its rules once at start.
enum eRegBuild {
    eRegBuild_Tarnwell,  // sets close the key; profile reads are logged
    eRegBuild_Runfold,   // sets flush the key before closing; profile DWORD reads are not logged
};

class RegHelper {
public:
    virtual ~RegHelper() {}

    static void SetBuild(eRegBuild eBuild);

    // Single values. Reads open the key for reading only and check the type;
    // on any failure the output is 0 or empty and the result FALSE.
    static BOOL GetDWORD(DWORD& dwValue, LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot);
    static BOOL GetString(CString& strValue, LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot);
    // Writes create the key when it is missing.
    static BOOL SetDWORD(DWORD dwValue, LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot);
    static BOOL SetString(LPCWSTR pszValue, LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot);
    static BOOL SetBinary(const BYTE* pData, DWORD dwSize, LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot);

    // TRUE when the key can be opened for reading (the one-argument form looks
    // under HKEY_LOCAL_MACHINE).
    static BOOL KeyExists(LPCWSTR pszKey);
    static BOOL KeyExists(LPCWSTR pszKey, HKEY hRoot);
    // The key with everything below it; the registry's result code (0 = deleted).
    static LONG DeleteKey(LPCWSTR pszKey, HKEY hRoot);
    // A value of an open key; the registry's result code (0 = deleted).
    static LONG DeleteValue(LPCWSTR pszName, HKEY hKey);
    // Open, delete, flush, close; TRUE when deleted.
    static BOOL DeleteKeyValue(LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot);
    static BOOL DeleteDefaultValue(LPCWSTR pszKey, HKEY hRoot);
    static BOOL DeleteSubKey(LPCWSTR pszKey, LPCWSTR pszSubKey, HKEY hRoot);
    static void FlushAllHives();
    // Copies values and sub-keys of hSrc into hDst; a registry result code.
    static LONG CopyKeyTree(HKEY hDst, HKEY hSrc);
    // Data size of a value, or -1 when the key or value cannot be read.
    static LONG QueryValueSize(HKEY hRoot, LPCWSTR pszKey, LPCWSTR pszName);

    // Splits "HKLM\Software\Foo\Bar" into root, key path "Software\Foo" and
    // last part "Bar". FALSE for fewer than two characters or an unknown root
    // name (root names are case-sensitive).
    static BOOL ParseKeyPath(LPCWSTR pszFullPath, HKEY& hRoot, CString& strKey, CString& strLast);
    // "HKEY_LOCAL_MACHINE" and so on; "..." for any other handle.
    static LPCWSTR RootName(HKEY hRoot);
    static CString KeyPathText(HKEY hRoot, LPCWSTR pszKey);
    static CString ItemPathText(const REGENUMITEM& item);
    static CString ItemTagText(HKEY hRoot, LPCWSTR pszKey, LPCWSTR pszName);
    // The name to read or write a walked value by: "" for a key's default value.
    static LPCWSTR ValueName(const REGENUMITEM& item);
    // Display text of a walked value.
    static CString ValueToText(const REGENUMITEM& item);
    // Right-hand side of a .reg line, for display only: quotes and backslashes
    // in strings are not escaped, so the text must never be fed to an importer.
    static CString ValueToRegText(const REGENUMITEM& item);
    static void BytesToRegHex(const BYTE* pData, DWORD dwSize, CString& strText, LPCWSTR pszPrefix);
    // The walks' type code of a registry type.
    static DWORD TypeCode(DWORD dwRegType);

    // Walks. Values come before sub-keys, a key's item before its contents.
    static BOOL EnumKeyTree(HKEY hRoot, LPCWSTR pszKey, IEnumReg* pEnum, BOOL bRecurse);
    static BOOL EnumValues(HKEY hRoot, HKEY hKey, LPCWSTR pszKey, IEnumReg* pEnum);
    static BOOL EnumSubKeys(HKEY hKey, IEnumReg* pEnum);
    static BOOL EnumSubKeysOf(LPCWSTR pszKey, HKEY hRoot, IEnumReg* pEnum);
    static BOOL EnumAllHives(IEnumReg* pEnum);

    // Settings store, under HKEY_LOCAL_MACHINE: global values directly under
    // the settings root, profile values under root\Profiles\<profile>.
    static void SetSettingsRoot(LPCWSTR pszRoot);
    static void SetProfileName(LPCWSTR pszProfile);
    static CString GetSettingsRoot();
    static CString GetProfileKey();
    // Reads take a default: TRUE when the stored value was used.
    static BOOL GetProfileDWORD(DWORD& dwValue, LPCWSTR pszName, DWORD dwDefault);
    static BOOL SetProfileDWORD(LPCWSTR pszName, DWORD dwValue);
    // With nMaxChars, a longer stored text reads as missing.
    static BOOL GetProfileString(CString& strValue, LPCWSTR pszName, LPCWSTR pszDefault, int nMaxChars = 0);
    static BOOL SetProfileString(LPCWSTR pszName, LPCWSTR pszValue);
    static BOOL GetGlobalDWORD(DWORD& dwValue, LPCWSTR pszName, DWORD dwDefault);
    static BOOL SetGlobalDWORD(LPCWSTR pszName, DWORD dwValue);
    static BOOL GetGlobalString(CString& strValue, LPCWSTR pszName, LPCWSTR pszDefault);
    static BOOL SetGlobalString(LPCWSTR pszName, LPCWSTR pszValue);
};

// Measures a key tree: keys, values and data bytes.
class CRegSizeCounter : public IEnumReg {
public:
    CRegSizeCounter() : m_dwKeys(0), m_dwValues(0), m_dwBytes(0) {}

    // FALSE when the key does not exist; counts the start key as one key.
    BOOL Count(LPCWSTR pszKey, HKEY hRoot);
    // Total data bytes, or -1 when the key does not exist.
    LONG GetSize(LPCWSTR pszKey, HKEY hRoot);

    BOOL EnumKey(const REGENUMITEM& item) override;
    BOOL EnumValue(const REGENUMITEM& item) override;

    DWORD m_dwKeys;
    DWORD m_dwValues;
    DWORD m_dwBytes;
};
