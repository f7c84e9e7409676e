// Device version, platform texts, window styles and recorded sounds.
#include <gtest/gtest.h>
#include <ceplatform.h>

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <string>
#include <vector>

namespace {

TEST(CeVersion, ReportsTheProfileVersion)
{
    struct Case {
        const char* profile;
        DWORD major, minor, build;
    } cases[] = {
        {"", 5, 2, 1000},  // no [os] section: the default
        {"[os]\nVersion=3.0\nBuild=9348\n", 3, 0, 9348},
        {"[os]\nVersion=3.0\nBuild=11171\n", 3, 0, 11171},
        {"[os]\nVersion=4.20\nBuild=14049\n", 4, 20, 14049},
        {"[os]\nVersion=4.21\n", 4, 21, 1000},
        {"[os]\nVersion=5.2\nBuild=21234\n", 5, 2, 21234},
        {"[os]\nVersion=garbage\n", 5, 2, 1000},  // unreadable text keeps the default
    };
    testkit::CTestDevice dev("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        ASSERT_TRUE(testkit::WriteDeviceProfile(c.profile));
        OSVERSIONINFOW vi = {sizeof(vi)};
        ASSERT_TRUE(GetVersionExW(&vi));
        EXPECT_EQ(vi.dwMajorVersion, c.major);
        EXPECT_EQ(vi.dwMinorVersion, c.minor);
        EXPECT_EQ(vi.dwBuildNumber, c.build);
        EXPECT_EQ(vi.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_CE);
    }
    OSVERSIONINFOW bad = {3};
    EXPECT_FALSE(GetVersionExW(&bad));
}

TEST(CeVersion, ParsesVersionTexts)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        DWORD major, minor;
    } cases[] = {
        {L"5.2", true, 5, 2}, {L"4.21", true, 4, 21},  {L"4.20", true, 4, 20},
        {L"3.0", true, 3, 0}, {L" 5 ", true, 5, 0},    {L"5.", false, 0, 0},
        {L"x", false, 0, 0},  {L"4.21b", false, 0, 0}, {nullptr, false, 0, 0},
    };
    for (const auto& c : cases) {
        DWORD ma = 0, mi = 0;
        EXPECT_EQ(ce::ParseOsVersion(c.text, ma, mi), c.ok) << (c.text ? c.text : L"(null)");
        if (c.ok) {
            EXPECT_EQ(ma, c.major);
            EXPECT_EQ(mi, c.minor);
        }
    }
}

TEST(CeSystemParameters, PlatformAndOemTextsComeFromTheProfile)
{
    testkit::CTestDevice dev("");
    wchar_t buf[64];
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof(buf), buf, 0));
    EXPECT_STREQ(buf, L"PocketPC");
    ASSERT_TRUE(testkit::WriteDeviceProfile("[os]\nPlatform=SmartPhone\nOem=Test Handheld 9\n"));
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof(buf), buf, 0));
    EXPECT_STREQ(buf, L"SmartPhone");
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof(buf), buf, 0));
    EXPECT_STREQ(buf, L"Test Handheld 9");
    // A buffer that cannot hold the text and its terminator is refused untouched.
    wchar_t small[4] = L"abc";
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof(small), small, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(small, L"abc");
    // Other actions are the desktop's.
    int border = 0;
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETBORDER, 0, &border, 0));
    EXPECT_GT(border, 0);
}

TEST(CeSystemColors, TodayHighlightComesFromTheProfile)
{
    testkit::CTestDevice dev("");
    struct Case {
        const char* profile;
        DWORD expected;
    } cases[] = {
        {"[today]\nHighlightColor=0x00C08040\n", 0x00C08040},
        {"[today]\nHighlightColor=255\n", 255},
        {"", ::GetSysColor(COLOR_HIGHLIGHT)},
        {"[today]\nHighlightColor=blue\n", ::GetSysColor(COLOR_HIGHLIGHT)},
        {"[today]\nHighlightColor=0x1000000\n", ::GetSysColor(COLOR_HIGHLIGHT)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testkit::WriteDeviceProfile(c.profile));
        EXPECT_EQ(GetSysColor(CE_COLOR_TODAY_HIGHLIGHT), c.expected) << c.profile;
    }
}

TEST(CeClock, TheOffsetMovesWallClockReadingsOnly)
{
    testkit::CTestDevice dev("");
    EXPECT_EQ(ce::DeviceClockOffsetMs(), 0);

    // 2030-03-09 23:59:30 local: the next minute is another day, month view and all.
    SYSTEMTIME target = {2030, 3, 0, 9, 23, 59, 30, 0};
    DWORD ticks = GetTickCount();
    ASSERT_TRUE(ce::SetDeviceLocalTime(target));
    SYSTEMTIME local, utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    EXPECT_EQ(local.wYear, 2030);
    EXPECT_EQ(local.wMonth, 3);
    EXPECT_EQ(local.wDay, 9);
    EXPECT_EQ(local.wDayOfWeek, 6);
    EXPECT_EQ(local.wHour, 23);
    EXPECT_EQ(local.wMinute, 59);
    EXPECT_NEAR(local.wSecond, 30, 5);
    // The three readings agree with each other and with the zone's bias.
    SYSTEMTIME fromUtc;
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &fromUtc));
    EXPECT_EQ(fromUtc.wDay, local.wDay);
    EXPECT_EQ(fromUtc.wHour, local.wHour);
    FILETIME ft, utcFt;
    GetSystemTimeAsFileTime(&ft);
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &utcFt));
    LONGLONG apart = (((LONGLONG)ft.dwHighDateTime << 32 | ft.dwLowDateTime) -
                      ((LONGLONG)utcFt.dwHighDateTime << 32 | utcFt.dwLowDateTime)) /
                     10000;
    EXPECT_GE(apart, 0);
    EXPECT_LT(apart, 5000);
    // Durations are the host's.
    EXPECT_LT(GetTickCount() - ticks, 60000u);

    // Another process of the device reads the same offset from the device's state.
    std::string state = dev.ReadFile(L"state\\clock.ini");
    EXPECT_NE(state.find("OffsetMs="), std::string::npos) << state;
    ASSERT_TRUE(ce::SetDeviceClockOffsetMs(0));
    GetLocalTime(&local);
    EXPECT_NE(local.wYear, 2030);
}

TEST(CeWindows, DeviceExStylesAreStrippedAndRemembered)
{
    HWND w = CreateWindowExW(WS_EX_CAPTIONOKBTN | WS_EX_NOANIMATION | WS_EX_TOOLWINDOW, L"STATIC", L"x", WS_POPUP, 0, 0,
                             10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    // What the desktop window manager got has none of the device bits.
    LONG_PTR real = ::GetWindowLongPtrA(w, GWL_EXSTYLE);
    EXPECT_EQ(real & CE_WS_EX_DEVICE_ONLY, 0);
    EXPECT_TRUE(real & WS_EX_TOOLWINDOW);
    // The program still sees them.
    EXPECT_EQ((DWORD)GetWindowLongW(w, GWL_EXSTYLE) & CE_WS_EX_DEVICE_ONLY, (DWORD)CE_WS_EX_DEVICE_ONLY);
    EXPECT_EQ((DWORD)GetWindowLongPtrW(w, GWL_EXSTYLE) & CE_WS_EX_DEVICE_ONLY, (DWORD)CE_WS_EX_DEVICE_ONLY);
    DestroyWindow(w);

    HWND plain = CreateWindowExW(0, L"STATIC", L"y", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ((DWORD)GetWindowLongW(plain, GWL_EXSTYLE) & CE_WS_EX_DEVICE_ONLY, 0u);
    // Bits the dialog bridge took out of a template show the same way.
    SetPropW(plain, L"CeDialogExStyle", (HANDLE)(UINT_PTR)WS_EX_CAPTIONOKBTN);
    EXPECT_EQ((DWORD)GetWindowLongW(plain, GWL_EXSTYLE) & CE_WS_EX_DEVICE_ONLY, (DWORD)WS_EX_CAPTIONOKBTN);
    DestroyWindow(plain);
}

TEST(CeWindows, ForegroundWithTheLowBitRaisesOwnedPopups)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                 nullptr);
    HWND popup = CreateWindowExW(0, L"STATIC", L"popup", WS_POPUP | WS_VISIBLE, 10, 10, 20, 20, owner, nullptr, nullptr,
                                 nullptr);
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_TRUE(owner && popup && other);
    // The tagged handle must reach the window manager untagged: it succeeds.
    EXPECT_TRUE(SetForegroundWindow((HWND)((UINT_PTR)owner | 1)));
    EXPECT_EQ(GetForegroundWindow(), owner);
    // The popup sits above its owner in z-order.
    bool popupFirst = false;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == popup) {
            popupFirst = true;
            break;
        }
        if (w == owner)
            break;
    }
    EXPECT_TRUE(popupFirst);
    DestroyWindow(other);
    DestroyWindow(popup);
    DestroyWindow(owner);
}

// A mono 8 kHz 8-bit PCM file of the given length.
void WriteWav(const std::wstring& path, DWORD ms)
{
    DWORD data = 8 * ms;
    std::vector<unsigned char> b;
    auto u32 = [&](DWORD v) {
        for (int i = 0; i < 4; ++i)
            b.push_back((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](WORD v) {
        b.push_back(v & 0xFF);
        b.push_back(v >> 8);
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(data);
    b.insert(b.end(), data, 128);
    ASSERT_TRUE(testkit::WriteBytes(path, std::string(b.begin(), b.end())));
}

TEST(CeSounds, PlayCallsAreRecordedNotPlayed)
{
    testkit::CTestDevice dev("");
    std::wstring wav = dev.Dir() + L"tone.wav";
    std::wstring missing = dev.Dir() + L"missing.wav";
    WriteWav(wav, 40);
    EXPECT_TRUE(PlaySoundW(wav.c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    EXPECT_TRUE(sndPlaySoundW(wav.c_str(), 0));
    EXPECT_FALSE(PlaySoundW(missing.c_str(), nullptr, SND_FILENAME));
    EXPECT_TRUE(sndPlaySoundW(L"SystemDefault", SND_ASYNC));
    std::string w(wav.begin(), wav.end()), m(missing.begin(), missing.end());
    EXPECT_EQ(dev.ReadFile(L"events.log"), "sound\tPlaySound\t" + w +
                                               "\t0x00020001\t40\n"
                                               "sound\tsndPlaySound\t" +
                                               w +
                                               "\t0x00000000\t40\n"
                                               "sound\tPlaySound\t" +
                                               m +
                                               "\t0x00020000\t0\n"
                                               "sound\tsndPlaySound\tSystemDefault\t0x00000001\t0\n");
}

TEST(CeSounds, EventSoundScriptOfTheShellLibraryIsRecorded)
{
    testkit::CTestDevice dev("");
    std::wstring path = testkit::BinDir() + L"\\ossvcs.dll";
    HMODULE lib = LoadLibraryW(path.c_str());
    ASSERT_TRUE(lib) << GetLastError();
    auto play = (PFN_PlayEventSoundScript)GetProcAddress(lib, "PlayEventSoundScript");
    ASSERT_TRUE(play);
    EXPECT_EQ(play(L"warning", L"p", 3), S_OK);
    EXPECT_EQ(play(L"SystemExclamation", L"p", 0), S_OK);
    FreeLibrary(lib);
    EXPECT_EQ(dev.ReadFile(L"events.log"), "sound\tPlayEventSoundScript\twarning\tp\t3\n"
                                           "sound\tPlayEventSoundScript\tSystemExclamation\tp\t0\n");
}

}  // namespace
