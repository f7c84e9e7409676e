#include "testkit/clicks.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace testkit {

namespace {

// The control a finger could tap, or null (the test failed, naming it and why).
HWND Tappable(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    if (!c) {
        ADD_FAILURE() << "the tap on control " << id << " found it missing";
        return nullptr;
    }
    // The dialog itself may still be on its way to the screen.
    if (!(GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE)) {
        ADD_FAILURE() << "the tap on control " << id << " found it hidden";
        return nullptr;
    }
    if (!IsWindowEnabled(c)) {
        ADD_FAILURE() << "the tap on control " << id << " found it disabled";
        return nullptr;
    }
    return c;
}

}  // namespace

bool PostClick(HWND dlg, int id)
{
    HWND c = Tappable(dlg, id);
    if (c)
        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)c);
    return c != nullptr;
}

bool Click(HWND dlg, int id)
{
    HWND c = Tappable(dlg, id);
    if (!c)
        return false;
    // A button takes the tap itself, so a check box turns over as under a
    // finger; other controls only tell the dialog.
    wchar_t szClass[16] = L"";
    GetClassNameW(c, szClass, 16);
    if (_wcsicmp(szClass, L"Button") == 0)
        SendMessageW(c, BM_CLICK, 0, 0);
    else
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)c);
    return true;
}

bool Tick(HWND dlg, int id, bool bOn)
{
    const UINT wanted = bOn ? BST_CHECKED : BST_UNCHECKED;
    if (IsDlgButtonChecked(dlg, id) == wanted)
        return true;
    if (!Click(dlg, id))
        return false;
    if (IsDlgButtonChecked(dlg, id) != wanted) {
        ADD_FAILURE() << "control " << id << " did not turn " << (bOn ? "on" : "off") << " under a tap";
        return false;
    }
    return true;
}

void SendCommand(HWND wnd, UINT command) { SendMessageW(wnd, WM_COMMAND, MAKEWPARAM(command, 0), 0); }

void PostCommand(HWND wnd, UINT command) { PostMessageW(wnd, WM_COMMAND, MAKEWPARAM(command, 0), 0); }

std::wstring ItemText(HWND list, int row, int column)
{
    wchar_t buf[512] = L"";
    ListView_GetItemText(list, row, column, buf, 512);
    return buf;
}

std::vector<std::wstring> ListTexts(HWND list, int column)
{
    std::vector<std::wstring> rows;
    int n = ListView_GetItemCount(list);
    for (int i = 0; i < n; ++i)
        rows.push_back(ItemText(list, i, column));
    return rows;
}

int FindRow(HWND list, const std::wstring& text)
{
    std::vector<std::wstring> rows = ListTexts(list);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == text)
            return (int)i;
    return -1;
}

void SelectRow(HWND list, int row)
{
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

bool TapAt(POINT screen)
{
    if (!SetCursorPos(screen.x, screen.y))
        return false;
    INPUT pen[2] = {};
    pen[0].type = pen[1].type = INPUT_MOUSE;
    pen[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    pen[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(2, pen, sizeof(INPUT)) == 2;
}

bool ReachableAtCentre(HWND control)
{
    RECT rc;
    if (!GetWindowRect(control, &rc))
        return false;
    const POINT ptCentre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // A part of the control (a combo box's edit) counts as the control.
    const HWND hit = WindowFromPoint(ptCentre);
    return hit == control || (hit && IsChild(control, hit));
}

}  // namespace testkit
