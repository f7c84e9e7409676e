// The device's shell-services library: only its event-sound entry, recorded.
#define CE_SYSTEM_NO_REDIRECT
#include "ce/system.h"

extern "C" __declspec(dllexport) HRESULT WINAPI PlayEventSoundScript(LPCWSTR script, LPCWSTR text, DWORD value)
{
    return ce::RecordEventSoundScript(script, text, value);
}
