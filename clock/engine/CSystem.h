// Device and system queries of the program: version, OEM and platform texts,
// device identifier, special folders and the system-information log block;
// and the event sounds.
#pragma once

#include "ceplatform.h"

#include <string>

namespace corvanta {

// The kernel's device-ID call; the engine goes through this pointer so that the
// call can be replaced where the kernel lacks it.
typedef BOOL(WINAPI* PFN_KERNELIOCONTROL)(DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD);
extern PFN_KERNELIOCONTROL g_pfnKernelIoControl;

class CSystem {
public:
    static std::wstring GetOEMInfo();
    static std::wstring GetPlatformType();
    static BOOL GetDeviceID(std::wstring& strDeviceID, std::wstring& strPlatformID, DWORD& dwShortID);
    static void GetSystemInfo();
    // Id of the recognised device (0: none), set by GetSystemInfo.
    static int DeviceId;
};

void GetOSVersion(int& nMajor, int& nMinor, int& nBuild, std::wstring& strServicePack);
void ResetOSVersionCache();
std::wstring GetSpecialFolder(int nCode);

std::wstring GetSoundsFolder();
void LoadSoundNames();
void PlayEventSound(LPCWSTR pszFile);
void PlayNoticeSound();
void PlayInfoSound();
void PlayQuestionSound();
void PlayWarningSound();
void PlayErrorSound();

// Parses a device-identifier record of dwSize bytes; false when its offsets or
// counts reach outside the record.
BOOL ParseDeviceIdRecord(const BYTE* pRecord, DWORD dwSize, std::wstring& strDeviceID, std::wstring& strPlatformID,
                         DWORD& dwShortID);

}  // namespace corvanta
