// The S3C24xx speed configuration (dialog 229): the family's speed list with
// the chip's presets on opening, settings added by hand (dialog 228) and the
// candidates of the manual filter (dialog 230).
#pragma once

#include "DlgFamilySpeeds.h"

class CDlgS3CSpeeds : public CDlgFamilySpeeds {
public:
    explicit CDlgS3CSpeeds(CWnd* pParent = NULL);

protected:
    corvanta::CandidateList& Candidates() const override;
    int AddCandidateValue(DWORD dwSetting) override;
    int AddPresets() override;
    DWORD RunManualSetup() override;
    BOOL RunFilter() override;
    std::wstring GetSubtitle() const override;
    std::wstring GetCaption() const override { return L"S3C speed configuration"; }
    UINT GetItemMenu() const override { return IDR_S3C_ITEM_MENU; }
    UINT GetListMenu() const override { return IDR_S3C_LIST_MENU; }
    UINT GetTitleId() const override { return IDS_S3C_SPEEDS_TITLE; }
};
