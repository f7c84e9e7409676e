// Bad sector recovery options page (dialog 1054): the write test switch
// ("DSKTOOLS_CFG_WriteTest"); reading is always part of the check.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "Dlg_OptionsPage.h"
#include "StorageDlgsRes.h"

class CDlg_BadSectors_Params : public CDlg_OptionsPage {
public:
    CDlg_BadSectors_Params();
    ~CDlg_BadSectors_Params() override;

    int m_bWriteTest;
    int m_bReadTest;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnNext() override;
    DECLARE_MESSAGE_MAP()
};
