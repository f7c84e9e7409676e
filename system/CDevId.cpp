#include "CDevId.h"

#include "AppLog.h"

extern const DeviceRecord g_DeviceTable[];

namespace {

// Devices whose firmware already scales the clock.
const int kFirmwareScaling[] = {23, 47, 56, 57, 58, 60, 61, 65};

std::wstring SystemText(UINT nAction, BOOL& bOk)
{
    wchar_t buf[256] = {};
    bOk = SystemParametersInfoW(nAction, 255, buf, 0);
    buf[255] = 0;
    return bOk ? std::wstring(buf) : std::wstring();
}

}  // namespace

int CDevId::RecordCount()
{
    int n = 0;
    while (g_DeviceTable[n].nId != 0)
        ++n;
    return n;
}

BOOL CDevId::HasFirmwareScaling(int nId)
{
    for (int id : kFirmwareScaling)
        if (id == nId)
            return TRUE;
    return FALSE;
}

BOOL CDevId::FindDevice(const std::wstring& strOEM, const std::wstring& strPlatform, int& nId, std::wstring& strName)
{
    for (const DeviceRecord* r = g_DeviceTable; r->nId != 0; ++r) {
        if (r->pszOEM && _wcsicmp(r->pszOEM, strOEM.c_str()) != 0)
            continue;
        if (r->pszPlatform && _wcsicmp(r->pszPlatform, strPlatform.c_str()) != 0)
            continue;
        nId = r->nId;
        strName = r->pszName;
        return TRUE;
    }
    strName.clear();
    return FALSE;
}

BOOL CDevId::GetOemInfo(std::wstring& strOem)
{
    BOOL bOk = FALSE;
    strOem = SystemText(SPI_GETOEMINFO, bOk);
    if (!bOk)
        strOem = L"N/A";
    return bOk;
}

BOOL CDevId::GetPlatformText(std::wstring& strPlatform)
{
    BOOL bOk = FALSE;
    strPlatform = SystemText(SPI_GETPLATFORMTYPE, bOk);
    if (!bOk)
        AppLogWarn(L"  Platform type N/A...");
    return bOk;
}

BOOL CDevId::FindDevice(int& nId, std::wstring& strName)
{
    std::wstring oem, platform;
    GetOemInfo(oem);
    GetPlatformText(platform);
    return FindDevice(oem, platform, nId, strName);
}

void CDevId::DumpVersion()
{
    AppLogTrace(L"CDevId::DumpVersion()");
    AppLogNotice(L"  CDevId database v%d.%02d, %d records...", 1, 0, RecordCount());
    AppLogTrace(L"CDevId::DumpVersion()");
}
