// The XScale (PXA25x) speed configuration (dialog 139): the speed list of the
// family with the Filter menu's presets and settings added by hand.
#pragma once

#include "DlgSpeedList.h"

class CDlgPXASpeeds : public CDlgSpeedList {
public:
    // PXA255, ultra-fast SDRAM, 400 MHz.
    static constexpr int DEFAULT_FILTER_CODE = 50;
    // The filter code of a Filter menu command; 0 for another command.
    static int FilterCodeOf(UINT nID);

    explicit CDlgPXASpeeds(CWnd* pParent = NULL);

    int m_nFilterCode = DEFAULT_FILTER_CODE;

protected:
    int BuildCandidates() override;
    std::wstring GetSubtitle() const override;
    std::wstring GetCaption() const override { return L"XScale speed configuration"; }
    UINT GetItemMenu() const override { return IDR_PXA_ITEM_MENU; }
    UINT GetListMenu() const override { return IDR_PXA_LIST_MENU; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTestSelected();
    afx_msg void OnAddManualSpeed();
    DECLARE_MESSAGE_MAP()

    // Appends a packed setting made by hand as the next candidate and row;
    // FALSE (with the warning) when a row already holds it.
    BOOL AddManualSetting(DWORD dwSetting);
};
