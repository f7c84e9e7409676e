// The test agent: off unless CE_AGENT names a script file (or "1" for a bare
// event log). When on, it logs each dialog as it appears ("dialog <id> <hwnd>
// <caption>") to CE_AGENT_LOG (default: agent.log in the device folder),
// answers dialogs and message boxes from the script, and gives tests in the
// same process a listener, control reads and actions. When off, every entry
// returns after one cached check.
//
// Script lines (one rule each, used once, first match wins):
//   when dialog <id> appears: click <ctl>[, click <ctl>...]
//   when dialog <id> appears: check <ctl> | text <ctl> <text> | combo <ctl> <index> | end <code> | ok
//   when message box: answer <code>
//   when menu: choose <command> | dismiss
//   when dialog <id> appears: tray <icon id>   (taps the dialog's notification icon)
// "<id>" may be "*" for any dialog.
#pragma once

#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace ce {
namespace agent {

bool Enabled();

// Re-reads CE_AGENT, CE_AGENT_LOG and the script (tests switch them at run time).
void Reset();

// Reported by the dialog bridges and the class library's dialog.
void DialogCreated(HWND dlg, UINT templateId);
void DialogDestroyed(HWND dlg);

// The template id the agent saw for a dialog, 0 when unknown.
UINT TemplateId(HWND dlg);

// In-process driver: called (after the dialog's initialisation) for each dialog
// that appears, whether or not a script rule matched. Works also when the agent
// is off, so a test can drive dialogs without an environment switch.
using DialogListener = std::function<void(HWND dlg, UINT templateId)>;
void SetDialogListener(DialogListener listener);
// Told of each dialog with a template as it is created, from inside its
// creation (after its initialisation, before it may be shown): a dialog that
// opens and closes again before the listener above is called, as a popup of a
// short job does, is seen here. For recording; drive dialogs from the above.
void SetCreationListener(DialogListener listener);
// While the agent is off: system message boxes of the calling thread reach the
// listener too, with template id 0 (when it is on, they always do).
void ListenToMessageBoxes();

struct ControlState {
    bool exists = false;
    std::wstring text;
    int check = 0;
    bool enabled = false;
    bool visible = false;
    RECT rect = {};  // in the dialog's client coordinates
};
ControlState ReadControl(HWND dlg, int id);

// Actions, as a user would cause them (the notifications follow).
// A click needs a control a finger could reach: a missing, hidden or disabled
// one gets nothing, and the click gives false, logs the refusal
// ("refused\tclick <id> <why>") and tells the refusal listener.
bool Click(HWND dlg, int id);
// Told of each refused action: the control's id and why ("missing", "hidden",
// "disabled"). The test kit fails the running test from here.
using RefusalListener = std::function<void(int id, const std::wstring& why)>;
void SetRefusalListener(RefusalListener listener);
void SetCheck(HWND dlg, int id, int state);
void SetText(HWND dlg, int id, const std::wstring& text);
void SelectCombo(HWND dlg, int id, int index);
void PressCaptionOk(HWND dlg);
void EndWith(HWND dlg, INT_PTR code);

// Pop-up menus (TrackPopupMenu): each one shown is logged ("menu <items>")
// and reported with its items; a listener's or a script rule's answer takes
// the place of the user's, otherwise the menu opens as usual.
struct MenuItem {
    UINT id = 0;  // 0 for separators and sub-menus
    std::wstring text;
    bool checked = false;
    bool grayed = false;
    int depth = 0;  // 1 for the items of a sub-menu, and so on
};
struct PopupMenu {
    HWND owner = nullptr;
    std::vector<MenuItem> items;
};
// The menu's items, sub-menus' items following their entry.
std::vector<MenuItem> ReadMenu(HMENU menu);
// Answers: a command id chooses that item, 0 dismisses the menu, -1 lets it open.
using MenuListener = std::function<int(const PopupMenu& menu)>;
void SetMenuListener(MenuListener listener);
// What the redirected TrackPopupMenu runs.
BOOL TrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* rect);

// Taps an icon of this process's notification area (ce::TrayIcons): its
// window gets the callback message with the icon id and WM_LBUTTONDOWN, as
// from the device's shell. False when no window has an icon of that id.
bool TapTrayIcon(UINT id);

// PNG of a window (its client and frame as on screen) or of the simulated device screen.
bool CaptureWindow(HWND hwnd, const std::wstring& pngPath);
bool CaptureScreen(const std::wstring& pngPath);

}  // namespace agent
}  // namespace ce
