// The volume checker: its options, events and answers, and the order of its
// phases. The phases live by concern: FAT copies (ScanDiskFATCopies.cpp),
// chains and lost clusters (ScanDiskChains.cpp), folder entries and names
// (ScanDiskEntries.cpp), lost chains (ScanDiskLost.cpp) and chain repairs
// (ScanDiskRepair.cpp).
#include "ScanDisk.h"

#include <algorithm>

namespace {

LPCWSTR OnOff(BOOL b) { return b ? L"ON" : L"OFF"; }

}  // namespace

CScanDisk::CScanDisk()
    : m_pEvents(NULL),
      m_bEnumerating(FALSE),
      m_pEnumMap(NULL),
      m_pCrossMap(NULL),
      m_pVolume(NULL),
      m_bUserAbort(FALSE),
      m_bSystemAbort(FALSE),
      m_dwResult(0),
      m_bLabelSeen(FALSE),
      m_bDeclined(FALSE),
      m_dwFileNumber(1),
      m_dwFolderNumber(1)
{
    ResetOptions();
}

CScanDisk::~CScanDisk()
{
    delete m_pEnumMap;
    delete m_pCrossMap;
}

void CScanDisk::SetOptions(const SCANDISKSETTINGS& opt)
{
    m_bVerifyOnly = opt.ScanDisk_VerifyOnly != 0;
    m_bAutoFix = opt.ScanDisk_AutoFix != 0;
    m_bDiscardLostClusters = opt.ScanDisk_DiscardLostClusters != 0;
    m_bVerboseErrors = opt.ScanDisk_VerboseErrorReporting != 0;
    m_bDumpLostInvalid = opt.ScanDisk_DumpLostInvalidClusters != 0;
    m_bVerboseUI = opt.ScanDisk_VerboseUI != 0;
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

LONG CScanDisk::RaiseEvent(DWORD dwCode, LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwNum1, DWORD dwNum2, DWORD dwNum3,
                           DWORD dwNum4)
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
    RaiseEvent(SCANDISK_EVENT_ABORTED, NULL, NULL, 0, 0, 0, 0);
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

BOOL CScanDisk::Ask(DWORD dwCode, LPCWSTR pszText, DWORD dwNum1, DWORD dwNum2, DWORD dwNum3, DWORD dwNum4, BOOL& bAuto,
                    BOOL& bStop)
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
        m_bDeclined = TRUE;
        return FALSE;
    case SCANDISK_ANSWER_NOTOALL:
        m_bDeclined = TRUE;
        bStop = TRUE;
        return FALSE;
    default:
        UserAbort();
        return FALSE;
    }
}

BOOL CScanDisk::ScanVolume(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::ScanVolume()...");
    m_arrFileChains.clear();
    m_strChainNames.clear();
    m_arrLostClusters.clear();
    m_arrInvalidClusters.clear();
    m_arrLostChains.clear();
    m_arrCrossLinked.clear();
    m_arrCycled.clear();
    m_arrCorrupted.clear();
    m_arrBadDots.clear();
    m_arrOrphanedLFN.clear();
    m_arrFolders.clear();
    m_arrBadMediaCopies.clear();
    m_arrRootChain.clear();
    m_bLabelSeen = FALSE;
    m_bDeclined = FALSE;
    m_dwResult = 0;
    for (LONG& l : m_lCounters)
        l = 0;
    m_pVolume = pVol;
    RaiseEvent(SCANDISK_EVENT_START, NULL, NULL, 0, 0, 0, 0);
    m_bUserAbort = FALSE;
    m_bSystemAbort = FALSE;
    DumpSettings();

    // Repairs write back what the check reads: the card leaves its file view
    // before the first read, and a card that cannot be written is not touched.
    if (!m_bVerifyOnly && !CFATHelper::ClaimOrViewBusy(pVol)) {
        SetFlags(SCANDISK_ERROR | SCANDISK_SYSTEM_ABORT);
        m_bSystemAbort = TRUE;
        RaiseEvent(SCANDISK_EVENT_END, NULL, NULL, 0, 0, 0, 0);
        m_pVolume = NULL;
        AppLogTrace(L"CScanDisk::ScanVolume()");
        return FALSE;
    }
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
        if (!(m_dwResult & SCANDISK_BAD_FAT_COUNT))
            CheckFATHead();
        if (!m_arrBadMediaCopies.empty() && !m_bVerifyOnly && !IsAborted())
            FixMediaEntries(pVol);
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

    CFATHelper::ReleaseReservedMap();
    // A repair run ends with a check that writes nothing: what it still
    // finds was not fixed, and the run says so.
    if (bResult && !m_bVerifyOnly && (m_dwResult & SCANDISK_ERROR) && !IsUserAborted()) {
        if (RecheckAfterRepairs(pVol)) {
            if (m_dwResult & SCANDISK_VOLUME_DIRTY)
                ClearDirtyFlag(pVol);
        } else if (!m_bDeclined) {
            bResult = FALSE;
        }
    }
    RaiseEvent(SCANDISK_EVENT_END, NULL, NULL, 0, 0, 0, 0);
    m_pVolume = NULL;
    AppLogTrace(L"CScanDisk::ScanVolume()");
    return bResult;
}

BOOL CScanDisk::RecheckAfterRepairs(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::RecheckAfterRepairs()...");
    CScanDisk check;
    check.ScanVolume(pVol);
    // The dirty flag is cleared only after this check.
    DWORD dwLeft = check.GetResult() & ~(DWORD)(SCANDISK_ERROR | SCANDISK_VOLUME_DIRTY);
    if (dwLeft) {
        AppLogErr(L"  The volume still has damage after the repairs (0x%x)...", dwLeft);
        SetFlags(SCANDISK_ERROR | SCANDISK_REPAIR_INCOMPLETE);
        RaiseEvent(SCANDISK_EVENT_REPAIR_INCOMPLETE, NULL, NULL, check.GetResult(), 0, 0, 0);
    } else {
        AppLogNotice(L"  The check after the repairs finds the volume consistent...");
    }
    AppLogTrace(L"CScanDisk::RecheckAfterRepairs()");
    return dwLeft == 0;
}
