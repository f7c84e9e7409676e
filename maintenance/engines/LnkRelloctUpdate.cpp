#include "LnkRelloctUpdate.h"
#include "AppLog.h"
#include "FSUtil.h"
#include "RelocEvents.h"
#include "SystemError.h"

namespace {

const DWORD kMaxShortcutBytes = 512;

}  // namespace

CLnkRelloctUpdate::CLnkRelloctUpdate() : m_pNotify(NULL), m_dwUpdated(0) {}

CLnkRelloctUpdate::~CLnkRelloctUpdate() {}

void CLnkRelloctUpdate::UpdateShortcuts(LPCWSTR pszOldBase, LPCWSTR pszNewBase)
{
    AppLogTrace(L"CLnkRelloctUpdate::UpdateShortcuts(strOldBase = '%s', strNewBase = '%s')...", pszOldBase, pszNewBase);
    m_bases.Set(pszOldBase, pszNewBase);
    AppLogNotice(L"  Scanning for matches of '%s'...", pszOldBase);
    m_dwUpdated = 0;
    if (m_pNotify)
        m_pNotify->Notify(NULL, NULL, 0, 0, RELOC_EVENT_LNK_START, 0, 0);
    CFSUtil::EnumFS(L"\\", L"*.*", this, TRUE);
    if (m_pNotify)
        m_pNotify->Notify(NULL, NULL, 0, 0, RELOC_EVENT_LNK_END, 0, 0);
    AppLogTrace(L"CLnkRelloctUpdate::UpdateShortcuts()");
}

BOOL CLnkRelloctUpdate::ReadShortcut(LPCWSTR pszPath, CString& strContent)
{
    HANDLE h = ::CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        AppLogErr(L"  Error opening link file '%s'. %s", pszPath, (LPCWSTR)GetSystemErrorText(::GetLastError()));
        return FALSE;
    }
    char buf[kMaxShortcutBytes + 1] = {0};
    DWORD dwRead = 0;
    BOOL bOk = ::ReadFile(h, buf, kMaxShortcutBytes, &dwRead, NULL) && dwRead < kMaxShortcutBytes;
    ::CloseHandle(h);
    // A UTF-16 shortcut would not survive an 8-bit rewrite: left alone.
    if (!bOk || (dwRead >= 2 && (buf[1] == 0 || ((BYTE)buf[0] == 0xFF && (BYTE)buf[1] == 0xFE))))
        return FALSE;
    int nChars = ::MultiByteToWideChar(CP_ACP, 0, buf, (int)strlen(buf), NULL, 0);
    ::MultiByteToWideChar(CP_ACP, 0, buf, (int)strlen(buf), strContent.GetBuffer(nChars + 1), nChars);
    strContent.ReleaseBuffer(nChars);
    return TRUE;
}

CString CLnkRelloctUpdate::RecountShortcut(const CString& strContent)
{
    int nDigits = 0;
    while (nDigits < strContent.GetLength() && iswdigit(strContent[nDigits]))
        nDigits++;
    if (nDigits == 0 || nDigits >= strContent.GetLength() || strContent[nDigits] != L'#')
        return strContent;
    CString strRest = strContent.Mid(nDigits + 1);
    int nTarget = strRest.FindOneOf(L"\r\n");
    CString strCount;
    strCount.Format(L"%d#", nTarget < 0 ? strRest.GetLength() : nTarget);
    return strCount + strRest;
}

// Into a temporary file first: a failed write must not cost the shortcut.
BOOL CLnkRelloctUpdate::WriteShortcut(LPCWSTR pszPath, const CString& strContent)
{
    int nBytes = ::WideCharToMultiByte(CP_ACP, 0, strContent, strContent.GetLength(), NULL, 0, NULL, NULL);
    std::string strBytes(nBytes > 0 ? nBytes : 0, '\0');
    if (nBytes > 0)
        ::WideCharToMultiByte(CP_ACP, 0, strContent, strContent.GetLength(), &strBytes[0], nBytes, NULL, NULL);
    CString strTemp;
    strTemp.Format(L"%s.~new", pszPath);
    HANDLE h = ::CreateFileW(strTemp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        AppLogWarn(L"  Couldn't open file '%s', %s...", (LPCWSTR)strTemp,
                   (LPCWSTR)GetSystemErrorText(::GetLastError()));
        return FALSE;
    }
    DWORD dwWritten = 0;
    BOOL bOk = ::WriteFile(h, strBytes.data(), (DWORD)strBytes.size(), &dwWritten, NULL) &&
               dwWritten == strBytes.size() && ::FlushFileBuffers(h);
    if (!::CloseHandle(h))
        bOk = FALSE;
    DWORD dwAttributes = ::GetFileAttributesW(pszPath);
    if (bOk) {
        ::SetFileAttributesW(pszPath, FILE_ATTRIBUTE_ARCHIVE);
        bOk = ::MoveFileExW(strTemp, pszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!bOk) {
        AppLogWarn(L"  Couldn't open file '%s', %s...", pszPath, (LPCWSTR)GetSystemErrorText(::GetLastError()));
        ::DeleteFileW(strTemp);
    }
    if (dwAttributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(pszPath, dwAttributes);
    return bOk;
}

BOOL CLnkRelloctUpdate::EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder)
{
    if (pFindData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return TRUE;
    CString strPath(pszFolder);
    if (strPath.Right(1) != L"\\")
        strPath += L"\\";
    strPath += pFindData->cFileName;
    if (strPath.GetLength() <= 4 || strPath.Right(4).CompareNoCase(L".lnk") != 0)
        return TRUE;
    if (m_pNotify)
        m_pNotify->Notify(pFindData->cFileName, strPath, 0, 0, RELOC_EVENT_FILE, 0, 0);
    CString strContent;
    if (!ReadShortcut(strPath, strContent))
        return TRUE;
    CString strNew = strContent, strOldPath, strNewPath;
    if (!ReplaceBasePath(strNew, m_bases, &strOldPath, &strNewPath))
        return TRUE;
    AppLogNotice(L"  Match: Shortuct file = '%s', value = '%s', new value = '%s'...", (LPCWSTR)strPath,
                 (LPCWSTR)strOldPath, (LPCWSTR)strNewPath);
    strNew = RecountShortcut(strNew);
    AppLogNotice(L"  Updating link data of '%s' from [%s] to [%s]...", (LPCWSTR)strPath, (LPCWSTR)strContent,
                 (LPCWSTR)strNew);
    if (!WriteShortcut(strPath, strNew))
        return TRUE;
    m_dwUpdated++;
    if (m_pNotify)
        m_pNotify->Notify(NULL, NULL, m_dwUpdated, 0, RELOC_EVENT_LNK_UPDATED, 0, 0);
    return TRUE;
}
