#include "CMem.h"

#include "AppLog.h"

#include <map>
#include <string>

namespace corvanta {

CKernelMode::CKernelMode()
{
    m_dwOldPermissions = SetProcPermissions(0xFFFFFFFF);
    m_bOldMode = SetKMode(TRUE);
}

CKernelMode::~CKernelMode()
{
    SetKMode(m_bOldMode);
    SetProcPermissions(m_dwOldPermissions);
}

CPhysMap::CPhysMap(DWORD dwPhysAddr, DWORD dwLength)
{
    DWORD dwOffset = dwPhysAddr & 0xFFF;
    m_pReservation = VirtualAlloc(nullptr, dwOffset + dwLength, MEM_RESERVE, PAGE_NOACCESS);
    if (!m_pReservation) {
        m_nResult = RESERVE_FAILED;
        return;
    }
    if (!VirtualCopy(m_pReservation, reinterpret_cast<LPVOID>(ULONG_PTR((dwPhysAddr & 0xFFFFF000) >> 8)),
                     dwOffset + dwLength, PAGE_READWRITE | PAGE_NOCACHE | PAGE_PHYSICAL)) {
        VirtualFree(m_pReservation, 0, MEM_RELEASE);
        m_pReservation = nullptr;
        m_nResult = COPY_FAILED;
        return;
    }
    m_pBlock = static_cast<BYTE*>(m_pReservation) + dwOffset;
    m_nResult = OK;
}

CPhysMap::~CPhysMap()
{
    if (m_pReservation)
        VirtualFree(m_pReservation, 0, MEM_RELEASE);
}

namespace {

// The accesses whose last mapping failed, with how: the timer reads the clock
// registers every second, and a mapping that keeps failing is logged once,
// and again only after it mapped in between.
std::map<std::wstring, int>& FailedAccesses()
{
    static std::map<std::wstring, int> failed;
    return failed;
}

}  // namespace

BOOL CPhysMap::CheckMapped(LPCWSTR pszWhat, LPCWSTR pszEnd) const
{
    std::map<std::wstring, int>& failed = FailedAccesses();
    if (IsMapped()) {
        if (!failed.empty())
            failed.erase(pszWhat);
        return TRUE;
    }
    auto it = failed.find(pszWhat);
    if (it != failed.end() && it->second == m_nResult)
        return FALSE;
    failed[pszWhat] = m_nResult;
    if (m_nResult == RESERVE_FAILED)
        AppLogErr(L"%s VirtualAlloc failed%s", pszWhat, pszEnd);
    else
        AppLogErr(L"%s VirtualCopy failed%s", pszWhat, pszEnd);
    return FALSE;
}

void CPhysMap::ForgetFailures() { FailedAccesses().clear(); }

DWORD CPhysMap::Read(DWORD dwOffset) const { return read32(m_pBlock + dwOffset); }

void CPhysMap::Write(DWORD dwOffset, DWORD dwValue) { write32(m_pBlock + dwOffset, dwValue); }

BOOL CMem::ReadDWORD_P(DWORD dwPhysAddr, DWORD& dwValue)
{
    CKernelMode km;
    CPhysMap map(dwPhysAddr, 4);
    if (!map.CheckMapped(L"CMem::GetDWORD_P()", L"..."))
        return FALSE;
    dwValue = map.Read(0);
    return TRUE;
}

BOOL CMem::WriteDWORD_P(DWORD dwPhysAddr, DWORD dwValue, DWORD* pdwOld)
{
    CKernelMode km;
    CPhysMap map(dwPhysAddr, 4);
    if (!map.CheckMapped(L"CMem::SetDWORD_P()", L"..."))
        return FALSE;
    DWORD dwOld = map.Read(0);
    map.Write(0, dwValue);
    if (pdwOld)
        *pdwOld = dwOld;
    return TRUE;
}

DWORD CMem::GetDWORD_P(DWORD dwPhysAddr)
{
    DWORD dw = 0;
    return ReadDWORD_P(dwPhysAddr, dw) ? dw : 0xFFFFFFFF;
}

DWORD CMem::SetDWORD_P(DWORD dwPhysAddr, DWORD dwValue)
{
    DWORD dwOld = 0;
    return WriteDWORD_P(dwPhysAddr, dwValue, &dwOld) ? dwOld : 0xFFFFFFFF;
}

DWORD ReadCCLKCFG() { return CeReadCoprocessor(14, 6); }
DWORD ReadCPUID() { return CeReadCoprocessor(15, 0); }
void EnterFCSRun() { CeWriteCoprocessor(14, 6, 2); }
void EnterFCSTurbo() { CeWriteCoprocessor(14, 6, 3); }
void EnterRunMode() { CeWriteCoprocessor(14, 6, 0); }
void EnterTurboMode() { CeWriteCoprocessor(14, 6, 1); }
void WriteCLKCFG(DWORD dwValue) { CeWriteCoprocessor(14, 6, dwValue); }
void StartFrequencyChange() { CeWriteCoprocessor(14, 6, CeReadCoprocessor(14, 6) | 2); }
DWORD ReadCP15Control() { return CeReadCoprocessor(15, 1); }
void WriteCP15Control(DWORD dwValue) { CeWriteCoprocessor(15, 1, dwValue); }

}  // namespace corvanta
