// Sector access to a card image file (or any file holding a raw volume).
#pragma once

#include "FATSectorIO.h"

class CFATImageIO : public IFATSectorIO {
public:
    CFATImageIO();
    virtual ~CFATImageIO();

    // Opens the image; bWrite asks for write access as well.
    BOOL Open(LPCWSTR pszPath, BOOL bWrite, DWORD dwBytesPerSector = 512);
    void Close();
    BOOL IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

    virtual BOOL ReadSectors(DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, void* pBuffer);
    virtual BOOL WriteSectors(DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, const void* pBuffer);
    virtual BOOL Flush();
    virtual DWORD GetTotalSectors() { return m_dwTotalSectors; }
    virtual DWORD GetBytesPerSector() { return m_dwBytesPerSector; }

private:
    CFATImageIO(const CFATImageIO&) = delete;
    CFATImageIO& operator=(const CFATImageIO&) = delete;

    HANDLE m_hFile;
    DWORD m_dwTotalSectors;
    DWORD m_dwBytesPerSector;
};
