// The phone library of a phone edition: the one call the shell's programs use.
#pragma once

#include <windows.h>

// PMCF_ flags of PHONEMAKECALLINFO.
#define PMCF_DEFAULT 0x00000001
#define PMCF_PROMPTBEFORECALLING 0x00000002

struct PHONEMAKECALLINFO {
    DWORD cbSize;  // sizeof(PHONEMAKECALLINFO)
    DWORD dwFlags;
    PCWSTR pszDestAddress;
    PCWSTR pszAppName;
    PCWSTR pszCalledParty;
    PCWSTR pszComment;
};

typedef LONG(WINAPI* PFNPHONEMAKECALL)(PHONEMAKECALLINFO* info);
