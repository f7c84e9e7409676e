// Running programs (dialog 150): the programs that own a visible titled
// top-level window, one row each; the chosen one's executable path is the
// result (m_strSelected after IDOK).
#pragma once

#include "DlgRunningList.h"

#include <string>

class CDlgPrograms : public CDlgRunningList {
public:
    explicit CDlgPrograms(CWnd* pParent = NULL);

    std::wstring m_strSelected;

    afx_msg void Refresh() override;
    afx_msg void OnChoose();

protected:
    // Enter or the title bar's OK: the selected program, if any.
    void OnOK() override { ChooseSelected(); }
    void AddColumns() override;

    afx_msg void OnListDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // Ends the dialog with the selected row's program; FALSE without one.
    BOOL ChooseSelected();
    void AddWindow(HWND hWnd);
    static BOOL CALLBACK EnumWindowsProc(HWND hWnd, LPARAM lParam);
};
