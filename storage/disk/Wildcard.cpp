#include "Wildcard.h"

#include <string>
#include <wchar.h>

namespace {

WCHAR Fold(WCHAR c)
{
    // The system's case mapping, so letters beyond ASCII in long names fold too.
    return (WCHAR)(ULONG_PTR)::CharUpperW((LPWSTR)(ULONG_PTR)c);
}

// Stars may take no character; only a pattern's closing stars are held to
// one at least (MatchWildcard turns them into "?*" before matching).
BOOL MatchStars(const WCHAR* n, const WCHAR* p)
{
    // On a mismatch the last "*" takes one more character and the match
    // resumes behind it; earlier stars never need to be revisited.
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

}  // namespace

BOOL MatchWildcard(LPCWSTR pszName, LPCWSTR pszPattern)
{
    const WCHAR* n = pszName ? pszName : L"";
    const WCHAR* p = pszPattern ? pszPattern : L"";
    size_t nLen = wcslen(p), nEnd = nLen;
    while (nEnd > 0 && p[nEnd - 1] == L'*')
        --nEnd;
    if (nEnd == nLen)
        return MatchStars(n, p);
    std::wstring strPattern(p, nEnd);
    strPattern += L"?*";
    return MatchStars(n, strPattern.c_str());
}
