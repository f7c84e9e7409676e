// A plug-in library as a Today item or a program's shared library is one: it
// shows dialogs from its own resources and asks the shell for gestures. The
// test loads it and drives what it shows.
#pragma once

#include <windows.h>

#define PLUGIN_LIBRARY L"agent_plugin.dll"

// Dialog template and controls of the plug-in's dialog.
#define IDD_PLUGIN_ASK 600
#define IDC_PLUGIN_NAME 1101     // edit: the name to give back
#define IDC_PLUGIN_HOLD 1102     // button: asks the shell whether the tap was a hold
#define IDC_PLUGIN_GESTURE 1103  // static: "none", then "hold" or "tap"

#ifndef RC_INVOKED
// What the dialog held when OK closed it.
struct PluginAnswer {
    wchar_t name[64];
    wchar_t gesture[16];
};

// Shows the dialog modally; returns its end code (IDOK, IDCANCEL, or -5 when
// nobody answered it within a minute) and fills the answer on IDOK.
typedef INT_PTR(WINAPI* PFN_PluginAsk)(HWND parent, PluginAnswer* answer);
#define PLUGIN_ASK "PluginAsk"

// FindFirstFile made inside the plug-in: the handle belongs to the process.
typedef HANDLE(WINAPI* PFN_PluginFindFirst)(LPCWSTR pattern, WIN32_FIND_DATAW* data);
#define PLUGIN_FIND_FIRST "PluginFindFirst"
#endif
