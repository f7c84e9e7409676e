// Running programs (dialog 150): the programs that own a visible titled
// top-level window, one row each; the chosen one's executable path is the
// result (m_strSelected after IDOK).
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "ui/DlgLayout.h"

#include <string>

class CDlgPrograms : public CDialog {
public:
    explicit CDlgPrograms(CWnd* pParent = NULL);

    std::wstring m_strSelected;
    CFlatButton m_btnRefresh, m_btnClose;
    CListCtrlEx m_lstPrograms;
    DlgLayout m_layout;

    afx_msg void OnRefresh();
    afx_msg void OnChoose();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter or the title bar's OK: the selected program, if any.
    void OnOK() override { ChooseSelected(); }
    void OnCancel() override { EndDialog(IDCANCEL); }

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnListDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListContextMenu(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    // Ends the dialog with the selected row's program; FALSE without one.
    BOOL ChooseSelected();
    void AddWindow(HWND hWnd);
    static BOOL CALLBACK EnumWindowsProc(HWND hWnd, LPARAM lParam);

    UINT_PTR m_nTimer = 0;
};
