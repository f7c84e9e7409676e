// The volume checker's folder entries and names: "." and ".." entries that
// point elsewhere, long-name runs without their short entry, and their
// repairs.
#include "ScanDisk.h"
#include "ce/fatlayout.h"

#include <set>

namespace {

const char* const kDotNames[2] = {".          ", "..         "};

// Slot k (0 or 1) of a folder holds its "." or ".." entry.
BOOL IsDotEntry(const BYTE* e, DWORD k)
{
    return memcmp(e, kDotNames[k], 11) == 0 && (e[DIR_ATTR] & FAT_ATTR_DIRECTORY) &&
           (e[DIR_ATTR] & 0x3F) != FAT_ATTR_LONGNAME;
}

BOOL IsFreeSlot(const BYTE* e) { return e[DIR_NAME] == DIR_END_MARK || e[DIR_NAME] == DIR_DELETED_MARK; }

}  // namespace

BOOL CScanDisk::CheckFolderEntries()
{
    AppLogTrace(L"CScanDisk::CheckFolderEntries()...");
    CheckFolder(NULL);
    // A folder reached through two entries (cross-linked) is read once.
    std::set<DWORD> seen;
    for (size_t i = 0; i < m_arrFolders.size() && !IsAborted(); i++)
        if (seen.insert(m_arrFolders[i].m_dwFirst).second)
            CheckFolder(&m_arrFolders[i]);
    LogAbortReason();
    DWORD nDots = (DWORD)m_arrBadDots.size(), nRuns = (DWORD)m_arrOrphanedLFN.size();
    AppLogNotice(L"  %d wrong dot %s, %d orphaned long-name %s found...", nDots, Plural(nDots, L"entry", L"entries"),
                 nRuns, Plural(nRuns, L"run", L"runs"));
    AppLogTrace(L"CScanDisk::CheckFolderEntries()");
    return TRUE;
}

void CScanDisk::AddOrphanedRun(SCANLFNRUN& run)
{
    if (run.m_arrEntries.empty())
        return;
    DWORD n = (DWORD)run.m_arrEntries.size();
    AppLogWarn(L"  Orphaned long-name %s in '%s' (unit %d, entry %d)...", Plural(n, L"entry", L"entries"),
               run.m_strFolder.c_str(), run.m_arrEntries[0].first, run.m_arrEntries[0].second);
    SetFlags(SCANDISK_ERROR | SCANDISK_ORPHANED_LFN);
    RaiseEvent(SCANDISK_EVENT_ORPHANED_LFN, run.m_strFolder.c_str(), NULL, n, run.m_arrEntries[0].first,
               run.m_arrEntries[0].second, 0);
    m_arrOrphanedLFN.push_back(run);
    run.m_arrEntries.clear();
}

// Reads one folder (NULL: the root) entry by entry: its "." and ".." entries
// must point at the folder and its parent, and every long-name run must end
// in the short entry whose checksum it carries.
void CScanDisk::CheckFolder(const FOLDERREF* pFolder)
{
    FATVOLUME* pVol = m_pVolume;
    BOOL bFAT32 = pVol->m_bFATType == FAT_TYPE_FAT32;
    BOOL bFixed = pFolder == NULL && !bFAT32;
    std::wstring strFolder = pFolder ? pFolder->m_strPath : L"\\";
    std::vector<DWORD> units;
    if (bFixed) {
        for (DWORD s = 0; s < pVol->m_dwRootDirSectors; s++)
            units.push_back(pVol->m_dwFirstRootDirSector + s);
    } else {
        std::vector<DWORD> chain;
        DWORD dwStop = 0;
        CFATHelper::GetChain(pVol, pFolder ? pFolder->m_dwFirst : pVol->m_dwRootCluster, chain, &dwStop);
        std::set<DWORD> seen;
        for (DWORD c : chain) {
            if (!seen.insert(c).second)
                break;
            units.push_back(c);
        }
    }
    DWORD cbUnit = bFixed ? pVol->m_dwBytesPerSector : pVol->GetClusterSize();
    std::vector<BYTE> buf(cbUnit);
    SCANLFNRUN run;
    run.m_strFolder = strFolder;
    run.m_bFixedRoot = bFixed;
    BOOL bValid = FALSE;
    BYTE bNextOrder = 0, bSum = 0;
    for (size_t u = 0; u < units.size(); u++) {
        BOOL bRead = bFixed ? CFATHelper::ReadSectors(pVol, units[u], 1, buf.data())
                            : CFATHelper::ReadCluster(pVol, units[u], buf.data(), TRUE);
        if (!bRead) {
            AppLogErr(L"  Unable to read %s %d of folder '%s'...", bFixed ? L"sector" : L"cluster", units[u],
                      strFolder.c_str());
            break;
        }
        if (u == 0 && pFolder != NULL) {
            BOOL bMissingAdded = FALSE;
            for (DWORD k = 0; k < 2; k++) {
                const BYTE* e = buf.data() + DIR_ENTRY_SIZE * k;
                LPCWSTR pszDot = k ? L".." : L".";
                if (!IsDotEntry(e, k)) {
                    AppLogWarn(L"  Folder '%s' has no '%s' entry where it belongs...", strFolder.c_str(), pszDot);
                    SetFlags(SCANDISK_ERROR | SCANDISK_BAD_DOT_ENTRY);
                    // One repair puts both slots back.
                    if (!bMissingAdded) {
                        m_arrBadDots.push_back({strFolder, pFolder->m_dwFirst, pFolder->m_dwParent, k, 0,
                                                k ? pFolder->m_dwParent : pFolder->m_dwFirst, TRUE});
                        RaiseEvent(SCANDISK_EVENT_BAD_DOT_ENTRY, strFolder.c_str(), pszDot, 0,
                                   k ? pFolder->m_dwParent : pFolder->m_dwFirst, pFolder->m_dwFirst, 0);
                        bMissingAdded = TRUE;
                    }
                    continue;
                }
                // FAT12/16 keep no high word of the cluster number.
                DWORD dwStored = GetEntryCluster(e, bFAT32);
                DWORD dwExpected = k ? pFolder->m_dwParent : pFolder->m_dwFirst;
                if (dwStored == dwExpected)
                    continue;
                AppLogWarn(L"  The '%s' entry of '%s' points at cluster %d instead of %d...", pszDot, strFolder.c_str(),
                           dwStored, dwExpected);
                SetFlags(SCANDISK_ERROR | SCANDISK_BAD_DOT_ENTRY);
                m_arrBadDots.push_back(
                    {strFolder, pFolder->m_dwFirst, pFolder->m_dwParent, k, dwStored, dwExpected, FALSE});
                RaiseEvent(SCANDISK_EVENT_BAD_DOT_ENTRY, strFolder.c_str(), pszDot, dwStored, dwExpected,
                           pFolder->m_dwFirst, 0);
            }
        }
        for (DWORD i = 0; i < cbUnit / DIR_ENTRY_SIZE; i++) {
            const BYTE* e = buf.data() + DIR_ENTRY_SIZE * i;
            if (e[DIR_NAME] == DIR_END_MARK) {
                AddOrphanedRun(run);
                return;
            }
            if (e[DIR_NAME] == DIR_DELETED_MARK) {
                AddOrphanedRun(run);
                continue;
            }
            if ((e[DIR_ATTR] & 0x3F) == FAT_ATTR_LONGNAME) {
                BYTE bOrder = e[LDIR_ORD] & 0x1F;
                if (e[DIR_ATTR] & ~0x3F) {
                    // Reserved attribute bits: some readers take the part
                    // for a label entry, so the long name it belongs to is
                    // no longer one; it goes like any broken run.
                    if (!run.m_arrEntries.empty() && bValid)
                        AddOrphanedRun(run);
                    bValid = FALSE;
                } else if (e[LDIR_ORD] & LDIR_LAST) {
                    // The last part, stored first, starts a run.
                    AddOrphanedRun(run);
                    bValid = bOrder >= 1 && bOrder <= 20;
                    bNextOrder = bOrder - 1;
                    bSum = e[LDIR_CHKSUM];
                } else if (!run.m_arrEntries.empty() && bValid && bOrder == bNextOrder && bOrder >= 1 &&
                           e[LDIR_CHKSUM] == bSum) {
                    bNextOrder--;
                } else if (run.m_arrEntries.empty() || bValid) {
                    // A part out of place: what came before it has lost its
                    // end, and what follows up to a short entry is orphaned.
                    AddOrphanedRun(run);
                    bValid = FALSE;
                }
                run.m_arrEntries.push_back({units[u], i});
                continue;
            }
            if (!run.m_arrEntries.empty() && !(bValid && bNextOrder == 0 && CFATHelper::ShortNameChecksum(e) == bSum))
                AddOrphanedRun(run);
            run.m_arrEntries.clear();
        }
    }
    AddOrphanedRun(run);
}

BOOL CScanDisk::FixDotEntries(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::FixDotEntries()...");
    m_lCounters[SDC_DOT_ENTRIES_FIXED] = m_lCounters[SDC_DOT_ENTRIES_FAILED] = 0;
    DWORD count = (DWORD)m_arrBadDots.size();
    BOOL bAuto = FALSE, bStop = FALSE;
    BOOL bFAT32 = pVol->m_bFATType == FAT_TYPE_FAT32;
    for (DWORD i = 0; i < count && !IsAborted() && !bStop; i++) {
        const SCANDOTENTRY& d = m_arrBadDots[i];
        if (!Ask(SCANDISK_EVENT_FIX_DOT_ENTRY, d.m_strFolder.c_str(), i, count, d.m_dwIndex, d.m_dwExpected, bAuto,
                 bStop))
            continue;
        LPCWSTR pszDot = d.m_dwIndex ? L".." : L".";
        if (d.m_bMissing) {
            BOOL bOK = RestoreDotSlots(pVol, d);
            RaiseEvent(SCANDISK_EVENT_DOT_ENTRY_FIXED, d.m_strFolder.c_str(), pszDot, i, count, d.m_dwExpected,
                       bOK ? 1 : 0);
            m_lCounters[bOK ? SDC_DOT_ENTRIES_FIXED : SDC_DOT_ENTRIES_FAILED]++;
            continue;
        }
        FATFINDDATA pos;
        pos.m_pVolume = pVol;
        pos.m_bFixedRoot = FALSE;
        pos.m_dwFoundUnit = d.m_dwCluster;
        pos.m_dwFoundIndex = d.m_dwIndex;
        BYTE entry[DIR_ENTRY_SIZE];
        BOOL bOK = CFATHelper::ReadDirEntry(pVol, &pos, entry);
        if (bOK) {
            PutLE16(entry + DIR_FSTCLUSLO, d.m_dwExpected & 0xFFFF);
            if (bFAT32)
                PutLE16(entry + DIR_FSTCLUSHI, d.m_dwExpected >> 16);
            bOK = CFATHelper::WriteDirEntry(pVol, &pos, entry);
        }
        if (bOK)
            AppLogNotice(L"  Updated the '%s' entry of '%s' to point at cluster %d...", pszDot, d.m_strFolder.c_str(),
                         d.m_dwExpected);
        else
            AppLogErr(L"  Failed to update the '%s' entry of '%s'...", pszDot, d.m_strFolder.c_str());
        RaiseEvent(SCANDISK_EVENT_DOT_ENTRY_FIXED, d.m_strFolder.c_str(), pszDot, i, count, d.m_dwExpected,
                   bOK ? 1 : 0);
        m_lCounters[bOK ? SDC_DOT_ENTRIES_FIXED : SDC_DOT_ENTRIES_FAILED]++;
    }
    LogAbortReason();
    AppLogTrace(L"CScanDisk::FixDotEntries()");
    return TRUE;
}

// An orphaned long name names nothing: its entries are marked deleted.
BOOL CScanDisk::FixOrphanedLongNames(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::FixOrphanedLongNames()...");
    m_lCounters[SDC_LFN_RUNS_DELETED] = m_lCounters[SDC_LFN_RUNS_FAILED] = 0;
    DWORD count = (DWORD)m_arrOrphanedLFN.size();
    BOOL bAuto = FALSE, bStop = FALSE;
    for (DWORD i = 0; i < count && !IsAborted() && !bStop; i++) {
        const SCANLFNRUN& run = m_arrOrphanedLFN[i];
        DWORD n = (DWORD)run.m_arrEntries.size();
        if (!Ask(SCANDISK_EVENT_FIX_ORPHANED_LFN, run.m_strFolder.c_str(), i, count, n, 0, bAuto, bStop))
            continue;
        BOOL bOK = TRUE;
        for (const auto& at : run.m_arrEntries) {
            FATFINDDATA pos;
            pos.m_pVolume = pVol;
            pos.m_bFixedRoot = run.m_bFixedRoot;
            pos.m_dwFoundUnit = at.first;
            pos.m_dwFoundIndex = at.second;
            BYTE entry[DIR_ENTRY_SIZE];
            if (!CFATHelper::ReadDirEntry(pVol, &pos, entry) || (entry[DIR_ATTR] & 0x3F) != FAT_ATTR_LONGNAME) {
                bOK = FALSE;
                continue;
            }
            entry[DIR_NAME] = DIR_DELETED_MARK;
            if (!CFATHelper::WriteDirEntry(pVol, &pos, entry))
                bOK = FALSE;
        }
        if (bOK)
            AppLogNotice(L"  Deleted %d orphaned long-name %s in '%s'...", n, Plural(n, L"entry", L"entries"),
                         run.m_strFolder.c_str());
        else
            AppLogErr(L"  Failed to delete the orphaned long-name entries in '%s'...", run.m_strFolder.c_str());
        RaiseEvent(SCANDISK_EVENT_ORPHANED_LFN_FIXED, run.m_strFolder.c_str(), NULL, i, count, n, bOK ? 1 : 0);
        m_lCounters[bOK ? SDC_LFN_RUNS_DELETED : SDC_LFN_RUNS_FAILED]++;
    }
    LogAbortReason();
    AppLogTrace(L"CScanDisk::FixOrphanedLongNames()");
    return TRUE;
}

// Puts "." and ".." back in the first two slots of a folder. The entries
// found there (with the long-name parts that lead to a short entry) move, in
// their order, to free slots of the folder's first cluster. Done only where
// both dot entries are still found in that cluster: proof that it starts a
// folder and not some file's data.
BOOL CScanDisk::RestoreDotSlots(FATVOLUME* pVol, const SCANDOTENTRY& d)
{
    DWORD cb = pVol->GetClusterSize(), n = cb / DIR_ENTRY_SIZE;
    std::vector<BYTE> buf(cb);
    if (!CFATHelper::ReadCluster(pVol, d.m_dwCluster, buf.data(), TRUE)) {
        AppLogErr(L"  Unable to read cluster %d of folder '%s'...", d.m_dwCluster, d.m_strFolder.c_str());
        return FALSE;
    }
    auto slot = [&](DWORD i) { return buf.data() + (size_t)i * DIR_ENTRY_SIZE; };
    BOOL bFAT32 = pVol->m_bFATType == FAT_TYPE_FAT32;
    DWORD targets[2] = {d.m_dwCluster, d.m_dwParent};
    // A folder entry in its own slot that points where the dot entry would,
    // its name damaged (even its dot lost): the dot entry itself, named again
    // where it is. No subfolder can point at its folder or at the parent; the
    // walk took these entries for dot entries too (IsDotSlotEntry).
    BOOL bRenamed = FALSE;
    for (DWORD k = 0; k < 2 && n >= 2; k++) {
        BYTE* e = slot(k);
        if (IsDotEntry(e, k) || IsFreeSlot(e) || !(e[DIR_ATTR] & FAT_ATTR_DIRECTORY) ||
            (e[DIR_ATTR] & 0x3F) == FAT_ATTR_LONGNAME || GetEntryCluster(e, bFAT32) != targets[k])
            continue;
        memcpy(e, kDotNames[k], 11);
        PutLE32(e + DIR_FILESIZE, 0);
        bRenamed = TRUE;
    }
    if (bRenamed && IsDotEntry(slot(0), 0) && IsDotEntry(slot(1), 1)) {
        if (!CFATHelper::WriteCluster(pVol, d.m_dwCluster, buf.data())) {
            AppLogErr(L"  Failed to write cluster %d of folder '%s'...", d.m_dwCluster, d.m_strFolder.c_str());
            return FALSE;
        }
        AppLogNotice(L"  Named the '.' and '..' entries of '%s' again...", d.m_strFolder.c_str());
        return TRUE;
    }
    // The slots up to the first end mark are the folder's; past it all are free.
    DWORD dwEnd = n;
    for (DWORD i = 0; i < n && dwEnd == n; i++)
        if (slot(i)[DIR_NAME] == DIR_END_MARK)
            dwEnd = i;
    int dots[2] = {-1, -1};
    for (DWORD i = 0; i < dwEnd; i++)
        for (DWORD k = 0; k < 2; k++)
            if (dots[k] < 0 && IsDotEntry(slot(i), k))
                dots[k] = (int)i;
    if (dots[0] < 0 || dots[1] < 0 || n < 4) {
        AppLogErr(L"  Folder '%s' holds no '.' and '..' entries to put back; left as it is...", d.m_strFolder.c_str());
        return FALSE;
    }
    BYTE dotEntries[2][DIR_ENTRY_SIZE];
    for (DWORD k = 0; k < 2; k++) {
        memcpy(dotEntries[k], slot(dots[k]), DIR_ENTRY_SIZE);
        slot(dots[k])[DIR_NAME] = DIR_DELETED_MARK;
    }
    // The block to move: slots 0 and 1, and the rest of a long name that
    // starts in them.
    DWORD dwLast = 1;
    while (dwLast + 1 < dwEnd && !IsFreeSlot(slot(dwLast)) && (slot(dwLast)[DIR_ATTR] & 0x3F) == FAT_ATTR_LONGNAME)
        dwLast++;
    std::vector<BYTE> movers;
    for (DWORD i = 0; i <= dwLast && i < dwEnd; i++) {
        if (!IsFreeSlot(slot(i)))
            movers.insert(movers.end(), slot(i), slot(i) + DIR_ENTRY_SIZE);
        slot(i)[DIR_NAME] = DIR_DELETED_MARK;
    }
    DWORD need = (DWORD)(movers.size() / DIR_ENTRY_SIZE);
    // A run of free slots for them; past the end mark every slot is free.
    DWORD dwAt = 0, dwRun = 0;
    for (DWORD i = 2; i < n && dwRun < need; i++) {
        if (i < dwEnd && slot(i)[DIR_NAME] != DIR_DELETED_MARK) {
            dwRun = 0;
            continue;
        }
        if (dwRun++ == 0)
            dwAt = i;
    }
    if (dwRun < need) {
        AppLogErr(L"  No room in folder '%s' for the entries in its first slots; left as it is...",
                  d.m_strFolder.c_str());
        return FALSE;
    }
    memcpy(slot(dwAt), movers.data(), movers.size());
    // Entries written over the end mark move it behind them.
    if (dwAt + need >= dwEnd && dwAt + need < n)
        slot(dwAt + need)[DIR_NAME] = DIR_END_MARK;
    for (DWORD k = 0; k < 2; k++) {
        BYTE* e = slot(k);
        memcpy(e, dotEntries[k], DIR_ENTRY_SIZE);
        PutLE16(e + DIR_FSTCLUSLO, targets[k] & 0xFFFF);
        PutLE16(e + DIR_FSTCLUSHI, bFAT32 ? targets[k] >> 16 : 0);
        PutLE32(e + DIR_FILESIZE, 0);
    }
    if (!CFATHelper::WriteCluster(pVol, d.m_dwCluster, buf.data())) {
        AppLogErr(L"  Failed to write cluster %d of folder '%s'...", d.m_dwCluster, d.m_strFolder.c_str());
        return FALSE;
    }
    AppLogNotice(L"  Put '.' and '..' back at the start of '%s', %d %s moved to slot %d...", d.m_strFolder.c_str(),
                 need, Plural(need, L"entry", L"entries"), dwAt);
    return TRUE;
}
