// Decoding over WIC into DIBs of the DC's depth, transparent copies, DIB files.
#include <gtest/gtest.h>
#include <ceplatform.h>

#include "testkit/paths.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Fixture(const char* name) { return std::string(getenv("CEIMG_FIXTURES")) + "/" + name; }

std::vector<BYTE> ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(f), {});
}

struct Source {
    std::vector<BYTE> data;
    size_t pos = 0;
    DWORD largestAsk = 0;
    bool progressDone = false;
};

DWORD CALLBACK GetData(LPSTR buf, DWORD max, LPARAM lp)
{
    auto* s = reinterpret_cast<Source*>(lp);
    if (max > s->largestAsk)
        s->largestAsk = max;
    DWORD n = (DWORD)std::min<size_t>(max, s->data.size() - s->pos);
    memcpy(buf, s->data.data() + s->pos, n);
    s->pos += n;
    return n;
}

void CALLBACK Progress(IImageRender*, BOOL done, LPARAM lp) { reinterpret_cast<Source*>(lp)->progressDone = done != 0; }

// A PNG of that size whose pixel data is an empty stream: enough for its
// size to be read.
std::vector<BYTE> PngHeaderOnly(DWORD w, DWORD h)
{
    std::vector<BYTE> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&png](const char* kind, std::vector<BYTE> data) {
        std::vector<BYTE> body(kind, kind + 4);
        body.insert(body.end(), data.begin(), data.end());
        DWORD crc = 0xFFFFFFFF;
        for (BYTE b : body) {
            crc ^= b;
            for (int j = 0; j < 8; j++)
                crc = (crc & 1) ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
        }
        crc ^= 0xFFFFFFFF;
        DWORD n = (DWORD)data.size();
        for (int i = 3; i >= 0; i--)
            png.push_back((BYTE)(n >> (8 * i)));
        png.insert(png.end(), body.begin(), body.end());
        for (int i = 3; i >= 0; i--)
            png.push_back((BYTE)(crc >> (8 * i)));
    };
    std::vector<BYTE> ihdr;
    for (DWORD v : {w, h})
        for (int i = 3; i >= 0; i--)
            ihdr.push_back((BYTE)(v >> (8 * i)));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return png;
}

HRESULT DecodeBytes(Source& src, int depth, HBITMAP* out, int maxW = 20000, int maxH = 10000, int scale = 100,
                    BYTE* stage = nullptr, DWORD stageMax = 0)
{
    HDC screen = GetDC(nullptr);
    DecompressImageInfo info = {};
    info.dwSize = sizeof(info);
    info.pbBuffer = stage;
    info.dwBufferMax = stageMax;
    info.phBM = out;
    info.iBitDepth = depth;
    info.lParam = (LPARAM)&src;
    info.hdc = screen;
    info.iScale = scale;
    info.iMaxWidth = maxW;
    info.iMaxHeight = maxH;
    info.pfnGetData = GetData;
    info.pfnImageProgress = Progress;
    info.crTransparentOverride = CLR_NONE;
    HRESULT hr = DecompressImageIndirect(&info);
    ReleaseDC(nullptr, screen);
    return hr;
}

COLORREF PixelOf(HBITMAP bmp, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

bool Near(COLORREF a, COLORREF b, int tol)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tol && abs(GetGValue(a) - GetGValue(b)) <= tol &&
           abs(GetBValue(a) - GetBValue(b)) <= tol;
}

TEST(CeImaging, DecodesFixturesIntoBitmapsOfTheRequestedDepth)
{
    struct Case {
        const char* file;
        int depth;
        int bpp;
        int tolerance;
    } cases[] = {
        {"pattern.png", 32, 32, 0}, {"pattern.png", 24, 24, 0}, {"pattern.png", 16, 16, 8},
        {"pattern.bmp", 24, 24, 0}, {"pattern.bmp", 8, 24, 0},  {"pattern.jpg", 32, 32, 40},
    };
    struct Px {
        int x, y;
        COLORREF c;
    } expect[] = {
        {0, 0, RGB(255, 0, 0)},   {1, 0, RGB(0, 255, 0)},   {2, 0, RGB(0, 0, 255)},
        {3, 0, RGB(255, 0, 255)}, {2, 1, RGB(128, 64, 32)}, {3, 2, RGB(255, 255, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.depth));
        Source src;
        src.data = ReadAll(Fixture(c.file));
        ASSERT_FALSE(src.data.empty());
        HBITMAP bmp = nullptr;
        ASSERT_EQ(DecodeBytes(src, c.depth, &bmp), S_OK);
        ASSERT_TRUE(bmp);
        EXPECT_TRUE(src.progressDone);
        BITMAP bm = {};
        ASSERT_TRUE(GetObjectW(bmp, sizeof(bm), &bm));
        EXPECT_EQ(bm.bmWidth, 4);
        EXPECT_EQ(bm.bmHeight, 3);
        EXPECT_EQ(bm.bmBitsPixel, c.bpp);
        for (const auto& p : expect)
            EXPECT_TRUE(Near(PixelOf(bmp, p.x, p.y), p.c, c.tolerance))
                << "pixel " << p.x << "," << p.y << " = " << std::hex << PixelOf(bmp, p.x, p.y);
        DeleteObject(bmp);
    }
}

TEST(CeImaging, RefusesBadInputCleanly)
{
    std::vector<BYTE> png = ReadAll(Fixture("pattern.png"));
    struct Case {
        const char* name;
        std::vector<BYTE> data;
        int maxW;
    } cases[] = {
        {"truncated", std::vector<BYTE>(png.begin(), png.begin() + png.size() / 2), 20000},
        {"header only", std::vector<BYTE>(png.begin(), png.begin() + 8), 20000},
        {"not an image", std::vector<BYTE>(300, 'x'), 20000},
        {"empty", {}, 20000},
        {"wider than the limit", ReadAll(Fixture("wide.png")), 20000},
        {"limit below the width", png, 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Source src;
        src.data = c.data;
        HBITMAP bmp = (HBITMAP)1;
        EXPECT_EQ(DecodeBytes(src, 24, &bmp, c.maxW), E_FAIL);
        EXPECT_EQ(bmp, nullptr);
        EXPECT_FALSE(src.progressDone);
    }
    // The limit is inclusive: the 20,001-pixel strip decodes once allowed.
    Source wide;
    wide.data = ReadAll(Fixture("wide.png"));
    HBITMAP bmp = nullptr;
    EXPECT_EQ(DecodeBytes(wide, 24, &bmp, 20001), S_OK);
    DeleteObject(bmp);

    // Within both limits but far beyond what a device holds (20,000 x 10,000
    // pixels, 800 MB while converted): refused as out of memory at once.
    Source huge;
    huge.data = PngHeaderOnly(20000, 10000);
    bmp = (HBITMAP)1;
    EXPECT_EQ(DecodeBytes(huge, 24, &bmp), E_OUTOFMEMORY);
    EXPECT_EQ(bmp, nullptr);

    DecompressImageInfo bad = {};
    bad.dwSize = 60;
    EXPECT_EQ(DecompressImageIndirect(&bad), E_INVALIDARG);
    EXPECT_EQ(DecompressImageIndirect(nullptr), E_INVALIDARG);
}

TEST(CeImaging, ReadsThroughTheCallersStagingBufferAndScales)
{
    Source src;
    src.data = ReadAll(Fixture("pattern.png"));
    BYTE stage[7];
    HBITMAP bmp = nullptr;
    ASSERT_EQ(DecodeBytes(src, 24, &bmp, 20000, 10000, 50, stage, sizeof(stage)), S_OK);
    EXPECT_EQ(src.largestAsk, 7u);
    EXPECT_EQ(src.pos, src.data.size());
    BITMAP bm = {};
    GetObjectW(bmp, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_EQ(bm.bmHeight, 1);
    DeleteObject(bmp);
}

TEST(CeImaging, DecoderLibraryExportsTheEntry)
{
    std::wstring path = testkit::BinDir() + L"\\imgdecmp.dll";
    HMODULE lib = LoadLibraryW(path.c_str());
    ASSERT_TRUE(lib);
    auto fn = (HRESULT(WINAPI*)(DecompressImageInfo*))GetProcAddress(lib, "DecompressImageIndirect");
    ASSERT_TRUE(fn);
    EXPECT_EQ((void*)GetProcAddress(lib, (LPCSTR)1), (void*)fn);
    Source src;
    src.data = ReadAll(Fixture("pattern.png"));
    HBITMAP bmp = nullptr;
    DecompressImageInfo info = {};
    info.dwSize = sizeof(info);
    info.phBM = &bmp;
    info.iBitDepth = 24;
    info.lParam = (LPARAM)&src;
    info.iScale = 100;
    info.iMaxWidth = 20000;
    info.iMaxHeight = 10000;
    info.pfnGetData = GetData;
    EXPECT_EQ(fn(&info), S_OK);
    EXPECT_TRUE(bmp);
    DeleteObject(bmp);
    FreeLibrary(lib);
}

TEST(CeImaging, TransparentImageFromDcOrBitmapLeavesTheKeyOut)
{
    HDC screen = GetDC(nullptr);
    HDC dst = CreateCompatibleDC(screen);
    HBITMAP dstBmp = CreateCompatibleBitmap(screen, 4, 1);
    HGDIOBJ oldDst = SelectObject(dst, dstBmp);
    HDC src = CreateCompatibleDC(screen);
    HBITMAP srcBmp = CreateCompatibleBitmap(screen, 2, 1);
    ReleaseDC(nullptr, screen);

    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form ? "bitmap source" : "DC source");
        for (int x = 0; x < 4; ++x)
            SetPixel(dst, x, 0, RGB(0, 0, 255));
        HGDIOBJ oldSrc = SelectObject(src, srcBmp);
        SetPixel(src, 0, 0, RGB(255, 0, 255));
        SetPixel(src, 1, 0, RGB(200, 10, 10));
        BOOL ok;
        if (form == 0) {
            ok = TransparentImage(dst, 1, 0, 2, 1, src, 0, 0, 2, 1, RGB(255, 0, 255));
            SelectObject(src, oldSrc);
        } else {
            SelectObject(src, oldSrc);  // a bitmap cannot be selected in two DCs
            ok = TransparentImage(dst, 1, 0, 2, 1, srcBmp, 0, 0, 2, 1, RGB(255, 0, 255));
        }
        EXPECT_TRUE(ok);
        EXPECT_EQ(GetPixel(dst, 0, 0), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(dst, 1, 0), RGB(0, 0, 255));  // key colour left out
        EXPECT_EQ(GetPixel(dst, 2, 0), RGB(200, 10, 10));
        EXPECT_EQ(GetPixel(dst, 3, 0), RGB(0, 0, 255));
    }
    EXPECT_FALSE(TransparentImage(dst, 0, 0, 1, 1, (HANDLE)GetStockObject(WHITE_BRUSH), 0, 0, 1, 1, 0));
    DeleteDC(src);
    DeleteObject(srcBmp);
    SelectObject(dst, oldDst);
    DeleteObject(dstBmp);
    DeleteDC(dst);
}

TEST(CeImaging, LoadsDibFiles)
{
    HBITMAP bmp = SHLoadDIBitmap(testkit::HostPath(Fixture("pattern.bmp")).c_str());
    ASSERT_TRUE(bmp);
    DIBSECTION ds = {};
    ASSERT_EQ(GetObjectW(bmp, sizeof(ds), &ds), (int)sizeof(ds));  // a DIB section
    EXPECT_EQ(ds.dsBm.bmWidth, 4);
    EXPECT_EQ(PixelOf(bmp, 2, 1), RGB(128, 64, 32));
    DeleteObject(bmp);
    EXPECT_EQ(SHLoadDIBitmap(testkit::HostPath(Fixture("missing.bmp")).c_str()), nullptr);
    EXPECT_EQ(SHLoadDIBitmap(nullptr), nullptr);
}

}  // namespace
