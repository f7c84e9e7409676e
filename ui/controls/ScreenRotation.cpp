#include "ScreenRotation.h"

namespace {

// The supported turns and the current one; FALSE when the display cannot turn.
BOOL QueryOrientation(DWORD& dwSupported, DWORD& dwCurrent)
{
    // Asked here, not of CSystem::GetOSVersion: the shared controls link no
    // system facts (the suite's programs use them without), and those keep the
    // version of the process's first device.
    OSVERSIONINFOW vi = {sizeof vi};
    GetVersionExW(&vi);
    if (vi.dwMajorVersion < 4 || (vi.dwMajorVersion == 4 && vi.dwMinorVersion < 20))
        return FALSE;
    DEVMODEW dm = {};
    dm.dmSize = sizeof(dm);
    dm.dmFields = DM_DISPLAYQUERYORIENTATION;
    if (ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr) != DISP_CHANGE_SUCCESSFUL ||
        dm.dmDisplayOrientation == 0)
        return FALSE;
    dwSupported = dm.dmDisplayOrientation;
    DEVMODEW cur = {};
    cur.dmSize = sizeof(cur);
    cur.dmFields = DM_DISPLAYORIENTATION;
    ChangeDisplaySettingsEx(nullptr, &cur, nullptr, CDS_TEST, nullptr);
    dwCurrent = cur.dmDisplayOrientation;
    return TRUE;
}

DWORD StepForward(DWORD dw)
{
    return dw == DMDO_0 ? DMDO_90 : dw == DMDO_90 ? DMDO_180 : dw == DMDO_180 ? DMDO_270 : 0;
}

}  // namespace

DWORD NextOrientation(int nRequest, DWORD dwCurrent, DWORD dwSupported)
{
    // New orientation from the current 0 / 90 / 180 / 270.
    static const DWORD ccw[] = {DMDO_90, DMDO_180, DMDO_270, DMDO_0};
    static const DWORD cw[] = {DMDO_270, DMDO_0, DMDO_90, DMDO_180};
    static const DWORD half[] = {DMDO_180, DMDO_270, DMDO_0, DMDO_90};
    int i = dwCurrent == DMDO_90 ? 1 : dwCurrent == DMDO_180 ? 2 : dwCurrent == DMDO_270 ? 3 : 0;
    DWORD dw = dwCurrent;
    switch (nRequest) {
    case 0:
        return DMDO_0;
    case 1:
        dw = ccw[i];
        break;
    case 2:
        dw = cw[i];
        break;
    case 3:
        dw = half[i];
        break;
    case 90:
        dw = DMDO_90;
        break;
    case 180:
        dw = DMDO_180;
        break;
    case 270:
        dw = DMDO_270;
        break;
    }
    while (dw != DMDO_0 && !(dw & dwSupported))
        dw = StepForward(dw);
    return dw;
}

BOOL RotateScreen(int nRequest)
{
    DWORD dwSupported = 0, dwCurrent = 0;
    if (!QueryOrientation(dwSupported, dwCurrent))
        return FALSE;
    DEVMODEW dm = {};
    dm.dmSize = sizeof(dm);
    dm.dmFields = DM_DISPLAYORIENTATION;
    dm.dmDisplayOrientation = NextOrientation(nRequest, dwCurrent, dwSupported);
    ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr);
    return TRUE;
}

DWORD GetScreenOrientation()
{
    DWORD dwSupported = 0, dwCurrent = 0;
    if (!QueryOrientation(dwSupported, dwCurrent))
        return 0xFFFF;
    switch (dwCurrent) {
    case DMDO_0:
        return 0;
    case DMDO_90:
        return 90;
    case DMDO_180:
        return 180;
    case DMDO_270:
        return 270;
    }
    return 0xFFFF;
}
