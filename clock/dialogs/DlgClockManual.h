// A family's manual speed set-up: lists and switches that compose one setting
// of the chip, with the clocks it gives. Ok (or Apply) ends the dialog with
// the packed setting, Cancel and Esc with 0, Enter does nothing. A family
// gives its controls and their places, how it fills them and packs the
// choice, its title band and its Cancel button; the base lays the controls
// out above the two buttons, opens the dialog and ends it.
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "DlgLayout.h"

#include <string>
#include <vector>

class CDlgClockManual : public CDialog {
public:
    // What a family's set-up brings besides its controls: its title band's
    // texts, the chip name the subtitle shows and its Cancel button's id.
    struct Family {
        UINT nTitle, nSubtitle;
        const std::wstring* pChipName;
        int nCancel;
    };

    CDlgClockManual(UINT nIDTemplate, CWnd* pParent, const Family& family);

    CFlatButton m_btnOk, m_btnCancel;
    DlgLayout m_layout;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override { EndDialog(0); }
    // The family's Cancel button: each family has its own id.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The family's controls on a screen shape (0 portrait, 1 landscape,
    // 2 square); the buttons come below them.
    virtual void AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, int nShape) = 0;
    // Fills the controls and shows the starting choice, once laid out.
    virtual void InitChoices() = 0;
    // The last step of opening, with the dialog focused.
    virtual void FinishInit() {}
    // The packed setting Ok ends with; 0 when the choice makes none.
    virtual DWORD ChosenSetting() = 0;

    // A clock's rate as the set-ups show it.
    static CString MHzText(float fMHz);

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnOkButton();
    DECLARE_MESSAGE_MAP()

private:
    void BindLayout();

    const Family m_family;
};
