#include "ResString.h"

#include "LauncherUtility.h"
#include "QLLocale.h"

HRESULT CResString::Load(UINT id)
{
    if (m_pszText)
        return 1;
    // With a zero buffer LoadString gives a pointer into the resource, whose
    // length is the word in front of the text.
    // The user's language first, as every translated string of the suite.
    CLocale locale;
    locale.Initialise();
    const wchar_t* resource = nullptr;
    UINT translated = locale.GetResourceID(id);
    if (translated != id && LoadStringW(LauncherModule(), translated, (LPWSTR)&resource, 0) > 0 && resource)
        id = translated;
    else if (LoadStringW(LauncherModule(), id, (LPWSTR)&resource, 0) <= 0 || !resource)
        return E_FAIL;
    size_t length = (WORD)resource[-1];
    m_pszText = new (std::nothrow) wchar_t[length + 1];
    if (!m_pszText)
        return E_OUTOFMEMORY;
    LoadStringW(LauncherModule(), id, m_pszText, (int)length + 1);
    return 0;
}

void CResString::Free()
{
    delete[] m_pszText;
    m_pszText = nullptr;
}
