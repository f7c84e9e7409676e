// Fragmentation status dialog (dialog 1006): opens one FAT volume, draws its
// cluster map, measures it and lists every fragmented file and folder with
// its share of fragmented clusters. A tap highlights the item on the map; the
// row's menu defragments that one item (after a confirmation and the same
// verify-only check as a full run) or measures the volume again.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "afxcoll.h"
#include "Dlg_VolumePage.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "StorageDlgsRes.h"
#include "FATDefrag.h"
#include "FSNotify.h"
#include "ScanDiskEvents.h"
#include "WaitPopupHook.h"


class CDlg_FragStatus : public CDlg_VolumePage, public IFragItemSink, public IFSNotify {
public:
    CDlg_FragStatus();
    ~CDlg_FragStatus() override;

    // IFragItemSink: one row per fragmented file or folder.
    void OnFragItem(LPCWSTR pszFolder, FATFINDDATA* pFind, DWORD dwFragmented, DWORD dwClusters) override;
    // IFSNotify: only the failures of a single-item defragmentation.
    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                DWORD dwValue2) override;

    // Row image of an item: a file or a folder, below or at the threshold.
    static int RowImage(BOOL bFolder, float fFragmentation);

    // Input, set before DoModal; without it no popup is shown.
    PFN_WAIT_POPUP m_pfnWaitPopup;

    CListCtrlEx m_lstItems;
    BOOL m_bAnalysisStarted;
    // Results, read after DoModal.
    // A single-item defragmentation changed the volume: the device should restart.
    BOOL m_bVolumeModified;
    // The last measurement; fields -1 (-1.0) when none ran.
    DEFRAGSTATS m_stats;
    CStringArray m_arrErrors;
    // The verify-only check before a single-item defragmentation; its result
    // stays for the caller.
    DWORD m_dwCheckResult;
    // An analysis, a refresh or a single-item defragmentation pumps messages:
    // a screen turn then only marks the map for a rebuild afterwards.
    BOOL m_bBusy;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDefragmentItem();
    afx_msg void OnRefresh();
    DECLARE_MESSAGE_MAP()

    BOOL IsBusy() const override { return m_bBusy; }
    void Prepare() override;
    // The measurement runs on a timer of its own after the preparation.
    BOOL IsPageTimer(UINT_PTR nIDEvent) const override;
    void OnPageTimer(UINT_PTR nIDEvent) override;
    void Analyze();
    void Refresh();
    void EnableButtons(BOOL bEnable);
    // The verify-only check: TRUE when the volume is clean.
    BOOL CheckVolume();
    void EndBusy();
};
