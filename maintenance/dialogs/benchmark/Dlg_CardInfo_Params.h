// Card information switches (dialog 1044): which of the five kinds of
// information to collect; Next writes them into the "CI_Query..." settings.
#pragma once

#include "afxwin.h"
#include "Cfg.h"
#include "Dlg_OptionsPage.h"
#include "BenchmarkDlgsRes.h"

class CDlg_CardInfo_Params : public CDlg_OptionsPage {
public:
    CDlg_CardInfo_Params();
    ~CDlg_CardInfo_Params() override;

    int m_bQueryDSKINFO;
    int m_bQueryBPB;
    int m_bQueryFATINFO;
    int m_bQueryFSStats;
    int m_bQueryFragStats;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnNext() override;
    afx_msg void OnCheckBox();
    DECLARE_MESSAGE_MAP()

    // Next only while at least one kind is chosen.
    void ApplyNextRule();
};
