// The three message dialogs of the message-box engine: one button (853),
// "Yes"/"No" with "Don't show again" (1011), and five buttons (1013).
#pragma once

#include "ControlsHost.h"
#include "FlatButton.h"
#include "StandardButton.h"
#include "afxwin.h"

class CDlg_MsgBox_Base : public CDialog {
public:
    explicit CDlg_MsgBox_Base(UINT nIDTemplate);
    ~CDlg_MsgBox_Base() override;
    void SetMessage(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle);

protected:
    // Icon ids (high / low resolution) and the sound entry of the kind.
    virtual void ChooseSeverity(UINT& nIconHi, UINT& nIconLo, int& nSound) const = 0;
    // Standard captions, caption overrides and the check box.
    virtual void SetUpButtons() = 0;
    virtual int PaintStyle() const { return 3; }
    virtual UINT DefaultButton() const = 0;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    // Lays the text out above the check box (with an id) or over it (without).
    void PlaceTextAndCheckBox(DWORD dwMsgId, BOOL& bDontShow);
    // Grows the box (taller, then as wide as the screen) until its text fits.
    void FitToText();
    DECLARE_MESSAGE_MAP()

public:
    HICON m_hIcon = NULL;
    DWORD m_dwKind = 0;
    CString m_strText, m_strTitle, m_strSubtitle;
    BOOL m_bPainted = FALSE;
};

class CDlg_MsgBox_Notice : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_Notice();
    void SetMessage(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId);
    void SetButtonText(LPCWSTR pszText);
    BOOL IsDontShowChecked() const { return m_bDontShow; }

    DWORD m_dwMsgId = 0;
    BOOL m_bDontShow = FALSE;
    BOOL m_bButtonTextSet = FALSE;
    CString m_strButtonText;
    CFlatButton m_btnClose;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ChooseSeverity(UINT& nIconHi, UINT& nIconLo, int& nSound) const override;
    void SetUpButtons() override;
    UINT DefaultButton() const override;
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()
};

class CDlg_MsgBox_DontShow : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_DontShow();
    void SetMessage(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId);
    void SetButton1Text(LPCWSTR pszText);
    void SetButton2Text(LPCWSTR pszText);
    BOOL IsDontShowChecked() const { return m_bDontShow; }

    DWORD m_dwMsgId = 0;
    BOOL m_bDontShow = FALSE;
    BOOL m_bButton1TextSet = FALSE, m_bButton2TextSet = FALSE;
    CString m_strButton1Text, m_strButton2Text;
    CFlatButton m_btnYes, m_btnNo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ChooseSeverity(UINT& nIconHi, UINT& nIconLo, int& nSound) const override;
    void SetUpButtons() override;
    UINT DefaultButton() const override;
    afx_msg void OnYes();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};

class CDlg_MsgBox_YesNoAll : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_YesNoAll();
    void SetYesText(LPCWSTR p)
    {
        m_strYes = p;
        m_bYesSet = TRUE;
    }
    void SetNoText(LPCWSTR p)
    {
        m_strNo = p;
        m_bNoSet = TRUE;
    }
    void SetYesToAllText(LPCWSTR p)
    {
        m_strYesToAll = p;
        m_bYesToAllSet = TRUE;
    }
    void SetNoToAllText(LPCWSTR p)
    {
        m_strNoToAll = p;
        m_bNoToAllSet = TRUE;
    }
    void SetCancelText(LPCWSTR p)
    {
        m_strCancel = p;
        m_bCancelSet = TRUE;
    }

    BOOL m_bYesSet = FALSE, m_bNoSet = FALSE, m_bYesToAllSet = FALSE, m_bNoToAllSet = FALSE, m_bCancelSet = FALSE;
    CString m_strYes, m_strNo, m_strYesToAll, m_strNoToAll, m_strCancel;
    CFlatButton m_btnCancel, m_btnYesToAll, m_btnYes, m_btnNoToAll, m_btnNo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ChooseSeverity(UINT& nIconHi, UINT& nIconLo, int& nSound) const override;
    void SetUpButtons() override;
    int PaintStyle() const override { return 4; }
    UINT DefaultButton() const override;
    afx_msg void OnYes();
    afx_msg void OnNo();
    afx_msg void OnYesToAll();
    afx_msg void OnNoToAll();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()
};

// tarnwell's standard buttons for InitStandardButton: kinds 0 "Next" ... 14
// "Info" and 16 icon only.
const STANDARDBUTTONLOOK* StandardButtonLooks();
// The message box of the request's kind, as the shared controls' ShowMessageDlg
// asks for it (tarnwell installs it with its other hooks).
int RunMessageDlg(const MSGDLGREQUEST& req, BOOL& bDontShow);
