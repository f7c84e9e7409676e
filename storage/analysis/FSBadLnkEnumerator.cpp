#include "FSBadLnkEnumerator.h"
#include "FinderRules.h"
#include "AppLog.h"
#include "DataLocation.h"
#include "SystemError.h"

namespace {

// A device shortcut: the length of the command line, "#", the command line.
CString LinkText(const CString& strCommandLine)
{
    CString str;
    str.Format(L"%d#%s", strCommandLine.GetLength(), (LPCWSTR)strCommandLine);
    return str;
}

BOOL WriteAll(LPCWSTR pszPath, const std::string& bytes)
{
    HANDLE h = ::CreateFileW(pszPath, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    BOOL bOK = ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &dwWritten, NULL) && dwWritten == bytes.size();
    DWORD dwErr = bOK ? ERROR_SUCCESS : (::GetLastError() ? ::GetLastError() : ERROR_WRITE_FAULT);
    if (!::CloseHandle(h) && bOK) {
        bOK = FALSE;
        dwErr = ::GetLastError();
    }
    ::SetLastError(dwErr);
    return bOK;
}

}  // namespace

CFSBadLnkEnumerator::CFSBadLnkEnumerator() : m_pNotify(NULL), m_nBadLinks(0), m_bAbort(FALSE), m_nExamined(0)
{
    memset(&m_options, 0, sizeof(m_options));
}

CFSBadLnkEnumerator::~CFSBadLnkEnumerator() {}

BOOL CFSBadLnkEnumerator::EnumBadLnkFiles(LPCWSTR pszPath)
{
    AppLogTrace(L"CFSBadLnkEnumerator::EnumBadLnkFiles(strPath = '%s')...", pszPath);
    m_nBadLinks = 0;
    m_nExamined = 0;
    m_arrItems.clear();
    m_bAbort = FALSE;
    CFSUtil::EnumFS(pszPath, L"*.*", this, TRUE);
    AppLogNotice(L"  %d bad %s found", m_nBadLinks, m_nBadLinks == 1 ? L"link" : L"links");
    AppLogTrace(L"CFSBadLnkEnumerator::EnumBadLnkFiles()");
    return TRUE;
}

BOOL CFSBadLnkEnumerator::EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder)
{
    if (m_bAbort)
        return FALSE;
    if (pFindData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return TRUE;
    CString strPath = FinderRules::JoinPath(pszFolder, pFindData->cFileName);
    if (strPath.GetLength() <= 4)
        return TRUE;
    if (FinderRules::SkippedByLocation(strPath, m_options.bSkipStorage, m_options.bSkipRAM))
        return TRUE;
    if (strPath.Right(4).CompareNoCase(L".lnk") != 0)
        return TRUE;
    if (m_pNotify)
        m_pNotify->Notify(pFindData->cFileName, pszFolder, 0, 0, FSN_FILE_EXAMINED, 0, 0);
    m_nExamined++;
    CheckLink(pFindData->cFileName, pszFolder, pFindData->nFileSizeLow);
    return TRUE;
}

BOOL CFSBadLnkEnumerator::CheckLink(LPCWSTR pszName, LPCWSTR pszFolder, DWORD dwFileSize)
{
    BADLNKITEM item;
    item.strName = pszName;
    item.strFolder = pszFolder;
    item.dwFileSize = dwFileSize;
    item.dwIssue = BADLNK_BAD_SYNTAX;
    item.bCanBeFixed = FALSE;
    CString strPath;
    strPath.Format(L"%s\\%s", pszFolder, pszName);

    CString strRaw;
    if (!GetRawShortcutTarget(pszName, pszFolder, strRaw)) {
        AppLogWarn(L"  Warning, file '%s' is not a valid link file...", (LPCWSTR)strPath);
    } else {
        item.strTarget = CutShortcutTarget(strRaw);
        BOOL bQuoted = strRaw.Find(L'"') >= 0;
        if (!item.strTarget.IsEmpty() && item.strTarget[0] == L':')
            return FALSE;  // a shell target, not a file
        CString strLookup = item.strTarget;
        if (strLookup.IsEmpty() || strLookup[0] != L'\\')
            strLookup = GetDataLocation(eDataLoc_Windows) + L"\\" + item.strTarget;
        if (CFSUtil::FileExists(strLookup))
            return FALSE;
        AppLogWarn(L"  Link '%s' points at a non-existent target '%s'...", (LPCWSTR)strPath, (LPCWSTR)item.strTarget);
        // An unquoted path with blanks may be cut too early: the longer text,
        // when it names a file, becomes the quoted target. The count is made
        // for the new text; a shell that trusts it would cut the path.
        CString strCandidate = bQuoted ? CString() : CutAtFirstOf(strRaw, L"?,\r\n");
        if (!strCandidate.IsEmpty() && CFSUtil::FileExists(strCandidate)) {
            item.bCanBeFixed = TRUE;
            item.strFixedTarget = strCandidate;
            item.strFixedLnkData = LinkText(L"\"" + strCandidate + L"\"" + strRaw.Mid(strCandidate.GetLength()));
            AppLogNotice(L"  Link '%s' can be fixed, target should become '%s'...", (LPCWSTR)strPath,
                         (LPCWSTR)strCandidate);
        }
        item.dwIssue = BADLNK_TARGET_MISSING;
    }
    m_nBadLinks++;
    m_arrItems.push_back(item);
    return TRUE;
}

BOOL CFSBadLnkEnumerator::WriteLinkFile(LPCWSTR pszPath, LPCWSTR pszLnkData)
{
    // A character the ANSI code page lacks would be written as "?", and the
    // shortcut would name another file: such a text is not written.
    BOOL bLossy = FALSE;
    int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, pszLnkData, -1, NULL, 0, NULL, &bLossy);
    if (n <= 0 || bLossy) {
        AppLogWarn(L"  The new text of '%s' does not fit the ANSI code page, not written...", pszPath);
        return FALSE;
    }
    std::string bytes(n, '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, pszLnkData, -1, &bytes[0], n, NULL, NULL);
    bytes.resize(n - 1);  // without the terminating zero

    DWORD dwAttr = ::GetFileAttributesW(pszPath);
    if (dwAttr == INVALID_FILE_ATTRIBUTES) {
        AppLogWarn(L"  Couldn't open file '%s', %s...", pszPath, (LPCWSTR)GetSystemErrorText(::GetLastError()));
        return FALSE;
    }
    CString strTemp = CString(pszPath) + L".new";
    ::SetFileAttributesW(strTemp, FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(strTemp);
    if (!WriteAll(strTemp, bytes)) {
        DWORD dwErr = ::GetLastError();
        ::DeleteFileW(strTemp);
        AppLogWarn(L"  Couldn't write file '%s', %s...", (LPCWSTR)strTemp, (LPCWSTR)GetSystemErrorText(dwErr));
        return FALSE;
    }
    ::SetFileAttributesW(pszPath, FILE_ATTRIBUTE_ARCHIVE);
    BOOL bOK = ::MoveFileExW(strTemp, pszPath, MOVEFILE_REPLACE_EXISTING);
    DWORD dwErr = ::GetLastError();
    if (!bOK)
        ::DeleteFileW(strTemp);
    ::SetFileAttributesW(pszPath, dwAttr);
    if (!bOK) {
        AppLogWarn(L"  Couldn't replace file '%s', %s...", pszPath, (LPCWSTR)GetSystemErrorText(dwErr));
        return FALSE;
    }
    AppLogNotice(L"  Shortcut file '%s' successfully fixed", pszPath);
    return TRUE;
}
