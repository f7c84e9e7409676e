// The volume checker: checks one opened FAT12/16/32 volume and repairs what
// it finds when its options allow it, asking an IScanDiskEvents sink.
#pragma once

#include "FATLog.h"

#include <string>
#include <utility>
#include <vector>

#include "BMap.h"
#include "FATHelper.h"
#include "ScanDiskEvents.h"
#include "StorageSettings.h"

// Why a chain is in the corrupted list, which says how it is repaired.
enum eScanChainKind {
    // A link leads out of the chain: it is ended at its last good cluster.
    eChainBadLink,
    // The entry's size does not match the chain: the two are made to agree,
    // clusters past the size kept as a recovery file.
    eChainSizeMismatch,
    // The entry holds no chain of its own: its start is outside the data area
    // or a free cluster, or it is the volume label's entry, which owns none. The
    // entry is emptied.
    eChainNoChain,
    // A root folder entry with the volume label bit: the bit goes.
    eChainLabelledFolder,
};

// One chain of clusters and the file or folder it belongs to.
struct SCANCHAIN {
    SCANCHAIN()
        : m_bFolder(FALSE),
          m_eKind(eChainBadLink),
          m_bHasEntry(FALSE),
          m_bEntryFixedRoot(FALSE),
          m_dwEntryUnit(0),
          m_dwEntryIndex(0),
          m_dwEntryFirst(0)
    {
    }

    std::wstring m_strName;
    std::vector<DWORD> m_arrClusters;
    BOOL m_bFolder;
    eScanChainKind m_eKind;
    // Where the walk found the chain's entry, and the start cluster it held:
    // repairs write that entry, not one looked up by a name that damage may
    // have made ambiguous.
    BOOL m_bHasEntry;
    BOOL m_bEntryFixedRoot;
    DWORD m_dwEntryUnit;
    DWORD m_dwEntryIndex;
    DWORD m_dwEntryFirst;
};

// A chain the walk found whole. A card holds many, so it is kept small: its
// path sits in one shared pool and its clusters are walked again from the FAT
// on the rare occasion a repair needs them.
struct SCANFILECHAIN {
    DWORD m_dwNameOffset;  // into CScanDisk::m_strChainNames
    DWORD m_dwNameLength;
    DWORD m_dwFirst;
    DWORD m_dwClusters;
    DWORD m_dwEntryUnit;
    DWORD m_dwEntryIndex;
    BYTE m_bFolder;
    BYTE m_bEntryFixedRoot;
};

// A "." or ".." entry of a folder that does not point where it belongs.
struct SCANDOTENTRY {
    std::wstring m_strFolder;
    DWORD m_dwCluster;  // the folder's first cluster, which holds the entry
    DWORD m_dwParent;   // its parent's first cluster (0 for the root)
    DWORD m_dwIndex;    // 0: ".", 1: ".."
    DWORD m_dwStored;
    DWORD m_dwExpected;
    // The slot holds some other entry (or none): the entry is missing, not
    // pointing elsewhere.
    BOOL m_bMissing;
};

// Long-name entries that no short entry owns: where they are in the folder.
struct SCANLFNRUN {
    std::wstring m_strFolder;
    BOOL m_bFixedRoot;
    std::vector<std::pair<DWORD, DWORD>> m_arrEntries;  // unit (sector or cluster), entry index
};

// Result flags.
#define SCANDISK_ERROR 0x1
#define SCANDISK_USER_ABORT 0x2
#define SCANDISK_SYSTEM_ABORT 0x4
#define SCANDISK_BAD_FAT_COUNT 0x8
#define SCANDISK_FATS_DIFFER 0x10
#define SCANDISK_CROSS_LINKED 0x20
#define SCANDISK_LOST_CLUSTERS 0x40
#define SCANDISK_INVALID_VALUE 0x80
#define SCANDISK_CORRUPTED_CHAIN 0x200
#define SCANDISK_BAD_DOT_ENTRY 0x400
#define SCANDISK_ORPHANED_LFN 0x800
#define SCANDISK_BAD_MEDIA_ENTRY 0x1000
#define SCANDISK_VOLUME_DIRTY 0x2000
// The check after the repairs still found damage.
#define SCANDISK_REPAIR_INCOMPLETE 0x4000

// Counters, in their stored order.
enum ScanDiskCounter {
    SDC_LOST_FOUND,
    SDC_LOST_DISCARDED,
    SDC_LOST_DISCARD_FAILED,
    SDC_INVALID_FOUND,
    SDC_INVALID_DISCARDED,
    SDC_INVALID_DISCARD_FAILED,
    SDC_LOST_CHAINS,
    SDC_FILE_CHAINS_SAVED,
    SDC_CLUSTERS_SAVED,
    SDC_SAVES_FAILED,
    SDC_CLUSTERS_SAVES_FAILED,
    SDC_FOLDER_CHAINS_DISCARDED,
    SDC_FOLDER_CLUSTERS_DISCARDED,
    SDC_FOLDER_DISCARDS_FAILED,
    SDC_FOLDER_CLUSTERS_FAILED,
    SDC_FILES,
    SDC_FOLDERS,
    SDC_CLUSTERS_IN_CHAINS,
    SDC_CLUSTERS_USED,
    SDC_CORRUPTED_FIXED,
    SDC_CORRUPTED_FAILED,
    SDC_CROSS_FIXED,
    SDC_CROSS_FAILED,
    SDC_CYCLED_FIXED,
    SDC_CYCLED_FAILED,
    SDC_DOT_ENTRIES_FIXED,
    SDC_DOT_ENTRIES_FAILED,
    SDC_LFN_RUNS_DELETED,
    SDC_LFN_RUNS_FAILED,
    SDC_MEDIA_ENTRIES_FIXED,
    SDC_MEDIA_ENTRIES_FAILED,
    // The dirty flag cleared after the run (1) or not, once asked and tried.
    SDC_DIRTY_CLEARED,
    SDC_DIRTY_CLEAR_FAILED,
    SDC_COUNT
};

class CScanDisk : public IEnumFATFS {
public:
    CScanDisk();
    virtual ~CScanDisk();

    virtual BOOL EnumItem(FATFINDDATA* pFind, LPCWSTR pszFolder);

    BOOL ScanVolume(FATVOLUME* pVol);
    void UserAbort();
    void DumpSettings();
    LONG RaiseEvent(DWORD dwCode, LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwNum1, DWORD dwNum2, DWORD dwNum3,
                    DWORD dwNum4);

    void SetSink(IScanDiskEvents* pSink) { m_pEvents = pSink; }
    void ResetOptions();
    // The options as the program stores them (StorageSettings().ScanDisk);
    // stopping at the first error is left as it is.
    void SetOptions(const SCANDISKSETTINGS& opt);
    BOOL HasErrors() const { return (m_dwResult & SCANDISK_ERROR) != 0; }
    BOOL IsUserAborted() const { return (m_dwResult & (SCANDISK_USER_ABORT | SCANDISK_SYSTEM_ABORT)) != 0; }
    DWORD GetResult() const { return m_dwResult; }
    LONG GetCounter(ScanDiskCounter n) const { return m_lCounters[n]; }

    // Phases; public so the dialogs and tests can name them.
    BOOL CheckFATs();
    // Writes the FAT copy in use over the others, after consent.
    BOOL FixFATCopies(FATVOLUME* pVol);
    DWORD CountEntriesAtOdds(FATVOLUME* pVol, DWORD dwFAT);
    BOOL EnumFileChains();
    BOOL CollectFileChain(FATFINDDATA* pFind, LPCWSTR pszFolder);
    BOOL CheckForLostClusters();
    BOOL BuildLostClusterChains(FATVOLUME* pVol);
    BOOL SaveLostChains(FATVOLUME* pVol);
    BOOL SaveLostChain(SCANCHAIN& chain, FATVOLUME* pVol);
    BOOL DiscardChain(SCANCHAIN& chain, FATVOLUME* pVol);
    BOOL DiscardLostClusters(FATVOLUME* pVol);
    BOOL DiscardInvalidClusters(FATVOLUME* pVol);
    BOOL FixCrossLinkedChains(FATVOLUME* pVol);
    BOOL FixCorruptedChains(FATVOLUME* pVol);
    BOOL FixCycledChains(FATVOLUME* pVol);
    // "." and ".." entries and long-name runs of every folder.
    BOOL CheckFolderEntries();
    BOOL FixDotEntries(FATVOLUME* pVol);
    BOOL FixOrphanedLongNames(FATVOLUME* pVol);
    // The first two FAT entries: the media entry of every copy and the
    // clean-shutdown and hard-error bits.
    BOOL CheckFATHead();
    BOOL FixMediaEntries(FATVOLUME* pVol);
    BOOL ClearDirtyFlag(FATVOLUME* pVol);

    IScanDiskEvents* m_pEvents;
    BOOL m_bEnumerating;
    CBMap* m_pEnumMap;
    CBMap* m_pCrossMap;
    std::vector<SCANFILECHAIN> m_arrFileChains;
    std::wstring m_strChainNames;
    std::vector<DWORD> m_arrLostClusters;
    std::vector<DWORD> m_arrInvalidClusters;
    std::vector<SCANCHAIN> m_arrLostChains;
    FATVOLUME* m_pVolume;
    BOOL m_bUserAbort;
    BOOL m_bSystemAbort;

    // Options, in their stored order.
    BOOL m_bVerifyOnly;
    BOOL m_bAbortOnFirstError;
    BOOL m_bAutoFix;
    BOOL m_bDiscardLostClusters;
    BOOL m_bVerboseErrors;
    BOOL m_bDumpLostInvalid;
    BOOL m_bVerboseUI;

    DWORD m_dwResult;
    LONG m_lCounters[SDC_COUNT];

    std::vector<SCANCHAIN> m_arrCrossLinked;
    std::vector<SCANCHAIN> m_arrCycled;
    std::vector<SCANCHAIN> m_arrCorrupted;
    std::vector<SCANDOTENTRY> m_arrBadDots;
    std::vector<SCANLFNRUN> m_arrOrphanedLFN;
    std::vector<DWORD> m_arrBadMediaCopies;  // FAT copies whose first entry is wrong
    // The FAT32 root folder's chain: no repair may free or take its clusters.
    std::vector<DWORD> m_arrRootChain;

private:
    // The events of one discard phase: its start, one cluster freed, the
    // question and its end.
    struct DISCARDEVENTS {
        ScanDiskEvent m_start, m_done, m_ask, m_end;
    };
    void DiscardClusters(FATVOLUME* pVol, const std::vector<DWORD>& arr, int nDoneCounter, int nFailedCounter,
                         const DISCARDEVENTS& events);
    CScanDisk(const CScanDisk&) = delete;
    CScanDisk& operator=(const CScanDisk&) = delete;

    enum WalkEnd { WALK_OK, WALK_CORRUPTED, WALK_CYCLED, WALK_CROSSLINKED };

    static LPCWSTR Plural(DWORD n, LPCWSTR pszOne, LPCWSTR pszMany) { return n == 1 ? pszOne : pszMany; }
    BOOL IsAborted();
    void LogAbortReason();
    void SetFlags(DWORD dwFlags) { m_dwResult |= dwFlags; }
    WalkEnd WalkChain(DWORD dwFirst, SCANCHAIN& chain);
    void DumpChain(const SCANCHAIN& chain);
    void DumpClusterList(const std::vector<DWORD>& list);
    void MoveToProblemList(const SCANCHAIN& chain, std::vector<SCANCHAIN>& list, DWORD dwEvent, LPCWSTR pszLabel);
    void MoveChain(std::vector<SCANCHAIN>& from, size_t nIndex, std::vector<SCANCHAIN>& list, DWORD dwEvent,
                   LPCWSTR pszLabel);
    void HandleCrossLinked(const SCANCHAIN& chain);
    void AddFileChain(const SCANCHAIN& chain);
    BOOL IsDotSlotEntry(const FATFINDDATA* pFind) const;
    // A whole chain as the walk found it: its path and its clusters again.
    SCANCHAIN ExpandFileChain(const SCANFILECHAIN& rec) const;
    void GetFileChainClusters(const SCANFILECHAIN& rec, std::vector<DWORD>& arr) const;
    void MarkClustersInUse(CBMap& inUse, const std::vector<BOOL>& fixed);
    // Asks the sink about one repair; returns TRUE to repair. bAuto becomes
    // TRUE after yes-to-all, bStop after no-to-all.
    BOOL Ask(DWORD dwCode, LPCWSTR pszText, DWORD dwNum1, DWORD dwNum2, DWORD dwNum3, DWORD dwNum4, BOOL& bAuto,
             BOOL& bStop);
    std::wstring NextFreeName(LPCWSTR pszFormat, DWORD& dwCounter);
    DWORD SizeFor(DWORD dwSize, DWORD dwClusters, BOOL bFolder) const;
    BOOL UpdateEntry(const SCANCHAIN& chain, BOOL bSetFirst, DWORD dwFirst, DWORD dwClusters, BOOL bLogFound);
    BOOL FixSizeChain(SCANCHAIN& chain);
    BOOL EmptyEntry(const SCANCHAIN& chain);
    BOOL DropLabelBit(const SCANCHAIN& chain);
    BOOL ReadChainEntry(const SCANCHAIN& chain, FATFINDDATA& pos, BYTE* pEntry);
    // One folder the walk met: its first cluster and its parent's (0 for the root).
    struct FOLDERREF {
        std::wstring m_strPath;
        DWORD m_dwFirst;
        DWORD m_dwParent;
    };
    void CheckFolder(const FOLDERREF* pFolder);
    BOOL RestoreDotSlots(FATVOLUME* pVol, const SCANDOTENTRY& d);
    // Runs a check that writes nothing on the repaired volume; FALSE when it
    // still finds damage.
    BOOL RecheckAfterRepairs(FATVOLUME* pVol);
    DWORD ExpectedMediaEntry() const;
    BOOL m_bLabelSeen;
    BOOL m_bDeclined;  // a repair question was answered no
    void AddOrphanedRun(SCANLFNRUN& run);
    std::vector<FOLDERREF> m_arrFolders;

    DWORD m_dwFileNumber;
    DWORD m_dwFolderNumber;
};
