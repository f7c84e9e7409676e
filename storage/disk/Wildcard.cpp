#include "Wildcard.h"

namespace {

WCHAR Fold(WCHAR c)
{
    // The system's case mapping, so letters beyond ASCII in long names fold too.
    return (WCHAR)(ULONG_PTR)::CharUpperW((LPWSTR)(ULONG_PTR)c);
}

}  // namespace

BOOL MatchWildcard(LPCWSTR pszName, LPCWSTR pszPattern)
{
    // On a mismatch the last "*" takes one more character and the match
    // resumes behind it; earlier stars never need to be revisited.
    const WCHAR* n = pszName ? pszName : L"";
    const WCHAR* p = pszPattern ? pszPattern : L"";
    const WCHAR* pStar = nullptr;
    const WCHAR* nStar = nullptr;
    while (*n) {
        if (*p == L'*') {
            pStar = p++;
            nStar = n;
        } else if (*p && (*p == L'?' || Fold(*p) == Fold(*n))) {
            ++p;
            ++n;
        } else if (pStar) {
            p = pStar + 1;
            n = ++nStar;
        } else {
            return FALSE;
        }
    }
    while (*p == L'*')
        ++p;
    return *p == 0;
}
