// \Windows\phone.dll of a phone edition: a call is recorded in the device's
// event log, never placed.
#include "ce/device.h"
#include "ce/phone.h"

extern "C" __declspec(dllexport) LONG WINAPI PhoneMakeCall(PHONEMAKECALLINFO* info)
{
    if (!info || info->cbSize != sizeof(PHONEMAKECALLINFO) || !info->pszDestAddress)
        return ERROR_INVALID_PARAMETER;
    ce::RecordEvent(L"call", std::wstring(L"placed\t") + info->pszDestAddress);
    return 0;
}
