// Dragging a list's column header to reorder it leaves the windows around the
// list as they were: the drag picture, drawn on the screen itself, leaves no
// rectangle behind over the page's painted title band. Reads the screen.
#include <gtest/gtest.h>

#include "ListCtrlEx.h"
#include "testkit/pump.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

const COLORREF kBand = RGB(0, 160, 0);
const int kBandHeight = 40;
const int kListTop = 50;

// A page with a painted band at its top, as the module pages have.
class CBandPage : public CDialog {
public:
    CBandPage() : CDialog(701, NULL) { m_bFullScreen = FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            RECT r;
            ::GetClientRect(m_hWnd, &r);
            r.bottom = kBandHeight;
            HBRUSH brush = ::CreateSolidBrush(kBand);
            ::FillRect(dc, &r, brush);
            ::DeleteObject(brush);
            ::EndPaint(m_hWnd, &ps);
            ++m_nPaints;
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    int m_nPaints = 0;
};

// Band pixels on the screen that are not the band's colour, as "x,y".
std::vector<std::wstring> SpoiltBandPixels(HWND page)
{
    RECT r;
    GetClientRect(page, &r);
    POINT origin = {0, 0};
    ClientToScreen(page, &origin);
    std::vector<std::wstring> spoilt;
    HDC screen = GetDC(nullptr);
    for (int y = 2; y < kBandHeight - 2; y += 4)
        for (int x = 2; x < r.right - 2; x += 4)
            if (GetPixel(screen, origin.x + x, origin.y + y) != kBand)
                spoilt.push_back(std::to_wstring(x) + L"," + std::to_wstring(y));
    ReleaseDC(nullptr, screen);
    return spoilt;
}

std::string Narrow(const std::vector<std::wstring>& v)
{
    std::string s;
    for (size_t i = 0; i < v.size() && i < 8; ++i)
        s += std::string(v[i].begin(), v[i].end()) + " ";
    return s + "(" + std::to_string(v.size()) + " in all)";
}

}  // namespace

TEST(HeaderDrag, LeavesNoRectangleOverTheTitleBand)
{
    CBandPage page;
    ASSERT_TRUE(page.Create(701, NULL));
    page.SetWindowPos(&CWnd::wndTop, 0, 0, 240, 260, SWP_SHOWWINDOW);
    ::SetForegroundWindow(page.m_hWnd);
    CListCtrlEx list;
    RECT rc = {0, kListTop, 240, 250};
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, rc, &page, 1071));
    list.SetAutoSizeColumns(FALSE);
    list.InsertColumn(0, L"Item:", LVCFMT_LEFT, 110);
    list.InsertColumn(1, L"Value:", LVCFMT_LEFT, 110);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    list.InsertItem(0, L"Files", 0);
    list.SetItemText(0, 1, L"12");
    ::UpdateWindow(page.m_hWnd);
    ASSERT_TRUE(testkit::PumpUntil([&] { return SpoiltBandPixels(page.m_hWnd).empty(); }))
        << "band before the drag: " << Narrow(SpoiltBandPixels(page.m_hWnd));

    // The first column's header taken to the second column's place, as a
    // stylus does: down, moves past the drag distance, up.
    HWND header = ListView_GetHeader(list.m_hWnd);
    const int y = 8;
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, y));
    for (int x = 50; x <= 200; x += 15)
        ::SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(200, y));

    int order[2] = {0, 0};
    ASSERT_TRUE(testkit::PumpUntil([&] {
        Header_GetOrderArray(header, 2, order);
        return order[0] == 1;
    })) << "the drag did not reorder the columns";
    // Whatever the drag drew is painted over again: the band reads whole.
    EXPECT_TRUE(testkit::PumpUntil([&] { return SpoiltBandPixels(page.m_hWnd).empty(); }, 10000))
        << "band after the drag: " << Narrow(SpoiltBandPixels(page.m_hWnd));
    page.DestroyWindow();
}
