// Bad sector recovery options page (dialog 1054): the write test switch
// ("DSKTOOLS_CFG_WriteTest"); reading is always part of the check.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "StorageDlgsRes.h"

class CDlg_BadSectors_Params : public CDialog {
public:
    CDlg_BadSectors_Params();
    ~CDlg_BadSectors_Params() override;

    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;
    int m_bWriteTest;
    int m_bReadTest;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()
};
