// The PXA27x speed configuration (dialog 222): the family's speed list with
// the twelve presets on opening, settings added by hand (dialog 223) and the
// candidates of the manual filter (dialog 227).
#pragma once

#include "DlgFamilySpeeds.h"

class CDlgPXA270Speeds : public CDlgFamilySpeeds {
public:
    explicit CDlgPXA270Speeds(CWnd* pParent = NULL);

    // Kept for the preset refills; the list holds the one preset table whatever it is.
    int m_nFilterCode = 2;

protected:
    corvanta::CandidateList& Candidates() const override;
    int AddCandidateValue(DWORD dwSetting) override;
    int AddPresets() override;
    DWORD RunManualSetup() override;
    BOOL RunFilter() override;
    // Preset values carry bit 19, which a setting made by hand does not: the
    // same clocks are the same setting.
    DWORD GetSameSettingMask() const override;
    std::wstring GetSubtitle() const override;
    std::wstring GetCaption() const override { return L"PXA270 speed configuration"; }
    UINT GetItemMenu() const override { return IDR_PXA270_ITEM_MENU; }
    UINT GetListMenu() const override { return IDR_PXA270_LIST_MENU; }
    UINT GetTitleId() const override { return IDS_PXA270_SPEEDS_TITLE; }
    void OnListFilled() override { AutoSizeColumns(); }

    afx_msg void OnPresetCode(UINT nID);
    DECLARE_MESSAGE_MAP()
};
