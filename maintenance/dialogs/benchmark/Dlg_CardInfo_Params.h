// Card information switches (dialog 1044): which of the five kinds of
// information to collect; Next writes them into the "CI_Query..." settings.
#pragma once

#include "afxwin.h"
#include "Cfg.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "BenchmarkDlgsRes.h"

class CDlg_CardInfo_Params : public CDialog {
public:
    CDlg_CardInfo_Params();
    ~CDlg_CardInfo_Params() override;

    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    DlgLayout m_layout;
    int m_bQueryDSKINFO;
    int m_bQueryBPB;
    int m_bQueryFATINFO;
    int m_bQueryFSStats;
    int m_bQueryFragStats;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnCancelButton();
    afx_msg void OnCheckBox();
    DECLARE_MESSAGE_MAP()

    // Next only while at least one kind is chosen.
    void ApplyNextRule();
};
