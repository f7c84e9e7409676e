#include "RelocateData.h"
#include "AppLog.h"
#include "DataLocation.h"
#include "FSStats.h"
#include "FileList.h"
#include "LnkRelloctUpdate.h"
#include "ProgramStart.h"
#include "RegRelloctUpdate.h"
#include "RelocEvents.h"
#include "RelocStrings.h"
#include "SystemError.h"
#include "TextFile.h"

ULONGLONG g_qwRelocBytesNeeded = 0;

namespace {

BOOL SameFolder(const CString& strResolved, LPCWSTR pszOther)
{
    CString strOther = CRelocateData::ResolveFolder(pszOther);
    return !strOther.IsEmpty() && strResolved.CompareNoCase(strOther) == 0;
}

// A mounted volume's folder: in the volume list, or a folder of the root
// marked as a mount.
BOOL IsVolumeFolder(const CString& strResolved)
{
    for (int i = 0; i < CFSUtil::GetVolumeCount(); ++i) {
        FATINFO* pInfo = CFSUtil::GetVolumeFI(i);
        if (pInfo && pInfo->m_pszMountName && SameFolder(strResolved, CString(L"\\") + pInfo->m_pszMountName))
            return TRUE;
    }
    if (strResolved.Find(L'\\', 1) >= 0)
        return FALSE;
    DWORD dwAttr = GetFileAttributesW(strResolved);
    const DWORD dwMount = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & dwMount) == dwMount;
}

}  // namespace

CString CRelocateData::ResolveFolder(LPCWSTR pszPath)
{
    CString strPath(pszPath ? pszPath : L""), strResolved;
    for (int i = 0; i < strPath.GetLength(); i++)
        if (strPath[i] < 0x20 || wcschr(L"*?<>|\"", strPath[i]))
            return CString();
    strPath.Trim(L' ');
    if (!CFSUtil::ResolvePath(strPath, strResolved))
        return CString();
    return strResolved;
}

BOOL CRelocateData::IsUsableSource(LPCWSTR pszPath)
{
    CString str = ResolveFolder(pszPath);
    if (str.IsEmpty() || str == L"\\")
        return FALSE;
    static const DWORD kSystemFolders[] = {eDataLoc_Windows, eDataLoc_ProgramFiles, eDataLoc_StartMenu,
                                           eDataLoc_Programs, eDataLoc_StartUp};
    for (DWORD dwKind : kSystemFolders)
        if (SameFolder(str, GetDataLocation(dwKind)))
            return FALSE;
    return !IsVolumeFolder(str);
}

BOOL CRelocateData::IsUsableTarget(LPCWSTR pszPath, LPCWSTR pszSource)
{
    CString str = ResolveFolder(pszPath), strSrc = ResolveFolder(pszSource);
    if (str.IsEmpty())
        return FALSE;
    if (strSrc.IsEmpty())
        return pszSource == NULL || *pszSource == 0;
    return !CFSUtil::IsPathInFolder(str, strSrc) && !CFSUtil::IsPathInFolder(strSrc, str);
}

CRelocateData::CRelocateData() : m_pNotify(NULL), m_dwRegistryUpdated(0), m_dwShortcutsUpdated(0)
{
    g_qwRelocBytesNeeded = 0;
}

CRelocateData::~CRelocateData() {}

BOOL CRelocateData::MoveFolder(LPCWSTR pszSrc, LPCWSTR pszDest, FSMOVESTATS* pStats, DWORD dwMode)
{
    AppLogTrace(L"CRelocateData::MoveFolder(strSrc = '%s', strDest = '%s', bOverwriteExisting = %s, bNoUI = %s)...",
                pszSrc, pszDest, L"FALSE", L"FALSE");
    CFSUtil::InitMoveStats(pStats);
    m_arrStayed.clear();
    // The pages refuse these too; a request that reached the move another
    // way must not take a system folder or move a folder into itself.
    if (!IsUsableSource(pszSrc) || !IsUsableTarget(pszDest, pszSrc)) {
        AppLogErr(L"  '%s' may not be relocated to '%s', aborting...", pszSrc, pszDest);
        AppLogTrace(L"CRelocateData::MoveFolder()");
        return FALSE;
    }
    CFileList list;
    list.AddFolder(pszSrc);
    CFSSTATS stats;
    CFSStats walker;
    walker.CollectStats2Ex(pszSrc, L"*.*", &stats, &list);
    // A list that could not take every entry would leave files behind.
    BOOL bComplete = list.GetFileCount() == (int)stats.m_dwFiles;
    if (dwMode == RELOC_MODE_OPERA_CACHE) {
        AppLogNotice(L"  Opera Cache mode, filtering file list...");
        CString strSkin;
        strSkin.Format(L"%s\\skin", pszSrc);
        list.RemoveFolder(strSkin);
        for (LPCWSTR pszName : {L"opera6.adr", L"input.ini", L"opera.ini", L"english.lng"})
            list.RemoveFile(pszName);
    }
    list.Dump();
    ULONGLONG qwNeeded = stats.m_qwFileSize;
    ULONGLONG qwFree = CFSUtil::GetMountFreeSpace(pszDest);
    g_qwRelocBytesNeeded = qwNeeded;
    if (pStats) {
        pStats->dwTotalFiles = (DWORD)list.GetFileCount();
        pStats->dwTotalFolders = (DWORD)list.GetFolderCount();
        pStats->qwTotalSize = qwNeeded;
    }
    BOOL bResult = FALSE;
    if (!bComplete) {
        AppLogErr(L"  Too many files to move at once (%d listed of %d), aborting...", list.GetFileCount(),
                  stats.m_dwFiles);
    } else if (qwFree == ~0ull) {
        AppLogErr(L"  Unable to query target volume free space, aborting...");
    } else {
        AppLogNotice(L"  Space needed: %I64d bytes, space free: %I64d bytes...", qwNeeded, qwFree);
        if (qwFree < qwNeeded)
            AppLogErr(L"  Not enough free space on the target volume, aborting...");
        else
            bResult = CFSUtil::MoveFolder(&list, pszDest, m_pNotify, pStats);
    }
    for (int i = 0; bResult && i < list.GetCount(); i++) {
        const FILELISTENTRY& e = list.GetAt(i);
        if (e.bFolder || e.dwDone == 0)
            continue;
        AppLogWarn(L"  '%s' stayed in its old place (reason %d)...", e.strPath.c_str(), e.dwDone);
        m_arrStayed.push_back(RELOCSTAYED{e.strPath.c_str(), e.dwDone});
    }
    if (bComplete && (qwFree == ~0ull || qwFree < qwNeeded) && CFSUtil::GetMoveQuestions())
        CFSUtil::GetMoveQuestions()->ShowError(LoadResString(IDS_RELOC_NO_SPACE_TEXT, pszDest, qwFree, qwNeeded),
                                               LoadResString(IDS_RELOC_NO_SPACE_TITLE),
                                               LoadResString(IDS_RELOC_NO_SPACE_HEADING));
    AppLogTrace(L"CRelocateData::MoveFolder()");
    return bResult;
}

std::vector<CString> CRelocateData::StayedPaths() const
{
    std::vector<CString> arrPaths;
    for (const RELOCSTAYED& stayed : m_arrStayed)
        arrPaths.push_back(stayed.strPath);
    return arrPaths;
}

BOOL CRelocateData::UpdateRegistry(LPCWSTR pszSrc, LPCWSTR pszDest)
{
    AppLogTrace(L"CRelocateData::UpdateRegistry(strSrc = '%s', strDest = '%s', bNoUI = %s)...", pszSrc, pszDest,
                L"FALSE");
    CRegRelloctUpdate update;
    update.m_pNotify = m_pNotify;
    update.SetStayed(StayedPaths());
    update.UpdateRegistry(pszSrc, pszDest);
    m_dwRegistryUpdated = update.m_dwUpdated;
    AppLogTrace(L"CRelocateData::UpdateRegistry()");
    return TRUE;
}

BOOL CRelocateData::UpdateShortcuts(LPCWSTR pszSrc, LPCWSTR pszDest)
{
    AppLogTrace(L"CRelocateData::UpdateShortcuts(strSrc = '%s', strDest = '%s', bNoUI = %s)...", pszSrc, pszDest,
                L"FALSE");
    CLnkRelloctUpdate update;
    update.m_pNotify = m_pNotify;
    update.SetStayed(StayedPaths());
    update.UpdateShortcuts(pszSrc, pszDest);
    m_dwShortcutsUpdated = update.m_dwUpdated;
    AppLogTrace(L"CRelocateData::UpdateShortcuts()");
    return TRUE;
}

BOOL CRelocateData::UpdateUnloadFiles(LPCWSTR pszSrc, LPCWSTR pszDest)
{
    AppLogTrace(L"CRelocateData::UpdateUnloadFiles(strSrc = '%s', strDest = '%s', bNoUI = %s)...", pszSrc, pszDest,
                L"FALSE");
    CFileList list;
    CFSStats walker;
    walker.CollectStats2Ex(GetDataLocation(eDataLoc_Windows), L"*.unload", NULL, &list);
    list.Dump();
    for (int i = 0; i < list.GetCount(); i++)
        if (!list.GetAt(i).bFolder)
            UpdateUnloadFile(list.GetAt(i).strPath.c_str(), pszSrc, pszDest);
    AppLogTrace(L"CRelocateData::UpdateUnloadFiles()");
    return TRUE;
}

BOOL CRelocateData::UpdateUnloadFile(LPCWSTR pszFile, LPCWSTR pszSrc, LPCWSTR pszDest)
{
    AppLogTrace(L"CRelocateData::UpdateUnloadFile(strFile = '%s', strSrc = '%s', strDest = '%s', bNoUI = %s)...",
                pszFile, pszSrc, pszDest, L"FALSE");
    if (m_pNotify)
        m_pNotify->Notify(CFSUtil::GetFileNameFromPath(pszFile), pszFile, 0, 0, RELOC_EVENT_FILE, 0, 0);
    CTextFile text;
    BOOL bResult = text.Load(pszFile);
    if (!bResult)
        AppLogErr(L"  Could not open file '%s', '%s'...", pszFile, (LPCWSTR)GetSystemErrorText(::GetLastError()));
    RELOCBASES bases;
    bases.Set(pszSrc, pszDest);
    bases.arrStayed = StayedPaths();
    BOOL bModified = FALSE;
    CString strLine;
    for (int i = 0; bResult && text.GetLine(i, strLine); i++) {
        if (strLine.GetLength() <= 2 || strLine[0] != L' ' || strLine[1] != L'\\')
            continue;
        CString strNew = strLine;
        if (!ReplaceBasePath(strNew, bases))
            continue;
        AppLogNotice(L"  Match: line = %d, value = '%s', new value = '%s'...", i, (LPCWSTR)strLine, (LPCWSTR)strNew);
        bModified = text.SetLine(i, strNew) || bModified;
    }
    if (bModified)
        bResult = text.Save(pszFile);
    AppLogTrace(L"CRelocateData::UpdateUnloadFile()");
    return bResult;
}
