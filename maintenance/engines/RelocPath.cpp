#include "RelocPath.h"
#include "AppLog.h"
#include "FSUtil.h"

namespace {

// A path in one spelling. The file system is asked only about a short name
// (each one it makes holds a tilde): the walks look at every registry value
// and shortcut, nearly all of them spelled plainly.
BOOL Resolve(const CString& strPath, CString& strResolved)
{
    CString strCanonical;
    if (!CFSUtil::CanonicalPath(strPath, strCanonical))
        return FALSE;
    if (strCanonical.Find(L'~') < 0) {
        strResolved = strCanonical;
        return TRUE;
    }
    return CFSUtil::ResolvePath(strCanonical, strResolved);
}

// Calls f with the length of each leading part of the text that ends at one
// of the characters (or at the end), shortest first, until f returns TRUE.
template <typename F>
BOOL AnyHead(const CString& strText, LPCWSTR pszEnds, F f)
{
    for (int i = 1; i <= strText.GetLength(); i++)
        if ((i == strText.GetLength() || wcschr(pszEnds, strText[i])) && f(i))
            return TRUE;
    return FALSE;
}

}  // namespace

void RELOCBASES::Set(LPCWSTR pszOldBase, LPCWSTR pszNewBase)
{
    if (!Resolve(pszOldBase, strOldBase))
        strOldBase = pszOldBase;
    strNewBase = pszNewBase;
    int nSlash = strOldBase.ReverseFind(L'\\');
    strOldLeaf = nSlash < 0 ? CString() : strOldBase.Mid(nSlash);
}

BOOL RELOCBASES::IsStayed(LPCWSTR pszPath) const
{
    CString strPath(pszPath), strWhole;
    BOOL bWhole = Resolve(strPath, strWhole);
    for (const CString& strStayed : arrStayed) {
        CString strFile;
        if (!Resolve(strStayed, strFile))
            strFile = strStayed;
        // A folder that still holds it.
        if (bWhole && IsBelowBase(strFile, strWhole))
            return TRUE;
        // The file itself, followed by its arguments.
        if (AnyHead(strPath, L"\\/ ", [&](int n) {
                CString strHead;
                return Resolve(strPath.Left(n), strHead) && strHead.CompareNoCase(strFile) == 0;
            }))
            return TRUE;
    }
    return FALSE;
}

CString FindPathCandidate(LPCWSTR pszText)
{
    CString strText(pszText);
    // A "/" before the path is a switch or a scheme's: only a value without
    // any backslash spells its path with slashes.
    int nStart = strText.Find(L'\\');
    if (nStart < 0)
        nStart = strText.Find(L'/');
    if (nStart < 0)
        return CString();
    // The nearest stop ends it: "\App\a.dat",0 names a.dat, not a.dat".
    CString strRest = strText.Mid(nStart);
    int nEnd = strRest.FindOneOf(L"?,\"'\r\n");
    return nEnd < 0 ? strRest : strRest.Left(nEnd);
}

BOOL IsBelowBase(LPCWSTR pszCandidate, LPCWSTR pszOldBase)
{
    size_t nBase = wcslen(pszOldBase);
    if (nBase == 0 || wcslen(pszCandidate) < nBase || _wcsnicmp(pszCandidate, pszOldBase, nBase) != 0)
        return FALSE;
    return pszCandidate[nBase] == 0 || pszCandidate[nBase] == L'\\';
}

int BaseEnd(LPCWSTR pszCandidate, LPCWSTR pszOldBase)
{
    CString strCandidate(pszCandidate), strWhole;
    if (strCandidate.IsEmpty() || !*pszOldBase)
        return -1;
    // Most candidates lie elsewhere in any spelling.
    if (Resolve(strCandidate, strWhole) && !IsBelowBase(strWhole, pszOldBase))
        return -1;
    int nEnd = -1;
    AnyHead(strCandidate, L"\\/", [&](int n) {
        CString strHead;
        if (Resolve(strCandidate.Left(n), strHead) && strHead.CompareNoCase(pszOldBase) == 0)
            nEnd = n;
        return FALSE;
    });
    if (nEnd < 0)
        return -1;
    // Below the base, not back out of it: "\Game\..\Other".
    for (int i = nEnd; i < strCandidate.GetLength();) {
        int j = i + 1;
        while (j < strCandidate.GetLength() && strCandidate[j] != L'\\' && strCandidate[j] != L'/')
            j++;
        CString strName = strCandidate.Mid(i + 1, j - i - 1);
        if (strName == L"..")
            return -1;
        if (!strName.IsEmpty() && strName != L".")
            break;
        i = j;
    }
    return nEnd;
}

BOOL ReplaceBasePath(CString& strText, const RELOCBASES& bases, CString* pstrOldPath, CString* pstrNewPath)
{
    CString strFound = FindPathCandidate(strText);
    // The separators before the path's own ("file:///x") are the value's, kept as written.
    int nLead = 0;
    while (nLead + 1 < strFound.GetLength() && wcschr(L"\\/", strFound[nLead + 1]))
        nLead++;
    CString strCandidate = strFound.Mid(nLead);
    int nBaseEnd = BaseEnd(strCandidate, bases.strOldBase);
    if (nBaseEnd < 0)
        return FALSE;
    if (bases.IsStayed(strCandidate)) {
        AppLogNotice(L"  '%s' stayed in its old place, not rewritten...", (LPCWSTR)strCandidate);
        return FALSE;
    }
    // What follows the base is kept as written: arguments, and the moved file's own spelling.
    CString strNewPath = bases.strNewBase + bases.strOldLeaf + strCandidate.Mid(nBaseEnd);
    int nAt = strText.Find(strFound);
    if (nAt < 0)
        return FALSE;
    nAt += nLead;
    strText = strText.Left(nAt) + strNewPath + strText.Mid(nAt + strCandidate.GetLength());
    if (pstrOldPath)
        *pstrOldPath = strCandidate;
    if (pstrNewPath)
        *pstrNewPath = strNewPath;
    return TRUE;
}
