// The device's own name, as the user set it.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

// String-table entry the running program gives for an unnamed device.
#define IDS_UNNAMED_DEVICE 32826

// HKLM "Ident" "Name"; the program's IDS_UNNAMED_DEVICE text when unset.
CString GetDeviceName();
