#include "LaunchRequest.h"

#include "AppLog.h"
#include "ProgramStart.h"
#include "RegHelper.h"

CLaunchRequest::CLaunchRequest() : m_nFileChecks(200), m_dwCheckPause(100) {}

BOOL CLaunchRequest::IsAcceptablePath(const CString& strPath)
{
    int nLen = strPath.GetLength();
    if (nLen < 2 || strPath.FindOneOf(L"\"*?<>|") >= 0)
        return FALSE;
    // Device paths start at the root; a drive letter is accepted for programs
    // outside the device root. Network paths are not.
    if (strPath[0] == L'\\')
        return strPath[1] != L'\\';
    WCHAR chDrive = strPath[0];
    bool bLetter = (chDrive >= L'A' && chDrive <= L'Z') || (chDrive >= L'a' && chDrive <= L'z');
    return bLetter && nLen > 3 && strPath[1] == L':' && strPath[2] == L'\\';
}

BOOL CLaunchRequest::Run()
{
    CString strAppFile, strParams;
    if (!RegHelper::GetString(strAppFile, LAUNCH_REQUEST_KEY, L"AppFile", HKEY_LOCAL_MACHINE))
        return TRUE;
    if (!RegHelper::GetString(strParams, LAUNCH_REQUEST_KEY, L"Params", HKEY_LOCAL_MACHINE))
        strParams.Empty();
    AppLogNotice(L"  Launch request: AppFile=%s, Params=%s", (LPCWSTR)strAppFile, (LPCWSTR)strParams);

    CString strFile = strAppFile;
    strFile.Trim(L'"');

    BOOL bResult = TRUE;
    if (!IsAcceptablePath(strFile)) {
        // Never started, and not waited for: no file will ever match.
        AppLogErr(L"  AppFile '%s' is not an absolute program path, nothing started", (LPCWSTR)strFile);
    } else {
        HCURSOR hcurPrevious = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        BOOL bFound = FALSE;
        for (int i = 0; i < m_nFileChecks; ++i) {
            if (FileExists(strFile)) {
                bFound = TRUE;
                break;
            }
            Sleep(m_dwCheckPause);
        }
        SetCursor(hcurPrevious);

        DWORD dwAttributes = bFound ? GetFileAttributesW(strFile) : INVALID_FILE_ATTRIBUTES;
        if (!bFound) {
            AppLogErr(L"  '%s' not found, nothing started", (LPCWSTR)strFile);
        } else if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            AppLogErr(L"  '%s' is a folder, nothing started", (LPCWSTR)strFile);
        } else {
            // The file and its parameters go to the shell as separate fields;
            // the path started is the one just checked.
            AppLogNotice(L"  Starting '%s' with parameters '%s'", (LPCWSTR)strFile, (LPCWSTR)strParams);
            bResult = ExecFile(strFile, strParams, FALSE, TRUE, nullptr);
            if (bResult)
                AppLogNotice(L"  '%s' has ended", (LPCWSTR)strFile);
            else
                AppLogErr(L"  Starting '%s' failed (error %u)", (LPCWSTR)strFile, GetLastError());
        }
    }

    RegHelper::DeleteKeyValue(LAUNCH_REQUEST_KEY, L"AppFile", HKEY_LOCAL_MACHINE);
    RegHelper::DeleteKeyValue(LAUNCH_REQUEST_KEY, L"Params", HKEY_LOCAL_MACHINE);
    return bResult;
}
