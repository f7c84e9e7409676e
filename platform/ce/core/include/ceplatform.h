// Front header of the device platform: the Win32 API plus the device's own
// calls. Calls that exist on the desktop with other device behaviour are sent
// to the bridge by the component headers included below, each of which holds
// its own short redirect list (#define CreateFileW ce_CreateFileW and so on).
#pragma once

#include <windows.h>

#include "ce/device.h"

#if __has_include("ce/fs.h")
#include "ce/fs.h"
#endif
#if __has_include("ce/kernel.h")
#include "ce/kernel.h"
#endif
#if __has_include("ce/registry.h")
#include "ce/registry.h"
#endif
#if __has_include("ce/storage.h")
#include "ce/storage.h"
#endif
#if __has_include("ce/system.h")
#include "ce/system.h"
#endif
#if __has_include("ce/imaging.h")
#include "ce/imaging.h"
#endif
#if __has_include("ce/shell.h")
#include "ce/shell.h"
#endif
#if __has_include("ce/soc.h")
#include "ce/soc.h"
#endif
#if __has_include("ce/today.h")
#include "ce/today.h"
#endif
#if __has_include("ce/cpl.h")
#include "ce/cpl.h"
#endif
