// corvanta's placement of a dialog's controls by screen mode: a table for
// 240x320, 320x240, 480x640, 640x480 and 240x240 in dialog units, with the
// VGA and square fallbacks, re-applied whenever the screen mode changes.
#pragma once

#include <afxwin.h>

#include <vector>

// Tables the layout flags say are given, and the fallbacks.
#define DLGLAYOUT_240x320 0x02
#define DLGLAYOUT_320x240 0x04
#define DLGLAYOUT_480x640 0x08
#define DLGLAYOUT_640x480 0x10
#define DLGLAYOUT_240x240 0x20
#define DLGLAYOUT_SQUARE_FALLBACK 0x40000000
#define DLGLAYOUT_VGA_FALLBACK 0x80000000
// What every dialog of the program passes.
#define DLGLAYOUT_STANDARD 0x80000026

// Item flags beside the packed font key (bits 0-10).
#define LAYOUT_KEEP_CAPTION 0x1000
#define LAYOUT_HIDDEN 0x2000

struct LAYOUTITEM {
    int nID;  // 0 ends a table
    int x, y, cx, cy;
    int nButtonCode;  // standard-button code, read when pButton is set
    CWnd* pButton;    // a CFlatButton that gets its standard look on the first pass
    DWORD dwFlags;    // packed font key, LAYOUT_KEEP_CAPTION, LAYOUT_HIDDEN
};

class DlgLayout {
public:
    DlgLayout();
    ~DlgLayout();

    // Binds the dialog, loads the header icons and lays it out once.
    int Init(CWnd* pDlg, DWORD dwFlags, UINT nIconLo, UINT nIconHi, const LAYOUTITEM* p240x320,
             const LAYOUTITEM* p320x240, const LAYOUTITEM* p480x640, const LAYOUTITEM* p640x480,
             const LAYOUTITEM* p240x240);
    // Re-lays the dialog out when the screen mode changed; 1 when it did.
    int Apply();
    // A dialog's size handler: a new pass for restored and maximised only.
    void OnSize(UINT nType);
    void Destroy();
    // The header icon for the current resolution.
    HICON GetTitleIcon() const;

private:
    void Place(const LAYOUTITEM& item, BOOL bScaleToSquare);

    static const DWORD kMagic = 0x7abc5126;
    DWORD m_dwMagic = 0;
    BOOL m_bFirstDone = FALSE;
    int m_nMode = 0;
    HICON m_hIconLo = NULL, m_hIconHi = NULL;
    DWORD m_dwFlags = 0;
    CWnd* m_pDlg = NULL;
    std::vector<LAYOUTITEM> m_tables[5];
};
