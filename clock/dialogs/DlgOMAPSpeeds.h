// The OMAP speed configuration (dialog 322): the family's speed list with the
// preset table of the crystal on opening and settings added by hand (dialog
// 321); the family has no filter.
#pragma once

#include "DlgFamilySpeeds.h"

class CDlgOMAPSpeeds : public CDlgFamilySpeeds {
public:
    explicit CDlgOMAPSpeeds(CWnd* pParent = NULL);

protected:
    corvanta::CandidateList& Candidates() const override;
    int AddCandidateValue(DWORD dwSetting) override;
    int AddPresets() override;
    DWORD RunManualSetup() override;
    std::wstring GetSubtitle() const override;
    std::wstring GetCaption() const override { return L"OMAP speed configuration"; }
    UINT GetItemMenu() const override { return IDR_OMAP_ITEM_MENU; }
    UINT GetListMenu() const override { return IDR_OMAP_LIST_MENU; }
    UINT GetTitleId() const override { return IDS_OMAP_SPEEDS_TITLE; }
    void OnListFilled() override { AutoSizeColumns(); }
};
