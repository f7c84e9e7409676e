// The volume checker: FAT copy comparison, chain collection, lost-cluster
// search, and the repairs that follow them.
#include "ScanDisk.h"

#include <algorithm>
#include <set>

namespace {

LPCWSTR Plural(DWORD n, LPCWSTR pszOne, LPCWSTR pszMany) { return n == 1 ? pszOne : pszMany; }
LPCWSTR OnOff(BOOL b) { return b ? L"ON" : L"OFF"; }

const DWORD DIR_FSTCLUSHI = 20;
const DWORD DIR_FSTCLUSLO = 26;
const DWORD DIR_FILESIZE = 28;

DWORD Get16(const BYTE* p) { return p[0] | (p[1] << 8); }
DWORD Get32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }
void Put16(BYTE* p, DWORD v) { p[0] = (BYTE)v; p[1] = (BYTE)(v >> 8); }
void Put32(BYTE* p, DWORD v) { Put16(p, v); Put16(p + 2, v >> 16); }

std::wstring ShortName(const BYTE* pEntry)
{
    std::wstring s;
    for (int i = 0; i < 11; i++) {
        BYTE b = pEntry[i];
        if (i == 0 && b == 0x05)
            b = 0xE5;
        s += (wchar_t)b;
    }
    while (!s.empty() && s.back() == L' ')
        s.pop_back();
    return s;
}

} // namespace

CScanDisk::CScanDisk()
    : m_pEvents(NULL), m_bEnumerating(FALSE), m_pEnumMap(NULL), m_pCrossMap(NULL), m_pVolume(NULL),
      m_bUserAbort(FALSE), m_bSystemAbort(FALSE), m_dwResult(0), m_dwFileNumber(1), m_dwFolderNumber(1)
{
    ResetOptions();
}

CScanDisk::~CScanDisk()
{
    delete m_pEnumMap;
    delete m_pCrossMap;
}

void CScanDisk::ResetOptions()
{
    m_bVerifyOnly = TRUE;
    m_bAbortOnFirstError = FALSE;
    m_bAutoFix = FALSE;
    m_bDiscardLostClusters = FALSE;
    m_bVerboseErrors = FALSE;
    m_bDumpLostInvalid = FALSE;
    m_bVerboseUI = FALSE;
    m_dwResult = 0;
    for (LONG& l : m_lCounters)
        l = 0;
}

LONG CScanDisk::RaiseEvent(DWORD dwCode, LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwNum1, DWORD dwNum2,
                           DWORD dwNum3, DWORD dwNum4)
{
    if (m_pEvents == NULL)
        return SCANDISK_ANSWER_NO;
    return m_pEvents->OnEvent(dwCode, pszText1, pszText2, dwNum1, dwNum2, dwNum3, dwNum4);
}

void CScanDisk::UserAbort()
{
    AppLogTrace(L"CScanDisk::UserAbort()...");
    SetFlags(SCANDISK_USER_ABORT);
    m_bUserAbort = TRUE;
    RaiseEvent(3, NULL, NULL, 0, 0, 0, 0);
    AppLogTrace(L"CScanDisk::UserAbort()");
}

void CScanDisk::DumpSettings()
{
    AppLogTrace(L"CScanDisk::DumpSettings()...");
    AppLogNotice(L"  Verify only: %s", OnOff(m_bVerifyOnly));
    AppLogNotice(L"  Verbose error reporting: %s", OnOff(m_bVerboseErrors));
    AppLogNotice(L"  Dump lost/invalid cluster chains: %s", OnOff(m_bDumpLostInvalid));
    AppLogNotice(L"  Abort on first error: %s", OnOff(m_bAbortOnFirstError));
    AppLogNotice(L"  Discard lost clusters: %s", OnOff(m_bDiscardLostClusters));
    AppLogNotice(L"  Automatically fix errors: %s", OnOff(m_bAutoFix));
    AppLogTrace(L"CScanDisk::DumpSettings()");
}

BOOL CScanDisk::IsAborted()
{
    if (m_bAbortOnFirstError && (m_dwResult & SCANDISK_ERROR)) {
        if (!m_bSystemAbort)
            SetFlags(SCANDISK_SYSTEM_ABORT);
        m_bSystemAbort = TRUE;
        return TRUE;
    }
    return m_bUserAbort;
}

void CScanDisk::LogAbortReason()
{
    if (m_bUserAbort)
        AppLogNotice(L"  Aborted by user...");
    else if (m_bSystemAbort)
        AppLogNotice(L"  System abort...");
}

BOOL CScanDisk::Ask(DWORD dwCode, LPCWSTR pszText, DWORD dwNum1, DWORD dwNum2, DWORD dwNum3, DWORD dwNum4,
                    BOOL& bAuto, BOOL& bStop)
{
    if (m_bAutoFix || bAuto)
        return TRUE;
    LONG lAnswer = RaiseEvent(dwCode, pszText, NULL, dwNum1, dwNum2, dwNum3, dwNum4);
    switch (lAnswer) {
    case SCANDISK_ANSWER_YES:
        return TRUE;
    case SCANDISK_ANSWER_YESTOALL:
        bAuto = TRUE;
        return TRUE;
    case SCANDISK_ANSWER_NO:
        return FALSE;
    case SCANDISK_ANSWER_NOTOALL:
        bStop = TRUE;
        return FALSE;
    default:
        UserAbort();
        return FALSE;
    }
}

// ---------------------------------------------------------------------------
// Scan

BOOL CScanDisk::ScanVolume(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::ScanVolume()...");
    m_arrFileChains.clear();
    m_arrLostClusters.clear();
    m_arrInvalidClusters.clear();
    m_arrLostChains.clear();
    m_arrCrossLinked.clear();
    m_arrCycled.clear();
    m_arrCorrupted.clear();
    m_arrBadDots.clear();
    m_arrOrphanedLFN.clear();
    m_arrFolders.clear();
    m_dwResult = 0;
    for (LONG& l : m_lCounters)
        l = 0;
    m_pVolume = pVol;
    RaiseEvent(1, NULL, NULL, 0, 0, 0, 0);
    m_bUserAbort = FALSE;
    m_bSystemAbort = FALSE;
    DumpSettings();

    BOOL bResult = TRUE;
    DWORD N = pVol->m_dwSectorsPerFAT * pVol->m_dwBytesPerSector;
    // Every cluster number must have its bit, whatever the FAT size says.
    N = std::max(N, pVol->GetHighestCluster() + 1);
    AppLogNotice(L"  Total number of FAT entries = %d", N);
    CFATHelper::AllocateReservedMap(pVol);

    m_pEnumMap = new CBMap();
    if (!m_pEnumMap->Create(N)) {
        AppLogErr(L"  Fatal, cannot initialize file enumeration FAT CBMap...");
        delete m_pEnumMap;
        m_pEnumMap = NULL;
        bResult = FALSE;
    } else {
        m_pCrossMap = new CBMap();
        if (!m_pCrossMap->Create(N)) {
            m_pEnumMap->Finalize();
            delete m_pEnumMap;
            m_pEnumMap = NULL;
            delete m_pCrossMap;
            m_pCrossMap = NULL;
            AppLogErr(L"  Fatal, cannot initialize cross-linked clusters CBMap...");
            bResult = FALSE;
        }
    }

    if (bResult) {
        BOOL bFATsAgree = CheckFATs() && !(m_dwResult & SCANDISK_ERROR);
        // Copies that differ are repaired first when repairs are allowed;
        // otherwise the volume is neither walked nor repaired.
        if (!bFATsAgree && (m_dwResult & SCANDISK_FATS_DIFFER) && !(m_dwResult & SCANDISK_BAD_FAT_COUNT) &&
            !m_bVerifyOnly && !IsAborted())
            bFATsAgree = FixFATCopies(pVol);
        if (bFATsAgree) {
            EnumFileChains();
            if (!IsAborted())
                CheckFolderEntries();
            if (!IsAborted()) {
                CheckForLostClusters();
                AppLogNotice(L"  %d lost %s found...", (DWORD)m_arrLostClusters.size(),
                             Plural((DWORD)m_arrLostClusters.size(), L"cluster", L"clusters"));
                if (m_bDumpLostInvalid)
                    DumpClusterList(m_arrLostClusters);
                AppLogNotice(L"  %d invalid %s found...", (DWORD)m_arrInvalidClusters.size(),
                             Plural((DWORD)m_arrInvalidClusters.size(), L"cluster", L"clusters"));
                if (m_bDumpLostInvalid)
                    DumpClusterList(m_arrInvalidClusters);
            }
            BOOL bStop = FALSE;
            if (!IsAborted() && (!m_arrLostClusters.empty() || !m_arrInvalidClusters.empty())) {
                if (!m_bVerifyOnly && m_bDiscardLostClusters) {
                    DiscardLostClusters(pVol);
                    DiscardInvalidClusters(pVol);
                } else {
                    // A cluster with an invalid value that no chain reaches
                    // ends a lost chain: it is saved with it (and ended there)
                    // instead of staying invalid with its data unreachable.
                    for (DWORD c : m_arrInvalidClusters)
                        if (!m_pEnumMap->GetAt(c))
                            m_arrLostClusters.push_back(c);
                    std::sort(m_arrLostClusters.begin(), m_arrLostClusters.end());
                    BuildLostClusterChains(pVol);
                    if (m_bVerifyOnly)
                        bStop = TRUE;
                    else
                        SaveLostChains(pVol);
                }
            }
            if (!bStop && !m_bVerifyOnly) {
                if (!IsAborted() && !m_arrBadDots.empty())
                    FixDotEntries(pVol);
                if (!IsAborted() && !m_arrOrphanedLFN.empty())
                    FixOrphanedLongNames(pVol);
                if (!IsAborted() && !m_arrCrossLinked.empty())
                    FixCrossLinkedChains(pVol);
                if (!IsAborted() && !m_arrCorrupted.empty())
                    FixCorruptedChains(pVol);
                if (!IsAborted() && !m_arrCycled.empty())
                    FixCycledChains(pVol);
                CFATHelper::FlushFATCache(pVol);
            }
        }
        m_pEnumMap->Finalize();
        m_pCrossMap->Finalize();
        delete m_pEnumMap;
        delete m_pCrossMap;
        m_pEnumMap = NULL;
        m_pCrossMap = NULL;
    }

    RaiseEvent(2, NULL, NULL, 0, 0, 0, 0);
    CFATHelper::ReleaseReservedMap();
    m_pVolume = NULL;
    AppLogTrace(L"CScanDisk::ScanVolume()");
    return bResult;
}

BOOL CScanDisk::CheckFATs()
{
    AppLogTrace(L"CScanDisk::CheckFATs()...");
    FATVOLUME* pVol = m_pVolume;
    DWORD F = pVol->m_dwFirstFATSector;
    DWORD S = pVol->m_dwSectorsPerFAT;
    DWORD K = pVol->m_dwNumFATs;
    DWORD bps = pVol->m_dwBytesPerSector;
    RaiseEvent(4, NULL, NULL, 0, S, 0, 0);
    BOOL bResult = TRUE;
    if (K == 0) {
        AppLogErr(L"  Number of FAT copies is wrong, aborting...");
        SetFlags(SCANDISK_ERROR | SCANDISK_BAD_FAT_COUNT);
        RaiseEvent(9, NULL, NULL, 0, 0, 0, 0);
        bResult = FALSE;
    } else if (K == 1 || (pVol->m_bFATType == FAT_TYPE_FAT32 && pVol->m_lActiveFAT >= 0)) {
        // With mirroring off only the active copy is kept up to date; the
        // others may differ by design.
        if (K == 1)
            AppLogNotice(L"  Single FAT copy, skipping FAT comparison...");
        else
            AppLogNotice(L"  FAT mirroring is off (active copy %d), skipping FAT comparison...", pVol->m_lActiveFAT + 1);
        RaiseEvent(6, NULL, NULL, 0, 0, 0, 0);
    } else {
        AppLogNotice(L"  %d FAT copies, running an equity check...", K);
        std::vector<BYTE> buf;
        try {
            buf.resize((size_t)K * bps);
        } catch (...) {
            AppLogErr(L"  Not enough memory to do a FAT copy comparison (%d bytes needed), aborting...", K * bps);
            RaiseEvent(10, NULL, NULL, 0, 0, 0, 0);
            AppLogTrace(L"CScanDisk::CheckFATs()");
            return FALSE;
        }
        CFATHelper::FlushFATCache(pVol);
        BOOL bMatch = TRUE;
        for (DWORD i = F; i < F + S && !IsAborted(); i++) {
            RaiseEvent(5, NULL, NULL, i - F, S, i, F + S);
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
                                AppLogErr(L"  Mismatch between FAT copies %d and %d in sector %d, offset 0x%x [0x%x->0x%x]...",
                                          j + 1, m + 1, i - F, o, a, b);
                        }
                    }
                }
            }
        }
        LogAbortReason();
        if (bMatch) {
            AppLogNotice(L"  FAT copies match");
            RaiseEvent(7, NULL, NULL, 0, 0, 0, 0);
        } else {
            SetFlags(SCANDISK_ERROR | SCANDISK_FATS_DIFFER);
            RaiseEvent(8, NULL, NULL, 0, 0, 0, 0);
            AppLogWarn(L"  FAT copies do not match!");
        }
    }
    RaiseEvent(10, NULL, NULL, 0, 0, bResult ? 1 : 0, 0);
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

// ---------------------------------------------------------------------------
// Chain collection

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
        if (!CFATHelper::GetFATClusterValue(pVol, c, &v)) {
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
    RaiseEvent(11, NULL, NULL, 0, 0, 0, 0);
    if (m_pVolume->m_bFATType == FAT_TYPE_FAT32) {
        RaiseEvent(12, L"\\", NULL, 0, 0, 0, 1);
        DWORD r = m_pVolume->m_dwRootCluster;
        if (r < 2 || r > m_pVolume->GetHighestCluster()) {
            AppLogErr(L"  Root folder starts at cluster %d, which is not in the volume...", r);
            SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN | SCANDISK_INVALID_VALUE);
        } else {
            SCANCHAIN root;
            root.m_strName = L"\\";
            root.m_bFolder = TRUE;
            if (WalkChain(r, root) != WALK_OK)
                SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN | SCANDISK_INVALID_VALUE);
            m_lCounters[SDC_CLUSTERS_IN_CHAINS] += (LONG)root.m_arrClusters.size();
        }
    }
    m_bEnumerating = TRUE;
    CFATHelper::EnumFATFS(m_pVolume, L"\\", L"*", this, TRUE);
    m_bEnumerating = FALSE;
    DWORD n = (DWORD)m_arrFileChains.size();
    AppLogNotice(L"  %d file %s found, total clusters used = %d...", n, Plural(n, L"chain", L"chains"),
                 m_lCounters[SDC_CLUSTERS_IN_CHAINS]);
    RaiseEvent(16, NULL, NULL, (DWORD)(m_arrCrossLinked.size() + m_arrCycled.size() + m_arrCorrupted.size()), 0, n,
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
    if (pFind->m_dwAttributes & FAT_ATTR_VOLUMEID)
        return TRUE;
    if (pFind->m_strName == L"." || pFind->m_strName == L"..")
        return TRUE;
    SCANCHAIN chain;
    chain.m_strName = pszFolder;
    if (chain.m_strName.empty() || chain.m_strName.back() != L'\\')
        chain.m_strName += L'\\';
    chain.m_strName += pFind->m_strName;
    chain.m_bFolder = (pFind->m_dwAttributes & FAT_ATTR_DIRECTORY) ? TRUE : FALSE;
    RaiseEvent(12, pFind->m_strName.c_str(), chain.m_strName.c_str(), 0, 0, chain.m_bFolder, 0);
    if (chain.m_bFolder)
        m_lCounters[SDC_FOLDERS]++;
    else
        m_lCounters[SDC_FILES]++;

    DWORD c = pFind->m_dwFirstCluster;
    BOOL bFAT32 = m_pVolume->m_bFATType == FAT_TYPE_FAT32;
    if (chain.m_bFolder && c >= 2 && c <= m_pVolume->GetHighestCluster() &&
        !(bFAT32 && c == m_pVolume->m_dwRootCluster)) {
        // ".." of a folder in the root holds 0, also where the root has a cluster.
        DWORD dwParent = pFind->m_dwDirStart;
        if (pFind->m_bFixedRoot || (bFAT32 && dwParent == m_pVolume->m_dwRootCluster))
            dwParent = 0;
        m_arrFolders.push_back({chain.m_strName, c, dwParent});
    }
    BOOL bEmpty = !chain.m_bFolder && pFind->m_dwSize == 0;
    WalkEnd end = WALK_OK;
    if (bEmpty) {
        // nothing to walk
    } else if (c < 2 || c > m_pVolume->GetHighestCluster()) {
        // A start outside the data area is no chain at all; walking it would
        // read reserved FAT entries as links.
        AppLogWarn(L"  '%s' starts at cluster %d, which is not in the volume...", chain.m_strName.c_str(), c);
        SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN);
        chain.m_dwKind = 2;
        end = WALK_CORRUPTED;
    } else {
        end = WalkChain(c, chain);
        if (end == WALK_OK && !chain.m_bFolder &&
            SizeFor(pFind->m_dwSize, (DWORD)chain.m_arrClusters.size(), FALSE) != pFind->m_dwSize) {
            AppLogWarn(L"  '%s' is %d bytes long, its chain holds %d %s...", chain.m_strName.c_str(), pFind->m_dwSize,
                       (DWORD)chain.m_arrClusters.size(), Plural((DWORD)chain.m_arrClusters.size(), L"cluster", L"clusters"));
            SetFlags(SCANDISK_ERROR | SCANDISK_CORRUPTED_CHAIN);
            chain.m_dwKind = 1;
            end = WALK_CORRUPTED;
        }
    }
    m_arrFileChains.push_back(chain);
    m_lCounters[SDC_CLUSTERS_IN_CHAINS] += (LONG)chain.m_arrClusters.size();
    size_t idx = m_arrFileChains.size() - 1;
    if (end == WALK_CROSSLINKED)
        HandleCrossLinked(idx);
    else if (end == WALK_CYCLED)
        MoveToProblemList(idx, m_arrCycled, 14, L"Deadlock");
    else if (end == WALK_CORRUPTED)
        MoveToProblemList(idx, m_arrCorrupted, 15, L"Corrupted");
    return TRUE;
}

void CScanDisk::MoveToProblemList(size_t nIndex, std::vector<SCANCHAIN>& list, DWORD dwEvent, LPCWSTR pszLabel)
{
    MoveChain(m_arrFileChains, nIndex, list, dwEvent, pszLabel);
}

void CScanDisk::MoveChain(std::vector<SCANCHAIN>& from, size_t nIndex, std::vector<SCANCHAIN>& list, DWORD dwEvent,
                          LPCWSTR pszLabel)
{
    SCANCHAIN chain = from[nIndex];
    list.push_back(chain);
    DWORD n = (DWORD)chain.m_arrClusters.size();
    AppLogNotice(L"  %s %s chain: '%s', %d %s", pszLabel, chain.m_bFolder ? L"Folder" : L"File", chain.m_strName.c_str(),
                 n, Plural(n, L"cluster", L"clusters"));
    DumpChain(chain);
    from.erase(from.begin() + nIndex);
    size_t slash = chain.m_strName.rfind(L'\\');
    std::wstring strLeaf = slash == std::wstring::npos ? chain.m_strName : chain.m_strName.substr(slash + 1);
    RaiseEvent(dwEvent, strLeaf.c_str(), chain.m_strName.c_str(), (DWORD)list.size() - 1, (DWORD)list.size(),
               chain.m_bFolder, n);
}

void CScanDisk::HandleCrossLinked(size_t nIndex)
{
    const std::wstring strName = m_arrFileChains[nIndex].m_strName;
    for (const SCANCHAIN& c : m_arrCrossLinked) {
        if (c.m_strName == strName) {
            m_arrFileChains.erase(m_arrFileChains.begin() + nIndex);
            return;
        }
    }
    std::vector<DWORD> shared = m_arrFileChains[nIndex].m_arrClusters;
    MoveToProblemList(nIndex, m_arrCrossLinked, 13, L"Cross-linked");
    std::set<DWORD> marked;
    for (DWORD c : shared)
        if (m_pCrossMap->GetAt(c))
            marked.insert(c);
    // Partners are looked for among the healthy chains and among the
    // corrupted ones: a chain that was cut short by a bad link still owns the
    // clusters it reached, and fixing the two apart would leave them shared.
    for (std::vector<SCANCHAIN>* pList : {&m_arrFileChains, &m_arrCorrupted}) {
        std::vector<SCANCHAIN>& list = *pList;
        for (size_t i = 0; i < list.size();) {
            BOOL bPartner = FALSE;
            for (DWORD c : list[i].m_arrClusters)
                if (marked.count(c)) {
                    bPartner = TRUE;
                    break;
                }
            // Only a chain cut short by a bad link moves over: a chain whose
            // size disagrees with it keeps its own fix, which saves the
            // clusters past the size, and the copy spares its clusters.
            if (bPartner && list[i].m_dwKind == 0)
                MoveChain(list, i, m_arrCrossLinked, 13, L"Cross-linked");
            else
                i++;
        }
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
    RaiseEvent(17, NULL, NULL, 0, count, 0, 0);
    m_lCounters[SDC_CLUSTERS_USED] = 0;
    if (m_pEnumMap == NULL) {
        AppLogErr(L"  m_pEnumMap is NULL, aborting...");
        RaiseEvent(19, NULL, NULL, 0, 0, 0, 0);
        AppLogTrace(L"CScanDisk::CheckForLostClusters()");
        return FALSE;
    }
    DWORD dwFound = 0;
    for (DWORD b = 2; b <= pVol->GetHighestCluster() && !IsAborted(); b++) {
        RaiseEvent(18, NULL, NULL, b - 2, count, (DWORD)(m_arrLostClusters.size() + m_arrInvalidClusters.size()), 0);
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
    RaiseEvent(19, NULL, NULL, 0, 0, nLost, 0);
    AppLogTrace(L"CScanDisk::CheckForLostClusters()");
    return TRUE;
}

// ---------------------------------------------------------------------------
// Folder entries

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
            static const char* const kDots[2] = {".          ", "..         "};
            for (DWORD k = 0; k < 2; k++) {
                const BYTE* e = buf.data() + 32 * k;
                LPCWSTR pszDot = k ? L".." : L".";
                if (memcmp(e, kDots[k], 11) != 0 || !(e[11] & FAT_ATTR_DIRECTORY)) {
                    AppLogWarn(L"  Folder '%s' has no '%s' entry where it belongs...", strFolder.c_str(), pszDot);
                    SetFlags(SCANDISK_ERROR | SCANDISK_BAD_DOT_ENTRY);
                    continue;
                }
                // FAT12/16 keep no high word of the cluster number.
                DWORD dwStored = Get16(e + DIR_FSTCLUSLO) | (bFAT32 ? Get16(e + DIR_FSTCLUSHI) << 16 : 0);
                DWORD dwExpected = k ? pFolder->m_dwParent : pFolder->m_dwFirst;
                if (dwStored == dwExpected)
                    continue;
                AppLogWarn(L"  The '%s' entry of '%s' points at cluster %d instead of %d...", pszDot, strFolder.c_str(),
                           dwStored, dwExpected);
                SetFlags(SCANDISK_ERROR | SCANDISK_BAD_DOT_ENTRY);
                m_arrBadDots.push_back({strFolder, pFolder->m_dwFirst, k, dwStored, dwExpected});
                RaiseEvent(SCANDISK_EVENT_BAD_DOT_ENTRY, strFolder.c_str(), pszDot, dwStored, dwExpected,
                           pFolder->m_dwFirst, 0);
            }
        }
        for (DWORD i = 0; i < cbUnit / 32; i++) {
            const BYTE* e = buf.data() + 32 * i;
            if (e[0] == 0) {
                AddOrphanedRun(run);
                return;
            }
            if (e[0] == 0xE5) {
                AddOrphanedRun(run);
                continue;
            }
            if ((e[11] & 0x3F) == FAT_ATTR_LONGNAME) {
                BYTE bOrder = e[0] & 0x1F;
                if (e[0] & 0x40) {
                    // The last part, stored first, starts a run.
                    AddOrphanedRun(run);
                    bValid = bOrder >= 1 && bOrder <= 20;
                    bNextOrder = bOrder - 1;
                    bSum = e[13];
                } else if (!run.m_arrEntries.empty() && bValid && bOrder == bNextOrder && bOrder >= 1 &&
                           e[13] == bSum) {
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
            if (!run.m_arrEntries.empty() &&
                !(bValid && bNextOrder == 0 && CFATHelper::ShortNameChecksum(e) == bSum))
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
        FATFINDDATA pos;
        pos.m_pVolume = pVol;
        pos.m_bFixedRoot = FALSE;
        pos.m_dwFoundUnit = d.m_dwCluster;
        pos.m_dwFoundIndex = d.m_dwIndex;
        BYTE entry[32];
        BOOL bOK = CFATHelper::ReadDirEntry(pVol, &pos, entry);
        if (bOK) {
            Put16(entry + DIR_FSTCLUSLO, d.m_dwExpected & 0xFFFF);
            if (bFAT32)
                Put16(entry + DIR_FSTCLUSHI, d.m_dwExpected >> 16);
            bOK = CFATHelper::WriteDirEntry(pVol, &pos, entry);
        }
        if (bOK)
            AppLogNotice(L"  Updated the '%s' entry of '%s' to point at cluster %d...", pszDot, d.m_strFolder.c_str(),
                         d.m_dwExpected);
        else
            AppLogErr(L"  Failed to update the '%s' entry of '%s'...", pszDot, d.m_strFolder.c_str());
        RaiseEvent(SCANDISK_EVENT_DOT_ENTRY_FIXED, d.m_strFolder.c_str(), pszDot, i, count, d.m_dwExpected, bOK ? 1 : 0);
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
            BYTE entry[32];
            if (!CFATHelper::ReadDirEntry(pVol, &pos, entry) || (entry[11] & 0x3F) != FAT_ATTR_LONGNAME) {
                bOK = FALSE;
                continue;
            }
            entry[0] = 0xE5;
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

// ---------------------------------------------------------------------------
// Lost chains

std::wstring CScanDisk::NextFreeName(LPCWSTR pszFormat, DWORD& dwCounter)
{
    // The name is tested on the volume itself: that is where it is written.
    for (;; dwCounter++) {
        wchar_t szName[32];
        swprintf(szName, 32, pszFormat, dwCounter);
        std::wstring strPath = std::wstring(L"\\") + szName;
        FATFINDDATA find;
        BOOL bExists = CFATHelper::FATFindFirst(&find, m_pVolume, strPath.c_str());
        if (bExists)
            CFATHelper::FATFindClose(&find);
        if (!bExists || dwCounter >= 99999)
            return szName;
    }
}

BOOL CScanDisk::BuildLostClusterChains(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::BuildLostClusterChains()...");
    DWORD L = (DWORD)m_arrLostClusters.size();
    RaiseEvent(20, NULL, NULL, 0, L, 0, 0);
    m_dwFileNumber = 1;
    m_dwFolderNumber = 1;
    std::vector<BYTE> buf;
    try {
        buf.assign(pVol->GetClusterSize(), 0);
    } catch (...) {
        AppLogErr(L"  Not enough memory, aborting...");
        RaiseEvent(22, NULL, NULL, 0, 0, (DWORD)m_arrLostChains.size(), 0);
        AppLogTrace(L"CScanDisk::BuildLostClusterChains()");
        return FALSE;
    }
    std::vector<DWORD>& rest = m_arrLostClusters;
    while (!rest.empty() && !IsAborted()) {
        DWORD cand = rest.front();
        for (DWORD x : rest) {
            DWORD v = 0;
            if (x != cand && CFATHelper::IsValidFATValue(pVol, x) && CFATHelper::GetFATClusterValue(pVol, x, &v) &&
                CFATHelper::IsNextClusterValue(pVol, v) && v == cand)
                cand = x;
        }
        SCANCHAIN chain;
        chain.m_arrClusters.push_back(cand);
        rest.erase(std::find(rest.begin(), rest.end(), cand));
        for (;;) {
            if (IsAborted())
                break;
            DWORD last = chain.m_arrClusters.back(), v = 0;
            if (!CFATHelper::IsValidFATValue(pVol, last) || !CFATHelper::GetFATClusterValue(pVol, last, &v))
                break;
            if (!CFATHelper::IsNextClusterValue(pVol, v))
                break;
            auto it = std::find(rest.begin(), rest.end(), v);
            if (it == rest.end())
                break;
            rest.erase(it);
            chain.m_arrClusters.push_back(v);
        }
        if (IsAborted())
            break;
        BOOL bFolder = FALSE;
        if (!CFATHelper::ReadCluster(pVol, chain.m_arrClusters.front(), buf.data(), FALSE))
            AppLogErr(L"  Error reading cluster %d...", chain.m_arrClusters.front());
        else
            bFolder = ShortName(buf.data()) == L"." && ShortName(buf.data() + 32) == L"..";
        if (bFolder) {
            chain.m_bFolder = TRUE;
            chain.m_strName = NextFreeName(L"DIR%05d.CHK", m_dwFolderNumber);
            m_dwFolderNumber++;
        } else {
            chain.m_strName = NextFreeName(L"FILE%04d.CHK", m_dwFileNumber);
            m_dwFileNumber++;
        }
        m_arrLostChains.push_back(chain);
        SetFlags(SCANDISK_ERROR | SCANDISK_LOST_CLUSTERS);
        RaiseEvent(21, chain.m_strName.c_str(), NULL, L - (DWORD)rest.size(), L, (DWORD)chain.m_arrClusters.size(),
                   (DWORD)m_arrLostChains.size() - 1);
        DumpChain(chain);
    }
    LogAbortReason();
    m_lCounters[SDC_LOST_CHAINS] = (LONG)m_arrLostChains.size();
    RaiseEvent(22, NULL, NULL, 0, 0, (DWORD)m_arrLostChains.size(), 0);
    AppLogTrace(L"CScanDisk::BuildLostClusterChains()");
    return TRUE;
}

BOOL CScanDisk::SaveLostChains(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::SaveLostChains()");
    DWORD M = (DWORD)m_arrLostChains.size();
    for (int i = SDC_LOST_CHAINS; i <= SDC_FOLDER_CLUSTERS_FAILED; i++)
        m_lCounters[i] = 0;
    m_lCounters[SDC_LOST_CHAINS] = (LONG)M;
    RaiseEvent(31, NULL, NULL, 0, M, 0, 0);
    BOOL bAuto = FALSE, bStop = FALSE;
    for (DWORD i = 0; i < M && !IsAborted() && !bStop; i++) {
        SCANCHAIN& chain = m_arrLostChains[i];
        if (!chain.m_bFolder)
            continue;
        DWORD n = (DWORD)chain.m_arrClusters.size();
        if (!Ask(34, chain.m_strName.c_str(), i, M, n ? chain.m_arrClusters[0] : 0, n, bAuto, bStop))
            continue;
        if (DiscardChain(chain, pVol)) {
            m_lCounters[SDC_FOLDER_CHAINS_DISCARDED]++;
            m_lCounters[SDC_FOLDER_CLUSTERS_DISCARDED] += n;
            RaiseEvent(33, chain.m_strName.c_str(), NULL, i, M, n, 1);
        } else {
            m_lCounters[SDC_FOLDER_DISCARDS_FAILED]++;
            m_lCounters[SDC_FOLDER_CLUSTERS_FAILED] += n;
            RaiseEvent(33, chain.m_strName.c_str(), NULL, i, M, n, 0);
            AppLogErr(L"  Failed to discard lost folder chain '%s'...", chain.m_strName.c_str());
        }
    }
    bAuto = FALSE;
    for (DWORD i = 0; i < M && !IsAborted() && !bStop; i++) {
        SCANCHAIN& chain = m_arrLostChains[i];
        if (chain.m_bFolder)
            continue;
        DWORD n = (DWORD)chain.m_arrClusters.size();
        if (!Ask(35, chain.m_strName.c_str(), i, M, n ? chain.m_arrClusters[0] : 0, n, bAuto, bStop))
            continue;
        if (SaveLostChain(chain, pVol)) {
            m_lCounters[SDC_FILE_CHAINS_SAVED]++;
            m_lCounters[SDC_CLUSTERS_SAVED] += n;
            RaiseEvent(32, chain.m_strName.c_str(), NULL, i, M, n, 1);
        } else {
            RaiseEvent(32, chain.m_strName.c_str(), NULL, i, M, n, 0);
            m_lCounters[SDC_SAVES_FAILED]++;
            m_lCounters[SDC_CLUSTERS_SAVES_FAILED] += n;
            AppLogWarn(L"  Could not save lost chain '%s'...", chain.m_strName.c_str());
        }
    }
    LogAbortReason();
    // Lost clusters were counted as used while the free-cluster hint may
    // have counted them free; after this pass the hint cannot be trusted.
    if (m_lCounters[SDC_FILE_CHAINS_SAVED] || m_lCounters[SDC_FOLDER_CHAINS_DISCARDED])
        pVol->m_bFATChanged = TRUE;
    CFATHelper::FlushFATCache(pVol);
    RaiseEvent(40, NULL, NULL, m_lCounters[SDC_FILE_CHAINS_SAVED] + m_lCounters[SDC_SAVES_FAILED], M,
               m_lCounters[SDC_FILE_CHAINS_SAVED], m_lCounters[SDC_SAVES_FAILED]);
    AppLogTrace(L"CScanDisk::SaveLostChains()");
    return TRUE;
}

BOOL CScanDisk::SaveLostChain(SCANCHAIN& chain, FATVOLUME* pVol)
{
    DWORD n = (DWORD)chain.m_arrClusters.size();
    AppLogTrace(L"CScanDisk::SaveLostChain('%s', %d %s)...", chain.m_strName.c_str(), n,
                Plural(n, L"cluster", L"clusters"));
    DWORD first = 0;
    if (n == 0)
        AppLogWarn(L"  Warning, attempting to save a zero lost chain...");
    else
        first = chain.m_arrClusters[0];
    // The chain is ended before its entry is written, so the new entry never
    // points at a chain that runs on into clusters of other files.
    if (n) {
        DWORD last = chain.m_arrClusters.back(), v = 0;
        if (!CFATHelper::GetFATClusterValue(pVol, last, &v) || !CFATHelper::IsValidFATValue(pVol, v) ||
            !CFATHelper::IsEOCValue(pVol, v)) {
            if (!CFATHelper::SetEOC(pVol, last)) {
                AppLogErr(L"  Unable to terminate the file chain '%s' with an EOC mark...", chain.m_strName.c_str());
                AppLogTrace(L"ScanDisk::SaveLostChain()");
                return FALSE;
            }
            AppLogNotice(L"  Terminated lost chain '%s' with an EOC...", chain.m_strName.c_str());
        }
    }
    ULONGLONG size = (ULONGLONG)n * pVol->GetClusterSize();
    if (!CFATHelper::CreateFile(pVol, L"\\", chain.m_strName.c_str(), first, (DWORD)std::min<ULONGLONG>(size, 0xFFFFFFFF))) {
        AppLogErr(L"  Could not create file '%s'...", chain.m_strName.c_str());
        AppLogTrace(L"ScanDisk::SaveLostChain()");
        return FALSE;
    }
    AppLogTrace(L"ScanDisk::SaveLostChain()");
    return TRUE;
}

BOOL CScanDisk::DiscardChain(SCANCHAIN& chain, FATVOLUME* pVol)
{
    DWORD n = (DWORD)chain.m_arrClusters.size();
    AppLogTrace(L"CScanDisk::DiscardChain('%s', %d %s)...", chain.m_strName.c_str(), n,
                Plural(n, L"cluster", L"clusters"));
    BOOL bOK = TRUE;
    for (DWORD c : chain.m_arrClusters) {
        if (!CFATHelper::SetFATClusterValueAll(pVol, c, 0)) {
            AppLogWarn(L"  Failed to mark cluster %d as free...", c);
            bOK = FALSE;
        }
    }
    AppLogTrace(L"ScanDisk::DiscardChain()");
    return bOK;
}

BOOL CScanDisk::DiscardLostClusters(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::DiscardLostClusters()...");
    DiscardClusters(pVol, m_arrLostClusters, SDC_LOST_DISCARDED, SDC_LOST_DISCARD_FAILED, 23);
    AppLogTrace(L"CScanDisk::DiscardLostClusters()");
    return TRUE;
}

BOOL CScanDisk::DiscardInvalidClusters(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::DiscardInvalidClusters()");
    DiscardClusters(pVol, m_arrInvalidClusters, SDC_INVALID_DISCARDED, SDC_INVALID_DISCARD_FAILED, 27);
    AppLogTrace(L"CScanDisk::DiscardInvalidClusters()");
    return TRUE;
}

// Lost and invalid clusters are freed alike; their events lie in runs of four
// from nFirstEvent: start, one cluster done, the question, the end.
void CScanDisk::DiscardClusters(FATVOLUME* pVol, const std::vector<DWORD>& arr, int nDoneCounter,
                                int nFailedCounter, int nFirstEvent)
{
    if (arr.empty())
        return;
    DWORD size = (DWORD)arr.size();
    m_lCounters[nDoneCounter] = m_lCounters[nFailedCounter] = 0;
    RaiseEvent(nFirstEvent, NULL, NULL, 0, size, 0, 0);
    BOOL bAuto = FALSE, bStop = FALSE;
    for (DWORD i = 0; i < size && !IsAborted() && !bStop; i++) {
        if (!Ask(nFirstEvent + 2, NULL, i, size, arr[i], 0, bAuto, bStop))
            continue;
        BOOL bOK = CFATHelper::SetFATClusterValueAll(pVol, arr[i], 0);
        if (bOK)
            m_lCounters[nDoneCounter]++;
        else {
            m_lCounters[nFailedCounter]++;
            AppLogWarn(L"  Failed to mark cluster %d as free...", arr[i]);
        }
        RaiseEvent(nFirstEvent + 1, NULL, NULL, i, size, arr[i], bOK ? 1 : 0);
    }
    LogAbortReason();
    DWORD d = m_lCounters[nDoneCounter], f = m_lCounters[nFailedCounter];
    AppLogNotice(L"  %d %s processed, %d %s discarded, %d %s failed...", size, Plural(size, L"cluster", L"clusters"), d,
                 Plural(d, L"cluster", L"clusters"), f, Plural(f, L"cluster", L"clusters"));
    CFATHelper::FlushFATCache(pVol);
    RaiseEvent(nFirstEvent + 3, NULL, NULL, 0, size, d, f);
}

// ---------------------------------------------------------------------------
// Chain fixes

BOOL CScanDisk::UpdateEntry(const SCANCHAIN& chain, BOOL bSetFirst, DWORD dwFirst, DWORD dwClusters, BOOL bLogFound)
{
    FATFINDDATA find;
    if (!CFATHelper::FATFindFirst(&find, m_pVolume, chain.m_strName.c_str())) {
        AppLogErr(L"  Unable to update the directory entry of '%s'...", chain.m_strName.c_str());
        return FALSE;
    }
    if (bLogFound)
        AppLogNotice(L"  File found, dir cluster: %d, dir entry: %d...", find.m_dwFoundUnit, find.m_dwFoundIndex);
    BYTE entry[32];
    if (!CFATHelper::ReadDirEntry(m_pVolume, &find, entry)) {
        AppLogErr(L"  Unable to read the directory entry of '%s'...", chain.m_strName.c_str());
        CFATHelper::FATFindClose(&find);
        return FALSE;
    }
    DWORD dwSize = Get32(entry + DIR_FILESIZE);
    DWORD dwNewSize = SizeFor(dwSize, dwClusters, chain.m_bFolder);
    if (!bSetFirst)
        AppLogNotice(L"  Dir entry file size: %d...", dwSize);
    BOOL bOK = TRUE;
    if (bSetFirst || dwNewSize != dwSize) {
        if (bSetFirst) {
            Put16(entry + DIR_FSTCLUSHI, m_pVolume->m_bFATType == FAT_TYPE_FAT32 ? dwFirst >> 16 : 0);
            Put16(entry + DIR_FSTCLUSLO, dwFirst & 0xFFFF);
        } else {
            AppLogNotice(L"  Updating dir entry file size to %d...", dwNewSize);
        }
        Put32(entry + DIR_FILESIZE, dwNewSize);
        if (!CFATHelper::WriteDirEntry(m_pVolume, &find, entry)) {
            AppLogErr(bSetFirst ? L"  Failed update the directory entry of '%s'..."
                                : L"  Failed to update the directory entry of '%s'...",
                      chain.m_strName.c_str());
            bOK = FALSE;
        }
    }
    CFATHelper::FATFindClose(&find);
    return bOK;
}

BOOL CScanDisk::FixCrossLinkedChains(FATVOLUME* pVol)
{
    AppLogTrace(L"ScanDisk::FixCrossLinkedChains()...");
    m_lCounters[SDC_CROSS_FIXED] = m_lCounters[SDC_CROSS_FAILED] = 0;
    DWORD count = (DWORD)m_arrCrossLinked.size();
    std::vector<SCANCHAIN> toDiscard;
    std::vector<BOOL> fixed(count, FALSE);
    RaiseEvent(36, NULL, NULL, 0, count, 0, 0);
    BOOL bAuto = FALSE, bStop = FALSE;
    DWORD processed = 0;
    for (DWORD i = 0; i < count && !IsAborted() && !bStop; i++) {
        SCANCHAIN& chain = m_arrCrossLinked[i];
        if (!Ask(39, chain.m_strName.c_str(), i, count, (DWORD)chain.m_arrClusters.size(), chain.m_bFolder, bAuto, bStop))
            continue;
        processed++;
        if (chain.m_bFolder) {
            // A copied folder would keep "." and its subfolders' ".." pointing
            // at the old clusters; the folder keeps its chain, and freeing
            // below spares every cluster it still uses.
            AppLogErr(L"  Cross-linked folder '%s' is left on its clusters...", chain.m_strName.c_str());
            RaiseEvent(37, chain.m_strName.c_str(), NULL, i, count, (DWORD)chain.m_arrClusters.size(), 0);
            m_lCounters[SDC_CROSS_FAILED]++;
            continue;
        }
        // A chain found cross-linked in its own walk stops at the shared
        // cluster; its file goes on past it, so the copy takes the whole
        // chain and the file keeps all its bytes.
        std::vector<DWORD> full;
        DWORD dwStop = 0;
        if (!chain.m_arrClusters.empty() &&
            CFATHelper::GetChain(pVol, chain.m_arrClusters.front(), full, &dwStop) && dwStop == 0 &&
            full.size() > chain.m_arrClusters.size())
            chain.m_arrClusters = full;
        std::vector<DWORD> copy;
        if (chain.m_arrClusters.empty() || !CFATHelper::CopyChain(pVol, chain.m_arrClusters, copy))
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
        RaiseEvent(37, chain.m_strName.c_str(), NULL, i, count, (DWORD)chain.m_arrClusters.size(), bOK ? 1 : 0);
        m_lCounters[bOK ? SDC_CROSS_FIXED : SDC_CROSS_FAILED]++;
    }
    if (!toDiscard.empty()) {
        RaiseEvent(44, NULL, NULL, processed, (DWORD)toDiscard.size(), 0, 0);
        // Free only clusters that no entry still uses: a chain that was not
        // fixed keeps the clusters it shares with the fixed ones.
        std::set<DWORD> inUse;
        auto keep = [&](const std::vector<SCANCHAIN>& list) {
            for (const SCANCHAIN& c : list)
                inUse.insert(c.m_arrClusters.begin(), c.m_arrClusters.end());
        };
        keep(m_arrFileChains);
        keep(m_arrCorrupted);
        keep(m_arrCycled);
        for (DWORD i = 0; i < count; i++) {
            if (fixed[i])
                continue;
            std::vector<DWORD> full;
            DWORD dwStop = 0;
            const SCANCHAIN& c = m_arrCrossLinked[i];
            inUse.insert(c.m_arrClusters.begin(), c.m_arrClusters.end());
            if (!c.m_arrClusters.empty() && CFATHelper::GetChain(pVol, c.m_arrClusters.front(), full, &dwStop))
                inUse.insert(full.begin(), full.end());
        }
        std::set<DWORD> freed;
        for (SCANCHAIN& chain : toDiscard) {
            SCANCHAIN rest;
            rest.m_strName = chain.m_strName;
            for (DWORD c : chain.m_arrClusters)
                if (!inUse.count(c) && freed.insert(c).second)
                    rest.m_arrClusters.push_back(c);
            DiscardChain(rest, pVol);
        }
    }
    CFATHelper::FlushFATCache(pVol);
    if (count)
        RaiseEvent(48, NULL, NULL, 0, count, m_lCounters[SDC_CROSS_FIXED], m_lCounters[SDC_CROSS_FAILED]);
    AppLogTrace(L"ScanDisk::FixCrossLinkedChains()");
    return TRUE;
}

// A file whose entry size does not match its chain. A chain longer than the
// size is cut after the clusters the size needs; the clusters cut off are kept
// as a recovery file, so no byte is lost. A size beyond the chain is reduced
// to the chain. A start outside the volume leaves an empty file.
BOOL CScanDisk::FixSizeChain(SCANCHAIN& chain)
{
    if (chain.m_dwKind == 2) {
        FATFINDDATA find;
        if (!CFATHelper::FATFindFirst(&find, m_pVolume, chain.m_strName.c_str())) {
            AppLogErr(L"  Unable to update the directory entry of '%s'...", chain.m_strName.c_str());
            return FALSE;
        }
        BYTE entry[32];
        BOOL bOK = CFATHelper::ReadDirEntry(m_pVolume, &find, entry);
        if (!bOK) {
            AppLogErr(L"  Unable to read the directory entry of '%s'...", chain.m_strName.c_str());
        } else {
            AppLogNotice(L"  Emptying '%s', whose first cluster is not in the volume...", chain.m_strName.c_str());
            Put16(entry + DIR_FSTCLUSHI, 0);
            Put16(entry + DIR_FSTCLUSLO, 0);
            Put32(entry + DIR_FILESIZE, 0);
            bOK = CFATHelper::WriteDirEntry(m_pVolume, &find, entry);
            if (!bOK)
                AppLogErr(L"  Failed to update the directory entry of '%s'...", chain.m_strName.c_str());
        }
        CFATHelper::FATFindClose(&find);
        return bOK;
    }
    FATFINDDATA find;
    if (!CFATHelper::FATFindFirst(&find, m_pVolume, chain.m_strName.c_str())) {
        AppLogErr(L"  Unable to update the directory entry of '%s'...", chain.m_strName.c_str());
        return FALSE;
    }
    DWORD dwSize = find.m_dwSize;
    CFATHelper::FATFindClose(&find);
    DWORD cb = m_pVolume->GetClusterSize();
    DWORD need = (DWORD)(((ULONGLONG)dwSize + cb - 1) / cb);
    DWORD n = (DWORD)chain.m_arrClusters.size();
    if (need >= 1 && need < n) {
        SCANCHAIN tail;
        tail.m_arrClusters.assign(chain.m_arrClusters.begin() + need, chain.m_arrClusters.end());
        tail.m_strName = NextFreeName(L"FILE%04d.CHK", m_dwFileNumber);
        m_dwFileNumber++;
        AppLogNotice(L"  Marking cluster %d as EOC...", chain.m_arrClusters[need - 1]);
        if (!CFATHelper::SetEOC(m_pVolume, chain.m_arrClusters[need - 1])) {
            AppLogWarn(L"  Failed to mark cluster %d as EOC", chain.m_arrClusters[need - 1]);
            return FALSE;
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
    RaiseEvent(41, NULL, NULL, 0, count, 0, 0);
    BOOL bAuto = FALSE, bStop = FALSE;
    // Recovery files made here continue the numbers of this run.
    if (m_arrLostChains.empty())
        m_dwFileNumber = 1;
    for (DWORD i = 0; i < count && !IsAborted() && !bStop; i++) {
        SCANCHAIN& chain = m_arrCorrupted[i];
        DWORD n = (DWORD)chain.m_arrClusters.size();
        if (!Ask(42, chain.m_strName.c_str(), i, count, n, chain.m_bFolder, bAuto, bStop))
            continue;
        BOOL bOK = FALSE;
        if (chain.m_dwKind != 0) {
            bOK = FixSizeChain(chain);
        } else if (n == 0) {
            AppLogWarn(L"  Warning, attempting to fix a zero-sized corrupted chain...");
        } else {
            DWORD last = chain.m_arrClusters.back();
            AppLogNotice(L"  Marking cluster %d as EOC...", last);
            if (!CFATHelper::SetEOC(pVol, last)) {
                AppLogWarn(L"  Failed to mark cluster %d as EOC", last);
                AppLogErr(L"  Unable to update the directory entry of '%s'...", chain.m_strName.c_str());
            } else {
                bOK = UpdateEntry(chain, FALSE, 0, n, TRUE);
            }
        }
        RaiseEvent(43, chain.m_strName.c_str(), NULL, i, count, (DWORD)chain.m_arrClusters.size(), bOK ? 1 : 0);
        m_lCounters[bOK ? SDC_CORRUPTED_FIXED : SDC_CORRUPTED_FAILED]++;
    }
    CFATHelper::FlushFATCache(pVol);
    if (count)
        RaiseEvent(49, NULL, NULL, 0, count, m_lCounters[SDC_CORRUPTED_FIXED], m_lCounters[SDC_CORRUPTED_FAILED]);
    AppLogTrace(L"ScanDisk::FixCorruptedChains()");
    return TRUE;
}

BOOL CScanDisk::FixCycledChains(FATVOLUME* pVol)
{
    AppLogTrace(L"ScanDisk::FixCycledChains()...");
    m_lCounters[SDC_CYCLED_FIXED] = m_lCounters[SDC_CYCLED_FAILED] = 0;
    DWORD count = (DWORD)m_arrCycled.size();
    RaiseEvent(45, NULL, NULL, 0, count, 0, 0);
    BOOL bAuto = FALSE, bStop = FALSE;
    for (DWORD i = 0; i < count && !IsAborted() && !bStop; i++) {
        SCANCHAIN& chain = m_arrCycled[i];
        DWORD n = (DWORD)chain.m_arrClusters.size();
        if (!Ask(46, chain.m_strName.c_str(), i, count, n, chain.m_bFolder, bAuto, bStop))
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
                bOK = UpdateEntry(chain, FALSE, 0, keep, FALSE);
            }
        }
        RaiseEvent(47, chain.m_strName.c_str(), NULL, i, count, n, bOK ? 1 : 0);
        if (bOK)
            m_lCounters[SDC_CYCLED_FIXED]++;
    }
    CFATHelper::FlushFATCache(pVol);
    if (count)
        RaiseEvent(50, NULL, NULL, 0, count, m_lCounters[SDC_CYCLED_FIXED], 0);
    AppLogTrace(L"ScanDisk::FixCycledChains()");
    return TRUE;
}
