// The FAT defragmenter: measures the fragmentation of the files and folders of
// an opened volume and moves fragmented chains onto free runs of clusters.
#pragma once

#include "FATLog.h"

#include <string>
#include <vector>

#include "FATHelper.h"
#include "FSNotify.h"
#include "ScanDiskEvents.h"

// Where moved chains are placed.
enum FATDEFRAGPOLICY {
    eFDP_Default = 0,
    eFDP_OptimizeForFileGrowth = 1  // leave growth room behind each chain
};

// What EnumItem does with the entries the walk hands it.
enum FATDEFRAGMODE { eFDM_Idle = 0, eFDM_Check = 1, eFDM_Defragment = 2, eFDM_UpdateDot = 3, eFDM_UpdateDotDot = 4 };

// Fragmentation figures of one volume; the defragmentation counters at the end
// are filled by a defragmentation run only.
struct DEFRAGSTATS {
    DWORD m_dwTotalFragmentation;  // percent, integer
    float m_fTotalFragmentation;   // percent
    DWORD m_dwFileFragmentation;
    float m_fFileFragmentation;
    DWORD m_dwFolderFragmentation;
    float m_fFolderFragmentation;
    DWORD m_dwFiles;
    DWORD m_dwFragmentedFiles;
    DWORD m_dwFileClusters;
    DWORD m_dwFragmentedFileClusters;
    DWORD m_dwFolders;
    DWORD m_dwFragmentedFolders;
    DWORD m_dwFolderClusters;
    DWORD m_dwFragmentedFolderClusters;
    DWORD m_dwClustersMoved;
    DWORD m_dwFilesDefragmented;
    DWORD m_dwFoldersDefragmented;
    DWORD m_dwDefragTime;  // milliseconds
};

class CFATDefrag : public IEnumFATFS {
public:
    CFATDefrag();
    virtual ~CFATDefrag();

    virtual BOOL EnumItem(FATFINDDATA* pFind, LPCWSTR pszFolder);

    void DumpSettings();
    // Measures every file and folder; the item sink, when given, hears of
    // each fragmented one.
    BOOL CheckFragmentation(FATVOLUME* pVol, IFragItemSink* pSink);
    BOOL DefragmentVolume(FATVOLUME* pVol);
    // The entries of pszFolder that match pszName (and below a matching
    // folder, its entries that match the name too).
    BOOL DefragmentFile(FATVOLUME* pVol, LPCWSTR pszFolder, LPCWSTR pszName);

    // Clusters and fragmented clusters of one entry; FALSE for entries that
    // do not count (volume label, "." and "..").
    BOOL MeasureItem(FATFINDDATA* pFind, LPCWSTR pszFolder, DWORD* pdwClusters, DWORD* pdwFragmented);
    BOOL DefragmentItem(FATFINDDATA* pFind, LPCWSTR pszFolder);

    // Used by the dialogs.
    void SetAbort() { m_bAbort = TRUE; }
    void SetNotify(IFSNotify* pNotify) { m_pNotify = pNotify; }
    BOOL IsRestartNeeded() const { return m_bRestartNeeded; }
    void SetRestartNeeded(BOOL bRestart) { m_bRestartNeeded = bRestart; }
    void SetItemSink(IFragItemSink* pSink) { m_pItemSink = pSink; }
    void ClearItemSink() { m_pItemSink = NULL; }
    void ResetStats();
    DWORD GetMode() const { return m_dwMode; }

    DWORD m_dwMode;
    BOOL m_bDefragmentFolders;
    BOOL m_bDefragmentFiles;
    BYTE m_btFragmentationTrigger;
    BOOL m_bForceFlush_WB_FAT_Cache;
    DWORD m_defragPolicy;
    LONG m_nFileGrowth;
    BOOL m_bPreciseFreeClusterChainSearches;
    BOOL m_bReverseSearches;
    BOOL m_bForceDefragAlways;
    BOOL m_bRestartNeeded;
    BOOL m_bAbort;
    DWORD m_dwNewFirstCluster;
    FATVOLUME* m_pVolume;
    IFragItemSink* m_pItemSink;
    IFSNotify* m_pNotify;
    DWORD m_dwItemsProcessed;

    DEFRAGSTATS m_stats;
    DEFRAGSTATS m_statsBefore;
    DEFRAGSTATS m_statsAfter;

private:
    CFATDefrag(const CFATDefrag&) = delete;
    CFATDefrag& operator=(const CFATDefrag&) = delete;

    void LoadSettings();
    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                DWORD dwValue2);
    void CheckItem(FATFINDDATA* pFind, LPCWSTR pszFolder);
    void ComputeTotals();
    void UpdateDotEntry(FATFINDDATA* pFind, LPCWSTR pszFolder);
    void UpdateDotDotEntry(FATFINDDATA* pFind, LPCWSTR pszFolder);
    DWORD ProgressTotal() const;
    // Where a directory entry lies, so it can be rewritten again later.
    struct ENTRYPOS {
        BOOL m_bFixedRoot;
        DWORD m_dwUnit;
        DWORD m_dwIndex;
    };
    // Moves an item's chain onto the free run at dwDest and points its entry
    // (and a folder's "." and ".." entries) there; FALSE leaves the item where
    // it was whenever the medium allows it.
    BOOL MoveItem(FATFINDDATA* pFind, const std::wstring& strPath, BOOL bFolder, DWORD dwClusters, DWORD dwDest,
                  DWORD* pdwEvent);
    BOOL LinkRun(DWORD dwDest, DWORD dwLen, DWORD dwLastValue);
    BOOL FreeClusters(const std::vector<DWORD>& clusters);
    void ReleaseRun(const std::vector<DWORD>& run);
    BOOL SetEntryAt(const ENTRYPOS& pos, DWORD dwCluster);
    // The free run a move goes to, found as FindFreeChain finds it with the
    // settings, but from the search floors where they apply.
    BOOL FindRun(DWORD dwNeeded, BOOL bGrowth, DWORD* pdwStart, DWORD* pdwFound);
    // Lowers the floors that clusters just freed may undercut.
    void NoteFreed(const std::vector<DWORD>& clusters);
    BOOL FlushIfWriteBack();

    DWORD m_dwRunTotal;
    // ".." entries rewritten while a moved folder's subfolders were updated,
    // so a failure can point them back; and whether one of the updates failed.
    std::vector<ENTRYPOS> m_arrDotDotUpdated;
    BOOL m_bDotUpdateFailed;
    // Holds the clusters on their way to the new run, for the whole run.
    std::vector<BYTE> m_arrCopyBuffer;
    // During a run, for each run length: no free run that long lies wholly
    // below this cluster, so the first-fit search can start there instead of
    // walking the whole used part of the FAT again for every item. Only the
    // run's own moves change the FAT meanwhile; empty outside a run.
    std::vector<DWORD> m_arrSearchFloor;
};
