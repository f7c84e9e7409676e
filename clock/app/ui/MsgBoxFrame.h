// What corvanta's three message dialogs are given: its text and check box
// ids and the icons and sound of each kind.
#pragma once

#include "DlgMsgBoxBase.h"

extern const MSGBOXFRAME g_MsgBoxFrame;
