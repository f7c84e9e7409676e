// What the PXA27x, S3C24xx and OMAP speed lists share beyond the family's
// list: a preset fill on opening, settings added by hand from the family's
// manual set-up, a filter dialog's result shown without a second build, and
// the "Please wait" popup the program hands in for the filter's rebuild.
#pragma once

#include "CandidateRebuild.h"
#include "DlgSpeedList.h"
#include "drivers/IClockDriver.h"

class CDlgFamilySpeeds : public CDlgSpeedList {
public:
    CDlgFamilySpeeds(UINT nIDTemplate, int nPlatform, CWnd* pParent, int nListID = IDC_SPEED_LIST);

    PleaseWaitShower m_showPleaseWait;

protected:
    virtual corvanta::CandidateList& Candidates() const = 0;
    virtual int AddCandidateValue(DWORD dwSetting) = 0;
    // Clears the driver's candidates and adds the family's presets; their number.
    virtual int AddPresets() = 0;
    // Runs the family's manual set-up: the packed setting, 0 when cancelled.
    virtual DWORD RunManualSetup() = 0;
    // Runs the family's filter: TRUE when it rebuilt the candidates.
    virtual BOOL RunFilter() { return FALSE; }
    // The bits two settings must share to be the same setting.
    virtual DWORD GetSameSettingMask() const { return 0x7FFFFFFF; }

    int BuildCandidates() override;
    UINT GetChooseFirstMsgId() const override { return MSGID_CHOOSE_ROW_FIRST; }
    // Sizes every column to its heading and cells.
    void AutoSizeColumns();

    afx_msg void OnAddManualSpeed();
    afx_msg void OnManualFilter();
    DECLARE_MESSAGE_MAP()

    // Appends a setting made by hand as the next candidate and row; FALSE
    // (silently) on a full list, or with the warning when it is listed already.
    BOOL AppendManualSetting(DWORD dwSetting);

private:
    // The next fill lists the candidates as the filter left them.
    BOOL m_bShowFilterResult = FALSE;
};
