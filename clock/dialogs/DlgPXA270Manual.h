// The PXA27x manual speed set-up (dialog 223): a setting composed from its L,
// 2N, A and LCD_26 fields and the Turbo, Half-Turbo and Fast bus switches, with
// the clocks it gives. DoModal returns the packed setting, or 0.
#pragma once

#include "DlgClockManual.h"

#include <string>

class CDlgPXA270Manual : public CDlgClockManual {
public:
    static const int MAX_CHOICES = 32;
    // A list's choices: the text shown and the field value.
    struct ChoiceTable {
        std::wstring strText[MAX_CHOICES];
        BYTE nValue[MAX_CHOICES];
        int nCount = 0;
    };

    explicit CDlgPXA270Manual(CWnd* pParent = NULL);

    // The dialog adds its own on opening, after a caller's; FALSE past the 32nd.
    BOOL AddLChoice(LPCWSTR pszText, BYTE nValue) { return AddChoice(m_L, pszText, nValue); }
    BOOL AddNChoice(LPCWSTR pszText, BYTE nValue) { return AddChoice(m_N, pszText, nValue); }
    // Reads the four lists into the fields; FALSE while one has no selection.
    BOOL ValidateDlgData();

    BOOL m_bT = FALSE, m_bFB = FALSE, m_bHT = FALSE;
    DWORD m_dwL = 0, m_dwN = 0, m_dwA = 0, m_dwLCD26 = 0;
    CString m_strCPU, m_strBus, m_strRAM, m_strLCD;

    CComboBox m_cmbL, m_cmbN, m_cmbA, m_cmbLCD26;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, int nShape) override;
    void InitChoices() override;
    void FinishInit() override { m_btnCancel.SetFocus(); }
    DWORD ChosenSetting() override;

    afx_msg void OnChoiceChanged();
    DECLARE_MESSAGE_MAP()

private:
    static BOOL AddChoice(ChoiceTable& table, LPCWSTR pszText, BYTE nValue);
    void FillLists();
    void UpdateClocks();
    DWORD PackedFields() const;

    ChoiceTable m_L, m_N;
};
