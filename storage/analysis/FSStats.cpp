// File-system statistics and slack over the raw FAT walk or the system's walk.
#include "FSStats.h"

#include "AppLog.h"
#include "Dsk.h"
#include "SystemError.h"

#include <string.h>

const DWORD g_dwFSStatsClusterSizes[FSSTATS_THEORETICAL_SIZES] = {512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};

namespace {

ULONGLONG RoundUp(ULONGLONG qwSize, ULONGLONG qwCluster)
{
    if (qwCluster == 0)
        return qwSize;
    return qwCluster * (qwSize / qwCluster) + (qwSize % qwCluster ? qwCluster : 0);
}

// Share of the wasted bytes in the bytes on disk, in single precision.
float SlackShare(ULONGLONG qwOnDisk, ULONGLONG qwReported)
{
    if (qwOnDisk == 0)
        return 0.0f;
    float fDisk = (float)qwOnDisk, fReported = (float)qwReported;
    return (fDisk - fReported) * 100.0f / fDisk;
}

LPCWSTR PluralS(DWORD n) { return n == 1 ? L"" : L"s"; }

}  // namespace

CFSStats::CFSStats()
    : m_bAbort(FALSE),
      m_pStats(&m_stats),
      m_dwClusterSize(0),
      m_pNotify(NULL),
      m_bCollectFileList(FALSE),
      m_pFileList(NULL)
{
    memset(&m_stats, 0, sizeof(m_stats));
}

CFSStats::~CFSStats() {}

void CFSStats::Reset(CFSSTATS* pStats)
{
    AppLogTrace(L"CFSStats::Reset()...");
    ULONGLONG qwMount = pStats->m_qwMountTotalSize;
    DWORD dwCluster = pStats->m_dwClusterSize;
    DWORD dwEntrySizes[FSSTATS_THEORETICAL_SIZES];
    for (int i = 0; i < FSSTATS_THEORETICAL_SIZES; i++)
        dwEntrySizes[i] = pStats->m_arrSlack[i].m_dwClusterSize;
    memset(pStats, 0, sizeof(*pStats));
    pStats->m_qwMountTotalSize = qwMount;
    pStats->m_dwClusterSize = dwCluster;
    for (int i = 0; i < FSSTATS_THEORETICAL_SIZES; i++)
        pStats->m_arrSlack[i].m_dwClusterSize = dwEntrySizes[i];
    AppLogTrace(L"CFSStats::Reset()");
}

BOOL CFSStats::CountItem(LPCWSTR pszName, LPCWSTR pszFolder, DWORD dwAttributes, ULONGLONG qwSize)
{
    CFSSTATS* s = m_pStats;
    BOOL bHidden = (dwAttributes & FILE_ATTRIBUTE_HIDDEN) != 0, bSystem = (dwAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    BOOL bArchive = (dwAttributes & FILE_ATTRIBUTE_ARCHIVE) != 0;
    BOOL bReadOnly = (dwAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    std::wstring strPath = pszFolder ? pszFolder : L"";
    if (strPath.empty() || strPath.back() != L'\\')
        strPath += L'\\';
    strPath += pszName;
    if (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (wcscmp(pszName, L".") == 0 || wcscmp(pszName, L"..") == 0)
            return TRUE;
        s->m_dwFolders++;
        s->m_dwHiddenFolders += bHidden;
        s->m_dwSystemFolders += bSystem;
        s->m_dwArchiveFolders += bArchive;
        s->m_dwReadOnlyFolders += bReadOnly;
        if (m_pNotify)
            m_pNotify->OnItem(s);
        if (m_bCollectFileList && m_pFileList)
            m_pFileList->AddFolder(strPath.c_str());
        return TRUE;
    }
    s->m_dwFiles++;
    s->m_dwHiddenFiles += bHidden;
    s->m_dwSystemFiles += bSystem;
    s->m_dwArchiveFiles += bArchive;
    s->m_dwReadOnlyFiles += bReadOnly;
    s->m_qwFileSize += qwSize;
    s->m_qwFileSizeOnDisk += RoundUp(qwSize, m_dwClusterSize);
    for (int i = 0; i < FSSTATS_THEORETICAL_SIZES; i++)
        s->m_arrSlack[i].m_qwSizeOnDisk += RoundUp(qwSize, g_dwFSStatsClusterSizes[i]);
    if (m_pNotify)
        m_pNotify->OnItem(s);
    if (m_bCollectFileList && m_pFileList)
        m_pFileList->AddFile(strPath.c_str());
    return TRUE;
}

BOOL CFSStats::EnumItemFS(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder)
{
    if (m_bAbort) {
        AppLogNotice(L"  CFSStats::EnumItemFS() User abort...");
        return FALSE;
    }
    ULONGLONG qwSize = ((ULONGLONG)pFindData->nFileSizeHigh << 32) | pFindData->nFileSizeLow;
    return CountItem(pFindData->cFileName, pszFolder, pFindData->dwFileAttributes, qwSize);
}

BOOL CFSStats::EnumItemFATFS(FATFINDDATA* pFind, LPCWSTR pszFolder)
{
    if (m_bAbort) {
        AppLogNotice(L"  CFSStats::EnumItemFATFS() User abort...");
        return FALSE;
    }
    if (pFind->m_dwAttributes & FAT_ATTR_VOLUMEID)
        return TRUE;
    ULONGLONG qwSize = ((ULONGLONG)pFind->m_dwSizeHigh << 32) | pFind->m_dwSize;
    return CountItem(pFind->m_strName.c_str(), pszFolder, pFind->m_dwAttributes, qwSize);
}

BOOL CFSStats::CollectStats(LPCWSTR pszFolder, CFSSTATS* pStats, IFSStatsNotify* pNotify)
{
    AppLogTrace(L"CFSStats::CollectStats(pchFolder = '%s', pchMask = '%s', bRecursive = %s, bResetStats = %s)...",
                pszFolder, L"*", L"TRUE", L"TRUE");
    DWORD dwStart = GetTickCount();
    m_pStats = pStats ? pStats : &m_stats;
    Reset(m_pStats);
    m_bAbort = FALSE;
    m_pNotify = pNotify;
    // The file list is filled only by the plain walks.
    m_bCollectFileList = FALSE;
    m_pFileList = NULL;
    m_pStats->m_qwMountTotalSize = CFSUtil::GetDiskTotalSize(pszFolder);

    CString strRoot = CFSUtil::GetRootFolder(pszFolder);
    int nType = CFSUtil::GetStorageType(strRoot);
    FATINFO* pInfo = NULL;
    if (nType >= STORAGE_TYPE_FAT12 && nType <= STORAGE_TYPE_FAT32 && strRoot.GetLength() > 1)
        pInfo = CFSUtil::GetVolumeFIByName(strRoot.Mid(1));
    if (pInfo != NULL) {
        m_pStats->m_dwClusterSize = pInfo->m_dwClusterSize;
        m_dwClusterSize = pInfo->m_dwClusterSize;
        AppLogNotice(L"  Resource '%s' uses clusters %d bytes long...", pInfo->m_pszMountName, pInfo->m_dwClusterSize);
        AppLogNotice(L"  FAT file system, enumerating using IEnumFATFS...");
        DSKINFO* pDisk = CFSUtil::GetVolumeDI(pInfo->m_pszMountName);
        FATVOLUME vol;
        if (pDisk != NULL && pDisk->m_pszDeviceName && CFATHelper::FATInit(&vol, pDisk->m_pszDeviceName)) {
            CString strPath = CFSUtil::GetPathWithoutRoot(pszFolder);
            CFATHelper::EnumFATFS(&vol, strPath, L"*", static_cast<IEnumFATFS*>(this), TRUE);
            CFATHelper::FATClose(&vol);
        } else {
            AppLogErr(L"  Error initializing card %s, aborting...", pInfo->m_pszMountName);
        }
    } else {
        m_pStats->m_dwClusterSize = 0;
        m_dwClusterSize = 0;
        AppLogNotice(L"  Folder '%s' is in RAM, assuming cluster size N/A (0)...", pszFolder);
        AppLogNotice(L"  RAM/unknown file system, enumerating using IEnumFS...");
        CFSUtil::EnumFS(pszFolder, L"*", static_cast<IEnumFS*>(this), TRUE);
    }

    ComputeSlack();
    Dump(m_pStats);
    if (m_pNotify)
        m_pNotify->OnDone();
    DWORD dwElapsed = GetTickCount() - dwStart;
    DWORD dwItems = m_pStats->m_dwFiles + m_pStats->m_dwFolders;
    AppLogNotice(L"  Done in %d milliseconds, average speed = %.2f milliseconds per file/folder", dwElapsed,
                 dwItems ? (double)((float)dwElapsed / (float)dwItems) : 0.0);
    AppLogTrace(L"CFSStats::CollectStats()");
    return TRUE;
}

BOOL CFSStats::WalkOS(LPCWSTR pszFunction, LPCWSTR pszFolder, LPCWSTR pszMask, CFSSTATS* pStats, CFileList* pFileList)
{
    AppLogTrace(L"CFSStats::%s(pchFolder = '%s', pchMask = '%s', bRecursive = %s, bResetStats = %s)...", pszFunction,
                pszFolder, pszMask, L"TRUE", L"TRUE");
    DWORD dwStart = GetTickCount();
    m_pStats = pStats ? pStats : &m_stats;
    Reset(m_pStats);
    m_bAbort = FALSE;
    m_pNotify = NULL;
    m_pFileList = pFileList;
    m_bCollectFileList = pFileList != NULL;
    m_pStats->m_qwMountTotalSize = 0;
    CFSUtil::EnumFS(pszFolder, pszMask, static_cast<IEnumFS*>(this), TRUE);
    DWORD dwElapsed = GetTickCount() - dwStart;
    DWORD dwItems = m_pStats->m_dwFiles + m_pStats->m_dwFolders;
    AppLogNotice(L"  Done in %d milliseconds, average speed = %.2f milliseconds per file/folder", dwElapsed,
                 dwItems ? (double)((float)dwElapsed / (float)dwItems) : 0.0);
    AppLogTrace(L"CFSStats::%s()", pszFunction);
    return TRUE;
}

BOOL CFSStats::CollectStats2Ex(LPCWSTR pszFolder, LPCWSTR pszMask, CFSSTATS* pStats, CFileList* pFileList)
{
    return WalkOS(L"CollectStats2Ex", pszFolder, pszMask, pStats, pFileList);
}

BOOL CFSStats::CollectStats2(LPCWSTR pszFolder) { return WalkOS(L"CollectStats2", pszFolder, L"*.*", NULL, NULL); }

void CFSStats::ComputeSlack()
{
    CFSSTATS* s = m_pStats;
    s->m_qwWasted = s->m_qwFileSizeOnDisk - s->m_qwFileSize;
    s->m_fSlack = SlackShare(s->m_qwFileSizeOnDisk, s->m_qwFileSize);
    for (int i = 0; i < FSSTATS_THEORETICAL_SIZES; i++) {
        CFSSTATS_SLACK& e = s->m_arrSlack[i];
        e.m_qwWasted = e.m_qwSizeOnDisk - s->m_qwFileSize;
        e.m_fSlack = SlackShare(e.m_qwSizeOnDisk, s->m_qwFileSize);
    }
}

void CFSStats::Dump(CFSSTATS* s)
{
    AppLogTrace(L"CFSStats::Dump()...");
    AppLogNotice(L"  Mount total size: %I64d bytes (%s)", s->m_qwMountTotalSize,
                 (LPCWSTR)FormatByteSize(s->m_qwMountTotalSize, FALSE, TRUE, FALSE));
    AppLogNotice(L"  %d file%s found", s->m_dwFiles, PluralS(s->m_dwFiles));
    AppLogNotice(L"  %d folder%s found", s->m_dwFolders, PluralS(s->m_dwFolders));
    AppLogNotice(L"  Total file size accordingly to the OS: %I64d bytes", s->m_qwFileSize);
    AppLogNotice(L"  Total file size on disk: %I64d bytes", s->m_qwFileSizeOnDisk);
    AppLogNotice(L"  Total folder size accordingly to the OS: %I64d bytes", s->m_qwFolderSize);
    AppLogNotice(L"  Total folder size on disk: %I64d bytes", s->m_qwFolderSizeOnDisk);
    AppLogNotice(L"  Number of Archive files: %d", s->m_dwArchiveFiles);
    AppLogNotice(L"  Number of Archive folders: %d", s->m_dwArchiveFolders);
    AppLogNotice(L"  Number of Read-Only files: %d", s->m_dwReadOnlyFiles);
    AppLogNotice(L"  Number of Read-Only folders: %d", s->m_dwReadOnlyFolders);
    AppLogNotice(L"  Number of System files: %d", s->m_dwSystemFiles);
    AppLogNotice(L"  Number of System folders: %d", s->m_dwSystemFolders);
    AppLogNotice(L"  Number of Hidden files: %d", s->m_dwHiddenFiles);
    AppLogNotice(L"  Number of Hidden folders: %d", s->m_dwHiddenFolders);
    AppLogNotice(L"  Slack size for current cluster size (%d bytes): %.2f%% (%s, %I64d bytes wasted)",
                 s->m_dwClusterSize, (double)s->m_fSlack, (LPCWSTR)FormatByteSize(s->m_qwWasted, FALSE, TRUE, FALSE),
                 s->m_qwWasted);
    for (int i = 0; i < FSSTATS_THEORETICAL_SIZES; i++) {
        const CFSSTATS_SLACK& e = s->m_arrSlack[i];
        AppLogNotice(L"  Theoretical slack size for %d byte cluster: %.2f%% (%s, %I64d bytes wasted)",
                     g_dwFSStatsClusterSizes[i], (double)e.m_fSlack,
                     (LPCWSTR)FormatByteSize(e.m_qwWasted, FALSE, TRUE, FALSE), e.m_qwWasted);
    }
    AppLogTrace(L"CFSStats::Dump()");
}
