// Bad-sector recovery over the raw device of a mounted FAT volume.
#include "DskTools.h"

#include "FATHelper.h"
#include "FSUtil.h"
#include "StorageSettings.h"
#include "SystemError.h"

#include <string.h>

namespace {

const int READ_ATTEMPTS = 5;
const DWORD RATE_INTERVAL_MS = 10000;
// Sectors per read of the scan; a block that fails is read again sector by sector.
const DWORD SCAN_BLOCK_SECTORS = 256;

BOOL AllBytes(const BYTE* p, DWORD n, BYTE b)
{
    for (DWORD i = 0; i < n; i++)
        if (p[i] != b)
            return FALSE;
    return TRUE;
}

}  // namespace

CDskTools::CDskTools()
    : m_pNotify(NULL),
      m_bAbort(FALSE),
      m_dwSectorsProcessed(0xFFFFFFFF),
      m_dwSectorsToCheck(0xFFFFFFFF),
      m_bViewBusy(FALSE)
{
}

CDskTools::~CDskTools() {}

void CDskTools::Notify(DWORD dwEvent, DWORD dwPos, DWORD dwTotal, DWORD dwValue1, DWORD dwValue2)
{
    if (m_pNotify)
        m_pNotify->Notify(NULL, NULL, dwPos, dwTotal, dwEvent, dwValue1, dwValue2);
}

void CDskTools::RecoverBadSectors(LPCWSTR pszResource)
{
    AppLogTrace(L"CDskTools::RecoverBadSectors(strResource = '%s')...", pszResource);
    m_bViewBusy = FALSE;
    FATINFO* pInfo = CFSUtil::GetVolumeFIByName(pszResource);
    if (pInfo == NULL) {
        AppLogErr(L" Not FATINFO for '%s', aborting...", pszResource);
        Notify(DSKTOOLS_EVENT_END, 0, 0, 0, 0);
        AppLogTrace(L"CDskTools::RecoverBadSectors()");
        return;
    }
    BOOL bWriteTest = StorageSettings().DSKTOOLS_CFG_WriteTest != 0;
    AppLogNotice(L"  Write/pattern verification is %s...", bWriteTest ? L"ON" : L"OFF");
    DWORD dwIntervalStart = GetTickCount();

    DSKINFO* pDisk = CFSUtil::GetVolumeDI(pszResource);
    if (pDisk == NULL || pDisk->m_pszDeviceName == NULL) {
        AppLogErr(L" Not DSKINFO for '%s', aborting...", pszResource);
        Notify(DSKTOOLS_EVENT_END, 0, 0, 0, 0);
        AppLogTrace(L"CDskTools::RecoverBadSectors()");
        return;
    }

    // The volume is opened only for its layout, then closed, so that the raw
    // device is free for the test: one bound device at a time.
    FATVOLUME vol;
    if (!CFATHelper::FATInit(&vol, pDisk->m_pszDeviceName)) {
        AppLogErr(L"  CFATHelper::FATInit('%s') failed, aborting...", pszResource);
        Notify(DSKTOOLS_EVENT_END, 0, 0, 0, 0);
        AppLogTrace(L"CDskTools::RecoverBadSectors()");
        return;
    }
    DWORD dwFirstData = vol.m_dwFirstDataSector;
    // First data sector is an absolute device sector; so is the volume's end.
    DWORD dwEnd = vol.m_dwBootSector + vol.m_dwTotalSectors;
    DWORD dwSectorsPerCluster = vol.m_dwSectorsPerCluster ? vol.m_dwSectorsPerCluster : 1;
    DWORD dwSectorSize = vol.m_dwBytesPerSector;
    CFATHelper::FATClose(&vol);
    if (pDisk->m_dwBytesPerSector)
        dwSectorSize = pDisk->m_dwBytesPerSector;

    // One scan block, then one sector's contents and its pattern.
    BYTE* pBuffer = (BYTE*)LocalAlloc(LPTR, (SCAN_BLOCK_SECTORS + 2) * dwSectorSize);
    if (pBuffer == NULL) {
        Notify(DSKTOOLS_EVENT_END, 0, 0, 0, 0);
        AppLogTrace(L"CDskTools::RecoverBadSectors()");
        return;
    }
    HANDLE hDevice = CDsk::Bind(pDisk->m_pszDeviceName, FALSE);
    if (!hDevice) {
        LocalFree(pBuffer);
        AppLogErr(L"  Could not open '%s', aborting...", pDisk->m_pszDeviceName);
        Notify(DSKTOOLS_EVENT_END, 0, 0, 0, 0);
        AppLogTrace(L"CDskTools::RecoverBadSectors()");
        return;
    }
    // The write test puts back what it reads: the card leaves its file view first.
    if (bWriteTest && !CDsk::ClaimForWriting(hDevice)) {
        AppLogErr(L"  The file view of the card is still writable, the write test is not made...");
        m_bViewBusy = TRUE;
    }

    AppLogNotice(L"  Checking the data area (sectors %d to %d)...", dwFirstData, dwEnd);
    DWORD dwTotal = dwEnd > dwFirstData ? dwEnd - dwFirstData : 0;
    Notify(DSKTOOLS_EVENT_START, 0, dwTotal, 0, 0);
    m_dwSectorsToCheck = dwTotal;
    m_dwSectorsProcessed = 0;

    DWORD dwIntervalFirst = dwFirstData;
    BYTE* pContents = pBuffer + SCAN_BLOCK_SECTORS * dwSectorSize;
    BYTE* pPattern = pContents + dwSectorSize;
    DWORD s = dwFirstData;
    while (s < dwEnd && !m_bAbort) {
        DWORD dwBlock = dwEnd - s < SCAN_BLOCK_SECTORS ? dwEnd - s : SCAN_BLOCK_SECTORS;
        BOOL bBlockRead = CDsk::ReadSectors(hDevice, s, dwBlock, dwSectorSize, pBuffer);
        if (!bBlockRead)
            AppLogWarn(L"  Reading sectors %d to %d failed, checking them one by one...", s, s + dwBlock - 1);
        for (DWORD dwDone = 0; dwDone < dwBlock; dwDone++, s++) {
            if (m_bAbort)
                break;
            m_dwSectorsProcessed++;
            DWORD dwCluster = (s - dwFirstData) / dwSectorsPerCluster + 2;
            DWORD dwPos = s - dwFirstData;
            Notify(DSKTOOLS_EVENT_SECTOR, dwPos, dwTotal, dwCluster, s);
            BYTE* pTest = bWriteTest && !m_bViewBusy ? pPattern : NULL;
            BOOL bPassed;
            if (!bBlockRead) {
                bPassed = RecoverSector(s, dwSectorSize, hDevice, pContents, pTest);
            } else if (pTest) {
                memcpy(pContents, pBuffer + dwDone * dwSectorSize, dwSectorSize);
                bPassed = TestWrites(s, dwSectorSize, hDevice, pContents, pTest);
            } else {
                bPassed = TRUE;
            }
            if (bPassed) {
                Notify(DSKTOOLS_EVENT_PASSED, dwPos, dwTotal, dwCluster, s);
                DWORD dwElapsed = GetTickCount() - dwIntervalStart;
                if (dwElapsed > RATE_INTERVAL_MS) {
                    float fRate = (float)(s - dwIntervalFirst) * 1000.0f / (float)dwElapsed;
                    AppLogNotice(L"  Verified sectors %d thru %d (%.2f sectors/sec)...", dwIntervalFirst, s, fRate);
                    dwIntervalFirst = s;
                    dwIntervalStart = GetTickCount();
                }
            } else {
                Notify(DSKTOOLS_EVENT_FAILED, dwPos, dwTotal, dwCluster, s);
                AppLogErr(L"  Verification of sector %d failed...", s);
            }
        }
    }
    if (dwIntervalFirst != dwEnd) {
        DWORD dwElapsed = GetTickCount() - dwIntervalStart;
        if (dwElapsed == 0)
            dwElapsed = 1;
        // The rate of what was checked: on a stop that is up to the stop sector.
        float fRate = (float)(s - dwIntervalFirst) * 1000.0f / (float)dwElapsed;
        AppLogNotice(L"  Verified sectors %d thru %d (%.2f sectors/sec)...", dwIntervalFirst, s, fRate);
    }
    AppLogNotice(L"  Done checking the data area...");
    LocalFree(pBuffer);
    CDsk::Unbind(hDevice);
    Notify(DSKTOOLS_EVENT_END, 0, 0, 0, 0);
    AppLogTrace(L"CDskTools::RecoverBadSectors()");
}

BOOL CDskTools::TestPattern(DWORD dwSector, DWORD dwSectorSize, HANDLE hDevice, BYTE* pPattern, BYTE bPattern)
{
    LPCWSTR pszPattern = bPattern ? L"0xff" : L"0x00";
    memset(pPattern, bPattern, dwSectorSize);
    if (CDsk::WritePattern(hDevice, dwSector, 1, dwSectorSize, pPattern) == 0) {
        AppLogErr(L"  Error writting pattern %s to sector %d...", pszPattern, dwSector);
        return FALSE;
    }
    if (!CDsk::ReadSectors(hDevice, dwSector, 1, dwSectorSize, pPattern)) {
        AppLogErr(L"  Read error verifying pattern %s in sector %d...", pszPattern, dwSector);
        return FALSE;
    }
    if (!AllBytes(pPattern, dwSectorSize, bPattern)) {
        AppLogErr(L"  Error verifying pattern %s in sector %d...", pszPattern, dwSector);
        return FALSE;
    }
    return TRUE;
}

BOOL CDskTools::RecoverSector(DWORD dwSector, DWORD dwSectorSize, HANDLE hDevice, BYTE* pContents, BYTE* pPattern)
{
    BOOL bRead = FALSE;
    BOOL bAnyFailed = FALSE;
    for (int i = 1; i <= READ_ATTEMPTS && !bRead; i++) {
        bRead = CDsk::ReadSectors(hDevice, dwSector, 1, dwSectorSize, pContents);
        if (!bRead) {
            bAnyFailed = TRUE;
            AppLogWarn(L"  Failed reading sector %d%s...", dwSector,
                       i < READ_ATTEMPTS ? L", will attempt again..." : L" too many times, aborting...");
        }
    }
    if (bAnyFailed) {
        // A sector that needed retries gets no write test: its contents
        // could not be trusted to come back.
        AppLogErr(L"  Sector %d failed the read test...", dwSector);
        return bRead;
    }
    if (pPattern == NULL)
        return TRUE;
    return TestWrites(dwSector, dwSectorSize, hDevice, pContents, pPattern);
}

BOOL CDskTools::TestWrites(DWORD dwSector, DWORD dwSectorSize, HANDLE hDevice, const BYTE* pContents, BYTE* pPattern)
{
    // The first write takes the card's file view away; while the view stays
    // writable every write is refused and the card stays untouched, so there
    // is nothing to test and nothing to restore.
    g_dwLastSystemError = 0;
    memset(pPattern, 0, dwSectorSize);
    BOOL bPassed = TestPattern(dwSector, dwSectorSize, hDevice, pPattern, 0x00);
    if (!bPassed && g_dwLastSystemError == ERROR_SHARING_VIOLATION) {
        AppLogErr(L"  The file view of the card is still writable, the write test is not made...");
        m_bViewBusy = TRUE;
        return TRUE;
    }
    if (bPassed)
        bPassed = TestPattern(dwSector, dwSectorSize, hDevice, pPattern, 0xFF);

    // The previous contents go back after every test, also a failed one.
    if (CDsk::WritePattern(hDevice, dwSector, 1, dwSectorSize, pContents) == 0) {
        AppLogErr(L"  Error restoring contents of sector %d...", dwSector);
        bPassed = FALSE;
    } else if (!CDsk::ReadSectors(hDevice, dwSector, 1, dwSectorSize, pPattern) ||
               memcmp(pPattern, pContents, dwSectorSize) != 0) {
        // The restore is checked: a sector that does not read back its own
        // contents has lost data and must not pass quietly.
        AppLogErr(L"  Error restoring contents of sector %d...", dwSector);
        bPassed = FALSE;
    }
    if (!bPassed)
        AppLogErr(L"  Sector %d failed the write test...", dwSector);
    return bPassed;
}
