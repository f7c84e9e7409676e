// Per-screen-mode placement of a dialog's controls: tables in dialog units for
// 240x320, 320x240, 480x640, 640x480 and 240x240, re-applied whenever the
// screen mode changes. Which table a mode lays out, the fallbacks and where
// the dialog goes come from the program's screen modes (ScreenModes.h); the
// units from its host (ControlsHost.h).
#pragma once

#include "afxwin.h"

#include <vector>

// Tables the layout flags say are given, and the fallbacks a mode may take.
#define DLGLAYOUT_240x320 0x02
#define DLGLAYOUT_320x240 0x04
#define DLGLAYOUT_480x640 0x08
#define DLGLAYOUT_640x480 0x10
#define DLGLAYOUT_240x240 0x20
#define DLGLAYOUT_SQUARE_FALLBACK 0x40000000
#define DLGLAYOUT_VGA_FALLBACK 0x80000000
// The three small tables with the VGA fallback: what the dialogs pass.
#define DLGLAYOUT_STANDARD 0x80000026

#define DLGLAYOUT_MAGIC 0x7abc5126
#define DLF_KEEPCAPTION 0x1000
#define DLF_HIDE 0x2000

struct DLGLAYOUTITEM {
    int nID;            // 0 ends a table
    int x, y, cx, cy;   // dialog units
    int nKind;          // standard-button kind (StandardButton.h), else none
    void* pFlatButton;  // non-null: the control gets the standard-button set-up
    DWORD dwFlags;      // packed font (bits 0-10), DLF_KEEPCAPTION, DLF_HIDE
};

class DlgLayout {
public:
    DlgLayout();
    ~DlgLayout();

    // Binds the dialog, loads the header icons and lays it out once; a null
    // table or one the flags do not give counts as missing.
    int Init(CWnd* pDlg, DWORD dwFlags, UINT nIconLo, UINT nIconHi, const DLGLAYOUTITEM* p240x320,
             const DLGLAYOUTITEM* p320x240, const DLGLAYOUTITEM* p480x640, const DLGLAYOUTITEM* p640x480,
             const DLGLAYOUTITEM* p240x240);
    // Re-lays the dialog out when the screen mode changed; 1 when it did.
    int Apply();
    // Replaces records by id and lays out again; ids a table lacks are not added.
    int AddControls(const DLGLAYOUTITEM* p240x320, const DLGLAYOUTITEM* p320x240, const DLGLAYOUTITEM* p480x640,
                    const DLGLAYOUTITEM* p640x480, const DLGLAYOUTITEM* p240x240);
    void Destroy();
    // What a dialog's size handler does: a new pass for restored and maximised only.
    void OnSize(UINT nType);
    // The header icon for the current resolution.
    HICON GetTitleIcon() const;

    DWORD m_dwMagic = 0;
    DWORD m_dwApplied = 1;
    DWORD m_dwFlags = 0;
    int m_nMode = 0;
    // The dialog's size before the last pass moved it.
    int m_nWidth = 0, m_nHeight = 0;
    UINT m_nIconLoId = 0, m_nIconHiId = 0;
    HICON m_hIconLo = NULL, m_hIconHi = NULL;
    CWnd* m_pOwner = NULL;
    std::vector<DLGLAYOUTITEM> m_tables[5];

private:
    BOOL Given(int nTable) const;
    void Place(const DLGLAYOUTITEM& item, BOOL bSquash);
};
