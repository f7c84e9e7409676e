// What the rule-set editor's three pages share: the header buttons and
// layout, the title naming the rule set, and the folder picker's options.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FSCollect.h"
#include "FlatButton.h"

#include <initializer_list>

namespace EditorPage {

// The header buttons Cancel, Back and Next, the layout with the page's rows
// and the editor's header icons, and the window title.
void Init(CDialog* pDlg, CFlatButton& btnCancel, CFlatButton& btnBack, CFlatButton& btnNext, DlgLayout& layout,
          UINT nTitle, std::initializer_list<DLGLAYOUTITEM> portrait, std::initializer_list<DLGLAYOUTITEM> landscape,
          std::initializer_list<DLGLAYOUTITEM> square);
// The title band: the page's title and "Rule set "name"".
void PaintTitle(CDialog* pDlg, const DlgLayout& layout, UINT nTitle, UINT nSubtitle, LPCWSTR pszName);
// Folders with the system, hidden, in-ROM and read-only bits shown.
DWORD FolderPickerOptions();

}  // namespace EditorPage
