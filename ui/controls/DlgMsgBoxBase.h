// What every message dialog of a program shares: the texts, the kind's icon
// and sound, the title area, flat buttons that each end the box with their
// answer, "Don't show again" on the boxes that offer it, and the text laid
// out above it.
#pragma once

#include "FlatButton.h"

#include <afxwin.h>

// One button of a message dialog: its control, its standard kind as the
// layout tables carry it (SB_..., 0: none) and the answer it ends the box with.
struct MSGBOXBUTTON {
    UINT nId;
    int nStandardCode;
    int nResult;
};

// The icons (low / high resolution) and the sound of a kind.
struct MSGBOXLOOK {
    UINT nIconLo, nIconHi;
    void (*pfnSound)();
};

// What one program gives all its message dialogs.
struct MSGBOXFRAME {
    UINT nTextId, nDontShowId;
    // The looks by kind, as a box's LookKind picks them.
    const MSGBOXLOOK* pLooks;
    int nLooks;
    // The box grows (taller, then as wide as the screen) until its text fits.
    BOOL bFitToText;
};

class CDlg_MsgBox_Base : public CDialog {
public:
    static const int MAX_BUTTONS = 5;
    ~CDlg_MsgBox_Base() override;

    // A message id of 0 offers no "Don't show again".
    void SetMessage(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId = 0);
    // A caption in place of the button's standard one.
    void SetCaption(int nButton, LPCWSTR pszText);
    // Whether the box was closed by one of its buttons with "Don't show again" ticked.
    BOOL IsDontShowChecked() const { return m_bDontShow; }
    // The resource id of the icon shown now (0: none).
    UINT GetIconId() const { return m_nIconId; }

    DWORD m_dwKind;
    CString m_strText, m_strTitle, m_strSubtitle;
    DWORD m_dwMsgId = 0;

protected:
    CDlg_MsgBox_Base(const MSGBOXFRAME& frame, UINT nIDTemplate, DWORD dwKind, const MSGBOXBUTTON* pButtons,
                     int nButtons, BOOL bDontShowBox);
    // The kind whose look this box shows.
    virtual DWORD LookKind() const = 0;
    virtual int StandardCode(int nButton) const { return m_pButtons[nButton].nStandardCode; }
    virtual UINT FocusButton() const = 0;
    virtual int TitleStyle() const { return 3; }
    // Loads the icon of the screen's resolution in place of the one held.
    void ShowIcon(UINT nIdLoRes, UINT nIdHiRes);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CFlatButton m_btn[MAX_BUTTONS];

private:
    // Lays the text out above the check box (with a message id) or over it.
    void PlaceTextAndCheckBox();
    void FitToText();

    const MSGBOXFRAME& m_frame;
    const MSGBOXBUTTON* m_pButtons;
    int m_nButtons;
    BOOL m_bDontShowBox;
    CString m_strCaption[MAX_BUTTONS];
    BOOL m_bCaptionSet[MAX_BUTTONS] = {};
    HICON m_hIcon = NULL;
    UINT m_nIconId = 0;
    BOOL m_bDontShow = FALSE;
    BOOL m_bPainted = FALSE;
};
