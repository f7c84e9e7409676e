// The collapse button: its two pre-rendered halves and its pen handling.
#include "PanelButton.h"

#include "testkit/pump.h"

#include <gtest/gtest.h>

namespace {

const UINT kClicked = WM_APP + 5;
const COLORREF kLight = 0x0089D4F6, kDark = 0x00517486, kOutline = RGB(0, 0, 0);

struct ButtonFixture {
    ButtonFixture()
    {
        parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr);
        button.SetColours(0x0033B4EF, 0x000082F8, kLight, kDark, kOutline, 1);
        button.Create(0, 0, 20, 10, L"-", parent, kClicked, 1, 0x007B7B7B, PANEL_LOOK_BEVELLED, nullptr);
    }
    ~ButtonFixture() { DestroyWindow(parent); }
    int Clicks()
    {
        int n = 0;
        MSG msg;
        while (PeekMessageW(&msg, parent, kClicked, kClicked, PM_REMOVE))
            n += msg.wParam == 1;
        return n;
    }
    HWND parent;
    CPanelButton button;
};

}  // namespace

TEST(PanelButton, RendersTheRaisedAndTheSunkenHalfIntoOneImage)
{
    ButtonFixture f;
    HDC image = f.button.GetImageDC();
    ASSERT_NE(image, nullptr);
    BITMAP bm = {};
    GetObjectW(GetCurrentObject(image, OBJ_BITMAP), sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 40);
    EXPECT_EQ(bm.bmHeight, 10);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    struct Pixel {
        const char* what;
        int x, y;
        COLORREF colour;
    } pixels[] = {
        {"normal top edge lit", 5, 1, kLight},
        {"normal left edge lit", 1, 5, kLight},
        {"normal bottom edge dark", 5, 8, kDark},
        {"normal right edge dark", 18, 5, kDark},
        {"pressed top edge dark", 25, 1, kDark},
        {"pressed left edge dark", 21, 5, kDark},
        {"pressed bottom edge lit", 25, 8, kLight},
        {"pressed right edge lit", 38, 5, kLight},
        {"divider", 19, 5, kOutline},
        {"divider", 20, 5, kOutline},
        {"outline", 0, 5, kOutline},
        {"outline", 39, 5, kOutline},
        {"outline", 10, 0, kOutline},
        {"outline", 30, 9, kOutline},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(GetPixel(image, p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
    // The normal half runs from colour A at the top toward B; the pressed half the other way.
    COLORREF normalTop = GetPixel(image, 10, 2), pressedTop = GetPixel(image, 30, 2);
    EXPECT_GT(GetGValue(normalTop), GetGValue(pressedTop));
}

TEST(PanelButton, PostsItsMessageOncePerClickInside)
{
    ButtonFixture f;
    struct Case {
        const char* name;
        POINT down, move, up;
        int clicks;
    } cases[] = {
        {"down and up inside", {5, 5}, {6, 5}, {10, 5}, 1},
        {"up outside", {5, 5}, {6, 5}, {30, 5}, 0},
        {"moved out and back before the up", {5, 5}, {30, 5}, {10, 5}, 0},
        {"down outside", {30, 5}, {30, 5}, {10, 5}, 0},
    };
    for (const Case& c : cases) {
        f.button.OnLButtonDown(c.down);
        f.button.OnMouseMove(c.move);
        f.button.OnLButtonUp(c.up);
        EXPECT_EQ(f.Clicks(), c.clicks) << c.name;
        EXPECT_FALSE(f.button.IsPressed()) << c.name;
    }
    EXPECT_EQ(f.button.Create(0, 0, 20, 10, L"", f.parent, kClicked, 1, 0, PANEL_LOOK_BEVELLED, nullptr), 0);
    EXPECT_EQ(f.button.GetImageDC(), nullptr);
}
