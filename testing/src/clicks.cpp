#include "testkit/clicks.h"

#include <commctrl.h>

namespace testkit {

void PostClick(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    if (c && IsWindowEnabled(c))
        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)c);
}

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
