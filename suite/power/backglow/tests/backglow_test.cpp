// The light page through the library's exports, as the power panel uses
// them: steady white, the blinking warning light, the advice in the chosen
// language, and a teardown that leaves the host's message loop running.
#include "BackglowResource.h"

#include <ceplatform.h>

#include "ce/agent.h"

#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);
const UINT_PTR kBlinkTimer = 100;

typedef HWND(WINAPI* CreateFn)(HWND, int);
typedef int(WINAPI* ShowFn)(BOOL);
typedef int(WINAPI* PlainFn)();

// The pixels of a window's band of rows, read through a 32-bit bitmap.
std::vector<DWORD> Band(HDC source, int width, int top, int bottom)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -(bottom - top);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = CreateCompatibleDC(source);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, width, bottom - top, source, 0, top, SRCCOPY);
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + width * (bottom - top));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
    return pixels;
}

int Scaled(int pixels)
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return (pixels * dpi + 48) / 96;
}

// The advice band as the steady page draws `text`: black on white, centred
// below the page's top margin.
std::vector<DWORD> AdviceAsDrawn(HWND page, const std::wstring& text, int top, int bottom)
{
    RECT rc;
    GetClientRect(page, &rc);
    HDC dc = GetDC(page);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
    HGDIOBJ old = SelectObject(mem, bitmap);
    FillRect(mem, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(mem, kBlack);
    SetBkColor(mem, kWhite);
    RECT area = {Scaled(15), Scaled(100), rc.right - Scaled(15), rc.bottom};
    DrawTextW(mem, text.c_str(), -1, &area, DT_CENTER);
    std::vector<DWORD> pixels = Band(mem, rc.right, top, bottom);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(page, dc);
    return pixels;
}

// The device's language choice for one test, put back as it was after it:
// the device's registry is shared by the tests that follow.
class LocaleChoice {
public:
    LocaleChoice()
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Nexalor\\QLX", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_hKey,
                        nullptr);
        DWORD size = sizeof(m_dwOld);
        m_bHadOld = RegQueryValueExW(m_hKey, L"Locale", nullptr, nullptr, (BYTE*)&m_dwOld, &size) == ERROR_SUCCESS;
    }
    ~LocaleChoice()
    {
        if (m_bHadOld)
            Set(m_dwOld);
        else
            RegDeleteValueW(m_hKey, L"Locale");
        RegCloseKey(m_hKey);
    }
    void Set(DWORD language) { RegSetValueExW(m_hKey, L"Locale", 0, REG_DWORD, (const BYTE*)&language, sizeof(DWORD)); }

private:
    HKEY m_hKey = nullptr;
    DWORD m_dwOld = 0;
    bool m_bHadOld = false;
};

class Backglow : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_hLibrary = LoadLibraryW(L"\\Windows\\Backglow.dll");
        ASSERT_NE(m_hLibrary, nullptr);
        m_create = (CreateFn)GetProcAddress(m_hLibrary, "PwrCreate");
        m_show = (ShowFn)GetProcAddress(m_hLibrary, "PwrShow");
        m_destroy = (PlainFn)GetProcAddress(m_hLibrary, "PwrDestroy");
        ASSERT_TRUE(m_create && m_show && m_destroy && GetProcAddress(m_hLibrary, "PwrInit"));
        m_hFrame = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 240, 214, nullptr,
                                   nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        if (m_destroy)
            m_destroy();
        DestroyWindow(m_hFrame);
        if (m_hLibrary)
            FreeLibrary(m_hLibrary);
    }
    HWND Page()
    {
        HWND page = m_create(m_hFrame, 0);
        SetWindowPos(page, HWND_TOP, 0, 0, 240, 214, SWP_SHOWWINDOW);
        return page;
    }
    // A pixel of the page as it shows on screen, once its paint is done.
    static COLORREF At(HWND page, int x, int y)
    {
        UpdateWindow(page);
        HDC dc = GetDC(page);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(page, dc);
        return c;
    }
    // The background at a corner, and whether the advice shows in the text colour.
    static void ExpectColours(HWND page, COLORREF background, COLORREF text, const char* what)
    {
        EXPECT_EQ(At(page, 2, 2), background) << what;
        EXPECT_EQ(At(page, 238, 90), background) << what;
        bool textSeen = false;
        for (int y = 100; y < 140 && !textSeen; ++y)
            for (int x = 15; x < 225 && !textSeen; ++x)
                textSeen = At(page, x, y) == text;
        EXPECT_TRUE(textSeen) << what;
    }

    HMODULE m_hLibrary = nullptr;
    CreateFn m_create = nullptr;
    ShowFn m_show = nullptr;
    PlainFn m_destroy = nullptr;
    HWND m_hFrame = nullptr;
};

}  // namespace

TEST_F(Backglow, SwitchAlternatesBlackAndRedEverySecondAndSwitchesBackToWhite)
{
    HWND page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_create(m_hFrame, 0), page) << "one page per library";
    ExpectColours(page, kWhite, kBlack, "steady");
    EXPECT_TRUE(ce::agent::CaptureWindow(page, testkit::Artifact(L"ampdeck\\flashlight_white.png")));

    testkit::Click(page, IDC_SWITCH);
    // The device's own timer, not one the test sends.
    ASSERT_TRUE(testkit::PumpUntil([&] { return At(page, 2, 2) == kBlack; }));
    ExpectColours(page, kBlack, kWhite, "first second");
    EXPECT_TRUE(ce::agent::CaptureWindow(page, testkit::Artifact(L"ampdeck\\flashlight_black.png")));
    ASSERT_TRUE(testkit::PumpUntil([&] { return At(page, 2, 2) == kRed; }));
    ExpectColours(page, kRed, kBlack, "second second");
    EXPECT_TRUE(ce::agent::CaptureWindow(page, testkit::Artifact(L"ampdeck\\flashlight_red.png")));

    testkit::Click(page, IDC_SWITCH);
    ExpectColours(page, kWhite, kBlack, "switched off");
}

TEST_F(Backglow, BlinkingStartedAgainContinuesWhereItStopped)
{
    HWND page = Page();
    testkit::Click(page, IDC_SWITCH);
    // Three ticks: black, red, black.
    for (int i = 0; i < 3; ++i)
        SendMessageW(page, WM_TIMER, kBlinkTimer, 0);
    testkit::Click(page, IDC_SWITCH);
    testkit::Click(page, IDC_SWITCH);
    SendMessageW(page, WM_TIMER, kBlinkTimer, 0);
    EXPECT_EQ(At(page, 2, 2), kRed);
    SendMessageW(page, WM_TIMER, kBlinkTimer + 1, 0);
    EXPECT_EQ(At(page, 2, 2), kRed) << "another timer changes nothing";
}

TEST_F(Backglow, TheEndOfThePageLeavesTheHostsMessageLoopRunning)
{
    EXPECT_EQ(m_show(TRUE), 0) << "no page yet";
    HWND page = Page();
    EXPECT_EQ(m_show(FALSE), 1);
    EXPECT_FALSE(IsWindowVisible(page));
    EXPECT_EQ(m_show(TRUE), 1);
    EXPECT_TRUE(IsWindowVisible(page));

    EXPECT_EQ(m_destroy(), 1);
    EXPECT_FALSE(IsWindow(page));
    MSG quit;
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m_show(TRUE), 0);
    EXPECT_EQ(m_destroy(), 1);

    // A page the frame takes with it goes the same way, and comes again.
    page = Page();
    DestroyWindow(page);
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m_show(TRUE), 0);
    HWND again = Page();
    EXPECT_TRUE(IsWindow(again));
}

TEST_F(Backglow, TheAdviceIsInTheChosenLanguageAndEnglishWithoutATranslation)
{
    const std::wstring english = L"Please ensure the backlight\nis set to maximum brightness";
    struct Case {
        DWORD language;
        std::wstring advice;
    } cases[] = {
        {9, english},
        {3, english},
        {4, english},
        {7, L"Bitte die Beleuchtung auf\nh\u00f6chste Helligkeit stellen"},
        {10, L"Ajuste la luz de fondo\nal brillo m\u00e1ximo"},
        {12, L"R\u00e9glez le r\u00e9tro\u00e9clairage\nau maximum de luminosit\u00e9"},
        {16, L"Regolare la luce di fondo\nalla massima luminosit\u00e0"},
    };
    LocaleChoice locale;
    for (const Case& c : cases) {
        locale.Set(c.language);
        // The library takes its language with its first page.
        m_destroy();
        FreeLibrary(m_hLibrary);
        m_hLibrary = LoadLibraryW(L"\\Windows\\Backglow.dll");
        ASSERT_NE(m_hLibrary, nullptr);
        m_create = (CreateFn)GetProcAddress(m_hLibrary, "PwrCreate");
        m_show = (ShowFn)GetProcAddress(m_hLibrary, "PwrShow");
        m_destroy = (PlainFn)GetProcAddress(m_hLibrary, "PwrDestroy");
        HWND page = Page();
        ASSERT_NE(page, nullptr) << c.language;
        UpdateWindow(page);
        // The two lines of the advice, above the Switch button.
        const int top = Scaled(95), bottom = Scaled(140);
        RECT rc;
        GetClientRect(page, &rc);
        HDC dc = GetDC(page);
        std::vector<DWORD> shown = Band(dc, rc.right, top, bottom);
        ReleaseDC(page, dc);
        std::vector<DWORD> expected = AdviceAsDrawn(page, c.advice, top, bottom);
        EXPECT_TRUE(shown == expected) << c.language;
        if (c.advice != english) {
            EXPECT_FALSE(shown == AdviceAsDrawn(page, english, top, bottom)) << c.language;
        }
    }
}
