// The program's small services as tables: identity and paths, shortcuts,
// error texts, screen modes and rotation.
#include "app_fixture.h"

#include "AppServices.h"
#include "CorvantaApp.h"
#include "SystemError.h"
#include "ClockDlgsRes.h"
#include "ProgramStart.h"
#include "ScreenModes.h"
#include "ScreenRotation.h"

using LibraryTest = AppTest;

TEST_F(LibraryTest, Identity) { EXPECT_EQ(GetVersionString(), L"4.33.051 (WM6, ARM)"); }

TEST_F(LibraryTest, ShortcutsToTheProgramAreFoundInAnyLetterCase)
{
    std::wstring programs(GetSpecialFolder(CSIDL_PROGRAMS)), startMenu(GetSpecialFolder(CSIDL_STARTMENU));
    std::wstring link = programs + L"\\Other.lnk";
    std::wstring program = GetProgramPath().GetString(), upper = program;
    for (wchar_t& ch : upper)
        ch = towupper(ch);
    struct Case {
        std::wstring target;
        BOOL linked;
    } const cases[] = {
        {L"\"" + upper + L"\" -min", TRUE},
        {program + L" -min", program.find(L' ') == std::wstring::npos},
        {L"\\Windows\\Other.exe", FALSE},
    };
    for (const Case& c : cases) {
        std::wstring target = c.target;
        ASSERT_TRUE(SHCreateShortcut(&link[0], &target[0]));
        EXPECT_EQ(IsProgramLinked(), c.linked) << target;
        DeleteFileW(link.c_str());
    }
    ASSERT_TRUE(CreateStartMenuLink());
    CString strTarget;
    EXPECT_TRUE(GetShortcutTarget(L"Corvanta.lnk", startMenu.c_str(), strTarget));
    EXPECT_EQ(std::wstring(strTarget), program);
    EXPECT_TRUE(IsProgramLinked());
    DeleteFileW((startMenu + L"\\Corvanta.lnk").c_str());
}

TEST(ScreenModesTable, SizesGiveModesAndResolution)
{
    struct Case {
        int w, h;
        int mode;
        BOOL hiRes;
    } const cases[] = {
        {240, 320, eScreenMode_240x320, FALSE}, {320, 240, eScreenMode_320x240, FALSE},
        {480, 640, eScreenMode_480x640, TRUE},   {640, 480, eScreenMode_640x480, TRUE},
        {240, 240, eScreenMode_240x240, FALSE}, {480, 480, eScreenMode_480x480, TRUE},
        {480, 800, eScreenMode_480x800, TRUE},   {800, 480, eScreenMode_800x480, TRUE},
        {320, 320, eScreenMode_Other, FALSE},
    };
    // The program lends the shared controls its table.
    InstallProgramHooks();
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenModeOf(c.w, c.h), c.mode) << c.w << "x" << c.h;
        EXPECT_EQ(IsHiResMode(c.mode), c.hiRes) << c.w << "x" << c.h;
    }
}

TEST(ScreenRotationTable, RequestsTurnAsTheMenuSays)
{
    const DWORD all = DMDO_90 | DMDO_180 | DMDO_270;
    struct Case {
        int request;
        DWORD current, supported, expected;
    } const cases[] = {
        {0, DMDO_90, all, DMDO_0},      {1, DMDO_0, all, DMDO_90},       {1, DMDO_270, all, DMDO_0},
        {2, DMDO_0, all, DMDO_270},     {2, DMDO_90, all, DMDO_0},       {3, DMDO_0, all, DMDO_180},
        {3, DMDO_180, all, DMDO_0},     {90, DMDO_0, all, DMDO_90},      {270, DMDO_0, all, DMDO_270},
        {180, DMDO_0, DMDO_90, DMDO_0},  // unsupported turns step forward to 0
        {2, DMDO_0, DMDO_90, DMDO_0},   {1, DMDO_0, DMDO_180, DMDO_180}, {45, DMDO_180, all, DMDO_180},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextOrientation(c.request, c.current, c.supported), c.expected) << c.request << " from " << c.current;
}

TEST_F(LibraryTest, ErrorTextsNameTheCodeAndTheSystemsFirstLine)
{
    // The system's own text of each code, up to its first line end; the
    // blank a dropped line break leaves at its end stays.
    auto firstLine = [](DWORD code) {
        wchar_t text[512] = L"";
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                       nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, 512, nullptr);
        std::wstring s = text;
        return s.substr(0, s.find_first_of(L"\r\f"));
    };
    for (DWORD code : {2u, 5u, 0x7Bu}) {
        ASSERT_FALSE(firstLine(code).empty()) << code;
        wchar_t hex[16];
        swprintf(hex, 16, L"0x%x", (unsigned)code);
        EXPECT_EQ(std::wstring(FormatSystemError(code)),
                  std::wstring(L"Error code: ") + hex + L", description: " + firstLine(code));
        EXPECT_EQ(std::wstring(GetSystemErrorText(code, IDS_ERROR_CODE_TEXT)),
                  std::wstring(L"Error code: ") + hex + L", " + firstLine(code));
    }
    EXPECT_TRUE(FileExists(L"\\Windows"));
    EXPECT_FALSE(FileExists(L"\\Windows\\no such file.txt"));
}
