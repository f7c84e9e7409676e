// File-system statistics: counts of the files and folders below a folder,
// their sizes as reported and as whole clusters, attribute counts, and the
// slack (bytes lost to partly used clusters) for the volume's cluster size
// and for eight theoretical ones.
#pragma once

#include "FSUtil.h"
#include "FATHelper.h"
#include "FileList.h"

#define FSSTATS_THEORETICAL_SIZES 8

// Slack for one theoretical cluster size.
struct CFSSTATS_SLACK {
    float m_fSlack;         // share in percent
    DWORD m_dwClusterSize;  // reserved for the entry's cluster size; not set
    ULONGLONG m_qwWasted;
    ULONGLONG m_qwSizeOnDisk;
    DWORD m_dwReserved1;
    DWORD m_dwReserved2;
};

// The statistics record; counts are 32-bit, sizes 64-bit, shares in percent.
struct CFSSTATS {
    ULONGLONG m_qwMountTotalSize;
    DWORD m_dwFiles;
    DWORD m_dwFolders;
    ULONGLONG m_qwFileSize;
    ULONGLONG m_qwFileSizeOnDisk;
    ULONGLONG m_qwFolderSize;        // reported, never added to
    ULONGLONG m_qwFolderSizeOnDisk;  // reported, never added to
    DWORD m_dwArchiveFiles;
    DWORD m_dwArchiveFolders;
    DWORD m_dwReadOnlyFiles;
    DWORD m_dwReadOnlyFolders;
    DWORD m_dwSystemFiles;
    DWORD m_dwSystemFolders;
    DWORD m_dwHiddenFiles;
    DWORD m_dwHiddenFolders;
    DWORD m_dwClusterSize;  // 0 when not known
    float m_fSlack;
    ULONGLONG m_qwWasted;
    CFSSTATS_SLACK m_arrSlack[FSSTATS_THEORETICAL_SIZES];
};

// The theoretical cluster sizes of the slack entries, in order.
extern const DWORD g_dwFSStatsClusterSizes[FSSTATS_THEORETICAL_SIZES];

// Observer of a full collection (the slack dialog).
class IFSStatsNotify {
public:
    virtual ~IFSStatsNotify() {}
    // After each counted folder or file.
    virtual void OnItem(CFSSTATS* pStats) = 0;
    // Once after a full collection.
    virtual void OnDone() = 0;
};

class CFSStats : public IEnumFS, public IEnumFATFS {
public:
    CFSStats();
    virtual ~CFSStats();

    // Both walks call EnumItem; each side counts its own kind of entry.
    virtual BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder) { return EnumItemFS(pFindData, pszFolder); }
    virtual BOOL EnumItem(FATFINDDATA* pFind, LPCWSTR pszFolder) { return EnumItemFATFS(pFind, pszFolder); }
    BOOL EnumItemFS(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder);
    BOOL EnumItemFATFS(FATFINDDATA* pFind, LPCWSTR pszFolder);

    // Full statistics with slack of a folder or a whole volume.
    BOOL CollectStats(LPCWSTR pszFolder, CFSSTATS* pStats, IFSStatsNotify* pNotify);
    // Plain walk through the operating system; no slack, no observer.
    BOOL CollectStats2Ex(LPCWSTR pszFolder, LPCWSTR pszMask, CFSSTATS* pStats, CFileList* pFileList);
    BOOL CollectStats2(LPCWSTR pszFolder);

    void Reset(CFSSTATS* pStats);
    void ComputeSlack();
    void Dump(CFSSTATS* pStats);
    void SetNotify(IFSStatsNotify* pNotify) { m_pNotify = pNotify; }
    void SetClusterSize(DWORD dwClusterSize) { m_dwClusterSize = dwClusterSize; }

    CFSSTATS m_stats;
    BOOL m_bAbort;
    CFSSTATS* m_pStats;
    DWORD m_dwClusterSize;
    IFSStatsNotify* m_pNotify;
    BOOL m_bCollectFileList;
    CFileList* m_pFileList;

private:
    // Counts one entry; the attributes and size of either walk.
    BOOL CountItem(LPCWSTR pszName, LPCWSTR pszFolder, DWORD dwAttributes, ULONGLONG qwSize);
    BOOL WalkOS(LPCWSTR pszFunction, LPCWSTR pszFolder, LPCWSTR pszMask, CFSSTATS* pStats, CFileList* pFileList);

    CFSStats(const CFSStats&) = delete;
    CFSStats& operator=(const CFSStats&) = delete;
};
