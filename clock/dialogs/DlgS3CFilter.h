// The S3C24xx filter (dialog 230): lower and upper bounds for FCLK, HCLK and
// PCLK, each switched on by its check box, and the voltage the candidates
// get. Ok checks the ticked clocks, stores all six bounds and rebuilds the
// driver's candidate list from every PLL setting within them (the first 256,
// lowest MDIV first); it then ends with IDOK. Cancel changes nothing.
#pragma once

#include "CandidateRebuild.h"
#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "ui/DlgLayout.h"

class CDlgS3CFilter : public CDialog {
public:
    enum Clock { clkFCLK, clkHCLK, clkPCLK, CLOCKS };
    struct ClockBounds {
        BOOL bEnabled;
        int nMin, nMax;  // MHz, as the edits hold them
        BOOL bNumbers;   // both edits held whole numbers
        int nDefaultMin, nDefaultMax;  // also the limits a bound may not pass
    };

    explicit CDlgS3CFilter(CWnd* pParent = NULL);

    // One warning per failing check of a ticked clock; when none failed the
    // six bounds are stored and TRUE returned.
    BOOL ValidateAndSave();

    ClockBounds m_Clocks[CLOCKS];
    // 0 no voltage, S3C_AUTO_VOLTAGE, else hundredths of a volt.
    int m_nVoltage = 0;
    PleaseWaitShower m_showPleaseWait;
    // Variants and message pumps of the last rebuild.
    unsigned m_nBuildVariants = 0, m_nBuildPumps = 0;

    CComboBox m_cmbVoltage;
    CFlatButton m_btnOk, m_btnCancel;
    DlgLayout m_layout;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override { EndDialog(IDCANCEL); }

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnClockSwitch();
    afx_msg void OnEditFocus(UINT nID);
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    void BindLayout();
    void EnableFilterEdits();
    void BuildCandidates();
    // The input panel comes up on an edit's focus once the dialog is open.
    int m_nSipGuard = 0;
};
