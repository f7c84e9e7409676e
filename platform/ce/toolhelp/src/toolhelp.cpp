// Tool-help over the device's processes only. Wine's own services and every
// host process stay invisible, cannot be opened and cannot be ended. Heaps of
// other processes are never touched: compaction is simulated and recorded.
#define CE_TOOLHELP_NO_REDIRECT
#include "ce/toolhelp.h"

#include "ce/device.h"

#include <tlhelp32.h>
#include <map>
#include <mutex>

namespace ce {
namespace {

struct Snapshot {
    std::vector<DeviceProcess> processes;
    std::vector<CE_MODULEENTRY32> modules;
    std::vector<CE_HEAPLIST32> heaps;
    size_t next = 0;
};

std::mutex g_lock;
std::map<HANDLE, Snapshot>& Snapshots()
{
    static std::map<HANDLE, Snapshot> m;
    return m;
}

// The device root's drive as programs see it ("D:"), empty outside a device.
std::wstring DeviceRootDrive()
{
    wchar_t buf[16];
    DWORD n = GetEnvironmentVariableW(L"CE_DEVICE_ROOT", buf, 16);
    if (n > 0 && n < 16)
        return std::wstring(buf, n >= 2 ? 2 : n);
    return DeviceDir().empty() ? std::wstring() : std::wstring(L"D:");
}

std::wstring ImagePath(DWORD pid)
{
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!h)
        return L"";
    wchar_t buf[MAX_PATH];
    DWORD n = MAX_PATH;
    std::wstring path;
    if (QueryFullProcessImageNameW(h, 0, buf, &n))
        path.assign(buf, n);
    CloseHandle(h);
    return path;
}

// A synthetic slot address and heap id that stay the same for a process.
DWORD MemoryBaseOf(DWORD pid) { return (((pid / 4) % 31) + 2) << 25; }
DWORD HeapIdOf(DWORD pid) { return 0xCE000000u | (pid & 0x00FFFFFFu); }

bool FindProcessByHeap(DWORD heapId, DeviceProcess& out)
{
    if ((heapId & 0xFF000000u) != 0xCE000000u)
        return false;
    for (const DeviceProcess& p : DeviceProcesses())
        if (p.heapId == heapId) {
            out = p;
            return true;
        }
    return false;
}

std::wstring FileName(const std::wstring& path)
{
    size_t s = path.find_last_of(L'\\');
    return s == std::wstring::npos ? path : path.substr(s + 1);
}

HANDLE NewSnapshot(Snapshot&& s)
{
    // A real handle, so a stray CloseHandle on it is harmless.
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!h)
        return INVALID_HANDLE_VALUE;
    std::lock_guard<std::mutex> g(g_lock);
    Snapshots()[h] = std::move(s);
    return h;
}

}  // namespace

std::vector<DeviceProcess> DeviceProcesses()
{
    std::vector<DeviceProcess> out;
    std::wstring drive = DeviceRootDrive();
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return out;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL ok = ::Process32FirstW(snap, &pe); ok; ok = ::Process32NextW(snap, &pe)) {
        bool self = pe.th32ProcessID == GetCurrentProcessId();
        std::wstring image = ImagePath(pe.th32ProcessID);
        bool inDevice = !drive.empty() && image.size() > drive.size() + 1 &&
                        _wcsnicmp(image.c_str(), drive.c_str(), drive.size()) == 0 && image[drive.size()] == L'\\';
        if (!self && !inDevice)
            continue;
        DeviceProcess p;
        p.pid = pe.th32ProcessID;
        p.parentPid = pe.th32ParentProcessID;
        p.threads = pe.cntThreads;
        p.imagePath = inDevice ? image.substr(drive.size()) : image;
        p.memoryBase = MemoryBaseOf(p.pid);
        p.heapId = HeapIdOf(p.pid);
        out.push_back(p);
    }
    CloseHandle(snap);
    return out;
}

bool IsDeviceProcess(DWORD pid)
{
    if (pid == GetCurrentProcessId())
        return true;
    for (const DeviceProcess& p : DeviceProcesses())
        if (p.pid == pid)
            return true;
    return false;
}

}  // namespace ce

extern "C" {

HANDLE WINAPI ce_CreateToolhelp32Snapshot(DWORD flags, DWORD processId)
{
    ce::Snapshot s;
    std::vector<ce::DeviceProcess> procs = ce::DeviceProcesses();
    DWORD pid = processId ? processId : GetCurrentProcessId();
    const ce::DeviceProcess* target = nullptr;
    for (const ce::DeviceProcess& p : procs)
        if (p.pid == pid)
            target = &p;
    if ((flags & (TH32CS_SNAPHEAPLIST | TH32CS_SNAPMODULE)) && !target) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (flags & TH32CS_SNAPPROCESS)
        s.processes = procs;
    if ((flags & TH32CS_SNAPHEAPLIST) && target)
        s.heaps.push_back({sizeof(CE_HEAPLIST32), target->pid, target->heapId, HF32_DEFAULT});
    if ((flags & TH32CS_SNAPMODULE) && target) {
        // The image itself; other modules only for the calling process, whose
        // module list can be read without touching another process.
        CE_MODULEENTRY32 me = {};
        me.dwSize = sizeof me;
        me.th32ProcessID = target->pid;
        me.GlblcntUsage = me.ProccntUsage = 1;
        lstrcpynW(me.szModule, ce::FileName(target->imagePath).c_str(), 256);
        lstrcpynW(me.szExePath, target->imagePath.c_str(), MAX_PATH);
        me.modBaseAddr = reinterpret_cast<BYTE*>((UINT_PTR)target->memoryBase);
        if (target->pid == GetCurrentProcessId())
            me.hModule = GetModuleHandleW(nullptr);
        s.modules.push_back(me);
    }
    return ce::NewSnapshot(std::move(s));
}

BOOL WINAPI CloseToolhelp32Snapshot(HANDLE snapshot)
{
    {
        std::lock_guard<std::mutex> g(ce::g_lock);
        if (!ce::Snapshots().erase(snapshot)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    return CloseHandle(snapshot);
}

}  // extern "C"

namespace {

template <typename F>
BOOL WithSnapshot(HANDLE h, F f)
{
    std::lock_guard<std::mutex> g(ce::g_lock);
    auto it = ce::Snapshots().find(h);
    if (it == ce::Snapshots().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return f(it->second);
}

BOOL ProcessAt(ce::Snapshot& s, CE_PROCESSENTRY32* e)
{
    if (!e || e->dwSize < sizeof(CE_PROCESSENTRY32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (s.next >= s.processes.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    const ce::DeviceProcess& p = s.processes[s.next++];
    *e = {};
    e->dwSize = sizeof(CE_PROCESSENTRY32);
    e->cntUsage = 1;
    e->th32ProcessID = p.pid;
    e->th32DefaultHeapID = p.heapId;
    e->cntThreads = p.threads;
    e->th32ParentProcessID = p.parentPid;
    e->pcPriClassBase = 3;
    lstrcpynW(e->szExeFile, ce::FileName(p.imagePath).c_str(), MAX_PATH);
    e->th32MemoryBase = p.memoryBase;
    e->th32AccessKey = 1u << ((p.memoryBase >> 25) & 31);
    return TRUE;
}

}  // namespace

extern "C" {

BOOL WINAPI ce_Process32First(HANDLE h, CE_PROCESSENTRY32* e)
{
    return WithSnapshot(h, [&](ce::Snapshot& s) {
        s.next = 0;
        return ProcessAt(s, e);
    });
}

BOOL WINAPI ce_Process32Next(HANDLE h, CE_PROCESSENTRY32* e)
{
    return WithSnapshot(h, [&](ce::Snapshot& s) { return ProcessAt(s, e); });
}

BOOL WINAPI ce_Module32First(HANDLE h, CE_MODULEENTRY32* e)
{
    return WithSnapshot(h, [&](ce::Snapshot& s) {
        s.next = 0;
        if (!e || s.modules.empty()) {
            SetLastError(ERROR_NO_MORE_FILES);
            return FALSE;
        }
        *e = s.modules[s.next++];
        return TRUE;
    });
}

BOOL WINAPI ce_Module32Next(HANDLE h, CE_MODULEENTRY32* e)
{
    return WithSnapshot(h, [&](ce::Snapshot& s) {
        if (!e || s.next >= s.modules.size()) {
            SetLastError(ERROR_NO_MORE_FILES);
            return FALSE;
        }
        *e = s.modules[s.next++];
        return TRUE;
    });
}

BOOL WINAPI ce_Heap32ListFirst(HANDLE h, CE_HEAPLIST32* e)
{
    return WithSnapshot(h, [&](ce::Snapshot& s) {
        s.next = 0;
        if (!e || e->dwSize < sizeof(CE_HEAPLIST32) || s.heaps.empty()) {
            SetLastError(ERROR_NO_MORE_FILES);
            return FALSE;
        }
        *e = s.heaps[s.next++];
        return TRUE;
    });
}

BOOL WINAPI ce_Heap32ListNext(HANDLE h, CE_HEAPLIST32* e)
{
    return WithSnapshot(h, [&](ce::Snapshot& s) {
        if (!e || s.next >= s.heaps.size()) {
            SetLastError(ERROR_NO_MORE_FILES);
            return FALSE;
        }
        *e = s.heaps[s.next++];
        return TRUE;
    });
}

SIZE_T WINAPI ce_HeapCompact(HANDLE heap, DWORD flags)
{
    ce::DeviceProcess p;
    if (ce::FindProcessByHeap((DWORD)(UINT_PTR)heap, p)) {
        wchar_t details[300];
        swprintf(details, 300, L"%ls\t0x%08x", ce::FileName(p.imagePath).c_str(), p.heapId);
        ce::RecordEvent(L"heap compaction", details);
        SetLastError(NO_ERROR);
        return 0;
    }
    if ((((UINT_PTR)heap) & 0xFF000000u) == 0xCE000000u && (UINT_PTR)heap <= 0xFFFFFFFFu) {
        SetLastError(ERROR_INVALID_HANDLE);  // a heap of a process that has gone
        return 0;
    }
    return ::HeapCompact(heap, flags);
}

HANDLE WINAPI ce_OpenProcess(DWORD access, BOOL inherit, DWORD processId)
{
    if (!ce::IsDeviceProcess(processId)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // The device ignores the mask, and its programs pass 0 to end a process:
    // that handle must be able to terminate it and name it.
    if (access == 0)
        access = PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE;
    return ::OpenProcess(access, inherit, processId);
}

BOOL WINAPI ce_TerminateProcess(HANDLE process, UINT exitCode)
{
    DWORD pid = GetProcessId(process);
    if (!pid || !ce::IsDeviceProcess(pid)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return ::TerminateProcess(process, exitCode);
}

LRESULT WINAPI ce_SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT flags, UINT timeout,
                                      PDWORD_PTR result)
{
    if (msg == WM_HIBERNATE) {
        wchar_t title[256] = L"";
        GetWindowTextW(hwnd, title, 256);
        ce::RecordEvent(L"hibernate", title);
    }
    return ::SendMessageTimeoutW(hwnd, msg, wp, lp, flags, timeout, result);
}

}  // extern "C"
