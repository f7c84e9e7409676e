#include "DlgLayout.h"

#include "ControlsHost.h"
#include "ScreenMetrics.h"

namespace {

void CopyTable(std::vector<DLGLAYOUTITEM>& to, const DLGLAYOUTITEM* from)
{
    to.clear();
    if (!from)
        return;
    // The first record always, the following ones while their id is not 0.
    to.push_back(from[0]);
    for (const DLGLAYOUTITEM* p = from + 1; from[0].nID != 0 && p->nID != 0; ++p)
        to.push_back(*p);
}

void MergeTable(std::vector<DLGLAYOUTITEM>& to, const DLGLAYOUTITEM* from)
{
    if (!from)
        return;
    // The first record always, the following ones while their id is not 0;
    // records without a match are not added.
    for (const DLGLAYOUTITEM* p = from; p == from || p->nID != 0; ++p) {
        for (DLGLAYOUTITEM& r : to)
            if (r.nID == p->nID)
                r = *p;
        if (p->nID == 0)
            break;
    }
}

struct ModeRect {
    int x, y, cx, cy;
};

}  // namespace

DlgLayout::DlgLayout() {}

DlgLayout::~DlgLayout() {}

void DlgLayout::Init(CWnd* pDlg, DWORD, UINT nIconLo, UINT nIconHi, const DLGLAYOUTITEM* pPortrait,
                     const DLGLAYOUTITEM* pLandscape, const DLGLAYOUTITEM*, const DLGLAYOUTITEM*,
                     const DLGLAYOUTITEM* pSquare)
{
    m_pOwner = pDlg;
    m_arrPortrait.clear();
    m_arrLandscape.clear();
    m_arrSquare.clear();
    m_nMode = 0;
    m_hIconLo = m_hIconHi = NULL;
    m_dwApplied = 0;
    m_nIconLoId = nIconLo;
    m_nIconHiId = nIconHi;
    RECT rc;
    ::GetWindowRect(pDlg->m_hWnd, &rc);
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
    if (nIconLo)
        m_hIconLo = (HICON)LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIconLo), IMAGE_ICON, 0, 0, 0);
    if (nIconHi)
        m_hIconHi = (HICON)LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIconHi), IMAGE_ICON, 0, 0, 0);
    CopyTable(m_arrPortrait, pPortrait);
    CopyTable(m_arrLandscape, pLandscape);
    CopyTable(m_arrSquare, pSquare);
    m_dwMagic = DLGLAYOUT_MAGIC;
    m_dwApplied = 0;
    Apply();
    m_dwApplied = 1;
}

void DlgLayout::Apply()
{
    if (m_dwMagic != DLGLAYOUT_MAGIC || !m_pOwner)
        return;
    int nMode = GetScreenMode();
    if (nMode == m_nMode)
        return;
    // Stored first: the size notification that the move causes finds nothing to do.
    m_nMode = nMode;
    HWND hDlg = m_pOwner->m_hWnd;
    RECT rc;
    ::GetWindowRect(hDlg, &rc);
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
    SetHiResFlagForMode(nMode);
    static const ModeRect kRects[] = {
        {0, 0, 0, 0}, {0, 26, 240, 268}, {0, 26, 320, 188}, {0, 52, 480, 536}, {0, 52, 640, 376}, {0, 26, 240, 188},
    };
    if (nMode < 1 || nMode > 5)
        return;
    const ModeRect& m = kRects[nMode];
    ::MoveWindow(hDlg, m.x, m.y, m.cx, m.cy, FALSE);
    const std::vector<DLGLAYOUTITEM>& table = (nMode == 1 || nMode == 3)   ? m_arrPortrait
                                              : (nMode == 2 || nMode == 4) ? m_arrLandscape
                                                                           : m_arrSquare;
    for (const DLGLAYOUTITEM& item : table)
        Place(item);
}

void DlgLayout::Place(const DLGLAYOUTITEM& item)
{
    LONG bu = GetDialogBaseUnits();
    int bx = LOWORD(bu), by = (short)HIWORD(bu);
    int left = item.x * bx / 4, right = (item.x + item.cx) * bx / 4;
    int top = item.y * by / 8, bottom = (item.y + item.cy) * by / 8;
    HWND hCtl = ::GetDlgItem(m_pOwner->m_hWnd, item.nID);
    if (!hCtl)
        return;
    if (item.dwFlags & DLF_HIDE) {
        ::ShowWindow(hCtl, SW_HIDE);
        return;
    }
    ::ShowWindow(hCtl, SW_SHOW);
    if (!::MoveWindow(hCtl, left, top, right - left, bottom - top, TRUE))
        return;
    if (item.dwFlags & PF_KEY_MASK)
        FontCache::SetWindowFont(item.dwFlags, hCtl);
    PFN_INITSTANDARDBUTTON pfnInit = ControlsHost().pfnInitStandardButton;
    if (m_dwApplied == 0 && item.pFlatButton && item.nKind >= 7 && item.nKind <= 37 && pfnInit)
        pfnInit(hCtl, (item.dwFlags & DLF_KEEPCAPTION) != 0, item.nKind - 7);
}

int DlgLayout::AddControls(const DLGLAYOUTITEM* pPortrait, const DLGLAYOUTITEM* pLandscape, const DLGLAYOUTITEM*,
                           const DLGLAYOUTITEM*, const DLGLAYOUTITEM* pSquare)
{
    MergeTable(m_arrPortrait, pPortrait);
    MergeTable(m_arrLandscape, pLandscape);
    MergeTable(m_arrSquare, pSquare);
    m_dwApplied = 0;
    m_nMode = 0;
    Apply();
    m_dwApplied = 1;
    return 1;
}

void DlgLayout::Destroy()
{
    if (m_hIconLo)
        DestroyIcon(m_hIconLo);
    if (m_hIconHi)
        DestroyIcon(m_hIconHi);
    m_hIconLo = m_hIconHi = NULL;
    m_dwMagic = 0;
    m_dwApplied = 0;
    m_nMode = 0;
}

void DlgLayout::OnSize(UINT nType)
{
    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED)
        Apply();
}

HICON DlgLayout::GetTitleIcon() const { return IsHiResScreen() == 1 ? m_hIconHi : m_hIconLo; }

namespace {

BOOL RotationSupported()
{
    OSVERSIONINFOW vi = {sizeof vi};
    GetVersionExW(&vi);
    return vi.dwMajorVersion >= 5 || (vi.dwMajorVersion == 4 && vi.dwMinorVersion >= 20);
}

// The supported mask and the current code; FALSE when they cannot be read.
BOOL QueryOrientation(DWORD& dwMask, DWORD& dwCode)
{
    if (!RotationSupported())
        return FALSE;
    DEVMODEW dm = {};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_DISPLAYQUERYORIENTATION;
    if (ChangeDisplaySettingsEx(NULL, &dm, NULL, CDS_TEST, NULL) != DISP_CHANGE_SUCCESSFUL ||
        dm.dmDisplayOrientation == 0)
        return FALSE;
    dwMask = dm.dmDisplayOrientation;
    DEVMODEW cur = {};
    cur.dmSize = sizeof cur;
    cur.dmFields = DM_DISPLAYORIENTATION;
    ChangeDisplaySettingsEx(NULL, &cur, NULL, CDS_TEST, NULL);
    dwCode = cur.dmDisplayOrientation;
    return TRUE;
}

}  // namespace

DWORD GetScreenOrientation()
{
    DWORD dwMask = 0, dwCode = 0;
    if (!QueryOrientation(dwMask, dwCode))
        return 0xFFFF;
    switch (dwCode) {
    case DMDO_0:
        return 0;
    case DMDO_90:
        return 90;
    case DMDO_180:
        return 180;
    case DMDO_270:
        return 270;
    default:
        return 0xFFFF;
    }
}

int RotateScreen(int how)
{
    DWORD dwMask = 0, dwCur = 0;
    if (!QueryOrientation(dwMask, dwCur))
        return 0;
    auto pick = [](DWORD cur, const DWORD(&map)[4]) {
        switch (cur) {
        case 0:
            return map[0];
        case 1:
            return map[1];
        case 2:
            return map[2];
        case 4:
            return map[3];
        default:
            return cur;
        }
    };
    DWORD c;
    switch (how) {
    case 0:
        c = 0;
        break;
    case 1: {
        static const DWORD m[4] = {1, 2, 4, 8};
        c = pick(dwCur, m);
        break;
    }
    case 2: {
        static const DWORD m[4] = {4, 0, 1, 2};
        c = pick(dwCur, m);
        break;
    }
    case 3: {
        static const DWORD m[4] = {2, 4, 0, 1};
        c = pick(dwCur, m);
        break;
    }
    case 90:
        c = 1;
        break;
    case 180:
        c = 2;
        break;
    case 270:
        c = 4;
        break;
    default:
        c = dwCur;
        break;
    }
    // An unsupported turn moves on to the next one: 90, 180, 270, then upright.
    while (c != 0 && !(c & dwMask))
        c = (2 * c) & 7;
    DEVMODEW dm = {};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_DISPLAYORIENTATION;
    dm.dmDisplayOrientation = c;
    ChangeDisplaySettingsEx(NULL, &dm, NULL, CDS_RESET, NULL);
    return 1;
}
