// The volume checker's chains: every entry's chain walked and sorted into
// healthy, cross-linked, cycled and corrupted, and the search for clusters
// the FAT holds as used that no chain reaches.
#include "ScanDisk.h"

#include <algorithm>
#include <set>

CScanDisk::WalkEnd CScanDisk::WalkChain(DWORD dwFirst, SCANCHAIN& chain)
{
    FATVOLUME* pVol = m_pVolume;
    DWORD c = dwFirst;
    for (;;) {
        DWORD v = 0;
        WalkEnd end = WALK_OK;
        BOOL bGoOn = FALSE;
        // Every cluster, the last one included, is tested against the map:
        // two chains that share only their last cluster are cross-linked too.
        BOOL bSeen = m_pEnumMap->GetAt(c);
        BOOL bRead = CFATHelper::GetFATClusterValue(pVol, c, &v);
        // A link into a free or bad cluster: the chain ends at the cluster
        // before it, which the repair marks as the end; the free cluster is
        // never taken into the file.
        if (bRead && !bSeen && (CFATHelper::IsFreeValue(pVol, v) || CFATHelper::IsBadValue(pVol, v))) {
            SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN);
            return WALK_CORRUPTED;
        }
        if (!bRead) {
            SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN);
            end = WALK_CORRUPTED;
        } else if (!CFATHelper::IsValidFATValue(pVol, v)) {
            SetFlags(SCANDISK_ERROR | SCANDISK_INVALID_VALUE);
            end = WALK_CORRUPTED;
        } else if (!CFATHelper::IsNextClusterValue(pVol, v) && !CFATHelper::IsEOCValue(pVol, v)) {
            SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN);
            end = WALK_CORRUPTED;
        } else if (CFATHelper::IsNextClusterValue(pVol, v) && !bSeen) {
            bGoOn = TRUE;
        }
        // A cluster another chain already reached is shared, whatever its own
        // value: two chains that both end at the same bad link would be cut
        // at the same cluster by their corrupted fixes and stay joined.
        if (bSeen) {
            SetFlags(SCANDISK_ERROR | SCANDISK_CROSS_LINKED);
            if (std::find(chain.m_arrClusters.begin(), chain.m_arrClusters.end(), c) != chain.m_arrClusters.end()) {
                end = WALK_CYCLED;
            } else {
                end = WALK_CROSSLINKED;
                m_pCrossMap->SetAt(c);
            }
        }
        m_pEnumMap->SetAt(c);
        chain.m_arrClusters.push_back(c);
        if (!bGoOn)
            return end;
        c = v;
    }
}

BOOL CScanDisk::EnumFileChains()
{
    AppLogTrace(L"CScanDisk::EnumFileChains()...");
    m_lCounters[SDC_CLUSTERS_IN_CHAINS] = 0;
    RaiseEvent(SCANDISK_EVENT_ENUM_CHAINS, NULL, NULL, 0, 0, 0, 0);
    if (m_pVolume->m_bFATType == FAT_TYPE_FAT32) {
        RaiseEvent(SCANDISK_EVENT_ENUM_ITEM, L"\\", NULL, 0, 0, 0, 1);
        DWORD r = m_pVolume->m_dwRootCluster;
        if (r < 2 || r > m_pVolume->GetHighestCluster()) {
            AppLogErr(L"  Root folder starts at cluster %d, which is not in the volume...", r);
            SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN | SCANDISK_INVALID_VALUE);
        } else {
            SCANCHAIN root;
            root.m_strName = L"\\";
            root.m_bFolder = TRUE;
            WalkEnd end = WalkChain(r, root);
            if (end != WALK_OK)
                SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN | SCANDISK_INVALID_VALUE);
            // The root keeps its first cluster whatever its FAT entry says;
            // its chain is ended where the walk stopped, like a file's.
            if (root.m_arrClusters.empty()) {
                m_pEnumMap->SetAt(r);
                root.m_arrClusters.push_back(r);
            }
            m_lCounters[SDC_CLUSTERS_IN_CHAINS] += (LONG)root.m_arrClusters.size();
            m_arrRootChain = root.m_arrClusters;
            std::vector<SCANCHAIN> walked(1, root);
            if (end == WALK_CYCLED)
                MoveChain(walked, 0, m_arrCycled, SCANDISK_EVENT_CYCLED, L"Deadlock");
            else if (end != WALK_OK)
                MoveChain(walked, 0, m_arrCorrupted, SCANDISK_EVENT_CORRUPTED, L"Corrupted");
        }
    }
    m_bEnumerating = TRUE;
    CFATHelper::EnumFATFS(m_pVolume, L"\\", L"*", this, TRUE);
    m_bEnumerating = FALSE;
    DWORD n = (DWORD)m_arrFileChains.size();
    AppLogNotice(L"  %d file %s found, total clusters used = %d...", n, Plural(n, L"chain", L"chains"),
                 m_lCounters[SDC_CLUSTERS_IN_CHAINS]);
    RaiseEvent(SCANDISK_EVENT_CHAINS_ENUMERATED, NULL, NULL,
               (DWORD)(m_arrCrossLinked.size() + m_arrCycled.size() + m_arrCorrupted.size()), 0, n,
               m_lCounters[SDC_CLUSTERS_IN_CHAINS]);
    AppLogTrace(L"CScanDisk::EnumFileChains()");
    return TRUE;
}

BOOL CScanDisk::EnumItem(FATFINDDATA* pFind, LPCWSTR pszFolder)
{
    if (IsAborted() || !m_bEnumerating)
        return FALSE;
    CollectFileChain(pFind, pszFolder);
    return TRUE;
}

DWORD CScanDisk::SizeFor(DWORD dwSize, DWORD dwClusters, BOOL bFolder) const
{
    if (bFolder)
        return 0;
    ULONGLONG cb = m_pVolume->GetClusterSize();
    ULONGLONG hi = dwClusters * cb, lo = dwClusters ? (dwClusters - 1) * cb : 0;
    if (dwSize > lo && dwSize <= hi)
        return dwSize;
    return (DWORD)std::min<ULONGLONG>(hi, 0xFFFFFFFF);
}

BOOL CScanDisk::CollectFileChain(FATFINDDATA* pFind, LPCWSTR pszFolder)
{
    if (m_pEnumMap == NULL) {
        AppLogErr(L"CScanDisk::CollectFileChain() Fatal, m_pEnumMap is NULL...");
        return FALSE;
    }
    if (IsAborted())
        return FALSE;
    if (pFind->m_strName == L"." || pFind->m_strName == L".." || IsDotSlotEntry(pFind))
        return TRUE;
    BOOL bFAT32 = m_pVolume->m_bFATType == FAT_TYPE_FAT32;
    BOOL bLabel = FALSE, bLabelledFolder = FALSE;
    BOOL bInRoot = pFind->m_bFixedRoot || (bFAT32 && pFind->m_dwDirStart == m_pVolume->m_dwRootCluster);
    if (pFind->m_dwAttributes & FAT_ATTR_VOLUMEID) {
        // Only the root's first label is the volume's name; anywhere else the
        // bit marks an ordinary entry, whose chain is walked like any other.
        // An entry with the folder bit is a folder whatever else it has:
        // fsck.fat walks it as one.
        if (pFind->m_dwAttributes & FAT_ATTR_DIRECTORY) {
            bLabelledFolder = bInRoot;
        } else if (bInRoot && !m_bLabelSeen) {
            m_bLabelSeen = TRUE;
            if (pFind->m_dwFirstCluster == 0 && pFind->m_dwSize == 0)
                return TRUE;
            // A label that starts a chain no entry before it reached owns it,
            // as fsck.fat has it: freed from the label, the chain would come
            // back as a recovery file. One that starts in another chain or
            // outside the volume lets go.
            DWORD c = pFind->m_dwFirstCluster;
            bLabel = c < 2 || c > m_pVolume->GetHighestCluster() || m_pEnumMap->GetAt(c);
        }
    }
    SCANCHAIN chain;
    chain.m_strName = pszFolder;
    if (chain.m_strName.empty() || chain.m_strName.back() != L'\\')
        chain.m_strName += L'\\';
    chain.m_strName += pFind->m_strName;
    chain.m_bFolder = (pFind->m_dwAttributes & FAT_ATTR_DIRECTORY) ? TRUE : FALSE;
    chain.m_bHasEntry = TRUE;
    chain.m_bEntryFixedRoot = pFind->m_bFixedRoot;
    chain.m_dwEntryUnit = pFind->m_dwFoundUnit;
    chain.m_dwEntryIndex = pFind->m_dwFoundIndex;
    chain.m_dwEntryFirst = pFind->m_dwFirstCluster;
    RaiseEvent(SCANDISK_EVENT_ENUM_ITEM, pFind->m_strName.c_str(), chain.m_strName.c_str(), 0, 0, chain.m_bFolder, 0);
    if (chain.m_bFolder)
        m_lCounters[SDC_FOLDERS]++;
    else
        m_lCounters[SDC_FILES]++;

    DWORD c = pFind->m_dwFirstCluster, dwFirstValue = 0;
    // A folder whose first cluster is free holds no entries: what that
    // cluster holds are old bytes.
    BOOL bFreeFirst = c >= 2 && c <= m_pVolume->GetHighestCluster() &&
                      CFATHelper::GetFATClusterValue(m_pVolume, c, &dwFirstValue) &&
                      CFATHelper::IsFreeValue(m_pVolume, dwFirstValue);
    if (chain.m_bFolder && c >= 2 && c <= m_pVolume->GetHighestCluster() && !bFreeFirst &&
        !(bFAT32 && c == m_pVolume->m_dwRootCluster)) {
        // ".." of a folder in the root holds 0, also where the root has a cluster.
        DWORD dwParent = pFind->m_dwDirStart;
        if (pFind->m_bFixedRoot || (bFAT32 && dwParent == m_pVolume->m_dwRootCluster))
            dwParent = 0;
        m_arrFolders.push_back({chain.m_strName, c, dwParent});
    }
    // An empty file with a start cluster owns that chain: it is walked, and
    // its size check reports it.
    BOOL bEmpty = !chain.m_bFolder && pFind->m_dwSize == 0 && c == 0;
    WalkEnd end = WALK_OK;
    if (bLabel) {
        // The volume's name owns no clusters: a start or a size there is
        // damage, and the repair clears both. What the start pointed at is
        // left to the search for lost clusters.
        AppLogWarn(L"  The volume label entry holds cluster %d and a size of %d bytes...", c, pFind->m_dwSize);
        SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN);
        chain.m_eKind = eChainNoChain;
        end = WALK_CORRUPTED;
    } else if (bEmpty) {
        // nothing to walk
    } else if (c < 2 || c > m_pVolume->GetHighestCluster()) {
        // A start outside the data area is no chain at all; walking it would
        // read reserved FAT entries as links.
        AppLogWarn(L"  '%s' starts at cluster %d, which is not in the volume...", chain.m_strName.c_str(), c);
        SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN);
        chain.m_eKind = eChainNoChain;
        end = WALK_CORRUPTED;
    } else {
        end = WalkChain(c, chain);
        if (chain.m_arrClusters.empty()) {
            // Its first cluster is free: the file or folder holds nothing.
            AppLogWarn(L"  '%s' starts at free cluster %d...", chain.m_strName.c_str(), c);
            chain.m_eKind = eChainNoChain;
        }
        if (end == WALK_OK && chain.m_bFolder && pFind->m_dwSize != 0) {
            AppLogWarn(L"  Folder '%s' has a size of %d bytes instead of 0...", chain.m_strName.c_str(),
                       pFind->m_dwSize);
            SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN);
            chain.m_eKind = eChainSizeMismatch;
            end = WALK_CORRUPTED;
        }
        if (end == WALK_OK && bLabelledFolder) {
            // In the root the label bit makes the folder the volume's name to
            // some readers and hides it from others; it goes.
            AppLogWarn(L"  Folder '%s' carries the volume label attribute...", chain.m_strName.c_str());
            SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN);
            chain.m_eKind = eChainLabelledFolder;
            end = WALK_CORRUPTED;
        }
        if (end == WALK_OK && !chain.m_bFolder &&
            SizeFor(pFind->m_dwSize, (DWORD)chain.m_arrClusters.size(), FALSE) != pFind->m_dwSize) {
            AppLogWarn(L"  '%s' is %d bytes long, its chain holds %d %s...", chain.m_strName.c_str(), pFind->m_dwSize,
                       (DWORD)chain.m_arrClusters.size(),
                       Plural((DWORD)chain.m_arrClusters.size(), L"cluster", L"clusters"));
            SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN);
            chain.m_eKind = eChainSizeMismatch;
            end = WALK_CORRUPTED;
        }
    }
    m_lCounters[SDC_CLUSTERS_IN_CHAINS] += (LONG)chain.m_arrClusters.size();
    if (end == WALK_CROSSLINKED)
        HandleCrossLinked(chain);
    else if (end == WALK_CYCLED)
        MoveToProblemList(chain, m_arrCycled, SCANDISK_EVENT_CYCLED, L"Deadlock");
    else if (end == WALK_CORRUPTED)
        MoveToProblemList(chain, m_arrCorrupted, SCANDISK_EVENT_CORRUPTED, L"Corrupted");
    else
        AddFileChain(chain);
    return TRUE;
}

// A folder entry in slot 0 or 1 of a folder that points at the folder itself
// or at its parent is its "." or ".." entry with a damaged name, not a
// subfolder: the folder check names it again (RestoreDotSlots takes the same
// entries).
BOOL CScanDisk::IsDotSlotEntry(const FATFINDDATA* pFind) const
{
    if (!(pFind->m_dwAttributes & FAT_ATTR_DIRECTORY) || pFind->m_bFixedRoot || pFind->m_dwFoundIndex > 1 ||
        pFind->m_dwFoundUnit != pFind->m_dwDirStart)
        return FALSE;
    for (auto it = m_arrFolders.rbegin(); it != m_arrFolders.rend(); ++it)
        if (it->m_dwFirst == pFind->m_dwDirStart)
            return pFind->m_dwFirstCluster == (pFind->m_dwFoundIndex ? it->m_dwParent : it->m_dwFirst);
    return FALSE;
}

void CScanDisk::AddFileChain(const SCANCHAIN& chain)
{
    SCANFILECHAIN rec;
    rec.m_dwNameOffset = (DWORD)m_strChainNames.size();
    rec.m_dwNameLength = (DWORD)chain.m_strName.size();
    rec.m_dwFirst = chain.m_arrClusters.empty() ? 0 : chain.m_arrClusters.front();
    rec.m_dwClusters = (DWORD)chain.m_arrClusters.size();
    rec.m_dwEntryUnit = chain.m_dwEntryUnit;
    rec.m_dwEntryIndex = chain.m_dwEntryIndex;
    rec.m_bFolder = chain.m_bFolder ? 1 : 0;
    rec.m_bEntryFixedRoot = chain.m_bEntryFixedRoot ? 1 : 0;
    m_strChainNames += chain.m_strName;
    m_arrFileChains.push_back(rec);
}

void CScanDisk::GetFileChainClusters(const SCANFILECHAIN& rec, std::vector<DWORD>& arr) const
{
    // Nothing has written the FAT since the walk found this chain whole, so
    // following it for as many clusters gives the same list.
    arr.clear();
    DWORD c = rec.m_dwFirst;
    for (DWORD n = 0; n < rec.m_dwClusters; n++) {
        arr.push_back(c);
        DWORD v = 0;
        if (n + 1 == rec.m_dwClusters || !CFATHelper::GetFATClusterValue(m_pVolume, c, &v) ||
            !CFATHelper::IsNextClusterValue(m_pVolume, v))
            break;
        c = v;
    }
}

SCANCHAIN CScanDisk::ExpandFileChain(const SCANFILECHAIN& rec) const
{
    SCANCHAIN chain;
    chain.m_strName.assign(m_strChainNames, rec.m_dwNameOffset, rec.m_dwNameLength);
    GetFileChainClusters(rec, chain.m_arrClusters);
    chain.m_bFolder = rec.m_bFolder;
    chain.m_bHasEntry = TRUE;
    chain.m_bEntryFixedRoot = rec.m_bEntryFixedRoot;
    chain.m_dwEntryUnit = rec.m_dwEntryUnit;
    chain.m_dwEntryIndex = rec.m_dwEntryIndex;
    chain.m_dwEntryFirst = rec.m_dwFirst;
    return chain;
}

void CScanDisk::MoveToProblemList(const SCANCHAIN& chain, std::vector<SCANCHAIN>& list, DWORD dwEvent, LPCWSTR pszLabel)
{
    list.push_back(chain);
    DWORD n = (DWORD)chain.m_arrClusters.size();
    AppLogNotice(L"  %s %s chain: '%s', %d %s", pszLabel, chain.m_bFolder ? L"Folder" : L"File",
                 chain.m_strName.c_str(), n, Plural(n, L"cluster", L"clusters"));
    DumpChain(chain);
    size_t slash = chain.m_strName.rfind(L'\\');
    std::wstring strLeaf = slash == std::wstring::npos ? chain.m_strName : chain.m_strName.substr(slash + 1);
    RaiseEvent(dwEvent, strLeaf.c_str(), chain.m_strName.c_str(), (DWORD)list.size() - 1, (DWORD)list.size(),
               chain.m_bFolder, n);
}

void CScanDisk::MoveChain(std::vector<SCANCHAIN>& from, size_t nIndex, std::vector<SCANCHAIN>& list, DWORD dwEvent,
                          LPCWSTR pszLabel)
{
    SCANCHAIN chain = from[nIndex];
    from.erase(from.begin() + nIndex);
    MoveToProblemList(chain, list, dwEvent, pszLabel);
}

void CScanDisk::HandleCrossLinked(const SCANCHAIN& chain)
{
    for (const SCANCHAIN& c : m_arrCrossLinked)
        if (c.m_strName == chain.m_strName)
            return;
    MoveToProblemList(chain, m_arrCrossLinked, SCANDISK_EVENT_CROSS_LINKED, L"Cross-linked");
    std::set<DWORD> marked;
    for (DWORD c : chain.m_arrClusters)
        if (m_pCrossMap->GetAt(c))
            marked.insert(c);
    auto bIsPartner = [&](const std::vector<DWORD>& arr) {
        for (DWORD c : arr)
            if (marked.count(c))
                return TRUE;
        return FALSE;
    };
    // Partners are looked for among the whole chains and among the corrupted
    // ones: a chain that was cut short by a bad link still owns the clusters
    // it reached, and fixing the two apart would leave them shared.
    std::vector<DWORD> arr;
    for (size_t i = 0; i < m_arrFileChains.size();) {
        GetFileChainClusters(m_arrFileChains[i], arr);
        if (!bIsPartner(arr)) {
            i++;
            continue;
        }
        SCANCHAIN partner = ExpandFileChain(m_arrFileChains[i]);
        m_arrFileChains.erase(m_arrFileChains.begin() + i);
        MoveToProblemList(partner, m_arrCrossLinked, SCANDISK_EVENT_CROSS_LINKED, L"Cross-linked");
    }
    // Only a chain cut short by a bad link moves over: a chain whose size
    // disagrees with it keeps its own fix, which saves the clusters past the
    // size, and the copy spares its clusters.
    for (size_t i = 0; i < m_arrCorrupted.size();) {
        if (m_arrCorrupted[i].m_eKind == eChainBadLink && bIsPartner(m_arrCorrupted[i].m_arrClusters))
            MoveChain(m_arrCorrupted, i, m_arrCrossLinked, SCANDISK_EVENT_CROSS_LINKED, L"Cross-linked");
        else
            i++;
    }
}

void CScanDisk::DumpChain(const SCANCHAIN& chain)
{
    std::wstring line;
    wchar_t item[64];
    for (size_t i = 0; i < chain.m_arrClusters.size(); i++) {
        DWORD c = chain.m_arrClusters[i];
        LPCWSTR pszSep = (i % 10) ? L", " : L"";
        DWORD v = 0;
        if (!CFATHelper::IsValidFATValue(m_pVolume, c) || !CFATHelper::GetFATClusterValue(m_pVolume, c, &v))
            swprintf(item, 64, L"%s[%u:ERR]", pszSep, c);
        else if (CFATHelper::IsEOCValue(m_pVolume, v))
            swprintf(item, 64, L"%s[%u:EOC]", pszSep, c);
        else if (CFATHelper::IsBadValue(m_pVolume, v))
            swprintf(item, 64, L"%s[%u:BAD]", pszSep, c);
        else if (CFATHelper::IsReservedValue(m_pVolume, v))
            swprintf(item, 64, L"%s[%u:RSVD]", pszSep, c);
        else if (CFATHelper::IsFreeValue(m_pVolume, v))
            swprintf(item, 64, L"%s[%u:FREE]", pszSep, c);
        else if (CFATHelper::IsValidFATValue(m_pVolume, v))
            swprintf(item, 64, L"%s[%u]", pszSep, c);
        else
            swprintf(item, 64, L"%s[%u:???]", pszSep, c);
        line += item;
        if (i % 10 == 9 || i + 1 == chain.m_arrClusters.size()) {
            AppLogNotice(L"    %s", line.c_str());
            line.clear();
        }
    }
}

void CScanDisk::DumpClusterList(const std::vector<DWORD>& list)
{
    std::wstring line;
    wchar_t item[32];
    for (size_t i = 0; i < list.size(); i++) {
        swprintf(item, 32, L"%s[%u]", (i % 10) ? L", " : L"", list[i]);
        line += item;
        if (i % 10 == 9 || i + 1 == list.size()) {
            AppLogNotice(L"    %s", line.c_str());
            line.clear();
        }
    }
}

BOOL CScanDisk::CheckForLostClusters()
{
    AppLogTrace(L"CScanDisk::CheckForLostClusters()...");
    FATVOLUME* pVol = m_pVolume;
    DWORD count = pVol->m_dwClusterCount;
    RaiseEvent(SCANDISK_EVENT_SEARCH_LOST, NULL, NULL, 0, count, 0, 0);
    m_lCounters[SDC_CLUSTERS_USED] = 0;
    if (m_pEnumMap == NULL) {
        AppLogErr(L"  m_pEnumMap is NULL, aborting...");
        RaiseEvent(SCANDISK_EVENT_LOST_SEARCHED, NULL, NULL, 0, 0, 0, 0);
        AppLogTrace(L"CScanDisk::CheckForLostClusters()");
        return FALSE;
    }
    DWORD dwFound = 0;
    for (DWORD b = 2; b <= pVol->GetHighestCluster() && !IsAborted(); b++) {
        RaiseEvent(SCANDISK_EVENT_LOST_CLUSTER, NULL, NULL, b - 2, count,
                   (DWORD)(m_arrLostClusters.size() + m_arrInvalidClusters.size()), 0);
        if (m_pEnumMap->GetAt(b))
            dwFound++;
        DWORD v = 0;
        BOOL bRead = CFATHelper::GetFATClusterValue(pVol, b, &v);
        if (!bRead || !CFATHelper::IsValidFATValue(pVol, v)) {
            SetFlags(SCANDISK_ERROR | SCANDISK_INVALID_VALUE);
            if (m_bVerboseErrors)
                AppLogWarn(L"  Cluster %d has an invalid value in FAT (0x%x), should be discarded... ", b, v);
            m_arrInvalidClusters.push_back(b);
            if (bRead)
                m_lCounters[SDC_INVALID_FOUND]++;
            continue;
        }
        if (CFATHelper::IsReservedValue(pVol, v) && !m_pEnumMap->GetAt(b)) {
            // Not free, not in any chain: it leaks unless it is freed with
            // the invalid clusters.
            SetFlags(SCANDISK_ERROR | SCANDISK_INVALID_VALUE);
            if (m_bVerboseErrors)
                AppLogWarn(L"  Cluster %d holds the reserved value 0x%x in FAT, should be discarded... ", b, v);
            m_arrInvalidClusters.push_back(b);
            m_lCounters[SDC_INVALID_FOUND]++;
            continue;
        }
        if (CFATHelper::IsFreeValue(pVol, v) || CFATHelper::IsBadValue(pVol, v) || CFATHelper::IsReservedValue(pVol, v))
            continue;
        m_lCounters[SDC_CLUSTERS_USED]++;
        if (!m_pEnumMap->GetAt(b)) {
            if (m_bVerboseErrors)
                AppLogWarn(L"  Lost cluster %d marked as used in FAT (0x%x), not found in file chains... ", b, v);
            SetFlags(SCANDISK_ERROR | SCANDISK_LOST_CLUSTERS);
            m_arrLostClusters.push_back(b);
            m_lCounters[SDC_LOST_FOUND]++;
        }
    }
    LogAbortReason();
    DWORD nLost = (DWORD)m_arrLostClusters.size(), nInv = (DWORD)m_arrInvalidClusters.size();
    if (nLost == 0)
        AppLogNotice(L"  No lost clusters found...");
    else
        AppLogWarn(L"  Search for lost clusters complete, %d lost %s found, %d invalid FAT %s found...", nLost,
                   Plural(nLost, L"cluster", L"clusters"), nInv, Plural(nInv, L"entry", L"entries"));
    DWORD nUsed = (DWORD)m_lCounters[SDC_CLUSTERS_USED];
    AppLogNotice(L"  %d %s marked as used in FAT, %d %s found during file enumeration", nUsed,
                 Plural(nUsed, L"cluster", L"clusters"), dwFound, Plural(dwFound, L"cluster", L"clusters"));
    RaiseEvent(SCANDISK_EVENT_LOST_SEARCHED, NULL, NULL, 0, 0, nLost, 0);
    AppLogTrace(L"CScanDisk::CheckForLostClusters()");
    return TRUE;
}
