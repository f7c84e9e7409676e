// The bordered, shaded boxes of corvanta's progress bars and load graph, over
// the shared gradients (ScreenMetrics.h). A box may be open at its left or
// right side, where its fill runs to the rectangle's edge.
#pragma once

#include "ceplatform.h"

#define SHADEDBOX_OPEN_LEFT 0x1
#define SHADEDBOX_OPEN_RIGHT 0x2

// Fill from the colour's 50 % shade to the colour, border from the border
// colour to its 33 % shade; two pixels of border on high-resolution screens.
void DrawShadedBox(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crFill,
                   COLORREF crBorder, DWORD dwOpenSides);
// The same box with the fill running from the colour to its 50 % shade.
void DrawShadedBoxReversed(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crFill,
                           COLORREF crBorder, DWORD dwOpenSides);
