// What every page of corvanta's settings sheet shares: the title band, its own
// Ok and Cancel buttons that end the whole sheet, the layout by screen mode,
// and check boxes that write their setting and mark their group on each click.
#pragma once

#include "FlatButton.h"
#include "DlgLayout.h"

#include <afxwin.h>

#include <vector>

// Groups of settings the pages changed while the sheet ran; OnSettings clears
// the mask before the sheet and applies the marked groups after Ok.
enum {
    SETT_CHANGED_LOG = 0x001,
    SETT_CHANGED_SCALING = 0x002,
    SETT_CHANGED_LOAD_METER = 0x004,
    SETT_CHANGED_STARTUP = 0x008,
    SETT_CHANGED_BUTTONS = 0x020,
    SETT_CHANGED_SOUNDS = 0x080,
    SETT_CHANGED_ACTIVATION = 0x100,
    SETT_CHANGED_FONTS = 0x200,
    SETT_CHANGED_XSCALE = 0x400,
};
extern DWORD g_dwSettChangeMask;

enum eSettControl { eSettCheck, eSettList, eSettLabel, eSettFolder };

// A control's place in one screen mode, in dialog units.
struct SETTPLACE {
    int nID;
    int x, y, cx, cy;
    eSettControl kind;
};

// A check box bound to a setting, and the group a click marks.
struct SETTBOX {
    int nID;
    DWORD* pValue;
    DWORD dwGroup;
};

struct SETTPAGEINFO {
    UINT nTemplate;
    UINT nTitle, nSubtitle;
    // Tables end with an id of 0; without a landscape or square table the
    // portrait one serves.
    const SETTPLACE* pPortrait;
    const SETTPLACE* pLandscape;
    const SETTPLACE* pSquare;
    // Shows a button look changed on the Buttons page when activated again.
    BOOL bRefreshOnActivate;
};

class CDlg_Sett_Page : public CPropertyPage {
    DECLARE_DYNAMIC(CDlg_Sett_Page)
public:
    explicit CDlg_Sett_Page(const SETTPAGEINFO& info, const SETTBOX* pBoxes = NULL);
    ~CDlg_Sett_Page() override;

    // The page's own buttons take the stored look again and are redrawn.
    void RefreshFlatButtons();

    enum { kMaxBoxes = 10 };
    CFlatButton m_btnOK, m_btnCancel;
    int m_arrChecks[kMaxBoxes];  // one exchange field per box, in table order
    DlgLayout m_layout;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Exchange fields and lists from the settings, then shown.
    virtual void LoadValues();
    // Enabling rules, after loading and after every click.
    virtual void UpdateControls() {}
    virtual void OnBoxClicked(int /*nID*/) {}
    virtual void OnListChanged(int /*nID*/) {}
    // The page's own Ok button; pages that capture values do so first.
    virtual void OnPageOK();

    void EndSheet(int nResult);
    void EnableControl(int nID, BOOL bEnable);

    // Lists whose items carry their number as item data.
    static void FillNumberList(CComboBox& list, int nFirst, int nLast, int nStep, LPCWSTR pszFormat);
    // The item carrying the value, or no selection.
    static void SelectNumber(CComboBox& list, DWORD dwValue);
    // The selected item's number, or -1 without a selection.
    static int SelectedNumber(CComboBox& list);

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    const SETTPAGEINFO& m_info;
    const SETTBOX* m_pBoxes;
    int m_nBoxes = 0;

    void BuildTable(const SETTPLACE* pPlaces, int nOkX, int nCancelX, int nButtonY, std::vector<DLGLAYOUTITEM>& items);
};
