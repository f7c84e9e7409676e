#include "TextProgressCtrl.h"

#include "ControlsHost.h"
#include "ScreenMetrics.h"

namespace {

const DWORD kFontCentre = 0x87;  // 7 points, bold
const int kGradientTextInset = 3;
const COLORREF kGradientBar = 0x80FF00, kGradientBk = 0xE0E0E0, kGradientText = 0xFFFFFF;
const DWORD kDay = 86400000, kUnknown = 0xFFFFFFFF, kSecond = 1000;

CTextProgressCtrl::PFN_TICKCOUNT g_pfnTickCount = nullptr;

DWORD Now() { return g_pfnTickCount ? g_pfnTickCount() : GetTickCount(); }

CString ControlString(UINT nId, LPCWSTR pszEnglish)
{
    WCHAR sz[128];
    if (LoadStringW(AfxGetResourceHandle(), nId, sz, 128) > 0)
        return CString(sz);
    return CString(pszEnglish);
}

CString Amount(DWORD n, UINT nIdOne, LPCWSTR pszOne, UINT nIdMany, LPCWSTR pszMany)
{
    CString s;
    s.Format(L"%d %s", (int)n, (LPCWSTR)(n == 1 ? ControlString(nIdOne, pszOne) : ControlString(nIdMany, pszMany)));
    return s;
}

CString Seconds(DWORD n) { return Amount(n, IDS_PRG_SECOND, L"second", IDS_PRG_SECONDS, L"seconds"); }
CString Minutes(DWORD n) { return Amount(n, IDS_PRG_MINUTE, L"minute", IDS_PRG_MINUTES, L"minutes"); }
CString Hours(DWORD n) { return Amount(n, IDS_PRG_HOUR, L"hour", IDS_PRG_HOURS, L"hours"); }
CString Days(DWORD n) { return Amount(n, IDS_PRG_DAY, L"day", IDS_PRG_DAYS, L"days"); }

CString TimeText(DWORD dwMs, UINT nId, LPCWSTR pszEnglish)
{
    if (dwMs == kUnknown || dwMs == 0)
        return CString();
    CString s;
    s.Format(ControlString(nId, pszEnglish), (LPCWSTR)CTextProgressCtrl::FormatDuration(dwMs));
    return s;
}

void DrawRectText(HDC hdc, const CString& str, RECT rc, UINT nFormat)
{
    if (!str.IsEmpty())
        DrawTextW(hdc, str, -1, &rc, nFormat);
}

}  // namespace

IMPLEMENT_DYNAMIC(CTextProgressCtrl, CProgressCtrl)

CTextProgressCtrl::CTextProgressCtrl()
    : m_nLower(0),
      m_nUpper(100),
      m_nPos(0),
      m_nStep(1),
      m_bShowText(TRUE),
      m_nTextFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE),
      m_crShadowBar(0),
      m_crShadowRest(0),
      m_dwStartTick(Now()),
      m_picComp(),
      m_picBk(),
      m_picBar(),
      m_sizePictures()
{
    ReloadSettings();
    m_crText = m_bGradient ? kGradientText : CLR_CONTROL_DEFAULT;
    m_crBar = m_bGradient ? kGradientBar : CLR_CONTROL_DEFAULT;
    m_crBk = m_bGradient ? kGradientBk : CLR_CONTROL_DEFAULT;
    m_bShadow = m_bGradient;
}

CTextProgressCtrl::~CTextProgressCtrl() { FreePictures(); }

void CTextProgressCtrl::SetTickSource(PFN_TICKCOUNT pfn) { g_pfnTickCount = pfn; }

void CTextProgressCtrl::ReloadSettings()
{
    const CONTROLSHOST& host = ControlsHost();
    m_bGradient = IsSwitchOn(host.pPrgCtrl_Is_Gradient);
    m_bShowTimes = IsSwitchOn(host.pPrgCtrl_Show_Status);
    m_bShowTotal = IsSwitchOn(host.pPrgCtrl_Show_Total_Time);
}

void CTextProgressCtrl::RestartTimer() { m_dwStartTick = Now(); }

void CTextProgressCtrl::HideTimes() { m_bShowTimes = FALSE; }

void CTextProgressCtrl::ResetShadowColors() { m_crShadowBar = m_crShadowRest = 0; }

COLORREF CTextProgressCtrl::ResolvedBar() const
{
    return m_crBar == CLR_CONTROL_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : m_crBar;
}

COLORREF CTextProgressCtrl::ResolvedBk() const
{
    return m_crBk == CLR_CONTROL_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_crBk;
}

void CTextProgressCtrl::Repaint()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, NULL, FALSE);
}

COLORREF CTextProgressCtrl::SetBarColor(COLORREF cr)
{
    COLORREF crOld = m_crBar;
    m_crBar = cr;
    RenderBarAndBackground();
    Repaint();
    return crOld;
}

COLORREF CTextProgressCtrl::SetBkColor(COLORREF cr)
{
    COLORREF crOld = m_crBk;
    m_crBk = cr;
    RenderBarAndBackground();
    Repaint();
    return crOld;
}

COLORREF CTextProgressCtrl::SetTextColor(COLORREF cr)
{
    COLORREF crOld = m_crText;
    m_crText = cr;
    Repaint();
    return crOld;
}

CString CTextProgressCtrl::FormatDuration(DWORD dwMs)
{
    if (dwMs == kUnknown || dwMs >= 6 * kDay)
        return ControlString(IDS_PRG_NA, L"N/A");
    DWORD s = dwMs / 1000;
    if (s < 60)
        return Seconds(s);
    if (s < 3600)
        return Minutes(s / 60);
    if (s < 86400)
        return Hours(s / 3600) + L", " + Minutes(s % 3600 / 60);
    return Days(s / 86400) + L", " + Hours(s % 86400 / 3600);
}

void CTextProgressCtrl::GetTimeTexts(DWORD dwNow, CString& strLeft, CString& strRight) const
{
    strLeft.Empty();
    strRight.Empty();
    // Whole 64-bit milliseconds: a per-unit time truncated first would make
    // the total smaller than the time already passed, and unsigned wrap would
    // turn an early estimate into nonsense. What cannot be known shows nothing.
    if (dwNow < m_dwStartTick || m_nPos == 0 || m_nPos == m_nUpper)
        return;
    long long done = (long long)m_nPos - m_nLower, range = (long long)m_nUpper - m_nLower;
    if (done <= 0 || range <= 0 || done >= range)
        return;
    long long elapsed = (long long)(dwNow - m_dwStartTick);
    // The texts count whole seconds: under one second has passed, there is
    // neither an elapsed time to tell nor a pace to estimate the rest from.
    if (elapsed < kSecond)
        return;
    long long total = elapsed * range / done;
    long long remaining = total - elapsed;
    auto clampMs = [](long long ms) { return (ms < 0 || ms >= kUnknown) ? kUnknown : (DWORD)ms; };
    // Less than a second left is no "0 seconds": the job is still running.
    if (remaining >= kSecond)
        strRight = TimeText(clampMs(remaining), IDS_PRG_LEFT, L"%s left");
    if (m_bShowTotal)
        strLeft = TimeText(clampMs(total), IDS_PRG_TOTAL, L"%s total");
    else
        strLeft = TimeText(clampMs(elapsed), IDS_PRG_PASSED, L"%s passed");
}

void CTextProgressCtrl::MakePictures()
{
    FreePictures();
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    HDC hdcScreen = ::GetDC(m_hWnd);
    BOOL bMade = TRUE;
    for (COffscreenPicture* p : {&m_picComp, &m_picBk, &m_picBar})
        bMade = p->Make(hdcScreen, rc.right, rc.bottom) && bMade;
    ::ReleaseDC(m_hWnd, hdcScreen);
    if (!bMade) {
        FreePictures();
        return;
    }
    m_sizePictures = {rc.right, rc.bottom};
    RenderBarAndBackground();
}

void CTextProgressCtrl::RenderBarAndBackground()
{
    if (!PicturesMade())
        return;
    int w = m_sizePictures.cx, h = m_sizePictures.cy;
    COLORREF crBar = ResolvedBar(), crBk = ResolvedBk();
    if (m_bGradient) {
        DrawShadedPanelEx(m_picBk.m_hdc, 0, 0, w, h, TRUE, crBk, 0xFFFFFF);
        DrawShadedPanel(m_picBar.m_hdc, 0, 0, w, h, TRUE, crBar, 0xFFFFFF);
        return;
    }
    auto fill = [](HDC hdc, RECT rc, COLORREF cr) {
        HBRUSH hbr = CreateSolidBrush(cr);
        FillRect(hdc, &rc, hbr);
        DeleteObject(hbr);
    };
    fill(m_picBk.m_hdc, {0, 0, w, h}, crBk);
    fill(m_picBar.m_hdc, {0, 0, w, h}, crBk);
    fill(m_picBar.m_hdc, {1, 1, w - 1, h - 1}, crBar);
}

void CTextProgressCtrl::FreePictures()
{
    for (COffscreenPicture* p : {&m_picComp, &m_picBk, &m_picBar})
        p->Free();
}

void CTextProgressCtrl::DrawTexts(HDC hdc, const RECT& rcText, const RECT& rcClip, COLORREF crText, COLORREF crShadow,
                                  COLORREF crOther, LPCWSTR pszCentre, const CString& strLeft, const CString& strRight)
{
    if (IsRectEmpty(&rcClip))
        return;
    SaveDC(hdc);
    IntersectClipRect(hdc, rcClip.left, rcClip.top, rcClip.right, rcClip.bottom);
    SelectObject(hdc, FontCache::GetFont(kFontCentre));
    if (m_bShadow) {
        RECT rcShadow = rcText;
        OffsetRect(&rcShadow, 1, 1);
        ::SetTextColor(hdc, crShadow);
        DrawTextW(hdc, pszCentre, -1, &rcShadow, m_nTextFormat);
    }
    ::SetTextColor(hdc, crText);
    RECT rc = rcText;
    DrawTextW(hdc, pszCentre, -1, &rc, m_nTextFormat);
    if (m_bShowTimes) {
        int nInset = m_bGradient ? 2 : 1;
        SelectObject(hdc, FontCache::GetFont(ControlsHiRes() ? 5 : 7));
        ::SetTextColor(hdc, m_crText == CLR_CONTROL_DEFAULT ? crOther : m_crText);
        DrawRectText(hdc, strRight, {rcText.left, rcText.top, rcText.right - nInset, rcText.bottom},
                     DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        DrawRectText(hdc, strLeft, {rcText.left + nInset, rcText.top, rcText.right, rcText.bottom},
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    RestoreDC(hdc, -1);
}

void CTextProgressCtrl::KeepTimesClearOfCentre(HDC hdc, const RECT& rcText, const CString& strCentre, CString& strLeft,
                                               CString& strRight) const
{
    // A time text that would run into the centre text is left out: on a
    // narrow bar the percentage or the caller's text is what must read.
    SaveDC(hdc);
    SIZE szCentre = {};
    SelectObject(hdc, FontCache::GetFont(kFontCentre));
    GetTextExtentPoint32W(hdc, strCentre, strCentre.GetLength(), &szCentre);
    const int nCentreLeft = rcText.left + ((rcText.right - rcText.left) - szCentre.cx) / 2;
    const int nCentreRight = nCentreLeft + szCentre.cx;
    SelectObject(hdc, FontCache::GetFont(ControlsHiRes() ? 5 : 7));
    TEXTMETRICW tm = {};
    GetTextMetricsW(hdc, &tm);
    const int nGap = tm.tmAveCharWidth, nInset = m_bGradient ? 2 : 1;
    SIZE sz = {};
    if (!strLeft.IsEmpty() && GetTextExtentPoint32W(hdc, strLeft, strLeft.GetLength(), &sz) &&
        rcText.left + nInset + sz.cx + nGap > nCentreLeft)
        strLeft.Empty();
    if (!strRight.IsEmpty() && GetTextExtentPoint32W(hdc, strRight, strRight.GetLength(), &sz) &&
        rcText.right - nInset - sz.cx - nGap < nCentreRight)
        strRight.Empty();
    RestoreDC(hdc, -1);
}

void CTextProgressCtrl::Render(HDC hdcTarget)
{
    if (!PicturesMade())
        MakePictures();
    if (!PicturesMade() || m_nLower >= m_nUpper)
        return;
    double f = (double)((long long)m_nPos - m_nLower) / ((long long)m_nUpper - m_nLower);
    f = f < 0 ? 0 : (f > 1 ? 1 : f);
    int w = m_sizePictures.cx, h = m_sizePictures.cy;
    RECT rcInner = {0, 0, w, h};
    if (!m_bGradient)
        InflateRect(&rcInner, -1, -1);
    BOOL bVertical = (GetStyle() & PBS_VERTICAL) != 0;
    RECT rcBar = rcInner, rcRest = rcInner;
    if (bVertical) {
        rcBar.top = rcInner.bottom - (int)((rcInner.bottom - rcInner.top) * f);
        rcRest.bottom = rcBar.top;
    } else {
        rcBar.right = rcInner.left + (int)((rcInner.right - rcInner.left) * f);
        rcRest.left = rcBar.right;
    }
    HDC hdc = m_picComp.m_hdc;
    // The frame of the flat look keeps the background colour.
    BitBlt(hdc, 0, 0, w, h, m_picBk.m_hdc, 0, 0, SRCCOPY);
    if (!IsRectEmpty(&rcBar))
        BitBlt(hdc, rcBar.left, rcBar.top, rcBar.right - rcBar.left, rcBar.bottom - rcBar.top, m_picBar.m_hdc,
               rcBar.left, rcBar.top, SRCCOPY);

    RECT rcText = rcInner;
    if (m_bGradient) {
        rcText.left += kGradientTextInset;
        rcText.right -= kGradientTextInset;
        if (!bVertical) {
            rcBar.left += kGradientTextInset;
            rcRest.right -= kGradientTextInset;
        }
    }
    if (m_bShowText && !bVertical) {
        CString strCentre = m_strText;
        if (strCentre.IsEmpty())
            strCentre.Format(L"%d%%", (int)(f * 100));
        CString strLeft, strRight;
        if (m_bShowTimes) {
            GetTimeTexts(Now(), strLeft, strRight);
            KeepTimesClearOfCentre(hdc, rcText, strCentre, strLeft, strRight);
        }
        SetBkMode(hdc, TRANSPARENT);
        COLORREF crOverBar = m_crText, crOverRest = m_crText;
        if (m_crText == CLR_CONTROL_DEFAULT) {
            crOverBar = ResolvedBk();
            crOverRest = ResolvedBar();
        }
        DrawTexts(hdc, rcText, rcBar, crOverBar, m_crShadowBar, ResolvedBk(), strCentre, strLeft, strRight);
        DrawTexts(hdc, rcText, rcRest, crOverRest, m_crShadowRest, ResolvedBar(), strCentre, strLeft, strRight);
    }
    BitBlt(hdcTarget, 0, 0, w, h, hdc, 0, 0, SRCCOPY);
}

LRESULT CTextProgressCtrl::SetPosition(int nPos)
{
    int nOld = m_nPos;
    // A bar set back to its start begins a new job: its time counts from now.
    if (nPos <= m_nLower && nOld > m_nLower)
        RestartTimer();
    m_nPos = nPos;
    Repaint();
    return nOld;
}

LRESULT CTextProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        LRESULT lOld = MAKELONG(m_nLower, m_nUpper);
        if (message == PBM_SETRANGE) {
            m_nLower = (short)LOWORD(lParam);
            m_nUpper = (short)HIWORD(lParam);
        } else {
            m_nLower = (int)wParam;
            m_nUpper = (int)lParam;
        }
        // A new range is a new job, whatever the bar showed before.
        RestartTimer();
        Repaint();
        return lOld;
    }
    case PBM_GETRANGE:
        if (lParam) {
            ((PBRANGE*)lParam)->iLow = m_nLower;
            ((PBRANGE*)lParam)->iHigh = m_nUpper;
        }
        return wParam ? m_nLower : m_nUpper;
    case PBM_SETPOS:
        return SetPosition((int)wParam);
    case PBM_DELTAPOS:
        return SetPosition(m_nPos + (int)wParam);
    case PBM_STEPIT:
        return SetPosition(m_nPos + m_nStep);
    case PBM_SETSTEP: {
        int nOld = m_nStep;
        m_nStep = (int)wParam;
        return nOld;
    }
    case PBM_GETPOS:
        return m_nPos;
    case PBM_SETBARCOLOR:
        return SetBarColor((COLORREF)lParam);
    case CCM_SETBKCOLOR:
        return SetBkColor((COLORREF)lParam);
    case PBM_SETTEXTCOLOR:
        return SetTextColor((COLORREF)lParam);
    case PBM_SHOWTEXT: {
        LRESULT lResult = CProgressCtrl::WindowProc(message, wParam, lParam);
        BOOL bShow = wParam != 0;
        if (bShow != m_bShowText) {
            m_bShowText = bShow;
            Repaint();
        }
        return lResult;
    }
    case WM_SETTEXT: {
        LRESULT lResult = CProgressCtrl::WindowProc(message, wParam, lParam);
        LPCWSTR pszNew = lParam ? (LPCWSTR)lParam : L"";
        if (m_strText != pszNew) {
            m_strText = pszNew;
            Repaint();
        }
        return lResult;
    }
    case WM_GETTEXT: {
        int nMax = (int)wParam;
        if (nMax <= 0 || !lParam)
            return 0;
        int n = m_strText.GetLength() < nMax - 1 ? m_strText.GetLength() : nMax - 1;
        memcpy((LPWSTR)lParam, (LPCWSTR)m_strText, n * sizeof(WCHAR));
        ((LPWSTR)lParam)[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH:
        return m_strText.GetLength();
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE:
        if ((wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) &&
            (LOWORD(lParam) != m_sizePictures.cx || HIWORD(lParam) != m_sizePictures.cy))
            FreePictures();
        break;
    case WM_PAINT: {
        if (!PicturesMade())
            MakePictures();
        if (!::GetUpdateRect(m_hWnd, NULL, FALSE))
            return 0;
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(m_hWnd, &ps);
        Render(hdc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Render((HDC)wParam);
        return 0;
    case WM_DESTROY:
        FreePictures();
        break;
    }
    return CProgressCtrl::WindowProc(message, wParam, lParam);
}
