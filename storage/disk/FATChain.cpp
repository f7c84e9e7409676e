// FAT entries, cluster positions, chains, free runs, chain moves and copies.
#include "FATHelper.h"
#include "FATLog.h"
#include "ce/fatlayout.h"

#include <algorithm>
#include <cstring>

IFSNotify* FATGetNotify();

namespace {

BYTE* g_pReservedMap = NULL;
DWORD g_dwReservedMapSize = 0;

void Notify(DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwV1, DWORD dwV2)
{
    if (IFSNotify* p = FATGetNotify())
        p->Notify(NULL, NULL, dwPos, dwTotal, dwEvent, dwV1, dwV2);
}

LPCWSTR Bool(BOOL b) { return b ? L"TRUE" : L"FALSE"; }

DWORD ActiveCopy(FATVOLUME* pVol, LONG lFAT)
{
    if (lFAT < 0)
        return pVol->m_lActiveFAT < 0 ? 0 : (DWORD)pVol->m_lActiveFAT;
    return (DWORD)lFAT;
}

DWORD DecodeEntry(FATVOLUME* pVol, const BYTE* p, DWORD dwCluster)
{
    switch (pVol->m_bFATType) {
    case FAT_TYPE_FAT12: {
        DWORD v = GetLE16(p);
        if (dwCluster & 1)
            v >>= 4;
        return v & 0xFFF;
    }
    case FAT_TYPE_FAT16:
        return GetLE16(p);
    default:
        return GetLE32(p) & 0x0FFFFFFF;
    }
}

// Encodes into b0 (the entry's first byte) and b1 (the next byte, which may
// live in the following sector for FAT12).
void EncodeEntry(FATVOLUME* pVol, BYTE* b0, BYTE* b1, BYTE* b2, BYTE* b3, DWORD dwCluster, DWORD v)
{
    switch (pVol->m_bFATType) {
    case FAT_TYPE_FAT12:
        if ((dwCluster & 1) == 0) {
            *b0 = (BYTE)(v & 0xFF);
            *b1 = (BYTE)((*b1 & 0xF0) | ((v >> 8) & 0x0F));
        } else {
            *b0 = (BYTE)((*b0 & 0x0F) | ((v << 4) & 0xF0));
            *b1 = (BYTE)((v >> 4) & 0xFF);
        }
        break;
    case FAT_TYPE_FAT16:
        *b0 = (BYTE)(v & 0xFF);
        *b1 = (BYTE)((v >> 8) & 0xFF);
        break;
    default:
        // The top four bits belong to the volume, not to the link.
        *b0 = (BYTE)(v & 0xFF);
        *b1 = (BYTE)((v >> 8) & 0xFF);
        *b2 = (BYTE)((v >> 16) & 0xFF);
        *b3 = (BYTE)((*b3 & 0xF0) | ((v >> 24) & 0x0F));
        break;
    }
}

DWORD EntryBytes(FATVOLUME* pVol) { return pVol->m_bFATType == FAT_TYPE_FAT32 ? 4 : 2; }

// Entries of a FAT copy outside the cache are changed in stretches of
// sectors, each read and written once: entries fewer than this many sectors
// apart share a stretch, which is at most the second figure long.
const DWORD kStretchGapSectors = 8;
const DWORD kStretchMaxSectors = 128;

// A move reads and writes at most this many bytes at a time.
const DWORD kCopyBufferBytes = 1024 * 1024;

// A free-run search reports its progress once per this many clusters: one
// event per cluster costs more than the search itself.
const DWORD kSearchNotifyClusters = 4096;

// Reads the entries of the active FAT copy in cluster order, a whole cached
// sector at a time where it can, so a scan over the FAT costs no cache lookup
// per entry. FAT12 entries, which can straddle sectors, and copies outside the
// cache go entry by entry. Nothing else may use the cache during the scan: a
// dynamic cache could hand the sector's slot to another sector.
class CEntryScan {
public:
    explicit CEntryScan(FATVOLUME* pVol) : m_pVol(pVol), m_p(NULL), m_dwFirst(0), m_dwEnd(0) {}
    BOOL Get(DWORD k, DWORD* pdwValue)
    {
        if (k < m_dwFirst || k >= m_dwEnd) {
            if (!Load(k))
                return CFATHelper::GetFATClusterValue(m_pVol, k, pdwValue, -1);
        }
        *pdwValue = DecodeEntry(m_pVol, m_p + (k - m_dwFirst) * EntryBytes(m_pVol), k);
        return TRUE;
    }

private:
    BOOL Load(DWORD k)
    {
        m_dwFirst = m_dwEnd = 0;
        FATVOLUME* pVol = m_pVol;
        DWORD dwFAT = ActiveCopy(pVol, -1);
        DWORD s, off;
        if (pVol->m_bFATType == FAT_TYPE_FAT12 || !pVol->m_bFATCached || dwFAT != pVol->m_dwCachedFAT ||
            !CFATHelper::GetFATEntry(pVol, k, dwFAT, &s, &off))
            return FALSE;
        BYTE* p = CFATHelper::GetFATSectorsFromCache(pVol, s, 1);
        if (p == NULL)
            return FALSE;
        DWORD dwEntries = pVol->m_dwBytesPerSector / EntryBytes(pVol);
        m_p = p;
        m_dwFirst = k - off / EntryBytes(pVol);
        m_dwEnd = m_dwFirst + dwEntries;
        return TRUE;
    }

    FATVOLUME* m_pVol;
    const BYTE* m_p;
    DWORD m_dwFirst, m_dwEnd;
};

BOOL SetValuesInCopy(FATVOLUME* pVol, DWORD dwFAT, const std::vector<FATENTRYVALUE>& values)
{
    struct Place {
        DWORD dwSector, dwOffset, dwCluster, dwValue;
    };
    std::vector<Place> places;
    std::vector<BYTE> buf;
    DWORD bps = pVol->m_dwBytesPerSector;
    DWORD dwBytes = (kStretchMaxSectors + 1) * bps;
    try {
        places.reserve(values.size());
        buf.resize(dwBytes);
    } catch (...) {
        AppLogErr(L"  Failed to allocate %d bytes to hold FAT sectors, aborting...", dwBytes);
        return FALSE;
    }
    for (const FATENTRYVALUE& e : values) {
        DWORD s, off;
        if (!CFATHelper::GetFATEntry(pVol, e.m_dwCluster, dwFAT, &s, &off)) {
            AppLogErr(L"  Failed to GetFATEntry, aborting GetFATClusterValue...");
            return FALSE;
        }
        places.push_back({s, off, e.m_dwCluster, e.m_dwValue});
    }
    // Stable: two changes of one entry keep their order.
    std::stable_sort(places.begin(), places.end(),
                     [](const Place& a, const Place& b) { return a.dwSector < b.dwSector; });
    BOOL bOK = TRUE;
    if (!places.empty())
        CFATHelper::BeginFATChange(pVol);
    BYTE dummy[2] = {0, 0};
    for (size_t i = 0; i < places.size();) {
        DWORD first = places[i].dwSector, last = first;
        size_t j = i;
        for (; j < places.size() && places[j].dwSector <= last + kStretchGapSectors &&
               places[j].dwSector - first < kStretchMaxSectors;
             j++) {
            // A FAT12 entry in the last byte of its sector reaches into the next.
            DWORD end = places[j].dwSector + (places[j].dwOffset == bps - 1 ? 1 : 0);
            last = end > last ? end : last;
        }
        DWORD n = last - first + 1;
        if (!CFATHelper::ReadSectors(pVol, first, n, buf.data())) {
            AppLogErr(L"  Failed reading sector FAT sector %d (sector %d), aborting...",
                      first - pVol->m_dwFirstFATSector, first);
            bOK = FALSE;
        } else {
            for (size_t k = i; k < j; k++) {
                BYTE* p = buf.data() + (places[k].dwSector - first) * bps + places[k].dwOffset;
                BOOL b32 = EntryBytes(pVol) == 4;
                EncodeEntry(pVol, p, p + 1, b32 ? p + 2 : dummy, b32 ? p + 3 : dummy + 1, places[k].dwCluster,
                            places[k].dwValue);
            }
            if (!CFATHelper::WriteSectors(pVol, first, n, buf.data())) {
                AppLogErr(L"  Failed writting sector FAT sector %d, aborting...", first);
                bOK = FALSE;
            }
        }
        i = j;
    }
    return bOK;
}

}  // namespace

// ---------------------------------------------------------------------------
// Value classes

BOOL CFATHelper::IsFreeValue(FATVOLUME* pVol, DWORD v)
{
    if (pVol->m_bFATType < 1 || pVol->m_bFATType > 3)
        return TRUE;
    return v == 0;
}

BOOL CFATHelper::IsBadValue(FATVOLUME* pVol, DWORD v)
{
    switch (pVol->m_bFATType) {
    case FAT_TYPE_FAT12:
        return v == 0xFF7;
    case FAT_TYPE_FAT16:
        return v == 0xFFF7;
    case FAT_TYPE_FAT32:
        return (v & 0x0FFFFFFF) == 0x0FFFFFF7;
    default:
        return TRUE;
    }
}

BOOL CFATHelper::IsEOCValue(FATVOLUME* pVol, DWORD v)
{
    switch (pVol->m_bFATType) {
    case FAT_TYPE_FAT12:
        return v >= 0xFF8;
    case FAT_TYPE_FAT16:
        return v >= 0xFFF8;
    case FAT_TYPE_FAT32:
        return (v & 0x0FFFFFFF) >= 0x0FFFFFF8;
    default:
        return TRUE;
    }
}

BOOL CFATHelper::IsReservedValue(FATVOLUME* pVol, DWORD v)
{
    switch (pVol->m_bFATType) {
    case FAT_TYPE_FAT12:
        return v == 1 || (v >= 0xFF0 && v <= 0xFF6);
    case FAT_TYPE_FAT16:
        return v == 1 || (v >= 0xFFF0 && v <= 0xFFF6);
    case FAT_TYPE_FAT32:
        v &= 0x0FFFFFFF;
        return v == 1 || (v >= 0x0FFFFFF0 && v <= 0x0FFFFFF6);
    default:
        return FALSE;
    }
}

BOOL CFATHelper::IsValidFATValue(FATVOLUME* pVol, DWORD v)
{
    if (v >= 2 && v <= pVol->GetHighestCluster())
        return TRUE;
    return IsFreeValue(pVol, v) || IsBadValue(pVol, v) || IsEOCValue(pVol, v) || IsReservedValue(pVol, v);
}

BOOL CFATHelper::IsNextClusterValue(FATVOLUME* pVol, DWORD v)
{
    return !IsFreeValue(pVol, v) && !IsBadValue(pVol, v) && !IsEOCValue(pVol, v) && !IsReservedValue(pVol, v);
}

// ---------------------------------------------------------------------------
// Entries

BOOL CFATHelper::GetFATEntry(FATVOLUME* pVol, DWORD n, DWORD dwFAT, DWORD* pdwSector, DWORD* pdwOffset)
{
    DWORD dwOffset;
    switch (pVol->m_bFATType) {
    case FAT_TYPE_FAT12:
        dwOffset = n + n / 2;
        break;
    case FAT_TYPE_FAT16:
        dwOffset = n * 2;
        break;
    case FAT_TYPE_FAT32:
        dwOffset = n * 4;
        break;
    default:
        AppLogWarn(L"  Warning, cannot GetFATEntry, unsupported FAT type (0x%x)!", pVol->m_bFATType);
        AppLogTrace(L"CFATHelper::GetFATEntry()");
        return FALSE;
    }
    if (n > pVol->GetHighestCluster() || dwFAT >= pVol->m_dwNumFATs)
        return FALSE;
    *pdwSector = pVol->m_dwBootSector + pVol->m_dwReservedSectors + dwFAT * pVol->m_dwSectorsPerFAT +
                 dwOffset / pVol->m_dwBytesPerSector;
    *pdwOffset = dwOffset % pVol->m_dwBytesPerSector;
    return TRUE;
}

BOOL CFATHelper::GetFATClusterValue(FATVOLUME* pVol, DWORD n, DWORD* pdwValue, LONG lFAT)
{
    DWORD dwFAT = ActiveCopy(pVol, lFAT);
    DWORD s, off;
    if (!GetFATEntry(pVol, n, dwFAT, &s, &off)) {
        AppLogErr(L"  Failed to GetFATEntry, aborting GetFATClusterValue...");
        return FALSE;
    }
    DWORD bps = pVol->m_dwBytesPerSector;
    BOOL bTwo = pVol->m_bFATType == FAT_TYPE_FAT12 && off == bps - 1;
    BYTE bytes[4] = {0, 0, 0, 0};
    if (pVol->m_bFATCached && dwFAT == pVol->m_dwCachedFAT) {
        BYTE* p = GetFATSectorsFromCache(pVol, s, bTwo ? 2 : 1);
        if (p == NULL) {
            pVol->m_dwFATMisses++;
            AppLogErr(L"  GetFATClusterValue failed, because GetFATSectorsFromCache returned a NULL pointer");
            return FALSE;
        }
        memcpy(bytes, p + off, pVol->m_bFATType == FAT_TYPE_FAT32 ? 4 : 2);
    } else {
        pVol->m_dwFATMisses++;
        if (!pVol->m_arrMirrorPending.empty() && !FlushFATCache(pVol))
            return FALSE;
        std::vector<BYTE> buf;
        try {
            buf.resize(bps * 2);
        } catch (...) {
            AppLogErr(L"  Failed to allocate %d bytes to hold a single sector, aborting...", bps);
            return FALSE;
        }
        if (!ReadSectors(pVol, s, bTwo ? 2 : 1, buf.data())) {
            AppLogErr(L"  Failed reading sector FAT sector %d (sector %d), aborting...", s - pVol->m_dwFirstFATSector,
                      s);
            return FALSE;
        }
        memcpy(bytes, buf.data() + off, pVol->m_bFATType == FAT_TYPE_FAT32 ? 4 : 2);
    }
    *pdwValue = DecodeEntry(pVol, bytes, n);
    return TRUE;
}

BOOL CFATHelper::SetFATClusterValue(FATVOLUME* pVol, DWORD n, DWORD v, LONG lFAT)
{
    DWORD dwFAT = ActiveCopy(pVol, lFAT);
    DWORD s, off;
    if (!GetFATEntry(pVol, n, dwFAT, &s, &off)) {
        AppLogErr(L"  Failed to GetFATEntry, aborting GetFATClusterValue...");
        return FALSE;
    }
    DWORD bps = pVol->m_dwBytesPerSector;
    BOOL bTwo = pVol->m_bFATType == FAT_TYPE_FAT12 && off == bps - 1;
    BYTE dummy[2] = {0, 0};
    BeginFATChange(pVol);

    if (pVol->m_bFATCached && dwFAT == pVol->m_dwCachedFAT) {
        if (!pVol->m_bFATCacheDynamic) {
            BYTE* p = GetFATSectorsFromCache(pVol, s, bTwo ? 2 : 1);
            if (p == NULL) {
                AppLogErr(L"  SetFATClusterValue failed, because GetFATSectorsFromCache returned a NULL pointer");
                return FALSE;
            }
            p += off;
            EncodeEntry(pVol, p, p + 1, EntryBytes(pVol) == 4 ? p + 2 : dummy,
                        EntryBytes(pVol) == 4 ? p + 3 : dummy + 1, n, v);
        } else {
            // Change the slots themselves, one sector at a time; the dirty bit
            // of the first protects it if fetching the second evicts it.
            BYTE* p = GetFATSectorFromCache(pVol, s);
            if (p == NULL) {
                AppLogErr(L"  SetFATClusterValue failed, because GetFATSectorsFromCache returned a NULL pointer");
                return FALSE;
            }
            if (!bTwo) {
                p += off;
                EncodeEntry(pVol, p, p + 1, EntryBytes(pVol) == 4 ? p + 2 : dummy,
                            EntryBytes(pVol) == 4 ? p + 3 : dummy + 1, n, v);
            } else {
                BYTE* q = GetFATSectorsFromCache(pVol, s, 2);
                if (q == NULL) {
                    AppLogErr(L"  SetFATClusterValue failed, because GetFATSectorsFromCache returned a NULL pointer");
                    return FALSE;
                }
                BYTE b0 = q[off], b1 = q[off + 1];
                EncodeEntry(pVol, &b0, &b1, dummy, dummy + 1, n, v);
                p = GetFATSectorFromCache(pVol, s);
                if (p == NULL)
                    return FALSE;
                p[off] = b0;
                if (!MarkFATCacheDirty(pVol, s))
                    return FALSE;
                BYTE* p2 = GetFATSectorFromCache(pVol, s + 1);
                if (p2 == NULL)
                    return FALSE;
                p2[0] = b1;
                return MarkFATCacheDirty(pVol, s + 1);
            }
        }
        BOOL bOK = MarkFATCacheDirty(pVol, s);
        if (bTwo && !MarkFATCacheDirty(pVol, s + 1))
            bOK = FALSE;
        return bOK;
    }

    // A copy written directly must not be overtaken later by older queued values.
    if (!pVol->m_arrMirrorPending.empty() && !FlushFATCache(pVol))
        return FALSE;

    std::vector<BYTE> buf;
    try {
        buf.resize(bps * 2);
    } catch (...) {
        AppLogErr(L"  Failed to allocate %d bytes to hold a single sector, aborting...", bps);
        return FALSE;
    }
    if (!ReadSectors(pVol, s, bTwo ? 2 : 1, buf.data())) {
        AppLogErr(L"  Failed reading sector FAT sector %d (sector %d), aborting...", s - pVol->m_dwFirstFATSector, s);
        return FALSE;
    }
    BYTE* p = buf.data() + off;
    EncodeEntry(pVol, p, p + 1, EntryBytes(pVol) == 4 ? p + 2 : dummy, EntryBytes(pVol) == 4 ? p + 3 : dummy + 1, n, v);
    BOOL bOK = WriteFATSector(pVol, s, buf.data());
    if (bOK && bTwo)
        bOK = WriteFATSector(pVol, s + 1, buf.data() + bps);
    return bOK;
}

namespace {

// With a write-back cache the other copies wait for the flush, which writes
// the cached copy first: written straight away they would be newer on the
// card than the copy every later run trusts first.
BOOL QueuesOtherCopies(FATVOLUME* pVol) { return pVol->m_bFATCached && pVol->m_bFATWriteBack && pVol->m_dwNumFATs > 1; }

}  // namespace

BOOL CFATHelper::FlushMirrorPending(FATVOLUME* pVol)
{
    if (pVol->m_arrMirrorPending.empty())
        return TRUE;
    std::vector<FATENTRYVALUE> values;
    values.reserve(pVol->m_arrMirrorPending.size());
    for (const auto& e : pVol->m_arrMirrorPending)
        values.push_back({e.first, e.second});
    BOOL bOK = TRUE;
    for (DWORD k = 0; k < pVol->m_dwNumFATs; k++)
        if (k != pVol->m_dwCachedFAT && !SetValuesInCopy(pVol, k, values))
            bOK = FALSE;
    // A copy left behind stays behind the cached one, never ahead of it.
    if (bOK)
        pVol->m_arrMirrorPending.clear();
    else
        AppLogWarn(L"  Warning, the other FAT copies could not all be updated!");
    return bOK;
}

BOOL CFATHelper::SetFATClusterValueAll(FATVOLUME* pVol, DWORD n, DWORD v)
{
    if (QueuesOtherCopies(pVol)) {
        if (!SetFATClusterValue(pVol, n, v, (LONG)pVol->m_dwCachedFAT))
            return FALSE;
        pVol->m_arrMirrorPending.push_back(std::make_pair(n, v));
        return TRUE;
    }
    BOOL bOK = TRUE;
    for (DWORD i = 0; i < pVol->m_dwNumFATs; i++)
        if (!SetFATClusterValue(pVol, n, v, (LONG)i))
            bOK = FALSE;
    return bOK;
}

BOOL CFATHelper::SetFATClusterValuesAll(FATVOLUME* pVol, const std::vector<FATENTRYVALUE>& values)
{
    BOOL bOK = TRUE;
    if (QueuesOtherCopies(pVol)) {
        for (const FATENTRYVALUE& e : values) {
            if (!SetFATClusterValue(pVol, e.m_dwCluster, e.m_dwValue, (LONG)pVol->m_dwCachedFAT))
                return FALSE;
            pVol->m_arrMirrorPending.push_back(std::make_pair(e.m_dwCluster, e.m_dwValue));
        }
        return TRUE;
    }
    for (DWORD k = 0; k < pVol->m_dwNumFATs; k++) {
        if (pVol->m_bFATCached && k == pVol->m_dwCachedFAT) {
            for (const FATENTRYVALUE& e : values)
                if (!SetFATClusterValue(pVol, e.m_dwCluster, e.m_dwValue, (LONG)k))
                    bOK = FALSE;
        } else if (!SetValuesInCopy(pVol, k, values)) {
            bOK = FALSE;
        }
    }
    return bOK;
}

BOOL CFATHelper::SetEOC(FATVOLUME* pVol, DWORD n)
{
    DWORD v = pVol->m_bFATType == FAT_TYPE_FAT12 ? 0xFF8 : pVol->m_bFATType == FAT_TYPE_FAT16 ? 0xFFF8 : 0x0FFFFFF8;
    return SetFATClusterValueAll(pVol, n, v);
}

BOOL CFATHelper::SetFree(FATVOLUME* pVol, DWORD n) { return SetFATClusterValueAll(pVol, n, 0); }

DWORD CFATHelper::GetFirstSectorOfCluster(FATVOLUME* pVol, DWORD n)
{
    if (n < 2 || n > pVol->GetHighestCluster()) {
        AppLogWarn(L"  GetFirstSectorOfCluster() received an invalid cluster number (%d)!", n);
        return 0xFFFFFFFF;
    }
    return pVol->m_dwFirstDataSector + (n - 2) * pVol->m_dwSectorsPerCluster;
}

DWORD CFATHelper::SectorToCluster(FATVOLUME* pVol, DWORD s)
{
    if (s < pVol->m_dwFirstDataSector) {
        AppLogWarn(L"  Sector %d is not in the data area of the volume!", s);
        return 0;
    }
    return (s - pVol->m_dwFirstDataSector) / pVol->m_dwSectorsPerCluster + 2;
}

// ---------------------------------------------------------------------------
// Chains

BOOL CFATHelper::GetChain(FATVOLUME* pVol, DWORD dwFirst, std::vector<DWORD>& chain, DWORD* pdwStop)
{
    chain.clear();
    if (pdwStop)
        *pdwStop = 0;
    DWORD dwHighest = pVol->GetHighestCluster();
    if (dwFirst < 2 || dwFirst > dwHighest) {
        AppLogErr(L"  Chain start %d is not a cluster of the volume, stopping...", dwFirst);
        if (pdwStop)
            *pdwStop = dwFirst;
        return FALSE;
    }
    DWORD cur = dwFirst;
    for (;;) {
        // No chain can hold more clusters than the volume: one that does loops.
        if (chain.size() >= pVol->m_dwClusterCount) {
            AppLogErr(L"  Chain starting at cluster %d loops (stopped at cluster %d)...", dwFirst, cur);
            if (pdwStop)
                *pdwStop = cur;
            return FALSE;
        }
        chain.push_back(cur);
        DWORD v;
        if (!GetFATClusterValue(pVol, cur, &v, -1))
            return FALSE;
        if (!IsNextClusterValue(pVol, v))
            return TRUE;
        if (v < 2 || v > dwHighest) {
            AppLogErr(
                L"  Cluster %d of the chain starting at cluster %d links beyond the last cluster (%d), stopping...",
                cur, dwFirst, v);
            if (pdwStop)
                *pdwStop = cur;
            return FALSE;
        }
        cur = v;
    }
}

BOOL CFATHelper::FindFreeChain(FATVOLUME* pVol, DWORD L, BOOL bFromStart, BOOL bExact, DWORD* pdwStart, DWORD* pdwLen,
                               BOOL bCheckRsv)
{
    AppLogTrace(
        L"CFATHelper::FindFreeChain(dwLen = %d, bSeekFromStartOfFAT = %s, bExactMatchOnly = %s, bCheckRsvMap = %s)...",
        L, Bool(bFromStart), Bool(bExact), Bool(bCheckRsv));
    DWORD E = pVol->m_dwClusterCount + 2;
    BOOL bFound = FALSE;
    DWORD dwStart = 0, dwLen = 0;
    if (L == 0) {
        // Nothing to look for.
    } else if (bFromStart) {
        Notify(0, E, FSN_FREE_SEARCH_START, 2, 0);
        DWORD bestStart = 0, bestLen = 0, runStart = 0, run = 0;
        CEntryScan scan(pVol);
        for (DWORD k = 2; k < E; k++) {
            if (k % kSearchNotifyClusters == 2)
                Notify(k, E, FSN_FREE_SEARCH_PROGRESS, 0, 0);
            DWORD v;
            if (!scan.Get(k, &v))
                break;
            if (v != 0) {
                if (bExact) {
                    if (run == L) {
                        dwStart = runStart;
                        dwLen = L;
                        bFound = TRUE;
                        break;
                    }
                } else if (run > bestLen) {
                    bestStart = runStart;
                    bestLen = run;
                }
                run = 0;
                continue;
            }
            if (bCheckRsv && IsClusterReserved(k))
                continue;
            if (run == 0)
                runStart = k;
            run++;
            if (!bExact && run >= L) {
                dwStart = runStart;
                dwLen = run;
                bFound = TRUE;
                break;
            }
        }
        if (!bFound && !bExact && bestLen > 0) {
            dwStart = bestStart;
            dwLen = bestLen;
            bFound = TRUE;
        }
        Notify(E, E, FSN_FREE_SEARCH_END, 0, 0);
    } else {
        DWORD total = E > L ? E - L : 0;
        Notify(0, total, FSN_FREE_SEARCH_START, total, 0);
        if (L <= pVol->m_dwClusterCount) {
            CEntryScan scan(pVol);
            for (DWORD i = E - L; i >= 2 && !bFound; i--) {
                if ((E - L - i) % kSearchNotifyClusters == 0)
                    Notify(E - L - i, E - L, FSN_FREE_SEARCH_PROGRESS, i, 0);
                DWORD run = 0, runStart = 0;
                for (DWORD k = i; k < E; k++) {
                    DWORD v;
                    if (!scan.Get(k, &v) || v != 0)
                        break;
                    if (bCheckRsv && IsClusterReserved(k))
                        continue;
                    if (run == 0)
                        runStart = k;
                    run++;
                    if (run >= L) {
                        dwStart = runStart;
                        dwLen = run;
                        bFound = TRUE;
                        break;
                    }
                }
            }
        }
        Notify(total, total, FSN_FREE_SEARCH_END, total, 0);
    }
    if (bFound) {
        *pdwStart = dwStart;
        *pdwLen = dwLen;
        AppLogNotice(L"  Found a free chain (%d clusters long, starting at cluster %d)", dwLen, dwStart);
    } else {
        AppLogNotice(L"  Could not find a free chain...");
    }
    AppLogTrace(L"CFATHelper::FindFreeChain()");
    return bFound;
}

BOOL CFATHelper::FindFreeChainFrom(FATVOLUME* pVol, DWORD L, DWORD dwFrom, DWORD* pdwStart, DWORD* pdwLen)
{
    DWORD E = pVol->m_dwClusterCount + 2;
    if (L == 0 || dwFrom < 2 || dwFrom >= E)
        return FALSE;
    CEntryScan scan(pVol);
    // A run that reaches dwFrom may begin before it.
    DWORD k = dwFrom;
    DWORD v;
    while (k > 2 && scan.Get(k - 1, &v) && v == 0)
        k--;
    Notify(k, E, FSN_FREE_SEARCH_START, k, 0);
    BOOL bFound = FALSE;
    DWORD runStart = 0, run = 0;
    for (; k < E; k++) {
        if (k % kSearchNotifyClusters == 2)
            Notify(k, E, FSN_FREE_SEARCH_PROGRESS, 0, 0);
        if (!scan.Get(k, &v))
            break;
        if (v != 0) {
            run = 0;
            continue;
        }
        if (run == 0)
            runStart = k;
        if (++run >= L) {
            *pdwStart = runStart;
            *pdwLen = run;
            bFound = TRUE;
            break;
        }
    }
    Notify(E, E, FSN_FREE_SEARCH_END, 0, 0);
    return bFound;
}

BOOL CFATHelper::CopyChainToRun(FATVOLUME* pVol, const std::vector<DWORD>& chain, DWORD dwDest, std::vector<BYTE>& buf)
{
    DWORD dwSize = pVol->GetClusterSize();
    DWORD n = (DWORD)chain.size();
    DWORD dwPieceMax = kCopyBufferBytes / dwSize;
    if (dwPieceMax == 0)
        dwPieceMax = 1;
    if (dwPieceMax > n)
        dwPieceMax = n;
    try {
        if (buf.size() < (size_t)dwPieceMax * dwSize)
            buf.resize((size_t)dwPieceMax * dwSize);
    } catch (...) {
        AppLogErr(L"  Failed to allocate %d bytes to hold a single cluster, aborting...", dwPieceMax * dwSize);
        return FALSE;
    }
    for (DWORD i = 0; i < n;) {
        DWORD dwPiece = n - i < dwPieceMax ? n - i : dwPieceMax;
        // Each stretch of consecutive source clusters is one read.
        for (DWORD k = 0; k < dwPiece;) {
            DWORD len = 1;
            while (k + len < dwPiece && chain[i + k + len] == chain[i + k] + len)
                len++;
            if (!ReadClusters(pVol, chain[i + k], len, buf.data() + (size_t)k * dwSize)) {
                AppLogErr(L"  Error reading cluster %d, aborting!", chain[i + k]);
                return FALSE;
            }
            k += len;
        }
        if (!WriteClusters(pVol, dwDest + i, dwPiece, buf.data())) {
            AppLogErr(L"  Error writting cluster %d, aborting!", dwDest + i);
            return FALSE;
        }
        for (DWORD k = 0; k < dwPiece; k++)
            Notify(i + k, n, FSN_MOVE_CLUSTER_COPIED, chain[i + k], dwDest + i + k);
        i += dwPiece;
    }
    return TRUE;
}

BOOL CFATHelper::MoveChain(FATVOLUME* pVol, DWORD a, DWORD b, DWORD n)
{
    AppLogTrace(L"CFATHelper::MoveChain(dwSrc = %d, dwDest = %d, dwLen = %d)...", a, b, n);
    Notify(0, n, FSN_MOVE_COPY_START, 0, 0);

    // The copy covers exactly the measured chain and lands only on free
    // clusters; anything else would overwrite data of other files.
    BOOL bCopied = TRUE;
    std::vector<DWORD> chain;
    DWORD dwStop = 0;
    if (n == 0 || !GetChain(pVol, a, chain, &dwStop) || chain.size() != n) {
        AppLogErr(L"  The chain at cluster %d does not have %d clusters (walked %d), aborting...", a, n,
                  (DWORD)chain.size());
        bCopied = FALSE;
    } else if (b < 2 || (ULONGLONG)b + n - 1 > pVol->GetHighestCluster()) {
        AppLogErr(L"  The destination run (%d clusters at cluster %d) is outside the volume, aborting...", n, b);
        bCopied = FALSE;
    } else {
        for (DWORD i = 0; i < n && bCopied; i++) {
            DWORD v;
            if (!GetFATClusterValue(pVol, b + i, &v, -1)) {
                AppLogErr(L"  Error reading FAT (can't get the value of cluster %d) aborting!", b + i);
                bCopied = FALSE;
            } else if (v != 0) {
                AppLogErr(L"  Destination cluster %d is not free (0x%x), aborting...", b + i, v);
                bCopied = FALSE;
            }
        }
    }
    std::vector<BYTE> buf;
    if (bCopied)
        bCopied = CopyChainToRun(pVol, chain, b, buf);
    Notify(n, n, FSN_MOVE_COPY_END, 0, 0);
    if (!bCopied) {
        Notify(2 * n, 2 * n, FSN_MOVE_END, 0, 0);
        AppLogTrace(L"CFATHelper::MoveChain()");
        return FALSE;
    }

    // Relink: the new chain is built completely before the old one is freed,
    // so the source chain stays whole until the new one exists; each change
    // is checked and every change is undone when one fails.
    Notify(0, 2 * n, FSN_MOVE_LINK_START, 0, 0);
    struct Change {
        DWORD dwCluster;
        DWORD dwOld;
    };
    std::vector<Change> done;
    DWORD dwLast = 0xFFFFFFFF;  // stored as the type's end value
    BOOL bOK = TRUE;
    DWORD dwLastOld = 0;
    if (!GetFATClusterValue(pVol, chain[n - 1], &dwLastOld, -1))
        bOK = FALSE;
    for (DWORD i = 0; i < n && bOK; i++) {
        DWORD v = i + 1 < n ? b + i + 1 : dwLast;
        done.push_back({b + i, 0});
        if (!SetFATClusterValueAll(pVol, b + i, v)) {
            AppLogErr(L"  Could not set the value of cluster %d to %d...", b + i, v);
            bOK = FALSE;
        }
    }
    for (DWORD i = 0; i < n && bOK; i++) {
        DWORD old = i + 1 < n ? chain[i + 1] : dwLastOld;
        done.push_back({chain[i], old});
        if (!SetFATClusterValueAll(pVol, chain[i], 0)) {
            AppLogErr(L"  Could not free cluster %d...", chain[i]);
            bOK = FALSE;
        } else {
            Notify(2 * (i + 1), 2 * n, FSN_MOVE_CLUSTER_LINKED, chain[i], b + i);
        }
    }
    if (!bOK) {
        AppLogErr(L"  Relinking the chain at cluster %d failed, restoring %d FAT entries...", a, (DWORD)done.size());
        BOOL bRestored = TRUE;
        for (size_t k = done.size(); k-- > 0;)
            if (!SetFATClusterValueAll(pVol, done[k].dwCluster, done[k].dwOld))
                bRestored = FALSE;
        if (!bRestored)
            AppLogErr(L"  Could not restore every FAT entry of the chain at cluster %d!", a);
        if (pVol->m_bFATCached && pVol->m_bFATWriteBack)
            FlushFATCache(pVol);
    }
    Notify(2 * n, 2 * n, FSN_MOVE_END, 0, 0);
    AppLogTrace(L"CFATHelper::MoveChain()");
    return bOK;
}

BOOL CFATHelper::CopyChain(FATVOLUME* pVol, const std::vector<DWORD>& src, std::vector<DWORD>& dest)
{
    AppLogTrace(L"CFATHelper::CopyChain()...");
    std::vector<BYTE> buf;
    try {
        buf.resize(pVol->GetClusterSize());
    } catch (...) {
        AppLogErr(L"  Not enough memory...");
        return FALSE;
    }
    if (dest.empty()) {
        for (size_t j = 0; j < src.size(); j++) {
            DWORD dwStart = 0, dwLen = 0;
            if (!FindFreeChain(pVol, 1, TRUE, FALSE, &dwStart, &dwLen, TRUE) || dwLen < 1) {
                AppLogErr(L"  Unable to find a free cluster, aborting...");
                return FALSE;
            }
            dest.push_back(dwStart);
            // Without a map the next search would hand out the same cluster.
            if (g_pReservedMap == NULL) {
                AppLogErr(L"  No reserved cluster map, unable to collect free clusters, aborting...");
                return FALSE;
            }
            MarkClusterReserved(dwStart);
        }
    }
    if (src.size() != dest.size()) {
        AppLogErr(L"  Source chain size (%d) is different than destination chain size (%d), aborting",
                  (DWORD)src.size(), (DWORD)dest.size());
        return FALSE;
    }
    for (size_t j = 0; j < src.size(); j++) {
        if (!ReadCluster(pVol, src[j], buf.data(), FALSE)) {
            AppLogErr(L"  Error reading cluster %d, aborting...", src[j]);
            return FALSE;
        }
        if (!WriteCluster(pVol, dest[j], buf.data())) {
            AppLogErr(L"  Error writting cluster %d, aborting...", dest[j]);
            return FALSE;
        }
    }
    for (size_t j = 0; j + 1 < dest.size(); j++) {
        if (!SetFATClusterValueAll(pVol, dest[j], dest[j + 1])) {
            AppLogErr(L"  Could not set the value of cluster %d to %d...", dest[j], dest[j + 1]);
            return FALSE;
        }
    }
    if (!dest.empty() && !SetEOC(pVol, dest.back())) {
        AppLogErr(L"  Could not terminate the chain ending at cluster %d, aborting...", dest.back());
        return FALSE;
    }
    for (DWORD c : dest)
        MarkClusterReserved(c);
    AppLogTrace(L"CFATHelper::CopyChain");
    return TRUE;
}

// ---------------------------------------------------------------------------
// Reserved-cluster map

BOOL CFATHelper::AllocateReservedMap(FATVOLUME* pVol)
{
    ReleaseReservedMap();
    DWORD dwSize = (pVol->m_dwClusterCount / 8 + 1) * 2;
    g_pReservedMap = (BYTE*)::LocalAlloc(LPTR, dwSize);
    if (g_pReservedMap == NULL) {
        AppLogWarn(L"  Failed to allocate %d bytes to cache the FAT reserved status buffer...", dwSize);
        return FALSE;
    }
    g_dwReservedMapSize = dwSize;
    AppLogNotice(L"  Allocated reserved FAT map buffer...");
    return TRUE;
}

void CFATHelper::ReleaseReservedMap()
{
    if (g_pReservedMap) {
        AppLogNotice(L"  Releasing reserved FAT map buffer...");
        ::LocalFree(g_pReservedMap);
    }
    g_pReservedMap = NULL;
    g_dwReservedMapSize = 0;
}

BOOL CFATHelper::IsClusterReserved(DWORD n)
{
    if (g_pReservedMap == NULL || n / 8 >= g_dwReservedMapSize)
        return FALSE;
    return (g_pReservedMap[n / 8] >> (n % 8)) & 1;
}

void CFATHelper::MarkClusterReserved(DWORD n)
{
    if (g_pReservedMap == NULL || n / 8 >= g_dwReservedMapSize)
        return;
    g_pReservedMap[n / 8] |= (BYTE)(1 << (n % 8));
}

void CFATHelper::CleanupAfterDefragmentation()
{
    AppLogTrace(L"CFATHelper::CleanupAfterDefragmentation()...");
    ReleaseReservedMap();
    AppLogTrace(L"CFATHelper::CleanupAfterDefragmentation()");
}

// ---------------------------------------------------------------------------
// Dates

WORD CFATHelper::PackFATDate(const SYSTEMTIME& st)
{
    return (WORD)((((st.wYear - 1980) & 0x7F) << 9) | ((st.wMonth & 0x0F) << 5) | (st.wDay & 0x1F));
}

WORD CFATHelper::PackFATTime(const SYSTEMTIME& st)
{
    return (WORD)((st.wHour << 11) | ((st.wMinute & 0x3F) << 5) | ((st.wSecond / 2) & 0x1F));
}
