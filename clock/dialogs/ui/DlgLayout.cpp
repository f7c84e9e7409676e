#include "DlgLayout.h"

#include "FlatButton.h"
#include "ScreenMetrics.h"
#include "ScreenModes.h"
#include "StandardButton.h"

namespace {

const DWORD kTableFlags[5] = {DLGLAYOUT_240x320, DLGLAYOUT_320x240, DLGLAYOUT_480x640, DLGLAYOUT_640x480,
                              DLGLAYOUT_240x240};
enum { kPortrait, kLandscape, kPortraitVGA, kLandscapeVGA, kSquare };

HICON LoadHeaderIcon(UINT nId)
{
    return nId ? (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nId), IMAGE_ICON, 0, 0, 0) : NULL;
}

}  // namespace

DlgLayout::DlgLayout() {}

DlgLayout::~DlgLayout() { Destroy(); }

int DlgLayout::Init(CWnd* pDlg, DWORD dwFlags, UINT nIconLo, UINT nIconHi, const LAYOUTITEM* p240x320,
                    const LAYOUTITEM* p320x240, const LAYOUTITEM* p480x640, const LAYOUTITEM* p640x480,
                    const LAYOUTITEM* p240x240)
{
    Destroy();
    m_pDlg = pDlg;
    m_nMode = 0;
    m_dwFlags = dwFlags;
    m_hIconLo = LoadHeaderIcon(nIconLo);
    m_hIconHi = LoadHeaderIcon(nIconHi);
    const LAYOUTITEM* tables[5] = {p240x320, p320x240, p480x640, p640x480, p240x240};
    for (int i = 0; i < 5; ++i) {
        if (!(dwFlags & kTableFlags[i]) || !tables[i])
            continue;
        for (const LAYOUTITEM* p = tables[i]; p->nID != 0; ++p)
            m_tables[i].push_back(*p);
    }
    m_dwMagic = kMagic;
    m_bFirstDone = FALSE;
    int nResult = Apply();
    m_bFirstDone = TRUE;
    return nResult;
}

int DlgLayout::Apply()
{
    if (m_dwMagic != kMagic || !m_pDlg || !m_pDlg->m_hWnd)
        return 0;
    const int nMode = GetScreenMode();
    if (nMode == m_nMode)
        return 0;
    m_nMode = nMode;
    UpdateHiResFlag();

    auto given = [this](int nTable) { return (m_dwFlags & kTableFlags[nTable]) != 0; };
    const BOOL bVGA = (m_dwFlags & DLGLAYOUT_VGA_FALLBACK) != 0;
    const BOOL bSquare = (m_dwFlags & DLGLAYOUT_SQUARE_FALLBACK) != 0;
    int nTable = -1;
    BOOL bScaleToSquare = FALSE;
    RECT rc = {0, 0, 0, 0};
    switch (nMode) {
    case sm240x320:
        rc = {0, 26, 240, 268};
        nTable = given(kPortrait) ? kPortrait : -1;
        break;
    case sm320x240:
        rc = {0, 26, 320, 188};
        nTable = given(kLandscape) ? kLandscape : -1;
        break;
    case sm480x640:
    case sm480x800:
        rc = {0, 52, 480, 536};
        nTable = given(kPortraitVGA) ? kPortraitVGA : (bVGA && given(kPortrait)) ? kPortrait : -1;
        break;
    case sm640x480:
    case sm800x480:
        rc = {0, 52, 640, 376};
        nTable = given(kLandscapeVGA) ? kLandscapeVGA : (bVGA && given(kLandscape)) ? kLandscape : -1;
        break;
    case sm240x240:
    case sm480x480:
        // The 480x480 screen has no table of its own: it takes the square one
        // doubled, so that no control lies beyond the screen's bottom.
        rc = nMode == sm240x240 ? RECT{0, 26, 240, 188} : RECT{0, 52, 480, 376};
        if (given(kSquare))
            nTable = kSquare;
        else if (bSquare && given(kPortrait)) {
            nTable = kPortrait;
            bScaleToSquare = TRUE;
        }
        break;
    default:
        return 1;  // not moved, no control touched
    }
    m_pDlg->SetWindowPos(NULL, rc.left, rc.top, rc.right, rc.bottom, SWP_NOZORDER | SWP_NOREDRAW);
    if (nTable >= 0)
        for (const LAYOUTITEM& item : m_tables[nTable])
            Place(item, bScaleToSquare);
    return 1;
}

void DlgLayout::Place(const LAYOUTITEM& item, BOOL bScaleToSquare)
{
    int y = item.y, cy = item.cy;
    if (bScaleToSquare) {
        y = y * 158 / 238;
        cy = cy * 158 / 238;
    }
    const int bx = IsHiResScreen() ? 14 : 7, by = IsHiResScreen() ? 28 : 14;
    const int left = bx * item.x / 4, top = by * y / 8;
    const int right = bx * (item.x + item.cx) / 4, bottom = by * (y + cy) / 8;
    CWnd* pCtrl = m_pDlg->GetDlgItem(item.nID);
    if (pCtrl) {
        if (item.dwFlags & LAYOUT_HIDDEN)
            pCtrl->ShowWindow(SW_HIDE);
        else {
            pCtrl->ShowWindow(SW_SHOW);
            if (::MoveWindow(pCtrl->m_hWnd, left, top, right - left, bottom - top, TRUE) && (item.dwFlags & 0x7FF))
                FontCache::SetWindowFont(item.dwFlags, pCtrl->m_hWnd);
        }
    }
    if (!m_bFirstDone && item.pButton && pCtrl)
        InitStandardButton(*static_cast<CFlatButton*>(item.pButton), item.nButtonCode,
                           (item.dwFlags & LAYOUT_KEEP_CAPTION) != 0);
}

void DlgLayout::OnSize(UINT nType)
{
    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED)
        Apply();
}

void DlgLayout::Destroy()
{
    m_dwMagic = 0;
    m_pDlg = NULL;
    for (std::vector<LAYOUTITEM>& table : m_tables)
        table.clear();
    for (HICON* p : {&m_hIconLo, &m_hIconHi}) {
        if (*p)
            ::DestroyIcon(*p);
        *p = NULL;
    }
}

HICON DlgLayout::GetTitleIcon() const { return IsHiResScreen() ? m_hIconHi : m_hIconLo; }
