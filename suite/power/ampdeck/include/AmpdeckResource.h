// Resource ids and window messages of the power panel.
#pragma once

// Strings (plain ids; 4 and 302 are read through the language selection).
#define IDS_AMPDECK_TITLE 1
#define IDS_AMPDECK_CLASS 3
#define IDS_SETTINGS_PROMPT 4
#define IDS_TOOLS 104
#define IDS_UNINSTALLED 302

// Resources.
#define IDI_AMPDECK 101
#define IDR_AMPDECK_BAR 102
#define IDD_ABOUT 103
#define IDD_TOOL_PANEL 105
#define IDD_PANEL_SETTINGS 107
#define IDB_ARROW_DOWN 116
#define IDB_ARROW_UP 117
#define IDB_ARROW_RIGHT 118
#define IDB_ARROW_LEFT 119
#define IDB_ARROW_RIGHT_HR 141
#define IDB_ARROW_UP_HR 142
#define IDB_ARROW_DOWN_HR 143
#define IDB_ARROW_LEFT_HR 144
#define IDR_TOOL_STRIP_HR 146
#define IDR_TOOL_STRIP 147
#define IDR_AMPDECK_ACCEL 3

// Commands and controls.
#define IDM_TOOLS 1001
#define IDM_ABOUT 1003
#define IDC_ABOUT_VERSION 1101
#define IDC_ABOUT_NOTICE 1102
#define IDC_SETTINGS_PROMPT 1002
#define IDC_BATTERY_OPTIONS 901
#define IDC_LAUNCHER_OPTIONS 903
#define IDC_LAUNCHER_OPTIONS2 904

// Messages: a second start hands its page to the running frame; the collapse
// button asks the panel to fold or unfold.
#define WM_PANEL_SHOWPAGE (WM_USER + 32)
#define WM_PANEL_TOGGLE (WM_USER + 300)
