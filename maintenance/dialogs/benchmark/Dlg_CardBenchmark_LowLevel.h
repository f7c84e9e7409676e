// Benchmark low-level test selection (dialog 1048): the four raw burst
// tests, offered when a raw device stands behind the volume; Next only while
// the run would perform at least one test.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "BenchmarkDlgsRes.h"

class CDlg_CardBenchmark_LowLevel : public CDialog {
public:
    CDlg_CardBenchmark_LowLevel();
    ~CDlg_CardBenchmark_LowLevel() override;

    CButton m_chkRead, m_chkWrite, m_chkReadUnbuffered, m_chkWriteUnbuffered;
    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    DlgLayout m_layout;
    CString m_strVolume;
    int m_bRead;
    int m_bWrite;
    int m_bReadUnbuffered;
    int m_bWriteUnbuffered;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

    void UpdateControls();
};
