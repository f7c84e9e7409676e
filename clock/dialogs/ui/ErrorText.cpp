#include "ErrorText.h"

#include "AppLog.h"
#include "ClockDlgsRes.h"
#include "EngineUI.h"

namespace {

// The system's text of a code, cut before its first carriage return or form feed.
std::wstring SystemMessage(DWORD dwError, BOOL bKeepLineBreaks)
{
    wchar_t* pszBuffer = nullptr;
    DWORD dwFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    if (!bKeepLineBreaks)
        dwFlags |= FORMAT_MESSAGE_MAX_WIDTH_MASK;
    FormatMessageW(dwFlags, nullptr, dwError, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPWSTR)&pszBuffer, 0,
                   nullptr);
    std::wstring strText = pszBuffer ? pszBuffer : L"";
    if (pszBuffer)
        LocalFree(pszBuffer);
    size_t nBreak = strText.find_first_of(L"\r\f");
    if (nBreak != std::wstring::npos)
        strText.erase(nBreak);
    while (!strText.empty() && (strText.back() == L' ' || strText.back() == L'\n'))
        strText.pop_back();
    return strText;
}

}  // namespace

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

void LogErrorText(DWORD dwError)
{
    AppLogErr(L"Error code: 0x%x, description: %s", dwError, SystemMessage(dwError, TRUE).c_str());
}

BOOL FileExists(LPCWSTR pszPath)
{
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(pszPath, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(hFind);
    return TRUE;
}
