// The bound edits of the filter dialogs: whole numbers of MHz only. A text
// that is no number never becomes a bound: the dialog warns about it as a
// bound out of its limits, and the profile keeps the value it had.
#pragma once

#include "afxwin.h"

// Exchanges one bound edit. Saving: the value when the text is a whole number
// (bNumber TRUE), else the value stays and bNumber is FALSE.
void DDX_Bound(CDataExchange* pDX, int nIDC, int& value, BOOL& bNumber);
