#include "WriteProtect.h"

#include "AppLog.h"
#include "Dsk.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "StorageDlgsRes.h"

BOOL StopIfWriteProtected(LPCWSTR pszVolume, LPCWSTR pszDevice, BOOL bQuiet)
{
    BOOL bProtected = (pszVolume && *pszVolume && IsCardWriteProtected(pszVolume)) ||
                      (pszDevice && *pszDevice && IsDeviceWriteProtected(pszDevice));
    if (!bProtected)
        return FALSE;
    LPCWSTR pszName = pszVolume && *pszVolume ? pszVolume : pszDevice;
    AppLogWarn(L"  The card of '%s' is write-protected: nothing is written", pszName);
    if (!bQuiet)
        MsgBoxWarning(LoadResString(IDS_WRITE_PROTECTED, pszName), L"", LoadResString(IDS_WRITE_PROTECTED_SUBTITLE));
    return TRUE;
}
