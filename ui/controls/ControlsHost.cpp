#include "ControlsHost.h"

#include "ScreenMetrics.h"
#include "SystemError.h"

namespace {

CONTROLSHOST g_host = {};

}  // namespace

void InstallControlsHost(const CONTROLSHOST& host) { g_host = host; }

const CONTROLSHOST& ControlsHost() { return g_host; }

BOOL IsSwitchOn(const DWORD* pSwitch) { return pSwitch && *pSwitch != 0; }

BOOL ControlsHiRes() { return (g_host.pfnIsHiResScreen ? g_host.pfnIsHiResScreen() : IsHiResScreen()) == 1; }

CString ControlsErrorText(DWORD dwError)
{
    return g_host.pfnErrorText ? g_host.pfnErrorText(dwError) : FormatSystemError(dwError);
}
