// The rule-set editor's filter page (dialog 1032): where a file lies, its
// size and its last access, as dates or as an age in days. Next and Back
// store the filters in the collector; Cancel stores nothing.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FSCollect.h"
#include "FlatButton.h"
#include "CleanupDlgsRes.h"

class CDlg_FSCollect_Filter : public CDialog {
public:
    CDlg_FSCollect_Filter();
    ~CDlg_FSCollect_Filter() override;

    CFSCollect* m_pFSCollect;
    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    afx_msg void OnChange();
    afx_msg void OnNumberFocus();
    DECLARE_MESSAGE_MAP()

    // Enables the boxes and Next as the ticks and numbers stand.
    void UpdateControls();
    void Store();
    BOOL IsTicked(int nID) const { return IsDlgButtonChecked(nID) == BST_CHECKED; }
    void Tick(int nID, BOOL b) { CheckDlgButton(nID, b ? BST_CHECKED : BST_UNCHECKED); }
    void Enable(int nID, BOOL b) { GetDlgItem(nID)->EnableWindow(b); }
    // A box's text as a number: its leading digits; FALSE when it has none.
    BOOL ReadNumber(int nID, ULONGLONG& qwValue) const;
    void ShowDate(int nID, const FILETIME& ft);
    BOOL ReadDate(int nID, FILETIME& ft) const;
};
