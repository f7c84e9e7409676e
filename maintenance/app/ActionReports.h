// The report rows of the storage modules, built from what their pages leave.
#pragma once

#include "Dlg_File_Enumerator.h"
#include "Dlg_Report.h"
#include "FATDefrag.h"
#include "FSStats.h"
#include "ScanDisk.h"

// hits x 100 / (hits + misses), without overflow; 0 without any access.
float HitRatio(DWORD dwHits, DWORD dwMisses);
// The cache rows of the defragment and fragmentation reports.
void AddCacheRows(CDlg_Report& rep, const FATCACHESTATS& cache);
void FillDefragReport(CDlg_Report& rep, const DEFRAGSTATS& before, const DEFRAGSTATS& after, const FATCACHESTATS& cache,
                      const CStringArray& arrErrors);
void FillScanDiskReport(CDlg_Report& rep, LPCWSTR pszVolume, const CScanDisk& sd);
// The finder reports, from what the results page left.
void FillDupFilesReport(CDlg_Report& rep, const CDlg_File_Enumerator& dlg);
void FillBadLinksReport(CDlg_Report& rep, const CDlg_File_Enumerator& dlg);
void FillLargeFilesReport(CDlg_Report& rep, const CDlg_File_Enumerator& dlg);
void FillLargeFoldersReport(CDlg_Report& rep, const CDlg_File_Enumerator& dlg);
// The closing notices of the defragment and scan-disk modules.
void EndStorageAction();
// The soft-reset question when a module changed a volume the system still has
// a view of.
void OfferSoftReset();
class CDlg_BadSectors;
// The bad-sector report of one storage device, from what its page left.
void FillBadSectorsReport(CDlg_Report& rep, LPCWSTR pszDevice, const CDlg_BadSectors& page);
// The slack report of one volume, from the slack page's record.
void FillSlackReport(CDlg_Report& rep, LPCWSTR pszVolume, const CFSSTATS& stats);
// The program's wait popup for the module pages (see WaitPopupHook.h).
void ShowWaitPopup(LPCWSTR pszTitle, LPCWSTR pszDetails);
// The fragmentation status report of one volume.
void FillFragStatusReport(CDlg_Report& rep, const DEFRAGSTATS& stats, const FATCACHESTATS& cache,
                          const CStringArray& arrErrors);

// Where a volume page's result leads: Back before the first volume leaves
// the volume steps, Back moves to the previous volume, Next shows the
// volume's report and then goes on (or ends after the last), all else cancels.
enum eVolumeStep { eVolumeBackOut, eVolumeNext, eVolumeAllDone, eVolumeCancel };
eVolumeStep NextVolumeStep(INT_PTR nPageResult, CDlg_Report& rep, int& nIndex, int nCount);

class CDlg_CardInfo;
// The card information report of one volume, from what its page collected.
void FillCardInfoReport(CDlg_Report& rep, const CDlg_CardInfo& page);

class CDlg_File_Cleanup;
// The file system cleanup report, from what the wizard left.
void FillFileCleanupReport(CDlg_Report& rep, const CDlg_File_Cleanup& dlg);

class CDlg_Registry_Cleanup;
// The registry cleanup report, from what the results page left.
void FillRegistryCleanupReport(CDlg_Report& rep, const CDlg_Registry_Cleanup& page);

class CPimDupEnum;
// The Outlook cleanup report, from the results page's engine counters.
void FillPimCleanupReport(CDlg_Report& rep, const CPimDupEnum& counters);

// What the format report compares: the volume before the format page and
// what the page left; -1 stands for no value.
struct FORMATRESULT {
    BOOL bPhysicalTried, bPhysicalDone, bLogicalDone;
    LONGLONG qwSizeBefore, qwSizeAfter;
    int nFATBefore, nFATAfter;
    int nClusterBefore, nClusterAfter;
};
void FillFormatReport(CDlg_Report& rep, LPCWSTR pszVolume, const FORMATRESULT& res);

// Steps of the card benchmark module, in page order.
enum eBenchStep {
    eBenchStepChoose,
    eBenchStepFileSystem,
    eBenchStepLowLevel,
    eBenchStepParams,
    eBenchStepRun,
    eBenchStepChart,
    eBenchStepResults,
    eBenchStepSave,
    eBenchStepCompare,
    eBenchStepReport,
    eBenchStepEnd,
};
struct BENCHSTATS;
// The benchmark report rows of a run.
void FillCardBenchmarkReport(CDlg_Report& rep, const BENCHSTATS& stats);
// The step after a page's result: Next and Back pass over the chart step
// when it has nothing to show or is switched off, and over the comparison
// step without a hardware index or switched off, in both directions; any
// other result, and Back from the first step, end the module.
int NextBenchStep(int nStep, INT_PTR nResult, const BENCHSTATS& stats);

class CDlg_CompactMemory;
// The memory report of the Free RAM module, from the page's last run.
void FillCompactMemoryReport(CDlg_Report& rep, const CDlg_CompactMemory& page);

class CDlg_Notify_Queue;
// The notification queue report, from the viewer's counters.
void FillNotifyQueueReport(CDlg_Report& rep, const CDlg_Notify_Queue& page);

struct FSMOVESTATS;
// The relocation report, from the move's record and the run page's counts.
void FillRelocateReport(CDlg_Report& rep, const FSMOVESTATS& stats, DWORD dwRegistryUpdated, DWORD dwShortcutsUpdated);
