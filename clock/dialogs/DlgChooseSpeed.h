// Choose speed (dialog 154): a favourite of the running family, or the
// fastest or slowest speed, for an application speed entry. The modal run
// ends with the favourite's setting, 1 (fastest), 2 (slowest) or 0 (none).
#pragma once

#include "DlgListTool.h"

class CDlgChooseSpeed : public CDlgListTool {
public:
    explicit CDlgChooseSpeed(CWnd* pParent = NULL);

    enum SpeedKind { kindUserDefined = 0, kindFastest = 1, kindSlowest = 2 };

    // The SI of the chosen favourite, 0 for the symbolic speeds.
    int m_nSI = 0;
    CFlatButton m_btnCancel, m_btnOk;
    CListCtrlEx m_lstSpeeds;
    int m_nSpeedKind = -1;

    afx_msg void UpdateOkButton();
    afx_msg void OnOk();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override { OnOk(); }
    void OnCancel() override { EndDialog(0); }
    void SetUpList() override;
    void FirstFill() override { FillList(); }
    // The group of the speed kinds below the list.
    void AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, ScreenShape shape) override;

    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    // The selected favourite's setting (bit 31 cleared on the families that
    // mark favourites with it) and its SI in m_nSI; 0 without a selection.
    DWORD GetSelectedSetting();
};
