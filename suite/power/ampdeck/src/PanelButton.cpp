#include "PanelButton.h"

#include "QLCmnDefs.h"

#include <cwchar>

namespace {

const COLORREF kTransparent = RGB(255, 0, 255);

// One channel of a two-colour blend, d of 255 toward the second.
BYTE Blend(BYTE first, BYTE second, int d) { return (BYTE)((first * (255 - d) + second * d) / 256); }

// A one-pixel line from (x0, y0) to (x1, y1), both ends drawn.
void Line(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SetPixel(dc, x1, y1, colour);
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

void EnsurePixelDensity()
{
    if (g_HIDPI_LogPixelsX)
        return;
    HDC screen = GetDC(nullptr);
    g_HIDPI_LogPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
    g_HIDPI_LogPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
}

CPanelButton::CPanelButton() {}

CPanelButton::~CPanelButton()
{
    ReleaseImage();
    delete[] m_pszText;
}

int CPanelButton::SetColours(COLORREF a, COLORREF b, COLORREF light, COLORREF dark, COLORREF outline, int outlineWidth)
{
    m_crA = a;
    m_crB = b;
    m_crLight = light;
    m_crDark = dark;
    m_crOutline = outline;
    m_nOutline = outlineWidth;
    return 1;
}

void CPanelButton::SetTextColours(COLORREF text, COLORREF second, BOOL secondPass)
{
    m_crText = text;
    m_crSecond = second;
    m_bSecondPass = secondPass;
}

int CPanelButton::Create(int left, int top, int right, int bottom, const wchar_t* text, HWND parent, UINT message,
                         WPARAM wParam, COLORREF frame, int look, CPanelButton* imageOwner)
{
    m_rc = {left, top, right, bottom};
    ReleaseImage();
    delete[] m_pszText;
    m_pszText = nullptr;
    EnsurePixelDensity();
    if (!text || !*text)
        return 0;
    size_t len = wcslen(text);
    m_pszText = new wchar_t[len + 1];
    wcscpy(m_pszText, text);
    m_crFrame = frame;
    m_nLook = look;
    m_hParent = parent;
    m_uMessage = message;
    m_wParam = wParam;
    m_bPressed = FALSE;
    m_pImageOwner = imageOwner;
    if (imageOwner)
        return 1;
    return Render();
}

void CPanelButton::ReleaseImage()
{
    if (m_hImageDC) {
        SelectObject(m_hImageDC, m_hOldBitmap);
        DeleteDC(m_hImageDC);
        m_hImageDC = nullptr;
    }
    if (m_hImage) {
        DeleteObject(m_hImage);
        m_hImage = nullptr;
    }
}

int CPanelButton::Render()
{
    const int W = 2 * (m_rc.right - m_rc.left), H = m_rc.bottom - m_rc.top;
    ReleaseImage();
    if (W <= 0 || H <= 0)
        return 0;
    HDC screen = GetDC(nullptr);
    m_hImageDC = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = W;
    bi.bmiHeader.biHeight = H;  // bottom-up
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    bi.bmiHeader.biXPelsPerMeter = bi.bmiHeader.biYPelsPerMeter = 3780;
    void* bits = nullptr;
    m_hImage = m_hImageDC ? CreateDIBSection(m_hImageDC, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!m_hImage || !bits) {
        ReleaseImage();
        return 0;
    }
    m_hOldBitmap = SelectObject(m_hImageDC, m_hImage);
    GdiFlush();
    const int stride = (W * 3 + 3) & ~3;
    BYTE* px = (BYTE*)bits;
    for (int i = 0; i < H; ++i)
        for (int x = 0; x < W; ++x) {
            BYTE* p = px + i * stride + 3 * x;
            p[0] = GetBValue(kTransparent), p[1] = GetGValue(kTransparent), p[2] = GetRValue(kTransparent);
        }

    // Rows in memory order: row 0 is the bottom one, so the top is nearly A and the bottom nearly B.
    const int w = W / 2;
    for (int i = 0; i < H; ++i) {
        int d = (int)((double)(1.0f - (float)i / (float)H) * 255.0);
        BYTE* row = px + i * stride;
        BYTE* normal = row;
        normal[0] = Blend(GetBValue(m_crA), GetBValue(m_crB), d);
        normal[1] = Blend(GetGValue(m_crA), GetGValue(m_crB), d);
        normal[2] = Blend(GetRValue(m_crA), GetRValue(m_crB), d);
        for (int x = 1; x < w; ++x)
            memcpy(row + 3 * x, normal, 3);
        BYTE* pressed = row + 3 * w;
        pressed[0] = Blend(GetBValue(m_crB), GetBValue(m_crA), d);
        pressed[1] = Blend(GetGValue(m_crB), GetGValue(m_crA), d);
        pressed[2] = Blend(GetRValue(m_crB), GetRValue(m_crA), d);
        for (int x = w + 1; x < W; ++x)
            memcpy(row + 3 * x, pressed, 3);
    }

    const int s = m_nOutline, R = W - 1, m = R / 2, E = H - 1;
    Line(m_hImageDC, m_crLight, s, H - s, s, s);
    Line(m_hImageDC, m_crLight, R - s, H - s, R - s, s);
    Line(m_hImageDC, m_crLight, s, s, m - s, s);
    Line(m_hImageDC, m_crLight, m + s + 1, E - s, R - s, E - s);
    Line(m_hImageDC, m_crDark, s, E - s, m - s, E - s);
    Line(m_hImageDC, m_crDark, m + s + 1, s, R - s, s);
    Line(m_hImageDC, m_crDark, m - s, s, m - s, E - s);
    Line(m_hImageDC, m_crDark, m + s + 1, s, m + s + 1, E - s);
    if (s >= 1) {
        HPEN outline = CreatePen(PS_SOLID, s, m_crOutline);
        HGDIOBJ old = SelectObject(m_hImageDC, outline);
        POINT frame[] = {{0, 0}, {R, 0}, {R, E}, {0, E}, {0, 0}};
        Polyline(m_hImageDC, frame, 5);
        POINT divider[] = {{m, 0}, {m, E}, {m + 1, E}, {m + 1, 0}};
        Polyline(m_hImageDC, divider, 4);
        SelectObject(m_hImageDC, old);
        DeleteObject(outline);
    }
    return 1;
}

void CPanelButton::Draw(HFONT font, HDC dc, const wchar_t* text)
{
    HDC image = m_pImageOwner ? m_pImageOwner->m_hImageDC : m_hImageDC;
    if (!image)
        return;
    const int width = m_rc.right - m_rc.left, height = m_rc.bottom - m_rc.top;
    TransparentBlt(dc, m_rc.left, m_rc.top, width, height, image, m_bPressed ? width : 0, 0, width, height,
                   kTransparent);
    const wchar_t* caption = text ? text : m_pszText;
    if (!caption)
        return;
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, caption, (int)wcslen(caption), &size);
    RECT rc;
    rc.left = m_rc.left + (width - size.cx) / 2;
    rc.top = m_rc.top + (height - size.cy) / 2 + (m_bPressed ? (g_HIDPI_LogPixelsX + 48) / 96 : 0);
    rc.right = rc.left + size.cx;
    rc.bottom = rc.top + size.cy;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, m_crText);
    DrawTextW(dc, caption, -1, &rc, DT_SINGLELINE | DT_NOCLIP);
    if (m_bSecondPass) {
        SetTextColor(dc, m_crSecond);
        OffsetRect(&rc, 1, 1);
        DrawTextW(dc, caption, -1, &rc, DT_SINGLELINE | DT_NOCLIP);
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

BOOL CPanelButton::Contains(POINT pt) const { return PtInRect(&m_rc, pt); }

void CPanelButton::Invalidate()
{
    if (m_hParent)
        InvalidateRect(m_hParent, &m_rc, FALSE);
}

int CPanelButton::OnLButtonDown(POINT pt)
{
    if (!Contains(pt))
        return 0;
    m_bPressed = TRUE;
    Invalidate();
    return 1;
}

int CPanelButton::OnLButtonUp(POINT pt)
{
    if (!m_bPressed)
        return 0;
    m_bPressed = FALSE;
    Invalidate();
    if (!Contains(pt))
        return 0;
    PostMessageW(m_hParent, m_uMessage, m_wParam, 0);
    return 1;
}

int CPanelButton::OnMouseMove(POINT pt)
{
    if (!m_bPressed || Contains(pt))
        return 0;
    m_bPressed = FALSE;
    Invalidate();
    return 1;
}
