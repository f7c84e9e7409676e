#include "ControlsHost.h"

#include "ScreenMetrics.h"

namespace {

CONTROLSHOST g_host = {};

}  // namespace

void InstallControlsHost(const CONTROLSHOST& host) { g_host = host; }

const CONTROLSHOST& ControlsHost() { return g_host; }

BOOL IsSwitchOn(const DWORD* pSwitch) { return pSwitch && *pSwitch != 0; }

BOOL ControlsHiRes() { return (g_host.pfnIsHiResScreen ? g_host.pfnIsHiResScreen() : IsHiResScreen()) == 1; }

CString ControlsErrorText(DWORD dwError)
{
    if (g_host.pfnErrorText)
        return g_host.pfnErrorText(dwError);
    LPWSTR pszBuffer = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                       FORMAT_MESSAGE_MAX_WIDTH_MASK,
                   nullptr, dwError, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&pszBuffer),
                   0, nullptr);
    CString strMessage = pszBuffer ? pszBuffer : L"";
    if (pszBuffer)
        LocalFree(pszBuffer);
    int nBreak = strMessage.FindOneOf(L"\r\f");
    if (nBreak >= 0)
        strMessage = strMessage.Left(nBreak);
    strMessage.TrimRight();
    CString str;
    str.Format(L"Error code: 0x%x, description: %s", dwError, (LPCWSTR)strMessage);
    return str;
}
