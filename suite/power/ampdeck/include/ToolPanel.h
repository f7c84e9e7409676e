// CToolPanel: the panel's strip of tool buttons and the host of the tool
// libraries. It loads each library once, by absolute path, asks it for one
// window per tool kind, shows and hides those windows itself and tears the
// libraries down in a fixed order when it is deleted.
#pragma once

#include "OrbBmp.h"
#include "OrbGDI.h"
#include "OrbUtility.h"
#include "PanelButton.h"
#include "PanelSettingsDlg.h"
#include "PwrPlugin.h"

// Entries of the window table: the six tool kinds, an unused one and the settings page.
const int kToolWindowCount = 8;
const int kSettingsEntry = 7;
const int kButtonCount = 8;

struct PanelButtonText {
    wchar_t szLine1[31];
    wchar_t szLine2[35];
};

enum PanelShape { SHAPE_PORTRAIT, SHAPE_LANDSCAPE, SHAPE_SQUARE };

class CToolPanel {
public:
    static CToolPanel* GetInstance();
    // The singleton, or NULL before it is made.
    static CToolPanel* Existing();
    static void DeleteInstance();

    void Build(HWND frame, int page);
    void Place();
    void LayoutSquare();
    void ToggleCollapsed();
    void ShowPage(int page);
    void OnKey(UINT key);
    void OnTap(int x, int y);
    void OnPaint(HWND wnd);
    // The whole panel as OnPaint shows it, drawn into dc at (0, 0).
    void Render(HDC dc, int width, int height);
    void ScrollForward();
    void ScrollBack();
    void PlaceToolWindow(HWND wnd);
    static INT_PTR CALLBACK PanelDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    static PanelShape Shape();
    // A logical length in pixels of the screen's density.
    static int Scaled(int length);

    HWND m_hWnd = nullptr;
    HWND m_hFrame = nullptr;
    COrbUtility m_Utility;
    COrbBmp m_bmpUp, m_bmpDown, m_bmpLeft, m_bmpRight, m_bmpStrip;
    CPanelButton m_CollapseButton;
    SHMENUBARINFO m_MenuBar = {};
    COLORREF m_crTop = 0x0079A9A9;
    COLORREF m_crBottom = 0x00FFFFFF;
    PanelButtonText m_Buttons[kButtonCount] = {};
    int m_nFirstVisible = 0;
    int m_nSelected = 1;
    int m_nCurrentPage = PAGE_NOT_SHOWN;
    HPEN m_hHighlightPen = nullptr;
    BOOL m_bCollapsed = FALSE;
    PwrModule m_Modules[SLOT_COUNT] = {};
    HWND m_hToolWindows[kToolWindowCount] = {};
    CPanelSettingsDlg m_SettingsDlg;

private:
    CToolPanel();
    ~CToolPanel();
    CToolPanel(const CToolPanel&) = delete;
    CToolPanel& operator=(const CToolPanel&) = delete;

    void FillButtons();
    void LoadImages(HDC dc);
    BOOL LoadTool(int slot, const wchar_t* path);
    void StartHelp();
    void DrawGradient(HDC dc, int width, int height);
    void DrawHighlight(COrbGDI& surface);
    void DrawButtons(HDC dc);
    void DrawArrows(HDC dc);
    void Invalidate();

    static CToolPanel* s_pInstance;
};
