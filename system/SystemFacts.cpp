#include "SystemFacts.h"

#include "DeviceName.h"
#include "AppLog.h"
#include "CDevId.h"
#include "ProcessorNames.h"
#include "RegHelper.h"
#include "SystemError.h"

#include <cwchar>

namespace {

// Version cache, filled on the first query.
DWORD g_dwMajor = (DWORD)-1;
DWORD g_dwMinor = (DWORD)-1;
DWORD g_dwBuild = (DWORD)-1;
CString g_strServicePack;

// Size of the files in ROM; all bits set until known.
ULONGLONG g_qwROMFileSize = ~0ull;

CString HexBytes(const BYTE* p, DWORD n)
{
    CString str;
    for (DWORD i = 0; i < n; ++i)
        str.AppendFormat(L"%02X", p[i]);
    return str;
}

}  // namespace

void CSystem::GetOSVersion(DWORD& dwMajor, DWORD& dwMinor, DWORD& dwBuild, CString& strServicePack)
{
    if (g_dwMajor == (DWORD)-1) {
        OSVERSIONINFOW vi;
        memset(&vi, 0, sizeof(vi));
        vi.dwOSVersionInfoSize = sizeof(vi);
        if (GetVersionExW(&vi)) {
            g_dwMajor = vi.dwMajorVersion;
            g_dwMinor = vi.dwMinorVersion;
            g_dwBuild = vi.dwBuildNumber;
            g_strServicePack = vi.szCSDVersion;
        } else {
            g_dwMajor = g_dwMinor = g_dwBuild = 0;
            g_strServicePack.Empty();
        }
    }
    dwMajor = g_dwMajor;
    dwMinor = g_dwMinor;
    dwBuild = g_dwBuild;
    strServicePack = g_strServicePack;
}

CString CSystem::GetPlatformType()
{
    WCHAR sz[256] = {};
    if (!SystemParametersInfoW(SPI_GETPLATFORMTYPE, 255, sz, 0))
        return CString(L"N/A");
    return CString(sz);
}

CString CSystem::GetOEMInfo()
{
    WCHAR sz[256] = {};
    if (!SystemParametersInfoW(SPI_GETOEMINFO, 255, sz, 0))
        return CString(L"N/A");
    return CString(sz);
}

BOOL CSystem::GetDeviceID(CString& strId, CString& strPlatformId, DWORD& dwShortId)
{
    DWORD dwSize = 40;
    BYTE* pBlock = new BYTE[dwSize]();
    ((DEVICE_ID*)pBlock)->dwSize = dwSize;
    DWORD dwReturned = 0;
    if (!KernelIoControl(IOCTL_HAL_GET_DEVICEID, nullptr, 0, pBlock, dwSize, &dwReturned)) {
        DWORD dwError = GetLastError();
        if (dwError != ERROR_INSUFFICIENT_BUFFER) {
            LogSystemError(dwError);
            AppLogWarn(L"CSystem::GetDeviceID() IOCTL_HAL_GET_DEVICEID FAILED [1]...");
            delete[] pBlock;
            return FALSE;
        }
        DWORD dwNeeded = ((DEVICE_ID*)pBlock)->dwSize;
        delete[] pBlock;
        if (dwNeeded < sizeof(DEVICE_ID) || dwNeeded > 64 * 1024) {
            LogSystemError(dwError);
            AppLogWarn(L"CSystem::GetDeviceID() IOCTL_HAL_GET_DEVICEID FAILED [2]...");
            return FALSE;
        }
        dwSize = dwNeeded;
        pBlock = new BYTE[dwSize]();
        ((DEVICE_ID*)pBlock)->dwSize = dwSize;
        if (!KernelIoControl(IOCTL_HAL_GET_DEVICEID, nullptr, 0, pBlock, dwSize, &dwReturned)) {
            LogSystemError(GetLastError());
            AppLogWarn(L"CSystem::GetDeviceID() IOCTL_HAL_GET_DEVICEID FAILED [2]...");
            delete[] pBlock;
            return FALSE;
        }
    }
    const DEVICE_ID* pId = (const DEVICE_ID*)pBlock;
    // Offsets that point outside the block are not read.
    auto inside = [&](DWORD dwOffset, DWORD dwBytes) { return dwOffset <= dwSize && dwBytes <= dwSize - dwOffset; };
    DWORD dwPresetBytes = inside(pId->dwPresetIDOffset, pId->dwPresetIDBytes) ? pId->dwPresetIDBytes : 0;
    DWORD dwPlatformBytes = inside(pId->dwPlatformIDOffset, pId->dwPlatformIDBytes) ? pId->dwPlatformIDBytes : 0;
    const BYTE* pPreset = pBlock + pId->dwPresetIDOffset;
    const BYTE* pPlatform = pBlock + pId->dwPlatformIDOffset;
    strPlatformId = HexBytes(pPlatform, dwPlatformBytes);
    strId = HexBytes(pPreset, dwPresetBytes) + strPlatformId;
    DWORD dwShort = 0;
    for (DWORD i = 0; i < dwPlatformBytes; ++i)
        dwShort = (dwShort + pPlatform[i]) << 4;
    dwShortId = dwShort;
    delete[] pBlock;
    return TRUE;
}

void CSystem::GetSystemInfo()
{
    AppLogTrace(L"CSystem::GetSystemInfo()...");
    DWORD dwMajor, dwMinor, dwBuild;
    CString strSP;
    GetOSVersion(dwMajor, dwMinor, dwBuild, strSP);
    AppLogNotice(L"  OS Version: v%d.%02d.%04d (%s)", dwMajor, dwMinor, dwBuild, (LPCWSTR)strSP);
    CDevId::DumpVersion();
    int nModelId = 0;
    std::wstring strModel;
    if (CDevId::FindDevice(nModelId, strModel))
        AppLogNotice(L"  Device: %s", strModel.c_str());
    AppLogNotice(L"  Device name: \"%s\"", (LPCWSTR)GetDeviceName());
    CString strId, strPlatformId;
    DWORD dwShort = 0;
    if (!GetDeviceID(strId, strPlatformId, dwShort)) {
        strId.Empty();
        strPlatformId.Empty();
        dwShort = 0;
    }
    AppLogNotice(L"  DeviceID = \"%s\", Short = 0x%08x, PlatformID = \"%s\"...", (LPCWSTR)strId, dwShort,
                 (LPCWSTR)strPlatformId);
    AppLogNotice(L"  OEM info: \"%s\"", (LPCWSTR)GetOEMInfo());
    AppLogNotice(L"  Platform type: \"%s\"", (LPCWSTR)GetPlatformType());
    SYSTEM_INFO si;
    memset(&si, 0, sizeof(si));
    ::GetSystemInfo(&si);
    AppLogNotice(L"  dwOemId=0x%x", si.dwOemId);
    AppLogNotice(L"  wProcessorArchitecture=0x%x (%s), si.wProcessorLevel=0x%x (%s), wProcessorRevision=0x%x)",
                 si.wProcessorArchitecture, ProcessorArchitectureName(si.wProcessorArchitecture), si.wProcessorLevel,
                 ProcessorLevelName(si.wProcessorArchitecture, si.wProcessorLevel), si.wProcessorRevision);
    AppLogNotice(L"  dwPageSize=0x%x", si.dwPageSize);
    AppLogNotice(L"  lpMinimumApplicationAddress=0x%x", (DWORD)(ULONG_PTR)si.lpMinimumApplicationAddress);
    AppLogNotice(L"  lpMaximumApplicationAddress=0x%x", (DWORD)(ULONG_PTR)si.lpMaximumApplicationAddress);
    AppLogNotice(L"  dwActiveProcessorMask=0x%x", (DWORD)si.dwActiveProcessorMask);
    AppLogNotice(L"  dwNumberOfProcessors=0x%x", si.dwNumberOfProcessors);
    AppLogNotice(L"  dwAllocationGranularity=0x%x", si.dwAllocationGranularity);
    AppLogTrace(L"CSystem::GetSystemInfo()");
}

void CSystem::MemoryInfo()
{
    AppLogTrace(L"CSystem::MemoryInfo()...");
    MEMORYSTATUS ms;
    memset(&ms, 0, sizeof(ms));
    ms.dwLength = sizeof(ms);
    GlobalMemoryStatus(&ms);
    AppLogNotice(L"  %d bytes (%s) total memory, %d bytes (%s) free memory", ms.dwTotalPhys,
                 (LPCWSTR)FormatByteSize(ms.dwTotalPhys, FALSE, TRUE, FALSE), ms.dwAvailPhys,
                 (LPCWSTR)FormatByteSize(ms.dwAvailPhys, FALSE, TRUE, FALSE));
    STORE_INFORMATION si = {};
    GetStoreInformation(&si);
    AppLogNotice(L"  %d bytes (%s) total storage RAM, %d bytes (%s) free storage RAM", si.dwStoreSize,
                 (LPCWSTR)FormatByteSize(si.dwStoreSize, FALSE, TRUE, FALSE), si.dwFreeSize,
                 (LPCWSTR)FormatByteSize(si.dwFreeSize, FALSE, TRUE, FALSE));
    AppLogTrace(L"CSystem::MemoryInfo()");
}

ULONGLONG CSystem::GetStorageCardsSize()
{
    ULONGLONG qwTotal = 0;
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(L"\\*", &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if ((fd.dwFileAttributes & 0x110) != 0x110)
            continue;
        CString strPath = CString(L"\\") + fd.cFileName;
        ULARGE_INTEGER avail, total, freeBytes;
        if (GetDiskFreeSpaceExW(strPath, &avail, &total, &freeBytes))
            qwTotal += total.QuadPart;
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
    return qwTotal;
}

void CSystem::AddROMFileSizes(LPCWSTR pszFolder, LPCWSTR pszMask, BOOL bRecurse)
{
    CString strFolder(pszFolder);
    if (strFolder.IsEmpty() || strFolder[strFolder.GetLength() - 1] != L'\\')
        strFolder += L"\\";
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strFolder + pszMask, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (fd.dwFileAttributes & 0x3040)
                g_qwROMFileSize += ((ULONGLONG)fd.nFileSizeHigh << 32) | fd.nFileSizeLow;
        } else if (bRecurse && !(fd.dwFileAttributes & FILE_ATTRIBUTE_TEMPORARY) && wcscmp(fd.cFileName, L".") != 0 &&
                   wcscmp(fd.cFileName, L"..") != 0) {
            AddROMFileSizes(strFolder + fd.cFileName, pszMask, bRecurse);
        }
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
}

ULONGLONG CSystem::GetROMFileSize()
{
    if (g_qwROMFileSize != ~0ull)
        return g_qwROMFileSize;
    DWORD dwStored = (DWORD)-1;
    RegHelper::GetGlobalDWORD(dwStored, ROMFILESIZE_SETTING, (DWORD)-1);
    if (dwStored != (DWORD)-1) {
        // Sizes are unsigned: 2 GB and more must not turn into a huge number.
        g_qwROMFileSize = dwStored;
        if (dwStored == 0xFFFFFFFE) {
            CString str64;
            RegHelper::GetGlobalString(str64, ROMFILESIZE64_SETTING, L"");
            if (!str64.IsEmpty())
                g_qwROMFileSize = wcstoull(str64, nullptr, 10);
        }
        return g_qwROMFileSize;
    }
    g_qwROMFileSize = 0;
    AddROMFileSizes(L"\\", L"*.*", TRUE);
    // The DWORD keeps -1 for "not computed": larger sums are clamped just below
    // it, and the whole value goes into a second setting.
    if (g_qwROMFileSize >= 0xFFFFFFFEull) {
        CString str64;
        str64.Format(L"%I64u", g_qwROMFileSize);
        RegHelper::SetGlobalString(ROMFILESIZE64_SETTING, str64);
        RegHelper::SetGlobalDWORD(ROMFILESIZE_SETTING, 0xFFFFFFFE);
    } else {
        RegHelper::SetGlobalDWORD(ROMFILESIZE_SETTING, (DWORD)g_qwROMFileSize);
    }
    return g_qwROMFileSize;
}

ULONGLONG CSystem::GetTotalStorageSize() { return GetStorageCardsSize() + GetStoreSize() + GetROMFileSize(); }

DWORD CSystem::GetStoreSize()
{
    STORE_INFORMATION si = {};
    GetStoreInformation(&si);
    return si.dwStoreSize;
}

DWORD CSystem::GetStoreFreeSize()
{
    STORE_INFORMATION si = {};
    GetStoreInformation(&si);
    return si.dwFreeSize;
}

DWORD CSystem::GetTotalPhysMemory()
{
    MEMORYSTATUS ms;
    memset(&ms, 0, sizeof(ms));
    ms.dwLength = sizeof(ms);
    GlobalMemoryStatus(&ms);
    return ms.dwTotalPhys;
}

DWORD CSystem::GetAvailPhysMemory()
{
    MEMORYSTATUS ms;
    memset(&ms, 0, sizeof(ms));
    ms.dwLength = sizeof(ms);
    GlobalMemoryStatus(&ms);
    return ms.dwAvailPhys;
}

void CSystem::ResetFactsCache()
{
    g_dwMajor = g_dwMinor = g_dwBuild = (DWORD)-1;
    g_strServicePack.Empty();
    g_qwROMFileSize = ~0ull;
}
