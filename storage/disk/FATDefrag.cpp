// The FAT defragmenter: fragmentation check, and moves of fragmented chains
// onto free runs with the directory entries that point at them.
#include "FATDefrag.h"

#include "StorageSettings.h"

#include <algorithm>
#include <cstring>

IFSNotify* FATGetNotify();

namespace {

LPCWSTR Bool(BOOL b) { return b ? L"TRUE" : L"FALSE"; }

BOOL IsDotName(const std::wstring& s) { return s == L"." || s == L".."; }

std::wstring ItemPath(LPCWSTR pszFolder, const std::wstring& strName)
{
    std::wstring s = pszFolder ? pszFolder : L"";
    if (s.empty() || s.back() != L'\\')
        s += L'\\';
    return s + strName;
}

// Run lengths (in clusters) below this have search floors; longer runs are
// searched for from the start each time.
const DWORD kSearchFloorLengths = 4096;

DWORD Percent(DWORD dwPart, DWORD dwWhole) { return dwWhole ? (DWORD)((ULONGLONG)dwPart * 100 / dwWhole) : 0; }
float PercentF(DWORD dwPart, DWORD dwWhole) { return dwWhole ? (float)dwPart * 100.0f / (float)dwWhole : 0.0f; }

// The chain-move progress of the engine (the cluster map follows it).
void EngineNotify(DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwV1, DWORD dwV2)
{
    if (IFSNotify* p = FATGetNotify())
        p->Notify(NULL, NULL, dwPos, dwTotal, dwEvent, dwV1, dwV2);
}

}  // namespace

CFATDefrag::CFATDefrag()
    : m_dwMode(eFDM_Idle),
      m_bRestartNeeded(FALSE),
      m_bAbort(FALSE),
      m_dwNewFirstCluster(0),
      m_pVolume(NULL),
      m_pItemSink(NULL),
      m_pNotify(NULL),
      m_dwItemsProcessed(0),
      m_dwRunTotal(1),
      m_bDotUpdateFailed(FALSE)
{
    memset(&m_stats, 0, sizeof(m_stats));
    memset(&m_statsBefore, 0, sizeof(m_statsBefore));
    memset(&m_statsAfter, 0, sizeof(m_statsAfter));
    LoadSettings();
    DumpSettings();
}

CFATDefrag::~CFATDefrag() {}

// The switches as the program last filled them.
void CFATDefrag::LoadSettings()
{
    const STORAGESETTINGS& cfg = StorageSettings();
    m_bDefragmentFolders = cfg.Defrag_DefragmentFolders != 0;
    m_bDefragmentFiles = cfg.Defrag_DefragmentFiles != 0;
    m_btFragmentationTrigger = cfg.Defrag_FragmentationTrigger;
    m_bForceFlush_WB_FAT_Cache = cfg.Defrag_ForceFlush_WB_FAT_Cache != 0;
    m_defragPolicy = cfg.Defrag_Policy;
    m_nFileGrowth = (LONG)cfg.Defrag_FileGrowth;
    m_bPreciseFreeClusterChainSearches = cfg.Defrag_PreciseFreeClusterChainSearches != 0;
    m_bReverseSearches = cfg.Defrag_ReverseSearches != 0;
    m_bForceDefragAlways = cfg.Defrag_DebugForceDefragAlways != 0;
}

void CFATDefrag::DumpSettings()
{
    AppLogTrace(L"CFATDefrag::DumpSettings()...");
    AppLogNotice(L"  m_bDefragmentFiles = %s", Bool(m_bDefragmentFiles));
    AppLogNotice(L"  m_bDefragmentFolders = %s", Bool(m_bDefragmentFolders));
    AppLogNotice(L"  m_bForceFlush_WB_FAT_Cache = %s", Bool(m_bForceFlush_WB_FAT_Cache));
    AppLogNotice(L"  m_btFragmentationTrigger = %d", (int)m_btFragmentationTrigger);
    AppLogNotice(L"  m_defragPolicy = %s",
                 m_defragPolicy == eFDP_OptimizeForFileGrowth ? L"eFDP_OptimizeForFileGrowth" : L"eFDP_Default");
    AppLogNotice(L"  m_nFileGrowth = %d", (int)m_nFileGrowth);
    AppLogNotice(L"  m_bPreciseFreeClusterChainSearches = %s", Bool(m_bPreciseFreeClusterChainSearches));
    AppLogNotice(L"  m_bReverseSearches = %d", (int)m_bReverseSearches);
    AppLogNotice(L"  m_bForceDefragAlways = %s", Bool(m_bForceDefragAlways));
    LPCWSTR pszPolicy = m_defragPolicy == eFDP_Default                 ? L"eFDP_Default"
                        : m_defragPolicy == eFDP_OptimizeForFileGrowth ? L"eFDP_OptimizeForFileGrowth"
                                                                       : L"Unknown";
    AppLogNotice(L"  m_defragPolicy = %s", pszPolicy);
    AppLogNotice(L"  m_nFileGrowth = %d", (int)m_nFileGrowth);
    AppLogTrace(L"CFATDefrag::DumpSettings()");
}

void CFATDefrag::ResetStats() { memset(&m_stats, 0, sizeof(m_stats)); }

void CFATDefrag::Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                        DWORD dwValue2)
{
    if (m_pNotify)
        m_pNotify->Notify(pszText1 ? pszText1 : L"", pszText2 ? pszText2 : L"", dwPos, dwTotal, dwEvent, dwValue1,
                          dwValue2);
}

BOOL CFATDefrag::EnumItem(FATFINDDATA* pFind, LPCWSTR pszFolder)
{
    if (m_bAbort || m_dwMode == eFDM_Idle)
        return FALSE;
    switch (m_dwMode) {
    case eFDM_Check:
        CheckItem(pFind, pszFolder);
        break;
    case eFDM_Defragment:
        DefragmentItem(pFind, pszFolder);
        break;
    case eFDM_UpdateDot:
        UpdateDotEntry(pFind, pszFolder);
        break;
    case eFDM_UpdateDotDot:
        UpdateDotDotEntry(pFind, pszFolder);
        break;
    default:
        break;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Measuring

BOOL CFATDefrag::MeasureItem(FATFINDDATA* pFind, LPCWSTR pszFolder, DWORD* pdwClusters, DWORD* pdwFragmented)
{
    *pdwClusters = 0;
    *pdwFragmented = 0;
    if ((pFind->m_dwAttributes & FAT_ATTR_VOLUMEID) || IsDotName(pFind->m_strName))
        return FALSE;
    FATVOLUME* pVol = pFind->m_pVolume;
    BOOL bFolder = (pFind->m_dwAttributes & FAT_ATTR_DIRECTORY) != 0;
    DWORD dwClusters = 0, dwFragmented = 0;
    if (bFolder || pFind->m_dwSize != 0) {
        DWORD c = pFind->m_dwFirstCluster;
        // A damaged chain that loops must not hold the walk forever.
        while (c >= 2 && c <= pVol->GetHighestCluster() && dwClusters < pVol->m_dwClusterCount) {
            DWORD v;
            if (!CFATHelper::GetFATClusterValue(pVol, c, &v, -1))
                break;
            dwClusters++;
            if (!CFATHelper::IsNextClusterValue(pVol, v))
                break;
            if (v != c + 1)
                dwFragmented++;
            c = v;
        }
    }
    DWORD dwPercent = Percent(dwFragmented, dwClusters);
    if (dwPercent != 0)
        AppLogNotice(
            L"  %s: \"%s\", start cluster = %d, total clusters = %d, fragmented clusters = %d, fragmentation = %d%%",
            bFolder ? L"Folder" : L"File", ItemPath(pszFolder, pFind->m_strName).c_str(), pFind->m_dwFirstCluster,
            dwClusters, dwFragmented, dwPercent);
    *pdwClusters = dwClusters;
    *pdwFragmented = dwFragmented;
    return TRUE;
}

void CFATDefrag::CheckItem(FATFINDDATA* pFind, LPCWSTR pszFolder)
{
    DWORD dwClusters, dwFragmented;
    if (!MeasureItem(pFind, pszFolder, &dwClusters, &dwFragmented))
        return;
    if (m_pItemSink && dwClusters && dwFragmented)
        m_pItemSink->OnFragItem(pszFolder, pFind, dwFragmented, dwClusters);
    if (pFind->m_dwAttributes & FAT_ATTR_DIRECTORY) {
        m_stats.m_dwFolders++;
        m_stats.m_dwFolderClusters += dwClusters;
        m_stats.m_dwFragmentedFolderClusters += dwFragmented;
        if (dwFragmented)
            m_stats.m_dwFragmentedFolders++;
    } else {
        m_stats.m_dwFiles++;
        m_stats.m_dwFileClusters += dwClusters;
        m_stats.m_dwFragmentedFileClusters += dwFragmented;
        if (dwFragmented)
            m_stats.m_dwFragmentedFiles++;
    }
}

void CFATDefrag::ComputeTotals()
{
    DEFRAGSTATS& s = m_stats;
    DWORD dwClusters = s.m_dwFileClusters + s.m_dwFolderClusters;
    DWORD dwFragmented = s.m_dwFragmentedFileClusters + s.m_dwFragmentedFolderClusters;
    s.m_dwTotalFragmentation = Percent(dwFragmented, dwClusters);
    s.m_fTotalFragmentation = PercentF(dwFragmented, dwClusters);
    AppLogNotice(
        L"  Total volume fragmentation: %.2f%% (%d clusters/%d fragmented, %d files and folders/%d fragmented)",
        (double)s.m_fTotalFragmentation, dwClusters, dwFragmented, s.m_dwFiles + s.m_dwFolders,
        s.m_dwFragmentedFiles + s.m_dwFragmentedFolders);
    s.m_dwFileFragmentation = Percent(s.m_dwFragmentedFileClusters, s.m_dwFileClusters);
    s.m_fFileFragmentation = PercentF(s.m_dwFragmentedFileClusters, s.m_dwFileClusters);
    AppLogNotice(L"  File fragmentation: %.2f%% (%d clusters/%d fragmented, %d files/%d fragmented)",
                 (double)s.m_fFileFragmentation, s.m_dwFileClusters, s.m_dwFragmentedFileClusters, s.m_dwFiles,
                 s.m_dwFragmentedFiles);
    s.m_dwFolderFragmentation = Percent(s.m_dwFragmentedFolderClusters, s.m_dwFolderClusters);
    s.m_fFolderFragmentation = PercentF(s.m_dwFragmentedFolderClusters, s.m_dwFolderClusters);
    AppLogNotice(L"  Folder fragmentation: %.2f%% (%d clusters/%d fragmented, %d folders/%d fragmented)",
                 (double)s.m_fFolderFragmentation, s.m_dwFolderClusters, s.m_dwFragmentedFolderClusters, s.m_dwFolders,
                 s.m_dwFragmentedFolders);
}

BOOL CFATDefrag::CheckFragmentation(FATVOLUME* pVol, IFragItemSink* pSink)
{
    AppLogTrace(L"CFATDefrag::CheckFragmentation()...");
    m_dwMode = eFDM_Check;
    m_bAbort = FALSE;
    DWORD dwClustersMoved = m_stats.m_dwClustersMoved, dwFiles = m_stats.m_dwFilesDefragmented;
    DWORD dwFolders = m_stats.m_dwFoldersDefragmented, dwTime = m_stats.m_dwDefragTime;
    memset(&m_stats, 0, sizeof(m_stats));
    m_stats.m_dwClustersMoved = dwClustersMoved;
    m_stats.m_dwFilesDefragmented = dwFiles;
    m_stats.m_dwFoldersDefragmented = dwFolders;
    m_stats.m_dwDefragTime = dwTime;
    m_pItemSink = pSink;
    CFATHelper::EnumFATFS(pVol, L"\\", L"*", this, TRUE);
    ComputeTotals();
    m_dwMode = eFDM_Idle;
    m_pItemSink = NULL;
    AppLogTrace(L"CFATDefrag::CheckFragmentation()");
    return TRUE;
}

// ---------------------------------------------------------------------------
// Defragmenting

DWORD CFATDefrag::ProgressTotal() const
{
    if (m_defragPolicy == eFDP_OptimizeForFileGrowth || m_bForceDefragAlways)
        return m_stats.m_dwFiles + m_stats.m_dwFolders;
    return (m_bDefragmentFiles ? m_stats.m_dwFragmentedFiles : 0) +
           (m_bDefragmentFolders ? m_stats.m_dwFragmentedFolders : 0);
}

BOOL CFATDefrag::FlushIfWriteBack()
{
    FATVOLUME* pVol = m_pVolume;
    if (!pVol->m_bFATCached || !pVol->m_bFATWriteBack)
        return TRUE;
    return CFATHelper::FlushFATCache(pVol);
}

BOOL CFATDefrag::LinkRun(DWORD dwDest, DWORD dwLen, DWORD dwLastValue)
{
    std::vector<FATENTRYVALUE> links(dwLen);
    for (DWORD i = 0; i < dwLen; i++)
        links[i] = {dwDest + i, i + 1 < dwLen ? dwDest + i + 1 : dwLastValue};
    if (!CFATHelper::SetFATClusterValuesAll(m_pVolume, links)) {
        AppLogErr(L"  Could not link the run of %d clusters at cluster %d...", dwLen, dwDest);
        return FALSE;
    }
    return TRUE;
}

BOOL CFATDefrag::FreeClusters(const std::vector<DWORD>& clusters)
{
    std::vector<FATENTRYVALUE> frees(clusters.size());
    for (size_t i = 0; i < clusters.size(); i++)
        frees[i] = {clusters[i], 0};
    BOOL bFreed = CFATHelper::SetFATClusterValuesAll(m_pVolume, frees);
    // Even a partial failure may have freed some of them.
    NoteFreed(clusters);
    if (!bFreed) {
        AppLogErr(L"  Could not free the %d clusters from cluster %d on...", (DWORD)clusters.size(), clusters[0]);
        return FALSE;
    }
    return TRUE;
}

void CFATDefrag::NoteFreed(const std::vector<DWORD>& clusters)
{
    if (m_arrSearchFloor.empty() || clusters.empty())
        return;
    FATVOLUME* pVol = m_pVolume;
    DWORD dwEnd = pVol->m_dwClusterCount + 2;
    DWORD dwLongest = (DWORD)m_arrSearchFloor.size() - 1;
    std::vector<DWORD> sorted(clusters);
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i + 1;
        while (j < sorted.size() && sorted[j] <= sorted[j - 1] + 1)
            j++;
        // The free run the piece now lies in, measured up to the longest
        // length with a floor. It is not wholly below its own start, so that
        // start is a safe floor for every length it reaches.
        DWORD lo = sorted[i], hi = sorted[j - 1] + 1, v;
        while (lo > 2 && hi - lo < dwLongest && CFATHelper::GetFATClusterValue(pVol, lo - 1, &v, -1) && v == 0)
            lo--;
        while (hi < dwEnd && hi - lo < dwLongest && CFATHelper::GetFATClusterValue(pVol, hi, &v, -1) && v == 0)
            hi++;
        DWORD dwLen = hi - lo < dwLongest ? hi - lo : dwLongest;
        for (DWORD L = 1; L <= dwLen; L++)
            if (m_arrSearchFloor[L] > lo)
                m_arrSearchFloor[L] = lo;
        i = j;
    }
}

BOOL CFATDefrag::FindRun(DWORD dwNeeded, BOOL bGrowth, DWORD* pdwStart, DWORD* pdwFound)
{
    FATVOLUME* pVol = m_pVolume;
    // The floors hold for the plain first-fit search only.
    BOOL bFloors = !bGrowth && !m_bReverseSearches && !m_bPreciseFreeClusterChainSearches && dwNeeded > 0 &&
                   dwNeeded < m_arrSearchFloor.size();
    BOOL bFound =
        bFloors && CFATHelper::FindFreeChainFrom(pVol, dwNeeded, m_arrSearchFloor[dwNeeded], pdwStart, pdwFound);
    // Nothing long enough from the floor on: the whole search, which also
    // finds the longest shorter run.
    if (!bFound && !CFATHelper::FindFreeChain(pVol, dwNeeded, !m_bReverseSearches, m_bPreciseFreeClusterChainSearches,
                                              pdwStart, pdwFound, bGrowth))
        return FALSE;
    // The first run that long starts here: none of that length or longer lies
    // wholly below it.
    if (bFloors && *pdwFound == dwNeeded)
        for (size_t L = dwNeeded; L < m_arrSearchFloor.size(); L++)
            if (m_arrSearchFloor[L] < *pdwStart)
                m_arrSearchFloor[L] = *pdwStart;
    return TRUE;
}

// Gives back a run that no entry points at; when that fails the volume is
// not as it was, and only a restart shows the system the truth.
void CFATDefrag::ReleaseRun(const std::vector<DWORD>& run)
{
    BOOL bFreed = FreeClusters(run);
    if (!FlushIfWriteBack() || !bFreed) {
        AppLogErr(L"  Could not release the clusters from %d on, the volume checker will find them lost...", run[0]);
        m_bRestartNeeded = TRUE;
    }
}

BOOL CFATDefrag::SetEntryAt(const ENTRYPOS& pos, DWORD dwCluster)
{
    FATFINDDATA find;
    find.m_pVolume = m_pVolume;
    find.m_bFixedRoot = pos.m_bFixedRoot;
    find.m_dwFoundUnit = pos.m_dwUnit;
    find.m_dwFoundIndex = pos.m_dwIndex;
    return CFATHelper::SetDirEntryFirstCluster(m_pVolume, &find, dwCluster);
}

// The order keeps the item whole on the medium after every single write:
// the data goes to free clusters, the new run is linked as a chain of its own
// (and flushed) before the entry points at it, and the old chain is freed
// only after the entry was rewritten. An interruption leaves at worst a lost
// chain, which the volume checker reclaims.
BOOL CFATDefrag::MoveItem(FATFINDDATA* pFind, const std::wstring& strPath, BOOL bFolder, DWORD dwClusters, DWORD dwDest,
                          DWORD* pdwEvent)
{
    FATVOLUME* pVol = m_pVolume;
    DWORD dwFirst = pFind->m_dwFirstCluster;
    DWORD n = dwClusters;
    AppLogTrace(L"CFATDefrag::MoveItem(dwSrc = %d, dwDest = %d, dwLen = %d)...", dwFirst, dwDest, n);
    *pdwEvent = bFolder ? FSN_DEFRAG_FOLDER_MOVE_FAILED : FSN_DEFRAG_FILE_MOVE_FAILED;
    EngineNotify(0, n, FSN_MOVE_COPY_START, 0, 0);

    std::vector<DWORD> chain;
    DWORD dwStop = 0, dwLastValue = 0;
    BOOL bOK = TRUE;
    if (n == 0 || !CFATHelper::GetChain(pVol, dwFirst, chain, &dwStop) || chain.size() != n ||
        !CFATHelper::GetFATClusterValue(pVol, chain.back(), &dwLastValue, -1)) {
        AppLogErr(L"  The chain at cluster %d does not have %d clusters (walked %d), aborting...", dwFirst, n,
                  (DWORD)chain.size());
        bOK = FALSE;
    } else if (dwDest < 2 || (ULONGLONG)dwDest + n - 1 > pVol->GetHighestCluster()) {
        AppLogErr(L"  The destination run (%d clusters at cluster %d) is outside the volume, aborting...", n, dwDest);
        bOK = FALSE;
    } else {
        for (DWORD i = 0; i < n && bOK; i++) {
            DWORD v;
            if (!CFATHelper::GetFATClusterValue(pVol, dwDest + i, &v, -1) || v != 0) {
                AppLogErr(L"  Destination cluster %d is not free, aborting...", dwDest + i);
                bOK = FALSE;
            }
        }
    }
    if (bOK)
        bOK = CFATHelper::CopyChainToRun(pVol, chain, dwDest, m_arrCopyBuffer);
    EngineNotify(n, n, FSN_MOVE_COPY_END, 0, 0);
    if (!bOK) {
        EngineNotify(2 * n, 2 * n, FSN_MOVE_END, 0, 0);
        AppLogTrace(L"CFATDefrag::MoveItem()");
        return FALSE;
    }

    std::vector<DWORD> run(n);
    for (DWORD i = 0; i < n; i++)
        run[i] = dwDest + i;
    EngineNotify(0, 2 * n, FSN_MOVE_LINK_START, 0, 0);
    if (!LinkRun(dwDest, n, dwLastValue) || (m_bForceFlush_WB_FAT_Cache && !FlushIfWriteBack())) {
        AppLogErr(L"  Linking the new chain at cluster %d failed, releasing it...", dwDest);
        ReleaseRun(run);
        EngineNotify(2 * n, 2 * n, FSN_MOVE_END, 0, 0);
        AppLogTrace(L"CFATDefrag::MoveItem()");
        return FALSE;
    }

    // From here on a failure is one of the directory entries.
    *pdwEvent = FSN_DEFRAG_ENTRY_FAILED;
    BOOL bEntry = CFATHelper::SetDirEntryFirstCluster(pVol, pFind, dwDest);
    if (bEntry && bFolder) {
        AppLogNotice(L"  Updating the '.' and '..' child folder pointers...");
        m_dwNewFirstCluster = dwDest;
        m_arrDotDotUpdated.clear();
        m_bDotUpdateFailed = FALSE;
        DWORD dwMode = m_dwMode;
        m_dwMode = eFDM_UpdateDot;
        CFATHelper::EnumFATFS(pVol, strPath.c_str(), L"*", this, FALSE);
        m_dwMode = dwMode;
        if (m_bDotUpdateFailed) {
            // The old chain still holds the folder as it was, its "." entry
            // included: point everything back at it.
            AppLogErr(L"  Could not update the '.' and '..' entries of \"%s\", moving the folder back...",
                      strPath.c_str());
            BOOL bBack = TRUE;
            for (const ENTRYPOS& pos : m_arrDotDotUpdated)
                bBack = SetEntryAt(pos, dwFirst) && bBack;
            if (!CFATHelper::SetDirEntryFirstCluster(pVol, pFind, dwFirst)) {
                AppLogErr(L"  Could not point \"%s\" back at cluster %d!", strPath.c_str(), dwFirst);
                bBack = FALSE;
            }
            if (!bBack) {
                // Entries left pointing at the new run: keep it allocated.
                m_bRestartNeeded = TRUE;
                m_arrDotDotUpdated.clear();
                EngineNotify(2 * n, 2 * n, FSN_MOVE_END, 0, 0);
                AppLogTrace(L"CFATDefrag::MoveItem()");
                return FALSE;
            }
            bEntry = FALSE;
        }
        m_arrDotDotUpdated.clear();
    }
    if (!bEntry) {
        // The entry still points at the old chain, which is linked and whole.
        ReleaseRun(run);
        EngineNotify(2 * n, 2 * n, FSN_MOVE_END, 0, 0);
        AppLogTrace(L"CFATDefrag::MoveItem()");
        return FALSE;
    }

    // Clusters that cannot be freed stay allocated to nothing: lost clusters
    // for the checker, never a damaged file.
    if (FreeClusters(chain))
        for (DWORD i = 0; i < n; i++)
            EngineNotify(2 * (i + 1), 2 * n, FSN_MOVE_CLUSTER_LINKED, chain[i], dwDest + i);
    EngineNotify(2 * n, 2 * n, FSN_MOVE_END, 0, 0);
    AppLogTrace(L"CFATDefrag::MoveItem()");
    pFind->m_dwFirstCluster = dwDest;
    return TRUE;
}

BOOL CFATDefrag::DefragmentItem(FATFINDDATA* pFind, LPCWSTR pszFolder)
{
    DWORD dwClusters, dwFragmented;
    if (!MeasureItem(pFind, pszFolder, &dwClusters, &dwFragmented))
        return FALSE;
    BOOL bGrowth = m_defragPolicy == eFDP_OptimizeForFileGrowth;
    DWORD dwPercent = Percent(dwFragmented, dwClusters);
    if (dwClusters == 0 || !(m_bForceDefragAlways || dwFragmented || bGrowth) ||
        (m_btFragmentationTrigger != 0 && dwPercent <= m_btFragmentationTrigger))
        return FALSE;
    FATVOLUME* pVol = m_pVolume;
    BOOL bFolder = (pFind->m_dwAttributes & FAT_ATTR_DIRECTORY) != 0;
    if (bFolder ? !m_bDefragmentFolders : !m_bDefragmentFiles)
        return FALSE;

    DWORD dwTotal = ProgressTotal();
    std::wstring strPath = ItemPath(pszFolder, pFind->m_strName);
    LPCWSTR pszName = pFind->m_strName.c_str();
    DWORD dwFirst = pFind->m_dwFirstCluster;
    if (bFolder) {
        AppLogNotice(L"  Fragmented folder \"%s\" starting at cluster %d, %d/%d fragmented clusters", strPath.c_str(),
                     dwFirst, dwFragmented, dwClusters);
        Notify(pszName, pszFolder, m_dwItemsProcessed, dwTotal, FSN_DEFRAG_FOLDER_START, dwFirst, pFind->m_dwSize);
    } else {
        AppLogNotice(L"  Fragmented file \"%s\" starting at cluster %d, %d/%d fragmented clusters", strPath.c_str(),
                     dwFirst, dwFragmented, dwClusters);
        // A file another program holds open is not moved. The check's own
        // handle is closed before the move: the first raw write takes the
        // volume's file view away, which an open handle would hold up, and
        // without the view nobody can open the file.
        if (!pVol->m_strFolder.empty()) {
            std::wstring strLock = L"\\" + pVol->m_strFolder + L"\\" + strPath.substr(1);
            HANDLE hLock = ::CreateFileW(strLock.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
            if (hLock != INVALID_HANDLE_VALUE) {
                ::CloseHandle(hLock);
            } else {
                DWORD dwErr = ::GetLastError();
                if (dwErr != ERROR_FILE_NOT_FOUND && dwErr != ERROR_PATH_NOT_FOUND) {
                    Notify(pszName, pszFolder, 0, 0, FSN_DEFRAG_FILE_IN_USE, dwErr, 0);
                    AppLogWarn(L"  Could not lock file '%s', skipping...", strLock.c_str());
                    return FALSE;
                }
                AppLogNotice(L"  '%s' is not reachable through the file system, nothing else can hold it open",
                             strLock.c_str());
            }
        }
        Notify(pszName, pszFolder, m_dwItemsProcessed, dwTotal, FSN_DEFRAG_FILE_START, dwFirst, pFind->m_dwSize);
    }

    DWORD dwNeeded = dwClusters;
    if (bGrowth) {
        dwNeeded = dwClusters + (DWORD)((ULONGLONG)dwClusters * (DWORD)m_nFileGrowth / 100);
        AppLogNotice(L"  Adjusting needed chain length from %d to %d clusters (%d %% growth)", dwClusters, dwNeeded,
                     (int)m_nFileGrowth);
    }
    BOOL bMoved = FALSE;
    DWORD dwStart = 0, dwFound = 0;
    if (!FindRun(dwNeeded, bGrowth, &dwStart, &dwFound)) {
        // Told for files too: on a full card this is why nothing moved.
        Notify(pszName, pszFolder, 0, 0, FSN_DEFRAG_NO_FREE_RUN, 0, dwClusters);
        if (bFolder)
            AppLogWarn(L"  Could not find a suitable free chain (found %d, need %d clusters)", 0, dwClusters);
    } else if (dwFound != dwNeeded) {
        Notify(pszName, pszFolder, 0, 0, FSN_DEFRAG_NO_FREE_RUN, dwFound, dwClusters);
        if (bFolder)
            AppLogWarn(L"  Could not find a suitable free chain (%d clusters long)", dwFound);
        else
            AppLogWarn(L"  Could not find a suitable free chain (found %d, need %d clusters)", dwFound, dwClusters);
    } else {
        DWORD dwEvent = 0;
        if (MoveItem(pFind, strPath, bFolder, dwClusters, dwStart, &dwEvent)) {
            bMoved = TRUE;
            if (bGrowth)
                for (DWORD i = 0; i < dwNeeded; i++)
                    CFATHelper::MarkClusterReserved(dwStart + i);
            m_stats.m_dwClustersMoved += dwClusters;
            if (bFolder)
                m_stats.m_dwFoldersDefragmented++;
            else
                m_stats.m_dwFilesDefragmented++;
            m_bRestartNeeded = TRUE;
        } else if (dwEvent == FSN_DEFRAG_ENTRY_FAILED) {
            Notify(pszName, pszFolder, 0, 0, FSN_DEFRAG_ENTRY_FAILED, 0, 0);
            AppLogWarn(L"  Could not update the directory entry");
        } else {
            Notify(pszName, pszFolder, 0, dwClusters, dwEvent, dwFirst, dwStart);
            AppLogWarn(bFolder ? L"  Could not move the folder clusters (%d clusters from %d to %d)"
                               : L"  Could not move the file clusters (%d clusters from %d to %d)",
                       dwClusters, dwFirst, dwStart);
        }
    }
    m_dwItemsProcessed++;
    Notify(pszName, pszFolder, m_dwItemsProcessed, dwTotal, bFolder ? FSN_DEFRAG_FOLDER_END : FSN_DEFRAG_FILE_END,
           dwFirst, pFind->m_dwSize);
    if (bMoved && m_bForceFlush_WB_FAT_Cache && pVol->m_bFATCached && pVol->m_bFATWriteBack)
        CFATHelper::FlushFATCache(pVol);
    return bMoved;
}

void CFATDefrag::UpdateDotEntry(FATFINDDATA* pFind, LPCWSTR pszFolder)
{
    if (!(pFind->m_dwAttributes & FAT_ATTR_DIRECTORY))
        return;
    if (pFind->m_strName == L".") {
        Notify(NULL, NULL, 0, 0, FSN_DEFRAG_UPDATE_DOT, 0, 0);
        if (CFATHelper::SetDirEntryFirstCluster(m_pVolume, pFind, m_dwNewFirstCluster))
            AppLogNotice(L"  Updated dot entry of \"%s\" to point at cluster %d", pszFolder, m_dwNewFirstCluster);
        else
            m_bDotUpdateFailed = TRUE;
    } else if (pFind->m_strName != L"..") {
        DWORD dwMode = m_dwMode;
        m_dwMode = eFDM_UpdateDotDot;
        CFATHelper::EnumFATFS(m_pVolume, ItemPath(pszFolder, pFind->m_strName).c_str(), L"*", this, FALSE);
        m_dwMode = dwMode;
    }
}

void CFATDefrag::UpdateDotDotEntry(FATFINDDATA* pFind, LPCWSTR pszFolder)
{
    if (!(pFind->m_dwAttributes & FAT_ATTR_DIRECTORY) || pFind->m_strName != L"..")
        return;
    Notify(NULL, NULL, 0, 0, FSN_DEFRAG_UPDATE_DOTDOT, 0, 0);
    ENTRYPOS pos = {pFind->m_bFixedRoot, pFind->m_dwFoundUnit, pFind->m_dwFoundIndex};
    if (CFATHelper::SetDirEntryFirstCluster(m_pVolume, pFind, m_dwNewFirstCluster)) {
        m_arrDotDotUpdated.push_back(pos);
        AppLogNotice(L"  Updated dot-dot entry of '%s' to point at cluster %d", pszFolder, m_dwNewFirstCluster);
    } else {
        m_bDotUpdateFailed = TRUE;
    }
}

BOOL CFATDefrag::DefragmentVolume(FATVOLUME* pVol)
{
    AppLogTrace(L"CFATDefrag::DefragmentVolume()...");
    DumpSettings();
    // Chains move by reading and writing back: the card leaves its file view
    // before the first read, and a card that cannot be written is not touched.
    if (!CFATHelper::ClaimOrViewBusy(pVol)) {
        AppLogTrace(L"CFATDefrag::DefragmentVolume()");
        return FALSE;
    }
    m_bAbort = FALSE;
    DWORD dwStartTicks = ::GetTickCount();
    CheckFragmentation(pVol, NULL);
    m_statsBefore = m_stats;

    // The same total as the items' own progress events, so the position
    // never passes it.
    m_dwRunTotal = ProgressTotal();
    if (m_dwRunTotal == 0)
        m_dwRunTotal = 1;
    Notify(NULL, NULL, 0, m_dwRunTotal, FSN_DEFRAG_START, 0, 0);

    BOOL bGrowth = m_defragPolicy == eFDP_OptimizeForFileGrowth;
    CFATHelper::ReleaseReservedMap();
    m_stats.m_dwClustersMoved = 0;
    m_stats.m_dwFilesDefragmented = 0;
    m_stats.m_dwFoldersDefragmented = 0;
    m_stats.m_dwDefragTime = 0;
    m_dwItemsProcessed = 0;
    m_pVolume = pVol;
    if (bGrowth) {
        AppLogNotice(
            L"  eFDP_OptimizeForFileGrowth policy, trying to allocate %d bytes to hold the reserved FAT map...",
            (pVol->m_dwClusterCount / 8 + 1) * 2);
        CFATHelper::AllocateReservedMap(pVol);
    }

    m_dwMode = eFDM_Defragment;
    m_arrSearchFloor.assign(kSearchFloorLengths, 2);
    CFATHelper::EnumFATFS(pVol, L"\\", L"*", this, TRUE);
    std::vector<DWORD>().swap(m_arrSearchFloor);
    m_dwMode = eFDM_Idle;
    m_pItemSink = NULL;

    if (!m_bForceFlush_WB_FAT_Cache && pVol->m_bFATCached && pVol->m_bFATWriteBack)
        CFATHelper::FlushFATCache(pVol);
    CFATHelper::CleanupAfterDefragmentation();
    std::vector<BYTE>().swap(m_arrCopyBuffer);

    AppLogNotice(L"  Files defragmented: %d, folders defragmented: %d, total clusters moved: %d",
                 m_stats.m_dwFilesDefragmented, m_stats.m_dwFoldersDefragmented, m_stats.m_dwClustersMoved);
    Notify(NULL, NULL, m_dwRunTotal, m_dwRunTotal, FSN_DEFRAG_END, m_stats.m_dwFilesDefragmented,
           m_stats.m_dwFoldersDefragmented);
    m_stats.m_dwDefragTime = ::GetTickCount() - dwStartTicks;
    AppLogNotice(L"  Total defragmentation time: %dms", m_stats.m_dwDefragTime);

    CheckFragmentation(pVol, NULL);
    m_statsAfter = m_stats;
    if (m_bRestartNeeded)
        AppLogNotice(L"  The device needs to be rebooted");
    AppLogTrace(L"CFATDefrag::DefragmentVolume()");
    return TRUE;
}

BOOL CFATDefrag::DefragmentFile(FATVOLUME* pVol, LPCWSTR pszFolder, LPCWSTR pszName)
{
    AppLogTrace(L"CFATDefrag::DefragmentFile('%s', '%s')...", pszFolder ? pszFolder : L"", pszName ? pszName : L"");
    DumpSettings();
    if (!CFATHelper::ClaimOrViewBusy(pVol)) {
        AppLogTrace(L"CFATDefrag::DefragmentFile()");
        return FALSE;
    }
    BOOL bGrowth = m_defragPolicy == eFDP_OptimizeForFileGrowth;
    CFATHelper::ReleaseReservedMap();
    if (bGrowth) {
        AppLogNotice(
            L"  eFDP_OptimizeForFileGrowth policy, trying to allocate %d bytes to hold the reserved FAT map...",
            (pVol->m_dwClusterCount / 8 + 1) * 2);
        CFATHelper::AllocateReservedMap(pVol);
    }
    m_dwMode = eFDM_Defragment;
    m_bAbort = FALSE;
    m_pVolume = pVol;
    m_arrSearchFloor.assign(kSearchFloorLengths, 2);
    CFATHelper::EnumFATFS(pVol, pszFolder, pszName, this, TRUE);
    std::vector<DWORD>().swap(m_arrSearchFloor);
    m_dwMode = eFDM_Idle;
    m_pItemSink = NULL;
    if (!m_bForceFlush_WB_FAT_Cache && pVol->m_bFATCached && pVol->m_bFATWriteBack)
        CFATHelper::FlushFATCache(pVol);
    CFATHelper::CleanupAfterDefragmentation();
    std::vector<BYTE>().swap(m_arrCopyBuffer);
    if (m_bRestartNeeded)
        AppLogNotice(L"  The device needs to be rebooted");
    AppLogTrace(L"CFATDefrag::DefragmentFile()");
    return TRUE;
}
