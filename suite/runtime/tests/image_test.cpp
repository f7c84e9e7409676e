// Image loader and bitmap holder on our generated fixtures, and translated dialogs.
// Drive Q: is the test device root (see device_root.sh), made current here so
// that device paths such as "\Windows\QLX\..." resolve as on the device.
#include <gtest/gtest.h>
#include "OrbBmp.h"
#include "OrbUtility.h"
#include "QLLocale.h"
#include "test_ids.h"
#include "testkit/test_device.h"

#include <string>

namespace {

const wchar_t kImages[] = L"\\Windows\\QLX\\TestImages\\";

std::wstring Fixture(const wchar_t* name) { return std::wstring(kImages) + name; }

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCurrentDirectoryW(MAX_PATH, m_cwd);
        ASSERT_TRUE(SetCurrentDirectoryW(L"Q:\\"));
        m_screen = GetDC(nullptr);
        ASSERT_TRUE(m_screen);
    }
    void TearDown() override
    {
        ReleaseDC(nullptr, m_screen);
        SetCurrentDirectoryW(m_cwd);
    }
    // The probe picture: red, green, blue and brown quarters, magenta bottom-right pixel.
    void ExpectProbe(HDC dc, int w, int h)
    {
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(dc, w - 1, 0), RGB(0, 255, 0));
        EXPECT_EQ(GetPixel(dc, 0, h - 1), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(dc, w - 2, h - 1), RGB(128, 64, 32));
        EXPECT_EQ(GetPixel(dc, w - 1, h - 1), RGB(255, 0, 255));
    }

    wchar_t m_cwd[MAX_PATH];
    HDC m_screen = nullptr;
};

TEST_F(ImageTest, LoaderDecodesPngAndBmpFixtures)
{
    struct Case {
        const wchar_t* name;
        int w, h;
    } cases[] = {
        {L"probe.png", 16, 12},
        {L"probeHR.png", 32, 24},
        {L"probe.bmp", 16, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        COrbImageLoader loader;
        EXPECT_EQ(loader.Load(m_screen, Fixture(c.name).c_str(), TRUE), 1);
        ASSERT_TRUE(loader.IsLoaded());
        EXPECT_EQ(loader.GetWidth(), c.w);
        EXPECT_EQ(loader.GetHeight(), c.h);
        EXPECT_EQ(loader.m_Bitmap.bmBitsPixel, GetDeviceCaps(m_screen, BITSPIXEL));
        ASSERT_TRUE(loader.GetDC());
        ExpectProbe(loader.GetDC(), c.w, c.h);
    }
}

TEST_F(ImageTest, LoaderFailsCleanlyOnBadFiles)
{
    struct Case {
        const wchar_t* name;
        int opened;
    } cases[] = {
        {L"missing.png", 0},    // cannot be opened
        {L"truncated.png", 1},  // opened, but nothing decodes
        {L"notimage.png", 1},
        {L"oversized.png", 1},  // 20,001 pixels wide: beyond the decoder's limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        COrbImageLoader loader;
        EXPECT_EQ(loader.Load(m_screen, Fixture(c.name).c_str(), TRUE), c.opened);
        EXPECT_FALSE(loader.IsLoaded());
        EXPECT_EQ(loader.m_hBitmap, nullptr);
        EXPECT_EQ(loader.GetWidth(), 0);
        loader.Destroy();
        EXPECT_EQ(loader.GetDC(), nullptr);
    }
    // A failed load after a good one leaves nothing of the old picture.
    COrbImageLoader loader;
    ASSERT_EQ(loader.Load(m_screen, Fixture(L"probe.png").c_str(), TRUE), 1);
    loader.Load(m_screen, Fixture(L"truncated.png").c_str(), TRUE);
    EXPECT_FALSE(loader.IsLoaded());
}

TEST_F(ImageTest, LoaderDrawsAndCachesItsContext)
{
    COrbImageLoader loader;
    ASSERT_EQ(loader.Load(m_screen, Fixture(L"probe.png").c_str(), FALSE), 1);
    ASSERT_TRUE(loader.IsLoaded());
    EXPECT_EQ(loader.GetDC(), nullptr);
    ASSERT_TRUE(loader.CacheLoad());
    HDC first = loader.GetDC();
    ASSERT_TRUE(first);
    EXPECT_EQ(GetCurrentObject(first, OBJ_BITMAP), (HGDIOBJ)loader.m_hBitmap);
    loader.CacheUnload();
    EXPECT_EQ(loader.GetDC(), nullptr);
    EXPECT_TRUE(loader.IsLoaded());  // the bitmap stays
    ASSERT_TRUE(loader.CacheLoad());
    EXPECT_EQ(GetCurrentObject(loader.GetDC(), OBJ_BITMAP), (HGDIOBJ)loader.m_hBitmap);

    HDC target = CreateCompatibleDC(m_screen);
    HBITMAP bmp = CreateCompatibleBitmap(m_screen, 40, 40);
    HGDIOBJ old = SelectObject(target, bmp);
    EXPECT_EQ(loader.Draw(target, 2, 2, -1, -1), 1);
    EXPECT_FALSE(loader.m_bStretched);
    EXPECT_EQ(GetPixel(target, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(target, 17, 13), RGB(255, 0, 255));
    EXPECT_EQ(loader.Draw(target, 0, 0, 32, 24), 1);
    EXPECT_TRUE(loader.m_bStretched);
    EXPECT_EQ(GetPixel(target, 31, 0), RGB(0, 255, 0));  // stretched to twice the width
    SelectObject(target, old);
    DeleteObject(bmp);
    DeleteDC(target);
}

TEST_F(ImageTest, LoaderReadsResources)
{
    HINSTANCE self = GetModuleHandleW(nullptr);
    COrbImageLoader loader;
    EXPECT_EQ(loader.LoadFromResource(m_screen, IDI_PROBE, L"PNG", self, TRUE), 1);
    ASSERT_TRUE(loader.IsLoaded());
    ExpectProbe(loader.GetDC(), 16, 12);
    EXPECT_EQ(loader.LoadFromResource(m_screen, 999, L"PNG", self, TRUE), 0);
    EXPECT_FALSE(loader.IsLoaded());
}

TEST_F(ImageTest, HolderLoadsFilesOrFallsBackToResources)
{
    HINSTANCE self = GetModuleHandleW(nullptr);
    COrbBmp bmp;
    EXPECT_EQ(bmp.Create(m_screen, self, 0, Fixture(L"probe.bmp").c_str(), 0xFFFF), 1);
    EXPECT_EQ(bmp.m_nWidth, 16);
    EXPECT_EQ(bmp.m_nHeight, 12);
    EXPECT_EQ(bmp.m_nBitsPixel, 24);
    EXPECT_EQ(bmp.m_crColour, 0xFFFFu);
    ExpectProbe(bmp.GetDC(), 16, 12);
    EXPECT_EQ(bmp.Create(m_screen, self, 999, Fixture(L"missing.bmp").c_str(), 0), 0);
    EXPECT_EQ(bmp.GetDC(), nullptr);

    // A missing file with a valid resource decodes the resource.
    EXPECT_EQ(bmp.CreateOther(m_screen, self, IDI_PROBE, L"PNG", Fixture(L"missing.png").c_str()), 1);
    EXPECT_EQ(bmp.m_nWidth, 16);
    ASSERT_TRUE(bmp.GetDC());
    EXPECT_EQ(bmp.GetBitmap(), bmp.m_Loader.m_hBitmap);
    ExpectProbe(bmp.GetDC(), 16, 12);
    // Neither source: nothing, and no context.
    EXPECT_EQ(bmp.CreateOther(m_screen, self, 999, L"PNG", Fixture(L"missing.png").c_str()), 0);
    EXPECT_EQ(bmp.GetDC(), nullptr);
    EXPECT_EQ(bmp.GetBitmap(), nullptr);
    EXPECT_EQ(bmp.CreateOther(m_screen, self, 999, L"PNG", Fixture(L"truncated.png").c_str()), 0);
}

TEST_F(ImageTest, HolderPicksTheFileForTheScreen)
{
    COrbBmp bmp;
    ASSERT_EQ(bmp.CreateFromFolder(m_screen, L"probe.png", L"probeHR.png", L"TestImages\\"), 1);
    int side = COrbUtility::IsVGA() ? 32 : 16;
    EXPECT_EQ(bmp.m_nWidth, side);
    ExpectProbe(bmp.GetDC(), bmp.m_nWidth, bmp.m_nHeight);
    EXPECT_EQ(bmp.CreateFromFolder(m_screen, nullptr, L"probeHR.png", L"TestImages\\"), 0);

    // The device's own screen decides: a profile of each size.
    struct Case {
        const char* screen;
        int vga;
        int side;
    } cases[] = {
        {"Width=240\nHeight=320\n", 0, 16},
        {"Width=320\nHeight=240\n", 0, 16},
        {"Width=480\nHeight=640\n", 1, 32},
        {"Width=800\nHeight=480\n", 1, 32},
    };
    for (const auto& c : cases) {
        testkit::CTestDevice device(std::string("[screen]\n") + c.screen);
        SetEnvironmentVariableW(L"CE_DEVICE_ROOT", L"Q:");  // this test's device root
        EXPECT_EQ(COrbUtility::IsVGA(), c.vga) << c.screen;
        EXPECT_EQ(bmp.CreateFromFolder(m_screen, L"probe.png", L"probeHR.png", L"TestImages\\"), 1);
        EXPECT_EQ(bmp.m_nWidth, c.side) << c.screen;
        SetEnvironmentVariableW(L"CE_DEVICE_ROOT", nullptr);
    }
    EXPECT_EQ(bmp.CreateFromFolder(m_screen, L"nothere.png", L"nothere.png", L"TestImages\\"), 0);
}

INT_PTR CALLBACK WhichDialog(HWND dlg, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        EndDialog(dlg, GetDlgItem(dlg, IDC_MARK_FR) ? 2 : GetDlgItem(dlg, IDC_MARK_EN) ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

TEST_F(ImageTest, TranslatedDialogsFallBackToEnglish)
{
    HINSTANCE self = GetModuleHandleW(nullptr);
    struct Case {
        DWORD language;
        INT_PTR which;
    } cases[] = {{12, 2}, {4, 1}, {9, 1}};
    for (const auto& c : cases) {
        CLocale locale;
        locale.SetLocale(c.language);
        EXPECT_EQ(locale.LocalizedDialogBox(self, IDD_PLAIN, nullptr, WhichDialog), c.which) << c.language;
        HWND wnd = locale.LocalizedCreateDialog(self, IDD_PLAIN, nullptr, WhichDialog);
        ASSERT_TRUE(wnd);
        EXPECT_EQ(GetDlgItem(wnd, c.which == 2 ? IDC_MARK_FR : IDC_MARK_EN) != nullptr, true);
        DestroyWindow(wnd);
    }
    CLocale locale;
    EXPECT_EQ(locale.LocalizedDialogBox(self, 777, nullptr, WhichDialog), -1);
    EXPECT_EQ(locale.LocalizedCreateDialog(self, 777, nullptr, WhichDialog), nullptr);
    COrbRegistry::DeleteValue(L"SOFTWARE\\Nexalor\\QLX", L"Locale");
}

}  // namespace
