#include "MonitorGraphCtrl.h"

#include "AppLog.h"
#include "ControlsHost.h"
#include "Monitor.h"
#include "ScreenMetrics.h"

#include <cstring>
#include <new>

namespace {

int ScaleMargin() { return ControlsHiRes() ? 36 : 26; }

HFONT SmallFont() { return FontCache::GetFont(ControlsHiRes() ? 5 : 7); }

void DrawLine(HDC hdc, int x1, int y1, int x2, int y2)
{
    MoveToEx(hdc, x1, y1, NULL);
    LineTo(hdc, x2, y2);
}

}  // namespace

IMPLEMENT_DYNAMIC(CMonitorGraphCtrl, CStatic)

CMonitorGraphCtrl::CMonitorGraphCtrl()
    : m_bInitialized(FALSE),
      m_pHistory(nullptr),
      m_bLabelDirty(FALSE),
      m_nGridOffset(0),
      m_surfBack(),
      m_surfCurve(),
      m_surfComp()
{
    SetDefaults();
}

CMonitorGraphCtrl::~CMonitorGraphCtrl()
{
    FreeSurfaces();
    delete[] m_pHistory;
}

void CMonitorGraphCtrl::SetDefaults()
{
    m_bShowScale = TRUE;
    m_bGradient = TRUE;
    m_bGrid = TRUE;
    m_bScrollingGrid = FALSE;
    m_crBack1 = 0x404060;
    m_crBack2 = 0xF0F0F0;
    m_crCurve = 0x4040FF;
    m_nCurveWidth = 1;
    m_nCurveStyle = 0;
    m_crLabel = 0xFFFFFF;
    m_crScale = 0;
    m_nGridSpacing = ControlsHiRes() ? 20 : 10;
}

void CMonitorGraphCtrl::SetBackColors(COLORREF crFace, COLORREF crBorder)
{
    m_crBack1 = crFace;
    m_crBack2 = crBorder;
}

void CMonitorGraphCtrl::SetCurveColor(COLORREF cr) { m_crCurve = cr; }

CRect CMonitorGraphCtrl::GetPlotRect() const
{
    CRect rc = m_rcClient;
    if (m_bShowScale)
        rc.left += ScaleMargin();
    BOOL bHiRes = ControlsHiRes();
    int d = m_bGradient ? (bHiRes ? 4 : 2) : (bHiRes ? 2 : 1);
    rc.DeflateRect(d, d);
    return rc;
}

void CMonitorGraphCtrl::FreeSurfaces()
{
    for (COffscreenPicture* p : {&m_surfBack, &m_surfCurve, &m_surfComp})
        p->Free();
}

BOOL CMonitorGraphCtrl::Initialize()
{
    AppLogTrace(L"CMonitor::Initialize(dwFlags = 0x%x)...", 1);
    CMonitor::InitCPUMonitor();
    AppLogTrace(L"CMonitor::Initialize()");
    if (!m_pHistory) {
        m_pHistory = new (std::nothrow) WORD[kHistory];
        if (!m_pHistory)
            return FALSE;
        memset(m_pHistory, 0, kHistory * sizeof(WORD));
    }
    FreeSurfaces();
    GetClientRect(&m_rcClient);
    HDC hdcScreen = ::GetDC(m_hWnd);
    if (!hdcScreen)
        return FALSE;
    int w = m_rcClient.Width(), h = m_rcClient.Height();
    BOOL bOk = TRUE;
    for (COffscreenPicture* p : {&m_surfBack, &m_surfCurve, &m_surfComp})
        bOk = p->Make(hdcScreen, w, h) && bOk;
    ::ReleaseDC(m_hWnd, hdcScreen);
    if (!bOk) {
        FreeSurfaces();
        return FALSE;
    }
    DrawBackground();
    RECT rc = {0, 0, w > 0 ? w : 1, h > 0 ? h : 1};
    FillRect(m_surfCurve.m_hdc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH));
    m_bInitialized = TRUE;
    return TRUE;
}

BOOL CMonitorGraphCtrl::Reinitialize()
{
    if (!m_bInitialized)
        return FALSE;
    BOOL bResult = Initialize();
    Invalidate(FALSE);
    return bResult;
}

void CMonitorGraphCtrl::DrawBackground()
{
    HDC hdc = m_surfBack.m_hdc;
    BOOL bHiRes = ControlsHiRes();
    RECT rcAll = m_rcClient;
    FillRect(hdc, &rcAll, (HBRUSH)GetStockObject(WHITE_BRUSH));
    CRect rcFrame = m_rcClient;
    if (m_bShowScale)
        rcFrame.left += ScaleMargin();
    HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    Rectangle(hdc, rcFrame.left, rcFrame.top, rcFrame.right, rcFrame.bottom);
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
    rcFrame.DeflateRect(1, 1);
    if (m_bGradient)
        DrawShadedPanel(hdc, rcFrame.left, rcFrame.top, rcFrame.right, rcFrame.bottom, TRUE, m_crBack1, m_crBack2);
    else
        FillGradientToShade(hdc, rcFrame.left, rcFrame.top, rcFrame.right, rcFrame.bottom, TRUE, m_crBack1);

    CRect rcPlot = GetPlotRect();
    int h = rcPlot.Height();
    if (m_bGrid) {
        HPEN hPen = CreatePen(m_bScrollingGrid ? PS_SOLID : PS_DOT, 1, 0x808080);
        hOldPen = SelectObject(hdc, hPen);
        int s = h < 16 ? 50 : (h < 64 ? 20 : 10);
        for (int p = 0; p <= 100; p += s) {
            int y = rcPlot.bottom - p * h / 100;
            DrawLine(hdc, rcPlot.left, y, rcPlot.right, y);
        }
        SelectObject(hdc, hOldPen);
        DeleteObject(hPen);
    }
    if (m_bShowScale) {
        HGDIOBJ hOldFont = SelectObject(hdc, SmallFont());
        SetTextColor(hdc, m_crScale);
        SetBkMode(hdc, TRANSPARENT);
        int t = h < 50 ? 50 : (h < 100 ? 20 : 10);
        for (int p = t; p <= 100; p += t) {
            int y = rcPlot.bottom - p * h / 100;
            RECT rc = {rcPlot.left - ScaleMargin(), y + (bHiRes ? 2 : 1), rcPlot.left - (bHiRes ? 4 : 2),
                       y + (bHiRes ? 22 : 11)};
            WCHAR sz[8];
            wsprintfW(sz, L"%d%%", p);
            DrawTextW(hdc, sz, -1, &rc, DT_RIGHT | DT_WORDBREAK);
        }
        SelectObject(hdc, hOldFont);
    }
}

void CMonitorGraphCtrl::DrawCurveLayer()
{
    HDC hdc = m_surfCurve.m_hdc;
    RECT rcAll = m_rcClient;
    FillRect(hdc, &rcAll, (HBRUSH)GetStockObject(BLACK_BRUSH));
    m_bLabelDirty = FALSE;
    CRect rcPlot = GetPlotRect();
    int h = rcPlot.Height();
    if (m_bScrollingGrid) {
        if (++m_nGridOffset >= m_nGridSpacing)
            m_nGridOffset = 0;
        HPEN hPen = CreatePen(PS_SOLID, 1, 0x3F3F3F);
        HGDIOBJ hOld = SelectObject(hdc, hPen);
        for (int x = rcPlot.right - m_nGridOffset; x >= rcPlot.left; x -= m_nGridSpacing)
            DrawLine(hdc, x, rcPlot.bottom - 1, x, rcPlot.top - 1);
        SelectObject(hdc, hOld);
        DeleteObject(hPen);
    }
    HPEN hPen = CreatePen(PS_SOLID, m_nCurveWidth, m_crCurve);
    HGDIOBJ hOld = SelectObject(hdc, hPen);
    // One sample per pixel from the right edge; never beyond the history.
    for (int i = 0; i < kHistory && m_pHistory; ++i) {
        int x = rcPlot.right - 1 - i;
        if (x < rcPlot.left)
            break;
        int y = rcPlot.bottom - h * m_pHistory[i] / 100;
        switch (m_nCurveStyle) {
        case 0:
            DrawLine(hdc, x, rcPlot.bottom, x, y);
            break;
        case 1:
            if (i + 1 < kHistory && x - 1 >= rcPlot.left)
                DrawLine(hdc, x, y, x - 1, rcPlot.bottom - h * m_pHistory[i + 1] / 100);
            break;
        default:
            SetPixel(hdc, x, y, m_crCurve);
            break;
        }
    }
    SelectObject(hdc, hOld);
    DeleteObject(hPen);
    if (!m_strLabel.IsEmpty()) {
        int d = ControlsHiRes() ? 2 : 1;
        RECT rc = {rcPlot.left + d, rcPlot.top + d, rcPlot.right - d, rcPlot.bottom - d};
        HGDIOBJ hOldFont = SelectObject(hdc, SmallFont());
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, m_crLabel);
        DrawTextW(hdc, m_strLabel, -1, &rc, DT_RIGHT | DT_WORDBREAK);
        SelectObject(hdc, hOldFont);
    }
}

void CMonitorGraphCtrl::Paint(HDC hdcTarget)
{
    if (!SurfacesMade())
        return;
    if (m_bLabelDirty)
        DrawCurveLayer();
    int w = m_rcClient.Width(), h = m_rcClient.Height();
    BitBlt(m_surfComp.m_hdc, 0, 0, w, h, m_surfBack.m_hdc, 0, 0, SRCCOPY);
    BitBlt(m_surfComp.m_hdc, 0, 0, w, h, m_surfCurve.m_hdc, 0, 0, SRCPAINT);
    BitBlt(hdcTarget, 0, 0, w, h, m_surfComp.m_hdc, 0, 0, SRCCOPY);
}

void CMonitorGraphCtrl::UpdateFromMonitor()
{
    if (!m_bInitialized)
        return;
    int nLoad = CMonitor::SampleCPULoad();
    int n = m_rcClient.Width() < kHistory ? m_rcClient.Width() : kHistory;
    for (int i = 0; i < n; ++i)
        m_pHistory[i] = (WORD)CMonitor::GetLoad(i);
    CString str;
    str.Format(L"%d%%", nLoad);
    SetLabel(str);
}

void CMonitorGraphCtrl::SetSamples(const BYTE* pLoads, int nCount)
{
    if (!m_pHistory || !pLoads)
        return;
    int n = nCount < m_rcClient.Width() ? nCount : m_rcClient.Width();
    n = n < kHistory ? n : kHistory;
    for (int i = 0; i < n; ++i)
        m_pHistory[i] = pLoads[i] > 100 ? 100 : pLoads[i];
}

void CMonitorGraphCtrl::SetLabel(LPCWSTR pszLabel)
{
    if (!SurfacesMade())
        return;
    m_strLabel = pszLabel ? pszLabel : L"";
    m_bLabelDirty = TRUE;
    Invalidate(FALSE);
}

LRESULT CMonitorGraphCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (m_bInitialized && (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED))
            Reinitialize();
        break;
    case WM_ERASEBKGND:
        if (SurfacesMade())
            return TRUE;
        break;
    case WM_PAINT: {
        if (!SurfacesMade())
            break;
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(m_hWnd, &ps);
        Paint(hdc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint((HDC)wParam);
        return 0;
    case WM_DESTROY:
        CMonitor::Finalize();
        FreeSurfaces();
        delete[] m_pHistory;
        m_pHistory = nullptr;
        m_bInitialized = FALSE;
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}
