#include "testkit/textfit.h"

#include <commctrl.h>

namespace testkit {
namespace {

// What a button's frame and a check box's mark take from its width.
const int kPushButtonMargin = 4;
const int kCheckMarkWidth = 16;
// A list cell's text starts this far in and keeps as much clear at its end.
const int kCellMargin = 6;
// A combo box draws its chosen item inside the focus frame of its field.
const int kComboFieldMargin = 2;

std::wstring ClassOf(HWND h)
{
    wchar_t name[64] = L"";
    GetClassNameW(h, name, 64);
    return name;
}

std::wstring TextOf(HWND h)
{
    int n = GetWindowTextLengthW(h);
    std::wstring text(n + 1, L'\0');
    text.resize(GetWindowTextW(h, &text[0], n + 1));
    return text;
}

// The text's extent in the font (the control's own unless given): one line,
// or wrapped to width.
SIZE Measure(HWND control, const std::wstring& text, int wrapWidth, UINT format, HFONT font = NULL)
{
    HDC dc = GetDC(control);
    if (!font)
        font = (HFONT)SendMessageW(control, WM_GETFONT, 0, 0);
    // Another program's font handle means nothing here: its windows are
    // measured in the system's message font, which its system boxes use.
    HFONT borrowed = NULL;
    DWORD pid = 0;
    GetWindowThreadProcessId(control, &pid);
    if (pid != GetCurrentProcessId()) {
        NONCLIENTMETRICSW metrics = {sizeof metrics};
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            font = borrowed = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    HGDIOBJ old = SelectObject(dc, font);
    RECT r = {0, 0, wrapWidth > 0 ? wrapWidth : 0, 0};
    DrawTextW(dc, text.c_str(), (int)text.size(), &r,
              DT_CALCRECT | format | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    if (borrowed)
        DeleteObject(borrowed);
    ReleaseDC(control, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

std::wstring Describe(const std::wstring& what, const std::wstring& text, SIZE need, SIZE has)
{
    return what + L": \"" + text + L"\" needs " + std::to_wstring(need.cx) + L"x" + std::to_wstring(need.cy) +
           L", has " + std::to_wstring(has.cx) + L"x" + std::to_wstring(has.cy);
}

std::wstring Fault(HWND h, const std::wstring& what, const std::wstring& text, SIZE need, SIZE has)
{
    return std::to_wstring(GetDlgCtrlID(h)) + L" " + Describe(what, text, need, has);
}

// A wrapping text fits when no word is wider than the control and its lines
// are no taller than it; a single line when it is no wider.
bool Fits(HWND h, const std::wstring& text, SIZE room, bool wraps, UINT format, SIZE& need, HFONT font = NULL)
{
    if (!wraps) {
        need = Measure(h, text, 0, format, font);
        return need.cx <= room.cx;
    }
    need = Measure(h, text, room.cx, format, font);
    return need.cx <= room.cx && need.cy <= room.cy;
}

void CheckStatic(HWND h, std::vector<std::wstring>& faults)
{
    LONG style = GetWindowLongW(h, GWL_STYLE);
    LONG kind = style & SS_TYPEMASK;
    if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_LEFTNOWORDWRAP && kind != SS_SIMPLE)
        return;
    if (style & (SS_ENDELLIPSIS | SS_PATHELLIPSIS | SS_WORDELLIPSIS))
        return;  // shortened on purpose
    std::wstring text = TextOf(h);
    if (text.empty())
        return;
    RECT rc;
    GetClientRect(h, &rc);
    SIZE room = {rc.right, rc.bottom}, need;
    bool wraps = kind != SS_LEFTNOWORDWRAP && kind != SS_SIMPLE;
    if (!Fits(h, text, room, wraps, (style & SS_NOPREFIX) ? DT_NOPREFIX : 0, need))
        faults.push_back(Fault(h, L"static", text, need, room));
}

void CheckButton(HWND h, std::vector<std::wstring>& faults)
{
    LONG style = GetWindowLongW(h, GWL_STYLE);
    LONG kind = style & BS_TYPEMASK;
    int margin;
    bool wraps = (style & BS_MULTILINE) != 0;
    switch (kind) {
    case BS_OWNERDRAW:
        wraps = true;  // the project's drawn buttons wrap their captions
        margin = kPushButtonMargin;
        break;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        margin = kPushButtonMargin;
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        margin = kCheckMarkWidth;
        break;
    default:
        return;  // group boxes frame, their caption is a title
    }
    std::wstring text = TextOf(h);
    if (text.empty())
        return;
    RECT rc;
    GetClientRect(h, &rc);
    SIZE room = {rc.right - margin, rc.bottom}, need;
    if (!Fits(h, text, room, wraps, 0, need))
        faults.push_back(Fault(h, L"button", text, need, room));
}

// An edit field's text the program put there: a read-only field's, or one
// the user has not changed since it was set. A user's own long text scrolls,
// and so does a field with a scroll bar; a combo box's field is measured with
// its chosen item (CheckCombo).
void CheckEdit(HWND h, std::vector<std::wstring>& faults)
{
    LONG style = GetWindowLongW(h, GWL_STYLE);
    if (style & (ES_PASSWORD | WS_VSCROLL | WS_HSCROLL))
        return;
    if (!(style & ES_READONLY) && SendMessageW(h, EM_GETMODIFY, 0, 0))
        return;
    wchar_t parent[64] = L"";
    GetClassNameW(GetParent(h), parent, 64);
    if (_wcsicmp(parent, WC_COMBOBOXW) == 0)
        return;
    std::wstring text = TextOf(h);
    if (text.empty())
        return;
    // The formatting rectangle: the client area less the field's margins.
    RECT rc = {};
    SendMessageW(h, EM_GETRECT, 0, (LPARAM)&rc);
    SIZE room = {rc.right - rc.left, rc.bottom - rc.top}, need;
    if (!Fits(h, text, room, (style & ES_MULTILINE) != 0, DT_NOPREFIX | DT_EDITCONTROL, need))
        faults.push_back(Fault(h, L"edit", text, need, room));
}

// A combo box's field shows its chosen item: a value shown as a sliver beside
// the arrow reads as nothing. Text the user typed in a field is not an item,
// and a disabled box offers no choice (what it shows then is a notice).
void CheckCombo(HWND h, std::vector<std::wstring>& faults)
{
    if (!IsWindowEnabled(h))
        return;
    const int chosen = (int)SendMessageW(h, CB_GETCURSEL, 0, 0);
    if (chosen < 0)
        return;
    const int length = (int)SendMessageW(h, CB_GETLBTEXTLEN, chosen, 0);
    COMBOBOXINFO info = {sizeof(info)};
    if (length <= 0 || !GetComboBoxInfo(h, &info))
        return;
    std::wstring text(length + 1, L'\0');
    text.resize(SendMessageW(h, CB_GETLBTEXT, chosen, (LPARAM)&text[0]));
    SIZE room = {info.rcItem.right - info.rcItem.left - 2 * kComboFieldMargin, info.rcItem.bottom - info.rcItem.top},
         need;
    if (!Fits(h, text, room, false, DT_NOPREFIX, need))
        faults.push_back(Fault(h, L"combo box", text, need, room));
}

void CheckList(HWND h, std::vector<std::wstring>& faults)
{
    if ((GetWindowLongW(h, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT)
        return;
    HWND header = ListView_GetHeader(h);
    int columns = header ? Header_GetItemCount(header) : 0;
    int rows = ListView_GetItemCount(h);
    HIMAGELIST images = ListView_GetImageList(h, LVSIL_SMALL);
    int icon = 0, iconHeight = 0;
    if (images)
        ImageList_GetIconSize(images, &icon, &iconHeight);
    for (int c = 0; c < columns; ++c) {
        int width = ListView_GetColumnWidth(h, c);
        for (int r = 0; r < rows; ++r) {
            wchar_t buf[512] = L"";
            ListView_GetItemText(h, r, c, buf, 512);
            if (!buf[0])
                continue;
            int need = ListView_GetStringWidth(h, buf) + kCellMargin + (c == 0 ? icon : 0);
            if (need > width)
                faults.push_back(Fault(h, L"list cell " + std::to_wstring(r) + L"," + std::to_wstring(c), buf,
                                       SIZE{need, 0}, SIZE{width, 0}));
        }
    }
    // A heading the header shortens to "..." says nothing of its column.
    for (const std::wstring& cut : ClippedHeadings(h))
        faults.push_back(cut);
}

BOOL CALLBACK CheckChild(HWND h, LPARAM param)
{
    auto& faults = *reinterpret_cast<std::vector<std::wstring>*>(param);
    if (!IsWindowVisible(h))
        return TRUE;
    std::wstring cls = ClassOf(h);
    if (_wcsicmp(cls.c_str(), L"Static") == 0)
        CheckStatic(h, faults);
    else if (_wcsicmp(cls.c_str(), L"Button") == 0)
        CheckButton(h, faults);
    else if (_wcsicmp(cls.c_str(), L"Edit") == 0)
        CheckEdit(h, faults);
    else if (_wcsicmp(cls.c_str(), WC_COMBOBOXW) == 0)
        CheckCombo(h, faults);
    else if (_wcsicmp(cls.c_str(), WC_LISTVIEWW) == 0)
        CheckList(h, faults);
    return TRUE;
}

}  // namespace

std::wstring ClippedPaintedText(HWND window, const std::wstring& what, const std::wstring& text, HFONT font,
                                const RECT& room, bool wraps)
{
    if (text.empty())
        return L"";
    SIZE has = {room.right - room.left, room.bottom - room.top}, need;
    if (Fits(window, text, has, wraps, DT_NOPREFIX, need, font))
        return L"";
    return Describe(what, text, need, has);
}

std::vector<std::wstring> ClippedHeadings(HWND list)
{
    std::vector<std::wstring> faults;
    HWND header = ListView_GetHeader(list);
    int columns = header ? Header_GetItemCount(header) : 0;
    // The header keeps three edges clear at either side of a heading.
    const int margin = 6 * GetSystemMetrics(SM_CXEDGE);
    for (int c = 0; c < columns; ++c) {
        wchar_t buf[256] = L"";
        HDITEMW item = {};
        item.mask = HDI_TEXT;
        item.pszText = buf;
        item.cchTextMax = 256;
        Header_GetItem(header, c, &item);
        if (!buf[0])
            continue;
        SIZE need = Measure(header, buf, 0, DT_NOPREFIX);
        need.cx += margin;
        int width = ListView_GetColumnWidth(list, c);
        if (need.cx > width)
            faults.push_back(Fault(list, L"heading " + std::to_wstring(c), buf, SIZE{need.cx, 0}, SIZE{width, 0}));
    }
    return faults;
}

std::vector<std::wstring> CellsCutAtTheEdge(HWND list)
{
    std::vector<std::wstring> faults;
    HWND header = ListView_GetHeader(list);
    const int columns = header ? Header_GetItemCount(header) : 0, rows = ListView_GetItemCount(list);
    RECT client;
    GetClientRect(list, &client);
    for (int c = 0; c < columns; ++c) {
        LVCOLUMNW col = {LVCF_FMT};
        ListView_GetColumn(list, c, &col);
        for (int r = 0; r < rows; ++r) {
            wchar_t buf[512] = L"";
            ListView_GetItemText(list, r, c, buf, 512);
            RECT cell;
            if (!buf[0] || !ListView_GetSubItemRect(list, r, c, LVIR_LABEL, &cell))
                continue;
            const int width = ListView_GetStringWidth(list, buf);
            const int right = (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? cell.right - kCellMargin
                                                                                 : cell.left + kCellMargin + width;
            if (right - width < client.right && right > client.right)
                faults.push_back(std::to_wstring(GetDlgCtrlID(list)) + L" list cell " + std::to_wstring(r) + L"," +
                                 std::to_wstring(c) + L": \"" + buf + L"\" ends at " + std::to_wstring(right) +
                                 L", the list shows " + std::to_wstring(client.right));
        }
    }
    return faults;
}

std::vector<std::wstring> ClippedChoices(HWND combo)
{
    std::vector<std::wstring> faults;
    COMBOBOXINFO info = {sizeof(info)};
    if (!GetComboBoxInfo(combo, &info))
        return faults;
    SIZE room = {info.rcItem.right - info.rcItem.left, info.rcItem.bottom - info.rcItem.top};
    int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        int length = (int)SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        if (length <= 0)
            continue;
        std::wstring text(length + 1, L'\0');
        text.resize(SendMessageW(combo, CB_GETLBTEXT, i, (LPARAM)&text[0]));
        SIZE need;
        if (!Fits(combo, text, room, false, DT_NOPREFIX, need))
            faults.push_back(Fault(combo, L"choice " + std::to_wstring(i), text, need, room));
    }
    return faults;
}

std::vector<std::wstring> ClippedTexts(HWND window)
{
    std::vector<std::wstring> faults;
    EnumChildWindows(window, CheckChild, reinterpret_cast<LPARAM>(&faults));
    return faults;
}

}  // namespace testkit
