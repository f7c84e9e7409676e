// The small modeless "please wait" box with an hourglass, a title and a
// details line, shown while the user-interface thread works; every display
// call pumps its pending messages so that it paints at once.
#pragma once

#include "afxwin.h"
#include "TarnwellRes.h"


class CDlg_WaitPopup : public CDialog {
public:
    CDlg_WaitPopup();
    ~CDlg_WaitPopup() override;

    void SetText(LPCWSTR pszTitle, LPCWSTR pszDetails);
    BOOL Show();
    BOOL Update();

    CStatic m_stcTitle, m_stcDetails;
    CString m_strShownDetails, m_strShownTitle;
    CString m_strTitle, m_strDetails;
    HICON m_hIcon = NULL;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
