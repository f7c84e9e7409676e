// COptionsPage: a page of the options dialog. It notes whether the user
// changed anything; the dialog keys end it as a dialog of its own.
#pragma once

#include "OrbWnd.h"

#include "OptionsResource.h"

class COptionsPage : public COrbWnd {
public:
    BOOL m_bChanged = FALSE;

protected:
    // OK, Cancel and Done end the page with that id; true when the id was one.
    static bool EndOnDialogKey(HWND hwnd, int id)
    {
        if (id != IDOK && id != IDCANCEL && id != IDC_DONE)
            return false;
        EndDialog(hwnd, id);
        return true;
    }
    static int IsChecked(HWND hwnd, int id) { return (int)SendDlgItemMessageW(hwnd, id, BM_GETCHECK, 0, 0) & 1; }
};
