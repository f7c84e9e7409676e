#include "ErrorText.h"

#include "AppLog.h"
#include "ClockDlgsRes.h"
#include "EngineUI.h"

using corvanta::SystemMessage;

std::wstring GetErrorText(DWORD dwError)
{
    return corvanta::FormatText(L"Error code: 0x%x, description: %s", dwError, SystemMessage(dwError, FALSE).c_str());
}

std::wstring FormatErrorText(DWORD dwError)
{
    std::wstring strFormat = corvanta::LoadResString(IDS_ERROR_CODE_TEXT);
    if (strFormat.empty())
        strFormat = L"Error code: 0x%x, %s";
    return corvanta::FormatText(strFormat.c_str(), dwError, SystemMessage(dwError, FALSE).c_str());
}

void LogErrorText(DWORD dwError) { corvanta::LogSystemError(dwError); }

BOOL FileExists(LPCWSTR pszPath)
{
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(pszPath, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(hFind);
    return TRUE;
}
