// The Pocket PC shell subset (dialog and menu-bar set-up, input panel,
// tap-and-hold) and the device screen: its size, density, orientation and the
// dialog units that every layout depends on. Values are pinned in README.md.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <string>
#include <vector>

// Tool-help of the device comes with the shell header (the front header lists no file of its own).
#if __has_include("ce/toolhelp.h")
#include "ce/toolhelp.h"
#endif

// --- Dialog initialisation ---------------------------------------------------
#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU 0x0020

typedef struct tagSHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
} SHINITDLGINFO, *PSHINITDLGINFO;

#define SHDB_SHOW 0x0001
#define SHDB_HIDE 0x0002

#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020

typedef struct tagSHACTIVATEINFO {
    DWORD cbSize;
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fReserved : 29;
} SHACTIVATEINFO, *PSHACTIVATEINFO;

// --- Menu bar ------------------------------------------------------------------
#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

typedef struct tagSHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
} SHMENUBARINFO, *PSHMENUBARINFO;

#define SHCMBM_SETSUBMENU (WM_USER + 400)
#define SHCMBM_GETSUBMENU (WM_USER + 401)
#define SHCMBM_GETMENU (WM_USER + 402)

// Image value of a soft key without a picture, and a button without a popup.
#ifndef I_IMAGENONE
#define I_IMAGENONE (-2)
#endif
#define NOMENU 0xFFFF

// Class of the menu-bar window.
#define CE_MENUBAR_CLASS L"menu_worker"

// --- Input panel ------------------------------------------------------------------
#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001

typedef enum tagSIPSTATE {
    SIP_UP = 0,
    SIP_DOWN,
    SIP_FORCEDOWN,
    SIP_UNCHANGED,
    SIP_INPUTDIALOG,
} SIPSTATE;

// --- Gestures ----------------------------------------------------------------------
#define SHRG_RETURNCMD 0x00000001
#define SHRG_NOTIFYPARENT 0x00000002
#define SHRG_LONGDELAY 0x00000008
#define GN_CONTEXTMENU 1000
#define NM_RECOGNIZEGESTURE (0U - 16U)

typedef struct tagSHRGI {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown;
    DWORD dwFlags;
} SHRGINFO, *PSHRGINFO;

typedef struct tagNMRGINFO {
    NMHDR hdr;
    POINT ptAction;
    DWORD dwItemSpec;
} NMRGINFO, *PNMRGINFO;

// --- Display orientation (CE values; the desktop's DMDO_270 is 3) ------------------
#undef DMDO_0
#undef DMDO_90
#undef DMDO_180
#undef DMDO_270
#define DMDO_0 0
#define DMDO_90 1
#define DMDO_180 2
#define DMDO_270 4
#define CE_DM_DISPLAYORIENTATION 0x00800000L
#define CE_DM_DISPLAYQUERYORIENTATION 0x01000000L
#undef DM_DISPLAYORIENTATION
#define DM_DISPLAYORIENTATION CE_DM_DISPLAYORIENTATION
#define DM_DISPLAYQUERYORIENTATION CE_DM_DISPLAYQUERYORIENTATION
// wParam of the WM_SETTINGCHANGE that follows a rotation.
#define SETTINGCHANGE_RESET 0x3002

extern "C" {

BOOL WINAPI SHInitDialog(PSHINITDLGINFO info);
BOOL WINAPI SHDoneButton(HWND hwnd, DWORD state);
BOOL WINAPI SHFullScreen(HWND hwnd, DWORD state);
BOOL WINAPI SHHandleWMActivate(HWND hwnd, WPARAM wp, LPARAM lp, SHACTIVATEINFO* info, DWORD flags);
BOOL WINAPI SHHandleWMSettingChange(HWND hwnd, WPARAM wp, LPARAM lp, SHACTIVATEINFO* info);
BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info);
HWND WINAPI SHFindMenuBar(HWND parent);
BOOL WINAPI SipShowIM(DWORD flags);
BOOL WINAPI SHSipPreference(HWND hwnd, SIPSTATE state);
DWORD WINAPI SHRecognizeGesture(SHRGINFO* info);

int WINAPI ce_GetSystemMetrics(int index);
int WINAPI ce_GetDeviceCaps(HDC hdc, int index);
LONG WINAPI ce_GetDialogBaseUnits(void);
LONG WINAPI ce_ChangeDisplaySettingsExW(LPCWSTR device, LPDEVMODEW mode, HWND hwnd, DWORD flags, LPVOID param);
// Dialog resources with the device font mapping; the agent learns the template id.
INT_PTR WINAPI ce_DialogBoxParamW(HINSTANCE inst, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
HWND WINAPI ce_CreateDialogParamW(HINSTANCE inst, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
// The notification area: NIM_ADD, NIM_MODIFY and NIM_DELETE on this build's
// record (at least up to its tip); each change is recorded as
// "tray<TAB><add|modify|delete><TAB><id><TAB><callback message>".
BOOL WINAPI ce_Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);
// The system's message box, laid out for the device screen: in the middle of
// the work area (one without an owner opened off the device) and no wider.
int WINAPI ce_MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// Pop-up menus the test agent can read and answer.
BOOL WINAPI ce_TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

}  // extern "C"

namespace ce {

// The device screen as programs see it: the profile's [screen] Width, Height and
// Dpi (Dpi defaults to 192 when a side is longer than 320, else 96), with the
// current rotation applied. Outside a device: Wine's own screen.
struct ScreenInfo {
    int width = 240;
    int height = 320;
    int dpi = 96;
    DWORD orientation = DMDO_0;  // CE code
    DWORD supported = 7;         // mask of 90 (1), 180 (2), 270 (4); 0 = no rotation
    bool simulated = false;
};
ScreenInfo Screen();

// 1, or 2 at 192 dpi: the factor of every shell length (bars, work area).
int ScreenScale();

// What the screen's scale makes of a length Wine measured (a caption, a stock
// font's height): Wine sizes its own at the prefix's dpi, which a device made
// for a dense screen shares, so those are not scaled twice.
int WineToScreen(int length);

// Height of the top bar and of the menu bar: 26 pixels times the scale.
int BarHeight();

// (0, 26s) - (W, H - 26s): where full-screen dialogs go.
RECT WorkArea();

// A captioned window's caption drawn at the screen's density, as tall as the
// pages' own lengths are scaled; no change at 96 dpi or without a caption.
// Called before the window is sized.
void ScaleCaption(HWND hwnd);

// Pinned dialog base units for the current density (see README.md).
LONG DialogBaseUnits();

// A copy of a dialog template made ready for the device look: the template
// font ("System", "MS Shell Dlg" or any other face) becomes Tahoma at the size
// that gives the pinned base units at the screen's density, and the CE-only
// extended style bits are removed; the removed bits go to *ceExStyle. Works
// for both DLGTEMPLATE and DLGTEMPLATEEX. Empty when the template is malformed.
std::vector<BYTE> PrepareDialogTemplate(const void* tmpl, size_t size, DWORD* ceExStyle = nullptr);

// An icon of the notification area, as its window added it.
struct TrayIcon {
    HWND hwnd = nullptr;
    UINT id = 0;
    UINT callback = 0;  // message sent to the window when the icon is tapped
    HICON icon = nullptr;
    std::wstring tip;
};
// The icons this process keeps in the notification area, in the order they were added.
std::vector<TrayIcon> TrayIcons();

// Input panel calls made by this process (SipShowIM and SHSipPreference).
int SipCallCount();

// The next SHRecognizeGesture answer for this process: 1 hold, 0 tap, -1 real
// timing (the default). Used by the test agent.
void SetNextGesture(int gesture);

}  // namespace ce

#ifndef CE_SHELL_NO_REDIRECT
#undef GetSystemMetrics
#undef GetDeviceCaps
#undef GetDialogBaseUnits
#undef ChangeDisplaySettingsEx
#define GetSystemMetrics ce_GetSystemMetrics
#define GetDeviceCaps ce_GetDeviceCaps
#define GetDialogBaseUnits ce_GetDialogBaseUnits
#define ChangeDisplaySettingsEx ce_ChangeDisplaySettingsExW
#define ChangeDisplaySettingsExW ce_ChangeDisplaySettingsExW
#undef DialogBoxParam
#undef CreateDialogParam
#undef DialogBox
#undef CreateDialog
#define DialogBoxParam ce_DialogBoxParamW
#define DialogBoxParamW ce_DialogBoxParamW
#define CreateDialogParam ce_CreateDialogParamW
#define CreateDialogParamW ce_CreateDialogParamW
#define DialogBox(i, n, p, f) ce_DialogBoxParamW(i, n, p, f, 0)
#define CreateDialog(i, n, p, f) ce_CreateDialogParamW(i, n, p, f, 0)
#undef TrackPopupMenu
#define TrackPopupMenu ce_TrackPopupMenu
#undef MessageBoxW
#define MessageBoxW ce_MessageBoxW
#undef Shell_NotifyIcon
#define Shell_NotifyIcon ce_Shell_NotifyIconW
#define Shell_NotifyIconW ce_Shell_NotifyIconW
#endif
