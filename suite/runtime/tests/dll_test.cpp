// The suite's modules use QLCmn.dll across the DLL boundary: one string and
// utility object per process, text allocated in the library and freed through
// it, the shared pixels-per-inch values, and every class of the library.
#include <gtest/gtest.h>
#include "QLCmn.h"
#include "testkit/test_device.h"

#include <string>

namespace {

TEST(QLCmnDll, ClassesComeFromTheLibrary)
{
    HMODULE lib = GetModuleHandleW(L"QLCmn.dll");
    ASSERT_TRUE(lib);
    // The import resolves to the library's own export.
    EXPECT_EQ((void*)&g_HIDPI_LogPixelsX, (void*)GetProcAddress(lib, "g_HIDPI_LogPixelsX"));
    // The process-wide string object's code lives in the library, not in this program.
    HMODULE owner = nullptr;
    ASSERT_TRUE(
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           (LPCWSTR)(void*)GetProcAddress(lib, "g_HIDPI_LogPixelsY"), &owner));
    EXPECT_EQ(owner, lib);
    EXPECT_NE(owner, GetModuleHandleW(nullptr));
}

TEST(QLCmnDll, StringsAllocatedInTheLibraryAreFreedThroughIt)
{
    COrbString* s = COrbString::Instance();
    ASSERT_TRUE(s);
    EXPECT_EQ(s, COrbString::Instance());
    wchar_t* copy = s->CreateAndCopy(L"Linkstrip");
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy, L"Linkstrip");
    EXPECT_EQ(s->Delete(&copy), 1);
    EXPECT_EQ(copy, nullptr);
    wchar_t path[64];
    s->IntToString(path, 2);
    s->Insert(path, L"\\Tab", 0);
    EXPECT_STREQ(path, L"\\Tab2");
}

TEST(QLCmnDll, PixelsPerInchAreSharedWithTheLibrary)
{
    // What a client does once: fill the values from the screen.
    if (g_HIDPI_LogPixelsX == 0) {
        HDC dc = GetDC(nullptr);
        g_HIDPI_LogPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
        g_HIDPI_LogPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
    }
    ASSERT_GT(g_HIDPI_LogPixelsX, 0);
    int cx = GetSystemMetrics(SM_CXSCREEN);
    EXPECT_EQ(COrbUtility::Instance()->IsLandscape(), cx > (g_HIDPI_LogPixelsX * 240 + 48) / 96);
    g_HIDPI_LogPixelsX = 100000;  // the library reads the same variable
    EXPECT_EQ(COrbUtility::Instance()->IsLandscape(), 0);
    g_HIDPI_LogPixelsX = 96;
}

TEST(QLCmnDll, EveryClassWorksThroughTheBoundary)
{
    const wchar_t* key = L"Software\\QLCmnDllTest";
    COrbRegistry reg;
    EXPECT_EQ(COrbRegistry::SetKey(key, L"Updated", (DWORD)1), 1);
    DWORD v = 0;
    EXPECT_EQ(COrbRegistry::GetKey(key, L"Updated", v), 1);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(COrbRegistry::RegDeleteKeyNT(HKEY_CURRENT_USER, key), 0);

    CLocale locale;
    EXPECT_EQ(locale.GetResourceID(2, 7), 7002u);

    {
        testkit::CTestDevice device("[os]\nVersion=4.21\n");
        COrbUtility own;  // a program may also hold its own object
        EXPECT_EQ(own.GetOSVersion(), 4);
    }

    HDC screen = GetDC(nullptr);
    COrbGDI surface;
    ASSERT_TRUE(surface.Create(screen, 2, 2, false, true, false));
    surface.SetPixel(0, 0, RGB(100, 100, 100));
    RECT r = {0, 0, 1, 1};
    EXPECT_TRUE(COrbGDI::AlphaFillRect(surface, r, RGB(0, 0, 0), 128));
    EXPECT_EQ(surface.GetPixel(0, 0), RGB(49, 49, 49));

    COrbImageLoader loader;
    EXPECT_EQ(loader.Load(screen, L"Z:\\no\\such\\file.png", TRUE), 0);
    EXPECT_FALSE(loader.IsLoaded());
    COrbBmp bmp;
    EXPECT_EQ(bmp.CreateOther(screen, nullptr, 1, L"PNG", nullptr), 0);
    EXPECT_EQ(bmp.GetDC(), nullptr);
    ReleaseDC(nullptr, screen);
}

}  // namespace
