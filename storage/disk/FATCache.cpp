// The FAT sector cache: one copy of the FAT held whole (static, read at once
// or on demand) or in reference-counted sector slots (dynamic), written back
// at flush time or through at once.
#include "FATHelper.h"
#include "FATLog.h"

#include <cstring>

IFSNotify* FATGetNotify();

namespace {

LPCWSTR Bool(BOOL b) { return b ? L"TRUE" : L"FALSE"; }

void Notify(DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwV1, DWORD dwV2)
{
    if (IFSNotify* p = FATGetNotify())
        p->Notify(NULL, NULL, dwPos, dwTotal, dwEvent, dwV1, dwV2);
}

DWORD FirstCached(FATVOLUME* pVol) { return pVol->m_dwFirstFATSector + pVol->m_dwCachedFAT * pVol->m_dwSectorsPerFAT; }

BOOL InCachedCopy(FATVOLUME* pVol, DWORD s)
{
    DWORD first = FirstCached(pVol);
    return s >= first && s < first + pVol->m_dwSectorsPerFAT;
}

DWORD StatusMapSize(FATVOLUME* pVol) { return pVol->m_dwSectorsPerFAT / 8 + 1; }

BOOL GetBit(const BYTE* map, DWORD i) { return (map[i / 8] >> (i % 8)) & 1; }
void SetBit(BYTE* map, DWORD i) { map[i / 8] |= (BYTE)(1 << (i % 8)); }
void ClearBit(BYTE* map, DWORD i) { map[i / 8] &= (BYTE) ~(1 << (i % 8)); }

BYTE* DirtyMap(FATVOLUME* pVol) { return pVol->m_pFATStatus; }
BYTE* LoadedMap(FATVOLUME* pVol) { return pVol->m_pFATStatus + StatusMapSize(pVol); }

BYTE* SlotData(FATVOLUME* pVol, DWORD i) { return pVol->m_pFATBuffer + i * pVol->m_dwBytesPerSector; }
BYTE* ScratchSector(FATVOLUME* pVol) { return SlotData(pVol, pVol->m_dwFATSlots); }
BYTE* RunArea(FATVOLUME* pVol) { return SlotData(pVol, pVol->m_dwFATSlots + 1); }

void FreeAndNull(void* pp)
{
    void** p = (void**)pp;
    if (*p && ::LocalFree(*p) != NULL)
        AppLogErr(L"  Error releasing the memory for the FAT cache buffer...");
    *p = NULL;
}

}  // namespace

BOOL CFATHelper::InitCaches(FATVOLUME* pVol)
{
    AppLogTrace(L"CFATHelper::InitCaches()...");
    const FATSETTINGS& s = Settings();
    if (s.m_bCacheFAT)
        InitFATCache(pVol, pVol->m_lActiveFAT < 0 ? 0 : (DWORD)pVol->m_lActiveFAT, s.m_bFATCacheIsDynamic,
                     s.m_bFATCacheIsWriteBack, s.m_bFATCacheIsReadOnDemand);
    else
        AppLogNotice(L"  FAT cache is not enabled, skipping...");
    if (s.m_bCacheClusters)
        InitClustCache(pVol);
    else
        AppLogNotice(L"  Cluster cache is not enabled, skipping...");
    AppLogTrace(L"CFATHelper::InitCaches()");
    return TRUE;
}

BOOL CFATHelper::InitFATCache(FATVOLUME* pVol, DWORD dwFAT, BOOL bDynamic, BOOL bWriteBack, BOOL bReadOnDemand)
{
    AppLogTrace(L"CFATHelper::InitFATCache(dwActiveFAT = %d, bDynamic = %s, bWriteBack = %s, bReadOnDemand = %s)...",
                dwFAT, Bool(bDynamic), Bool(bWriteBack), Bool(bReadOnDemand));
    const FATSETTINGS& set = Settings();
    BOOL bResult = FALSE;
    DWORD bps = pVol->m_dwBytesPerSector;
    if (pVol->m_bFATCached) {
        AppLogWarn(L"  Warning, the FAT is already cached!");
        goto done;
    }
    pVol->m_dwFATHits = pVol->m_dwFATMisses = 0;
    pVol->m_pFATBuffer = NULL;
    pVol->m_pFATSlotTable = NULL;
    pVol->m_dwFATSlots = 0;
    pVol->m_bFATCacheDynamic = FALSE;
    pVol->m_bFATReadOnDemand = FALSE;
    pVol->m_pFATStatus = (BYTE*)::LocalAlloc(LPTR, StatusMapSize(pVol) * 2);
    if (pVol->m_pFATStatus == NULL) {
        AppLogNotice(L"  Failed to allocate %d bytes to cache the FAT status buffer, aborting...",
                     StatusMapSize(pVol) * 2);
        goto done;
    }
    pVol->m_bFATWriteBack = bWriteBack;

    if (!bDynamic) {
        DWORD dwSize = pVol->m_dwSectorsPerFAT * bps;
        pVol->m_pFATBuffer = (BYTE*)::LocalAlloc(LPTR, dwSize);
        if (pVol->m_pFATBuffer == NULL) {
            AppLogNotice(
                L"  Failed to allocate %d bytes to cache the FAT buffer, will try to allocate a dynamic FAT cache...",
                dwSize);
        } else {
            AppLogNotice(L"  Allocated %d bytes to cache the FAT buffer...", dwSize);
            pVol->m_dwCachedFAT = dwFAT;
            pVol->m_bFATReadOnDemand = bReadOnDemand;
            if (bReadOnDemand) {
                AppLogNotice(L"  FAT sectors will be cached on demand");
                pVol->m_bFATCached = TRUE;
                bResult = TRUE;
                goto done;
            }
            DWORD first = FirstCached(pVol);
            DWORD spf = pVol->m_dwSectorsPerFAT;
            Notify(first, spf, FSN_FAT_READ_START, 0, 0);
            AppLogNotice(L"  Reading FAT %d (sectors %d to %d) in cache...", dwFAT, first, first + spf);
            BOOL bOK = TRUE;
            for (DWORD i = 0; i < spf && bOK; i += 16) {
                DWORD n = spf - i < 16 ? spf - i : 16;
                Notify(first + i, spf, FSN_FAT_READ_PROGRESS, 16, 0);
                bOK = ReadSectors(pVol, first + i, n, pVol->m_pFATBuffer + i * bps);
            }
            if (bOK)
                Notify(spf, spf, FSN_FAT_READ_END, 16, 0);
            if (!bOK) {
                AppLogNotice(L"  Failed to cache the FAT");
                FreeAndNull(&pVol->m_pFATBuffer);
                FreeAndNull(&pVol->m_pFATStatus);
                pVol->m_bFATCached = FALSE;
                pVol->m_bFATWriteBack = FALSE;
                goto done;
            }
            AppLogNotice(L"  FAT cached successfully");
            pVol->m_bFATCached = TRUE;
            bResult = TRUE;
            goto done;
        }
    }

    {
        AppLogNotice(L"  Will attempt to allocate a dynamic FAT cache buffer...");
        DWORD n = pVol->m_dwSectorsPerFAT < set.m_dwFATCacheInitialSize ? pVol->m_dwSectorsPerFAT
                                                                        : set.m_dwFATCacheInitialSize;
        DWORD dwMin = set.m_dwFATCacheMinSize;
        // A FAT smaller than the minimum still gets a slot per sector.
        if (n < dwMin)
            dwMin = n;
        while (n >= dwMin && n > 0) {
            DWORD dwSize = bps * (n + set.m_dwMaxSeqSectorsInCache + 1);
            AppLogNotice(L"  Trying with a %d byte buffer...", dwSize);
            BYTE* pBuf = (BYTE*)::LocalAlloc(LPTR, dwSize);
            DWORD* pTable = (DWORD*)::LocalAlloc(LPTR, 2 * n * sizeof(DWORD));
            if (pBuf && pTable) {
                pVol->m_pFATBuffer = pBuf;
                pVol->m_pFATSlotTable = pTable;
                pVol->m_dwCachedFAT = dwFAT;
                pVol->m_bFATCacheDynamic = TRUE;
                pVol->m_dwFATSlots = n;
                pVol->m_bFATCached = TRUE;
                AppLogNotice(L"  Successfuly allocated dynamic FAT cache to hold %d sectors", n);
                bResult = TRUE;
                goto done;
            }
            if (pBuf)
                ::LocalFree(pBuf);
            if (pTable)
                ::LocalFree(pTable);
            n /= 2;
        }
        AppLogWarn(L"  Unable to allocate dynamic FAT cache, slowdown expected...");
        if (::LocalFree(pVol->m_pFATStatus) != NULL)
            AppLogErr(L"  Error releasing the memory for the FAT status buffer...");
        pVol->m_pFATStatus = NULL;
        pVol->m_bFATCached = FALSE;
        pVol->m_bFATWriteBack = FALSE;
    }

done:
    AppLogNotice(pVol->m_bFATCached && bWriteBack ? L"  FAT write-back cache mode is ON"
                                                  : L"  FAT write-through cache mode is ON");
    AppLogTrace(L"CFATHelper::InitFATCache()");
    return bResult;
}

BYTE* CFATHelper::FindSectorInCache(FATVOLUME* pVol, DWORD dwSector)
{
    for (DWORD i = 0; i < pVol->m_dwFATSlots; i++) {
        if (pVol->m_pFATSlotTable[i] == dwSector) {
            pVol->m_pFATSlotTable[pVol->m_dwFATSlots + i]++;
            pVol->m_dwFATHits++;
            return SlotData(pVol, i);
        }
    }
    pVol->m_dwFATMisses++;
    return NULL;
}

// Puts a sector into a slot and returns the slot. A dirty victim whose write
// fails is kept (its change would otherwise be lost) and the placement fails.
BYTE* CFATHelper::PlaceSectorInCache(FATVOLUME* pVol, DWORD dwSector, const BYTE* pBytes)
{
    const FATSETTINGS& set = Settings();
    DWORD n = pVol->m_dwFATSlots;
    DWORD* numbers = pVol->m_pFATSlotTable;
    DWORD* counts = pVol->m_pFATSlotTable + n;
    DWORD dwFree = 0xFFFFFFFF, dwLess = 0xFFFFFFFF;
    for (DWORD i = 0; i < n; i++) {
        if (numbers[i] == dwSector) {
            counts[i] += set.m_dwFATCacheHitRefCountIncrease;
            return SlotData(pVol, i);
        }
        if (numbers[i] == 0) {
            if (dwFree == 0xFFFFFFFF)
                dwFree = i;
        } else if (dwLess == 0xFFFFFFFF || counts[i] < counts[dwLess]) {
            dwLess = i;
        }
    }
    DWORD dwSlot = dwFree;
    if (dwSlot == 0xFFFFFFFF) {
        if (dwLess == 0xFFFFFFFF) {
            AppLogErr(L"  dwLessUsed and dwFree are both -1 in PlaceSectorInCache()!");
            return NULL;
        }
        for (DWORD i = 0; i < n; i++)
            for (DWORD k = 0; k < set.m_dwFATCacheRefAgeDecrease && counts[i] > set.m_dwFATCacheRefMinAge; k++)
                counts[i]--;
        dwSlot = dwLess;
        DWORD victim = numbers[dwSlot];
        if (InCachedCopy(pVol, victim) && GetBit(DirtyMap(pVol), victim - FirstCached(pVol))) {
            if (!WriteFATSector(pVol, victim, SlotData(pVol, dwSlot))) {
                AppLogWarn(L"  Warning, sector %d was not flushed!", victim);
                return NULL;
            }
            ClearBit(DirtyMap(pVol), victim - FirstCached(pVol));
        }
    }
    memcpy(SlotData(pVol, dwSlot), pBytes, pVol->m_dwBytesPerSector);
    numbers[dwSlot] = dwSector;
    counts[dwSlot] = set.m_dwFATCacheRefCountNew;
    return SlotData(pVol, dwSlot);
}

BYTE* CFATHelper::GetFATSectorFromCache(FATVOLUME* pVol, DWORD dwSector)
{
    if (!InCachedCopy(pVol, dwSector)) {
        pVol->m_dwFATMisses++;
        DWORD first = FirstCached(pVol);
        AppLogWarn(L"  Warning, out of range sector number (%d) to GetFATSectorFromCache (FAT is %d to %d)!!", dwSector,
                   first, first + pVol->m_dwSectorsPerFAT);
        return NULL;
    }
    if (pVol->m_bFATCacheDynamic) {
        if (BYTE* p = FindSectorInCache(pVol, dwSector))
            return p;
        if (!ReadSectors(pVol, dwSector, 1, ScratchSector(pVol))) {
            AppLogErr(L"  Failed to read FAT sector %d, aborting...", dwSector);
            return NULL;
        }
        return PlaceSectorInCache(pVol, dwSector, ScratchSector(pVol));
    }
    DWORD idx = dwSector - FirstCached(pVol);
    BYTE* p = pVol->m_pFATBuffer + idx * pVol->m_dwBytesPerSector;
    if (pVol->m_bFATReadOnDemand && !GetBit(LoadedMap(pVol), idx)) {
        pVol->m_dwFATMisses++;
        if (!ReadSectors(pVol, dwSector, 1, p))
            return NULL;
        SetBit(LoadedMap(pVol), idx);
        return p;
    }
    pVol->m_dwFATHits++;
    return p;
}

BYTE* CFATHelper::GetFATSectorsFromCache(FATVOLUME* pVol, DWORD dwSector, DWORD dwCount)
{
    if (!pVol->m_bFATCached) {
        AppLogWarn(L"  Warning, attempted to GetFATSectorFromCache but FAT is not cached!");
        return NULL;
    }
    if (!InCachedCopy(pVol, dwSector)) {
        pVol->m_dwFATMisses++;
        DWORD first = FirstCached(pVol);
        AppLogWarn(
            L"  Warning, attempted to GetFATSectorFromCache using an out-of-range FAT sector number (%d, FAT is %d to %d)!",
            dwSector, first, first + pVol->m_dwSectorsPerFAT);
        return NULL;
    }
    // A run reaching past the copy would hand out bytes of another area.
    if (dwCount > 1 && !InCachedCopy(pVol, dwSector + dwCount - 1))
        dwCount = FirstCached(pVol) + pVol->m_dwSectorsPerFAT - dwSector;
    DWORD bps = pVol->m_dwBytesPerSector;
    if (pVol->m_bFATCacheDynamic) {
        if (dwCount == 1)
            return GetFATSectorFromCache(pVol, dwSector);
        if (dwCount > Settings().m_dwMaxSeqSectorsInCache) {
            AppLogErr(
                L"  Error, cannot get a pointer to a buffer with more than %d sequential sectors in dynamic FAT cache mode!",
                Settings().m_dwMaxSeqSectorsInCache);
            return NULL;
        }
        for (DWORD i = 0; i < dwCount; i++) {
            BYTE* p = GetFATSectorFromCache(pVol, dwSector + i);
            // An unreadable sector must not leave stale bytes in the run.
            if (p == NULL)
                return NULL;
            memcpy(RunArea(pVol) + i * bps, p, bps);
        }
        return RunArea(pVol);
    }
    if (pVol->m_bFATReadOnDemand) {
        for (DWORD i = 0; i < dwCount; i++)
            if (GetFATSectorFromCache(pVol, dwSector + i) == NULL)
                return NULL;
    } else {
        pVol->m_dwFATHits++;
    }
    return pVol->m_pFATBuffer + (dwSector - FirstCached(pVol)) * bps;
}

BOOL CFATHelper::WriteFATSector(FATVOLUME* pVol, DWORD dwSector, const BYTE* pBytes)
{
    if (!WriteSectors(pVol, dwSector, 1, pBytes)) {
        AppLogErr(L"  Failed writting sector FAT sector %d, aborting...", dwSector);
        return FALSE;
    }
    return TRUE;
}

BOOL CFATHelper::MarkFATCacheDirty(FATVOLUME* pVol, DWORD dwSector)
{
    if (!pVol->m_bFATCached)
        return TRUE;
    DWORD first = FirstCached(pVol);
    if (!InCachedCopy(pVol, dwSector)) {
        AppLogWarn(L"  Warning, out of range sector number (%d) to MarkFATCacheDirty (FAT is %d to %d)!!", dwSector,
                   first, first + pVol->m_dwSectorsPerFAT);
        return FALSE;
    }
    SetBit(DirtyMap(pVol), dwSector - first);
    if (pVol->m_bFATWriteBack)
        return TRUE;
    BYTE* p;
    if (pVol->m_bFATCacheDynamic) {
        p = FindSectorInCache(pVol, dwSector);
        if (p == NULL) {
            AppLogWarn(L"  Warning, tried to flush a sector (%d) that was not found in the dynamic cache buffer!",
                       dwSector);
            return TRUE;
        }
    } else {
        p = pVol->m_pFATBuffer + (dwSector - first) * pVol->m_dwBytesPerSector;
    }
    if (!WriteSectors(pVol, dwSector, 1, p)) {
        AppLogWarn(L"  Warning, could not flush sector %d, write-through mode!", dwSector);
        return FALSE;
    }
    ClearBit(DirtyMap(pVol), dwSector - first);
    return TRUE;
}

BOOL CFATHelper::FlushFATCache(FATVOLUME* pVol)
{
    AppLogTrace(L"CFATHelper::FlushFATCache()...");
    if (!pVol->m_bFATCached || !pVol->m_bFATWriteBack) {
        AppLogNotice(L"  Not in write-back mode...");
        AppLogTrace(L"CFATHelper::FlushFATCache()");
        return TRUE;
    }
    Notify(0, 0, FSN_FAT_FLUSH, 0, 0);
    BOOL bResult = TRUE;
    DWORD dwCount = 0;
    DWORD first = FirstCached(pVol);
    DWORD dwSingleFrom = 0;
    for (DWORD i = 0; i < pVol->m_dwSectorsPerFAT; i++) {
        if (!GetBit(DirtyMap(pVol), i))
            continue;
        if (!pVol->m_bFATCacheDynamic && i >= dwSingleFrom) {
            // Neighbouring dirty sectors lie side by side in the buffer: one
            // write for the stretch, sector by sector only when that fails.
            DWORD n = 1;
            while (i + n < pVol->m_dwSectorsPerFAT && GetBit(DirtyMap(pVol), i + n))
                n++;
            if (n > 1 && WriteSectors(pVol, first + i, n, pVol->m_pFATBuffer + i * pVol->m_dwBytesPerSector)) {
                for (DWORD k = 0; k < n; k++)
                    ClearBit(DirtyMap(pVol), i + k);
                dwCount += n;
                i += n - 1;
                continue;
            }
            dwSingleFrom = i + n;
        }
        BYTE* p;
        if (pVol->m_bFATCacheDynamic) {
            // A lookup, not a use: keep the statistics and counts honest.
            p = NULL;
            for (DWORD k = 0; k < pVol->m_dwFATSlots; k++)
                if (pVol->m_pFATSlotTable[k] == first + i)
                    p = SlotData(pVol, k);
            if (p == NULL) {
                AppLogWarn(L"  Warning, tried to flush a sector (%d) that was not found in the dynamic cache buffer!",
                           first + i);
                continue;
            }
        } else {
            p = pVol->m_pFATBuffer + i * pVol->m_dwBytesPerSector;
        }
        if (WriteFATSector(pVol, first + i, p)) {
            ClearBit(DirtyMap(pVol), i);
            dwCount++;
        } else {
            AppLogWarn(L"  Warning, sector %d was not flushed!", first + i);
            bResult = FALSE;
        }
    }
    AppLogNotice(L"  %d %s flushed", dwCount, dwCount == 1 ? L"sector" : L"sectors");
    // The other copies follow only a cached copy that reached the card whole.
    if (bResult && !FlushMirrorPending(pVol))
        bResult = FALSE;
    AppLogTrace(L"CFATHelper::FlushFATCache()");
    return bResult;
}

BOOL CFATHelper::HasUnflushedFAT(FATVOLUME* pVol)
{
    if (!pVol->m_bFATCached || !pVol->m_bFATWriteBack)
        return FALSE;
    if (!pVol->m_arrMirrorPending.empty())
        return TRUE;
    const BYTE* map = DirtyMap(pVol);
    for (DWORD i = 0; i < StatusMapSize(pVol); i++)
        if (map[i])
            return TRUE;
    return FALSE;
}

// After the cached copy changed on the card behind the cache's back: what
// the cache holds is dropped (or read again) so that it shows the card.
void CFATHelper::DiscardFATCache(FATVOLUME* pVol)
{
    if (!pVol->m_bFATCached)
        return;
    memset(pVol->m_pFATStatus, 0, StatusMapSize(pVol) * 2);
    pVol->m_arrMirrorPending.clear();
    if (pVol->m_bFATCacheDynamic) {
        memset(pVol->m_pFATSlotTable, 0, 2 * pVol->m_dwFATSlots * sizeof(DWORD));
        return;
    }
    if (pVol->m_bFATReadOnDemand)
        return;
    DWORD first = FirstCached(pVol), spf = pVol->m_dwSectorsPerFAT, bps = pVol->m_dwBytesPerSector;
    for (DWORD i = 0; i < spf; i += 16) {
        DWORD n = spf - i < 16 ? spf - i : 16;
        if (!ReadSectors(pVol, first + i, n, pVol->m_pFATBuffer + i * bps)) {
            // Read on demand from here on: no sector is taken from the buffer unread.
            AppLogWarn(L"  Warning, could not read the FAT again, sectors will be read when needed...");
            pVol->m_bFATReadOnDemand = TRUE;
            return;
        }
    }
}

FATCACHESTATS CFATHelper::GetCacheStats(const FATVOLUME* pVol)
{
    FATCACHESTATS st = {};
    if (pVol == NULL || !pVol->m_bOpen)
        return st;
    st.m_bFATCached = pVol->m_bFATCached;
    if (st.m_bFATCached) {
        st.m_bFATCacheDynamic = pVol->m_bFATCacheDynamic;
        st.m_bFATReadOnDemand = pVol->m_bFATReadOnDemand;
        st.m_bFATWriteBack = pVol->m_bFATWriteBack;
        // A dynamic cache holds its slots' sectors, a full one the whole FAT.
        DWORD dwSectors = pVol->m_bFATCacheDynamic ? pVol->m_dwFATSlots : pVol->m_dwSectorsPerFAT;
        st.m_dwFATCacheBytes = dwSectors * pVol->m_dwBytesPerSector;
    }
    st.m_dwFATHits = pVol->m_dwFATHits;
    st.m_dwFATMisses = pVol->m_dwFATMisses;
    st.m_qwClusterCacheBytes = (ULONGLONG)pVol->GetClusterSize() * pVol->m_dwClustSlots;
    st.m_dwClustHits = pVol->m_dwClustHits;
    st.m_dwClustMisses = pVol->m_dwClustMisses;
    return st;
}

BOOL CFATHelper::ReleaseFATCache(FATVOLUME* pVol)
{
    AppLogTrace(L"CFATHelper::ReleaseFATCache()");
    if (!pVol->m_bFATCached) {
        AppLogWarn(L"  Warning, the FAT is not cached!");
        AppLogTrace(L"CFATHelper::ReleaseFATCache()");
        return FALSE;
    }
    BOOL bResult = TRUE;
    AppLogNotice(L"  Releasing FAT cache buffers...");
    if (pVol->m_pFATBuffer && ::LocalFree(pVol->m_pFATBuffer) != NULL) {
        AppLogErr(L"  Error releasing the memory for the FAT cache buffer...");
        bResult = FALSE;
    }
    pVol->m_pFATBuffer = NULL;
    if (pVol->m_pFATStatus && ::LocalFree(pVol->m_pFATStatus) != NULL) {
        AppLogErr(L"  Error releasing the memory for the FAT dirty buffer...");
        bResult = FALSE;
    }
    pVol->m_pFATStatus = NULL;
    if (pVol->m_pFATSlotTable)
        ::LocalFree(pVol->m_pFATSlotTable);
    pVol->m_pFATSlotTable = NULL;
    pVol->m_arrMirrorPending.clear();
    if (bResult)
        AppLogNotice(L"  Buffers released successfully");
    DWORD dwTotal = pVol->m_dwFATHits + pVol->m_dwFATMisses;
    AppLogNotice(L"  FAT cache hits: %d, FAT cache misses: %d, FAT cache ratio: %d%%", pVol->m_dwFATHits,
                 pVol->m_dwFATMisses, dwTotal ? (DWORD)((ULONGLONG)pVol->m_dwFATHits * 100 / dwTotal) : 0);
    pVol->m_bFATCached = FALSE;
    pVol->m_bFATCacheDynamic = FALSE;
    pVol->m_dwFATSlots = 0;
    AppLogTrace(L"CFATHelper::ReleaseFATCache()");
    return bResult;
}
