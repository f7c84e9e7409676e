// The cells every speed list shows for a setting: each processor family's
// clock columns (headings, widths before screen scaling, texts of a packed
// setting) and the stored test results; and the lists' context menus.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "ListCtrlEx.h"

#include <string>
#include <vector>

// What a speed list row carries: its image (the image list's order) and, in
// its data, this bit while its setting is a favourite.
struct SpeedRow {
    enum Image { imgPassed = 0, imgFailed = 1, imgUntested = 2, imgFavorite = 3 };
    static constexpr DWORD FAVORITE_BIT = 0x80000000;
};

// Gives the list its small image list with the four row images.
void AttachRowImages(CListCtrlEx& list);

// What every list of these dialogs shares: sorting by a tapped column header,
// full-row select and header drag (and the extra extended styles), alternating
// row colours, and tap-and-hold menus (the item menu over a row, the other over
// empty space) whose commands go to the dialog.
void SetUpRowList(CListCtrlEx& list, CWnd* pDlg, UINT nItemMenu, UINT nListMenu, DWORD dwExtraStyle = 0);

// Widens the list's columns so that their headings (nRow -1) or the cells of
// row nRow read whole; a column never narrows.
void WidenColumnsToTexts(CListCtrlEx& list, int nRow);

struct SpeedColumn {
    UINT nHeading;  // string id
    int nWidth;
};

// Empty for a platform type without a driver.
std::vector<SpeedColumn> GetClockColumns(int nPlatform);
std::vector<std::wstring> GetClockCells(int nPlatform, DWORD dwSetting);
// The MIPS and Memory columns' width: narrower on the XScale lists.
int GetResultColumnWidth(int nPlatform);

// The SI, MIPS and Memory cells of a setting from its stored results: "N/A"
// three times for an untested (SI 0) or failed (SI -1) setting, and for a
// missing MIPS or Memory value. dwSI is the stored SI, 0 when absent.
std::vector<std::wstring> GetResultCells(DWORD dwSetting, DWORD& dwSI);

// Shows the list's context menu at the cursor on a right click: the item menu
// over a row, the other over empty space; the chosen command goes to the dialog.
void ShowListMenu(CWnd* pDlg, CListCtrl& list, UINT nItemMenu, UINT nListMenu);
