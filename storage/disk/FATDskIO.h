// Sector access through the program's one bound raw device (CDsk).
#pragma once

#include "FATSectorIO.h"

struct DSKINFO;

class CFATDskIO : public IFATSectorIO {
public:
    CFATDskIO() : m_hDevice(0), m_dwTotalSectors(0), m_dwBytesPerSector(512) {}

    // Binds the raw device of that record; FALSE when it cannot be bound.
    BOOL Bind(const DSKINFO* pInfo);
    // Unbinds it; the result of CDsk::Unbind.
    BOOL Unbind();
    HANDLE GetHandle() const { return m_hDevice; }

    virtual BOOL ReadSectors(DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, void* pBuffer);
    virtual BOOL WriteSectors(DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, const void* pBuffer);
    virtual BOOL Flush();
    virtual BOOL ClaimForWriting(BOOL* pbChanged);
    virtual DWORD GetTotalSectors() { return m_dwTotalSectors; }
    virtual DWORD GetBytesPerSector() { return m_dwBytesPerSector; }

private:
    HANDLE m_hDevice;
    DWORD m_dwTotalSectors;
    DWORD m_dwBytesPerSector;
};
