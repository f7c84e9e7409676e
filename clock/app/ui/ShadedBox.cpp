#include "ShadedBox.h"

#include "ScreenMetrics.h"

namespace {

void DrawBox(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crFillStart,
             COLORREF crFillEnd, COLORREF crBorder, DWORD dwOpenSides)
{
    const BOOL bHiRes = IsHiResScreen() == 1;
    const int nBorder = bHiRes ? 2 : 1;
    const int nLeft = (dwOpenSides & SHADEDBOX_OPEN_LEFT) ? 0 : 1;
    const int nRight = (dwOpenSides & SHADEDBOX_OPEN_RIGHT) ? 0 : 1;
    const COLORREF crBorderEnd = ShadeColor(crBorder, 33);
    DrawGradientFrame(hdc, left, top, right, bottom, bVertical, crBorder, crBorderEnd);
    if (bHiRes)
        DrawGradientFrame(hdc, left + nLeft, top + 1, right - nRight, bottom - 1, bVertical, crBorder, crBorderEnd);
    FillGradient(hdc, left + nLeft * nBorder, top + nBorder, right - nRight * nBorder, bottom - nBorder, bVertical,
                 crFillStart, crFillEnd);
}

}  // namespace

void DrawShadedBox(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crFill,
                   COLORREF crBorder, DWORD dwOpenSides)
{
    DrawBox(hdc, left, top, right, bottom, bVertical, ShadeColor(crFill, 50), crFill, crBorder, dwOpenSides);
}

void DrawShadedBoxReversed(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crFill,
                           COLORREF crBorder, DWORD dwOpenSides)
{
    DrawBox(hdc, left, top, right, bottom, bVertical, crFill, ShadeColor(crFill, 50), crBorder, dwOpenSides);
}
