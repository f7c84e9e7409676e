// The standard buttons of corvanta's dialogs: a caption from the string table
// and one icon for all states, by button code.
#pragma once

#include "ceplatform.h"

class CFlatButton;

// Standard-button codes.
enum {
    SB_OK = 9,
    SB_YES = 10,
    SB_NO = 11,
    SB_YES_TO_ALL = 12,
    SB_NO_TO_ALL = 13,
    SB_CANCEL = 14,
    SB_CLOSE = 15,
    SB_REFRESH = 16,
    SB_ADD = 22,
    SB_TEST = 24,
    SB_CAPTURE = 25,
    SB_SELECT = 26,
    SB_BROWSE = 27,
};

// Caption (unless kept), icon at 16 pixels (32 on high-resolution screens),
// the flat-look setting and the icon left of the caption. 0 for a code
// without a standard look: the button stays as it was.
int InitStandardButton(CFlatButton& button, int nCode, BOOL bKeepCaption);
