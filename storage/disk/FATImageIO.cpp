#include "FATImageIO.h"

#include <vector>

CFATImageIO::CFATImageIO() : m_hFile(INVALID_HANDLE_VALUE), m_dwTotalSectors(0), m_dwBytesPerSector(512) {}

CFATImageIO::~CFATImageIO() { Close(); }

BOOL CFATImageIO::Open(LPCWSTR pszPath, BOOL bWrite, DWORD dwBytesPerSector)
{
    Close();
    if (pszPath == NULL || dwBytesPerSector == 0)
        return FALSE;
    DWORD dwAccess = GENERIC_READ | (bWrite ? GENERIC_WRITE : 0);
    m_hFile = ::CreateFileW(pszPath, dwAccess, bWrite ? 0 : FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            NULL);
    if (m_hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_hFile, &size)) {
        Close();
        return FALSE;
    }
    m_dwBytesPerSector = dwBytesPerSector;
    ULONGLONG qwSectors = (ULONGLONG)size.QuadPart / dwBytesPerSector;
    m_dwTotalSectors = qwSectors > 0xFFFFFFFFull ? 0xFFFFFFFF : (DWORD)qwSectors;
    return TRUE;
}

void CFATImageIO::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_dwTotalSectors = 0;
}

static BOOL SeekTo(HANDLE hFile, DWORD dwSector, DWORD dwSectorSize)
{
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)dwSector * dwSectorSize;
    return ::SetFilePointerEx(hFile, pos, NULL, FILE_BEGIN);
}

BOOL CFATImageIO::ReadSectors(DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, void* pBuffer)
{
    if (!IsOpen() || pBuffer == NULL)
        return FALSE;
    // Sectors past the end fail as they do on the device.
    if ((ULONGLONG)dwFirst + dwCount > m_dwTotalSectors) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!SeekTo(m_hFile, dwFirst, dwSectorSize))
        return FALSE;
    DWORD dwWant = dwCount * dwSectorSize, dwDone = 0;
    if (!::ReadFile(m_hFile, pBuffer, dwWant, &dwDone, NULL))
        return FALSE;
    return dwDone == dwWant;
}

BOOL CFATImageIO::WriteSectors(DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, const void* pBuffer)
{
    if (!IsOpen())
        return FALSE;
    if ((ULONGLONG)dwFirst + dwCount > m_dwTotalSectors) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!SeekTo(m_hFile, dwFirst, dwSectorSize))
        return FALSE;
    DWORD dwWant = dwCount * dwSectorSize, dwDone = 0;
    std::vector<BYTE> zeros;
    if (pBuffer == NULL) {
        zeros.assign(dwWant, 0);
        pBuffer = zeros.data();
    }
    if (!::WriteFile(m_hFile, pBuffer, dwWant, &dwDone, NULL))
        return FALSE;
    return dwDone == dwWant;
}

BOOL CFATImageIO::Flush() { return IsOpen() && ::FlushFileBuffers(m_hFile); }
