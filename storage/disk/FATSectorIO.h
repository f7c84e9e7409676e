// The one seam between the FAT engine and the medium: every sector the engine
// reads or writes passes through an IFATSectorIO, so a card image, the bound
// raw device or a test double with injected faults can sit behind a volume.
#pragma once

#include <windows.h>

class IFATSectorIO {
public:
    virtual ~IFATSectorIO() {}
    // Reads dwCount sectors starting at dwFirst into pBuffer.
    virtual BOOL ReadSectors(DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, void* pBuffer) = 0;
    // Writes dwCount sectors from pBuffer; a null buffer writes zeros.
    virtual BOOL WriteSectors(DWORD dwFirst, DWORD dwCount, DWORD dwSectorSize, const void* pBuffer) = 0;
    // Pushes buffered writes down to the medium.
    virtual BOOL Flush() = 0;
    // Before a run reads what it will write back: the medium is taken from
    // whatever else may write it (a card's file view). *pbChanged says that
    // what was read before may differ now. A medium nothing else writes has
    // nothing to do.
    virtual BOOL ClaimForWriting(BOOL* pbChanged)
    {
        *pbChanged = FALSE;
        return TRUE;
    }
    virtual DWORD GetTotalSectors() = 0;
    virtual DWORD GetBytesPerSector() = 0;
};
