// What corvanta's three message dialogs share: the texts, the kind's icon and
// sound, the title area, up to five flat buttons that each end the box with
// their answer, and, on the two smaller boxes, "Don't show again".
#pragma once

#include "FlatButton.h"

#include <afxwin.h>

// One button of a message dialog: its control, its standard look (0: none)
// and the answer it ends the box with.
struct MsgBoxButton {
    UINT nId;
    int nStandardCode;
    int nResult;
};

class CDlg_MsgBox_Base : public CDialog {
public:
    static const int MAX_BUTTONS = 5;
    ~CDlg_MsgBox_Base() override;

    // 1 when the box was closed by one of its buttons with "Don't show again" ticked.
    int GetDontShow() const { return m_nDontShow; }
    // The resource id of the icon shown now (0: none).
    UINT GetIconId() const { return m_nIconId; }

    DWORD m_dwKind;
    CString m_strText, m_strTitle, m_strSubtitle;
    DWORD m_dwMsgId = 0;

protected:
    CDlg_MsgBox_Base(UINT nIDTemplate, DWORD dwKind, const MsgBoxButton* pButtons, int nButtons, BOOL bDontShowBox);
    void SetTexts(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle);
    void SetCaption(int nButton, LPCWSTR pszText);
    // The kind whose icon and sound this box shows.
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
    void PlaceTextAndCheckBox();

    const MsgBoxButton* m_pButtons;
    int m_nButtons;
    BOOL m_bDontShowBox;
    CString m_strCaption[MAX_BUTTONS];
    BOOL m_bCaptionSet[MAX_BUTTONS] = {};
    HICON m_hIcon = NULL;
    UINT m_nIconId = 0;
    int m_nDontShow = 0;
};
