// The favourites as rows of a speed list: the running family's columns, one
// row per favourite with its clocks, stored results and image, and the row
// data that names the favourite whatever the list's order.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "ListCtrlEx.h"

#include <string>

// The clock columns of the running family, then SI, MIPS and Memory; the
// OMAP status column when asked, each wide enough for its heading. No
// columns without a driver.
void InsertFavoriteColumns(CListCtrlEx& list, BOOL bOmapStatus);

// Row i for favourite i; its data is i + nDataBase, with the favourite bit on
// the families whose rows carry it. The OMAP status cell when asked.
void FillFavoriteRows(CListCtrlEx& list, int nDataBase, BOOL bOmapStatus);

// The favourite a row's data names (the favourite bit ignored), -1 for none.
int FavoriteOfRowData(DWORD_PTR dwData, int nDataBase);
