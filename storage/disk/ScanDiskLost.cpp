// The volume checker's lost clusters: assembled into chains, saved as
// recovery files or freed.
#include "ScanDisk.h"
#include "ce/fatlayout.h"

#include <algorithm>

namespace {

std::wstring ShortName(const BYTE* pEntry)
{
    std::wstring s;
    for (int i = 0; i < 11; i++) {
        BYTE b = pEntry[i];
        if (i == 0 && b == DIR_E5_ESCAPE)
            b = DIR_DELETED_MARK;
        s += (wchar_t)b;
    }
    while (!s.empty() && s.back() == L' ')
        s.pop_back();
    return s;
}

}  // namespace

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
    RaiseEvent(SCANDISK_EVENT_BUILD_LOST_CHAINS, NULL, NULL, 0, L, 0, 0);
    m_dwFileNumber = 1;
    m_dwFolderNumber = 1;
    std::vector<BYTE> buf;
    try {
        buf.assign(pVol->GetClusterSize(), 0);
    } catch (...) {
        AppLogErr(L"  Not enough memory, aborting...");
        RaiseEvent(SCANDISK_EVENT_LOST_CHAINS_BUILT, NULL, NULL, 0, 0, (DWORD)m_arrLostChains.size(), 0);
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
            bFolder = ShortName(buf.data()) == L"." && ShortName(buf.data() + DIR_ENTRY_SIZE) == L"..";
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
        RaiseEvent(SCANDISK_EVENT_LOST_CHAIN, chain.m_strName.c_str(), NULL, L - (DWORD)rest.size(), L,
                   (DWORD)chain.m_arrClusters.size(), (DWORD)m_arrLostChains.size() - 1);
        DumpChain(chain);
    }
    LogAbortReason();
    m_lCounters[SDC_LOST_CHAINS] = (LONG)m_arrLostChains.size();
    RaiseEvent(SCANDISK_EVENT_LOST_CHAINS_BUILT, NULL, NULL, 0, 0, (DWORD)m_arrLostChains.size(), 0);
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
    RaiseEvent(SCANDISK_EVENT_SAVE_LOST_CHAINS, NULL, NULL, 0, M, 0, 0);
    BOOL bAuto = FALSE, bStop = FALSE;
    for (DWORD i = 0; i < M && !IsAborted() && !bStop; i++) {
        SCANCHAIN& chain = m_arrLostChains[i];
        if (!chain.m_bFolder)
            continue;
        DWORD n = (DWORD)chain.m_arrClusters.size();
        if (!Ask(SCANDISK_EVENT_FIX_DISCARD_LOST_FOLDER, chain.m_strName.c_str(), i, M, n ? chain.m_arrClusters[0] : 0,
                 n, bAuto, bStop))
            continue;
        if (DiscardChain(chain, pVol)) {
            m_lCounters[SDC_FOLDER_CHAINS_DISCARDED]++;
            m_lCounters[SDC_FOLDER_CLUSTERS_DISCARDED] += n;
            RaiseEvent(SCANDISK_EVENT_LOST_FOLDER_DISCARDED, chain.m_strName.c_str(), NULL, i, M, n, 1);
        } else {
            m_lCounters[SDC_FOLDER_DISCARDS_FAILED]++;
            m_lCounters[SDC_FOLDER_CLUSTERS_FAILED] += n;
            RaiseEvent(SCANDISK_EVENT_LOST_FOLDER_DISCARDED, chain.m_strName.c_str(), NULL, i, M, n, 0);
            AppLogErr(L"  Failed to discard lost folder chain '%s'...", chain.m_strName.c_str());
        }
    }
    bAuto = FALSE;
    for (DWORD i = 0; i < M && !IsAborted() && !bStop; i++) {
        SCANCHAIN& chain = m_arrLostChains[i];
        if (chain.m_bFolder)
            continue;
        DWORD n = (DWORD)chain.m_arrClusters.size();
        if (!Ask(SCANDISK_EVENT_FIX_SAVE_LOST_CHAIN, chain.m_strName.c_str(), i, M, n ? chain.m_arrClusters[0] : 0, n,
                 bAuto, bStop))
            continue;
        if (SaveLostChain(chain, pVol)) {
            m_lCounters[SDC_FILE_CHAINS_SAVED]++;
            m_lCounters[SDC_CLUSTERS_SAVED] += n;
            RaiseEvent(SCANDISK_EVENT_LOST_CHAIN_SAVED, chain.m_strName.c_str(), NULL, i, M, n, 1);
        } else {
            RaiseEvent(SCANDISK_EVENT_LOST_CHAIN_SAVED, chain.m_strName.c_str(), NULL, i, M, n, 0);
            m_lCounters[SDC_SAVES_FAILED]++;
            m_lCounters[SDC_CLUSTERS_SAVES_FAILED] += n;
            AppLogWarn(L"  Could not save lost chain '%s'...", chain.m_strName.c_str());
        }
    }
    LogAbortReason();
    CFATHelper::FlushFATCache(pVol);
    RaiseEvent(SCANDISK_EVENT_LOST_CHAINS_SAVED, NULL, NULL,
               m_lCounters[SDC_FILE_CHAINS_SAVED] + m_lCounters[SDC_SAVES_FAILED], M,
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
    // The free-cluster hint may have counted the lost clusters free: it is
    // marked unknown before their file is written, not at a close a cut may
    // never reach.
    CFATHelper::BeginFATChange(pVol);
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
    if (!CFATHelper::CreateFile(pVol, L"\\", chain.m_strName.c_str(), first,
                                (DWORD)std::min<ULONGLONG>(size, 0xFFFFFFFF))) {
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
    DiscardClusters(pVol, m_arrLostClusters, SDC_LOST_DISCARDED, SDC_LOST_DISCARD_FAILED,
                    {SCANDISK_EVENT_DISCARD_LOST, SCANDISK_EVENT_LOST_DISCARDED, SCANDISK_EVENT_FIX_DISCARD_LOST,
                     SCANDISK_EVENT_LOST_DISCARD_END});
    AppLogTrace(L"CScanDisk::DiscardLostClusters()");
    return TRUE;
}

BOOL CScanDisk::DiscardInvalidClusters(FATVOLUME* pVol)
{
    AppLogTrace(L"CScanDisk::DiscardInvalidClusters()");
    DiscardClusters(pVol, m_arrInvalidClusters, SDC_INVALID_DISCARDED, SDC_INVALID_DISCARD_FAILED,
                    {SCANDISK_EVENT_DISCARD_INVALID, SCANDISK_EVENT_INVALID_DISCARDED,
                     SCANDISK_EVENT_FIX_DISCARD_INVALID, SCANDISK_EVENT_INVALID_DISCARD_END});
    AppLogTrace(L"CScanDisk::DiscardInvalidClusters()");
    return TRUE;
}

// Lost and invalid clusters are freed alike, each with events of its own.
void CScanDisk::DiscardClusters(FATVOLUME* pVol, const std::vector<DWORD>& arr, int nDoneCounter, int nFailedCounter,
                                const DISCARDEVENTS& events)
{
    if (arr.empty())
        return;
    DWORD size = (DWORD)arr.size();
    m_lCounters[nDoneCounter] = m_lCounters[nFailedCounter] = 0;
    RaiseEvent(events.m_start, NULL, NULL, 0, size, 0, 0);
    BOOL bAuto = FALSE, bStop = FALSE;
    for (DWORD i = 0; i < size && !IsAborted() && !bStop; i++) {
        if (!Ask(events.m_ask, NULL, i, size, arr[i], 0, bAuto, bStop))
            continue;
        BOOL bOK = CFATHelper::SetFATClusterValueAll(pVol, arr[i], 0);
        if (bOK)
            m_lCounters[nDoneCounter]++;
        else {
            m_lCounters[nFailedCounter]++;
            AppLogWarn(L"  Failed to mark cluster %d as free...", arr[i]);
        }
        RaiseEvent(events.m_done, NULL, NULL, i, size, arr[i], bOK ? 1 : 0);
    }
    LogAbortReason();
    DWORD d = m_lCounters[nDoneCounter], f = m_lCounters[nFailedCounter];
    AppLogNotice(L"  %d %s processed, %d %s discarded, %d %s failed...", size, Plural(size, L"cluster", L"clusters"), d,
                 Plural(d, L"cluster", L"clusters"), f, Plural(f, L"cluster", L"clusters"));
    CFATHelper::FlushFATCache(pVol);
    RaiseEvent(events.m_end, NULL, NULL, 0, size, d, f);
}
