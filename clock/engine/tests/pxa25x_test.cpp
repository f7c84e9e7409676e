// The PXA25x driver on the PXA25x model: codes, keys, the write order of a
// speed change, the crash markers, refusals and mapping failures.
#include "engine_fixture.h"

#include "CMem.h"

#include <algorithm>

using Pxa25xTest = EngineTest;

TEST_F(Pxa25xTest, CodesPackingKeysAndTexts)
{
    struct Case {
        float L, M, N;
        BOOL turbo;
        float sdram;
        DWORD packed;
        LPCWSTR key;
    };
    const Case cases[] = {
        {45, 2, 1.5f, TRUE, 1.0f, 0x31C5, L"QVRSPD[L45.0:M2.0:N1.5][T][MEM1.0x]"},
        {27, 2, 2, TRUE, 1.0f, 0x3241, L"QVRSPD[L27.0:M2.0:N2.0][T][MEM1.0x]"},
        {27, 2, 2, FALSE, 0.5f, 0x0241, L"QVRSPD[L27.0:M2.0:N2.0][R][MEM0.5x]"},
        {36, 4, 5, FALSE, 1.0f, 0x1000 | (7u << 7) | (3u << 5) | 3u, L"QVRSPD[L36.0:M4.0:N5.0][R][MEM1.0x]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CXScaleCtrl::PackSetting(c.L, c.M, c.N, c.turbo, c.sdram), c.packed);
        CXScaleCtrl::UnpackSetting(c.packed);
        EXPECT_EQ(CXScaleCtrl::m_fL, c.L);
        EXPECT_EQ(CXScaleCtrl::m_fM, c.M);
        EXPECT_EQ(CXScaleCtrl::m_fN, c.N);
        EXPECT_EQ(CXScaleCtrl::m_bTurbo, c.turbo);
        EXPECT_EQ(CXScaleCtrl::m_fSDRAM, c.sdram);
        EXPECT_EQ(CXScaleCtrl::GetSpeedKey(c.L, c.M, c.N, c.turbo, c.sdram), c.key);
        EXPECT_TRUE(CXScaleCtrl::IsValidSetting(c.packed));
    }
    EXPECT_EQ(CXScaleCtrl::LMN2CCCR(45, 2, 1.5f), 0x1C5u);
    EXPECT_EQ(CXScaleCtrl::LMN2CCCR(30, 2, 1.5f), 0u);
    EXPECT_NEAR(CXScaleCtrl::GetTurboMHz(0x1C5), 497.664, 0.001);
    EXPECT_NEAR(CXScaleCtrl::GetPXBusMHz(0x1C5), 165.888, 0.001);
    EXPECT_NEAR(CXScaleCtrl::GetRunMHz(0x121), 99.5328, 0.001);
    EXPECT_EQ(CXScaleCtrl::GetFavoriteMenuText(45, 2, 1.5f, TRUE, 1.0f, 812), L"498MHz, SI=812, [166:166:T]");
    EXPECT_EQ(CXScaleCtrl::GetFavoriteMenuText(27, 2, 2, FALSE, 0.5f, SI_FAILED), L"199MHz, SI=N/A, [50:100:R]");
    EXPECT_EQ(CXScaleCtrl::GetSettingCaption(45, 2, 1.5f, TRUE, 1.0f), L"CPU:498MHz, RAM:166MHz, PXBus:166MHz, Turbo");
}

TEST_F(Pxa25xTest, SpeedChangeWritesInTheChipsOrderAndReachesTheClock)
{
    CConfig::SetPlatformType(PLATFORM_PXA25X);
    CXScaleCtrl::m_dwReduceFlicker = 1;
    // Boot: L27 M2 N2 turbo (398 MHz), SDRAM x1.0.
    ASSERT_NEAR(CoreMHz(), 398.1312, 0.001);
    BOOL changed = CXScaleCtrl::SetSpeed(45, 2, 1.5f, TRUE, 0.5f, SPEED_DRIVE_USER_SPEED);
    EXPECT_TRUE(changed);
    const std::vector<std::wstring> expected = {L"MDREFR", L"LCCR3", L"CCCR", L"CCLKCFG", L"LCCR3"};
    EXPECT_EQ(WrittenNames(), expected);
    const auto& log = ce::soc::Device().WriteLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1].newValue & 0xFF, 0xFFu) << "slowest pixel clock during the change";
    EXPECT_EQ(log[2].newValue, 0x1C5u);
    EXPECT_EQ(log[3].newValue, 3u) << "frequency change into turbo";
    EXPECT_EQ(log[4].newValue, 0x0Au) << "the LCD word comes back";
    EXPECT_NEAR(CoreMHz(), 497.664, 0.001);
    EXPECT_NEAR(ce::soc::Device().GetClocks().memory / 1e6, 82.944, 0.001);
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_USER_SPEED);
    EXPECT_TRUE(Logged(L"CXScaleCtrl::SetSpeed [SPEED_DRIVE_USER_SPEED] L=45.0, M=2.0, N=1.5, SRAM=0.5, FCS=TURBO..."));
    ExpectPrivilegesRestored();

    // Without flicker reduction the LCD is left alone; a run-mode request keeps turbo off.
    ce::soc::Device().ClearWriteLog();
    CXScaleCtrl::m_dwReduceFlicker = 0;
    EXPECT_TRUE(CXScaleCtrl::SetSpeed(27, 1, 1, FALSE, 0.0f, SPEED_DRIVE_SCALE));
    const std::vector<std::wstring> second = {L"CCCR", L"CCLKCFG"};
    EXPECT_EQ(WrittenNames(), second) << "multiplier 0 leaves MDREFR untouched";
    EXPECT_NEAR(CoreMHz(), 99.5328, 0.001);
    ExpectPrivilegesRestored();
}

TEST_F(Pxa25xTest, MarkersAndStickyFollowTheSwitch)
{
    CConfig::SetPlatformType(PLATFORM_PXA25X);
    CXScaleCtrl::SetSpeed(45, 2, 1.5f, TRUE, 1.0f, SPEED_DRIVE_USER_SPEED);
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 0u);
    EXPECT_EQ(Profile(L"XScaleSticky"), 0x31C5u);
    EXPECT_TRUE(CCorvanta::StickyOn);
    for (int i = 0; i < CCorvanta::STABLE_TICKS - 1; ++i)
        CCorvanta::StableTick();
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 0u);
    CCorvanta::StableTick();
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 1u) << "after 50 stable ticks";

    // The same setting again: nothing written to the chip, the marker restarts, the sticky value stays.
    SetProfile(L"XScaleSticky", 0x31C5);
    ce::soc::Device().ClearWriteLog();
    m_Log.clear();
    EXPECT_FALSE(CXScaleCtrl::SetSpeed(45, 2, 1.5f, TRUE, 1.0f, SPEED_DRIVE_SCALE));
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 0u);
    EXPECT_FALSE(Logged(L"CXScaleCtrl::SetSpeed ["));

    // Another agent changes the clock: the sticky check puts it back.
    ce::soc::Device().Poke(0x41300000, 0x121);
    ce::soc::Device().PokeCoprocessor(14, 6, 2);
    CCorvanta::CheckSticky();
    EXPECT_NEAR(CoreMHz(), 497.664, 0.001);
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_STICKY);
    ExpectPrivilegesRestored();
}

TEST_F(Pxa25xTest, BadStoredSettingsAreRefusedBeforeAnyRegisterWrite)
{
    CConfig::SetPlatformType(PLATFORM_PXA25X);
    const DWORD bad[] = {
        0x0000,      // no fields at all
        0x31C0,      // L code 0
        0x31C6,      // L code 6
        0x3185,      // M code 0
        0x30A5,      // N code 1
        0x3045,      // N code 0
        0x71C5,      // a bit above the turbo flag
        0x80003241,  // bit 31
        0x3641,      // bit 10 inside the CCCR part
    };
    for (DWORD v : bad) {
        SetProfile(L"Favorites", 1);
        SetProfile(L"Favorite1", v);
        CConfig::LoadFavorites();
        ce::soc::Device().ClearWriteLog();
        EXPECT_FALSE(CCorvanta::SetFavoriteSpeed(0)) << std::hex << v;
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty()) << std::hex << v;
        EXPECT_TRUE(m_Hangs.empty());
        EXPECT_NE(Profile(L"XScaleSticky"), v) << "a refused setting never becomes sticky";
    }
    // The driver itself refuses fields without codes, and does not adopt them as sticky.
    ce::soc::Device().ClearWriteLog();
    EXPECT_FALSE(CXScaleCtrl::SetSpeed(30, 2, 1.5f, TRUE, 1.0f, SPEED_DRIVE_USER_SPEED));
    EXPECT_FALSE(CXScaleCtrl::SetSpeed(45, 2, 1.5f, TRUE, 0.75f, SPEED_DRIVE_USER_SPEED));
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
    EXPECT_EQ(Profile(L"XScaleSticky"), 0xBAD0BAD0u);
    ExpectPrivilegesRestored();
}

TEST_F(Pxa25xTest, MappingFailuresAbandonWrites)
{
    CConfig::SetPlatformType(PLATFORM_PXA25X);
    for (int fault = 0; fault < 2; ++fault) {
        ce::soc::Device().GetFaults().failReserve = fault == 0;
        ce::soc::Device().GetFaults().failMap = fault == 1;
        ce::soc::Device().ClearWriteLog();
        EXPECT_FALSE(CXScaleCtrl::SetSpeed(45, 2, 1.5f, TRUE, 0.5f, SPEED_DRIVE_USER_SPEED));
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty()) << "no frequency change without CCCR";
        {
            CKernelMode km;
            EXPECT_EQ(CXScaleCtrl::ReadCCCR(), 0u);
        }
        EXPECT_EQ(CMem::GetDWORD_P(0x41300000), 0xFFFFFFFFu);
        DWORD v = 0;
        EXPECT_FALSE(CMem::ReadDWORD_P(0x41300000, v)) << "a failed mapping is told apart from the value";
        EXPECT_EQ(CMem::SetDWORD_P(0x41300000, 0x121), 0xFFFFFFFFu);
        EXPECT_NE(Profile(L"XScaleSticky", 0), 0x21C5u) << "the abandoned setting is not sticky";
    }
    EXPECT_TRUE(Logged(L"CXScaleCtrl::SetCPUSpeed() CCCR VirtualAlloc failed"));
    EXPECT_TRUE(Logged(L"CXScaleCtrl::SetCPUSpeed() CCCR VirtualCopy failed"));
    EXPECT_TRUE(Logged(L"CMem::GetDWORD_P() VirtualCopy failed..."));
    EXPECT_NEAR(CoreMHz(), 398.1312, 0.001);
    ExpectPrivilegesRestored();
}

// The timer reads the running clock every second: a mapping that keeps
// failing is logged once, not on every read, and again once it has mapped in
// between; the unreadable clock is reported as unknown, not decoded as zeros.
TEST_F(Pxa25xTest, AMappingThatKeepsFailingIsLoggedOnce)
{
    CConfig::SetPlatformType(PLATFORM_PXA25X);
    IClockDriver& driver = CConfig::Driver();
    auto count = [this](const std::wstring& text) {
        return std::count_if(m_Log.begin(), m_Log.end(),
                             [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    };
    const std::wstring kFailed = L"CXScaleCtrl::ReadCCCR() CCCR VirtualCopy failed";
    ce::soc::Device().GetFaults().failMap = true;
    DWORD dwSetting = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(driver.ReadRunningSetting(dwSetting)) << "read " << i;
        EXPECT_EQ(driver.GetRunningCaption(), L"Error decoding frequencies...");
    }
    EXPECT_EQ(count(kFailed), 1);
    EXPECT_EQ(count(L"is invalid!"), 0) << "nothing decoded from a register never read";

    ce::soc::Device().GetFaults().failMap = false;
    EXPECT_TRUE(driver.ReadRunningSetting(dwSetting));
    EXPECT_EQ(dwSetting & 0x3FF, 0x241u);
    ce::soc::Device().GetFaults().failMap = true;
    EXPECT_FALSE(driver.ReadRunningSetting(dwSetting));
    EXPECT_EQ(count(kFailed), 2) << "a new failure after a mapping that worked";
    ExpectPrivilegesRestored();
}

TEST_F(Pxa25xTest, InstantRunModeChange)
{
    CConfig::SetPlatformType(PLATFORM_PXA25X);
    // Running L27 M2 N2 turbo; ask for the same in run mode.
    CXScaleCtrl::m_dwReduceFlicker = 0;
    CXScaleCtrl::m_dwSafeInstantRMC = 1;
    EXPECT_TRUE(CXScaleCtrl::SetSpeed(27, 2, 2, FALSE, 1.0f, SPEED_DRIVE_USER_SPEED));
    std::vector<std::wstring> names = WrittenNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), L"CCCR"), 0);
    ASSERT_FALSE(ce::soc::Device().WriteLog().empty());
    EXPECT_EQ(ce::soc::Device().WriteLog().back().newValue, 0u) << "CCLKCFG without FCS";
    EXPECT_EQ(Profile(L"PXASafeInstantRMCFlag"), 0u) << "flag is 1 only during the switch";
    EXPECT_NEAR(CoreMHz(), 199.0656, 0.001);

    CXScaleCtrl::m_dwSafeInstantRMC = 0;
    ce::soc::Device().ClearWriteLog();
    EXPECT_TRUE(CXScaleCtrl::SetSpeed(27, 2, 2, TRUE, 1.0f, SPEED_DRIVE_USER_SPEED));
    names = WrittenNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), L"CCCR"), 1) << "CCCR rewritten with its own value";
    EXPECT_EQ(ce::soc::Device().WriteLog().back().newValue, 3u);
    EXPECT_NEAR(CoreMHz(), 398.1312, 0.001);
}

TEST_F(Pxa25xTest, FavouritesAndCandidates)
{
    CConfig::SetPlatformType(PLATFORM_PXA25X);
    EXPECT_EQ(CXScaleCtrl::BuildCandidateList(2), 90) << "turbo x1.0 of every row";
    CXScaleCtrl::ClearCandidates();
    CXScaleCtrl::m_bRunModeSwitch = CXScaleCtrl::m_bHalfSDRAMSwitch = TRUE;
    EXPECT_EQ(CXScaleCtrl::BuildCandidateList(2), 255) << "the list stops at 255";
    EXPECT_EQ(CXScaleCtrl::AddCandidate(27, 1, 1, TRUE, 1.0f), 255);
    CXScaleCtrl::ClearCandidates();
    EXPECT_EQ(CXScaleCtrl::AddCandidate(45, 2, 1.5f, TRUE, 1.0f), 1);
    EXPECT_EQ(CXScaleCtrl::AddCandidate(45, 2, 1.5f, TRUE, 1.0f), 1) << "no duplicates";
    EXPECT_EQ(CXScaleCtrl::AddCandidate(27, 2, 2, TRUE, 1.0f), 2);
    EXPECT_EQ(CXScaleCtrl::AddCandidate(36, 2, 2, TRUE, 1.0f), 3);

    EXPECT_FALSE(CCorvanta::SetFavoriteSetting(1)) << "untested";
    SetProfile(L"QVRSPD[L45.0:M2.0:N1.5][T][MEM1.0x]", 900);
    SetProfile(L"QVRSPD[L27.0:M2.0:N2.0][T][MEM1.0x]", 500);
    SetProfile(L"QVRSPD[L36.0:M2.0:N2.0][T][MEM1.0x]", 500);
    EXPECT_TRUE(CCorvanta::SetFavoriteSetting(1));
    EXPECT_TRUE(Logged(L"CXScaleCtrl::SetFavoriteSetting() Adding setting (L=45.0, M=2.0, N=1.5, RUN MODE=TURBO, "
                       L"SDRAM 1.0x) to the favorites list..."));
    EXPECT_TRUE(CCorvanta::SetFavoriteSetting(2));
    EXPECT_TRUE(CCorvanta::SetFavoriteSetting(3)) << "equal SI goes in front";
    EXPECT_TRUE(CCorvanta::SetFavoriteSetting(1)) << "already there";
    ASSERT_EQ(CConfig::Favorites.nCount, 3);
    EXPECT_EQ(CConfig::Favorites.dwSetting[0], 0x3241u + (3u - 1u));  // L36 code 3
    EXPECT_EQ(CConfig::Favorites.dwSetting[1], 0x3241u);
    EXPECT_EQ(CConfig::Favorites.dwSetting[2], 0x31C5u);
    EXPECT_EQ(Profile(L"Favorites"), 3u);

    // Removing a favourite that scaling and an application use.
    CConfig::ScaleFavorites.nCount = 2;
    CConfig::ScaleFavorites.dwSetting[0] = 0x3241;
    CConfig::ScaleFavorites.dwSetting[1] = 0x31C5;
    CConfig::AppSpeeds.nCount = 1;
    CConfig::AppSpeeds.strName[0] = L"\\Windows\\pword.exe";
    CConfig::AppSpeeds.dwValue[0] = 0x40000000 | 0x31C5;
    EXPECT_TRUE(CCorvanta::RemoveFavoriteSetting(1));
    EXPECT_EQ(CConfig::Favorites.nCount, 2);
    EXPECT_EQ(CConfig::ScaleFavorites.nCount, 1);
    EXPECT_EQ(CConfig::AppSpeeds.nCount, 0);
    ASSERT_EQ(m_Messages.size(), 2u);
    EXPECT_EQ(m_Messages[0].nId, 0u);
    EXPECT_EQ(m_Messages[1].nId, 12u);
    EXPECT_FALSE(CCorvanta::RemoveFavoriteSetting(1)) << "no longer a favourite";
}

TEST_F(Pxa25xTest, FilterPresetsBuildTheirRows)
{
    struct Case {
        int code;
        int rows;
    };
    const Case cases[] = {{5, 8},   {21, 8},  {6, 10},  {22, 10}, {9, 15},  {10, 18}, {13, 22}, {14, 26},
                          {17, 27}, {18, 34}, {37, 9},  {38, 12}, {41, 16}, {42, 24}, {45, 23}, {46, 33},
                          {49, 28}, {50, 42}, {66, 42}, {1, 0},   {3, 0},   {67, 0}};
    for (const Case& c : cases) {
        CXScaleCtrl::m_bRunModeSwitch = CXScaleCtrl::m_bHalfSDRAMSwitch = FALSE;
        CXScaleCtrl::ClearCandidates();
        EXPECT_EQ(CXScaleCtrl::BuildCandidateList(c.code), c.rows) << "code " << c.code;
        CXScaleCtrl::m_bRunModeSwitch = CXScaleCtrl::m_bHalfSDRAMSwitch = TRUE;
        CXScaleCtrl::ClearCandidates();
        EXPECT_EQ(CXScaleCtrl::BuildCandidateList(c.code), c.rows * 4) << "code " << c.code << ", all variants";
    }
    // Order: rows as listed, variants run x1.0, run x0.5, turbo x0.5, turbo x1.0.
    CXScaleCtrl::ClearCandidates();
    CXScaleCtrl::BuildCandidateList(41);
    const XScaleCandidate& first = CXScaleCtrl::m_Candidates[0];
    EXPECT_EQ(first.fL, 27);
    EXPECT_EQ(first.fM, 1);
    EXPECT_EQ(first.fN, 1);
    EXPECT_FALSE(first.bTurbo);
    EXPECT_TRUE(first.bSDRAM1x);
    const XScaleCandidate& last = CXScaleCtrl::m_Candidates[16 * 4 - 1];
    EXPECT_EQ(last.fL, 32);
    EXPECT_EQ(last.fM, 2);
    EXPECT_EQ(last.fN, 1.5f);
    EXPECT_TRUE(last.bTurbo);
    EXPECT_TRUE(last.bSDRAM1x);
}
