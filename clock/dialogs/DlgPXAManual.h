// The PXA25x manual speed set-up (dialog 133): a setting composed from its L,
// M and N multipliers, turbo mode and the half SDRAM clock, with the clocks
// the choice gives. DoModal returns the packed setting, or 0.
#pragma once

#include "DlgClockManual.h"

#include <string>

class CDlgPXAManual : public CDlgClockManual {
public:
    static const int MAX_CHOICES = 32;
    // A list's choices: the text shown and the CCCR field code.
    struct ChoiceTable {
        std::wstring strText[MAX_CHOICES];
        BYTE nCode[MAX_CHOICES];
        int nCount = 0;
    };

    explicit CDlgPXAManual(CWnd* pParent = NULL);

    // Choices a caller adds come before the dialog's own; FALSE past the 32nd.
    BOOL AddLChoice(LPCWSTR pszText, BYTE nCode) { return AddChoice(m_L, pszText, nCode); }
    BOOL AddMChoice(LPCWSTR pszText, BYTE nCode) { return AddChoice(m_M, pszText, nCode); }
    BOOL AddNChoice(LPCWSTR pszText, BYTE nCode) { return AddChoice(m_N, pszText, nCode); }
    // Composes the CCCR value from the three selections; FALSE while one is missing.
    BOOL ValidateDlgData();

    DWORD m_dwCCCR = 0;
    BOOL m_bTurbo = FALSE;
    BOOL m_bHalfSDRAM = FALSE;
    CString m_strTurboMHz, m_strRunMHz, m_strPXBusMHz, m_strMemoryMHz, m_strSDRAMMHz;

    CComboBox m_cmbL, m_cmbM, m_cmbN;
    CButton m_chkTurbo, m_chkHalfSDRAM;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, int nShape) override;
    // Both buttons wait for the first tick, which fills the lists.
    void InitChoices() override;
    void FinishInit() override;
    DWORD ChosenSetting() override;

    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnChoiceChanged();
    DECLARE_MESSAGE_MAP()

private:
    static BOOL AddChoice(ChoiceTable& table, LPCWSTR pszText, BYTE nCode);
    void FillLists();
    void SelectRunningSetting();
    void UpdateFrequencies();

    ChoiceTable m_L, m_M, m_N;
    UINT_PTR m_nTimer = 0;
};
