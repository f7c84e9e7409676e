#include "RelocPath.h"
#include "AppLog.h"

void RELOCBASES::Set(LPCWSTR pszOldBase, LPCWSTR pszNewBase)
{
    strOldBase = pszOldBase;
    strNewBase = pszNewBase;
    int nSlash = strOldBase.ReverseFind(L'\\');
    strOldLeaf = nSlash < 0 ? CString() : strOldBase.Mid(nSlash);
}

BOOL RELOCBASES::IsStayed(LPCWSTR pszPath) const
{
    size_t nPath = wcslen(pszPath);
    for (const CString& strStayed : arrStayed) {
        if (IsBelowBase(strStayed, pszPath))
            return TRUE;
        // The file itself, followed by its arguments.
        size_t nStayed = strStayed.GetLength();
        if (nPath > nStayed && _wcsnicmp(pszPath, strStayed, nStayed) == 0 &&
            (pszPath[nStayed] == L'\\' || pszPath[nStayed] == L' '))
            return TRUE;
    }
    return FALSE;
}

CString FindPathCandidate(LPCWSTR pszText)
{
    CString strText(pszText);
    int nStart = strText.Find(L'\\');
    if (nStart < 0)
        return CString();
    CString strRest = strText.Mid(nStart);
    for (WCHAR ch : {L'?', L',', L'"', L'\'', L'\r', L'\n'}) {
        int nEnd = strRest.Find(ch);
        if (nEnd >= 0)
            return strRest.Left(nEnd);
    }
    return strRest;
}

BOOL IsBelowBase(LPCWSTR pszCandidate, LPCWSTR pszOldBase)
{
    size_t nBase = wcslen(pszOldBase);
    if (nBase == 0 || wcslen(pszCandidate) < nBase || _wcsnicmp(pszCandidate, pszOldBase, nBase) != 0)
        return FALSE;
    return pszCandidate[nBase] == 0 || pszCandidate[nBase] == L'\\';
}

BOOL ReplaceBasePath(CString& strText, const RELOCBASES& bases, CString* pstrOldPath, CString* pstrNewPath)
{
    CString strCandidate = FindPathCandidate(strText);
    if (strCandidate.IsEmpty() || !IsBelowBase(strCandidate, bases.strOldBase))
        return FALSE;
    if (bases.IsStayed(strCandidate)) {
        AppLogNotice(L"  '%s' stayed in its old place, not rewritten...", (LPCWSTR)strCandidate);
        return FALSE;
    }
    CString strNewPath = bases.strNewBase + bases.strOldLeaf + strCandidate.Mid(bases.strOldBase.GetLength());
    int nAt = strText.Find(strCandidate);
    if (nAt < 0)
        return FALSE;
    strText = strText.Left(nAt) + strNewPath + strText.Mid(nAt + strCandidate.GetLength());
    if (pstrOldPath)
        *pstrOldPath = strCandidate;
    if (pstrNewPath)
        *pstrNewPath = strNewPath;
    return TRUE;
}
