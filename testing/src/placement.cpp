#include "testkit/placement.h"

#include "testkit/clicks.h"

#include <wchar.h>

#include <algorithm>
#include <utility>

namespace testkit {
namespace {

std::wstring ClassOf(HWND h)
{
    wchar_t name[64] = L"";
    GetClassNameW(h, name, 64);
    return name;
}

bool IsGroupBox(HWND h)
{
    return _wcsicmp(ClassOf(h).c_str(), L"Button") == 0 && (GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

std::wstring Name(HWND h) { return std::to_wstring(GetDlgCtrlID(h)) + L" " + ClassOf(h); }

std::wstring RectText(const RECT& r)
{
    return L"(" + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L")-(" + std::to_wstring(r.right) + L"," +
           std::to_wstring(r.bottom) + L")";
}

bool Within(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A label, a group box or a disabled control takes no tap itself: the tap
// falls through to the page, so it is enough that nothing lies over it.
bool LandsOn(HWND control, const RECT& rc)
{
    if (ReachableAtCentre(control))
        return true;
    HWND parent = GetParent(control);
    POINT pt = Centre(rc);
    if (WindowFromPoint(pt) != parent)
        return false;
    ScreenToClient(parent, &pt);
    return ChildWindowFromPointEx(parent, pt, CWP_SKIPINVISIBLE) == control;
}

}  // namespace

std::vector<std::wstring> PlacementFaults(HWND page, const RECT* screen)
{
    std::vector<std::wstring> faults;
    RECT shape;
    if (screen)
        shape = *screen;
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &shape, 0);
    RECT client;
    GetClientRect(page, &client);
    MapWindowPoints(page, nullptr, reinterpret_cast<POINT*>(&client), 2);

    std::vector<HWND> controls;
    std::vector<RECT> rects;
    for (HWND h = GetWindow(page, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        RECT r;
        if (!IsWindowVisible(h) || !GetWindowRect(h, &r) || IsRectEmpty(&r))
            continue;
        controls.push_back(h);
        rects.push_back(r);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        const RECT& r = rects[i];
        if (!Within(r, shape))
            faults.push_back(Name(controls[i]) + L": " + RectText(r) + L" not wholly on the screen " + RectText(shape));
        if (!Within(r, client))
            faults.push_back(Name(controls[i]) + L": " + RectText(r) + L" not wholly inside its page " +
                             RectText(client));
        for (size_t j = i + 1; j < controls.size(); ++j) {
            RECT both;
            if (!IntersectRect(&both, &r, &rects[j]))
                continue;
            if ((IsGroupBox(controls[i]) && Within(rects[j], r)) || (IsGroupBox(controls[j]) && Within(r, rects[j])))
                continue;
            faults.push_back(Name(controls[i]) + L" " + RectText(r) + L" overlaps " + Name(controls[j]) + L" " +
                             RectText(rects[j]));
        }
        // Only a centre on the screen can be tapped; off it the fault above says why.
        POINT c = Centre(r);
        if (PtInRect(&shape, c) && !LandsOn(controls[i], r))
            faults.push_back(Name(controls[i]) + L": a tap at its centre lands elsewhere");
    }
    return faults;
}

namespace {

// The controls in reading order: bands (rows, or columns) of controls that
// start before the band's narrowest member ends (a full-width row above two
// columns joins the first column), each band in order along it.
std::vector<int> ReadOrder(const std::vector<std::pair<int, RECT>>& controls, bool columns)
{
    auto start = [columns](const RECT& r) { return columns ? r.left : r.top; };
    auto end = [columns](const RECT& r) { return columns ? r.right : r.bottom; };
    auto along = [columns](const RECT& r) { return columns ? r.top : r.left; };
    std::vector<std::pair<int, RECT>> sorted = controls;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const std::pair<int, RECT>& a, const std::pair<int, RECT>& b) {
        return start(a.second) < start(b.second);
    });
    std::vector<std::pair<std::pair<int, int>, int>> keyed;  // (band, position) -> id
    int band = -1, bandEnd = 0;
    for (const auto& c : sorted) {
        if (band < 0 || start(c.second) >= bandEnd) {
            ++band;
            bandEnd = end(c.second);
        }
        bandEnd = std::min(bandEnd, (int)end(c.second));
        keyed.push_back({{band, along(c.second)}, c.first});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> ids;
    for (const auto& k : keyed)
        ids.push_back(k.second);
    return ids;
}

}  // namespace

std::wstring ReadingOrderFault(HWND page, const std::vector<int>& ids)
{
    std::vector<std::pair<int, RECT>> controls;
    std::vector<int> expected;
    for (int id : ids) {
        HWND h = GetDlgItem(page, id);
        RECT r;
        if (!h || !IsWindowVisible(h) || !GetWindowRect(h, &r) || IsRectEmpty(&r))
            continue;
        controls.push_back({id, r});
        expected.push_back(id);
    }
    std::vector<int> rows = ReadOrder(controls, false);
    if (rows == expected || ReadOrder(controls, true) == expected)
        return L"";
    std::wstring text = L"the controls read";
    for (int id : rows)
        text += L" " + std::to_wstring(id);
    text += L" by rows, not";
    for (int id : expected)
        text += L" " + std::to_wstring(id);
    return text;
}

bool InFront(HWND window)
{
    RECT r;
    if (!IsWindowVisible(window) || !GetWindowRect(window, &r) || IsRectEmpty(&r))
        return false;
    HWND hit = WindowFromPoint(Centre(r));
    return hit == window || IsChild(window, hit);
}

std::vector<HWND> Descendants(HWND window)
{
    std::vector<HWND> windows;
    EnumChildWindows(
        window,
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

void ShowOnScreen(HWND window)
{
    if (window)
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

std::vector<std::wstring> BlankControls(HWND page)
{
    std::vector<std::wstring> faults;
    ShowOnScreen(page);
    std::vector<HWND> controls = Descendants(page);
    HDC screen = GetDC(nullptr);
    for (HWND h : controls) {
        RECT r;
        if (!IsWindowVisible(h) || GetWindowTextLengthW(h) == 0 || !GetWindowRect(h, &r) || IsRectEmpty(&r))
            continue;
        // One scrolled out of its window's view is not on the screen to be seen.
        RECT parent;
        GetClientRect(GetParent(h), &parent);
        MapWindowPoints(GetParent(h), nullptr, (POINT*)&parent, 2);
        if (!Within(r, parent))
            continue;
        const int w = r.right - r.left, ht = r.bottom - r.top;
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -ht, 1, 32, BI_RGB};
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC mem = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(mem, bmp);
        bool copied = bmp && BitBlt(mem, 0, 0, w, ht, screen, r.left, r.top, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        bool oneColour = copied;
        if (copied) {
            const DWORD* px = static_cast<const DWORD*>(bits);
            for (int i = 1; i < w * ht && oneColour; ++i)
                oneColour = (px[i] & 0xFFFFFF) == (px[0] & 0xFFFFFF);
        }
        if (bmp)
            DeleteObject(bmp);
        if (oneColour)
            faults.push_back(Name(h) + L": " + RectText(r) + L" shows nothing on the screen");
    }
    ReleaseDC(nullptr, screen);
    return faults;
}

bool TapAtCentre(HWND control)
{
    if (!control || !IsWindow(control) || !IsWindowVisible(control) || !IsWindowEnabled(control) ||
        !ReachableAtCentre(control))
        return false;
    RECT rc;
    GetWindowRect(control, &rc);
    POINT pt = Centre(rc);
    // What lies there takes the pen: the control or a part of it (a combo box's edit).
    HWND target = WindowFromPoint(pt);
    ScreenToClient(target, &pt);
    const LPARAM at = MAKELPARAM(pt.x, pt.y);
    SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (IsWindow(target))
        SendMessageW(target, WM_LBUTTONUP, 0, at);
    return true;
}

}  // namespace testkit
