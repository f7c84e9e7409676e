// Front header of the device platform: the Win32 API plus the device's own
// calls. Calls that exist on the desktop with other device behaviour are sent
// to the bridge by the redirect headers included at the end.
#pragma once

#include <windows.h>

// Device sizes of the CE base types that desktop headers lack.
#ifndef CE_MAX_PATH
#define CE_MAX_PATH MAX_PATH
#endif

#include "ce/device.h"
