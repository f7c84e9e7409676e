#include "testkit/placement.h"

#include "testkit/clicks.h"

#include <wchar.h>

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
