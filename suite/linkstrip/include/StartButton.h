// CStartButton: the start button the launcher lays over the shell's start
// button in the task bar. A pen-down hands the tap on to the shell or opens
// the link menu, a grid of the first link tab's links; "TapNHold" says which
// of the two a plain tap does.
#pragma once

#include "OrbBmp.h"
#include "OrbGDI.h"

#include <ceplatform.h>

class CLink;
class CTabBar;

#define START_MAX_CELLS 100
#define IDM_START_FIRST_ROW 747

class CStartButton {
public:
    CStartButton() {}
    virtual ~CStartButton();
    CStartButton(const CStartButton&) = delete;
    CStartButton& operator=(const CStartButton&) = delete;

    HWND Show(HINSTANCE module, CTabBar* links);
    void Hide();
    void Refresh();
    HWND Window() const { return m_hWnd; }
    // The last menu's grid.
    int Columns() const { return m_nColumns; }
    int Rows() const { return m_nRows; }
    int CellCount() const;
    // The link menu at the button; returns when it closed.
    void ShowLinkMenu();

private:
    struct MenuCell {
        CLink* link;
        HICON icon;
    };

    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HWND hwnd, HDC dc);
    void OnPenDown(int x, int y);
    void DrawRow(const DRAWITEMSTRUCT& dis);
    void OnCommand(UINT id);
    void FreeCells();
    void Recapture();

    HWND m_hWnd = nullptr;
    HINSTANCE m_hModule = nullptr;
    ATOM m_atom = 0;
    BOOL m_bRecapture = TRUE;
    COrbGDI m_capture;
    CTabBar* m_pLinks = nullptr;
    int m_nColumns = 0, m_nRows = 0;
    COrbBmp m_startImage;
    MenuCell m_cells[START_MAX_CELLS] = {};
};
