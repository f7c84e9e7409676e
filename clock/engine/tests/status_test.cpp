// The texts of the engine's state: application speed captions per family and
// the speed monitor's lines, written only when what they show changed, read
// without folding the load average.
#include "engine_fixture.h"

#include "drivers/COmapClk.h"
#include "drivers/CPXA270Ctrl.h"
#include "drivers/CS3C2410.h"

namespace {

ce::soc::Config Chip(ce::soc::Chip chip, DWORD mainId)
{
    ce::soc::Config c;
    c.chip = chip;
    c.mainId = mainId;
    return c;
}

// Records the refreshes of a dialog's controls from its variables.
class CCountingDialog : public CWnd {
public:
    BOOL UpdateData(BOOL bSaveAndValidate) override
    {
        if (!bSaveAndValidate)
            ++m_nRefreshes;
        return TRUE;
    }
    int m_nRefreshes = 0;
};

}  // namespace

class StatusTextTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CConfig::IdentifyCPU();
        CConfig::ShowMonitorPane = 1;
        SYSTEM_POWER_STATUS_EX2& s = *reinterpret_cast<SYSTEM_POWER_STATUS_EX2*>(CCorvanta::PowerStatus);
        s.BatteryLifePercent = 80;
        s.BatteryCurrent = DWORD(-120);
        CCorvanta::SmoothedLoad = 42;
        m_hWnd = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        m_Dialog.Attach(m_hWnd);
    }
    void TearDown() override
    {
        m_Dialog.Detach();
        DestroyWindow(m_hWnd);
        EngineTest::TearDown();
    }
    // One call with every line preset to a marker, so that unwritten lines show.
    BOOL Status()
    {
        m_strLoad = m_strSpeed = m_strSource = L"-";
        return CCorvanta::GetStatusText(m_strLoad, m_strSpeed, m_strSource, &m_Dialog);
    }

    HWND m_hWnd = nullptr;
    CCountingDialog m_Dialog;
    std::wstring m_strLoad, m_strSpeed, m_strSource;
};

TEST_F(StatusTextTest, CaptionsOfApplicationSpeedValues)
{
    struct Case {
        ce::soc::Chip chip;
        DWORD mainId;
        DWORD value;
        LPCWSTR caption;
    };
    const Case cases[] = {
        {ce::soc::Chip::PXA25x, 0x69052D09, APPSPEED_FASTEST, L"Use fastest speed available"},
        {ce::soc::Chip::PXA25x, 0x69052D09, APPSPEED_FORCE | APPSPEED_SLOWEST, L"Use slowest speed available"},
        // L 45, M 2, N 1.5 in turbo, SDRAM at the memory clock.
        {ce::soc::Chip::PXA25x, 0x69052D09, APPSPEED_FORCE | APPSPEED_FOREGROUND_ONLY | 0x31C5,
         L"CPU:498MHz, RAM:166MHz, PXBus:166MHz, Turbo"},
        // L 16, 2N 6, A, FB, turbo: run and bus 208, memory 104, LCD 104.
        {ce::soc::Chip::PXA27x, 0x69054117, APPSPEED_FOREGROUND_ONLY | 0x2ED0,
         L"CPU:624 (T), Bus:208, Mem:104, LCD:104 (MHz)"},
        {ce::soc::Chip::S3C2410, 0x41129200, 0x5D415C, L"CPU: 200MHz (S3C2410), HCLK: 100MHz, PCLK: 50MHz"},
        // ARM, DSP and MMU at the 240 MHz DPLL, LCD at an eighth.
        {ce::soc::Chip::OMAP1, 0x41069263, APPSPEED_FORCE | 0x00114F40,
         L"CPU: 240.00MHz,  DSP: 240.00MHz, MMU: 240.00MHz, LCD: 30.00MHz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatText(L"%s 0x%x", ce::soc::ChipName(c.chip), c.value).c_str());
        ResetChip(Chip(c.chip, c.mainId));
        CConfig::IdentifyCPU();
        ce::soc::Device().ClearWriteLog();
        EXPECT_EQ(CCorvanta::GetSettingCaption(c.value), c.caption);
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
    }
}

TEST_F(StatusTextTest, LinesAreWrittenWhenWhatTheyShowChanged)
{
    // CCCR 0x241 in turbo: L 27, M 2, N 2.
    ASSERT_TRUE(Status());
    EXPECT_EQ(m_strLoad, L"CPU load: 42%, speed: N/A, batt: 80% (-120mA)");
    EXPECT_EQ(m_strSpeed, L"CPU:398MHz, RAM:100MHz, PXBus:100MHz, Turbo");
    EXPECT_EQ(m_strSource, L"Speed source: N/A");
    EXPECT_EQ(m_Dialog.m_nRefreshes, 1);

    EXPECT_FALSE(Status()) << "nothing changed";
    EXPECT_EQ(m_strLoad + m_strSpeed + m_strSource, L"---");
    EXPECT_EQ(m_Dialog.m_nRefreshes, 1);

    CSpeedState::LastSpeedDrive = SPEED_DRIVE_APPLICATION;
    CCorvanta::AppSpeedText = L"\\Windows\\pword.exe";
    ASSERT_TRUE(Status());
    EXPECT_EQ(m_strLoad + m_strSpeed, L"--");
    EXPECT_EQ(m_strSource, L"Speed source: App. \"\\Windows\\pword.exe\"");
    EXPECT_EQ(m_Dialog.m_nRefreshes, 2);

    // The clock moved by another agent: CCCR 0x1C5 is L 45, M 2, N 1.5.
    ce::soc::Device().Poke(0x41300000, 0x1C5);
    ASSERT_TRUE(Status());
    EXPECT_EQ(m_strSpeed, L"CPU:498MHz, RAM:166MHz, PXBus:166MHz, Turbo");
    EXPECT_EQ(m_strLoad + m_strSource, L"--");

    struct Case {
        BOOL scaling;
        int drive;
        LPCWSTR load;
        LPCWSTR source;
    };
    const Case cases[] = {
        {TRUE, SPEED_DRIVE_SCALE, L"CPU load: 42%, speed 2/3, batt: 80% (-120mA) ", L"Speed source: Scale engine"},
        {TRUE, SPEED_DRIVE_USER_SPEED, L"CPU load: 42%, speed 2/3!, batt: 80% (-120mA)",
         L"Speed source: Forced by user"},
        {FALSE, SPEED_DRIVE_AC_THROTTLE, L"CPU load: 42%, speed: N/A, batt: 80% (-120mA)",
         L"Speed source: A/C throttle"},
        {FALSE, SPEED_DRIVE_STICKY, L"CPU load: 42%, speed: N/A, batt: 80% (-120mA)", L"Speed source: Sticky engine"},
    };
    CConfig::ScaleFavorites.nCount = 3;
    CScale::ScaleIndex = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CScale::ScalingOn = c.scaling;
        CSpeedState::LastSpeedDrive = c.drive;
        CCorvanta::ResetStatusCache();
        ASSERT_TRUE(Status());
        EXPECT_EQ(m_strLoad, c.load);
        EXPECT_EQ(m_strSource, c.source);
        EXPECT_NE(m_strSpeed, L"-") << "a reset cache writes every line";
    }
}

TEST_F(StatusTextTest, ReadingTheLoadNeverFoldsTheAverage)
{
    CScale::Average = 10;
    for (int i = 0; i < 20; ++i) {
        CCorvanta::ResetStatusCache();
        Status();
    }
    EXPECT_EQ(CScale::Average, 10);
    EXPECT_EQ(CCorvanta::SmoothedLoad, 42);
    EXPECT_EQ(m_strLoad, L"CPU load: 42%, speed: N/A, batt: 80% (-120mA)");
}

TEST_F(StatusTextTest, NothingIsWrittenWhileTheMonitorPaneIsOff)
{
    CConfig::ShowMonitorPane = 0;
    EXPECT_FALSE(Status());
    EXPECT_EQ(m_strLoad + m_strSpeed + m_strSource, L"---");
    EXPECT_EQ(m_Dialog.m_nRefreshes, 0);
}

TEST_F(StatusTextTest, UnreadableClocksShowTheFamilysErrorText)
{
    struct Case {
        ce::soc::Chip chip;
        DWORD mainId;
        LPCWSTR text;
    };
    const Case cases[] = {
        {ce::soc::Chip::PXA27x, 0x69054117, L"Error decoding PXA27x frequencies"},
        {ce::soc::Chip::S3C2410, 0x41129200, L"Error decoding frequencies..."},
        {ce::soc::Chip::OMAP1, 0x41069263, L"N/A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ce::soc::ChipName(c.chip));
        ResetChip(Chip(c.chip, c.mainId));
        CConfig::IdentifyCPU();
        ce::soc::Device().GetFaults().failMap = true;
        CCorvanta::ResetStatusCache();
        ASSERT_TRUE(Status());
        EXPECT_EQ(m_strSpeed, c.text);
        ExpectPrivilegesRestored();
    }
}
