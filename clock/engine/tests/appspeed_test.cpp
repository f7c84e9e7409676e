// Application speeds over injected lists of running programs: which entry
// wins, when scaling keeps the clock, the default entry, and the switch.
#include "engine_fixture.h"

namespace {

struct Entry {
    LPCWSTR name;
    DWORD value;
    DWORD si;
};
struct Program {
    LPCWSTR path;
    BOOL foreground;
};

const DWORD SLOW = 0x1121, MIDDLE = 0x3241, FAST = 0x31C5;  // 99.5, 398, 497.7 MHz

}  // namespace

class AppSpeedTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CConfig::SetPlatformType(PLATFORM_PXA25X);
        const DWORD settings[] = {SLOW, MIDDLE, FAST};
        const DWORD si[] = {100, 500, 900};
        for (int i = 0; i < 3; ++i) {
            CConfig::Favorites.dwSetting[i] = CConfig::ScaleFavorites.dwSetting[i] = settings[i];
            CConfig::Favorites.dwSI[i] = si[i];
        }
        CConfig::Favorites.nCount = CConfig::ScaleFavorites.nCount = 3;
        CConfig::FindMinMaxSpeeds();
    }
    void Table(std::initializer_list<Entry> entries)
    {
        CConfig::AppSpeeds.nCount = 0;
        for (const Entry& e : entries) {
            int n = CConfig::AppSpeeds.nCount++;
            CConfig::AppSpeeds.strName[n] = e.name;
            CConfig::AppSpeeds.dwValue[n] = e.value;
            CConfig::AppSpeeds.dwSI[n] = e.si;
        }
    }
    void Running(std::initializer_list<Program> programs)
    {
        CCorvanta::ClearRunningPrograms();
        for (const Program& p : programs)
            CCorvanta::AddRunningProgram(p.path, p.foreground);
    }
};

TEST_F(AppSpeedTest, ChoiceOverRunningPrograms)
{
    struct Case {
        LPCWSTR what;
        std::initializer_list<Entry> table;
        std::initializer_list<Program> programs;
        BOOL scaling;
        double mhz;  // the clock after the run
        int drive;
        LPCWSTR text;
    };
    const Case cases[] = {
        {L"force 150 beats 200 and the scale speed",
         {{L"\\A.exe", MIDDLE, 200}, {L"\\B.exe", APPSPEED_FORCE | SLOW, 150}},
         {{L"\\a.EXE", FALSE}, {L"\\B.exe", FALSE}},
         TRUE,
         99.5328,
         SPEED_DRIVE_APPLICATION,
         L"\\B.exe"},
        {L"foreground-only in the background",
         {{L"\\A.exe", APPSPEED_FOREGROUND_ONLY | FAST, 900}},
         {{L"\\A.exe", FALSE}},
         FALSE,
         398.1312,
         SPEED_DRIVE_NONE,
         L"N/A"},
        {L"foreground-only in front",
         {{L"\\A.exe", APPSPEED_FOREGROUND_ONLY | FAST, 900}},
         {{L"\\A.exe", TRUE}},
         FALSE,
         497.664,
         SPEED_DRIVE_APPLICATION,
         L"\\A.exe"},
        {L"<Default> 2 is the slowest favourite",
         {{L"<Default>", APPSPEED_SLOWEST, 0}, {L"\\A.exe", FAST, 900}},
         {{L"\\Other.exe", TRUE}},
         FALSE,
         99.5328,
         SPEED_DRIVE_APPLICATION,
         L"<Default>"},
        {L"equal SI leaves scaling in charge",
         {{L"\\A.exe", MIDDLE, 500}},
         {{L"\\A.exe", TRUE}},
         TRUE,
         398.1312,
         SPEED_DRIVE_SCALE,
         L"\\A.exe"},
        {L"a long path is shortened",
         {{L"\\Program Files\\Long\\Name.exe", FAST, 900}},
         {{L"\\program files\\long\\name.exe", FALSE}},
         FALSE,
         497.664,
         SPEED_DRIVE_APPLICATION,
         L"... Files\\Long\\Name.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScale::ResetState();
        CSpeedState::ResetState();
        CXScaleCtrl::SetSpeed(27, 2, 2, TRUE, 1.0f, SPEED_DRIVE_NONE);  // 398 MHz
        CSpeedState::LastSpeedDrive = SPEED_DRIVE_NONE;
        if (c.scaling) {
            CScale::EnableScaling(TRUE);
            CScale::SetSpeed(1, TRUE);  // the middle entry, SI 500
            CSpeedState::LastSpeedDrive = SPEED_DRIVE_SCALE;
        }
        Table(c.table);
        Running(c.programs);
        CCorvanta::EnableAppSpeeds(TRUE);
        CCorvanta::ApplyAppSpeeds();
        EXPECT_NEAR(CoreMHz(), c.mhz, 0.001);
        if (c.drive != SPEED_DRIVE_NONE) {
            EXPECT_EQ(CSpeedState::LastSpeedDrive, c.drive);
        }
        EXPECT_EQ(CCorvanta::AppSpeedText, c.text);
    }
    ExpectPrivilegesRestored();
}

TEST_F(AppSpeedTest, RemovedDefaultStopsAtOnce)
{
    SetProfile(L"AppSpds", 1);
    SetProfile(L"AppSpd000", APPSPEED_SLOWEST);
    SettingsStore::SetProfileString(L"AppName000", L"<Default>");
    CConfig::LoadAppSpeeds();
    EXPECT_TRUE(CConfig::HasDefaultAppSpeed);
    Running({{L"\\Other.exe", TRUE}});
    CCorvanta::EnableAppSpeeds(TRUE);
    CCorvanta::ApplyAppSpeeds();
    EXPECT_NEAR(CoreMHz(), 99.5328, 0.001);

    CXScaleCtrl::SetSpeed(45, 2, 1.5f, TRUE, 1.0f, SPEED_DRIVE_USER_SPEED);
    SetProfile(L"AppSpds", 0);
    CConfig::LoadAppSpeeds();
    EXPECT_FALSE(CConfig::HasDefaultAppSpeed) << "cleared before loading";
    CCorvanta::ApplyAppSpeeds();
    EXPECT_NEAR(CoreMHz(), 497.664, 0.001) << "no default applied any more";
    EXPECT_EQ(CCorvanta::AppSpeedText, L"N/A");
}

TEST_F(AppSpeedTest, SwitchIsStoredAndGivesTheClockBackToScaling)
{
    CScale::EnableScaling(TRUE);
    CScale::SetSpeed(0, TRUE);  // SI 100
    Table({{L"\\A.exe", FAST, 900}});
    Running({{L"\\A.exe", TRUE}});
    CCorvanta::EnableAppSpeeds(TRUE);
    EXPECT_EQ(Profile(L"EnableAppSS"), 1u);
    EXPECT_TRUE(Logged(L"CCorvanta::EnableAppSpeeds() Application specific speeds ENABLED..."));
    CCorvanta::ApplyAppSpeeds();
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_APPLICATION);
    EXPECT_EQ(CSpeedState::AppSpeedSI, 900u);
    CCorvanta::EnableAppSpeeds(FALSE);
    EXPECT_EQ(Profile(L"EnableAppSS"), 0u);
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_SCALE);
    EXPECT_EQ(CSpeedState::AppSpeedSI, 0u);
    EXPECT_TRUE(Logged(L"CCorvanta::EnableAppSpeeds() Application specific speeds DISABLED..."));
    // Off: nothing is applied.
    CXScaleCtrl::SetSpeed(27, 2, 2, TRUE, 1.0f, SPEED_DRIVE_USER_SPEED);
    CCorvanta::ApplyAppSpeeds();
    EXPECT_NEAR(CoreMHz(), 398.1312, 0.001);

    EXPECT_EQ(GetModuleFolder(L"\\Windows\\pword.exe"), L"\\Windows");
    EXPECT_EQ(GetModuleFolder(L"pword.exe"), L"\\");
}

TEST_F(AppSpeedTest, SpeedWhoseNameIsRefusedIsNotStored)
{
    // An earlier save left another program at number 1.
    Table({{L"\\A.exe", FAST, 900}, {L"\\Old.exe", SLOW, 100}, {L"\\C.exe", MIDDLE, 500}});
    EXPECT_TRUE(CConfig::SaveAppSpeeds());

    const std::wstring strLong = L"\\" + std::wstring(SettingsStore::MAX_STRING_CHARS, L'x') + L".exe";
    Table({{L"\\A.exe", FAST, 900}, {strLong.c_str(), APPSPEED_FORCE | FAST, 900}, {L"\\C.exe", MIDDLE, 500}});
    EXPECT_FALSE(CConfig::SaveAppSpeeds());
    EXPECT_TRUE(Logged(L"could not be stored, its speed setting is not saved"));

    CConfig::LoadAppSpeeds();
    ASSERT_EQ(CConfig::AppSpeeds.nCount, 2) << "neither the long name nor the old one at its number";
    EXPECT_EQ(CConfig::AppSpeeds.strName[0], L"\\A.exe");
    EXPECT_EQ(CConfig::AppSpeeds.strName[1], L"\\C.exe");
    EXPECT_EQ(CConfig::AppSpeeds.dwValue[1], MIDDLE);
}

TEST_F(AppSpeedTest, SpeedInEffectIsNotSwitchedAgainSoItBecomesStable)
{
    Table({{L"\\A.exe", FAST, 900}});
    Running({{L"\\A.exe", TRUE}});
    CCorvanta::EnableAppSpeeds(TRUE);
    CCorvanta::ApplyAppSpeeds();
    ASSERT_NEAR(CoreMHz(), 497.664, 0.001);
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 0u);
    for (int run = 0; run < CCorvanta::STABLE_TICKS / 10; ++run) {
        ce::soc::Device().ClearWriteLog();
        CCorvanta::ApplyAppSpeeds();
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
        for (int tick = 0; tick < 10; ++tick)
            CCorvanta::StableTick();
    }
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 1u) << "the count was never restarted";

    // Changed behind the program's back: the next run switches again.
    CXScaleCtrl::SetSpeed(27, 2, 2, TRUE, 1.0f, SPEED_DRIVE_APPLICATION);
    CCorvanta::ApplyAppSpeeds();
    EXPECT_NEAR(CoreMHz(), 497.664, 0.001);
    ExpectPrivilegesRestored();
}
