// Data kinds page of the relocation wizard (dialog 1065): six kinds of
// program data at the places their programs use, each with its size. Next
// sets the source, the program to stop first and the kind.
#pragma once

#include "afxwin.h"
#include "Dlg_OptionsPage.h"
#include "Dlg_Relloc_Request.h"

class CDlg_Relloc_Params_Data : public CDlg_OptionsPage {
public:
    CDlg_Relloc_Params_Data();

    // The kind's folder; empty when the device has none.
    static CString GetKindSource(int nKind);
    // The program that must not run while its data moves; empty for none.
    static CString GetKindProgram(int nKind);

    int m_nKind;
    BOOL m_bPainted;
    UINT_PTR m_nTimer;
    // Each kind's folder as found at initialisation.
    CString m_arrSources[eRelocData_Count];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    void OnNext() override;
    afx_msg void OnKind(UINT nID);
    DECLARE_MESSAGE_MAP()

    BOOL IsAvailable(int nKind) const
    {
        return nKind >= 0 && nKind < eRelocData_Count && !m_arrSources[nKind].IsEmpty();
    }
    void UpdateNext();
    void ShowSizes();
    void FlowKinds();
};
