// CPanelButton: a window-less push button drawn into its parent's off-screen
// bitmap. Both states are rendered once, side by side, into one 24-bit image
// (left half normal, right half pressed); a click inside posts a message.
#pragma once

#include <ceplatform.h>

// Reads the screen's pixels per inch into the runtime's values unless they are known.
void EnsurePixelDensity();

// Looks of the button; the panel uses the bevelled gradient.
enum PanelButtonLook { PANEL_LOOK_PLAIN = 1, PANEL_LOOK_BEVELLED = 2 };

class CPanelButton {
public:
    CPanelButton();
    virtual ~CPanelButton();
    CPanelButton(const CPanelButton&) = delete;
    CPanelButton& operator=(const CPanelButton&) = delete;

    virtual int OnLButtonDown(POINT pt);
    virtual int OnLButtonUp(POINT pt);
    virtual int OnMouseMove(POINT pt);

    int SetColours(COLORREF a, COLORREF b, COLORREF light, COLORREF dark, COLORREF outline, int outlineWidth);
    void SetTextColours(COLORREF text, COLORREF second, BOOL secondPass);
    // 0 for a missing or empty text; then the button has no image and draws nothing.
    int Create(int left, int top, int right, int bottom, const wchar_t* text, HWND parent, UINT message, WPARAM wParam,
               COLORREF frame, int look, CPanelButton* imageOwner);
    void Draw(HFONT font, HDC dc, const wchar_t* text);

    // The pre-rendered image (normal and pressed halves), for its owner and tests.
    HDC GetImageDC() const { return m_hImageDC; }
    BOOL IsPressed() const { return m_bPressed; }

private:
    int Render();
    void ReleaseImage();
    void Invalidate();
    BOOL Contains(POINT pt) const;

    wchar_t* m_pszText = nullptr;
    UINT m_uMessage = 0;
    HWND m_hParent = nullptr;
    RECT m_rc = {};
    BOOL m_bPressed = FALSE;
    CPanelButton* m_pImageOwner = nullptr;
    WPARAM m_wParam = 0;
    int m_nOutline = 0;
    COLORREF m_crFrame = 0;
    COLORREF m_crA = 0, m_crB = 0, m_crLight = 0, m_crDark = 0, m_crOutline = 0;
    int m_nLook = PANEL_LOOK_PLAIN;
    HDC m_hImageDC = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    HBITMAP m_hImage = nullptr;
    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crSecond = RGB(255, 255, 255);
    BOOL m_bSecondPass = FALSE;
};
