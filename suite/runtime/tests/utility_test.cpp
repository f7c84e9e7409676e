// Utility singleton: platform generation, install folder, time, folders, event
// sounds, screen tests and the raw drawing helpers.
#include <gtest/gtest.h>
#include "OrbUtility.h"
#include "testkit/canvas.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <string>

namespace {

using testkit::CCanvas;

TEST(OrbUtility, PlatformGenerationFollowsTheReportedVersion)
{
    struct Case {
        const char* version;
        const char* build;
        int type;
        float number;
        const wchar_t* storage;
    } cases[] = {
        {"2.11", "100", 0, 2.11f, L"\\Storage\\"},  {"3.0", "9348", 1, 3.0f, L"\\IPSM\\"},
        {"3.0", "11171", 2, 3.0f, L"\\IPSM\\"},     {"3.1", "100", 2, 3.01f, L"\\IPSM\\"},
        {"4.20", "14049", 3, 4.2f, L"\\Storage\\"}, {"4.21", "1088", 4, 4.21f, L"\\Storage\\"},
        {"5.2", "1235", 5, 5.02f, L"\\"},
    };
    COrbUtility* u = COrbUtility::Instance();
    ASSERT_TRUE(u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        testkit::CTestDevice p(std::string("[os]\nVersion=") + c.version + "\nBuild=" + c.build + "\n");
        EXPECT_EQ(u->GetOSVersion(), c.type);
        EXPECT_FLOAT_EQ(u->GetOSVersionNumber(), c.number);
        wchar_t root[16];
        EXPECT_EQ(u->GetStorageRoot(root), 1);
        EXPECT_STREQ(root, c.storage);
    }
    EXPECT_EQ(COrbUtility::VersionType(4, 21, 0), 4);
    EXPECT_EQ(COrbUtility::VersionType(6, 0, 0), 5);
}

TEST(OrbUtility, TimeDifferenceIgnoresTheDate)
{
    SYSTEMTIME late = {2008, 3, 0, 1, 23, 59, 59, 999}, early = {2008, 3, 0, 2, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(COrbUtility::Instance()->GetTimeDiff(late, early), 86399999.0);
    SYSTEMTIME one = {2008, 3, 0, 1, 0, 0, 1, 0}, two = {2008, 3, 0, 1, 0, 0, 2, 0};
    EXPECT_DOUBLE_EQ(COrbUtility::Instance()->GetTimeDiff(one, two), -1000.0);
}

TEST(OrbUtility, InstallDirectoryFromTheInstallersKey)
{
    const wchar_t* key = L"Software\\Apps\\Nexalor Quillon Pro";
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
    wchar_t out[256] = L"caller";
    EXPECT_EQ(COrbUtility::Instance()->GetInstallDirectory(out), 0);
    EXPECT_STREQ(out, L"\\Program Files\\Nexalor\\Quillon\\");

    HKEY k;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
    struct Case {
        std::wstring value;
        int result;
        std::wstring out;
    } cases[] = {
        {L"\\Program Files\\Quillon", 1, L"\\Program Files\\Quillon\\"},
        {L"\\" + std::wstring(253, L'a'), 1, L"\\" + std::wstring(253, L'a') + L"\\"},  // 254 + "\" fits 256
        {L"\\" + std::wstring(254, L'a'), 0, L"\\Program Files\\Nexalor\\Quillon\\"},   // too long: default
        {L"", 0, L"\\Program Files\\Nexalor\\Quillon\\"},
    };
    for (const auto& c : cases) {
        RegSetValueExW(k, L"InstallDir", 0, REG_SZ, (const BYTE*)c.value.c_str(),
                       (DWORD)((c.value.size() + 1) * sizeof(wchar_t)));
        wchar_t buf[257];
        buf[256] = L'#';  // a guard just past the caller's 256 characters
        EXPECT_EQ(COrbUtility::Instance()->GetInstallDirectory(buf), c.result) << c.value.size();
        EXPECT_EQ(buf, c.out);
        EXPECT_EQ(buf[256], L'#');
    }
    DWORD number = 5;
    RegSetValueExW(k, L"InstallDir", 0, REG_DWORD, (const BYTE*)&number, 4);
    wchar_t buf[256];
    EXPECT_EQ(COrbUtility::Instance()->GetInstallDirectory(buf), 0);  // not a text: unreadable
    RegCloseKey(k);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
}

// The trees are made by the device-root fixture: Q:\Clean holds files, nested
// folders and an empty folder; Q:\Linked also holds a link to Q:\Outside.
TEST(OrbUtility, DeleteFolderContentsEmptiesNestedFoldersAndKeepsTheFolder)
{
    std::wstring base = L"Q:\\Clean";
    COrbUtility* u = COrbUtility::Instance();
    ASSERT_NE(GetFileAttributesW((base + L"\\a\\b\\3.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(u->DeleteFolderContents(base.c_str()), 1);
    DWORD attr = GetFileAttributesW(base.c_str());
    EXPECT_NE(attr, INVALID_FILE_ATTRIBUTES);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((base + L"\\*").c_str(), &fd);
    int entries = 0;
    if (h != INVALID_HANDLE_VALUE) {
        do
            if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
                ++entries;
        while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    EXPECT_EQ(entries, 0);
    EXPECT_EQ(u->DeleteFolderContents(base.c_str()), 0);  // nothing left to delete
    EXPECT_EQ(u->DeleteFolderContents((base + L"\\missing").c_str()), 0);
}

TEST(OrbUtility, DeleteFolderContentsNeverFollowsALink)
{
    // The folder links stay, so not everything went.
    EXPECT_EQ(COrbUtility::Instance()->DeleteFolderContents(L"Q:\\Linked"), 0);
    // The real sub-folder is emptied; what the links lead to is untouched: the
    // file link goes itself, the folder links stay.
    EXPECT_EQ(GetFileAttributesW(L"Q:\\Linked\\sub\\4.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(L"Q:\\Linked\\file link.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(L"Q:\\Outside\\keep.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(L"Q:\\Empty"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(L"Q:\\Linked\\empty"), INVALID_FILE_ATTRIBUTES);
}

TEST(OrbUtility, FilesOpenByTheirWidePath)
{
    std::wstring path = testkit::BinaryDir() + L"\\qlcmn_\u00e9t\u00e9_\u4e2d.txt";
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    EXPECT_EQ(COrbUtility::Instance()->IsFileValid(path.c_str()), 1);
    DeleteFileW(path.c_str());
    EXPECT_EQ(COrbUtility::Instance()->IsFileValid(path.c_str()), 0);
    EXPECT_EQ(COrbUtility::Instance()->IsFileValid(nullptr), 0);
}

TEST(OrbUtility, EventSoundsGoThroughTheShellLibrary)
{
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    {
        // Outside a device root there is no \windows\ossvcs.dll.
        COrbUtility none;
        EXPECT_EQ(none.PlayEventSound(1, TRUE), 0);
    }
    ASSERT_TRUE(SetCurrentDirectoryW(L"Q:\\"));
    testkit::CTestDevice p("");
    {
        COrbUtility u;
        EXPECT_EQ(u.PlayEventSound(3, TRUE), 1);
        EXPECT_EQ(u.PlayEventSound(0, FALSE), 1);
    }
    SetCurrentDirectoryW(cwd);
    EXPECT_EQ(p.ReadFile(L"events.log"), "sound\tPlayEventSoundScript\twarning\tp\t3\n"
                                         "sound\tPlayEventSoundScript\tSystemExclamation\tp\t0\n");
}

TEST(OrbUtility, PhoneEditionAndModuleFolder)
{
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    EXPECT_EQ(COrbUtility::Instance()->IsPhoneEdition(), 0);  // no \windows\ril.dll on this drive
    ASSERT_TRUE(SetCurrentDirectoryW(L"Q:\\"));
    EXPECT_EQ(COrbUtility::Instance()->IsPhoneEdition(), 1);
    SetCurrentDirectoryW(cwd);

    wchar_t folder[300], path[MAX_PATH];
    ASSERT_EQ(COrbUtility::Instance()->GetModuleFolder(folder), 1);
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *(wcsrchr(path, L'\\') + 1) = 0;
    EXPECT_STREQ(folder, path);
    EXPECT_EQ(COrbUtility::Instance()->GetModuleFolder(nullptr), 0);
}

TEST(OrbUtility, ScreenShape)
{
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(COrbUtility::IsVGA(), cx > 320 || cy > 320);
    EXPECT_EQ(COrbUtility::Instance()->IsSquareScreen(), cx == cy);
    int saved = g_HIDPI_LogPixelsX;
    g_HIDPI_LogPixelsX = 96;
    EXPECT_EQ(COrbUtility::Instance()->IsLandscape(), cx > 240);
    g_HIDPI_LogPixelsX = saved;
    RECT in = {10, 20, 110, 220}, out;
    COrbUtility::ShrinkRect(out, in, 3);
    EXPECT_EQ(out.left, 13);
    EXPECT_EQ(out.top, 23);
    EXPECT_EQ(out.right, 107);
    EXPECT_EQ(out.bottom, 217);
}

TEST(OrbUtility, AlphaBlendRectOnRawRowsIsClippedToTheBuffer)
{
    // 4 x 3 pixels, rows padded to 12 bytes, bottom-up; all grey 100.
    BYTE px[3 * 12 + 4];
    memset(px, 100, 36);
    memset(px + 36, 0xEE, 4);  // guard after the buffer
    int row = 12;
    RECT r = {1, 0, 3, 1};  // the top row, middle pixels
    COrbUtility::AlphaBlendRect(px, row, 3, r, RGB(200, 0, 0), 128);
    // Top row is the last in memory. Red: (100 x 127 + 200 x 128) / 256 = 149; others 49.
    EXPECT_EQ(px[24 + 3 + 2], 149);
    EXPECT_EQ(px[24 + 3 + 0], 49);
    EXPECT_EQ(px[24 + 0], 100);  // left of the rectangle
    EXPECT_EQ(px[0 + 3], 100);   // bottom row untouched
    RECT outside = {-5, -5, 50, 50};
    COrbUtility::AlphaBlendRect(px, row, 3, outside, RGB(0, 0, 0), 300);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[35], 0);
    EXPECT_EQ(px[36], 0xEE);
}

TEST(OrbUtility, GradientsAndTiles)
{
    COrbUtility* u = COrbUtility::Instance();
    CCanvas m(8, 4, RGB(9, 9, 9));
    EXPECT_EQ(u->GradientFillRect(m.m_dc, 0, 0, 4, 3, RGB(0, 0, 0), RGB(200, 100, 52)), 1);
    struct Px {
        int x, y;
        COLORREF c;
    } expect[] = {
        {0, 0, RGB(0, 0, 0)},     {1, 0, RGB(50, 25, 13)}, {3, 0, RGB(150, 75, 39)},  // the last column stops short
        {3, 2, RGB(150, 75, 39)}, {4, 0, RGB(9, 9, 9)},    {0, 3, RGB(9, 9, 9)},
    };
    for (const auto& p : expect)
        EXPECT_EQ(GetPixel(m.m_dc, p.x, p.y), p.c) << p.x << "," << p.y;
    // Width 0 draws nothing.
    EXPECT_EQ(u->GradientFillRect(m.m_dc, 6, 0, 6, 4, RGB(255, 255, 255), RGB(255, 255, 255)), 1);
    EXPECT_EQ(GetPixel(m.m_dc, 6, 0), RGB(9, 9, 9));
    // The vertical form is a shaded blend: the first row is from x sin(1).
    CCanvas v(2, 4, RGB(0, 0, 0));
    u->DrawGradient(v.m_dc, 0, 0, 2, 4, RGB(100, 0, 0), RGB(0, 0, 100), TRUE);
    EXPECT_EQ(GetPixel(v.m_dc, 1, 0), RGB(84, 0, 0));
    EXPECT_EQ(GetPixel(v.m_dc, 0, 2), RGB(47, 0, 47));

    CCanvas src(2, 2, RGB(0, 0, 0));
    SetPixel(src.m_dc, 0, 0, RGB(10, 0, 0));
    SetPixel(src.m_dc, 1, 0, RGB(20, 0, 0));
    SetPixel(src.m_dc, 0, 1, RGB(30, 0, 0));
    SetPixel(src.m_dc, 1, 1, RGB(40, 0, 0));
    CCanvas dst(6, 4, RGB(1, 1, 1));
    u->TileBlt(dst.m_dc, 0, 0, 5, 3, src.m_dc, 2, 2);
    EXPECT_EQ(GetPixel(dst.m_dc, 2, 0), RGB(10, 0, 0));
    EXPECT_EQ(GetPixel(dst.m_dc, 3, 1), RGB(40, 0, 0));
    EXPECT_EQ(GetPixel(dst.m_dc, 4, 2), RGB(10, 0, 0));
    EXPECT_EQ(GetPixel(dst.m_dc, 5, 0), RGB(1, 1, 1));  // cut at the right edge
    EXPECT_EQ(GetPixel(dst.m_dc, 0, 3), RGB(1, 1, 1));  // and at the bottom
}

TEST(OrbUtility, TextIsPlacedByItsAlignment)
{
    COrbUtility* u = COrbUtility::Instance();
    struct Case {
        AlignType align;
        int x;
    } cases[] = {{0, 40}, {1, 60}, {2, 80}};
    int lefts[3], rights[3];
    for (int i = 0; i < 3; ++i) {
        CCanvas m(120, 30, RGB(255, 255, 255));
        u->SetTextAttrib(cases[i].x, 2, 20, FW_BOLD, L"Tahoma", L"WWW", m.m_dc, RGB(0, 0, 0), cases[i].align, 0, FALSE);
        lefts[i] = 1000;
        rights[i] = -1;
        for (int x = 0; x < 120; ++x)
            for (int y = 0; y < 30; ++y)
                if (GetPixel(m.m_dc, x, y) != RGB(255, 255, 255)) {
                    lefts[i] = std::min(lefts[i], x);
                    rights[i] = std::max(rights[i], x);
                }
        ASSERT_GE(rights[i], 0) << "nothing drawn";
    }
    int width = rights[0] - lefts[0];
    EXPECT_NEAR(lefts[0], 40, 2);
    EXPECT_NEAR((lefts[1] + rights[1]) / 2, 60, 3);
    EXPECT_NEAR(rights[2], 80, 3);
    EXPECT_NEAR(rights[1] - lefts[1], width, 1);
}

}  // namespace
