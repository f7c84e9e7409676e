// The PXA27x filter (dialog 227): minimum and maximum bounds for the
// processor, bus, SDRAM and LCD clocks, each row switched on by its check box.
// Ok checks the ticked rows, stores all eight bounds in the profile and
// rebuilds the driver's candidate list from every generated setting within
// them (at most 256); it then ends with IDOK. Cancel changes nothing.
#pragma once

#include "CandidateRebuild.h"
#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "ui/DlgLayout.h"

class CDlgPXA270Filter : public CDialog {
public:
    enum Row { rowCPU, rowBus, rowRAM, rowLCD, ROWS };
    struct RowBounds {
        BOOL bEnabled;
        int nMin, nMax;            // MHz, as the edits hold them
        BOOL bNumbers;             // both edits held whole numbers
        int nAllowedMin, nAllowedMax;
    };

    explicit CDlgPXA270Filter(CWnd* pParent = NULL);

    // Each row's stored bounds, its defaults where a value cannot be read.
    void LoadBounds();
    // One warning per failing check of a ticked row; FALSE when any failed.
    BOOL ValidateBounds();

    RowBounds m_Rows[ROWS];
    PleaseWaitShower m_showPleaseWait;
    // Variants and message pumps of the last rebuild.
    unsigned m_nBuildVariants = 0, m_nBuildPumps = 0;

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
    afx_msg void OnRowSwitch();
    afx_msg void OnEditFocus(UINT nID);
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    void BindLayout();
    void UpdateEnables();
    void SaveBounds();
    void BuildCandidates();
};
