#include "ScreenMetrics.h"

#include "AppLog.h"
#include "ControlsHost.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

struct FONTCACHEENTRY {
    DWORD dwKey;
    int nDpi;
    HFONT hFont;
};
std::vector<FONTCACHEENTRY>& Fonts()
{
    static std::vector<FONTCACHEENTRY> v;
    return v;
}

struct SHADEENTRY {
    COLORREF cr;
    int nPercent;
    COLORREF crResult;
};
std::vector<SHADEENTRY>& Shades()
{
    static std::vector<SHADEENTRY> v;
    return v;
}

int ScreenCaps(int nIndex)
{
    HDC hdc = GetDC(NULL);
    int n = GetDeviceCaps(hdc, nIndex);
    ReleaseDC(NULL, hdc);
    return n;
}

}  // namespace

HFONT FontCache::GetFont(DWORD dwPackedFont, int, int, int)
{
    DWORD dwKey = dwPackedFont & PF_KEY_MASK;
    if (dwKey == 0 || (dwKey & PF_NOFONT))
        return NULL;
    // A font is made for the density it was asked at: a screen that changes
    // to another density must not keep the first one's sizes. Fonts of the
    // old density stay, as windows may still hold them.
    int nDpi = ScreenCaps(LOGPIXELSY);
    for (const FONTCACHEENTRY& e : Fonts())
        if (e.dwKey == dwKey && e.nDpi == nDpi)
            return e.hFont;
    LOGFONTW lf = {};
    // Truncated towards zero: 8 points give -10 at 96 dpi and -21 at 192 dpi.
    lf.lfHeight = -((int)(dwKey & PF_SIZE_MASK) * nDpi / 72);
    lf.lfWeight = (dwKey & PF_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (dwKey & PF_ITALIC) ? TRUE : FALSE;
    lf.lfUnderline = (dwKey & PF_UNDERLINE) ? TRUE : FALSE;
    if (dwKey & PF_ROTATED)
        lf.lfEscapement = lf.lfOrientation = 900;
    lf.lfQuality = IsSwitchOn(ControlsHost().pUseClearType) ? 5 : DEFAULT_QUALITY;
    lstrcpyW(lf.lfFaceName, L"Tahoma");
    HFONT hFont = CreateFontIndirectW(&lf);
    if (hFont)
        Fonts().push_back({dwKey, nDpi, hFont});
    return hFont;
}

BOOL FontCache::SetWindowFont(DWORD dwPackedFont, HWND hWnd)
{
    HFONT hFont = (dwPackedFont & PF_KEY_MASK) ? GetFont(dwPackedFont) : NULL;
    if (!hFont) {
        AppLogErr(L"Error, unable to get font from cache, dwPackedFont = 0x%x, hWnd = 0x%x", dwPackedFont,
                  (unsigned)(UINT_PTR)hWnd);
        return FALSE;
    }
    if (!IsWindow(hWnd))
        return FALSE;
    SendMessageW(hWnd, WM_SETFONT, (WPARAM)hFont, TRUE);
    return TRUE;
}

void FontCache::Clear()
{
    for (FONTCACHEENTRY& e : Fonts())
        DeleteObject(e.hFont);
    Fonts().clear();
}

void FontCache::Release() { Clear(); }

int FontCache::Count() { return (int)Fonts().size(); }

void RGBToHSV(float r, float g, float b, float& h, float& s, float& v)
{
    float mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    float mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    v = mx;
    if (mx == 0.0f) {
        s = 0.0f;
        h = -1.0f;
        return;
    }
    s = (mx - mn) / mx;
    float d = mx - mn;
    if (d == 0.0f) {
        h = 0.0f;  // grey: the hue is never used
        return;
    }
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h *= 60;
    if (h < 0)
        h += 360;
}

void HSVToRGB(float h, float s, float v, float& r, float& g, float& b)
{
    if (s == 0.0f) {
        r = g = b = v * 255;
        return;
    }
    h *= 1.0f / 60;
    int i = (int)floorf(h);
    float f = h - i;
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
        r = v;
        g = t;
        b = p;
        break;
    case 1:
        r = q;
        g = v;
        b = p;
        break;
    case 2:
        r = p;
        g = v;
        b = t;
        break;
    case 3:
        r = p;
        g = q;
        b = v;
        break;
    case 4:
        r = t;
        g = p;
        b = v;
        break;
    default:
        r = v;
        g = p;
        b = q;
        break;
    }
    r *= 255;
    g *= 255;
    b *= 255;
}

COLORREF ShadeColor(COLORREF cr, int nPercent)
{
    for (const SHADEENTRY& e : Shades())
        if (e.cr == cr && e.nPercent == nPercent)
            return e.crResult;
    float h, s, v;
    RGBToHSV(GetRValue(cr) * (1.0f / 255), GetGValue(cr) * (1.0f / 255), GetBValue(cr) * (1.0f / 255), h, s, v);
    v = nPercent * v * 0.01f;
    if (v > 1.0f)
        v = 1.0f;
    float r, g, b;
    HSVToRGB(h, s, v, r, g, b);
    COLORREF res = (DWORD)(int)r | ((DWORD)(int)g << 8) | ((DWORD)(int)b << 16);
    if (Shades().size() < 128)
        Shades().push_back({cr, nPercent, res});
    return res;
}

COLORREF AverageColor(COLORREF a, COLORREF b)
{
    return RGB((GetRValue(a) + GetRValue(b)) >> 1, (GetGValue(a) + GetGValue(b)) >> 1,
               (GetBValue(a) + GetBValue(b)) >> 1);
}

namespace {

COLORREF Step(COLORREF s, COLORREF e, int k, int span)
{
    auto ch = [&](int a, int b) { return (BYTE)(a + (b - a) * k / span); };
    return RGB(ch(GetRValue(s), GetRValue(e)), ch(GetGValue(s), GetGValue(e)), ch(GetBValue(s), GetBValue(e)));
}

}  // namespace

void FillGradient(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crStart, COLORREF crEnd)
{
    int span = bVertical ? bottom - top : right - left;
    if (span <= 0)
        return;
    HGDIOBJ hOld = NULL;
    HPEN hPen = NULL;
    COLORREF crLast = 0xFFFFFFFF;
    for (int k = 0; k < span; ++k) {
        COLORREF cr = Step(crStart, crEnd, k, span);
        if (cr != crLast) {
            HPEN hNew = CreatePen(PS_SOLID, 1, cr);
            HGDIOBJ prev = SelectObject(hdc, hNew);
            if (!hOld)
                hOld = prev;
            if (hPen)
                DeleteObject(hPen);
            hPen = hNew;
            crLast = cr;
        }
        if (bVertical) {
            MoveToEx(hdc, left, top + k, NULL);
            LineTo(hdc, right, top + k);
        } else {
            MoveToEx(hdc, left + k, top, NULL);
            LineTo(hdc, left + k, bottom);
        }
    }
    SelectObject(hdc, hOld);
    if (hPen)
        DeleteObject(hPen);
}

void DrawGradientFrame(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crStart,
                       COLORREF crEnd)
{
    int span = bVertical ? bottom - top : right - left;
    for (int k = 0; k < span; ++k) {
        COLORREF cr = Step(crStart, crEnd, k, span);
        if (k == 0 || k == span - 1) {
            HPEN hPen = CreatePen(PS_SOLID, 1, cr);
            HGDIOBJ hOld = SelectObject(hdc, hPen);
            if (bVertical) {
                MoveToEx(hdc, left, top + k, NULL);
                LineTo(hdc, right, top + k);
            } else {
                MoveToEx(hdc, left + k, top, NULL);
                LineTo(hdc, left + k, bottom);
            }
            SelectObject(hdc, hOld);
            DeleteObject(hPen);
        } else if (bVertical) {
            SetPixel(hdc, left, top + k, cr);
            SetPixel(hdc, right - 1, top + k, cr);
        } else {
            SetPixel(hdc, left + k, top, cr);
            SetPixel(hdc, left + k, bottom - 1, cr);
        }
    }
}

void FillGradientToShade(HDC hdc, int left, int top, int right, int bottom, BOOL, COLORREF cr)
{
    FillGradient(hdc, left, top, right, bottom, TRUE, cr, ShadeColor(cr, 50));
}

void FillShadedGradient(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF cr)
{
    FillGradient(hdc, left, top, right, bottom, bVertical, ShadeColor(cr, 50), cr);
}

void DrawFramedGradientEx(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crFillStart,
                          COLORREF crFillEnd, COLORREF crFrameStart, COLORREF crFrameEnd, COLORREF crInnerStart,
                          COLORREF crInnerEnd)
{
    DrawGradientFrame(hdc, left, top, right, bottom, bVertical, crFrameStart, crFrameEnd);
    DrawGradientFrame(hdc, left + 1, top + 1, right - 1, bottom - 1, bVertical, crFrameStart, crFrameEnd);
    int d = 1;
    if (crInnerStart != (COLORREF)-1) {
        DrawGradientFrame(hdc, left + 2, top + 2, right - 2, bottom - 2, bVertical, crInnerStart, crInnerEnd);
        d = ControlsHiRes() ? 2 : 1;
    }
    FillGradient(hdc, left + d, top + d, right - d, bottom - d, bVertical, crFillStart, crFillEnd);
}

void DrawFramedGradient(HDC hdc, int left, int top, int right, int bottom, BOOL, COLORREF crFillEnd,
                        COLORREF crFillStart, COLORREF crFrameStart, COLORREF crFrameEnd, COLORREF crInnerStart,
                        COLORREF crInnerEnd)
{
    DrawFramedGradientEx(hdc, left, top, right, bottom, TRUE, crFillStart, crFillEnd, crFrameStart, crFrameEnd,
                         crInnerStart, crInnerEnd);
}

void DrawShadedPanel(HDC hdc, int left, int top, int right, int bottom, BOOL, COLORREF crFace, COLORREF crBorder)
{
    COLORREF crFaceDark = ShadeColor(crFace, 50), crBorderDark = ShadeColor(crBorder, 33);
    DrawFramedGradient(hdc, left, top, right, bottom, TRUE, crFaceDark, crFace, crBorder, crBorderDark,
                       AverageColor(crFace, crBorder), AverageColor(crFaceDark, crBorderDark));
}

void DrawShadedPanelEx(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crFace,
                       COLORREF crBorder)
{
    COLORREF crFaceDark = ShadeColor(crFace, 50), crBorderDark = ShadeColor(crBorder, 33);
    DrawFramedGradientEx(hdc, left, top, right, bottom, bVertical, crFaceDark, crFace, crBorder, crBorderDark,
                         AverageColor(crFace, crBorder), AverageColor(crFaceDark, crBorderDark));
}

namespace {

void DottedRule(HDC hdc, int y, int xFrom, int xTo, int nDivisor, BOOL bHiRes)
{
    for (int x = xFrom; x < xTo; ++x) {
        if (x & 2)
            continue;
        int red = nDivisor ? 255 * x / nDivisor : 0;
        COLORREF cr = RGB(red, 0, 255 - red);
        SetPixel(hdc, x, y, cr);
        if (bHiRes)
            SetPixel(hdc, x, y - 1, cr);
    }
}

}  // namespace

namespace {

struct PAINTEDBAND {
    TITLEBANDTEXT title, subtitle;
    std::vector<TITLEBANDTEXT> lines;
};
std::map<HWND, PAINTEDBAND>& PaintedBands()
{
    static std::map<HWND, PAINTEDBAND> m;
    return m;
}

int TextWidth(HDC hdc, HFONT hFont, const CString& str)
{
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    RECT r = {0, 0, 0, 0};
    DrawTextW(hdc, str, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, hOld);
    return r.right - r.left;
}

HFONT TitleFont() { return FontCache::GetFont(0x89); }
HFONT SubtitleFont() { return FontCache::GetFont(ControlsHiRes() ? 6 : 8); }

// The room of the band's lines left of the icon.
int BandLineWidth(int nClientWidth)
{
    int s = ControlsHiRes() ? 2 : 1;
    return nClientWidth - 36 * s - 6 * s;
}

// The longest run of whole words from the subtitle's start that fits the
// width; what is left goes to the next line. A text without a break that
// fits keeps nothing for the first line.
int FirstLineLength(HDC hdc, HFONT hFont, const CString& str, int nWidth)
{
    int nBest = 0;
    for (int i = 0; i <= str.GetLength(); ++i) {
        if (i < str.GetLength() && str[i] != L' ')
            continue;
        if (TextWidth(hdc, hFont, str.Left(i)) > nWidth)
            break;
        nBest = i;
    }
    return nBest;
}

// Greedy word wrap to a width, as the system breaks lines.
std::vector<CString> WrapLines(HDC hdc, HFONT hFont, const CString& str, int nWidth)
{
    std::vector<CString> lines;
    CString strLeft = str;
    while (!strLeft.IsEmpty()) {
        int n = FirstLineLength(hdc, hFont, strLeft, nWidth);
        if (n == 0) {
            // A word wider than the line stands alone on its line.
            n = strLeft.Find(L' ');
            if (n < 0)
                n = strLeft.GetLength();
        }
        lines.push_back(strLeft.Left(n));
        strLeft = strLeft.Mid(n);
        strLeft.TrimLeft(L' ');
    }
    return lines;
}

// A single line drawn at the advances the font reports. Left to itself the
// system draws some small fonts wider than it measures them: a right-aligned
// subtitle then ran past its room and lost its last letters at the icon.
// Glyphs placed at the measured advances take exactly the measured width.
void DrawMeasuredLine(HDC hdc, const CString& str, const RECT& rc, UINT nFormat)
{
    int n = str.GetLength();
    std::vector<int> ends(n + 1, 0), dx(n + 1, 0);
    SIZE sz = {0, 0};
    int nFit = 0;
    if (n > 0)
        GetTextExtentExPointW(hdc, str, n, 0, &nFit, ends.data(), &sz);
    if (n == 0 || sz.cx > rc.right - rc.left) {
        // Too long: shortened with "..." as the system does it.
        RECT r = rc;
        DrawTextW(hdc, str, -1, &r, nFormat);
        return;
    }
    for (int i = 0; i < n; ++i)
        dx[i] = ends[i] - (i ? ends[i - 1] : 0);
    TEXTMETRICW tm;
    GetTextMetricsW(hdc, &tm);
    int x = (nFormat & DT_RIGHT) ? rc.right - sz.cx : rc.left;
    int y = (nFormat & DT_BOTTOM)    ? rc.bottom - tm.tmHeight
            : (nFormat & DT_VCENTER) ? rc.top + (rc.bottom - rc.top - tm.tmHeight) / 2
                                     : rc.top;
    UINT nAlign = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    ExtTextOutW(hdc, x, y, 0, NULL, str, n, dx.data());
    SetTextAlign(hdc, nAlign);
}

// One text as painted: a grey shadow one step down and right, then the colour.
struct BANDPIECE {
    CString strText;
    HFONT hFont;
    RECT rc;
    UINT nFormat;
    COLORREF cr;
};

}  // namespace

int SubtitleShortfall(HWND hWnd, int nClientWidth, LPCWSTR pszSubtitle)
{
    if (!pszSubtitle || !*pszSubtitle)
        return 0;
    HDC hdc = GetDC(hWnd);
    int nNeed = TextWidth(hdc, SubtitleFont(), pszSubtitle);
    ReleaseDC(hWnd, hdc);
    return std::max(0, nNeed - BandLineWidth(nClientWidth));
}

void PaintDialogTitle(HWND hDlg, HDC hdc, LPCWSTR pszTitle, LPCWSTR pszSubtitle, HICON hIcon, int nStyle)
{
    BOOL bHiRes = ControlsHiRes();
    int s = bHiRes ? 2 : 1;
    RECT rc;
    GetClientRect(hDlg, &rc);
    int W = rc.right, H = rc.bottom, L = bHiRes ? 60 : 30;
    DottedRule(hdc, L, s, W - 36 * s, W - 36, bHiRes);
    if (nStyle == 2 || nStyle == 3)
        DottedRule(hdc, H - 27 * s, s, W, W, bHiRes);
    else if (nStyle == 4)
        DottedRule(hdc, H - 83 * s, s, W, W, bHiRes);
    SetBkMode(hdc, TRANSPARENT);
    HFONT hTitle = TitleFont(), hSub = SubtitleFont();
    CString strTitle(pszTitle ? pszTitle : L""), strSub(pszSubtitle ? pszSubtitle : L"");
    // A title longer than its line is shortened at its end, never cut at its start.
    const UINT kLine = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    // The subtitle stands on the rule: its line is taller than the 12 pixels
    // above the rule, and centred there it lost its descenders.
    const int nSubTop = L - 16 * s;
    RECT rcTitle = {6 * s, 0, W - 36 * s, L - 5 * s};
    RECT rcSub = {6 * s, nSubTop, W - 36 * s, L};
    const int nBeside = 6 * s + std::min(TextWidth(hdc, hTitle, strTitle), (int)(rcTitle.right - rcTitle.left)) + 6 * s;
    std::vector<BANDPIECE> subPieces;
    std::vector<TITLEBANDTEXT> lines;
    auto line = [&](const CString& str, RECT r, UINT fmt, BOOL bWraps, BOOL bShortened) {
        subPieces.push_back({str, hSub, r, fmt, 0x0000FF});
        TITLEBANDTEXT t;
        t.strText = str;
        t.hFont = hSub;
        t.rcRoom = r;
        t.bWraps = bWraps;
        t.bShortened = bShortened;
        lines.push_back(t);
    };
    BOOL bWrapSub = FALSE;
    if (!strSub.IsEmpty() && TextWidth(hdc, hSub, strSub) > rcSub.right - rcSub.left) {
        // Too long for its line: first the band's height beside the title, in
        // as many lines as the band holds there, the last one on the rule.
        RECT rcBeside = {nBeside, 0, W - 36 * s, L};
        int nWidth = rcBeside.right - rcBeside.left;
        std::vector<CString> wrapped;
        if (nWidth > 0)
            wrapped = WrapLines(hdc, hSub, strSub, nWidth);
        TEXTMETRICW tm;
        HGDIOBJ hPrev = SelectObject(hdc, hSub);
        GetTextMetricsW(hdc, &tm);
        SelectObject(hdc, hPrev);
        BOOL bFits = !wrapped.empty() && (int)wrapped.size() * tm.tmHeight <= L;
        for (const CString& str : wrapped)
            bFits = bFits && TextWidth(hdc, hSub, str) <= nWidth;
        if (bFits) {
            bWrapSub = TRUE;
            rcSub = rcBeside;
            rcSub.top = L - (int)wrapped.size() * tm.tmHeight;
            for (size_t i = 0; i < wrapped.size(); ++i) {
                RECT r = {rcSub.left, rcSub.top + (int)i * tm.tmHeight, rcSub.right,
                          rcSub.top + (int)(i + 1) * tm.tmHeight};
                line(wrapped[i], r, DT_RIGHT | kLine, FALSE, FALSE);
            }
        } else {
            // Else two lines: the title goes up to the top line, the subtitle
            // starts beside it and goes on across the band's width on the rule.
            rcTitle.bottom = nSubTop + 2 * s;
            RECT rcFirst = {nBeside, 0, W - 36 * s, nSubTop + 2 * s};
            int n = rcFirst.right > rcFirst.left ? FirstLineLength(hdc, hSub, strSub, rcFirst.right - rcFirst.left) : 0;
            CString strFirst = strSub.Left(n), strRest = strSub.Mid(n);
            strRest.TrimLeft(L' ');
            if (!strFirst.IsEmpty())
                line(strFirst, rcFirst, DT_RIGHT | DT_VCENTER | kLine, FALSE, FALSE);
            // What the two lines cannot hold ends in "...".
            line(strRest, rcSub, DT_RIGHT | DT_BOTTOM | kLine, FALSE,
                 TextWidth(hdc, hSub, strRest) > rcSub.right - rcSub.left);
        }
    } else if (!strSub.IsEmpty()) {
        line(strSub, rcSub, DT_RIGHT | DT_BOTTOM | kLine, FALSE, FALSE);
    }
    std::vector<BANDPIECE> pieces = {{strTitle, hTitle, rcTitle, DT_LEFT | DT_VCENTER | kLine, 0x9C0000}};
    pieces.insert(pieces.end(), subPieces.begin(), subPieces.end());
    HGDIOBJ hOld = SelectObject(hdc, hTitle);
    for (const BANDPIECE& p : pieces) {
        int d = p.hFont == hTitle ? s : 1;
        RECT r = {p.rc.left + d, p.rc.top + d, p.rc.right + d, p.rc.bottom + d};
        SelectObject(hdc, p.hFont);
        SetTextColor(hdc, 0xC0C0C0);
        DrawMeasuredLine(hdc, p.strText, r, p.nFormat);
    }
    for (const BANDPIECE& p : pieces) {
        RECT r = p.rc;
        SelectObject(hdc, p.hFont);
        SetTextColor(hdc, p.cr);
        DrawMeasuredLine(hdc, p.strText, r, p.nFormat);
    }
    SelectObject(hdc, hOld);
    if (hIcon)
        DrawIconEx(hdc, W - 2 * s - 32 * s, 2 * s, hIcon, 0, 0, 0, NULL, DI_NORMAL);

    PAINTEDBAND& band = PaintedBands()[hDlg];
    band.title.strText = strTitle;
    band.title.hFont = hTitle;
    band.title.rcRoom = rcTitle;
    band.title.bWraps = FALSE;
    band.subtitle.strText = strSub;
    band.subtitle.hFont = hSub;
    band.subtitle.rcRoom = rcSub;
    band.subtitle.bWraps = bWrapSub;
    band.lines.assign(1, band.title);
    band.lines.insert(band.lines.end(), lines.begin(), lines.end());
}

BOOL GetPaintedTitleLines(HWND hDlg, std::vector<TITLEBANDTEXT>& lines)
{
    auto it = PaintedBands().find(hDlg);
    if (it == PaintedBands().end() || !IsWindow(hDlg))
        return FALSE;
    lines = it->second.lines;
    return TRUE;
}

BOOL GetPaintedTitleBand(HWND hDlg, TITLEBANDTEXT& title, TITLEBANDTEXT& subtitle)
{
    auto it = PaintedBands().find(hDlg);
    if (it == PaintedBands().end() || !IsWindow(hDlg))
        return FALSE;
    title = it->second.title;
    subtitle = it->second.subtitle;
    return TRUE;
}
