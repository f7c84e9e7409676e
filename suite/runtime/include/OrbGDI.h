// COrbGDI: an off-screen drawing surface (a memory DC with its own bitmap,
// normally a 24-bit bottom-up DIB section) and the blends, fades, slides and
// gradients that work on such surfaces. Colours are COLORREF (red in the low byte).
#pragma once

#include "QLCmnDefs.h"

// Reserved colours of the suite's pictures.
#define ORB_TRANSPARENT_KEY RGB(255, 0, 255)  // never tinted by AlphaFillRect
#define ORB_NO_COLOUR RGB(255, 4, 255)        // never copied; "no pen" / "no brush"
#define ORB_WORK_COLOUR RGB(255, 8, 255)      // scratch colour of GradientShape

class QLCMN_API COrbGDI {
public:
    COrbGDI();
    virtual ~COrbGDI();

    bool Create(HDC dc, RECT& area, bool copy, bool dib, bool fillKey);
    bool Create(HDC dc, int width, int height, bool copy, bool dib, bool fillKey);
    bool Destroy();
    bool ConvertToDIB();

    HDC GetDC() const { return m_hDC; }
    int GetWidth() const { return m_Bitmap.bmWidth; }
    int GetHeight() const { return m_Bitmap.bmHeight; }

    // Pixel operations (surfaces are converted to DIBs first).
    static bool AlphaFillRect(COrbGDI& surface, RECT& rect, COLORREF colour, UINT alpha);
    static bool AlphaFillRect(HDC dc, RECT& rect, COLORREF colour, UINT alpha);
    static bool BitBltAlpha(COrbGDI& target, int x, int y, int width, int height, COrbGDI& source, int sourceX,
                            int sourceY, UINT alpha, COLORREF transparent);
    static bool BitBltAlpha(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                            UINT alpha, COLORREF transparent);
    static bool AlphaMaskBlend(COrbGDI& target, int x, int y, int width, int height, COrbGDI& mask, int maskX,
                               int maskY, COLORREF colour);

    // Transitions between two pictures shown in the DC's area.
    static bool SmoothTransition(HDC dc, RECT& area, COrbGDI& from, COrbGDI& to);
    static bool Transition(HDC dc, RECT& area, COrbGDI& from, RECT& fromArea, COrbGDI& to, RECT& toArea, int kind,
                           int direction, int speed);
    static bool SlideTransition(HDC dc, RECT& area, COrbGDI& from, RECT& fromArea, COrbGDI& to, RECT& toArea,
                                bool vertical, int direction, DWORD duration);
    // One frame of the cross-fade: k 0 shows `from` exactly, k 255 shows `to` exactly.
    static bool BlendFrame(COrbGDI& work, COrbGDI& from, int fromX, int fromY, COrbGDI& to, int toX, int toY, int k);

    // Shapes, gradients and text.
    static bool GradientFillRect(COrbGDI& surface, RECT& rect, COLORREF top, COLORREF bottom);
    static bool GradientFillRect(HDC dc, RECT& rect, COLORREF top, COLORREF bottom);
    static bool FillSolidRect(HDC dc, RECT& rect, COLORREF colour);
    static bool DrawShape(HDC dc, RECT& rect, COLORREF fill, COLORREF outline, bool plain, int cornerWidth,
                          int cornerHeight);
    static bool FrameRect(HDC dc, RECT& rect, COLORREF colour);
    static bool GradientShape(COrbGDI& surface, RECT& rect, COLORREF outline, int cornerWidth, int cornerHeight,
                              COLORREF top, COLORREF bottom);
    bool SetBrush(COLORREF colour);
    bool SetBrush(HBRUSH brush);
    bool SetPen(COLORREF colour, int style, int width);
    bool SetPen(HPEN pen);
    bool SetFont(int height, int weight, bool clearType, const wchar_t* face, int angle);
    bool SetFont(HFONT font);
    void SetTextStyle(COLORREF colour, int backgroundMode);
    static bool DrawText(HDC dc, const wchar_t* text, RECT& rect, UINT format, HFONT font, COLORREF colour,
                         int backgroundMode);
    bool DrawText(const wchar_t* text, RECT& rect, UINT format);
    static bool DrawTextAt(HDC dc, const wchar_t* text, int x, int y, int alignment, HFONT font, COLORREF colour,
                           int backgroundMode);
    COLORREF GetPixel(int x, int y);
    void SetPixel(int x, int y, COLORREF colour);

    HDC m_hDC;
    BITMAP m_Bitmap;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOldBitmap;
    BYTE* m_pBits;
    HBRUSH m_hBrush;
    HGDIOBJ m_hOldBrush;
    HPEN m_hPen;
    HGDIOBJ m_hOldPen;
    HFONT m_hFont;
    HGDIOBJ m_hOldFont;

private:
    COrbGDI(const COrbGDI&) = delete;
    COrbGDI& operator=(const COrbGDI&) = delete;
    BYTE* Pixel(int x, int y) const;
    static bool Fade(HDC dc, RECT& area, COrbGDI& from, int fromX, int fromY, COrbGDI& to, int toX, int toY,
                     DWORD duration);

    bool m_bOwnBrush;
    bool m_bOwnPen;
    bool m_bOwnFont;
};
