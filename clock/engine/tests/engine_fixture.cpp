#include "engine_fixture.h"

#include "testkit/paths.h"

void EngineTest::SetUp()
{
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorvantile");
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Platform");
    SettingsStore::SetProfileName(L"Default");
    ResetChip(Pxa255());
    ce::soc::ResetMappings();
    ce::soc::Kernel() = ce::soc::KernelState();
    CConfig::ResetState();
    CCorvanta::ResetState();
    CScale::ResetState();
    CSpeedState::ResetState();
    CXScaleCtrl::m_LastSet = XScaleFields();
    CXScaleCtrl::m_Sticky = XScaleFields();
    CXScaleCtrl::ClearCandidates();
    CXScaleCtrl::m_bRunModeSwitch = CXScaleCtrl::m_bHalfSDRAMSwitch = FALSE;
    CXScaleCtrl::m_dwSafeInstantRMC = 0;
    CXScaleCtrl::m_dwReduceFlicker = 1;
    SetEngineMessageHandler([this](UINT id, const std::wstring&, const std::wstring& text, UINT) {
        m_Messages.push_back({id, text});
        return m_nAnswer;
    });
    // In Wine's own temporary folder: a test device named later keeps the
    // engine from writing outside the device, and the build's folders are.
    m_strLogPath = testkit::ScratchFolder(L"clock_engine") + L"\\clock_engine_test.log";
    AppLogStart(m_strLogPath.c_str());
    AppLogAddListener(this);
}

void EngineTest::TearDown()
{
    CCorvanta::StopLoadMeter();
    AppLogRemoveListener(this);
    AppLogStop();
    DeleteFileW(m_strLogPath.c_str());
    SetEngineMessageHandler(nullptr);
}

BOOL EngineTest::OnLogLine(DWORD, LPCWSTR pszLine)
{
    m_Log.push_back(pszLine);
    return TRUE;
}

void EngineTest::ResetChip(const ce::soc::Config& config)
{
    ce::soc::ResetDevice(config);
    ce::soc::Device().SetHangHandler([this](const std::wstring& r) { m_Hangs.push_back(r); });
}

ce::soc::Config Pxa255Config(DWORD cccr, DWORD cclkcfg)
{
    ce::soc::Config c;
    c.chip = ce::soc::Chip::PXA25x;
    c.mainId = 0x69052D09;
    c.powerOn[0x41300000] = cccr;
    c.powerOn[0x44000000 + 12] = 0x0000000A;  // LCD pixel-clock divisor at boot
    c.cpPowerOn[(14u << 8) | 6] = cclkcfg;
    return c;
}

bool EngineTest::Logged(const std::wstring& text) const
{
    for (const std::wstring& line : m_Log)
        if (line.find(text) != std::wstring::npos)
            return true;
    return false;
}

DWORD EngineTest::Profile(LPCWSTR name, DWORD dwMissing) const
{
    DWORD dw = 0;
    return SettingsStore::QueryProfileDWORD(dw, name) ? dw : dwMissing;
}

void EngineTest::ExpectPrivilegesRestored() const
{
    EXPECT_FALSE(ce::soc::Kernel().kernelMode) << "kernel mode left on";
    EXPECT_EQ(ce::soc::Kernel().permissions, 1u) << "permissions not restored";
    EXPECT_EQ(ce::soc::OpenReservations(), 0u) << "a mapping was not released";
    EXPECT_EQ(ce::soc::StrayPointerAccesses(), 0u);
    EXPECT_EQ(ce::soc::Device().StrayAccesses(), 0u) << "a register the chip does not have";
    EXPECT_EQ(ce::soc::Kernel().refusedAccesses, 0u) << "an access outside kernel mode";
}

void EngineTest::ExpectRefusedBeforeAnyWrite(DWORD v, LPCWSTR pszSticky)
{
    SCOPED_TRACE(FormatText(L"0x%x", v).c_str());
    EXPECT_FALSE(CConfig::Driver().IsValidSetting(v));
    SetProfile(L"Favorites", 1);
    SetProfile(L"Favorite1", v);
    CConfig::LoadFavorites();
    ce::soc::Device().ClearWriteLog();
    EXPECT_FALSE(CCorvanta::SetFavoriteSpeed(0));
    EXPECT_FALSE(CConfig::Driver().SetSpeed(v, SPEED_DRIVE_STICKY));
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
    EXPECT_NE(Profile(pszSticky), v) << "a refused setting never becomes sticky";
    SetProfile(L"LastSettingIsStable", 1);
    SetProfile(pszSticky, v);
    EXPECT_FALSE(CCorvanta::LoadStickySetting());
}

std::vector<std::wstring> WrittenNames()
{
    std::vector<std::wstring> names;
    for (const ce::soc::WriteRecord& w : ce::soc::Device().WriteLog())
        names.push_back(w.name);
    return names;
}
