// The volume chooser (dialog 1003): the first page of the storage modules.
// The mode picks the title, the icons, which volumes are offered and whether
// several may be ticked; the chosen mount names go back to the action method.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "afxcoll.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "TextProgressCtrl.h"
#include "StorageDlgsRes.h"

#include <vector>

// Modes of the chooser, one per module that starts with it.
enum {
    eChooseVolume_Defragment = 1,
    eChooseVolume_FragStatus = 2,
    eChooseVolume_Slack = 3,
    eChooseVolume_Format = 4,
    eChooseVolume_CardInfo = 5,
    eChooseVolume_Benchmark = 6,
    eChooseVolume_BadSectors = 7,
    eChooseVolume_ScanDisk = 8,
};

class CDlg_ChooseVolume : public CDialog {
public:
    CDlg_ChooseVolume();
    ~CDlg_ChooseVolume() override;

    void SetMode(DWORD dwMode) { m_dwMode = dwMode; }
    // FALSE while no valid choice was made; otherwise the chosen mount names
    // ("\" for the RAM row) in list order.
    BOOL GetSelectedVolumes(CStringArray& arrVolumes);

    CTextProgressCtrl m_barUsage;
    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    CListCtrlEx m_lstVolumes;
    DlgLayout m_layout;
    DWORD m_dwMode;
    BOOL m_bMultipleChoice;
    CStringArray m_arrSelectedVolumes;
    // Index in the mounted-volume list, (DWORD)-1 for the RAM row.
    std::vector<DWORD> m_arrSelectedIndexes;
    BOOL m_bValidChoice;
    UINT_PTR m_nTimer;
    BOOL m_bFirstPaint;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnDestroy();
    afx_msg void OnRefresh();
    afx_msg void OnNext();
    afx_msg void OnCancelButton();
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListSetFocus(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void RefreshList(BOOL bReread);
    void FillList();
    void UpdateNext();
    void ShowUsage(int nItem);
    void GetModeTexts(CString& strTitle, CString& strSubtitle, UINT& nIconLo, UINT& nIconHi) const;
};
