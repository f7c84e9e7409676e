#include "TaskStartPage.h"

#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OptionsResource.h"

#include <algorithm>
#include <string>

namespace {

// The close timer's choices in minutes; a stored value not among them shows the last.
const int kCloseMinutes[] = {0, 1, 5, 10, 20, 30, 60, 120, 180};
const int kCloseChoices = sizeof(kCloseMinutes) / sizeof(kCloseMinutes[0]);

}  // namespace

void CTaskStartPage::EnableTaskControls(HWND hwnd, BOOL enable)
{
    for (int id : {IDC_TAP_X_CLOSES, IDC_SHOW_SYNC, IDC_AUTO_CLOSE_LABEL, IDC_AUTO_CLOSE_UNIT, IDC_AUTO_CLOSE})
        EnableWindow(GetDlgItem(hwnd, id), enable);
}

void CTaskStartPage::EnableStartControls(HWND hwnd, BOOL enable)
{
    for (int id : {IDC_TAP_N_HOLD, IDC_OLD_START})
        EnableWindow(GetDlgItem(hwnd, id), enable);
}

// The template's places, the note grown to the lines it needs at the page's
// width and everything below it moved down. Where the page is shorter than
// that (landscape and square screens) it scrolls: six boxes, a note and the
// minutes row need more than such a page has, even in two columns.
void CTaskStartPage::Layout(HWND hwnd)
{
    if (m_template.empty()) {
        for (HWND h = GetWindow(hwnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(h, &r);
            MapWindowPoints(nullptr, hwnd, (POINT*)&r, 2);
            m_template.push_back({h, r});
        }
    }
    RECT page;
    GetClientRect(hwnd, &page);
    const bool barShown = (GetWindowLongW(hwnd, GWL_STYLE) & WS_VSCROLL) != 0;
    const int fullWidth = page.right + (barShown ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const int margin = Scale(3);
    HWND note = GetDlgItem(hwnd, IDC_TASK_NOTE);
    // Twice: once as wide as the page, once beside the scroll bar if it needs one.
    int height = 0, grown = 0, width = fullWidth;
    for (int pass = 0; pass < 2; ++pass) {
        grown = 0;
        height = 0;
        for (const Placed& p : m_template) {
            if (p.control != note)
                continue;
            wchar_t text[512] = L"";
            GetWindowTextW(note, text, 512);
            HDC dc = GetDC(note);
            HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(note, WM_GETFONT, 0, 0));
            RECT need = {0, 0, std::min((int)(p.rect.right - p.rect.left), width - margin - (int)p.rect.left), 0};
            DrawTextW(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK);
            SelectObject(dc, old);
            ReleaseDC(note, dc);
            grown = std::max(0, (int)need.bottom - (int)(p.rect.bottom - p.rect.top));
        }
        for (const Placed& p : m_template)
            height = std::max(height, (int)p.rect.bottom + (p.control == note ? 0 : grown));
        height += margin;
        if (height <= page.bottom || pass == 1)
            break;
        width = fullWidth - GetSystemMetrics(SM_CXVSCROLL);
    }
    const bool scrolls = height > page.bottom;
    if (scrolls != barShown) {
        ShowScrollBar(hwnd, SB_VERT, scrolls);
        GetClientRect(hwnd, &page);
    }
    m_nScroll = scrolls ? std::min(std::max(m_nScroll, 0), height - (int)page.bottom) : 0;
    if (scrolls) {
        SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS};
        info.nMin = 0;
        info.nMax = height - 1;
        info.nPage = page.bottom;
        info.nPos = m_nScroll;
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    }
    int noteBottom = 0;
    for (const Placed& p : m_template)
        if (p.control == note)
            noteBottom = p.rect.bottom;
    for (const Placed& p : m_template) {
        RECT r = p.rect;
        if (p.control == note)
            r.bottom += grown;
        else if (r.top >= noteBottom)
            OffsetRect(&r, 0, grown);
        r.right = std::min((int)r.right, (int)page.right - margin);
        OffsetRect(&r, 0, -m_nScroll);
        wchar_t cls[16] = L"";
        GetClassNameW(p.control, cls, 16);
        // A combo box's height is that of its open list: it only moves.
        if (!_wcsicmp(cls, L"ComboBox"))
            SetWindowPos(p.control, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        else
            MoveWindow(p.control, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT CTaskStartPage::OnSize(HWND hwnd, WPARAM, LPARAM)
{
    Layout(hwnd);
    return 0;
}

LRESULT CTaskStartPage::OnVScroll(HWND hwnd, WPARAM wParam, LPARAM)
{
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    if (!GetScrollInfo(hwnd, SB_VERT, &info))
        return 0;
    const int line = Scale(16);
    int pos = info.nPos;
    switch (LOWORD(wParam)) {
    case SB_TOP:
        pos = info.nMin;
        break;
    case SB_BOTTOM:
        pos = info.nMax;
        break;
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_LINEDOWN:
        pos += line;
        break;
    case SB_PAGEUP:
        pos -= (int)info.nPage;
        break;
    case SB_PAGEDOWN:
        pos += (int)info.nPage;
        break;
    case SB_THUMBTRACK:
        pos = info.nTrackPos;
        break;
    case SB_THUMBPOSITION:
        pos = HIWORD(wParam);
        break;
    default:
        return 0;
    }
    m_nScroll = std::max(info.nMin, std::min(pos, info.nMax - (int)info.nPage + 1));
    Layout(hwnd);
    return 0;
}

LRESULT CTaskStartPage::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    InitOptionsDialog(hwnd);
    m_template.clear();
    m_nScroll = 0;
    CLauncherSettings& settings = LauncherShared().m_settings;
    CheckDlgButton(hwnd, IDC_TASK_BUTTON, settings.m_nCloseWindow != 0);
    CheckDlgButton(hwnd, IDC_TAP_X_CLOSES, settings.m_nTapXCloses != 0);
    CheckDlgButton(hwnd, IDC_SHOW_SYNC, settings.m_nShowSync != 0);
    EnableTaskControls(hwnd, settings.m_nCloseWindow != 0);
    CheckDlgButton(hwnd, IDC_SHOW_START, settings.m_nShowStart != 0);
    CheckDlgButton(hwnd, IDC_TAP_N_HOLD, settings.m_nTapNHold != 0);
    CheckDlgButton(hwnd, IDC_OLD_START, settings.m_nStartTransparent != 0);
    EnableStartControls(hwnd, settings.m_nShowStart != 0);

    HWND combo = GetDlgItem(hwnd, IDC_AUTO_CLOSE);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    int shown = kCloseChoices - 1;
    for (int i = 0; i < kCloseChoices; ++i) {
        int at = (int)SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)std::to_wstring(kCloseMinutes[i]).c_str());
        SendMessageW(combo, CB_SETITEMDATA, at, kCloseMinutes[i]);
        if (kCloseMinutes[i] == settings.m_nAutoCloseMinutes)
            shown = i;
    }
    SendMessageW(combo, CB_SETCURSEL, shown, 0);
    return 1;
}

LRESULT CTaskStartPage::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    CLauncherSettings& settings = LauncherShared().m_settings;
    int id = LOWORD(wParam);
    if (EndOnDialogKey(hwnd, id))
        return 1;
    switch (id) {
    case IDC_TASK_BUTTON:
        settings.m_nCloseWindow = IsChecked(hwnd, id);
        EnableTaskControls(hwnd, settings.m_nCloseWindow);
        break;
    case IDC_SHOW_START:
        settings.m_nShowStart = IsChecked(hwnd, id);
        EnableStartControls(hwnd, settings.m_nShowStart);
        break;
    case IDC_TAP_X_CLOSES:
        settings.m_nTapXCloses = IsChecked(hwnd, id);
        break;
    case IDC_SHOW_SYNC:
        settings.m_nShowSync = IsChecked(hwnd, id);
        break;
    case IDC_TAP_N_HOLD:
        settings.m_nTapNHold = IsChecked(hwnd, id);
        break;
    case IDC_OLD_START:
        settings.m_nStartTransparent = IsChecked(hwnd, id);
        break;
    case IDC_AUTO_CLOSE: {
        if (HIWORD(wParam) != CBN_SELCHANGE)
            return 0;
        int index = (int)SendDlgItemMessageW(hwnd, id, CB_GETCURSEL, 0, 0);
        if (index < 0)
            return 0;
        settings.m_nAutoCloseMinutes = (int)SendDlgItemMessageW(hwnd, id, CB_GETITEMDATA, index, 0);
        break;
    }
    default:
        return 0;
    }
    m_bChanged = TRUE;
    return 1;
}
