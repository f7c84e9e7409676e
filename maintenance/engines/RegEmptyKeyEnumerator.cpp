#include "RegEmptyKeyEnumerator.h"

#include "AppLog.h"

namespace {

struct PROTECTEDKEY {
    HKEY hRoot;
    LPCWSTR pszPrefix;
};

// The system's own areas; a bare prefix, so "Comm" also covers CommSetup.
const PROTECTEDKEY kProtected[] = {
    {HKEY_LOCAL_MACHINE, L"TAPI"},        {HKEY_LOCAL_MACHINE, L"Software\\Microsoft"},
    {HKEY_LOCAL_MACHINE, L"Comm"},        {HKEY_LOCAL_MACHINE, L"ControlPanel"},
    {HKEY_LOCAL_MACHINE, L"System"},      {HKEY_LOCAL_MACHINE, L"nls"},
    {HKEY_LOCAL_MACHINE, L"Security"},    {HKEY_CURRENT_USER, L"Comm"},
    {HKEY_CURRENT_USER, L"ControlPanel"}, {HKEY_CURRENT_USER, L"Software\\Microsoft\\File Explorer\\DialogMRU"},
    {HKEY_CLASSES_ROOT, L"DirectShow"},   {HKEY_CLASSES_ROOT, L"DRM.GetLicense"},
    {HKEY_CLASSES_ROOT, L"WMPlayer.OCX"},
};

}  // namespace

BOOL CRegEmptyKeyEnumerator::IsProtectedKey(HKEY hRoot, LPCWSTR pszPath)
{
    for (const PROTECTEDKEY& p : kProtected)
        if (p.hRoot == hRoot && _wcsnicmp(pszPath, p.pszPrefix, wcslen(p.pszPrefix)) == 0)
            return TRUE;
    return FALSE;
}

void CRegEmptyKeyEnumerator::Reset()
{
    m_arrItems.clear();
    m_nEmptyKeys = 0;
    m_nValues = 0;
    m_arrNodes.clear();
    m_arrOpen.clear();
}

void CRegEmptyKeyEnumerator::EnumerateAll()
{
    AppLogNotice(L"  Scanning for empty keys...");
    m_arrNodes.clear();
    m_arrOpen.clear();
    RegHelper::EnumAllHives(this);

    // The walk lists a key before its tree, so children always follow their
    // parent: one backward pass carries values and key counts up, one forward
    // pass keeps the topmost empty key of each tree.
    for (size_t i = m_arrNodes.size(); i-- > 0;) {
        const Node& node = m_arrNodes[i];
        if (node.nParent >= 0) {
            Node& parent = m_arrNodes[node.nParent];
            parent.bHasValue |= node.bHasValue;
            parent.bHoldsProtected |= node.bHoldsProtected || node.bProtected;
            parent.nSubKeys += node.nSubKeys + 1;
        }
    }
    std::vector<char> arrListed(m_arrNodes.size(), 0);
    for (size_t i = 0; i < m_arrNodes.size(); ++i) {
        const Node& node = m_arrNodes[i];
        if (node.nParent >= 0 && arrListed[node.nParent]) {
            arrListed[i] = 1;
            continue;
        }
        // Deleting a key takes its tree along, protected keys included.
        if (node.bHasValue || node.bHoldsProtected || node.bProtected)
            continue;
        AppLogNotice(L"  [%s] is empty", (LPCWSTR)RegHelper::KeyPathText(node.hRoot, node.strPath));
        arrListed[i] = 1;
        m_arrItems.push_back(EMPTYKEYITEM{node.hRoot, node.strPath, node.nSubKeys});
        ++m_nEmptyKeys;
    }
    m_arrNodes.clear();
    AppLogNotice(L"  %d empty registry keys found...", m_nEmptyKeys);
}

BOOL CRegEmptyKeyEnumerator::EnumKey(const REGENUMITEM& item)
{
    CString strPath = item.strParent;
    if (!strPath.IsEmpty())
        strPath += L'\\';
    strPath += item.pszName;
    // Close the keys whose trees the walk has left.
    while (!m_arrOpen.empty()) {
        const Node& top = m_arrNodes[m_arrOpen.back()];
        if (top.hRoot == item.hRoot && top.strPath == item.strParent)
            break;
        m_arrOpen.pop_back();
    }
    Node node = {
        item.hRoot, strPath, m_arrOpen.empty() ? -1 : m_arrOpen.back(), IsProtectedKey(item.hRoot, strPath), FALSE,
        FALSE,      0};
    m_arrNodes.push_back(node);
    m_arrOpen.push_back((int)m_arrNodes.size() - 1);
    return TRUE;
}

BOOL CRegEmptyKeyEnumerator::EnumValue(const REGENUMITEM& item)
{
    ++m_nValues;
    // A key's values come right after its own item; a root's values count
    // for no key.
    if (!m_arrOpen.empty()) {
        Node& top = m_arrNodes[m_arrOpen.back()];
        if (top.hRoot == item.hRoot && top.strPath == item.strParent)
            top.bHasValue = TRUE;
    }
    return TRUE;
}
