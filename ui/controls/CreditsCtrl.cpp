#include "CreditsCtrl.h"

#include "ScreenMetrics.h"

#include <cmath>
#include <cstdlib>

namespace {

const UINT_PTR kTickTimer = 1;
const UINT kTickMs = 50;
const int kGridW = 256, kGridH = 64;

}  // namespace

IMPLEMENT_DYNAMIC(CCreditsCtrl, CStatic)

CCreditsCtrl::CCreditsCtrl()
    : m_nWidth(0),
      m_nHeight(0),
      m_x1(0),
      m_y1(0),
      m_x2(0),
      m_y2(0),
      m_x3(0),
      m_y3(0),
      m_dx(2),
      m_dy(1),
      m_nPointerSpeed(2),
      m_nLastX(0),
      m_nLastY(0),
      m_nRoughness(5),
      m_palette(),
      m_bmiSection(),
      m_hSection(NULL),
      m_pPixels(nullptr),
      m_nTextY(0),
      m_nPage(0),
      m_bRunning(FALSE),
      m_bInitialized(FALSE)
{
}

CCreditsCtrl::~CCreditsCtrl() { FreeAll(); }

void CCreditsCtrl::FreeAll()
{
    m_picComp.Free();
    if (m_hSection)
        DeleteObject(m_hSection);
    m_picPage.Free();
    m_picture.Free();
    for (auto& layer : m_layers)
        std::vector<DWORD>().swap(layer);
    m_hSection = NULL;
    m_pPixels = nullptr;
    m_bInitialized = FALSE;
}

void CCreditsCtrl::SetPages(const std::vector<CString>& pages) { m_arrPages = pages; }

void CCreditsCtrl::GetLayerOffsets(int* p) const
{
    const int v[6] = {m_x1, m_y1, m_x2, m_y2, m_x3, m_y3};
    for (int i = 0; i < 6; ++i)
        p[i] = v[i];
}

int CCreditsCtrl::Displace(int v, int r) const { return (v + ((r * (rand() & 0xFFF)) >> 12) - r / 2) & 0xFF; }

void CCreditsCtrl::GenerateLayer(std::vector<DWORD>& layer)
{
    // Midpoint displacement on a wrapping 256 x 64 grid; the row index may run
    // past a column for the two largest steps, as the picture has always had
    // it, so the grid has room for that.
    std::vector<int> grid(kGridW * kGridH + kGridH * 2, 0);
    auto G = [&](int index) -> int& { return grid[(size_t)index % grid.size()]; };
    for (int s = 256; s >= 2; s /= 2) {
        int h = s / 2, r = m_nRoughness * s;
        for (int x = 0; x < kGridW; x += s)
            for (int y = 0; y < kGridH; y += s) {
                int x2 = (x + s) % kGridW, y2 = (y + s) % kGridH;
                int a = G(y + kGridH * x), b = G(y + kGridH * x2), c = G(y2 + kGridH * x), d = G(y2 + kGridH * x2);
                G((y + h) + kGridH * (x + h)) = Displace((a + b + c + d) / 4, r);
                if (x == 0)
                    G(y + kGridH * (x + h)) = Displace((a + b) / 2, r);
                if (y == 0)
                    G((y + h) + kGridH * x) = Displace((a + c) / 2, r);
                G(y2 + kGridH * (x + h)) = Displace((c + d) / 2, r);
                G((y + h) + kGridH * x2) = Displace((b + d) / 2, r);
            }
    }
    unsigned fx = 32768u / (unsigned)m_nWidth, fy = 8192u / (unsigned)m_nHeight;
    for (int i = 0; i < m_nHeight; ++i)
        for (int j = 0; j < m_nWidth; ++j)
            layer[(size_t)i * m_nWidth + j] = (DWORD)G((int)((i * fy) >> 7) + kGridH * (int)((j * fx) >> 7));
}

void CCreditsCtrl::BuildPalette()
{
    for (int i = 0; i < 256; ++i) {
        double t = i * 0.00392156862745098, u = t - 0.30000000000000004;
        if (u < 0)
            u = 0;
        double y = pow(sin(u * 2.243994752564286), 2.3333333333333335);
        DWORD v = (DWORD)(y * 255.0);
        m_palette[i] = (v << 16) | ((v * 180 / 255) << 8);
    }
}

BOOL CCreditsCtrl::Init()
{
    FreeAll();
    CRect rc;
    GetClientRect(&rc);
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
    // Nothing to animate in an empty control: it stays white.
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return FALSE;
    size_t nCells = (size_t)m_nWidth * m_nHeight;
    try {
        for (auto& layer : m_layers)
            layer.assign(nCells, 0);
    } catch (const std::bad_alloc&) {
        FreeAll();
        return FALSE;
    }
    BITMAPINFOHEADER& h = m_bmiSection.bmiHeader;
    h = {sizeof(BITMAPINFOHEADER), m_nWidth, m_nHeight, 1, 32, BI_RGB, (DWORD)(m_nWidth * 4 * m_nHeight)};
    HDC hdc = ::GetDC(m_hWnd);
    m_hSection = CreateDIBSection(hdc, &m_bmiSection, DIB_RGB_COLORS, (void**)&m_pPixels, NULL, 0);
    if (!m_hSection) {
        ::ReleaseDC(m_hWnd, hdc);
        FreeAll();
        return FALSE;
    }
    srand(GetTickCount());
    for (auto& layer : m_layers)
        GenerateLayer(layer);
    BuildPalette();
    m_nTextY = m_nHeight + 25;
    Tick();
    SetTimer(kTickTimer, kTickMs, NULL);
    m_bInitialized = TRUE;
    m_nPage = 0;
    RenderPage(hdc);
    ::ReleaseDC(m_hWnd, hdc);
    return TRUE;
}

void CCreditsCtrl::ComposeFrame()
{
    int W = m_nWidth, H = m_nHeight;
    m_x1 = (m_x1 + m_dx + W) % W;
    m_y1 = (m_y1 + m_dy + H) % H;
    m_x2 = (m_x2 + m_dx / 2 + W) % W;
    m_y2 = (m_y2 + m_dy / 2 + H) % H;
    // The third layer follows the second one's new offsets.
    m_x3 = (m_x2 + m_dx / 3 + W) % W;
    m_y3 = (m_y2 + m_dy / 3 + H) % H;
    auto L = [&](int n, int i, int j) { return m_layers[n][(size_t)i * W + j]; };
    for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j) {
            DWORD s = L(1, (i + m_y2) % H, (j + m_x2) % W) + L(2, (i + m_y3) % H, (j + m_x3) % W) +
                      L(0, (i + m_y1) % H, (j + m_x1) % W);
            m_pPixels[(size_t)i * W + j] = m_palette[s / 3];
        }
}

void CCreditsCtrl::Tick()
{
    if (!m_bRunning || !m_hSection)
        return;
    if (!m_picComp.m_hdc) {
        HDC hdc = ::GetDC(m_hWnd);
        BOOL bMade = m_picComp.Make(hdc, m_nWidth, m_nHeight);
        ::ReleaseDC(m_hWnd, hdc);
        if (!bMade)
            return;
    }
    ComposeFrame();
    GdiFlush();
    if (m_picture.Create(&m_bmiSection, m_pPixels))
        m_picture.Draw(m_picComp.m_hdc, 0, 0);
    if (m_picPage.m_hdc)
        BitBlt(m_picComp.m_hdc, 0, m_nTextY, m_nWidth, m_nHeight, m_picPage.m_hdc, 0, 0, MERGEPAINT);
    --m_nTextY;
    if (m_nTextY < -m_nHeight) {
        m_nPage = m_arrPages.empty() ? 0 : (m_nPage + 1) % (int)m_arrPages.size();
        HDC hdc = ::GetDC(m_hWnd);
        RenderPage(hdc);
        ::ReleaseDC(m_hWnd, hdc);
        m_nTextY = m_nHeight;
    }
    Invalidate(FALSE);
}

void CCreditsCtrl::RenderPage(HDC hdc)
{
    // Each page on a fresh white picture.
    if (!m_picPage.Make(hdc, m_nWidth, m_nHeight))
        return;
    HDC hdcPage = m_picPage.m_hdc;
    RECT rc = {0, 0, m_nWidth, m_nHeight};
    FillRect(hdcPage, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SetTextColor(hdcPage, 0);
    SetBkMode(hdcPage, TRANSPARENT);
    CString strText = m_arrPages.empty() ? CString() : m_arrPages[m_nPage];
    int y0 = 0, nStart = 0;
    HGDIOBJ hOldFont = NULL;
    for (;;) {
        int nEnd = strText.Find(L'\n', nStart);
        CString strLine = nEnd < 0 ? strText.Mid(nStart) : strText.Mid(nStart, nEnd - nStart);
        DWORD dwFont = 8;
        WCHAR cFirst = strLine.IsEmpty() ? 0 : strLine[0];
        if (cFirst == L'\t' || cFirst == L'\v' || cFirst == L'\r') {
            dwFont = cFirst == L'\t' ? 0x8A : (cFirst == L'\v' ? 0x108 : 0x88);
            strLine.Remove(cFirst);
        }
        HGDIOBJ hPrev = SelectObject(hdcPage, FontCache::GetFont(dwFont));
        if (!hOldFont)
            hOldFont = hPrev;
        RECT rcLine = {0, y0, m_nWidth, m_nHeight};
        DrawTextW(hdcPage, strLine, -1, &rcLine, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        TEXTMETRICW tm = {};
        GetTextMetricsW(hdcPage, &tm);
        y0 += tm.tmHeight;
        if (nEnd < 0)
            break;
        nStart = nEnd + 1;
    }
    if (hOldFont)
        SelectObject(hdcPage, hOldFont);
}

void CCreditsCtrl::Paint(HDC hdcTarget)
{
    if (m_bInitialized && m_picComp.m_hdc) {
        BitBlt(hdcTarget, 0, 0, m_nWidth, m_nHeight, m_picComp.m_hdc, 0, 0, SRCCOPY);
        return;
    }
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    FillRect(hdcTarget, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
}

LRESULT CCreditsCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        Paint(::BeginPaint(m_hWnd, &ps));
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint((HDC)wParam);
        return 0;
    case WM_TIMER:
        Tick();
        break;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_MOUSEMOVE: {
        int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
        m_dx = x > m_nLastX ? -m_nPointerSpeed : (x < m_nLastX ? m_nPointerSpeed : 0);
        m_dy = y > m_nLastY ? m_nPointerSpeed : (y < m_nLastY ? -m_nPointerSpeed : 0);
        m_nLastX = x;
        m_nLastY = y;
        break;
    }
    case WM_DESTROY:
        KillTimer(kTickTimer);
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}
