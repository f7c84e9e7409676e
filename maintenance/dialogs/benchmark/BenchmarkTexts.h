// What the benchmark pages and the module's report share: the facts of the
// chosen volume, the tests the settings select, the display rules of the
// results (indexes, speeds, the general test) and the look of the pages'
// test lists.
#pragma once

#include "afxstr.h"
#include "FlshBench.h"
#include "ModuleDlgFrame.h"

#include <vector>

struct BENCHVOLUME {
    BOOL bRoot;     // the object store, named by a single backslash
    BOOL bNetwork;  // its volume record has the network flag
    BOOL bRaw;      // a raw device stands behind its volume record
};

BENCHVOLUME GetBenchVolume(LPCWSTR pszVolume);
// The volume as the pages name it: "RAM" for the root volume.
CString GetBenchVolumeName(LPCWSTR pszVolume);
// The subtitle of the benchmark's closing report.
CString GetBenchReportSubtitle(LPCWSTR pszVolume);
// The tests of the "BENCH_" settings, as the engine takes them.
BENCHSWITCHES GetBenchSwitches();
// Bytes the selected file-system tests need free on the volume.
ULONGLONG GetBenchBytesNeeded();

CString FormatBenchIndex(ULONGLONG qwIndex);
CString FormatBenchSpeed(ULONGLONG qwSpeed);
CString FormatBenchOperations(DWORD dwGeneralIndex);

struct BENCHRESULTROW {
    CString strItem;
    CString strValue;
    BOOL bIndex;
};
// The rows of the measured results, in display order; an unmeasured value
// has none. With bIndexesWithFileRead the two index rows follow the
// unbuffered file read, as the report has them.
std::vector<BENCHRESULTROW> GetBenchResultRows(const BENCHSTATS& stats, BOOL bIndexesWithFileRead);

// The "Test:" and "Result:" columns, the row icons and the list options of
// the run and results pages.
void InitBenchList(CListCtrlEx& list, const ModuleDlg::ListIcon* pIcons, int nIcons);
