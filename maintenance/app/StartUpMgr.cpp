#include "StartUpMgr.h"

#include "AppHelpers.h"
#include "AppLog.h"
#include "Cfg.h"
#include "FSStats.h"
#include "FSUtil.h"
#include "FileList.h"
#include "MsgBox.h"
#include "RegHelper.h"
#include "System.h"
#include "SystemError.h"
#include "TarnwellRes.h"

namespace {

BOOL FolderExists(const CString& strPath)
{
    DWORD dw = GetFileAttributesW(strPath);
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL PathExists(const CString& strPath) { return GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES; }

// Lists everything below a folder (files and folders, sub-folders included)
// with the jobs' one walk: a folder link or a card's folder is listed, never entered.
void ListBelow(const CString& strFolder, CFileList& list) { CFSStats().CollectStats2Ex(strFolder, L"*.*", NULL, &list); }

// A name inside strFolder that is not taken yet: "name", then "name (2)"...
CString FreeNameIn(const CString& strFolder, LPCWSTR pszName)
{
    CString strPath = strFolder + L"\\" + pszName;
    if (!PathExists(strPath))
        return strPath;
    CString strBase(pszName), strExt;
    int nDot = strBase.ReverseFind(L'.');
    if (nDot > 0) {
        strExt = strBase.Mid(nDot);
        strBase = strBase.Left(nDot);
    }
    for (int n = 2; n < 1000; ++n) {
        strPath.Format(L"%s\\%s (%d)%s", (LPCWSTR)strFolder, (LPCWSTR)strBase, n, (LPCWSTR)strExt);
        if (!PathExists(strPath))
            return strPath;
    }
    return CString();
}

// Moves the top-level items of strFrom into strTo, never overwriting one
// there. FALSE when an item could not be moved (it stays where it was).
BOOL MoveItemsInto(const CString& strFrom, const CString& strTo)
{
    BOOL bOk = TRUE;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(strFrom + L"\\*.*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return TRUE;
    do {
        if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L".."))
            continue;
        CString strSrc = strFrom + L"\\" + fd.cFileName;
        CString strDst = FreeNameIn(strTo, fd.cFileName);
        AppLogNotice(L"  Moving '%s' to '%s'...", (LPCWSTR)strSrc, (LPCWSTR)strDst);
        if (strDst.IsEmpty() || !MoveFileW(strSrc, strDst)) {
            AppLogErr(L"  Could not move '%s' (%s)!", (LPCWSTR)strSrc, (LPCWSTR)GetSystemErrorText(GetLastError()));
            bOk = FALSE;
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return bOk;
}

BOOL RenameFolder(const CString& strOld, const CString& strNew)
{
    if (MoveFileW(strOld, strNew))
        return TRUE;
    AppLogErr(L"  Could not rename folder '%s' to '%s' (%s)!", (LPCWSTR)strOld, (LPCWSTR)strNew,
              (LPCWSTR)GetSystemErrorText(GetLastError()));
    return FALSE;
}

DWORD SavedKeys()
{
    DWORD dw = 0;
    if (!RegHelper::GetGlobalDWORD(dw, SAFEMODE_SAVED_VALUE, 0))
        dw = 0;
    return dw;
}

}  // namespace

CStartUpMgr::CStartUpMgr() {}

CStartUpMgr::~CStartUpMgr() {}

CString CStartUpMgr::GetStartupFolder()
{
    wchar_t buf[MAX_PATH] = L"";
    if (!SHGetSpecialFolderPath(NULL, buf, CSIDL_STARTUP, FALSE) || !buf[0])
        return GetWindowsFolder() + L"\\StartUp";
    CString str(buf);
    while (str.GetLength() > 1 && str[str.GetLength() - 1] == L'\\')
        str = str.Left(str.GetLength() - 1);
    return str;
}

CString CStartUpMgr::GetSavedStartupFolder()
{
    CString str;
    str.Format(L"%s\\%s", (LPCWSTR)GetWindowsFolder(), STARTUP_SAFE_NAME);
    return str;
}

BOOL CStartUpMgr::IsInSafeMode()
{
    DWORD dw = 0;
    if (!RegHelper::GetDWORD(dw, SAFEMODE_KEY, SAFEMODE_VALUE, HKEY_LOCAL_MACHINE) || dw != 1)
        return FALSE;
    return RegHelper::KeyExists(L"Init_safe") || RegHelper::KeyExists(L"Services_safe") ||
           RegHelper::KeyExists(TODAY_SAFE_KEY);
}

// Copy first, check the copy, and only then delete the source: a failed or
// partial copy never loses the key. A missing source leaves the target alone.
BOOL CStartUpMgr::RenameKey(const CString& strOld, const CString& strNew, HKEY)
{
    AppLogTrace(L"CStartUpMgr::RenameKey(strOld = '%s', strNew = '%s')...", (LPCWSTR)strOld, (LPCWSTR)strNew);
    HKEY hOld = NULL, hNew = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, strOld, 0, KEY_READ, &hOld) != ERROR_SUCCESS) {
        AppLogErr(L"  RegOpenKeyEx for '%s' failed...", (LPCWSTR)strOld);
        AppLogTrace(L" CStartUpMgr::RenameKey()");
        return FALSE;
    }
    AppLogNotice(L"  Deleting '%s'...", (LPCWSTR)strNew);
    RegHelper::DeleteKey(strNew, HKEY_LOCAL_MACHINE);
    DWORD dwDisp = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, strNew, 0, NULL, 0, KEY_WRITE | KEY_READ, NULL, &hNew, &dwDisp) !=
        ERROR_SUCCESS) {
        AppLogErr(L"  RegCreateKeyEx for '%s' failed...", (LPCWSTR)strNew);
        RegCloseKey(hOld);
        AppLogTrace(L" CStartUpMgr::RenameKey()");
        return FALSE;
    }
    LONG lCopy = RegHelper::CopyKeyTree(hNew, hOld);
    RegFlushKey(hNew);
    RegCloseKey(hNew);
    RegCloseKey(hOld);
    BOOL bOk = lCopy == ERROR_SUCCESS;
    if (bOk) {
        RegHelper::DeleteKey(strOld, HKEY_LOCAL_MACHINE);
    } else {
        AppLogErr(L"  Copying '%s' failed (%s), keeping it...", (LPCWSTR)strOld,
                  (LPCWSTR)GetSystemErrorText((DWORD)lCopy));
        RegHelper::DeleteKey(strNew, HKEY_LOCAL_MACHINE);
    }
    AppLogTrace(L" CStartUpMgr::RenameKey()");
    return bOk;
}

BOOL CStartUpMgr::CopyKey(const CString& strOld, const CString& strNew, HKEY hRoot)
{
    AppLogTrace(L"CStartUpMgr::CopyKey(strOld = '%s', strNew = '%s')...", (LPCWSTR)strOld, (LPCWSTR)strNew);
    HKEY hOld = NULL, hNew = NULL;
    if (RegOpenKeyExW(hRoot, strOld, 0, KEY_READ, &hOld) != ERROR_SUCCESS) {
        AppLogErr(L"  RegOpenKeyEx for '%s' failed...", (LPCWSTR)strOld);
        AppLogTrace(L" CStartUpMgr::CopyKey()");
        return FALSE;
    }
    AppLogNotice(L"  Deleting '%s'...", (LPCWSTR)strNew);
    RegHelper::DeleteKey(strNew, HKEY_LOCAL_MACHINE);
    DWORD dwDisp = 0;
    if (RegCreateKeyExW(hRoot, strNew, 0, NULL, 0, KEY_WRITE | KEY_READ, NULL, &hNew, &dwDisp) != ERROR_SUCCESS) {
        AppLogErr(L"  RegCreateKeyEx for '%s' failed...", (LPCWSTR)strNew);
        RegCloseKey(hOld);
        AppLogTrace(L" CStartUpMgr::CopyKey()");
        return FALSE;
    }
    if (RegHelper::CopyKeyTree(hNew, hOld) != ERROR_SUCCESS)
        AppLogErr(L"  CloneBranch failed!");
    RegFlushKey(hNew);
    RegCloseKey(hNew);
    RegCloseKey(hOld);
    AppLogTrace(L" CStartUpMgr::CopyKey()");
    return TRUE;
}

int CStartUpMgr::DumpKey(HKEY hRoot, LPCWSTR pszPath, BOOL bRecursive)
{
    if (!pszPath || !*pszPath) {
        REGENUMITEM item;
        item.hRoot = hRoot;
        item.dwType = eRT_Binary;
        EnumKey(item);
    }
    RegHelper::EnumKeyTree(hRoot, pszPath ? pszPath : L"", this, bRecursive);
    return 1;
}

BOOL CStartUpMgr::EnumKey(const REGENUMITEM& item)
{
    AppLogNotice(L"");
    AppLogNotice(L"[%s]", (LPCWSTR)RegHelper::ItemPathText(item));
    return TRUE;
}

BOOL CStartUpMgr::EnumValue(const REGENUMITEM& item)
{
    AppLogNotice(L"\"%s\"=%s", item.pszName, (LPCWSTR)RegHelper::ValueToText(item));
    return TRUE;
}

// The rights this is said to need (all processes' memory, kernel mode) are
// never taken: renaming keys and folders needs neither.
int CStartUpMgr::EnterSafeMode()
{
    if (g_bStartedInSafeMode || CCfg::UseSafeMode == 0)
        return 0;
    AppLogTrace(L"CStartUpMgr::EnterSafeMode()...");
    BeginWaitCursor();
    DWORD dwSaved = SavedKeys();
    BOOL bTodayMoved = FALSE;
    if (RegHelper::KeyExists(TODAY_SAFE_KEY)) {
        // An older copy must never cost the live Today items: both stay.
        AppLogWarn(L"  'Today_safe' exists, leaving 'Today' in place...");
    } else if (RegHelper::KeyExists(TODAY_KEY)) {
        AppLogNotice(L"  'Today_safe' does not exist, renaming 'Today' to 'Today_safe'...");
        if (RenameKey(TODAY_KEY, TODAY_SAFE_KEY, HKEY_LOCAL_MACHINE)) {
            bTodayMoved = TRUE;
            dwSaved |= SAFEMODE_SAVED_TODAY;
            RegHelper::SetGlobalDWORD(SAFEMODE_SAVED_VALUE, dwSaved);
        }
    }

    CString strSaved = GetSavedStartupFolder(), strStartup = GetStartupFolder();
    if (!FolderExists(strStartup))
        CreateDirectoryW(strStartup, NULL);
    BOOL bFolderOk = TRUE;
    if (FolderExists(strSaved)) {
        CFileList list;
        ListBelow(strSaved, list);
        if (list.GetFileCount() == 0) {
            // Only empty folders below it: nothing of the user's is lost.
            for (int i = list.GetCount() - 1; i >= 0; --i)
                CFSUtil::DeleteFolder(list.GetAt(i).strPath.c_str());
            RemoveDirectoryW(strSaved);
            bFolderOk = RenameFolder(strStartup, strSaved);
        } else {
            AppLogWarn(L"  A backup non-empty startup folder already exists...");
        }
    } else {
        bFolderOk = RenameFolder(strStartup, strSaved);
    }

    if (!bFolderOk) {
        // Undo what was done, so the device is not left half in safe mode.
        if (bTodayMoved && RenameKey(TODAY_SAFE_KEY, TODAY_KEY, HKEY_LOCAL_MACHINE))
            RegHelper::SetGlobalDWORD(SAFEMODE_SAVED_VALUE, dwSaved & ~SAFEMODE_SAVED_TODAY);
        RegHelper::FlushAllHives();
        EndWaitCursor();
        AppLogErr(L"  Could not enter safe mode!");
        AppLogTrace(L"CStartUpMgr::EnterSafeMode()");
        return 1;
    }
    if (!FolderExists(strStartup))
        CreateDirectoryW(strStartup, NULL);
    RegHelper::SetDWORD(1, SAFEMODE_KEY, SAFEMODE_VALUE, HKEY_LOCAL_MACHINE);
    RegHelper::FlushAllHives();
    EndWaitCursor();
    AppLogTrace(L"CStartUpMgr::EnterSafeMode()");
    return 0;
}

// Also the undo after a declined restart: it restores whatever this program
// put aside, whether or not this run started in safe mode.
int CStartUpMgr::ExitSafeMode()
{
    AppLogTrace(L"CStartUpMgr::ExitSafeMode()");
    BeginWaitCursor();
    int nResult = 0;
    DWORD dwSaved = SavedKeys();
    if (RegHelper::KeyExists(TODAY_SAFE_KEY)) {
        // Our own copy comes back; an unrecorded one only where it replaces nothing.
        if ((dwSaved & SAFEMODE_SAVED_TODAY) || !RegHelper::KeyExists(TODAY_KEY)) {
            if (RenameKey(TODAY_SAFE_KEY, TODAY_KEY, HKEY_LOCAL_MACHINE))
                dwSaved &= ~SAFEMODE_SAVED_TODAY;
            else
                nResult = 1;
        } else {
            AppLogWarn(L"  'Today_safe' was not saved by us and 'Today' exists, leaving both...");
        }
    }
    RegHelper::SetGlobalDWORD(SAFEMODE_SAVED_VALUE, dwSaved);

    CString strSaved = GetSavedStartupFolder(), strStartup = GetStartupFolder();
    if (FolderExists(strSaved)) {
        BOOL bOk = TRUE;
        if (FolderExists(strStartup)) {
            CFileList list;
            ListBelow(strStartup, list);
            list.Dump();
            // What was added meanwhile joins the restored folder; nothing is deleted.
            bOk = MoveItemsInto(strStartup, strSaved) && RemoveDirectoryW(strStartup);
            if (!bOk)
                AppLogErr(L"  Could not clear '%s', keeping '%s'...", (LPCWSTR)strStartup, (LPCWSTR)strSaved);
        }
        if (bOk)
            bOk = RenameFolder(strSaved, strStartup);
        if (!bOk) {
            if (!FolderExists(strStartup))
                CreateDirectoryW(strStartup, NULL);
            nResult = 1;
        }
    }
    if (nResult == 0)
        RegHelper::SetDWORD(0, SAFEMODE_KEY, SAFEMODE_VALUE, HKEY_LOCAL_MACHINE);
    RegHelper::FlushAllHives();
    EndWaitCursor();
    AppLogTrace(L"CStartUpMgr::ExitSafeMode()");
    return nResult;
}

BOOL SafeModeRestart(DWORD eMode)
{
    CStartUpMgr mgr;
    if (mgr.EnterSafeMode() != 0) {
        // A restart now would run the job without exclusive access, unseen.
        AppLogErr(L"  Not restarting: safe mode could not be entered");
        MsgBoxError(LoadResString(IDS_SAFEMODE_FAILED_TEXT), LoadResString(IDS_SAFEMODE_FAILED_TITLE),
                    LoadResString(IDS_SAFEMODE_FAILED_SUBTITLE));
        return FALSE;
    }
    CTarnwellSystem::RebootSpecial(eMode, 1, 1);
    mgr.ExitSafeMode();
    return TRUE;
}
