// Memory compaction page (dialog 1057) of the "Free RAM" module: its button
// asks every application of the device to give memory back (the hibernate
// message, once each, never waiting on a hung one, and none to a window of a
// program outside the device), compacts the heaps of
// every device process and measures the free memory before and after. The
// counters stay for the module's report until the next run.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "StorageDlgsRes.h"
#include "TextProgressCtrl.h"

class CDlg_CompactMemory : public CDialog {
public:
    CDlg_CompactMemory();
    ~CDlg_CompactMemory() override;

    // The device's free physical memory in bytes, kept 64-bit wide so that a
    // large memory never wraps in the figures.
    static ULONGLONG AvailPhysMemory();

    CTextProgressCtrl m_barProgress;
    CFlatButton m_btnNext, m_btnFreeRam, m_btnCancel, m_btnBack;
    CString m_strStatus;
    DlgLayout m_layout;
    // Results of the last run, read by the module's report.
    ULONGLONG m_qwReclaimed;
    ULONGLONG m_qwFreeBefore;
    ULONGLONG m_qwFreeAfter;
    DWORD m_dwProcesses;
    DWORD m_dwApps;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnFreeRam();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

    void SetReady();
    void SetStatus(const CString& strStatus);
    void ShowProgress(int nPos);
    void EnableButtons(BOOL bEnable);
};
