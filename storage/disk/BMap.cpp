#include "BMap.h"

CBMap::CBMap() : m_pBuffer(NULL), m_dwBufferSize(0), m_dwNumEntries(0) {}

CBMap::~CBMap() { Finalize(); }

BOOL CBMap::Create(DWORD dwNumEntries)
{
    AppLogTrace(L"CBMap::Create(dwNumEntries = %d)...", dwNumEntries);
    BOOL bResult = FALSE;
    if (m_pBuffer != NULL) {
        AppLogErr(L"  Map already created, aborting...");
    } else if (dwNumEntries == 0) {
        AppLogErr(L"  dwNumEntries is NULL, aborting...");
    } else {
        DWORD dwBytes = (DWORD)(((ULONGLONG)dwNumEntries + 7) / 8);
        m_pBuffer = (BYTE*)::LocalAlloc(LPTR, dwBytes);
        if (m_pBuffer == NULL) {
            AppLogErr(L"  Unable to allocate %d bytes for the memory map, aborting...", dwBytes);
        } else {
            m_dwBufferSize = dwBytes;
            m_dwNumEntries = dwNumEntries;
            AppLogNotice(L"  Allocated %d bytes for the memory map (%d elements)...", dwBytes, dwNumEntries);
            InitMap();
            bResult = TRUE;
        }
    }
    AppLogTrace(L"CBMap::Create()");
    return bResult;
}

BOOL CBMap::InitMap()
{
    AppLogTrace(L"CBMap::InitMap(bStatus = %s)...", L"FALSE");
    BOOL bResult = FALSE;
    if (m_pBuffer == NULL) {
        AppLogErr(L"  m_pBuffer is NULL, aborting...");
    } else {
        ZeroMemory(m_pBuffer, m_dwBufferSize);
        bResult = TRUE;
    }
    AppLogTrace(L"CBMap::InitMap()");
    return bResult;
}

void CBMap::SetAt(DWORD dwIndex)
{
    if (m_pBuffer == NULL) {
        AppLogErr(L"CBMap::SetAt() m_pBuffer is NULL, aborting...");
        return;
    }
    if (dwIndex >= m_dwNumEntries) {
        AppLogErr(L"CBMap::SetAt(dwIndex = %d) index out of range...", dwIndex);
        return;
    }
    m_pBuffer[dwIndex / 8] |= (BYTE)(1 << (dwIndex % 8));
}

BOOL CBMap::GetAt(DWORD dwIndex)
{
    if (m_pBuffer == NULL) {
        AppLogErr(L"CBMap::GetAt() m_pBuffer is NULL, aborting...");
        return FALSE;
    }
    if (dwIndex >= m_dwNumEntries) {
        AppLogErr(L"CBMap::GetAt(dwIndex = %d) index out of range...", dwIndex);
        return FALSE;
    }
    return (m_pBuffer[dwIndex / 8] >> (dwIndex % 8)) & 1;
}

void CBMap::Finalize()
{
    AppLogTrace(L"CBMap::Finalize()...");
    if (m_pBuffer != NULL) {
        if (::LocalFree(m_pBuffer) == NULL)
            AppLogNotice(L"  Released the map memory buffer (%d bytes)...", m_dwBufferSize);
        else
            AppLogErr(L"  Error releasing the map memory buffer");
    }
    m_pBuffer = NULL;
    m_dwBufferSize = 0;
    m_dwNumEntries = 0;
    AppLogTrace(L"CBMap::Finalize()");
}
