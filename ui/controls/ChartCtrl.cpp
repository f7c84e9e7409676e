#include "ChartCtrl.h"

#include "ControlsHost.h"
#include "ScreenMetrics.h"
#include "SystemError.h"

#include <climits>

namespace {

const COLORREF kWhite = 0xFFFFFF;
const COLORREF kBlack = 0x000000;
const COLORREF kPlotGrey = 0x808080;
const COLORREF kLegendFill = 0xFF6464;
const COLORREF kPanelBorder = 0xF0F0F0;
const COLORREF kNoBackBuffer = 0x0000FF;

// Cached Tahoma fonts by packed key.
const DWORD kFontValueText = 6 | PF_ROTATED;
DWORD PlainFont() { return ControlsHiRes() ? 6 : 7; }
DWORD BoldFont() { return (ControlsHiRes() ? 6 : 7) | PF_BOLD; }

CSize TextExtent(HDC hdc, const CString& str)
{
    SIZE size = {};
    GetTextExtentPoint32W(hdc, str, str.GetLength(), &size);
    return size;
}

// A rectangle in the pen and brush given, keeping the context's own.
void FramedRect(HDC hdc, const RECT& rc, HPEN hPen, HBRUSH hBrush)
{
    HGDIOBJ hOldPen = SelectObject(hdc, hPen);
    HGDIOBJ hOldBrush = SelectObject(hdc, hBrush);
    Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
}

}  // namespace

IMPLEMENT_DYNAMIC(CChartCtrl, CStatic)

CChartCtrl::CChartCtrl() : m_bDataReady(FALSE), m_bLegendShown(FALSE), m_bLegendBehind(FALSE) { Reset(); }

CChartCtrl::~CChartCtrl() { DestroyBackBuffer(); }

COLORREF CChartCtrl::GetSeriesColor(int nIndex)
{
    static const COLORREF kPalette[16] = {0xFF0000, 0x0000FF, 0x00FF00, 0xFF00FF, 0x00FFFF, 0xFFFF00,
                                          0xFF0080, 0xFF8000, 0x0080FF, 0x8000FF, 0x0080FF, 0x80FF00,
                                          0x808000, 0x8080FF, 0x000000, 0x80FF80};
    return kPalette[nIndex & 15];
}

void CChartCtrl::Reset()
{
    m_arrPoints.clear();
    m_arrSeries.clear();
    m_nBarsPerGroup = 1;
    m_dwLabelMode = CHART_LABELS_NUMBER;
    BOOL bHiRes = ControlsHiRes();
    m_rcMargins = bHiRes ? CRect(60, 6, 6, 24) : CRect(30, 3, 3, 12);
    m_rcLegend = bHiRes ? CRect(10, 10, 160, 100) : CRect(5, 5, 80, 50);
    m_bLegendBehind = FALSE;
    SetFont(8, 100, 0, 0, L"Tahoma", 0);
    SetAxes(-1, -1, -1, -1, 1, 1, L"", L"", L"", L"", kWhite, TRUE);
    SetTitle(FALSE, L"");
}

void CChartCtrl::SetAxes(double, double dYMax, double, double dYStep, int, int nDecimals, LPCWSTR, LPCWSTR pszPrefix,
                         LPCWSTR, LPCWSTR pszSuffix, COLORREF, BOOL bSkipZeroLine)
{
    m_dYMax = dYMax;
    m_dYStep = dYStep > 0 ? dYStep : -1;
    m_nLabelDecimals = nDecimals;
    m_strLabelPrefix = pszPrefix ? pszPrefix : L"";
    m_strLabelSuffix = pszSuffix ? pszSuffix : L"";
    m_bSkipZeroLine = bSkipZeroLine;
}

void CChartCtrl::SetFont(int nPointSize, int nWeight, int, int, LPCWSTR pszFace, int)
{
    m_nFontSize = nPointSize;
    m_nFontWeight = nWeight;
    m_strFontFace = pszFace ? pszFace : L"";
}

void CChartCtrl::SetTitle(BOOL bShowLegend, LPCWSTR pszHeading)
{
    m_bLegendShown = bShowLegend;
    m_strLegendHeading = pszHeading ? pszHeading : L"";
}

void CChartCtrl::AddSeries(LPCWSTR pszName, int)
{
    m_arrSeries.push_back({pszName ? pszName : L"", GetSeriesColor((int)m_arrSeries.size())});
}

int CChartCtrl::AddPoint(LPCWSTR pszValue, LPCWSTR pszCategory, double dValue)
{
    return AddPointXY(pszValue, pszCategory, dValue, dValue);
}

int CChartCtrl::AddPointXY(LPCWSTR pszValue, LPCWSTR pszCategory, double dX, double dY)
{
    m_arrPoints.push_back({dX, dY, pszValue ? pszValue : L"", pszCategory ? pszCategory : L""});
    return (int)m_arrPoints.size() - 1;
}

void CChartCtrl::SetBarsPerGroup(int nBars) { m_nBarsPerGroup = nBars > 0 ? nBars : 1; }

void CChartCtrl::SetPlotMargins(int nLeft, int nTop, int nRight, int nBottom)
{
    m_rcMargins.SetRect(nLeft, nTop, nRight, nBottom);
}

void CChartCtrl::SetLegendRect(int nLeft, int nTop, int nRight, int nBottom)
{
    m_rcLegend.SetRect(nLeft, nTop, nRight, nBottom);
}

BOOL CChartCtrl::CreateBackBuffer()
{
    DestroyBackBuffer();
    GetClientRect(&m_rcClient);
    HDC hdcClient = ::GetDC(m_hWnd);
    if (!hdcClient)
        return FALSE;
    BOOL bOk = m_picBack.Make(hdcClient, m_rcClient.Width(), m_rcClient.Height());
    ::ReleaseDC(m_hWnd, hdcClient);
    return bOk;
}

void CChartCtrl::DestroyBackBuffer()
{
    if (!m_picBack.m_hdc)
        return;
    m_picBack.Free();
    m_bDataReady = FALSE;
}

CRect CChartCtrl::GetPlotRect() const
{
    return CRect(m_rcClient.left + m_rcMargins.left, m_rcClient.top + m_rcMargins.top,
                 m_rcClient.right - m_rcMargins.right, m_rcClient.bottom - m_rcMargins.bottom);
}

CRect CChartCtrl::GetLegendRect() const
{
    CRect rcPlot = GetPlotRect();
    return CRect(rcPlot.left + m_rcLegend.left, rcPlot.top + m_rcLegend.top, rcPlot.left + m_rcLegend.right,
                 rcPlot.top + m_rcLegend.bottom);
}

int CChartCtrl::GetGroupCount() const { return (int)m_arrPoints.size() / m_nBarsPerGroup; }

double CChartCtrl::GetMaxValue() const
{
    if (m_dYMax != -1)
        return m_dYMax;
    double dMax = 0;
    for (const CHARTPOINT& pt : m_arrPoints)
        if (pt.m_dY > dMax)
            dMax = pt.m_dY;
    return dMax;
}

CString CChartCtrl::FormatLabel(double dValue) const
{
    CString str;
    if (m_dwLabelMode & CHART_LABELS_NUMBER) {
        static const LPCWSTR kFormats[] = {L"%s%.0f%s", L"%s%.1f%s", L"%s%.2f%s", L"%s%.3f%s", L"%s%.4f%s"};
        LPCWSTR pszFormat = m_nLabelDecimals >= 0 && m_nLabelDecimals <= 4 ? kFormats[m_nLabelDecimals] : kFormats[0];
        str.Format(pszFormat, (LPCWSTR)m_strLabelPrefix, dValue, (LPCWSTR)m_strLabelSuffix);
    } else if (m_dwLabelMode & CHART_LABELS_BYTES) {
        str = FormatByteSize((ULONGLONG)dValue, TRUE, TRUE, TRUE);
    }
    return str;
}

void CChartCtrl::Redraw()
{
    HDC hdc = m_picBack.m_hdc;
    if (!hdc)
        return;
    HPEN hBlackPen = CreatePen(PS_SOLID, 1, kBlack);
    HBRUSH hWhiteBrush = CreateSolidBrush(kWhite);
    HBRUSH hGreyBrush = CreateSolidBrush(kPlotGrey);

    CRect rc = m_rcClient;
    FramedRect(hdc, rc, hBlackPen, hWhiteBrush);
    rc.DeflateRect(1, 1);
    FillGradient(hdc, rc.left, rc.top, rc.right, rc.bottom, TRUE, kWhite, ShadeColor(kWhite, 60));

    CRect rcInner = GetPlotRect();
    FramedRect(hdc, rcInner, hBlackPen, hGreyBrush);
    rcInner.DeflateRect(1, 1);
    FillGradient(hdc, rcInner.left, rcInner.top, rcInner.right, rcInner.bottom, TRUE, ShadeColor(kPlotGrey, 50),
                 kPlotGrey);

    if (m_bDataReady) {
        DrawYAxis(hdc);
        if (m_bLegendBehind)
            DrawLegend(hdc);
        int n = GetGroupCount();
        double dMax = GetMaxValue();
        // No groups or no positive maximum: there is nothing a bar could be measured against.
        if (n > 0 && dMax > 0) {
            int w = GetPlotRect().Width() / n;
            int B = m_nBarsPerGroup;
            int d;
            if (B == 1) {
                d = w * 70 / 100;
            } else {
                int d0 = w / (B + 1);
                d = d0 + d0 * 90 / 200;
            }
            int e = (w - B * d) / 2;
            for (int g = 0; g < n; g++) {
                int G = rcInner.left + g * w;
                for (int b = 0; b < B; b++) {
                    const CHARTPOINT& pt = m_arrPoints[g * B + b];
                    int x = G + e + b * d;
                    int nBottom = rcInner.bottom;
                    int nTop = (int)(nBottom - (rcInner.bottom - rcInner.top) * pt.m_dY / dMax);
                    DrawBar(hdc, x, nTop, x + d, nBottom, GetSeriesColor(B >= 2 ? b : g));
                    DrawValueText(hdc, pt.m_strValue, x, d, nTop, rcInner.top);
                }
                DrawCategoryText(hdc, m_arrPoints[g * B].m_strCategory, G, w, rcInner.bottom);
            }
        }
    }
    if (!m_bLegendBehind)
        DrawLegend(hdc);

    DeleteObject(hGreyBrush);
    DeleteObject(hWhiteBrush);
    DeleteObject(hBlackPen);
}

void CChartCtrl::DrawValueText(HDC hdc, const CString& strText, int x, int nBarWidth, int nTop, int nPlotTop)
{
    HGDIOBJ hOldFont = SelectObject(hdc, FontCache::GetFont(kFontValueText));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kWhite);
    CSize ext = TextExtent(hdc, strText);
    // The text reads upward, so its height runs across the bar.
    int L = x + (nBarWidth - ext.cy) / 2;
    int R = L + nBarWidth;
    if (nBarWidth < ext.cy) {
        int h1 = (ext.cy - nBarWidth) / 2;
        R += h1;
        L -= (ext.cy - nBarWidth - h1) / 2;
    }
    CRect rcClip(L, nPlotTop + 2, R, nTop - 2);
    ExtTextOutW(hdc, L, nTop - 2, ETO_CLIPPED, &rcClip, strText, strText.GetLength(), NULL);
    SelectObject(hdc, hOldFont);
}

void CChartCtrl::DrawCategoryText(HDC hdc, const CString& strText, int nLeft, int nWidth, int nTop)
{
    HGDIOBJ hOldFont = SelectObject(hdc, FontCache::GetFont(PlainFont()));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kBlack);
    CSize ext = TextExtent(hdc, strText);
    CRect rc(nLeft, nTop, nLeft + nWidth, nTop + 3 * ext.cy + 1);
    if (nWidth < ext.cx) {
        int k = ControlsHiRes() ? 4 : 2;
        int h = (ext.cx - nWidth) / 2;
        rc.left -= h + k;
        rc.right += k + (ext.cx - nWidth - h - k) / 2;
    }
    DrawTextW(hdc, strText, strText.GetLength(), &rc, DT_WORDBREAK | DT_CENTER);
    SelectObject(hdc, hOldFont);
}

void CChartCtrl::DrawYAxis(HDC hdc)
{
    double dMax = GetMaxValue();
    double dStep = m_dYStep != -1 ? m_dYStep : dMax * 0.1;
    HPEN hPen = CreatePen(PS_DASH, 1, kWhite);
    HGDIOBJ hOldPen = SelectObject(hdc, hPen);
    HGDIOBJ hOldFont = SelectObject(hdc, FontCache::GetFont(BoldFont()));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kBlack);
    CRect P = GetPlotRect();
    if (dMax > 0 && dStep > 0) {
        // On a short plot the steps can lie closer than a label is tall: a
        // step gets its label only where it clears the one below.
        int yLabelTop = INT_MAX;
        for (double v = 0; v < dMax; v += dStep) {
            int y = (int)(P.bottom - (P.bottom - P.top) * v * (1 / dMax));
            if (v != 0 || !m_bSkipZeroLine) {
                MoveToEx(hdc, P.left + 1, y, NULL);
                LineTo(hdc, P.right - 1, y);
            }
            CString strLabel = FormatLabel(v);
            CSize ext = TextExtent(hdc, strLabel);
            CRect rc(P.left - 2 - ext.cx, y - ext.cy / 2, P.left - 2, y + ext.cy / 2);
            if (rc.bottom > yLabelTop)
                continue;
            DrawTextW(hdc, strLabel, strLabel.GetLength(), &rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            yLabelTop = rc.top;
        }
    }
    SelectObject(hdc, hOldFont);
    SelectObject(hdc, hOldPen);
    DeleteObject(hPen);
}

void CChartCtrl::DrawBar(HDC hdc, int nLeft, int nTop, int nRight, int nBottom, COLORREF cr)
{
    if (!m_picBack.m_hdc || nBottom - nTop < 1)
        return;
    HPEN hPen = CreatePen(PS_SOLID, 1, kBlack);
    FramedRect(hdc, CRect(nLeft, nTop, nRight, nBottom), hPen, (HBRUSH)GetStockObject(NULL_BRUSH));
    DeleteObject(hPen);
    int nHeight = nBottom - nTop - 2;
    if (nHeight <= 0)
        return;
    if (nHeight <= 2)
        FillShadedGradient(hdc, nLeft + 1, nTop + 1, nRight - 1, nBottom - 1, FALSE, cr);
    else
        DrawShadedPanelEx(hdc, nLeft + 1, nTop + 1, nRight - 1, nBottom - 1, FALSE, cr, kPanelBorder);
}

void CChartCtrl::DrawLegend(HDC hdc)
{
    if (!m_bLegendShown)
        return;
    BOOL bHiRes = ControlsHiRes();
    CRect R = GetLegendRect();
    HPEN hBlackPen = CreatePen(PS_SOLID, 1, kBlack);
    HBRUSH hBrush = CreateSolidBrush(kLegendFill);
    FramedRect(hdc, R, hBlackPen, hBrush);
    DeleteObject(hBrush);
    R.DeflateRect(1, 1);
    FillGradient(hdc, R.left, R.top, R.right, R.bottom, TRUE, kLegendFill, ShadeColor(kLegendFill, 50));

    int k = bHiRes ? 4 : 2;
    int y = R.top + k;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kWhite);
    HGDIOBJ hOldFont = SelectObject(hdc, FontCache::GetFont(BoldFont()));
    if (!m_strLegendHeading.IsEmpty()) {
        CRect rc(R.left + k, y, R.right - k, R.bottom - k);
        y += DrawTextW(hdc, m_strLegendHeading, m_strLegendHeading.GetLength(), &rc, DT_WORDBREAK) + (bHiRes ? 6 : 3);
    }
    SelectObject(hdc, FontCache::GetFont(PlainFont()));
    int q = bHiRes ? 12 : 6;
    int x0 = R.left + (bHiRes ? 8 : 4);
    for (const CHARTSERIES& s : m_arrSeries) {
        int cy = TextExtent(hdc, s.m_strName).cy;
        CRect rcName(R.left + q + cy, y, R.right - k, R.bottom - k);
        DrawTextW(hdc, s.m_strName, s.m_strName.GetLength(), &rcName, DT_WORDBREAK);
        FramedRect(hdc, CRect(x0 - 1, y - 1, x0 + cy + 1, y + cy + 1), hBlackPen, (HBRUSH)GetStockObject(NULL_BRUSH));
        DrawShadedPanelEx(hdc, x0, y, x0 + cy, y + cy, FALSE, s.m_crColor, kPanelBorder);
        y += cy + k;
    }
    SelectObject(hdc, hOldFont);
    DeleteObject(hBlackPen);
}

void CChartCtrl::Refresh()
{
    m_bDataReady = TRUE;
    Redraw();
    if (m_hWnd)
        InvalidateRect(NULL, TRUE);
}

void CChartCtrl::Paint(HDC hdc)
{
    CRect rc;
    GetClientRect(&rc);
    if (m_picBack.m_hdc) {
        BitBlt(hdc, rc.left, rc.top, rc.Width(), rc.Height(), m_picBack.m_hdc, 0, 0, SRCCOPY);
    } else {
        HBRUSH hRed = CreateSolidBrush(kNoBackBuffer);
        FillRect(hdc, &rc, hRed);
        DeleteObject(hRed);
    }
}

LRESULT CChartCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(m_hWnd, &ps);
        Paint(hdc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint((HDC)wParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (m_bLegendShown) {
            m_bLegendBehind = !m_bLegendBehind;
            m_bDataReady = TRUE;
            Redraw();
            InvalidateRect(NULL, TRUE);
        }
        break;
    case WM_DESTROY:
        DestroyBackBuffer();
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}
