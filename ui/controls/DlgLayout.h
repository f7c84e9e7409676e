// Per-screen-mode placement of a dialog's controls: tables for portrait,
// landscape and square screens in dialog units, re-applied whenever the
// screen mode changes; plus the display orientation query and rotation.
#pragma once

#include "afxwin.h"

#include <vector>

#define DLGLAYOUT_MAGIC 0x7abc5126
#define DLF_KEEPCAPTION 0x1000
#define DLF_HIDE 0x2000

struct DLGLAYOUTITEM {
    int nID;            // 0 ends a table
    int x, y, cx, cy;   // dialog units
    int nKind;          // standard-button kind + 7, else none
    void* pFlatButton;  // non-null: the control gets the standard-button set-up
    DWORD dwFlags;      // packed font (bits 0-10), DLF_KEEPCAPTION, DLF_HIDE
};

class DlgLayout {
public:
    DlgLayout();
    ~DlgLayout();

    // Null tables count as empty. The 480x640 and 640x480 tables are not read:
    // those screens use the portrait and landscape tables with doubled units.
    void Init(CWnd* pDlg, DWORD dwTableFlags, UINT nIconLo, UINT nIconHi, const DLGLAYOUTITEM* pPortrait,
              const DLGLAYOUTITEM* pLandscape, const DLGLAYOUTITEM* p480x640, const DLGLAYOUTITEM* p640x480,
              const DLGLAYOUTITEM* pSquare);
    void Apply();
    int AddControls(const DLGLAYOUTITEM* pPortrait, const DLGLAYOUTITEM* pLandscape, const DLGLAYOUTITEM* p480x640,
                    const DLGLAYOUTITEM* p640x480, const DLGLAYOUTITEM* pSquare);
    void Destroy();
    // What a dialog's size handler does: a new pass for restored and maximised only.
    void OnSize(UINT nType);
    HICON GetTitleIcon() const;

    DWORD m_dwMagic = 0;
    DWORD m_dwApplied = 1;
    int m_nMode = 0;
    int m_nWidth = 0, m_nHeight = 0;
    UINT m_nIconLoId = 0, m_nIconHiId = 0;
    HICON m_hIconLo = NULL, m_hIconHi = NULL;
    CWnd* m_pOwner = NULL;
    std::vector<DLGLAYOUTITEM> m_arrPortrait, m_arrLandscape, m_arrSquare;

private:
    void Place(const DLGLAYOUTITEM& item);
};

// 0, 90, 180 or 270; 0xFFFF when the orientation cannot be read.
DWORD GetScreenOrientation();
// how: 0 upright, 1 quarter turn counter-clockwise, 2 clockwise, 3 half turn,
// 90/180/270 absolute; other values re-apply the current one. 1 when applied.
int RotateScreen(int how);
