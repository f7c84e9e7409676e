// Benchmark file-system test selection (dialog 1045): the five "BENCH_TestFS"
// settings; the unbuffered tests are offered only on a local card.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "BenchmarkDlgsRes.h"

class CDlg_CardBenchmark_FileSystem : public CDialog {
public:
    CDlg_CardBenchmark_FileSystem();
    ~CDlg_CardBenchmark_FileSystem() override;

    CButton m_chkUnbufferedRead, m_chkUnbufferedWrite;
    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    DlgLayout m_layout;
    CString m_strVolume;
    int m_bBufferedRead;
    int m_bUnbufferedRead;
    int m_bBufferedWrite;
    int m_bUnbufferedWrite;
    int m_bGeneral;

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
