#include "DlgLayout.h"

#include "ControlsHost.h"
#include "ScreenModes.h"
#include "StandardButton.h"

namespace {

const DWORD kTableFlags[5] = {DLGLAYOUT_240x320, DLGLAYOUT_320x240, DLGLAYOUT_480x640, DLGLAYOUT_640x480,
                              DLGLAYOUT_240x240};

void CopyTable(std::vector<DLGLAYOUTITEM>& to, const DLGLAYOUTITEM* from)
{
    to.clear();
    for (const DLGLAYOUTITEM* p = from; p && p->nID != 0; ++p)
        to.push_back(*p);
}

void MergeTable(std::vector<DLGLAYOUTITEM>& to, const DLGLAYOUTITEM* from)
{
    for (const DLGLAYOUTITEM* p = from; p && p->nID != 0; ++p)
        for (DLGLAYOUTITEM& r : to)
            if (r.nID == p->nID)
                r = *p;
}

HICON LoadHeaderIcon(UINT nId)
{
    return nId ? (HICON)LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nId), IMAGE_ICON, 0, 0, 0) : NULL;
}

// Pixels per 4 horizontal and 8 vertical dialog units.
void LayoutUnits(int& bx, int& by)
{
    const CONTROLSHOST& host = ControlsHost();
    if (host.nLayoutUnitX > 0 && host.nLayoutUnitY > 0) {
        const int k = IsHiResScreen() == 1 ? 2 : 1;
        bx = host.nLayoutUnitX * k;
        by = host.nLayoutUnitY * k;
        return;
    }
    LONG bu = GetDialogBaseUnits();
    bx = LOWORD(bu);
    by = (short)HIWORD(bu);
}

}  // namespace

DlgLayout::DlgLayout() {}

DlgLayout::~DlgLayout() { Destroy(); }

int DlgLayout::Init(CWnd* pDlg, DWORD dwFlags, UINT nIconLo, UINT nIconHi, const DLGLAYOUTITEM* p240x320,
                    const DLGLAYOUTITEM* p320x240, const DLGLAYOUTITEM* p480x640, const DLGLAYOUTITEM* p640x480,
                    const DLGLAYOUTITEM* p240x240)
{
    Destroy();
    m_pOwner = pDlg;
    m_dwFlags = dwFlags;
    m_nMode = 0;
    m_nIconLoId = nIconLo;
    m_nIconHiId = nIconHi;
    RECT rc;
    ::GetWindowRect(pDlg->m_hWnd, &rc);
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
    m_hIconLo = LoadHeaderIcon(nIconLo);
    m_hIconHi = LoadHeaderIcon(nIconHi);
    const DLGLAYOUTITEM* tables[5] = {p240x320, p320x240, p480x640, p640x480, p240x240};
    for (int i = 0; i < 5; ++i)
        CopyTable(m_tables[i], (dwFlags & kTableFlags[i]) ? tables[i] : NULL);
    m_dwMagic = DLGLAYOUT_MAGIC;
    m_dwApplied = 0;
    int nResult = Apply();
    m_dwApplied = 1;
    return nResult;
}

BOOL DlgLayout::Given(int nTable) const
{
    return nTable >= 0 && nTable < 5 && (m_dwFlags & kTableFlags[nTable]) != 0;
}

int DlgLayout::Apply()
{
    if (m_dwMagic != DLGLAYOUT_MAGIC || !m_pOwner || !m_pOwner->m_hWnd)
        return 0;
    int nMode = GetScreenMode();
    if (nMode == m_nMode)
        return 0;
    // Stored first: the size notification that the move causes finds nothing to do.
    m_nMode = nMode;
    HWND hDlg = m_pOwner->m_hWnd;
    RECT rc;
    ::GetWindowRect(hDlg, &rc);
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
    SetHiResFlagForMode(nMode);
    const SCREENMODEINFO* pInfo = FindScreenMode(nMode);
    if (!pInfo || (pInfo->rcDialog.right == 0 && pInfo->rcDialog.bottom == 0))
        return 1;  // not moved, no control touched
    int nTable = eLayoutTable_None;
    BOOL bSquash = FALSE;
    if (Given(pInfo->nTable))
        nTable = pInfo->nTable;
    else if ((m_dwFlags & pInfo->dwFallback) && Given(pInfo->nFallback)) {
        nTable = pInfo->nFallback;
        bSquash = pInfo->bSquash;
    }
    const RECT& m = pInfo->rcDialog;
    ::MoveWindow(hDlg, m.left, m.top, m.right, m.bottom, FALSE);
    if (nTable != eLayoutTable_None)
        for (const DLGLAYOUTITEM& item : m_tables[nTable])
            Place(item, bSquash);
    return 1;
}

void DlgLayout::Place(const DLGLAYOUTITEM& item, BOOL bSquash)
{
    int y = item.y, cy = item.cy;
    if (bSquash) {
        // The portrait table on a square screen: its height of 238 units in 158.
        y = y * 158 / 238;
        cy = cy * 158 / 238;
    }
    int bx, by;
    LayoutUnits(bx, by);
    int left = item.x * bx / 4, right = (item.x + item.cx) * bx / 4;
    int top = y * by / 8, bottom = (y + cy) * by / 8;
    HWND hCtl = ::GetDlgItem(m_pOwner->m_hWnd, item.nID);
    if (!hCtl)
        return;
    if (item.dwFlags & DLF_HIDE)
        ::ShowWindow(hCtl, SW_HIDE);
    else {
        ::ShowWindow(hCtl, SW_SHOW);
        if (::MoveWindow(hCtl, left, top, right - left, bottom - top, TRUE) && (item.dwFlags & PF_KEY_MASK))
            FontCache::SetWindowFont(item.dwFlags, hCtl);
    }
    // A standard button gets its look on the first pass, shown or not, so that
    // a mode that shows it later finds it set up.
    if (m_dwApplied != 0 || !item.pFlatButton || item.nKind < SB_KIND_FIRST || item.nKind > SB_KIND_LAST)
        return;
    const BOOL bKeepCaption = (item.dwFlags & DLF_KEEPCAPTION) != 0;
    if (PFN_INITSTANDARDBUTTON pfnInit = ControlsHost().pfnInitStandardButton)
        pfnInit(hCtl, bKeepCaption, item.nKind);
    else
        InitStandardButton(hCtl, bKeepCaption, item.nKind);
}

int DlgLayout::AddControls(const DLGLAYOUTITEM* p240x320, const DLGLAYOUTITEM* p320x240,
                           const DLGLAYOUTITEM* p480x640, const DLGLAYOUTITEM* p640x480,
                           const DLGLAYOUTITEM* p240x240)
{
    const DLGLAYOUTITEM* tables[5] = {p240x320, p320x240, p480x640, p640x480, p240x240};
    for (int i = 0; i < 5; ++i)
        MergeTable(m_tables[i], tables[i]);
    m_dwApplied = 0;
    m_nMode = 0;
    Apply();
    m_dwApplied = 1;
    return 1;
}

void DlgLayout::Destroy()
{
    for (HICON* p : {&m_hIconLo, &m_hIconHi}) {
        if (*p)
            ::DestroyIcon(*p);
        *p = NULL;
    }
    m_dwMagic = 0;
    m_dwApplied = 0;
    m_nMode = 0;
    for (std::vector<DLGLAYOUTITEM>& table : m_tables)
        table.clear();
}

void DlgLayout::OnSize(UINT nType)
{
    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED)
        Apply();
}

HICON DlgLayout::GetTitleIcon() const { return IsHiResScreen() == 1 ? m_hIconHi : m_hIconLo; }
