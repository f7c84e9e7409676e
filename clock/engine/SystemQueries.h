// corvanta's own system queries: the kernel call behind its device identifier,
// its version cache and special folders by code; and the event sounds. The
// system facts of the start-up log are the suite's (SystemFacts.h).
#pragma once

#include "ceplatform.h"

#include <string>

namespace corvanta {

// The kernel's device-ID call; the engine goes through this pointer so that the
// call can be replaced where the kernel lacks it.
typedef BOOL(WINAPI* PFN_KERNELIOCONTROL)(DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD);
extern PFN_KERNELIOCONTROL g_pfnKernelIoControl;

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
