// What every module dialog of tarnwell's tools shares without a common base
// class: the header buttons and their end codes, the layout flag word, the
// title band, and the repaint that ends a job run on the user-interface thread.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "ModuleDlgRes.h"
#include "StandardButton.h"

#include <initializer_list>

class CListCtrlEx;
class CFlatButton;

// End codes of a module page; IDCANCEL ends the module.
#define MODULE_END_NEXT 10835
#define MODULE_END_BACK 10836

// Portrait, landscape and square tables present; 480x640 and 640x480 scale them.
#define MODULE_LAYOUT_FLAGS 0x80000026

namespace ModuleDlg {

void EnableHeaderButtons(CWnd* pDlg, BOOL bEnable);

// The header buttons Cancel, Back and Next of a page.
struct HeaderButtons {
    CFlatButton* pCancel;
    CFlatButton* pBack;
    CFlatButton* pNext;
};
// Lays a page out with its own rows for portrait, landscape and square
// screens; with pHeader the standard row of header buttons follows them.
void InitLayout(CWnd* pDlg, DlgLayout& layout, UINT nIconLo, UINT nIconHi,
                std::initializer_list<DLGLAYOUTITEM> portrait, std::initializer_list<DLGLAYOUTITEM> landscape,
                std::initializer_list<DLGLAYOUTITEM> square, const HeaderButtons* pHeader);
// Paints the title band (style 2) in answer to WM_PAINT; with bSkipBand the
// paint is only validated, as inside an engine's notification.
void PaintTitle(CWnd* pDlg, const DlgLayout& layout, LPCWSTR pszTitle, LPCWSTR pszSubtitle, BOOL bSkipBand);
// The repaint after a job or a message box: erase, update, pump.
void Repaint(CWnd* pDlg);

// Creates the list's small image list (32 pixels on high-resolution screens)
// with one icon per row kind, in order: the first id of a pair on other
// screens, the second on high-resolution ones. A missing icon is replaced by
// the stock one of its kind, so that image n stays kind n.
struct ListIcon {
    UINT nIconLo, nIconHi;
    LPCWSTR pszStock;
};
void AddListIcons(CListCtrlEx& list, const ListIcon* pIcons, int nCount);

}  // namespace ModuleDlg
