// The cluster cache: recently read clusters (above all directory clusters)
// in reference-counted slots. It holds only what the device holds.
#include "FATHelper.h"
#include "FATLog.h"

#include <cstring>

BOOL CFATHelper::InitClustCache(FATVOLUME* pVol)
{
    AppLogTrace(L"CFATHelper::InitClustCache()...");
    const FATSETTINGS& set = Settings();
    pVol->m_pClustBuffer = NULL;
    pVol->m_pClustSlotTable = NULL;
    pVol->m_dwClustSlots = 0;
    pVol->m_dwClustHits = pVol->m_dwClustMisses = 0;
    DWORD dwSize = pVol->GetClusterSize();
    DWORD n = set.m_dwClusterCacheInitialSize;
    BOOL bResult = FALSE;
    while (n >= set.m_dwClusterCacheMinSize && n > 0) {
        AppLogNotice(L"  Trying with a %d byte buffer...", n * dwSize);
        BYTE* pBuf = (BYTE*)::LocalAlloc(LPTR, (SIZE_T)n * dwSize);
        DWORD* pTable = (DWORD*)::LocalAlloc(LPTR, 2 * n * sizeof(DWORD));
        if (pBuf && pTable) {
            pVol->m_pClustBuffer = pBuf;
            pVol->m_pClustSlotTable = pTable;
            pVol->m_dwClustSlots = n;
            AppLogNotice(L"  Successfuly allocated cluster cache to hold %d clusters", n);
            bResult = TRUE;
            break;
        }
        if (pBuf)
            ::LocalFree(pBuf);
        if (pTable)
            ::LocalFree(pTable);
        n /= 2;
    }
    AppLogTrace(L"CFATHelper::InitClustCache()...");
    return bResult;
}

BOOL CFATHelper::FindClusterInCache(FATVOLUME* pVol, DWORD dwCluster, BYTE* pDest)
{
    for (DWORD i = 0; i < pVol->m_dwClustSlots; i++) {
        if (pVol->m_pClustSlotTable[i] == dwCluster) {
            pVol->m_pClustSlotTable[pVol->m_dwClustSlots + i]++;
            memcpy(pDest, pVol->m_pClustBuffer + (SIZE_T)i * pVol->GetClusterSize(), pVol->GetClusterSize());
            pVol->m_dwClustHits++;
            return TRUE;
        }
    }
    pVol->m_dwClustMisses++;
    return FALSE;
}

void CFATHelper::PlaceClusterInCache(FATVOLUME* pVol, DWORD dwCluster, const BYTE* pBytes)
{
    const FATSETTINGS& set = Settings();
    DWORD n = pVol->m_dwClustSlots;
    DWORD* numbers = pVol->m_pClustSlotTable;
    DWORD* counts = numbers + n;
    DWORD dwFree = 0xFFFFFFFF, dwLess = 0xFFFFFFFF;
    for (DWORD i = 0; i < n; i++) {
        if (numbers[i] == dwCluster) {
            counts[i] += set.m_dwClusterCacheHitRefCountIncrease;
            return;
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
            AppLogErr(L"  dwLessUsed and dwFree are both -1 in PlaceClusterInCache()!");
            return;
        }
        for (DWORD i = 0; i < n; i++)
            for (DWORD k = 0; k < set.m_dwClusterCacheRefAgeDecrease && counts[i] > set.m_dwClusterCacherefMinAge; k++)
                counts[i]--;
        dwSlot = dwLess;
    }
    memcpy(pVol->m_pClustBuffer + (SIZE_T)dwSlot * pVol->GetClusterSize(), pBytes, pVol->GetClusterSize());
    numbers[dwSlot] = dwCluster;
    counts[dwSlot] = set.m_dwClusterCacheRefCountNew;
}

BOOL CFATHelper::ReadCluster(FATVOLUME* pVol, DWORD dwCluster, BYTE* pDest, BOOL bUseCache)
{
    if (pVol->m_dwClustSlots && bUseCache && FindClusterInCache(pVol, dwCluster, pDest))
        return TRUE;
    DWORD s = GetFirstSectorOfCluster(pVol, dwCluster);
    if (s == 0xFFFFFFFF)
        return FALSE;
    if (!ReadSectors(pVol, s, pVol->m_dwSectorsPerCluster, pDest)) {
        AppLogWarn(L"  ReadCluster failed!");
        return FALSE;
    }
    if (pVol->m_dwClustSlots)
        PlaceClusterInCache(pVol, dwCluster, pDest);
    return TRUE;
}

BOOL CFATHelper::WriteCluster(FATVOLUME* pVol, DWORD dwCluster, const BYTE* pBytes)
{
    if (!WriteClusters(pVol, dwCluster, 1, pBytes)) {
        AppLogWarn(L"  WriteCluster failed!");
        return FALSE;
    }
    return TRUE;
}

// A run read for a move comes from the device and stays out of the cache:
// file data would only push out the folder clusters the cache is there for.
BOOL CFATHelper::ReadClusters(FATVOLUME* pVol, DWORD dwFirst, DWORD dwCount, BYTE* pDest)
{
    DWORD s = GetFirstSectorOfCluster(pVol, dwFirst);
    if (s == 0xFFFFFFFF || dwCount == 0 || (ULONGLONG)dwFirst + dwCount - 1 > pVol->GetHighestCluster())
        return FALSE;
    return ReadSectors(pVol, s, dwCount * pVol->m_dwSectorsPerCluster, pDest);
}

BOOL CFATHelper::WriteClusters(FATVOLUME* pVol, DWORD dwFirst, DWORD dwCount, const BYTE* pBytes)
{
    DWORD s = GetFirstSectorOfCluster(pVol, dwFirst);
    if (s == 0xFFFFFFFF || dwCount == 0 || (ULONGLONG)dwFirst + dwCount - 1 > pVol->GetHighestCluster())
        return FALSE;
    BOOL bOK = WriteSectors(pVol, s, dwCount * pVol->m_dwSectorsPerCluster, pBytes);
    // The slots follow the device: new bytes after a good write; after a
    // failed one the device content is unknown, so the slots are dropped.
    DWORD dwSize = pVol->GetClusterSize();
    for (DWORD i = 0; i < pVol->m_dwClustSlots; i++) {
        DWORD c = pVol->m_pClustSlotTable[i];
        if (c < dwFirst || c - dwFirst >= dwCount)
            continue;
        if (bOK)
            memcpy(pVol->m_pClustBuffer + (SIZE_T)i * dwSize, pBytes + (SIZE_T)(c - dwFirst) * dwSize, dwSize);
        else
            pVol->m_pClustSlotTable[i] = pVol->m_pClustSlotTable[pVol->m_dwClustSlots + i] = 0;
    }
    return bOK;
}

BOOL CFATHelper::ReleaseClustCache(FATVOLUME* pVol)
{
    AppLogTrace(L"CFATHelper::ReleaseClustCache()...");
    if (pVol->m_dwClustSlots || pVol->m_pClustBuffer) {
        AppLogNotice(L"  Releasing cluster cache buffers...");
        if (pVol->m_pClustBuffer)
            ::LocalFree(pVol->m_pClustBuffer);
        if (pVol->m_pClustSlotTable)
            ::LocalFree(pVol->m_pClustSlotTable);
        pVol->m_pClustBuffer = NULL;
        pVol->m_pClustSlotTable = NULL;
        pVol->m_dwClustSlots = 0;
        DWORD dwTotal = pVol->m_dwClustHits + pVol->m_dwClustMisses;
        AppLogNotice(L"  Cluster cache hits: %d, cluster cache misses: %d, cluster cache ratio: %d%%",
                     pVol->m_dwClustHits, pVol->m_dwClustMisses,
                     dwTotal ? (DWORD)((ULONGLONG)pVol->m_dwClustHits * 100 / dwTotal) : 0);
    }
    AppLogTrace(L"CFATHelper::ReleaseClustCache()");
    return TRUE;
}
