// corvanta's engine beside the shared controls in one program: the engine's
// settings store, CSystem and helpers share their spelling with names of the
// suite's libraries, and must meet them neither in one source file nor at link.
#include "CConfig.h"
#include "CSystem.h"
#include "SettingsStore.h"

#include "MsgBox.h"
#include "RegHelper.h"
#include "ScreenMetrics.h"

#include <gtest/gtest.h>

namespace {

const wchar_t kSuiteRoot[] = L"Software\\ClockEngineLinkTest";

}  // namespace

TEST(ClockEngineLink, EngineAndControlsRunInOneProgram)
{
    // Each settings store writes under its own root.
    corvanta::RegHelper::SetProfileName(L"LinkTest");
    ASSERT_TRUE(corvanta::RegHelper::SetProfileDWORD(L"Linked", 7));
    ::RegHelper::SetSettingsRoot(kSuiteRoot);
    ::RegHelper::SetProfileName(L"Default");
    DWORD dw = 0;
    EXPECT_FALSE(::RegHelper::GetProfileDWORD(dw, L"Linked", 3)) << "the suite's store sees the engine's value";
    EXPECT_EQ(dw, 3u);
    ASSERT_TRUE(::RegHelper::SetProfileDWORD(L"Linked", 9));
    EXPECT_TRUE(corvanta::RegHelper::QueryProfileDWORD(dw, L"Linked"));
    EXPECT_EQ(dw, 7u);

    // The engine's tables and system queries, the controls' answers and colours.
    corvanta::CConfig::Favorites.dwSetting[0] = 0x3241;
    corvanta::CConfig::SaveFavorites(1);
    EXPECT_EQ(corvanta::CConfig::LoadFavorites(), 1);
    EXPECT_FALSE(corvanta::CSystem::GetPlatformType().empty());
    EXPECT_EQ(ReadDontShowAnswer(0), -1);
    EXPECT_EQ(AverageColor(RGB(0, 0, 0), RGB(200, 100, 50)), RGB(100, 50, 25));

    RegDeleteKeyW(HKEY_LOCAL_MACHINE, corvanta::RegHelper::GetProfileKey().c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSuiteRoot);
}
