#include "testkit/shapes.h"

#include "ce/agent.h"
#include "ce/shell.h"
#include "testkit/caption.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"
#include "testkit/textfit.h"

#include <commctrl.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace testkit {

const ScreenShape kScreenShapes[4] = {
    {240, 320, L"240x320"}, {320, 240, L"320x240"}, {240, 240, L"240x240"}, {480, 640, L"480x640"}};

CScreenShape::CScreenShape(const ScreenShape& shape) { WriteDeviceProfile(ScreenProfile(shape.width, shape.height)); }

CScreenShape::~CScreenShape() { WriteDeviceProfile(ScreenProfile(240, 320)); }

namespace {

std::wstring ClassOf(HWND h)
{
    wchar_t name[64] = L"";
    GetClassNameW(h, name, 64);
    return name;
}

bool IsGroupBox(HWND h)
{
    return !_wcsicmp(ClassOf(h).c_str(), L"Button") && (GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Labels, frames and the pages that hold controls take no taps themselves.
bool TakesTaps(HWND h)
{
    std::wstring cls = ClassOf(h);
    return IsWindowEnabled(h) && _wcsicmp(cls.c_str(), L"Static") && _wcsicmp(cls.c_str(), L"#32770") && !IsGroupBox(h);
}

// Visible all the way up to the page.
bool Shown(HWND h, HWND page)
{
    for (; h && h != page; h = GetParent(h))
        if (!(GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE))
            return false;
    return true;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::wstring Name(HWND h)
{
    wchar_t text[64] = L"";
    GetWindowTextW(h, text, 64);
    return std::to_wstring(GetDlgCtrlID(h)) + L" " + ClassOf(h) + L" \"" + text + L"\"";
}

std::wstring Where(const RECT& r)
{
    return L"(" + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L")-(" + std::to_wstring(r.right) + L"," +
           std::to_wstring(r.bottom) + L")";
}

// The nearest window between the control and the page that scrolls up and down.
HWND ScrollingParent(HWND h, HWND page)
{
    for (HWND p = GetParent(h); p && p != page; p = GetParent(p))
        if (GetWindowLongW(p, GWL_STYLE) & WS_VSCROLL)
            return p;
    return nullptr;
}

RECT ClientOnScreen(HWND h)
{
    RECT r;
    GetClientRect(h, &r);
    MapWindowPoints(h, nullptr, (POINT*)&r, 2);
    return r;
}

// Scrolls the window as a person would drag its bar, until the rectangle's top
// is at the top of its client area (or the end of the range is reached).
void ScrollTo(HWND scroller, const RECT& r)
{
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    if (!GetScrollInfo(scroller, SB_VERT, &info))
        return;
    int pos = info.nPos + (r.top - ClientOnScreen(scroller).top);
    pos = std::max(info.nMin, std::min(pos, info.nMax - (int)info.nPage + 1));
    SendMessageW(scroller, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
}

}  // namespace

std::vector<std::wstring> PageProblems(HWND page)
{
    std::vector<std::wstring> problems;
    ce::ScreenInfo info = ce::Screen();
    RECT screen = {0, 0, info.width, info.height};
    RECT room;
    GetClientRect(page, &room);
    MapWindowPoints(page, nullptr, (POINT*)&room, 2);

    std::vector<HWND> controls = Descendants(page);
    std::vector<HWND> shown, scrolled;
    for (HWND h : controls) {
        RECT r;
        if (!Shown(h, page) || !GetWindowRect(h, &r) || IsRectEmpty(&r))
            continue;
        shown.push_back(h);
        // A control of a page that scrolls is judged where scrolling brings it.
        HWND scroller = ScrollingParent(h, page);
        if (scroller && !Inside(r, ClientOnScreen(scroller))) {
            if (std::find(scrolled.begin(), scrolled.end(), scroller) == scrolled.end())
                scrolled.push_back(scroller);
            ScrollTo(scroller, r);
            GetWindowRect(h, &r);
            if (!Inside(r, ClientOnScreen(scroller))) {
                problems.push_back(Name(h) + L": not wholly shown even when its page scrolls, at " + Where(r));
                continue;
            }
        }
        if (!Inside(r, screen))
            problems.push_back(Name(h) + L": off the screen at " + Where(r));
        else if (!Inside(r, room))
            problems.push_back(Name(h) + L": outside its page " + Where(room) + L" at " + Where(r));
        else if (TakesTaps(h)) {
            POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            HWND hit = WindowFromPoint(centre);
            if (hit != h && !IsChild(h, hit))
                problems.push_back(Name(h) + L": a tap at its centre reaches " + (hit ? Name(hit) : L"nothing"));
        }
    }
    for (HWND scroller : scrolled)
        SendMessageW(scroller, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    // Controls side by side in the same window never lie on top of each other.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            HWND a = shown[i], b = shown[j];
            if (GetParent(a) != GetParent(b) || IsGroupBox(a) || IsGroupBox(b))
                continue;
            RECT ra, rb, both;
            GetWindowRect(a, &ra);
            GetWindowRect(b, &rb);
            if (IntersectRect(&both, &ra, &rb))
                problems.push_back(Name(a) + L" " + Where(ra) + L" and " + Name(b) + L" " + Where(rb) + L" overlap");
        }
    for (const std::wstring& cut : ClippedTexts(page))
        problems.push_back(L"text cut: " + cut);
    for (const std::wstring& blank : BlankControls(page))
        problems.push_back(blank);
    const std::wstring thin = ThinCaption(page);
    if (!thin.empty())
        problems.push_back(thin);
    return problems;
}

bool KeepShapeShot(HWND window, const std::wstring& name)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string folder = test ? std::string(test->test_suite_name()) + "." + test->name() : "shapes";
    ShowOnScreen(window);
    // What that painting queued (a box's controls drawn again over its
    // frame) reaches the screen first: else the picture lacks them.
    PumpMessages();
    return ce::agent::CaptureScreen(Artifact(FromUtf8(folder) + L"\\" + name + L".png"));
}

}  // namespace testkit
