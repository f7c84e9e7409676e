// The collection walk: filters and rule tests on every entry below the start
// folder, adding up sizes and, unless sizing only, recording the matches.
#include "FSCollect.h"
#include "AppLog.h"
#include "FinderEvents.h"

namespace {

BOOL IsAbsolute(const CString& strFolder) { return !strFolder.IsEmpty() && strFolder[0] == L'\\'; }

BOOL IsLive(const FSCFOLDERRULE& r) { return r.bEnable && !r.strResolvedFolder.IsEmpty(); }

BOOL IsSet(const FILETIME& ft) { return ft.dwLowDateTime != 0 || ft.dwHighDateTime != 0; }

CString LastComponent(LPCWSTR pszPath) { return CFSUtil::GetFileNameFromPath(pszPath); }

// A folder rule's pattern: its closing stars may also take nothing, so that
// "Empty*" takes the folder "Empty" as well as "Empty2".
BOOL MatchFolderPattern(LPCWSTR pszName, const CString& strPattern)
{
    if (MatchWildcard(pszName, strPattern))
        return TRUE;
    CString strBare = strPattern;
    strBare.TrimRight(L'*');
    return !strBare.IsEmpty() && strBare.GetLength() < strPattern.GetLength() && MatchWildcard(pszName, strBare);
}

// An absolute rule folder with a wildcard in it: the path's parts match the
// rule's parts one by one (and, with bSubFolders, any parts may follow).
BOOL PathMatchesPattern(LPCWSTR pszPath, const CString& strPattern, BOOL bSubFolders)
{
    CString strPath(pszPath);
    int nPath = 1, nPat = 1;  // both begin with a backslash
    for (;;) {
        if (nPat >= strPattern.GetLength())
            return nPath >= strPath.GetLength() || (bSubFolders && strPath[nPath - 1] == L'\\');
        if (nPath >= strPath.GetLength())
            return FALSE;
        int nPatEnd = strPattern.Find(L'\\', nPat), nPathEnd = strPath.Find(L'\\', nPath);
        if (nPatEnd < 0)
            nPatEnd = strPattern.GetLength();
        if (nPathEnd < 0)
            nPathEnd = strPath.GetLength();
        if (!MatchFolderPattern(strPath.Mid(nPath, nPathEnd - nPath), strPattern.Mid(nPat, nPatEnd - nPat)))
            return FALSE;
        nPat = nPatEnd + 1;
        nPath = nPathEnd + 1;
    }
}

// Whether a path lies in (or, with bSubFolders, at or below) an absolute rule folder.
BOOL InRuleFolder(LPCWSTR pszPath, const CString& strFolder, BOOL bSubFolders)
{
    if (strFolder.FindOneOf(L"*?") >= 0)
        return PathMatchesPattern(pszPath, strFolder, bSubFolders);
    return CFSUtil::IsPathInFolder(pszPath, strFolder, bSubFolders);
}

}  // namespace

BOOL CFSCollect::CollectFiles(BOOL bSizeOnly, CFSCMatchList* pMatchList)
{
    AppLogTrace(L"CFSCollect::CollectFiles(1)...");
    TotalSize = 0;
    SizeOnly = bSizeOnly;
    MatchList = pMatchList;
    CString strStart = ResolveRuleFolder(StartFolder);
    if (!strStart.IsEmpty() && strStart[0] != L'\\') {
        AppLogWarn(L"  Start folder '%s' is not an absolute folder, nothing collected...", (LPCWSTR)strStart);
        strStart.Empty();
    }
    if (strStart.IsEmpty())
        AppLogNotice(L"  Start folder is NULL...");
    else {
        // "On a card" is where a path leads. The walk enters no link, so
        // below the start folder an entry leads where it is spelled; a rule
        // that skips cards does not walk into one at all.
        m_bStartOnCard = CFSUtil::IsOnMountPoint(strStart);
        CFSUtil::EnumFS(strStart, GlobalMask, this, Recurse, !(FilterFlags & FSC_FILTER_SKIP_CARDS));
    }
    AppLogTrace(L"CFSCollect::CollectFiles(1)");
    return TRUE;
}

BOOL CFSCollect::EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder)
{
    if (AbortFlag)
        return FALSE;
    LPCWSTR pszName = pFindData->cFileName;
    if (wcscmp(pszName, L".") == 0 || wcscmp(pszName, L"..") == 0)
        return TRUE;
    CString strPath(pszFolder);
    if (strPath.IsEmpty() || strPath[strPath.GetLength() - 1] != L'\\')
        strPath += L"\\";
    strPath += pszName;

    BOOL bOnCard = m_bStartOnCard || CFSUtil::IsInMountFolder(strPath) ||
                   (pFindData->dwFileAttributes & FINDER_ATTR_MOUNT) == FINDER_ATTR_MOUNT;
    if ((bOnCard && (FilterFlags & FSC_FILTER_SKIP_CARDS)) || (!bOnCard && (FilterFlags & FSC_FILTER_SKIP_RAM)))
        return TRUE;

    DWORD dwAttr = pFindData->dwFileAttributes;
    if (dwAttr & FILE_ATTRIBUTE_DIRECTORY) {
        if ((dwAttr & FolderAttrExclude) || !(dwAttr & FolderAttrRequire))
            return TRUE;
        if (FindExcludeFolderEntry(strPath, pszName))
            return TRUE;
        if (const FSCFOLDERRULE* r = FindRootFolderRule(strPath, pszName))
            AddMatch(1, strPath, eFSC_MT_Root_Folder, r->dwParams);
        else if (const FSCFOLDERRULE* s = FindSubFolderRule(strPath))
            AddMatch(1, strPath, eFSC_MT_Sub_Folder, s->dwParams);
        return TRUE;
    }

    if (FindExcludeFolderOfFile(pszFolder))
        return TRUE;
    if ((dwAttr & FileAttrExclude) || !(dwAttr & FileAttrRequire))
        return TRUE;
    ULONGLONG qwSize = ((ULONGLONG)pFindData->nFileSizeHigh << 32) | pFindData->nFileSizeLow;
    if ((FilterFlags & FSC_FILTER_ACCESSED_AFTER) && CompareFileTime(&pFindData->ftLastAccessTime, &AccessedAfter) < 0)
        return TRUE;
    if ((FilterFlags & FSC_FILTER_ACCESSED_BEFORE) &&
        CompareFileTime(&pFindData->ftLastAccessTime, &AccessedBefore) > 0)
        return TRUE;
    if ((FilterFlags & FSC_FILTER_MIN_SIZE) && qwSize < MinSize)
        return TRUE;
    if ((FilterFlags & FSC_FILTER_MAX_SIZE) && qwSize > MaxSize)
        return TRUE;
    if (FindFileRule(m_arrExcludeFiles, pszFolder, pszName))
        return TRUE;
    DWORD dwType = 0, dwParams = 0;
    if (const FSCFOLDERRULE* r = FindIncludeFolderOfFile(pszFolder, pszName)) {
        dwType = eFSC_MT_Inc_Folder;
        dwParams = r->dwParams;
    } else if (const FSCFILERULE* f = FindFileRule(m_arrIncludeFiles, pszFolder, pszName)) {
        dwType = eFSC_MT_Inc_File;
        dwParams = f->dwParams;
    }
    if (dwType != 0) {
        AddMatch(0, strPath, dwType, dwParams);
        // The size the walk found, so sizing and collecting agree.
        TotalSize += qwSize;
    }
    return TRUE;
}

void CFSCollect::AddMatch(DWORD bFolder, LPCWSTR pszPath, DWORD dwType, DWORD dwParams)
{
    if (SizeOnly || MatchList == NULL)
        return;
    CString strItem = Name + L":" + GetMatchTypeName(dwType);
    MatchList->Add(bFolder, pszPath, strItem, dwParams);
}

// T1
BOOL CFSCollect::FindExcludeFolderEntry(LPCWSTR pszPath, LPCWSTR pszName)
{
    for (const FSCFOLDERRULE& r : m_arrExcludeFolders) {
        if (!IsLive(r) || !r.bIncludeSubFolders)
            continue;
        if (IsAbsolute(r.strResolvedFolder) ? InRuleFolder(pszPath, r.strResolvedFolder, r.bIncludeFilesInSubfolders)
                                            : MatchFolderPattern(pszName, r.strResolvedFolder))
            return TRUE;
    }
    return FALSE;
}

// T2
BOOL CFSCollect::FindExcludeFolderOfFile(LPCWSTR pszFolder)
{
    for (const FSCFOLDERRULE& r : m_arrExcludeFolders) {
        if (!IsLive(r))
            continue;
        if (IsAbsolute(r.strResolvedFolder) ? InRuleFolder(pszFolder, r.strResolvedFolder, r.bIncludeFilesInSubfolders)
                                            : MatchFolderPattern(LastComponent(pszFolder), r.strResolvedFolder))
            return TRUE;
    }
    return FALSE;
}

BOOL CFSCollect::IsEmptyFolderFor(const FSCFOLDERRULE& r, LPCWSTR pszPath)
{
    return !r.bEmptyFoldersOnly || m_emptyFolders.IsFolderEmpty(pszPath);
}

// T3
const FSCFOLDERRULE* CFSCollect::FindRootFolderRule(LPCWSTR pszPath, LPCWSTR pszName)
{
    for (const FSCFOLDERRULE& r : m_arrIncludeFolders) {
        if (!IsLive(r) || !r.bIncludeRootFolder)
            continue;
        BOOL bMatch = IsAbsolute(r.strResolvedFolder) ? InRuleFolder(pszPath, r.strResolvedFolder, FALSE)
                                                      : MatchFolderPattern(pszName, r.strResolvedFolder);
        if (bMatch && IsEmptyFolderFor(r, pszPath))
            return &r;
    }
    return NULL;
}

// T4
const FSCFOLDERRULE* CFSCollect::FindSubFolderRule(LPCWSTR pszPath)
{
    for (const FSCFOLDERRULE& r : m_arrIncludeFolders) {
        if (!IsLive(r) || !r.bIncludeSubFolders || !IsAbsolute(r.strResolvedFolder))
            continue;
        BOOL bMatch =
            !InRuleFolder(pszPath, r.strResolvedFolder, FALSE) && InRuleFolder(pszPath, r.strResolvedFolder, TRUE);
        if (bMatch && IsEmptyFolderFor(r, pszPath))
            return &r;
    }
    return NULL;
}

// T5
const FSCFOLDERRULE* CFSCollect::FindIncludeFolderOfFile(LPCWSTR pszFolder, LPCWSTR pszName)
{
    for (const FSCFOLDERRULE& r : m_arrIncludeFolders) {
        if (!IsLive(r) || r.bEmptyFoldersOnly)
            continue;
        BOOL bMatch = IsAbsolute(r.strResolvedFolder)
                          ? InRuleFolder(pszFolder, r.strResolvedFolder, r.bIncludeFilesInSubfolders)
                          : MatchFolderPattern(pszName, r.strResolvedFolder);
        if (bMatch && MatchExtParams(r.ExtParams, pszFolder, pszName))
            return &r;
    }
    return NULL;
}

// T6 and T7
const FSCFILERULE* CFSCollect::FindFileRule(const std::vector<FSCFILERULE>& rules, LPCWSTR pszFolder, LPCWSTR pszName)
{
    for (const FSCFILERULE& r : rules) {
        if (r.bEnable && MatchWildcard(pszName, r.strFileSpec) && MatchExtParams(r.ExtParams, pszFolder, pszName))
            return &r;
    }
    return NULL;
}

// File times are UTC and so are the bounds: they compare directly.
BOOL CFSCollect::MatchExtParams(const FSCEXTPARAMS& params, LPCWSTR pszFolder, LPCWSTR pszName)
{
    CString strPath(pszFolder);
    if (strPath.IsEmpty() || strPath[strPath.GetLength() - 1] != L'\\')
        strPath += L"\\";
    strPath += pszName;
    if (IsSet(params.ftAccessedAfter) || IsSet(params.ftAccessedBefore)) {
        WIN32_FIND_DATAW fd;
        if (CFSUtil::GetFileStatus(strPath, fd)) {
            if (IsSet(params.ftAccessedAfter) && CompareFileTime(&params.ftAccessedAfter, &fd.ftLastAccessTime) > 0)
                return FALSE;
            if (IsSet(params.ftAccessedBefore) && CompareFileTime(&params.ftAccessedBefore, &fd.ftLastAccessTime) < 0)
                return FALSE;
        }
    }
    if (params.bZeroLengthOnly && CFSUtil::GetFileSize(strPath) != 0)
        return FALSE;
    return TRUE;
}
