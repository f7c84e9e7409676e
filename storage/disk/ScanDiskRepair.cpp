// The volume checker's chain repairs: cross-linked chains copied apart,
// corrupted chains ended or resized, cycled chains cut.
#include "ScanDisk.h"
#include "ce/fatlayout.h"

#include <algorithm>

BOOL CScanDisk::ReadChainEntry(const SCANCHAIN& chain, FATFINDDATA& pos, BYTE* pEntry)
{
    pos.m_pVolume = m_pVolume;
    pos.m_bFixedRoot = chain.m_bEntryFixedRoot;
    pos.m_dwFoundUnit = chain.m_dwEntryUnit;
    pos.m_dwFoundIndex = chain.m_dwEntryIndex;
    if (!chain.m_bHasEntry || !CFATHelper::ReadDirEntry(m_pVolume, &pos, pEntry)) {
        AppLogErr(L"  Unable to read the directory entry of '%s'...", chain.m_strName.c_str());
        return FALSE;
    }
    // A repair before this one may have moved entries of its folder.
    if (GetEntryCluster(pEntry, m_pVolume->m_bFATType == FAT_TYPE_FAT32) != chain.m_dwEntryFirst) {
        AppLogErr(L"  The directory entry of '%s' is no longer where it was found...", chain.m_strName.c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL CScanDisk::UpdateEntry(const SCANCHAIN& chain, BOOL bSetFirst, DWORD dwFirst, DWORD dwClusters, BOOL bLogFound)
{
    FATFINDDATA find;
    BYTE entry[DIR_ENTRY_SIZE];
    if (!ReadChainEntry(chain, find, entry))
        return FALSE;
    if (bLogFound)
        AppLogNotice(L"  File found, dir cluster: %d, dir entry: %d...", find.m_dwFoundUnit, find.m_dwFoundIndex);
    DWORD dwSize = GetLE32(entry + DIR_FILESIZE);
    DWORD dwNewSize = SizeFor(dwSize, dwClusters, chain.m_bFolder);
    if (!bSetFirst)
        AppLogNotice(L"  Dir entry file size: %d...", dwSize);
    BOOL bOK = TRUE;
    if (bSetFirst || dwNewSize != dwSize) {
        if (bSetFirst) {
            PutLE16(entry + DIR_FSTCLUSHI, m_pVolume->m_bFATType == FAT_TYPE_FAT32 ? dwFirst >> 16 : 0);
            PutLE16(entry + DIR_FSTCLUSLO, dwFirst & 0xFFFF);
        } else {
            AppLogNotice(L"  Updating dir entry file size to %d...", dwNewSize);
        }
        PutLE32(entry + DIR_FILESIZE, dwNewSize);
        if (!CFATHelper::WriteDirEntry(m_pVolume, &find, entry)) {
            AppLogErr(bSetFirst ? L"  Failed update the directory entry of '%s'..."
                                : L"  Failed to update the directory entry of '%s'...",
                      chain.m_strName.c_str());
            bOK = FALSE;
        }
    }
    return bOK;
}

BOOL CScanDisk::FixCrossLinkedChains(FATVOLUME* pVol)
{
    AppLogTrace(L"ScanDisk::FixCrossLinkedChains()...");
    m_lCounters[SDC_CROSS_FIXED] = m_lCounters[SDC_CROSS_FAILED] = 0;
    DWORD count = (DWORD)m_arrCrossLinked.size();
    std::vector<SCANCHAIN> toDiscard;
    std::vector<BOOL> fixed(count, FALSE);
    RaiseEvent(SCANDISK_EVENT_FIX_CROSS_LINKED_CHAINS, NULL, NULL, 0, count, 0, 0);
    BOOL bAuto = FALSE, bStop = FALSE;
    DWORD processed = 0;
    for (DWORD i = 0; i < count && !IsAborted() && !bStop; i++) {
        SCANCHAIN& chain = m_arrCrossLinked[i];
        if (!Ask(SCANDISK_EVENT_FIX_CROSS_LINKED, chain.m_strName.c_str(), i, count, (DWORD)chain.m_arrClusters.size(),
                 chain.m_bFolder, bAuto, bStop))
            continue;
        processed++;
        if (chain.m_bFolder) {
            // A copied folder would keep "." and its subfolders' ".." pointing
            // at the old clusters; the folder keeps its chain, and freeing
            // below spares every cluster it still uses.
            AppLogErr(L"  Cross-linked folder '%s' is left on its clusters...", chain.m_strName.c_str());
            RaiseEvent(SCANDISK_EVENT_CROSS_LINKED_FIXED, chain.m_strName.c_str(), NULL, i, count,
                       (DWORD)chain.m_arrClusters.size(), 0);
            m_lCounters[SDC_CROSS_FAILED]++;
            continue;
        }
        // A chain found cross-linked in its own walk stops at the shared
        // cluster; its file goes on past it, so the copy takes the whole
        // chain and the file keeps all its bytes.
        FATFINDDATA find;
        BYTE entry[DIR_ENTRY_SIZE];
        if (!ReadChainEntry(chain, find, entry)) {
            RaiseEvent(SCANDISK_EVENT_CROSS_LINKED_FIXED, chain.m_strName.c_str(), NULL, i, count,
                       (DWORD)chain.m_arrClusters.size(), 0);
            m_lCounters[SDC_CROSS_FAILED]++;
            continue;
        }
        DWORD dwSize = GetLE32(entry + DIR_FILESIZE);
        if (dwSize == 0) {
            // An empty file owns nothing of what it shares: it lets go.
            BOOL bOK = EmptyEntry(chain);
            fixed[i] = bOK;
            RaiseEvent(SCANDISK_EVENT_CROSS_LINKED_FIXED, chain.m_strName.c_str(), NULL, i, count,
                       (DWORD)chain.m_arrClusters.size(), bOK ? 1 : 0);
            m_lCounters[bOK ? SDC_CROSS_FIXED : SDC_CROSS_FAILED]++;
            continue;
        }
        std::vector<DWORD> full;
        DWORD dwStop = 0;
        if (!chain.m_arrClusters.empty() && CFATHelper::GetChain(pVol, chain.m_arrClusters.front(), full, &dwStop) &&
            dwStop == 0 && full.size() > chain.m_arrClusters.size())
            chain.m_arrClusters = full;
        // The copy takes what the size needs, not what the chain runs on into
        // (another file, the root folder).
        DWORD cb = pVol->GetClusterSize();
        size_t need = (size_t)(((ULONGLONG)dwSize + cb - 1) / cb);
        std::vector<DWORD> copy, source = chain.m_arrClusters;
        if (need < source.size())
            source.resize(need);
        if (source.empty() || !CFATHelper::CopyChain(pVol, source, copy))
            continue;
        BOOL bOK = UpdateEntry(chain, TRUE, copy.front(), (DWORD)copy.size(), FALSE);
        if (bOK) {
            toDiscard.push_back(chain);
            fixed[i] = TRUE;
        } else {
            // Nothing refers to the copy: give its clusters back at once.
            SCANCHAIN c;
            c.m_arrClusters = copy;
            DiscardChain(c, pVol);
        }
        RaiseEvent(SCANDISK_EVENT_CROSS_LINKED_FIXED, chain.m_strName.c_str(), NULL, i, count,
                   (DWORD)chain.m_arrClusters.size(), bOK ? 1 : 0);
        m_lCounters[bOK ? SDC_CROSS_FIXED : SDC_CROSS_FAILED]++;
    }
    if (!toDiscard.empty()) {
        RaiseEvent(SCANDISK_EVENT_DISCARD_CROSS_ORIGINALS, NULL, NULL, processed, (DWORD)toDiscard.size(), 0, 0);
        // Free only clusters that no entry still uses: a chain that was not
        // fixed keeps the clusters it shares with the fixed ones. One bit per
        // cluster: a set of every used cluster of a full card would cost many
        // times its FAT.
        CBMap inUse, freed;
        if (inUse.Create(pVol->GetHighestCluster() + 1) && freed.Create(pVol->GetHighestCluster() + 1)) {
            MarkClustersInUse(inUse, fixed);
            for (SCANCHAIN& chain : toDiscard) {
                SCANCHAIN rest;
                rest.m_strName = chain.m_strName;
                for (DWORD c : chain.m_arrClusters)
                    if (!inUse.GetAt(c) && !freed.GetAt(c)) {
                        freed.SetAt(c);
                        rest.m_arrClusters.push_back(c);
                    }
                DiscardChain(rest, pVol);
            }
        } else {
            AppLogErr(L"  No memory to tell shared clusters apart, the original chains are kept...");
        }
    }
    CFATHelper::FlushFATCache(pVol);
    if (count)
        RaiseEvent(SCANDISK_EVENT_CROSS_LINKED_END, NULL, NULL, 0, count, m_lCounters[SDC_CROSS_FIXED],
                   m_lCounters[SDC_CROSS_FAILED]);
    AppLogTrace(L"ScanDisk::FixCrossLinkedChains()");
    return TRUE;
}

// Every cluster an entry still owns after the cross-link copies: the whole
// chains, the ones left damaged, the root, and the cross-linked chains that
// were not fixed, past their shared cluster too.
void CScanDisk::MarkClustersInUse(CBMap& inUse, const std::vector<BOOL>& fixed)
{
    auto use = [&](const std::vector<DWORD>& arr) {
        for (DWORD c : arr)
            inUse.SetAt(c);
    };
    std::vector<DWORD> arr;
    for (const SCANFILECHAIN& rec : m_arrFileChains) {
        GetFileChainClusters(rec, arr);
        use(arr);
    }
    for (const std::vector<SCANCHAIN>* pList : {&m_arrCorrupted, &m_arrCycled})
        for (const SCANCHAIN& c : *pList)
            use(c.m_arrClusters);
    use(m_arrRootChain);
    for (size_t i = 0; i < m_arrCrossLinked.size() && i < fixed.size(); i++) {
        if (fixed[i])
            continue;
        const SCANCHAIN& c = m_arrCrossLinked[i];
        use(c.m_arrClusters);
        DWORD dwStop = 0;
        if (!c.m_arrClusters.empty() && CFATHelper::GetChain(m_pVolume, c.m_arrClusters.front(), arr, &dwStop))
            use(arr);
    }
}

// Sets an entry's start cluster and size to 0: it no longer owns any chain.
// A folder without a cluster can hold no entries: it stays as an empty file,
// under its name, and what it held comes back from the lost clusters.
BOOL CScanDisk::EmptyEntry(const SCANCHAIN& chain)
{
    FATFINDDATA find;
    BYTE entry[DIR_ENTRY_SIZE];
    if (!ReadChainEntry(chain, find, entry))
        return FALSE;
    AppLogNotice(chain.m_bFolder ? L"  Keeping folder '%s' as an empty file..." : L"  Emptying '%s'...",
                 chain.m_strName.c_str());
    if (chain.m_bFolder)
        entry[DIR_ATTR] &= ~FAT_ATTR_DIRECTORY;
    PutLE16(entry + DIR_FSTCLUSHI, 0);
    PutLE16(entry + DIR_FSTCLUSLO, 0);
    PutLE32(entry + DIR_FILESIZE, 0);
    if (!CFATHelper::WriteDirEntry(m_pVolume, &find, entry)) {
        AppLogErr(L"  Failed to update the directory entry of '%s'...", chain.m_strName.c_str());
        return FALSE;
    }
    return TRUE;
}

// A root folder whose entry also carries the label bit stays the folder it
// is, with the size 0 of every folder.
BOOL CScanDisk::DropLabelBit(const SCANCHAIN& chain)
{
    FATFINDDATA find;
    BYTE entry[DIR_ENTRY_SIZE];
    if (!ReadChainEntry(chain, find, entry))
        return FALSE;
    AppLogNotice(L"  Clearing the volume label attribute of folder '%s'...", chain.m_strName.c_str());
    entry[DIR_ATTR] &= ~FAT_ATTR_VOLUMEID;
    PutLE32(entry + DIR_FILESIZE, 0);
    if (!CFATHelper::WriteDirEntry(m_pVolume, &find, entry)) {
        AppLogErr(L"  Failed to update the directory entry of '%s'...", chain.m_strName.c_str());
        return FALSE;
    }
    return TRUE;
}

// A file whose entry size does not match its chain (already ended). A chain
// longer than the size is cut after the clusters the size needs; the clusters
// cut off are kept as a recovery file, so no byte is lost. A size beyond the
// chain is reduced to the chain, never the other way round. A start outside
// the volume leaves an empty file.
BOOL CScanDisk::FixSizeChain(SCANCHAIN& chain)
{
    // The FAT32 root folder has no entry: its ended chain is all there is.
    if (!chain.m_bHasEntry && chain.m_bFolder)
        return TRUE;
    if (chain.m_eKind == eChainNoChain)
        return EmptyEntry(chain);
    if (chain.m_eKind == eChainLabelledFolder)
        return DropLabelBit(chain);
    DWORD n = (DWORD)chain.m_arrClusters.size();
    if (chain.m_bFolder)
        return UpdateEntry(chain, FALSE, 0, n, FALSE);
    FATFINDDATA find;
    BYTE entry[DIR_ENTRY_SIZE];
    if (!ReadChainEntry(chain, find, entry))
        return FALSE;
    DWORD dwSize = GetLE32(entry + DIR_FILESIZE);
    DWORD cb = m_pVolume->GetClusterSize();
    DWORD need = (DWORD)(((ULONGLONG)dwSize + cb - 1) / cb);
    if (need < n) {
        SCANCHAIN tail;
        tail.m_arrClusters.assign(chain.m_arrClusters.begin() + need, chain.m_arrClusters.end());
        tail.m_strName = NextFreeName(L"FILE%04d.CHK", m_dwFileNumber);
        m_dwFileNumber++;
        // The entry lets go of the clusters before they become a file of
        // their own.
        if (need == 0) {
            if (!EmptyEntry(chain))
                return FALSE;
        } else {
            AppLogNotice(L"  Marking cluster %d as EOC...", chain.m_arrClusters[need - 1]);
            if (!CFATHelper::SetEOC(m_pVolume, chain.m_arrClusters[need - 1])) {
                AppLogWarn(L"  Failed to mark cluster %d as EOC", chain.m_arrClusters[need - 1]);
                return FALSE;
            }
        }
        chain.m_arrClusters.resize(need);
        if (SaveLostChain(tail, m_pVolume))
            AppLogNotice(L"  The %d %s past the end of '%s' were saved as '%s'...", (DWORD)tail.m_arrClusters.size(),
                         Plural((DWORD)tail.m_arrClusters.size(), L"cluster", L"clusters"), chain.m_strName.c_str(),
                         tail.m_strName.c_str());
        else
            AppLogWarn(L"  Could not save the clusters past the end of '%s'...", chain.m_strName.c_str());
        return TRUE;
    }
    return UpdateEntry(chain, FALSE, 0, n, FALSE);
}

BOOL CScanDisk::FixCorruptedChains(FATVOLUME* pVol)
{
    AppLogTrace(L"ScanDisk::FixCorruptedChains()...");
    m_lCounters[SDC_CORRUPTED_FIXED] = m_lCounters[SDC_CORRUPTED_FAILED] = 0;
    DWORD count = (DWORD)m_arrCorrupted.size();
    RaiseEvent(SCANDISK_EVENT_FIX_CORRUPTED_CHAINS, NULL, NULL, 0, count, 0, 0);
    BOOL bAuto = FALSE, bStop = FALSE;
    // Recovery files made here continue the numbers of this run.
    if (m_arrLostChains.empty())
        m_dwFileNumber = 1;
    for (DWORD i = 0; i < count && !IsAborted() && !bStop; i++) {
        SCANCHAIN& chain = m_arrCorrupted[i];
        DWORD n = (DWORD)chain.m_arrClusters.size();
        if (!Ask(SCANDISK_EVENT_FIX_CORRUPTED, chain.m_strName.c_str(), i, count, n, chain.m_bFolder, bAuto, bStop))
            continue;
        BOOL bOK = FALSE;
        if (chain.m_eKind != eChainBadLink) {
            bOK = FixSizeChain(chain);
        } else if (n == 0) {
            AppLogWarn(L"  '%s' owns no cluster to end its chain at; left as it is...", chain.m_strName.c_str());
        } else {
            DWORD last = chain.m_arrClusters.back();
            AppLogNotice(L"  Marking cluster %d as EOC...", last);
            if (!CFATHelper::SetEOC(pVol, last)) {
                AppLogWarn(L"  Failed to mark cluster %d as EOC", last);
                AppLogErr(L"  Unable to update the directory entry of '%s'...", chain.m_strName.c_str());
            } else {
                bOK = FixSizeChain(chain);
            }
        }
        RaiseEvent(SCANDISK_EVENT_CORRUPTED_FIXED, chain.m_strName.c_str(), NULL, i, count,
                   (DWORD)chain.m_arrClusters.size(), bOK ? 1 : 0);
        m_lCounters[bOK ? SDC_CORRUPTED_FIXED : SDC_CORRUPTED_FAILED]++;
    }
    CFATHelper::FlushFATCache(pVol);
    if (count)
        RaiseEvent(SCANDISK_EVENT_CORRUPTED_END, NULL, NULL, 0, count, m_lCounters[SDC_CORRUPTED_FIXED],
                   m_lCounters[SDC_CORRUPTED_FAILED]);
    AppLogTrace(L"ScanDisk::FixCorruptedChains()");
    return TRUE;
}

BOOL CScanDisk::FixCycledChains(FATVOLUME* pVol)
{
    AppLogTrace(L"ScanDisk::FixCycledChains()...");
    m_lCounters[SDC_CYCLED_FIXED] = m_lCounters[SDC_CYCLED_FAILED] = 0;
    DWORD count = (DWORD)m_arrCycled.size();
    RaiseEvent(SCANDISK_EVENT_FIX_CYCLED_CHAINS, NULL, NULL, 0, count, 0, 0);
    BOOL bAuto = FALSE, bStop = FALSE;
    for (DWORD i = 0; i < count && !IsAborted() && !bStop; i++) {
        SCANCHAIN& chain = m_arrCycled[i];
        DWORD n = (DWORD)chain.m_arrClusters.size();
        if (!Ask(SCANDISK_EVENT_FIX_CYCLED, chain.m_strName.c_str(), i, count, n, chain.m_bFolder, bAuto, bStop))
            continue;
        BOOL bOK = FALSE;
        if (n == 0) {
            AppLogWarn(L"  Warning, attempting to fix a zero-sized dead-locked chain...");
        } else {
            // The loop is cut where it turns back: the cluster before the
            // repeated one ends the chain, so the file keeps every cluster it
            // reached and nothing is left over as lost.
            DWORD keep = n > 1 ? n - 1 : 1;
            DWORD last = chain.m_arrClusters[keep - 1];
            if (!CFATHelper::SetEOC(pVol, last)) {
                AppLogWarn(L"  Failed to mark cluster %d as the end of the dead-locked chain", last);
                AppLogErr(L"  Unable to update the directory entry of '%s'...", chain.m_strName.c_str());
            } else {
                chain.m_arrClusters.resize(keep);
                bOK = FixSizeChain(chain);
            }
        }
        RaiseEvent(SCANDISK_EVENT_CYCLED_FIXED, chain.m_strName.c_str(), NULL, i, count, n, bOK ? 1 : 0);
        if (bOK)
            m_lCounters[SDC_CYCLED_FIXED]++;
    }
    CFATHelper::FlushFATCache(pVol);
    if (count)
        RaiseEvent(SCANDISK_EVENT_CYCLED_END, NULL, NULL, 0, count, m_lCounters[SDC_CYCLED_FIXED], 0);
    AppLogTrace(L"ScanDisk::FixCycledChains()");
    return TRUE;
}
