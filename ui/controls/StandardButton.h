// The standard buttons of the programs' dialogs: a caption from the string
// table and one icon for all states, by kind. The looks are the program's
// (ControlsHost.h). Layout tables, message boxes and the looks name a kind by
// the one code below.
#pragma once

#include "ceplatform.h"

// Standard-button kinds. A program gives looks to the kinds it uses.
enum {
    SB_NEXT = 7,
    SB_BACK = 8,
    SB_OK = 9,
    SB_YES = 10,
    SB_NO = 11,
    SB_YES_TO_ALL = 12,
    SB_NO_TO_ALL = 13,
    SB_CANCEL = 14,
    SB_CLOSE = 15,
    SB_REFRESH = 16,
    SB_REPORT = 17,
    SB_LEGEND = 18,
    SB_DEFRAGMENT = 19,
    SB_DELETE = 20,
    SB_INFO = 21,
    SB_ADD = 22,
    SB_ICON_ONLY = 23,  // an icon only: the button keeps its caption
    SB_TEST = 24,
    SB_CAPTURE = 25,
    SB_SELECT = 26,
    SB_BROWSE = 27,
};
// A layout table's kind field names a standard button only within these
// bounds; any other value (the tables write 0) means none.
#define SB_KIND_FIRST 7
#define SB_KIND_LAST 37

// One kind's look. A table ends with a kind of -1.
struct STANDARDBUTTONLOOK {
    int nKind;
    UINT nCaption;  // 0: the caption stays
    WORD nIconLo, nIconHi;  // 16 and 32 pixels
    UINT nAlign;  // of the icon: 0 left of the caption, 2 right of it
};

// Caption (unless kept), icon at 16 pixels (32 on high-resolution screens),
// the flat-look switch and the icon's side. FALSE for a kind the program has
// no look for: the button stays as it was. Icons and look need the
// CFlatButton bound to the control; a plain button gets its caption only.
BOOL InitStandardButton(HWND hButton, BOOL bKeepCaption, int nKind);
