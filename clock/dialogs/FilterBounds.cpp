#include "FilterBounds.h"

#include <climits>
#include <cwchar>
#include <cwctype>

void DDX_Bound(CDataExchange* pDX, int nIDC, int& value, BOOL& bNumber)
{
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, nIDC, value);
        bNumber = TRUE;
        return;
    }
    CString strText;
    DDX_Text(pDX, nIDC, strText);
    LPCWSTR p = strText;
    while (iswspace(*p))
        ++p;
    wchar_t* pEnd = NULL;
    const long long v = wcstoll(p, &pEnd, 10);
    while (pEnd && iswspace(*pEnd))
        ++pEnd;
    bNumber = pEnd != p && pEnd && *pEnd == 0 && v >= INT_MIN && v <= INT_MAX;
    if (bNumber)
        value = int(v);
}
