// The volume checker's FAT copies: compared sector by sector, and made
// equal again from the copy the file system reads.
#include "ScanDisk.h"

BOOL CScanDisk::CheckFATs()
{
    AppLogTrace(L"CScanDisk::CheckFATs()...");
    FATVOLUME* pVol = m_pVolume;
    DWORD F = pVol->m_dwFirstFATSector;
    DWORD S = pVol->m_dwSectorsPerFAT;
    DWORD K = pVol->m_dwNumFATs;
    DWORD bps = pVol->m_dwBytesPerSector;
    RaiseEvent(SCANDISK_EVENT_CHECK_FATS, NULL, NULL, 0, S, 0, 0);
    BOOL bResult = TRUE;
    if (K == 0) {
        AppLogErr(L"  Number of FAT copies is wrong, aborting...");
        SetFlags(SCANDISK_ERROR | SCANDISK_BAD_FAT_COUNT);
        RaiseEvent(SCANDISK_EVENT_BAD_FAT_COUNT, NULL, NULL, 0, 0, 0, 0);
        bResult = FALSE;
    } else if (K == 1 || (pVol->m_bFATType == FAT_TYPE_FAT32 && pVol->m_lActiveFAT >= 0)) {
        // With mirroring off only the active copy is kept up to date; the
        // others may differ by design.
        if (K == 1)
            AppLogNotice(L"  Single FAT copy, skipping FAT comparison...");
        else
            AppLogNotice(L"  FAT mirroring is off (active copy %d), skipping FAT comparison...",
                         pVol->m_lActiveFAT + 1);
        RaiseEvent(SCANDISK_EVENT_FATS_SKIPPED, NULL, NULL, 0, 0, 0, 0);
    } else {
        AppLogNotice(L"  %d FAT copies, running an equity check...", K);
        std::vector<BYTE> buf;
        try {
            buf.resize((size_t)K * bps);
        } catch (...) {
            AppLogErr(L"  Not enough memory to do a FAT copy comparison (%d bytes needed), aborting...", K * bps);
            RaiseEvent(SCANDISK_EVENT_FATS_CHECKED, NULL, NULL, 0, 0, 0, 0);
            AppLogTrace(L"CScanDisk::CheckFATs()");
            return FALSE;
        }
        CFATHelper::FlushFATCache(pVol);
        BOOL bMatch = TRUE;
        for (DWORD i = F; i < F + S && !IsAborted(); i++) {
            RaiseEvent(SCANDISK_EVENT_FAT_SECTOR, NULL, NULL, i - F, S, i, F + S);
            BOOL bRead = TRUE;
            for (DWORD k = 0; k < K; k++) {
                if (!CFATHelper::ReadSectors(pVol, i + k * S, 1, buf.data() + (size_t)k * bps)) {
                    AppLogErr(L"  Unable to read sector %d (FAT sector %d) belonging to FAT copy %d, aborting...",
                              i + k * S, i - F, k + 1);
                    bRead = FALSE;
                    break;
                }
            }
            if (!bRead)
                continue;
            for (DWORD o = 0; o < bps; o++) {
                for (DWORD j = 0; j < K; j++) {
                    for (DWORD m = 1; m < K; m++) {
                        BYTE a = buf[(size_t)j * bps + o], b = buf[(size_t)m * bps + o];
                        if (a != b) {
                            bMatch = FALSE;
                            if (m_bVerboseErrors)
                                AppLogErr(
                                    L"  Mismatch between FAT copies %d and %d in sector %d, offset 0x%x [0x%x->0x%x]...",
                                    j + 1, m + 1, i - F, o, a, b);
                        }
                    }
                }
            }
        }
        LogAbortReason();
        if (bMatch) {
            AppLogNotice(L"  FAT copies match");
            RaiseEvent(SCANDISK_EVENT_FATS_MATCH, NULL, NULL, 0, 0, 0, 0);
        } else {
            SetFlags(SCANDISK_ERROR | SCANDISK_FATS_DIFFER);
            RaiseEvent(SCANDISK_EVENT_FATS_DIFFER, NULL, NULL, 0, 0, 0, 0);
            AppLogWarn(L"  FAT copies do not match!");
        }
    }
    RaiseEvent(SCANDISK_EVENT_FATS_CHECKED, NULL, NULL, 0, 0, bResult ? 1 : 0, 0);
    AppLogTrace(L"CScanDisk::CheckFATs()");
    return bResult;
}

// The copy the file system reads (FAT 0; CheckFATs compares FAT32 copies
// only while they are mirrored) is taken as the true one: every other copy
// gets its bytes, sector by sector, only where they differ.
BOOL CScanDisk::FixFATCopies(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::FixFATCopies()...");
    DWORD F = pVol->m_dwFirstFATSector, S = pVol->m_dwSectorsPerFAT, K = pVol->m_dwNumFATs;
    DWORD bps = pVol->m_dwBytesPerSector;
    BOOL bAuto = FALSE, bStop = FALSE;
    if (!Ask(SCANDISK_EVENT_FIX_FATS, NULL, 0, K, S, 0, bAuto, bStop)) {
        AppLogNotice(L"  FAT copies left as they are...");
        AppLogTrace(L"CScanDisk::FixFATCopies()");
        return FALSE;
    }
    AppLogNotice(L"  Writing FAT copy 1 over the other %d %s...", K - 1, Plural(K - 1, L"copy", L"copies"));
    CFATHelper::FlushFATCache(pVol);
    std::vector<BYTE> src(bps), dst(bps);
    BOOL bOK = TRUE;
    DWORD dwWritten = 0;
    for (DWORD i = 0; i < S && !IsAborted(); i++) {
        if (!CFATHelper::ReadSectors(pVol, F + i, 1, src.data())) {
            AppLogErr(L"  Unable to read sector %d (FAT sector %d) belonging to FAT copy %d, aborting...", F + i, i, 1);
            bOK = FALSE;
            break;
        }
        for (DWORD k = 1; k < K; k++) {
            DWORD dwSector = F + k * S + i;
            if (CFATHelper::ReadSectors(pVol, dwSector, 1, dst.data()) && dst == src)
                continue;
            if (!CFATHelper::WriteSectors(pVol, dwSector, 1, src.data())) {
                AppLogErr(L"  Unable to write sector %d (FAT sector %d) of FAT copy %d...", dwSector, i, k + 1);
                bOK = FALSE;
            } else {
                dwWritten++;
            }
        }
    }
    if (IsAborted()) {
        LogAbortReason();
        bOK = FALSE;
    }
    if (bOK)
        AppLogNotice(L"  FAT copies repaired, %d %s rewritten", dwWritten, Plural(dwWritten, L"sector", L"sectors"));
    else
        AppLogErr(L"  FAT copies could not be repaired, aborting...");
    RaiseEvent(SCANDISK_EVENT_FATS_FIXED, NULL, NULL, 0, K, dwWritten, bOK ? 1 : 0);
    AppLogTrace(L"CScanDisk::FixFATCopies()");
    return bOK;
}

namespace {

// The bit of the second FAT entry that says the volume was shut down
// cleanly; the one below it says it met no hard error. FAT12 has neither.
DWORD CleanShutdownBit(const FATVOLUME* pVol)
{
    switch (pVol->m_bFATType) {
    case FAT_TYPE_FAT16:
        return 0x8000;
    case FAT_TYPE_FAT32:
        return 0x08000000;
    default:
        return 0;
    }
}

DWORD CleanBits(const FATVOLUME* pVol) { return CleanShutdownBit(pVol) | (CleanShutdownBit(pVol) >> 1); }

}  // namespace

DWORD CScanDisk::ExpectedMediaEntry() const
{
    DWORD dwFill = m_pVolume->m_bFATType == FAT_TYPE_FAT12   ? 0xF00
                   : m_pVolume->m_bFATType == FAT_TYPE_FAT16 ? 0xFF00
                                                             : 0x0FFFFF00;
    return dwFill | m_pVolume->m_bMedia;
}

BOOL CScanDisk::CheckFATHead()
{
    AppLogTrace(L"CScanDisk::CheckFATHead()...");
    FATVOLUME* pVol = m_pVolume;
    DWORD dwExpected = ExpectedMediaEntry();
    CFATHelper::FlushFATCache(pVol);
    for (DWORD k = 0; k < pVol->m_dwNumFATs; k++) {
        DWORD v = 0;
        if (!CFATHelper::GetFATClusterValue(pVol, 0, &v, (LONG)k)) {
            AppLogErr(L"  Unable to read the first entry of FAT copy %d...", k + 1);
            continue;
        }
        if (v == dwExpected)
            continue;
        AppLogWarn(L"  The first entry of FAT copy %d holds 0x%x instead of 0x%x...", k + 1, v, dwExpected);
        SetFlags(SCANDISK_ERROR | SCANDISK_BAD_MEDIA_ENTRY);
        m_arrBadMediaCopies.push_back(k);
        RaiseEvent(SCANDISK_EVENT_BAD_MEDIA_ENTRY, NULL, NULL, k, v, dwExpected, 0);
    }
    DWORD dwClean = CleanBits(pVol), v = 0;
    if (dwClean && CFATHelper::GetFATClusterValue(pVol, 1, &v) && (v & dwClean) != dwClean) {
        BOOL bDirty = (v & CleanShutdownBit(pVol)) == 0;
        BOOL bHardError = (v & (CleanShutdownBit(pVol) >> 1)) == 0;
        AppLogWarn(L"  The volume is marked as%s%s...", bDirty ? L" not shut down cleanly" : L"",
                   bHardError ? L" having met a hard error" : L"");
        SetFlags(SCANDISK_ERROR | SCANDISK_VOLUME_DIRTY);
        RaiseEvent(SCANDISK_EVENT_VOLUME_DIRTY, NULL, NULL, bDirty ? 1 : 0, bHardError ? 1 : 0, 0, 0);
    }
    AppLogTrace(L"CScanDisk::CheckFATHead()");
    return TRUE;
}

BOOL CScanDisk::FixMediaEntries(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::FixMediaEntries()...");
    DWORD count = (DWORD)m_arrBadMediaCopies.size();
    BOOL bAuto = FALSE, bStop = FALSE;
    if (Ask(SCANDISK_EVENT_FIX_MEDIA_ENTRY, NULL, 0, count, ExpectedMediaEntry(), 0, bAuto, bStop)) {
        for (DWORD k : m_arrBadMediaCopies) {
            BOOL bOK = CFATHelper::SetFATClusterValue(pVol, 0, ExpectedMediaEntry(), (LONG)k);
            if (bOK)
                AppLogNotice(L"  Rewrote the first entry of FAT copy %d...", k + 1);
            else
                AppLogErr(L"  Failed to rewrite the first entry of FAT copy %d...", k + 1);
            m_lCounters[bOK ? SDC_MEDIA_ENTRIES_FIXED : SDC_MEDIA_ENTRIES_FAILED]++;
            RaiseEvent(SCANDISK_EVENT_MEDIA_ENTRY_FIXED, NULL, NULL, k, count, ExpectedMediaEntry(), bOK ? 1 : 0);
        }
        CFATHelper::FlushFATCache(pVol);
    }
    AppLogTrace(L"CScanDisk::FixMediaEntries()");
    return TRUE;
}

// Called once the run left the volume consistent: only then is it clean.
BOOL CScanDisk::ClearDirtyFlag(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::ClearDirtyFlag()...");
    BOOL bAuto = FALSE, bStop = FALSE, bOK = FALSE;
    DWORD v = 0;
    if (Ask(SCANDISK_EVENT_FIX_VOLUME_DIRTY, NULL, 0, 0, 0, 0, bAuto, bStop) &&
        CFATHelper::GetFATClusterValue(pVol, 1, &v)) {
        bOK = CFATHelper::SetFATClusterValueAll(pVol, 1, v | CleanBits(pVol)) && CFATHelper::FlushFATCache(pVol);
        if (bOK)
            AppLogNotice(L"  Marked the volume as shut down cleanly...");
        else
            AppLogErr(L"  Failed to mark the volume as shut down cleanly...");
        RaiseEvent(SCANDISK_EVENT_VOLUME_DIRTY_CLEARED, NULL, NULL, 0, 0, 0, bOK ? 1 : 0);
    }
    AppLogTrace(L"CScanDisk::ClearDirtyFlag()");
    return bOK;
}
