// Program paths, program start through the shell, string-table texts and
// token expansion: the small services the launcher carries.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#include <vector>

struct RUNAPPINFO;

// Full path of the running program's file.
CString GetProgramPath();
// The program path up to, not including, its last backslash; "\" without one.
CString GetProgramFolder();
// The program path from its last backslash on, the backslash included; empty without one.
CString GetProgramFileName();
// The folder of a loaded module's file, without the last backslash; "\" without one.
CString GetModuleFolder(HMODULE hModule);
// The device's system folder: where its system library is loaded from.
CString GetWindowsFolder();
// A special folder of the shell without a trailing backslash; empty when the
// shell has none.
CString GetSpecialFolder(int nCsidl);

class CSystem {
public:
    virtual ~CSystem() {}

    // Starts pszFile through the shell with pszParams as a separate field.
    // With bWait, returns only after the started process has ended (and not
    // before a first pause of 1,000 ms). TRUE when the shell started the file.
    static BOOL ExecFile(LPCWSTR pszFile, LPCWSTR pszParams, BOOL bExplore, BOOL bWait, HWND hOwner);

    // System facts and storage sizes (system/SystemFacts.cpp)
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

    // The running applications and processes (system/RunningApps.cpp)
    static BOOL EnumApps();
    static BOOL EnumProcesses();
    static BOOL FindRunningApp(LPCWSTR pszApp, RUNAPPINFO* pInfo = NULL);
    static std::vector<RUNAPPINFO> s_arrApps;
    static std::vector<RUNAPPINFO> s_arrProcesses;
};

// String-table entry nID formatted printf-style with the arguments; empty when
// the entry is missing. At most 1,023 characters.
CString LoadResString(UINT nID, ...);

class ITokenResolver {
public:
    virtual ~ITokenResolver() {}
    // TRUE when the token is known; strValue is then its text.
    virtual BOOL Resolve(LPCWSTR pszToken, CString& strValue) = 0;
};

// Replaces each token between two chDelimiter characters by the resolver's
// answer; without a resolver tokens are dropped. A token the resolver rejects
// empties the text and gives FALSE.
BOOL ExpandTokens(CString& strText, ITokenResolver* pResolver, WCHAR chDelimiter);
