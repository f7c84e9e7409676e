// Physical memory mapping, coprocessor access and privilege bookkeeping, all
// routed to the process's processor model.
#include "ce/soc.h"

#include "ce/device.h"

#include <cstdio>
#include <vector>

// This file calls the real desktop functions.
#undef VirtualAlloc
#undef VirtualFree

namespace ce {
namespace soc {

namespace {

struct Reservation {
    BYTE* base = nullptr;
    SIZE_T size = 0;
    bool mapped = false;
    DWORD phys = 0;  // physical address of base once mapped
};

struct MappingState {
    CRITICAL_SECTION lock;
    std::vector<Reservation> reservations;
    unsigned stray = 0;
    MappingState() { InitializeCriticalSection(&lock); }
};

MappingState& Mappings()
{
    static MappingState state;
    return state;
}

struct Guard {
    explicit Guard(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~Guard() { LeaveCriticalSection(&m_cs); }
    CRITICAL_SECTION& m_cs;
};

std::unique_ptr<CSocModel>& Slot()
{
    static std::unique_ptr<CSocModel> model;
    return model;
}

// Resolves a pointer into a mapping to its physical address.
bool Resolve(const volatile void* p, DWORD& phys)
{
    MappingState& m = Mappings();
    Guard g(m.lock);
    const BYTE* b = reinterpret_cast<const BYTE*>(const_cast<const void*>(p));
    for (const Reservation& r : m.reservations) {
        if (r.mapped && b >= r.base && b + 4 <= r.base + r.size) {
            phys = r.phys + DWORD(b - r.base);
            return true;
        }
    }
    ++m.stray;
    return false;
}

void ReportStray(const wchar_t* what, const volatile void* p)
{
    fwprintf(stderr, L"soc: %ls through %p, which no physical mapping covers\n", what, (const void*)p);
}

}  // namespace

CSocModel& Device()
{
    std::unique_ptr<CSocModel>& slot = Slot();
    if (!slot) {
        std::wstring dir = DeviceDir();
        slot = CreateModel(LoadConfig(dir.empty() ? std::wstring() : dir + L"profile.ini"));
        if (!dir.empty())
            slot->EnableSharing(dir);
    }
    return *slot;
}

void ResetDevice()
{
    Slot().reset();
    Device();
}

void ResetDevice(const Config& config) { Slot() = CreateModel(config); }

KernelState& Kernel()
{
    static KernelState state;
    return state;
}

size_t OpenReservations()
{
    MappingState& m = Mappings();
    Guard g(m.lock);
    return m.reservations.size();
}

unsigned StrayPointerAccesses()
{
    MappingState& m = Mappings();
    Guard g(m.lock);
    return m.stray;
}

void ResetMappings()
{
    MappingState& m = Mappings();
    Guard g(m.lock);
    for (const Reservation& r : m.reservations)
        VirtualFree(r.base, 0, MEM_RELEASE);
    m.reservations.clear();
    m.stray = 0;
}

}  // namespace soc
}  // namespace ce

using namespace ce::soc;

LPVOID ce_VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect)
{
    bool reserveOnly = (type & MEM_RESERVE) && !(type & MEM_COMMIT);
    if (reserveOnly && Device().GetFaults().failReserve) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    LPVOID p = VirtualAlloc(address, size, type, protect);
    if (p && reserveOnly && !address) {
        Reservation r;
        r.base = static_cast<BYTE*>(p);
        r.size = size;
        MappingState& m = Mappings();
        Guard g(m.lock);
        m.reservations.push_back(r);
    }
    return p;
}

BOOL ce_VirtualFree(LPVOID address, SIZE_T size, DWORD type)
{
    if (type & MEM_RELEASE) {
        MappingState& m = Mappings();
        Guard g(m.lock);
        for (size_t i = 0; i < m.reservations.size(); ++i) {
            if (m.reservations[i].base == address) {
                m.reservations.erase(m.reservations.begin() + i);
                break;
            }
        }
    }
    return VirtualFree(address, size, type);
}

extern "C" BOOL VirtualCopy(LPVOID lpvDest, LPVOID lpvSrc, DWORD cbSize, DWORD fdwProtect)
{
    KernelState& k = Kernel();
    if (!k.kernelMode) {
        ++k.refusedAccesses;
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!(fdwProtect & PAGE_PHYSICAL)) {
        // Virtual-to-virtual copies are not part of this device.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (Device().GetFaults().failMap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD phys = DWORD(reinterpret_cast<ULONG_PTR>(lpvSrc)) << 8;
    MappingState& m = Mappings();
    Guard g(m.lock);
    for (Reservation& r : m.reservations) {
        BYTE* dest = static_cast<BYTE*>(lpvDest);
        if (dest == r.base && cbSize <= r.size) {
            r.mapped = true;
            r.phys = phys;
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

extern "C" DWORD SetProcPermissions(DWORD newPermissions)
{
    KernelState& k = Kernel();
    DWORD old = k.permissions;
    k.permissions = newPermissions;
    ++k.permissionCalls;
    return old;
}

extern "C" BOOL SetKMode(BOOL fMode)
{
    KernelState& k = Kernel();
    BOOL old = k.kernelMode;
    k.kernelMode = fMode ? TRUE : FALSE;
    ++k.kernelModeCalls;
    return old;
}

extern "C" DWORD CeReadCoprocessor(DWORD cp, DWORD reg)
{
    KernelState& k = Kernel();
    if (!k.kernelMode) {
        ++k.refusedAccesses;
        return 0;
    }
    DWORD v = 0;
    Device().ReadCoprocessor(int(cp), int(reg), v);
    return v;
}

extern "C" void CeWriteCoprocessor(DWORD cp, DWORD reg, DWORD value)
{
    KernelState& k = Kernel();
    if (!k.kernelMode) {
        ++k.refusedAccesses;
        return;
    }
    Device().WriteCoprocessor(int(cp), int(reg), value);
}

DWORD read32(const volatile void* p)
{
    DWORD phys = 0;
    if (!Resolve(p, phys)) {
        ReportStray(L"read", p);
        return 0xFFFFFFFF;
    }
    DWORD v = 0;
    Device().Read(phys, v);
    return v;
}

void write32(volatile void* p, DWORD value)
{
    DWORD phys = 0;
    if (!Resolve(p, phys)) {
        ReportStray(L"write", p);
        return;
    }
    Device().Write(phys, value);
}
