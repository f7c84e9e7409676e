// Control-panel applets: libraries exporting "CPlApplet". The device adds one
// message to the desktop's set: the applet's identifying name.
#pragma once

#include <windows.h>
#include <cpl.h>

// lParam2: a buffer of MAX_PATH characters for the applet's identifying name.
#define CPL_IDNAME 100

typedef LONG(APIENTRY* PFN_CPlApplet)(HWND hwnd, UINT msg, LPARAM lParam1, LPARAM lParam2);
