#include "RegHelper.h"

#include "AppLog.h"

#include <vector>

namespace {

// Name reported for a key's default value. Compared by address, so a value
// that is really called "<NO NAME>" is not mistaken for the default value.
const wchar_t kNoName[] = L"<NO NAME>";

// String reads never ask for more than this many bytes.
const DWORD kStringReadLimit = 2048;

eRegBuild g_eRegBuild = eRegBuild_Tarnwell;
CString g_strSettingsRoot;
CString g_strProfileName = L"Default";

// Open key closed on every way out.
class CKey {
public:
    CKey() : m_hKey(nullptr) {}
    ~CKey() { Close(); }
    CKey(const CKey&) = delete;
    CKey& operator=(const CKey&) = delete;

    LONG Open(HKEY hRoot, LPCWSTR pszKey, REGSAM sam = KEY_READ)
    {
        Close();
        return RegOpenKeyExW(hRoot, pszKey ? pszKey : L"", 0, sam, &m_hKey);
    }
    LONG Create(HKEY hRoot, LPCWSTR pszKey)
    {
        Close();
        DWORD dwDisp = 0;
        return RegCreateKeyExW(hRoot, pszKey ? pszKey : L"", 0, nullptr, 0, KEY_WRITE, nullptr, &m_hKey, &dwDisp);
    }
    void Close()
    {
        if (m_hKey) {
            RegCloseKey(m_hKey);
            m_hKey = nullptr;
        }
    }
    HKEY Get() const { return m_hKey; }

private:
    HKEY m_hKey;
};

BOOL SetValue(HKEY hRoot, LPCWSTR pszKey, LPCWSTR pszName, DWORD dwType, const BYTE* pData, DWORD cbData)
{
    CKey key;
    if (key.Create(hRoot, pszKey) != ERROR_SUCCESS)
        return FALSE;
    if (RegSetValueExW(key.Get(), pszName, 0, dwType, pData, cbData) != ERROR_SUCCESS)
        return FALSE;
    if (g_eRegBuild == eRegBuild_Runfold)
        RegFlushKey(key.Get());
    return TRUE;
}

// UTF-16 text of value data, bounded by its size: a string stored without a
// terminator ends with its data.
CString DataText(const BYTE* pData, DWORD dwSize)
{
    if (!pData)
        return CString();
    const WCHAR* pch = reinterpret_cast<const WCHAR*>(pData);
    int nMax = (int)(dwSize / sizeof(WCHAR));
    int n = 0;
    while (n < nMax && pch[n])
        ++n;
    return CString(pch, n);
}

DWORD DataDWORD(const BYTE* pData, DWORD dwSize)
{
    DWORD dw = 0;
    if (pData)
        memcpy(&dw, pData, dwSize < sizeof(dw) ? dwSize : sizeof(dw));
    return dw;
}

}  // namespace

void RegHelper::SetBuild(eRegBuild eBuild) { g_eRegBuild = eBuild; }

BOOL RegHelper::GetDWORD(DWORD& dwValue, LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot)
{
    dwValue = 0;
    CKey key;
    if (key.Open(hRoot, pszKey, KEY_READ) != ERROR_SUCCESS)
        return FALSE;
    DWORD dwType = 0, dwData = 0, cb = sizeof(dwData);
    if (RegQueryValueExW(key.Get(), pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwData), &cb) != ERROR_SUCCESS)
        return FALSE;
    if (dwType != REG_DWORD || cb != sizeof(dwData))
        return FALSE;
    dwValue = dwData;
    return TRUE;
}

BOOL RegHelper::GetString(CString& strValue, LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot)
{
    strValue.Empty();
    CKey key;
    if (key.Open(hRoot, pszKey, KEY_READ) != ERROR_SUCCESS)
        return FALSE;
    // A per-call buffer with room for a terminator the stored text may lack.
    WCHAR buf[kStringReadLimit / sizeof(WCHAR) + 1];
    DWORD dwType = 0, cb = kStringReadLimit;
    if (RegQueryValueExW(key.Get(), pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(buf), &cb) != ERROR_SUCCESS)
        return FALSE;
    if (dwType != REG_SZ)
        return FALSE;
    strValue = DataText(reinterpret_cast<const BYTE*>(buf), cb);
    return TRUE;
}

BOOL RegHelper::SetDWORD(DWORD dwValue, LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot)
{
    return SetValue(hRoot, pszKey, pszName, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
}

BOOL RegHelper::SetString(LPCWSTR pszValue, LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot)
{
    if (!pszValue)
        pszValue = L"";
    DWORD cb = (DWORD)((wcslen(pszValue) + 1) * sizeof(WCHAR));
    return SetValue(hRoot, pszKey, pszName, REG_SZ, reinterpret_cast<const BYTE*>(pszValue), cb);
}

BOOL RegHelper::SetBinary(const BYTE* pData, DWORD dwSize, LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot)
{
    return SetValue(hRoot, pszKey, pszName, REG_BINARY, pData, dwSize);
}

BOOL RegHelper::KeyExists(LPCWSTR pszKey) { return KeyExists(pszKey, HKEY_LOCAL_MACHINE); }

BOOL RegHelper::KeyExists(LPCWSTR pszKey, HKEY hRoot)
{
    CKey key;
    return key.Open(hRoot, pszKey, KEY_READ) == ERROR_SUCCESS;
}

LONG RegHelper::DeleteKey(LPCWSTR pszKey, HKEY hRoot) { return RegDeleteKeyW(hRoot, pszKey); }

LONG RegHelper::DeleteValue(LPCWSTR pszName, HKEY hKey) { return RegDeleteValueW(hKey, pszName); }

BOOL RegHelper::DeleteKeyValue(LPCWSTR pszKey, LPCWSTR pszName, HKEY hRoot)
{
    CKey key;
    if (key.Open(hRoot, pszKey, KEY_WRITE) != ERROR_SUCCESS)
        return FALSE;
    LONG lResult = RegDeleteValueW(key.Get(), pszName);
    RegFlushKey(key.Get());
    return lResult == ERROR_SUCCESS;
}

BOOL RegHelper::DeleteDefaultValue(LPCWSTR pszKey, HKEY hRoot) { return DeleteKeyValue(pszKey, L"", hRoot); }

BOOL RegHelper::DeleteSubKey(LPCWSTR pszKey, LPCWSTR pszSubKey, HKEY hRoot)
{
    CKey key;
    if (key.Open(hRoot, pszKey, KEY_WRITE) != ERROR_SUCCESS)
        return FALSE;
    LONG lResult = RegDeleteKeyW(key.Get(), pszSubKey);
    RegFlushKey(key.Get());
    return lResult == ERROR_SUCCESS;
}

void RegHelper::FlushAllHives()
{
    RegFlushKey(HKEY_CLASSES_ROOT);
    RegFlushKey(HKEY_CURRENT_USER);
    RegFlushKey(HKEY_LOCAL_MACHINE);
    RegFlushKey(HKEY_USERS);
}

LONG RegHelper::CopyKeyTree(HKEY hDst, HKEY hSrc)
{
    DWORD dwSubKeys = 0, dwMaxSubKey = 0, dwValues = 0, dwMaxValueName = 0, dwMaxData = 0;
    LONG lResult = RegQueryInfoKeyW(hSrc, nullptr, nullptr, nullptr, &dwSubKeys, &dwMaxSubKey, nullptr, &dwValues,
                                    &dwMaxValueName, &dwMaxData, nullptr, nullptr);
    if (lResult != ERROR_SUCCESS)
        return lResult;

    DWORD cchName = (dwMaxSubKey > dwMaxValueName ? dwMaxSubKey : dwMaxValueName) + 1;
    std::vector<WCHAR> name;
    std::vector<BYTE> data;
    try {
        name.resize(cchName);
        data.resize(dwMaxData ? dwMaxData * 2 : 1);
    } catch (...) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }

    for (DWORD i = 0; i < dwValues; ++i) {
        DWORD cch = cchName, cb = (DWORD)data.size(), dwType = 0;
        lResult = RegEnumValueW(hSrc, i, name.data(), &cch, nullptr, &dwType, data.data(), &cb);
        if (lResult != ERROR_SUCCESS)
            return lResult;
        lResult = RegSetValueExW(hDst, name.data(), 0, dwType, data.data(), cb);
        if (lResult != ERROR_SUCCESS)
            return lResult;
    }

    for (DWORD i = 0; i < dwSubKeys; ++i) {
        DWORD cch = cchName;
        lResult = RegEnumKeyExW(hSrc, i, name.data(), &cch, nullptr, nullptr, nullptr, nullptr);
        if (lResult != ERROR_SUCCESS)
            return lResult;
        HKEY hSrcSub = nullptr, hDstSub = nullptr;
        lResult = RegOpenKeyExW(hSrc, name.data(), 0, KEY_READ, &hSrcSub);
        if (lResult != ERROR_SUCCESS)
            return lResult;
        DWORD dwDisp = 0;
        lResult = RegCreateKeyExW(hDst, name.data(), 0, nullptr, 0, KEY_WRITE, nullptr, &hDstSub, &dwDisp);
        if (lResult != ERROR_SUCCESS) {
            RegCloseKey(hSrcSub);
            return lResult;
        }
        CopyKeyTree(hDstSub, hSrcSub);
        RegFlushKey(hDstSub);
        RegFlushKey(hSrcSub);
        RegCloseKey(hDstSub);
        RegCloseKey(hSrcSub);
    }
    return ERROR_SUCCESS;
}

LONG RegHelper::QueryValueSize(HKEY hRoot, LPCWSTR pszKey, LPCWSTR pszName)
{
    CKey key;
    if (key.Open(hRoot, pszKey, KEY_READ) != ERROR_SUCCESS)
        return -1;
    DWORD cb = 0;
    if (RegQueryValueExW(key.Get(), pszName, nullptr, nullptr, nullptr, &cb) != ERROR_SUCCESS)
        return -1;
    return (LONG)cb;
}

BOOL RegHelper::ParseKeyPath(LPCWSTR pszFullPath, HKEY& hRoot, CString& strKey, CString& strLast)
{
    hRoot = nullptr;
    strKey.Empty();
    strLast.Empty();
    CString strFull = pszFullPath ? pszFullPath : L"";
    int nLen = strFull.GetLength();
    if (nLen < 2)
        return FALSE;

    int nFirst = strFull.Find(L'\\', 1);
    CString strRootName = nFirst < 0 ? strFull : strFull.Left(nFirst);
    int nLast = strFull.ReverseFind(L'\\');
    bool bTrailing = strFull[nLen - 1] == L'\\';

    if (!bTrailing)
        strLast = nLast < 0 ? strFull : strFull.Mid(nLast + 1);

    if (bTrailing)
        strKey = strFull;
    else if (nLast == 0)
        strKey = L"\\";
    else if (nLast > 0)
        strKey = strFull.Left(nLast);
    strKey = strKey.Mid(strRootName.GetLength() + 1);

    struct Root {
        LPCWSTR pszLong, pszShort;
        HKEY hKey;
    } roots[] = {
        {L"HKEY_LOCAL_MACHINE", L"HKLM", HKEY_LOCAL_MACHINE},
        {L"HKEY_CURRENT_USER", L"HKCU", HKEY_CURRENT_USER},
        {L"HKEY_CLASSES_ROOT", L"HKCR", HKEY_CLASSES_ROOT},
        {L"HKEY_USERS", L"HKU", HKEY_USERS},
    };
    for (const Root& r : roots) {
        if (strRootName == r.pszLong || strRootName == r.pszShort) {
            hRoot = r.hKey;
            return TRUE;
        }
    }
    // A caller must not go on with no root.
    return FALSE;
}

LPCWSTR RegHelper::RootName(HKEY hRoot)
{
    if (hRoot == HKEY_CLASSES_ROOT)
        return L"HKEY_CLASSES_ROOT";
    if (hRoot == HKEY_CURRENT_USER)
        return L"HKEY_CURRENT_USER";
    if (hRoot == HKEY_LOCAL_MACHINE)
        return L"HKEY_LOCAL_MACHINE";
    if (hRoot == HKEY_USERS)
        return L"HKEY_USERS";
    return L"...";
}

CString RegHelper::KeyPathText(HKEY hRoot, LPCWSTR pszKey)
{
    CString str;
    str.Format(L"%s\\%s", RootName(hRoot), pszKey ? pszKey : L"");
    return str;
}

LPCWSTR RegHelper::ValueName(const REGENUMITEM& item) { return item.pszName == kNoName ? L"" : item.pszName; }

CString RegHelper::ItemPathText(const REGENUMITEM& item)
{
    CString str;
    LPCWSTR pszName = item.pszName ? item.pszName : L"";
    if (!item.strParent.IsEmpty())
        str.Format(L"%s\\%s\\%s", RootName(item.hRoot), (LPCWSTR)item.strParent, pszName);
    else if (*pszName)
        str.Format(L"%s\\%s", RootName(item.hRoot), pszName);
    else
        str = RootName(item.hRoot);
    return str;
}

CString RegHelper::ItemTagText(HKEY hRoot, LPCWSTR pszKey, LPCWSTR pszName)
{
    CString str;
    if (hRoot == HKEY_LOCAL_MACHINE)
        str = L"[HKLM";
    else if (hRoot == HKEY_CURRENT_USER)
        str = L"[HKCU";
    else if (hRoot == HKEY_CLASSES_ROOT)
        str = L"[HKCR";
    else if (hRoot == HKEY_USERS)
        str = L"[HKU";
    else
        str.Format(L"[??? (0x%x)", (unsigned)(ULONG_PTR)hRoot);
    if (pszKey && *pszKey) {
        if (*pszKey != L'\\')
            str += L'\\';
        str += pszKey;
    }
    if (pszName && *pszName) {
        str += L"]:[";
        str += pszName;
    }
    str += L"]";
    return str;
}

DWORD RegHelper::TypeCode(DWORD dwRegType)
{
    switch (dwRegType) {
    case REG_DWORD:
        return eRT_DWORD;
    case REG_DWORD_BIG_ENDIAN:
        return eRT_DWORDBigEndian;
    case REG_BINARY:
        return eRT_Binary;
    case REG_RESOURCE_LIST:
        return eRT_ResourceList;
    case REG_SZ:
        return eRT_String;
    case REG_EXPAND_SZ:
        return eRT_ExpandString;
    case REG_MULTI_SZ:
        return eRT_MultiString;
    default:
        return eRT_Unknown;
    }
}

CString RegHelper::ValueToText(const REGENUMITEM& item)
{
    CString str;
    switch (item.dwType) {
    case eRT_DWORD:
    case eRT_DWORDBigEndian:
        str.Format(L"%d", (int)DataDWORD(item.pData, item.dwSize));
        break;
    case eRT_Binary:
    case eRT_ResourceList:
        for (DWORD i = 0; item.pData && i < item.dwSize; ++i)
            str.AppendFormat(i ? L" 0x%02x" : L"0x%02x", item.pData[i]);
        break;
    case eRT_String:
    case eRT_ExpandString:
    case eRT_MultiString:
        str = DataText(item.pData, item.dwSize);
        break;
    default:
        str = L"???";
        break;
    }
    return str;
}

CString RegHelper::ValueToRegText(const REGENUMITEM& item)
{
    CString str;
    switch (item.dwType) {
    case eRT_DWORD:
    case eRT_DWORDBigEndian:
        str.Format(L"dword:%08x", (unsigned)DataDWORD(item.pData, item.dwSize));
        break;
    case eRT_Binary:
    case eRT_ResourceList:
        BytesToRegHex(item.pData, item.dwSize, str, L"hex:");
        break;
    case eRT_String:
        str = L"\"" + DataText(item.pData, item.dwSize) + L"\"";
        break;
    case eRT_ExpandString:
        BytesToRegHex(item.pData, item.dwSize, str, L"hex(2):");
        break;
    case eRT_MultiString:
        BytesToRegHex(item.pData, item.dwSize, str, L"hex(7):");
        break;
    default:
        str = L"???";
        break;
    }
    return str;
}

void RegHelper::BytesToRegHex(const BYTE* pData, DWORD dwSize, CString& strText, LPCWSTR pszPrefix)
{
    strText = pszPrefix ? pszPrefix : L"";
    for (DWORD i = 0; pData && i < dwSize; ++i)
        strText.AppendFormat(i ? L",%02x" : L"%02x", pData[i]);
}

BOOL RegHelper::EnumKeyTree(HKEY hRoot, LPCWSTR pszKey, IEnumReg* pEnum, BOOL bRecurse)
{
    if (!pEnum)
        return FALSE;
    CString strKey = pszKey ? pszKey : L"";
    CKey key;
    if (key.Open(hRoot, strKey, KEY_READ) != ERROR_SUCCESS)
        return TRUE;
    if (!EnumValues(hRoot, key.Get(), strKey, pEnum))
        return FALSE;
    DWORD dwSubKeys = 0;
    if (RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &dwSubKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return FALSE;

    WCHAR szName[260];
    for (DWORD i = 0;; ++i) {
        DWORD cch = 260;
        LONG lResult = RegEnumKeyExW(key.Get(), i, szName, &cch, nullptr, nullptr, nullptr, nullptr);
        if (lResult == ERROR_NO_MORE_ITEMS)
            break;
        if (lResult != ERROR_SUCCESS) {
            // A name too long for the buffer is skipped; a key that keeps
            // failing ends the listing once past its sub-key count.
            if (i >= dwSubKeys)
                break;
            continue;
        }
        REGENUMITEM item;
        item.hRoot = hRoot;
        item.pszName = szName;
        item.dwType = eRT_Binary;
        item.strParent = strKey;
        if (!pEnum->EnumKey(item))
            return FALSE;
        if (bRecurse) {
            CString strSub = strKey;
            if (!strSub.IsEmpty())
                strSub += L'\\';
            strSub += szName;
            EnumKeyTree(hRoot, strSub, pEnum, bRecurse);
        }
    }
    return TRUE;
}

BOOL RegHelper::EnumValues(HKEY hRoot, HKEY hKey, LPCWSTR pszKey, IEnumReg* pEnum)
{
    if (!pEnum)
        return FALSE;
    DWORD dwValues = 0, dwMaxData = 0;
    if (RegQueryInfoKeyW(hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dwValues, nullptr, &dwMaxData,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return FALSE;
    std::vector<BYTE> data;
    try {
        data.resize(dwMaxData ? dwMaxData : 1);
    } catch (...) {
        return FALSE;
    }
    WCHAR szName[256];
    for (DWORD i = 0; i < dwValues; ++i) {
        DWORD cch = 256, cb = (DWORD)data.size(), dwType = 0;
        if (RegEnumValueW(hKey, i, szName, &cch, nullptr, &dwType, data.data(), &cb) != ERROR_SUCCESS)
            continue;
        REGENUMITEM item;
        item.hRoot = hRoot;
        item.pszName = szName[0] ? szName : kNoName;
        item.dwType = TypeCode(dwType);
        item.pData = data.data();
        item.dwSize = cb;
        item.strParent = pszKey ? pszKey : L"";
        if (!pEnum->EnumValue(item))
            return FALSE;
    }
    return TRUE;
}

BOOL RegHelper::EnumSubKeys(HKEY hKey, IEnumReg* pEnum)
{
    DWORD dwSubKeys = 0;
    if (RegQueryInfoKeyW(hKey, nullptr, nullptr, nullptr, &dwSubKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return FALSE;
    WCHAR szName[260];
    for (DWORD i = 0;; ++i) {
        DWORD cch = 260;
        LONG lResult = RegEnumKeyExW(hKey, i, szName, &cch, nullptr, nullptr, nullptr, nullptr);
        if (lResult == ERROR_NO_MORE_ITEMS)
            break;
        if (lResult != ERROR_SUCCESS) {
            if (i >= dwSubKeys)
                break;
            continue;
        }
        REGENUMITEM item;
        item.hRoot = hKey;
        item.pszName = szName;
        item.dwType = eRT_Binary;
        if (pEnum)
            pEnum->EnumKey(item);
    }
    return TRUE;
}

BOOL RegHelper::EnumSubKeysOf(LPCWSTR pszKey, HKEY hRoot, IEnumReg* pEnum)
{
    CKey key;
    if (key.Open(hRoot, pszKey, KEY_READ) != ERROR_SUCCESS)
        return TRUE;
    return EnumSubKeys(key.Get(), pEnum);
}

BOOL RegHelper::EnumAllHives(IEnumReg* pEnum)
{
    for (HKEY hRoot : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        if (!EnumKeyTree(hRoot, L"", pEnum, TRUE))
            return FALSE;
    return TRUE;
}

// Settings store.

void RegHelper::SetSettingsRoot(LPCWSTR pszRoot) { g_strSettingsRoot = pszRoot ? pszRoot : L""; }

void RegHelper::SetProfileName(LPCWSTR pszProfile) { g_strProfileName = pszProfile ? pszProfile : L""; }

CString RegHelper::GetSettingsRoot() { return g_strSettingsRoot; }

CString RegHelper::GetProfileKey()
{
    CString str;
    str.Format(L"%s\\%s\\%s", (LPCWSTR)g_strSettingsRoot, L"Profiles", (LPCWSTR)g_strProfileName);
    return str;
}

BOOL RegHelper::GetProfileDWORD(DWORD& dwValue, LPCWSTR pszName, DWORD dwDefault)
{
    BOOL bRead = GetDWORD(dwValue, GetProfileKey(), pszName, HKEY_LOCAL_MACHINE);
    if (!bRead)
        dwValue = dwDefault;
    if (g_eRegBuild != eRegBuild_Runfold)
        AppLogNotice(bRead ? L"  Setting '%s', Value=%d" : L"  Setting '%s', Value=%d [DEFAULT USED]", pszName,
                     (int)dwValue);
    return bRead;
}

BOOL RegHelper::SetProfileDWORD(LPCWSTR pszName, DWORD dwValue)
{
    return SetDWORD(dwValue, GetProfileKey(), pszName, HKEY_LOCAL_MACHINE);
}

BOOL RegHelper::GetProfileString(CString& strValue, LPCWSTR pszName, LPCWSTR pszDefault, int nMaxChars)
{
    BOOL bRead = GetString(strValue, GetProfileKey(), pszName, HKEY_LOCAL_MACHINE) &&
                 (nMaxChars <= 0 || strValue.GetLength() <= nMaxChars);
    if (!bRead)
        strValue = pszDefault ? pszDefault : L"";
    AppLogNotice(bRead ? L"  Setting '%s', Value=%s" : L"  Setting '%s', Value=%s [DEFAULT USED]", pszName,
                 (LPCWSTR)strValue);
    return bRead;
}

BOOL RegHelper::SetProfileString(LPCWSTR pszName, LPCWSTR pszValue)
{
    return SetString(pszValue, GetProfileKey(), pszName, HKEY_LOCAL_MACHINE);
}

BOOL RegHelper::GetGlobalDWORD(DWORD& dwValue, LPCWSTR pszName, DWORD dwDefault)
{
    BOOL bRead = GetDWORD(dwValue, g_strSettingsRoot, pszName, HKEY_LOCAL_MACHINE);
    if (!bRead)
        dwValue = dwDefault;
    AppLogNotice(bRead ? L"  Global setting '%s', Value=%d" : L"  Global setting '%s', Value=%d [DEFAULT USED]",
                 pszName, (int)dwValue);
    return bRead;
}

BOOL RegHelper::SetGlobalDWORD(LPCWSTR pszName, DWORD dwValue)
{
    return SetDWORD(dwValue, g_strSettingsRoot, pszName, HKEY_LOCAL_MACHINE);
}

BOOL RegHelper::GetGlobalString(CString& strValue, LPCWSTR pszName, LPCWSTR pszDefault)
{
    BOOL bRead = GetString(strValue, g_strSettingsRoot, pszName, HKEY_LOCAL_MACHINE);
    if (!bRead)
        strValue = pszDefault ? pszDefault : L"";
    return bRead;
}

BOOL RegHelper::SetGlobalString(LPCWSTR pszName, LPCWSTR pszValue)
{
    return SetString(pszValue, g_strSettingsRoot, pszName, HKEY_LOCAL_MACHINE);
}

// Size counter.

BOOL CRegSizeCounter::Count(LPCWSTR pszKey, HKEY hRoot)
{
    if (!RegHelper::KeyExists(pszKey, hRoot))
        return FALSE;
    m_dwKeys = 1;
    m_dwValues = 0;
    m_dwBytes = 0;
    RegHelper::EnumKeyTree(hRoot, pszKey, this, TRUE);
    return TRUE;
}

LONG CRegSizeCounter::GetSize(LPCWSTR pszKey, HKEY hRoot)
{
    if (!Count(pszKey, hRoot))
        return -1;
    return (LONG)m_dwBytes;
}

BOOL CRegSizeCounter::EnumKey(const REGENUMITEM&)
{
    ++m_dwKeys;
    return TRUE;
}

BOOL CRegSizeCounter::EnumValue(const REGENUMITEM& item)
{
    ++m_dwValues;
    LPCWSTR pszName = RegHelper::ValueName(item);
    LONG lSize = RegHelper::QueryValueSize(item.hRoot, item.strParent, pszName);
    if (lSize > 0)
        m_dwBytes += (DWORD)lSize;
    return TRUE;
}
