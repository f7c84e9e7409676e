// The suite's facts about the device and its running programs: the system
// facts and storage sizes (SystemFacts.cpp) and the running applications and
// processes (RunningApps.cpp).
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#include <vector>

// One running application or one process.
struct RUNAPPINFO {
    CString strText1;    // module path (applications) / executable name (processes)
    CString strText2;    // window title / full path
    DWORD dwValue1 = 0;  // process handle value / process id
    DWORD dwValue2 = 0;  // process id / thread count
    DWORD dwValue3 = 0;  // top-level window / default heap id
};

class CSystem {
public:
    virtual ~CSystem() {}

    // System facts and storage sizes
    static void GetOSVersion(DWORD& dwMajor, DWORD& dwMinor, DWORD& dwBuild, CString& strServicePack);
    static CString GetPlatformType();
    static CString GetOEMInfo();
    static BOOL GetDeviceID(CString& strId, CString& strPlatformId, DWORD& dwShortId);
    static void GetSystemInfo();
    static void MemoryInfo();
    static ULONGLONG GetStorageCardsSize();
    static ULONGLONG GetROMFileSize();
    static void AddROMFileSizes(LPCWSTR pszFolder, LPCWSTR pszMask, BOOL bRecurse);
    static ULONGLONG GetTotalStorageSize();
    static DWORD GetStoreSize();
    static DWORD GetStoreFreeSize();
    static DWORD GetTotalPhysMemory();
    static DWORD GetAvailPhysMemory();
    // Forgets the cached version and ROM size (tests switch devices).
    static void ResetFactsCache();

    // The running applications and processes
    static BOOL EnumApps();
    static BOOL EnumProcesses();
    static BOOL FindRunningApp(LPCWSTR pszApp, RUNAPPINFO* pInfo = NULL);
    static std::vector<RUNAPPINFO> s_arrApps;
    static std::vector<RUNAPPINFO> s_arrProcesses;
};
