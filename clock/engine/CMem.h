// Register access: one 32-bit register at a physical address, mapped for the
// duration of the access; and the privileged coprocessor routines.
#pragma once

#include "ceplatform.h"

namespace corvanta {

class CMem {
public:
    // The value read, or 0xFFFFFFFF when the page could not be mapped.
    static DWORD GetDWORD_P(DWORD dwPhysAddr);
    // The value held before the write, or 0xFFFFFFFF when nothing was written.
    static DWORD SetDWORD_P(DWORD dwPhysAddr, DWORD dwValue);

    // The same accesses with the failure reported apart from the value, for
    // callers that must not mistake a failed mapping for an all-ones register.
    static BOOL ReadDWORD_P(DWORD dwPhysAddr, DWORD& dwValue);
    static BOOL WriteDWORD_P(DWORD dwPhysAddr, DWORD dwValue, DWORD* pdwOld = nullptr);
};

// A mapping of a physical register block, released when it goes out of scope.
// Its caller holds kernel mode and permissions.
class CPhysMap {
public:
    enum Result { OK, RESERVE_FAILED, COPY_FAILED };
    CPhysMap(DWORD dwPhysAddr, DWORD dwLength);
    ~CPhysMap();
    CPhysMap(const CPhysMap&) = delete;
    CPhysMap& operator=(const CPhysMap&) = delete;

    Result GetResult() const { return m_nResult; }
    BOOL IsMapped() const { return m_nResult == OK; }
    // IsMapped, logging a failure as "<pszWhat> VirtualAlloc failed<pszEnd>"
    // or "<pszWhat> VirtualCopy failed<pszEnd>"; the same failure of the same
    // access again is not logged until that access has mapped.
    BOOL CheckMapped(LPCWSTR pszWhat, LPCWSTR pszEnd = L"") const;
    // Every failure is logged again (a new run of the engine).
    static void ForgetFailures();
    // Register at byte offset dwOffset of the block.
    DWORD Read(DWORD dwOffset) const;
    void Write(DWORD dwOffset, DWORD dwValue);

private:
    LPVOID m_pReservation = nullptr;
    BYTE* m_pBlock = nullptr;
    Result m_nResult = RESERVE_FAILED;
};

// Takes all process permissions and kernel mode; restores both, in reverse order.
class CKernelMode {
public:
    CKernelMode();
    ~CKernelMode();
    CKernelMode(const CKernelMode&) = delete;
    CKernelMode& operator=(const CKernelMode&) = delete;

private:
    DWORD m_dwOldPermissions;
    BOOL m_bOldMode;
};

// Coprocessor routines (callers hold kernel mode).
DWORD ReadCCLKCFG();
DWORD ReadCPUID();
void EnterFCSRun();
void EnterFCSTurbo();
void EnterRunMode();
void EnterTurboMode();
void WriteCLKCFG(DWORD dwValue);
void StartFrequencyChange();
DWORD ReadCP15Control();
void WriteCP15Control(DWORD dwValue);

}  // namespace corvanta
