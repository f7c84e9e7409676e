// COrbUtility: where the suite is installed, which platform generation runs,
// screen shape, time arithmetic, text and gradient drawing, folder cleanup and
// event sounds.
#pragma once

#include "QLCmnDefs.h"

class COrbString;

// Platform generation, from the running system's version.
enum PpcVersionType {
    PPC_VERSION_BELOW_3 = 0,   // major below 3
    PPC_VERSION_3_EARLY = 1,   // 3.0 below build 11000
    PPC_VERSION_3_LATE = 2,    // 3.x with minor above 0, or build 11000 and up
    PPC_VERSION_4_EARLY = 3,   // 4.20 and below
    PPC_VERSION_4_LATE = 4,    // 4.21 and up
    PPC_VERSION_5_AND_UP = 5,  // 5 and later
};

// Horizontal placement of text: 0 left edge at x, 1 centred on x, other values right edge at x.
typedef int AlignType;

class QLCMN_API COrbUtility {
public:
    COrbUtility();
    virtual ~COrbUtility();

    static COrbUtility* Instance();
    static COrbUtility* DeleteInstance();

    // System and files.
    int GetInstallDirectory(wchar_t* out);
    int GetStorageRoot(wchar_t* out);
    int GetModuleFolder(wchar_t* out);
    int IsFileValid(const wchar_t* path);
    int IsPhoneEdition();
    int GetOSVersion();
    float GetOSVersionNumber();
    double GetTimeDiff(SYSTEMTIME a, SYSTEMTIME b);
    int DeleteFolderContents(const wchar_t* folder);
    int PlayEventSound(int value, BOOL warning);

    // Screen.
    static int IsVGA();
    int IsLandscape();
    int IsSquareScreen();
    static void ShrinkRect(RECT& out, RECT& in, int n);

    // Drawing.
    void SetTextAttrib(int x, int y, int fontHeight, int fontWeight, const wchar_t* face, const wchar_t* text, HDC dc,
                       COLORREF colour, AlignType align, int angle, BOOL clearType);
    void DrawAlignedText(int x, int y, const wchar_t* text, HDC dc, HFONT font, COLORREF colour, AlignType align);
    static void AlphaBlendRect(BYTE* pixels, int& rowLength, int imageHeight, RECT& rect, COLORREF colour, UINT alpha);
    void TileBlt(HDC target, int left, int top, int right, int bottom, HDC source, int tileWidth, int tileHeight);
    int GradientFillRect(HDC dc, int left, int top, int right, int bottom, COLORREF from, COLORREF to);
    int DrawGradient(HDC dc, int left, int top, int right, int bottom, COLORREF from, COLORREF to, BOOL vertical);
    void DrawGradientFrame(HDC dc, int left, int top, int right, int bottom, HGDIOBJ body1, HGDIOBJ body2, HPEN frame);
    int DrawStripedBackground(HDC dc, HWND wnd, COLORREF c1, COLORREF c2, COLORREF c3, COLORREF c4);

    // The platform generation for a given version (what GetOSVersion answers).
    static int VersionType(DWORD major, DWORD minor, DWORD build);

private:
    COrbUtility(const COrbUtility&) = delete;
    COrbUtility& operator=(const COrbUtility&) = delete;
    int DeleteFolderContents(const wchar_t* folder, int depth);

    COrbString* m_pString;
    HMODULE m_hEventSound;
    FARPROC m_pfnPlayEventSoundScript;
    static COrbUtility* s_pInstance;
};
