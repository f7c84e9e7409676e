// Screen modes, the high-resolution flag, the process-wide Tahoma font cache,
// HSV colour arithmetic, gradients and the dialog title band.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#include <vector>

// Screen modes of GetScreenMode.
enum {
    eScreenMode_Other = 0,
    eScreenMode_240x320 = 1,
    eScreenMode_320x240 = 2,
    eScreenMode_480x640 = 3,
    eScreenMode_640x480 = 4,
    eScreenMode_240x240 = 5,
    eScreenMode_480x480 = 6,
};

int GetScreenWidth();
int GetScreenHeight();
int GetScreenMode();
int IsHiResScreen();
int UpdateHiResFlag();
// Sets the flag as a layout pass does (from the program's mode table).
void SetHiResFlagForMode(int nMode);
int ScaleForScreen(int n);

// Packed font key bits (only bits 0-10 form the key).
#define PF_SIZE_MASK 0x3F
#define PF_NOFONT 0x40
#define PF_BOLD 0x80
#define PF_ITALIC 0x100
#define PF_UNDERLINE 0x200
#define PF_ROTATED 0x400
#define PF_KEY_MASK 0x7FF

class FontCache {
public:
    static HFONT GetFont(DWORD dwPackedFont, int = 0, int = 0, int = 0);
    static BOOL SetWindowFont(DWORD dwPackedFont, HWND hWnd);
    static void Clear();
    static void Release();
    static int Count();
};

COLORREF ShadeColor(COLORREF cr, int nPercent);
void RGBToHSV(float r, float g, float b, float& h, float& s, float& v);
void HSVToRGB(float h, float s, float v, float& r, float& g, float& b);
COLORREF AverageColor(COLORREF a, COLORREF b);
void FillGradient(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crStart, COLORREF crEnd);
void DrawGradientFrame(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crStart,
                       COLORREF crEnd);
// Fills with the colour shaded to half its brightness at one end.
void FillGradientToShade(HDC hdc, int left, int top, int right, int bottom, BOOL bUnused, COLORREF cr);
void FillShadedGradient(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF cr);
// Two gradient frames, an optional inner one (crInnerStart -1: none) and the
// fill drawn last over what lies inside it. The plain form is always vertical.
void DrawFramedGradient(HDC hdc, int left, int top, int right, int bottom, BOOL bUnused, COLORREF crFillEnd,
                        COLORREF crFillStart, COLORREF crFrameStart, COLORREF crFrameEnd, COLORREF crInnerStart,
                        COLORREF crInnerEnd);
void DrawFramedGradientEx(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crFillStart,
                          COLORREF crFillEnd, COLORREF crFrameStart, COLORREF crFrameEnd, COLORREF crInnerStart,
                          COLORREF crInnerEnd);
// A raised panel: face fill darkening away from the light, frames from the border colour.
void DrawShadedPanel(HDC hdc, int left, int top, int right, int bottom, BOOL bUnused, COLORREF crFace,
                     COLORREF crBorder);
void DrawShadedPanelEx(HDC hdc, int left, int top, int right, int bottom, BOOL bVertical, COLORREF crFace,
                       COLORREF crBorder);
void PaintDialogTitle(HWND hDlg, HDC hdc, LPCWSTR pszTitle, LPCWSTR pszSubtitle, HICON hIcon, int nStyle);

// A text of the title band as it was last painted in a window: the font, the
// room it was given and whether it wraps there. Painted texts are no controls,
// so whoever checks that a page reads whole asks for these.
struct TITLEBANDTEXT {
    CString strText;
    HFONT hFont = NULL;
    RECT rcRoom = {0, 0, 0, 0};
    BOOL bWraps = FALSE;
    // The line ends in "..." on purpose: two lines could not hold the text.
    BOOL bShortened = FALSE;
};
// FALSE when no title band was painted in the window.
BOOL GetPaintedTitleBand(HWND hDlg, TITLEBANDTEXT& title, TITLEBANDTEXT& subtitle);
// The same, one entry per painted line: the title, then the subtitle's lines.
BOOL GetPaintedTitleLines(HWND hDlg, std::vector<TITLEBANDTEXT>& lines);
// How many pixels wider than its line (the band left of the icon, in a client
// area of that width) the subtitle is; 0 when it fits.
int SubtitleShortfall(HWND hWnd, int nClientWidth, LPCWSTR pszSubtitle);
