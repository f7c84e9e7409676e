#include "FATDskIO.h"
#include "Dsk.h"
#include "FATLog.h"

BOOL CFATDskIO::Bind(const DSKINFO* pInfo)
{
    m_hDevice = CDsk::Bind(pInfo->m_pszDeviceName, FALSE);
    if (m_hDevice == 0) {
        AppLogWarn(L"  Could not bind to raw device '%s', aborting...", pInfo->m_pszDeviceName);
        return FALSE;
    }
    m_dwTotalSectors = pInfo->m_dwTotalSectors;
    m_dwBytesPerSector = pInfo->m_dwBytesPerSector ? pInfo->m_dwBytesPerSector : 512;
    return TRUE;
}

BOOL CFATDskIO::Unbind()
{
    if (m_hDevice == 0)
        return FALSE;
    BOOL bResult = CDsk::Unbind(m_hDevice);
    m_hDevice = 0;
    return bResult;
}

BOOL CFATDskIO::ReadSectors(DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, void* pBuffer)
{
    return CDsk::ReadSectors(m_hDevice, dwFirst, dwCount, dwSectorSize, pBuffer);
}

BOOL CFATDskIO::WriteSectors(DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, const void* pBuffer)
{
    return CDsk::WritePattern(m_hDevice, dwFirst, dwCount, dwSectorSize, pBuffer) != 0;
}

BOOL CFATDskIO::ClaimForWriting(BOOL* pbChanged) { return CDsk::ClaimForWriting(m_hDevice, pbChanged); }

BOOL CFATDskIO::Flush() { return ::FlushFileBuffers(m_hDevice); }
