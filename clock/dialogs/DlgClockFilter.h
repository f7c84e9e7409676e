// A family's filter: minimum and maximum bounds in MHz for some of the chip's
// clocks, each row switched on by its check box. Ok checks the ticked rows,
// stores every row's bounds in the profile and rebuilds the driver's candidate
// list from the settings within them; it then ends with IDOK. Cancel changes
// nothing. A family gives its rows, their places, its title band and how its
// candidates are built, and may add controls below the rows.
#pragma once

#include "CandidateRebuild.h"
#include "ClockDlgsRes.h"
#include "FilterBounds.h"
#include "FlatButton.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "drivers/IClockDriver.h"
#include "DlgLayout.h"

#include <functional>
#include <string>
#include <vector>

class CDlgClockFilter : public CDialog {
public:
    // One clock's row: its controls, its name in the warnings, the limits a
    // bound may not pass, its profile values and the bounds where a value
    // cannot be read.
    struct BoundRow {
        int nCheck, nMinEdit, nMaxEdit;
        LPCWSTR pszName;
        int nAllowedMin, nAllowedMax;
        LPCWSTR pszMinValue, pszMaxValue;
        int nDefaultMin, nDefaultMax;
    };
    struct RowBounds {
        BOOL bEnabled;
        int nMin, nMax;  // MHz, as the edits hold them
        BOOL bNumbers;   // both edits held whole numbers
    };
    // Where the controls stand on one screen shape, in layout units.
    struct Shape {
        int group[4];
        int nRowTop, nRowStep;
        // x of the check box, minimum edit, "-", maximum edit and "MHz"
        int x[5];
        int text[4];
        DWORD dwTextFlags;
        int buttons[2][2];
    };
    // What a family's filter brings: its rows, its places on the portrait,
    // landscape and square screens, its texts and the chip name the subtitle
    // shows.
    struct Family {
        const BoundRow* pRows;
        int nRows;
        // The widths of a row's check box, edits and "MHz", and the edits' height.
        int cxCheck, cxEdit, cyEdit, cxMHz;
        Shape shapes[3];
        LPCWSTR pszCaption;
        UINT nTitle, nSubtitle;
        const std::wstring* pChipName;
        UINT nLimitsText, nCrossedText;
    };

    CDlgClockFilter(UINT nIDTemplate, CWnd* pParent, const Family& family);

    // Each row's stored bounds, its defaults where a value cannot be read.
    void LoadBounds();
    // One warning per failing check of a ticked row; FALSE when any failed.
    BOOL ValidateBounds();

    std::vector<RowBounds> m_Rows;
    PleaseWaitShower m_showPleaseWait;
    // Variants and message pumps of the last rebuild.
    unsigned m_nBuildVariants = 0, m_nBuildPumps = 0;

    CFlatButton m_btnOk, m_btnCancel;
    DlgLayout m_layout;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override { EndDialog(IDCANCEL); }

    // The row's bounds as the candidate filter takes them.
    corvanta::ClockBound BoundOf(int nRow) const;
    // Controls below the rows on a screen shape (0 portrait, 1 landscape,
    // 2 square).
    virtual void AddLayoutItems(std::vector<DLGLAYOUTITEM>&, int) {}
    // The last step of opening, with the rows filled in and the dialog focused.
    virtual void FinishInit() {}
    // Ok's choices beyond the rows, before the rows are checked.
    virtual void ReadChoices() {}
    virtual void ClearCandidates() = 0;
    // Adds the settings within the bounds; their number.
    virtual int AddFilteredCandidates(const std::function<void()>& onVariant) = 0;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

    // The rows' check boxes and edits: each family has its own ids.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void BindLayout();
    void UpdateEnables();
    void SaveBounds();
    void BuildCandidates();
    void OnEditFocus();

    const Family m_family;
    // The input panel comes up on an edit's focus once the dialog is open.
    int m_nSipGuard = 0;
};
