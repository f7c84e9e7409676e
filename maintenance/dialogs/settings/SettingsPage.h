// What every page of the settings sheet shares: its title band, its own OK
// and Cancel buttons that end the sheet, the layout for each screen mode,
// and check boxes that write their configuration value on every click.
#pragma once

#include "DlgLayout.h"
#include "FlatButton.h"

#include <afxwin.h>

// Groups of settings a page changed while the sheet ran; the Settings command
// clears the word before the sheet and re-applies the groups set after OK.
enum {
    SETT_DIRTY_DEBUG = 0x001,
    SETT_DIRTY_DEFRAG = 0x002,
    SETT_DIRTY_FAT_CACHE = 0x004,
    SETT_DIRTY_CLUSTER_CACHE = 0x008,
    SETT_DIRTY_PROGRESS = 0x010,
    SETT_DIRTY_BUTTONS = 0x020,
    SETT_DIRTY_FAT_MAP = 0x040,
    SETT_DIRTY_SOUNDS = 0x080,
    SETT_DIRTY_ACTIVATION = 0x100,
    SETT_DIRTY_CLEARTYPE = 0x200,
    SETT_DIRTY_UNINSTALL = 0x400,
    SETT_DIRTY_SAFETY = 0x800,
};
extern DWORD g_dwSettingsDirty;

enum eSettControl { eSettCheck, eSettList, eSettLabel };

// A control's place in one screen mode, in dialog units; a size of 0 takes
// the kind's default (check box 120 by 10, list height 8, label height 9).
struct SETTPLACE {
    int nID;
    int x, y, cx, cy;
    eSettControl kind;
};

// A check box bound to a configuration value; an inverted box is ticked
// while the value is 0.
struct SETTBOX {
    int nID;
    DWORD* pValue;
    DWORD dwGroup;
    BOOL bInverted;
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

class CSettingsPage : public CPropertyPage {
    DECLARE_DYNAMIC(CSettingsPage)
public:
    // Boxes: a table ending with an id of 0, or none.
    explicit CSettingsPage(const SETTPAGEINFO& info, const SETTBOX* pBoxes = NULL);
    ~CSettingsPage() override;

    // Both buttons take the configuration's button look and are redrawn at once.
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

    // Exchange fields and lists from the configuration, then shown.
    virtual void LoadValues();
    // The page's enabling rules; after loading and after every change.
    virtual void UpdateControls() {}
    // Before the base activation, after a button refresh.
    virtual void OnActivated() {}
    virtual void OnListChanged(int /*nID*/) {}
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

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    const SETTPAGEINFO& m_info;
    const SETTBOX* m_pBoxes;
    int m_nBoxes = 0;

    void BuildLayout(const SETTPLACE* pPlaces, int nOkX, int nCancelX, int nButtonY, std::vector<DLGLAYOUTITEM>& items);
    void StoreBox(int nIndex);
};
