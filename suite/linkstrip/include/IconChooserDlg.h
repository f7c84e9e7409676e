// CIconChooserDlg: the launcher's large icon strip as a grid to pick from,
// with the program's own icon first when a program is known.
#pragma once

#include "OrbWnd.h"

#include <commctrl.h>

// The program's own icon, or no icon chosen.
#define ICON_OWN 255

class CIconChooserDlg : public COrbWnd {
public:
    CIconChooserDlg() {}
    ~CIconChooserDlg() override;

    // The chosen index; the given one when the dialog is cancelled.
    BYTE Choose(HWND parent, BYTE icon, const wchar_t* program, const wchar_t* parameters);

    HIMAGELIST m_hImages = nullptr;
    DWORD m_dwSelection = ICON_OWN;
    HICON m_hProgramIcon = nullptr;

protected:
    LRESULT OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
};
