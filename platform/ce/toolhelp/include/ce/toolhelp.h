// CE tool-help: snapshots of the device's processes, modules and heaps (and of
// nothing outside the device), simulated heap compaction and WM_HIBERNATE,
// recorded in the device's event log. (The power key is the kernel's.)
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#ifndef TH32CS_SNAPHEAPLIST
#define TH32CS_SNAPHEAPLIST 0x00000001
#define TH32CS_SNAPPROCESS 0x00000002
#define TH32CS_SNAPTHREAD 0x00000004
#define TH32CS_SNAPMODULE 0x00000008
#endif
#define CE_TH32CS_SNAPNOHEAPS 0x40000000

// Sent to applications to make them give memory back.
#ifndef WM_HIBERNATE
#define WM_HIBERNATE 0x03FF
#endif

// Our layouts (CE's field order; every field 32-bit, so the CE sizes hold).
typedef struct tagCE_PROCESSENTRY32 {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    DWORD th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];
    DWORD th32MemoryBase;
    DWORD th32AccessKey;
} CE_PROCESSENTRY32, *CE_LPPROCESSENTRY32;
static_assert(sizeof(CE_PROCESSENTRY32) == 564, "process entry of 564 bytes");

typedef struct tagCE_HEAPLIST32 {
    DWORD dwSize;
    DWORD th32ProcessID;
    DWORD th32HeapID;
    DWORD dwFlags;
} CE_HEAPLIST32, *CE_LPHEAPLIST32;
static_assert(sizeof(CE_HEAPLIST32) == 16, "heap list entry of 16 bytes");
#define HF32_DEFAULT 1

typedef struct tagCE_MODULEENTRY32 {
    DWORD dwSize;
    DWORD th32ModuleID;
    DWORD th32ProcessID;
    DWORD GlblcntUsage;
    DWORD ProccntUsage;
    BYTE* modBaseAddr;
    DWORD modBaseSize;
    HMODULE hModule;
    WCHAR szModule[256];
    WCHAR szExePath[MAX_PATH];
    DWORD dwFlags;
} CE_MODULEENTRY32, *CE_LPMODULEENTRY32;

extern "C" {

HANDLE WINAPI ce_CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL WINAPI CloseToolhelp32Snapshot(HANDLE snapshot);
BOOL WINAPI ce_Process32First(HANDLE snapshot, CE_PROCESSENTRY32* entry);
BOOL WINAPI ce_Process32Next(HANDLE snapshot, CE_PROCESSENTRY32* entry);
BOOL WINAPI ce_Module32First(HANDLE snapshot, CE_MODULEENTRY32* entry);
BOOL WINAPI ce_Module32Next(HANDLE snapshot, CE_MODULEENTRY32* entry);
BOOL WINAPI ce_Heap32ListFirst(HANDLE snapshot, CE_HEAPLIST32* entry);
BOOL WINAPI ce_Heap32ListNext(HANDLE snapshot, CE_HEAPLIST32* entry);
SIZE_T WINAPI ce_HeapCompact(HANDLE heap, DWORD flags);
HANDLE WINAPI ce_OpenProcess(DWORD access, BOOL inherit, DWORD processId);
BOOL WINAPI ce_TerminateProcess(HANDLE process, UINT exitCode);
LRESULT WINAPI ce_SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT flags, UINT timeout,
                                      PDWORD_PTR result);

}  // extern "C"

namespace ce {

// One process of the device: its image lies under the device root (or it is
// the calling process). Outside a device only the calling process counts.
struct DeviceProcess {
    DWORD pid;
    DWORD parentPid;
    DWORD threads;
    std::wstring imagePath;  // device path, "\Windows\calc.exe"
    DWORD memoryBase;        // stable synthetic slot address
    DWORD heapId;            // synthetic id of its default heap
};
std::vector<DeviceProcess> DeviceProcesses();
bool IsDeviceProcess(DWORD pid);

}  // namespace ce

#ifndef CE_TOOLHELP_NO_REDIRECT
// Keep the desktop's tool-help declarations out: ours have the device layout.
#define _INC_TOOLHELP32
#undef PROCESSENTRY32
#undef LPPROCESSENTRY32
#undef MODULEENTRY32
#undef LPMODULEENTRY32
#undef Process32First
#undef Process32Next
#undef Module32First
#undef Module32Next
#define PROCESSENTRY32 CE_PROCESSENTRY32
#define LPPROCESSENTRY32 CE_LPPROCESSENTRY32
#define HEAPLIST32 CE_HEAPLIST32
#define LPHEAPLIST32 CE_LPHEAPLIST32
#define MODULEENTRY32 CE_MODULEENTRY32
#define LPMODULEENTRY32 CE_LPMODULEENTRY32
#define CreateToolhelp32Snapshot ce_CreateToolhelp32Snapshot
#define Process32First ce_Process32First
#define Process32Next ce_Process32Next
#define Module32First ce_Module32First
#define Module32Next ce_Module32Next
#define Heap32ListFirst ce_Heap32ListFirst
#define Heap32ListNext ce_Heap32ListNext
#define HeapCompact ce_HeapCompact
#define OpenProcess ce_OpenProcess
#define TerminateProcess ce_TerminateProcess
#undef SendMessageTimeout
#define SendMessageTimeout ce_SendMessageTimeoutW
#define SendMessageTimeoutW ce_SendMessageTimeoutW
#endif
