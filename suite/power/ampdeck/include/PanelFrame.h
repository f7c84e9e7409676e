// The panel program's frame: start page from the command line, the single
// instance rule, the frame window and the static object owning the panel.
#pragma once

#include <ceplatform.h>

class CToolPanel;

// The page a command line asks for: the whole line compared exactly.
int StartPageFromCommandLine(const wchar_t* commandLine);

// Creates the frame on the start page; FALSE when that fails or when a running
// panel was found and handed the page, so that this start ends.
BOOL InitInstance(HINSTANCE instance, int showCommand, int startPage);

// Moves the frame to fill the screen below the title bar (the menu bar stays
// hidden); false when it was there already.
bool FillBelowTitleBar(HWND frame);

LRESULT CALLBACK PanelFrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Lives from before WinMain to after it: knows the screen density and owns
// the panel, whose deletion tears the tool libraries down.
class CPanelHost {
public:
    CPanelHost();
    ~CPanelHost();
    CPanelHost(const CPanelHost&) = delete;
    CPanelHost& operator=(const CPanelHost&) = delete;

    void Init(HWND frame, int page);

    HWND m_hFrame = nullptr;
    CToolPanel* m_pPanel = nullptr;
};

extern CPanelHost g_PanelHost;
