// Bad-sector recovery: reads every sector of a FAT volume's data area (with
// retries) and, with the write test on, writes the patterns 0x00 and 0xFF to
// it, reads them back and restores the sector. Results go to an IFSNotify
// observer and the log; the file system is never changed.
#pragma once

#include "FATLog.h"
#include "Dsk.h"
#include "FSNotify.h"

// Observer events of a run.
#define DSKTOOLS_EVENT_START 71
#define DSKTOOLS_EVENT_END 72
#define DSKTOOLS_EVENT_PASSED 73
#define DSKTOOLS_EVENT_FAILED 74
#define DSKTOOLS_EVENT_SECTOR 75

class CDskTools : public CDsk {
public:
    CDskTools();
    virtual ~CDskTools();

    void SetNotify(IFSNotify* pNotify) { m_pNotify = pNotify; }
    void SetAbort(BOOL bAbort) { m_bAbort = bAbort; }

    // Checks the whole data area of the mounted volume named pszResource.
    void RecoverBadSectors(LPCWSTR pszResource);
    // Reads sector dwSector into pContents (5 attempts); with pPattern set, also
    // runs the pattern test and writes the contents back. TRUE when it passed.
    BOOL RecoverSector(DWORD dwSector, DWORD dwSectorSize, HANDLE hDevice, BYTE* pContents, BYTE* pPattern);

    DWORD GetSectorsProcessed() const { return m_dwSectorsProcessed; }
    DWORD GetSectorsToCheck() const { return m_dwSectorsToCheck; }

    IFSNotify* m_pNotify;
    BOOL m_bAbort;
    DWORD m_dwSectorsProcessed;
    DWORD m_dwSectorsToCheck;

private:
    void Notify(DWORD dwEvent, DWORD dwPos, DWORD dwTotal, DWORD dwValue1, DWORD dwValue2);
    // The pattern test of a sector that read as pContents, then its restore.
    BOOL TestWrites(DWORD dwSector, DWORD dwSectorSize, HANDLE hDevice, const BYTE* pContents, BYTE* pPattern);
    // Writes the pattern buffer filled with bPattern and reads it back.
    BOOL TestPattern(DWORD dwSector, DWORD dwSectorSize, HANDLE hDevice, BYTE* pPattern, BYTE bPattern);

    // Set while the card's file view could not be taken away: every write
    // is refused then, so the write test is not made.
    BOOL m_bViewBusy;
};
