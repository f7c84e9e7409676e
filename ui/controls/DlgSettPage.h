// What every page of a program's settings sheet shares: its title band, its
// own OK and Cancel buttons that end the sheet, the layout for each screen
// mode, and check boxes that write their value and mark their group in the
// program's changed-groups word on every click.
#pragma once

#include "DlgLayout.h"
#include "FlatButton.h"

#include <afxwin.h>

#include <vector>

enum eSettControl { eSettCheck, eSettList, eSettLabel, eSettFolder };

// A control's place in one screen mode, in dialog units; a size of 0 takes
// the kind's default (check box 120 by 10, list height 8, label height 9).
struct SETTPLACE {
    int nID;
    int x, y, cx, cy;
    eSettControl kind;
};

// A check box bound to a value, and the group a click marks; an inverted box
// is ticked while the value is 0.
struct SETTBOX {
    int nID;
    DWORD* pValue;
    DWORD dwGroup;
    BOOL bInverted;
};

// What one program gives all pages of its sheet.
struct SETTSHEETINFO {
    int nOkID, nCancelID;
    // The groups its pages changed while the sheet ran; the program clears it
    // before the sheet and applies the marked groups after OK.
    DWORD* pdwChanged;
    // The group whose change gives the pages' own buttons a new look.
    DWORD dwButtonsGroup;
    // Labels' packed font on a high-resolution screen (else the small font).
    DWORD dwHiResLabelFont;
};

struct SETTPAGEINFO {
    UINT nTemplate;
    UINT nTitle, nSubtitle;
    UINT nIconLo, nIconHi;  // 32x32, 64x64
    // Tables end with an id of 0; no landscape or square table: the portrait one.
    const SETTPLACE* pPortrait;
    const SETTPLACE* pLandscape;
    const SETTPLACE* pSquare;
    // The page takes a new button look when it is shown again.
    BOOL bRefreshOnActivate;
};

class CDlg_Sett_Page : public CPropertyPage {
    DECLARE_DYNAMIC(CDlg_Sett_Page)
public:
    // Boxes: a table ending with an id of 0, or none.
    CDlg_Sett_Page(const SETTSHEETINFO& sheet, const SETTPAGEINFO& info, const SETTBOX* pBoxes = NULL);
    ~CDlg_Sett_Page() override;

    // Both buttons take the stored button look and are redrawn at once.
    void RefreshFlatButtons();

    enum { kMaxBoxes = 12 };
    CFlatButton m_btnOK, m_btnCancel;
    int m_arrChecks[kMaxBoxes];  // one exchange field per box, in table order
    DlgLayout m_layout;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Exchange fields and lists from the stored values, then shown.
    virtual void LoadValues();
    // The page's enabling rules; after loading and after every change.
    virtual void UpdateControls() {}
    // Before the base activation, after a button refresh.
    virtual void OnActivated() {}
    // After a box wrote its value and marked its group.
    virtual void OnBoxClicked(int /*nID*/) {}
    virtual void OnListChanged(int /*nID*/) {}
    // The page's own OK button; pages that capture values do so first.
    virtual void OnPageOK();
    virtual int TitleStyle() const { return 2; }

    // Ends the sheet the page is on with nResult; nothing outside a sheet.
    void EndSheet(int nResult);
    void EnableControl(int nID, BOOL bEnable);
    BOOL IsTicked(int nID) const;

    // Value lists: each item's value is its item data.
    static void FillValueList(CComboBox& list, const DWORD* pValues, int nCount, LPCWSTR pszFormat);
    // The first item holding the value, else the last one below it, else item 0.
    static void SelectStoredValue(CComboBox& list, DWORD dwValue);
    // The selected item's value; no selection counts as item 0.
    static DWORD SelectedValue(CComboBox& list);
    static void FillStringList(CComboBox& list, const UINT* pStrings, int nCount);

    // Number lists: each item carries its number as item data.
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
    const SETTSHEETINFO& m_sheet;
    const SETTPAGEINFO& m_info;
    const SETTBOX* m_pBoxes;
    int m_nBoxes = 0;

    void BuildLayout(const SETTPLACE* pPlaces, int nOkX, int nCancelX, int nButtonY, std::vector<DLGLAYOUTITEM>& items);
    void StoreBox(int nIndex);
};
