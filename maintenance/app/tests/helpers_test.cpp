// Helpers of the shell: durations, the message pump, the wait cursor and the
// start-menu and start-up links with the launch request, inside a device.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "RegHelper.h"
#include "ce/device.h"

#include <string>
#include <vector>

namespace {

BOOL Exists(LPCWSTR psz) { return GetFileAttributesW(psz) != INVALID_FILE_ATTRIBUTES; }

CString Target(LPCWSTR pszLink)
{
    wchar_t buf[600] = L"";
    SHGetShortcutTarget(pszLink, buf, 600);
    return buf;
}

void ClearLaunchRequest() { RegHelper::DeleteKey(LAUNCH_REQUEST_KEY, HKEY_LOCAL_MACHINE); }

CString Quoted(const CString& s)
{
    CString q;
    q.Format(L"\"%s\"", (LPCWSTR)s);
    return q;
}

}  // namespace

TEST(TarnwellHelpers, DurationTexts)
{
    struct Case {
        DWORD ms;
        LPCWSTR text;
    } const cases[] = {
        {0, L"0 seconds"},
        {999, L"0 seconds"},
        {1000, L"1 second"},
        {59999, L"59 seconds"},
        {60000, L"1 minute"},
        {3599999, L"59 minutes"},
        {3600000, L"1 hour, 0 minutes"},
        {3660000, L"1 hour, 1 minute"},
        {86400000 + 3600000 + 1000, L"1 day, 1 hour"},
        {2 * 86400000u + 7200000, L"2 days, 2 hours"},
        {0xFFFFFFFF, L"N/A"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, (LPCWSTR)FormatDuration(c.ms)) << c.ms;
}

TEST(TarnwellHelpers, PumpHandlesAtMostHundredAndRepostsQuit)
{
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
    for (int i = 0; i < 150; ++i)
        PostMessageW(w, WM_USER + 5, i, 0);
    EXPECT_TRUE(PumpMessages(nullptr));
    int left = 0;
    while (PeekMessageW(&m, w, WM_USER + 5, WM_USER + 5, PM_REMOVE))
        ++left;
    EXPECT_EQ(50, left);

    PostQuitMessage(3);
    EXPECT_FALSE(PumpMessages(nullptr));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit request is posted again";
    EXPECT_EQ(0u, m.wParam);
    EXPECT_TRUE(PumpMessages(nullptr)) << "nothing waiting";
    DestroyWindow(w);
}

TEST(TarnwellHelpers, WaitCursorNestsAndNeverGoesNegative)
{
    EXPECT_EQ(0, GetWaitCursorCount());
    EndWaitCursor();
    EXPECT_EQ(0, GetWaitCursorCount()) << "an unpaired end is ignored";
    BeginWaitCursor();
    BeginWaitCursor();
    EXPECT_EQ(2, GetWaitCursorCount());
    EndWaitCursor();
    EXPECT_EQ(1, GetWaitCursorCount());
    EndWaitCursor();
    EndWaitCursor();
    EXPECT_EQ(0, GetWaitCursorCount());
    BeginWaitCursor();
    EXPECT_EQ(1, GetWaitCursorCount());
    EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), GetCursor());
    EndWaitCursor();
}

TEST(TarnwellHelpers, StartUpLaunchWithoutLauncherPointsAtTheProgram)
{
    ClearLaunchRequest();
    DeleteFileW(L"\\Windows\\Runfold.exe");
    DeleteFileW(L"\\Windows\\StartUp\\Runfold.lnk");
    ASSERT_TRUE(ScheduleStartUpLaunch());
    EXPECT_EQ(Quoted(GetProgramPath()), Target(L"\\Windows\\StartUp\\Runfold.lnk"));
    CString str;
    EXPECT_FALSE(RegHelper::GetString(str, LAUNCH_REQUEST_KEY, L"AppFile", HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(RemoveStartUpLinks());
    EXPECT_FALSE(Exists(L"\\Windows\\StartUp\\Runfold.lnk"));
}

TEST(TarnwellHelpers, StartUpLaunchWithLauncherWritesTheRequestAndRemovalUndoesOnlyOurs)
{
    ClearLaunchRequest();
    HANDLE f = CreateFileW(L"\\Windows\\Runfold.exe", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    CloseHandle(f);
    ASSERT_TRUE(ScheduleStartUpLaunch());
    EXPECT_EQ(Quoted(L"\\Windows\\Runfold.exe").CompareNoCase(Target(L"\\Windows\\StartUp\\Runfold.lnk")), 0)
        << (LPCWSTR)Target(L"\\Windows\\StartUp\\Runfold.lnk");
    CString strAppFile, strParams = L"x";
    EXPECT_TRUE(RegHelper::GetString(strAppFile, LAUNCH_REQUEST_KEY, L"AppFile", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(Quoted(GetProgramPath()), strAppFile);
    EXPECT_TRUE(RegHelper::GetString(strParams, LAUNCH_REQUEST_KEY, L"Params", HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(strParams.IsEmpty());

    // A user's own "Tarnwell.lnk" in the Startup folder names another program: it stays.
    WCHAR own[] = L"\\Windows\\StartUp\\Tarnwell.lnk", ownTarget[] = L"\"\\Windows\\calc.exe\"";
    ASSERT_TRUE(SHCreateShortcut(own, ownTarget));
    EXPECT_TRUE(RemoveStartUpLinks());
    EXPECT_FALSE(Exists(L"\\Windows\\StartUp\\Runfold.lnk")) << "our start-up link goes even beside Tarnwell.lnk";
    EXPECT_TRUE(Exists(own));
    EXPECT_FALSE(RegHelper::GetString(strAppFile, LAUNCH_REQUEST_KEY, L"AppFile", HKEY_LOCAL_MACHINE));

    // A Runfold.lnk that is not ours stays too.
    WCHAR other[] = L"\\Windows\\StartUp\\Runfold.lnk", otherTarget[] = L"\"\\Program Files\\x\\y.exe\"";
    ASSERT_TRUE(SHCreateShortcut(other, otherTarget));
    EXPECT_FALSE(RemoveStartUpLinks());
    EXPECT_TRUE(Exists(other));
    DeleteFileW(other);
    DeleteFileW(own);
    DeleteFileW(L"\\Windows\\Runfold.exe");
}

TEST(TarnwellHelpers, ProgramIsLinkedByAnyShortcutToItsPath)
{
    DeleteFileW(L"\\Windows\\Start Menu\\Tarnwell.lnk");
    EXPECT_FALSE(IsProgramLinked());
    CString strTarget = Quoted(GetProgramPath()) + L" -x";
    WCHAR link[] = L"\\Windows\\Start Menu\\Programs\\Any name.lnk";
    ASSERT_TRUE(SHCreateShortcut(link, strTarget.GetBuffer(0)));
    EXPECT_TRUE(IsProgramLinked());
    DeleteFileW(link);
    EXPECT_FALSE(IsProgramLinked());
    ASSERT_TRUE(CreateStartMenuLink());
    EXPECT_EQ(Quoted(GetProgramPath()), Target(L"\\Windows\\Start Menu\\Tarnwell.lnk"));
    EXPECT_TRUE(IsProgramLinked());
    DeleteFileW(L"\\Windows\\Start Menu\\Tarnwell.lnk");
}

TEST(TarnwellHelpers, NamesAndFolders)
{
    EXPECT_STREQ(L"2.82.230 (WM6, ARM)", (LPCWSTR)GetVersionString());
    EXPECT_STREQ(L"Tarnwell Professional", (LPCWSTR)GetProductName());
    RegHelper::DeleteKey(L"Ident", HKEY_LOCAL_MACHINE);
    EXPECT_STREQ(L"My Device", (LPCWSTR)GetDeviceName());
    RegHelper::SetString(L"Pocket", L"Ident", L"Name", HKEY_LOCAL_MACHINE);
    EXPECT_STREQ(L"Pocket", (LPCWSTR)GetDeviceName());
    RegHelper::DeleteKey(L"Ident", HKEY_LOCAL_MACHINE);
}

#include "Cfg.h"
#include "EventSounds.h"
#include "testkit/events.h"

TEST(TarnwellSounds, EventSoundsPlayFromTheSoundsFolderWhileEnabled)
{
    CString strLaunch = GetSoundsFolder() + L"\\Launch.wav", strSaved = GetSoundsFolder() + L"\\Launch.saved";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(strLaunch)) << (LPCWSTR)strLaunch;
    auto sounds = [] { return testkit::DeviceEvents("sound"); };
    size_t before = sounds().size();

    CCfg::Enable_Sounds = 0;
    InitEventSounds();
    PlaySoundLaunch();
    PlaySoundError();
    EXPECT_EQ(before, sounds().size()) << "switched off: nothing plays";

    CCfg::Enable_Sounds = 1;
    PlaySoundLaunch();
    EXPECT_EQ(before, sounds().size()) << "a changed setting waits for the table to be filled again";
    InitEventSounds();
    PlaySoundLaunch();
    PlaySoundWarning();
    std::vector<std::string> ev = sounds();
    ASSERT_EQ(before + 2, ev.size());
    EXPECT_NE(std::string::npos, ev[before].find("Launch.wav\t0x00020001\t90"));
    EXPECT_NE(std::string::npos, ev[before + 1].find("Warn.wav\t0x00020001\t160"));

    // Without Launch.wav only launches are silent.
    ASSERT_TRUE(MoveFileW(strLaunch, strSaved));
    PlaySoundLaunch();
    PlaySoundNotice();
    MoveFileW(strSaved, strLaunch);
    ev = sounds();
    ASSERT_EQ(before + 3, ev.size());
    EXPECT_NE(std::string::npos, ev.back().find("Notice.wav"));
}

#include "DateFormatter.h"
#include "ProgramHooks.h"
#include "TextFormats.h"

// Dates and times in lists and reports come from the program's own formatter,
// fed the locale's long-date and time pictures; year 0 has no date.
TEST(TarnwellHelpers, DatesAreFormattedByTheProgramsFormatter)
{
    WCHAR szLong[64] = L"", szTime[64] = L"";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE, szLong, 64);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, szTime, 64);
    auto byFormatter = [](const SYSTEMTIME& st, const std::wstring& picture) {
        CDateFormatter f;
        f.SetDateTime(COleDateTime(st));
        f.Format(picture.c_str());
        return std::wstring(f.GetResult());
    };
    const SYSTEMTIME cases[] = {
        {2007, 11, 2, 20, 0, 5, 9, 0}, {2010, 1, 5, 1, 12, 30, 0, 0}, {1999, 12, 5, 31, 23, 59, 59, 0}};
    for (const SYSTEMTIME& st : cases) {
        CString strDate, strDateTime;
        FormatDateTime(st, TRUE, strDate);
        FormatDateTime(st, FALSE, strDateTime);
        EXPECT_EQ(std::wstring(strDate), byFormatter(st, szLong)) << st.wYear;
        EXPECT_EQ(std::wstring(strDateTime), byFormatter(st, std::wstring(szLong) + L"', '" + szTime)) << st.wYear;
    }
    // The hook is what formats: a stand-in shows through.
    SetDatePictureFormatter(
        [](const SYSTEMTIME&, LPCWSTR pszPicture, CString& strText) { strText = CString(L"<") + pszPicture + L">"; });
    CString strText;
    FormatDateTime(cases[0], TRUE, strText);
    EXPECT_EQ(std::wstring(strText), L"<" + std::wstring(szLong) + L">");
    SYSTEMTIME none = {};
    FormatDateTime(none, FALSE, strText);
    EXPECT_EQ(std::wstring(strText), L"N/A");
    InstallProgramHooks();
}
