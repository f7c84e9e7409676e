// The volume checker's FAT copies: compared sector by sector, and made
// equal again from the copy the file system reads.
#include "ScanDisk.h"
#include "ce/fatlayout.h"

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

namespace {

DWORD DecodeFATEntry(const FATVOLUME* pVol, const BYTE* fat, DWORD c)
{
    switch (pVol->m_bFATType) {
    case FAT_TYPE_FAT12: {
        DWORD v = GetLE16(fat + c + c / 2);
        return (c & 1 ? v >> 4 : v) & 0xFFF;
    }
    case FAT_TYPE_FAT16:
        return GetLE16(fat + 2 * c);
    default:
        return GetLE32(fat + 4 * c) & 0x0FFFFFFF;
    }
}

}  // namespace

// How many directory entries one FAT copy contradicts: chains that meet a
// free or invalid value, run into clusters already walked, or hold fewer or
// more clusters than a file's size needs. The folders are walked through
// that copy's own chains.
DWORD CScanDisk::CountEntriesAtOdds(FATVOLUME* pVol, DWORD dwFAT)
{
    DWORD S = pVol->m_dwSectorsPerFAT, bps = pVol->m_dwBytesPerSector, cb = pVol->GetClusterSize();
    DWORD dwHighest = pVol->GetHighestCluster();
    std::vector<BYTE> fat, unit;
    std::vector<bool> seen;
    try {
        fat.resize((size_t)S * bps + 4);
        unit.resize(cb > bps ? cb : bps);
        seen.assign((size_t)dwHighest + 1, false);
    } catch (...) {
        return 0xFFFFFFFF;
    }
    for (DWORD i = 0; i < S; i += 64) {
        DWORD n = S - i < 64 ? S - i : 64;
        if (!CFATHelper::ReadSectors(pVol, pVol->m_dwFirstFATSector + dwFAT * S + i, n, fat.data() + (size_t)i * bps))
            return 0xFFFFFFFF;
    }
    BOOL b32 = pVol->m_bFATType == FAT_TYPE_FAT32;
    DWORD dwOdds = 0;
    // Walks a chain through this copy; FALSE where the copy contradicts it.
    auto walk = [&](DWORD c, std::vector<DWORD>* pChain) -> BOOL {
        if (c < 2 || c > dwHighest)
            return FALSE;
        for (;;) {
            if (seen[c])
                return FALSE;
            seen[c] = true;
            if (pChain)
                pChain->push_back(c);
            DWORD v = DecodeFATEntry(pVol, fat.data(), c);
            if (CFATHelper::IsEOCValue(pVol, v))
                return TRUE;
            if (v < 2 || v > dwHighest)
                return FALSE;
            c = v;
        }
    };
    // Folders to read: their clusters, or the fixed root's sectors (cluster 0).
    std::vector<std::vector<DWORD>> todo;
    std::vector<DWORD> root;
    if (b32) {
        if (!walk(pVol->m_dwRootCluster, &root))
            dwOdds++;
        todo.push_back(root);
    } else {
        todo.push_back(std::vector<DWORD>());
    }
    while (!todo.empty() && !IsAborted()) {
        std::vector<DWORD> folder = todo.back();
        todo.pop_back();
        BOOL bFixed = !b32 && folder.empty();
        DWORD units = bFixed ? pVol->m_dwRootDirSectors : (DWORD)folder.size();
        BOOL bEnd = FALSE;
        for (DWORD u = 0; u < units && !bEnd; u++) {
            DWORD size = bFixed ? bps : cb;
            DWORD s = bFixed ? pVol->m_dwFirstRootDirSector + u : CFATHelper::GetFirstSectorOfCluster(pVol, folder[u]);
            if (!CFATHelper::ReadSectors(pVol, s, size / bps, unit.data()))
                break;
            for (DWORD o = 0; o + DIR_ENTRY_SIZE <= size; o += DIR_ENTRY_SIZE) {
                const BYTE* e = unit.data() + o;
                if (e[0] == 0) {
                    bEnd = TRUE;
                    break;
                }
                BYTE attr = e[DIR_ATTR];
                if (e[0] == 0xE5 || (attr & FAT_ATTR_LONGNAME) == FAT_ATTR_LONGNAME || (attr & FAT_ATTR_VOLUMEID) ||
                    e[0] == '.')
                    continue;
                DWORD first = GetEntryCluster(e, b32);
                DWORD dwSize = GetLE32(e + DIR_FILESIZE);
                if (first == 0) {
                    if (!(attr & FAT_ATTR_DIRECTORY) && dwSize != 0)
                        dwOdds++;
                    continue;
                }
                std::vector<DWORD> chain;
                if (!walk(first, &chain)) {
                    dwOdds++;
                    continue;
                }
                if (attr & FAT_ATTR_DIRECTORY)
                    todo.push_back(chain);
                else if (chain.size() != ((ULONGLONG)dwSize + cb - 1) / cb)
                    dwOdds++;
            }
        }
    }
    return dwOdds;
}

// The copy that agrees best with the directory entries is taken as the true
// one (the copy the file system reads when they agree equally): every other
// copy gets its bytes, sector by sector, only where they differ. A run cut
// off between the copies leaves either behind, so none is trusted blindly.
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
    CFATHelper::FlushFATCache(pVol);
    DWORD dwSource = pVol->m_lActiveFAT < 0 ? 0 : (DWORD)pVol->m_lActiveFAT;
    DWORD dwBest = CountEntriesAtOdds(pVol, dwSource);
    for (DWORD k = 0; k < K && dwBest != 0; k++) {
        if (k == dwSource)
            continue;
        DWORD dwOdds = CountEntriesAtOdds(pVol, k);
        AppLogNotice(L"  FAT copy %d contradicts %d directory %s...", k + 1, dwOdds, Plural(dwOdds, L"entry", L"entries"));
        if (dwOdds < dwBest) {
            dwBest = dwOdds;
            dwSource = k;
        }
    }
    AppLogNotice(L"  Writing FAT copy %d over the other %d %s...", dwSource + 1, K - 1,
                 Plural(K - 1, L"copy", L"copies"));
    std::vector<BYTE> src(bps), dst(bps);
    BOOL bOK = TRUE;
    DWORD dwWritten = 0;
    for (DWORD i = 0; i < S && !IsAborted(); i++) {
        if (!CFATHelper::ReadSectors(pVol, F + dwSource * S + i, 1, src.data())) {
            AppLogErr(L"  Unable to read sector %d (FAT sector %d) belonging to FAT copy %d, aborting...",
                      F + dwSource * S + i, i, dwSource + 1);
            bOK = FALSE;
            break;
        }
        for (DWORD k = 0; k < K; k++) {
            if (k == dwSource)
                continue;
            DWORD dwSector = F + k * S + i;
            if (CFATHelper::ReadSectors(pVol, dwSector, 1, dst.data()) && dst == src)
                continue;
            CFATHelper::BeginFATChange(pVol);
            if (!CFATHelper::WriteSectors(pVol, dwSector, 1, src.data())) {
                AppLogErr(L"  Unable to write sector %d (FAT sector %d) of FAT copy %d...", dwSector, i, k + 1);
                bOK = FALSE;
            } else {
                dwWritten++;
            }
        }
    }
    // The cache may hold the copy that was just overwritten.
    if (dwWritten)
        CFATHelper::DiscardFATCache(pVol);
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
        m_lCounters[bOK ? SDC_DIRTY_CLEARED : SDC_DIRTY_CLEAR_FAILED]++;
        RaiseEvent(SCANDISK_EVENT_VOLUME_DIRTY_CLEARED, NULL, NULL, 0, 0, 0, bOK ? 1 : 0);
    }
    AppLogTrace(L"CScanDisk::ClearDirtyFlag()");
    return bOK;
}
