// Command 1014 in the device: the walk over the full PXA25x table stops where a
// setting hangs the processor, and the next command asks about it and goes on
// behind it to the end, every other setting's results stored.
#include "app_fixture.h"

#include "Benchmark.h"
#include "CConfig.h"
#include "CCorvanta.h"
#include "CorvantaApp.h"
#include "SettingsStore.h"
#include "ce/agent.h"
#include "ce/soc.h"
#include "drivers/CXScaleCtrl.h"
#include "testkit/files.h"

using namespace corvanta;

namespace {

const int TABLE_SIZE = 90;  // 5 L x 3 M x 6 N
const int HANGING = 37;     // L36 M1 N1: far slower than the candidates before it
const DWORD HANGING_CCCR = (2u << 7) | (1u << 5) | 3u;
const wchar_t kHangingKey[] = L"QVRSPD[L36.0:M1.0:N1.0][T][MEM1.0x]";

void WINAPI NoPause(DWORD) {}

// A walk of 90 benchmarks with burn-in in seconds.
void QuickBenchmarks()
{
    CBenchmark::Sizes = {20000, 1000, 65536, 0};
    CBenchmark::pfnPause = NoPause;
}

std::vector<std::wstring> CandidateKeys()
{
    CXScaleCtrl::ClearCandidates();
    std::vector<std::wstring> keys;
    for (int n = 1; n <= CXScaleCtrl::BuildCandidateList(CXScaleCtrl::FULL_TABLE_CODE); ++n) {
        DWORD dwSetting = 0;
        if (CConfig::Driver().GetCandidate(n, dwSetting))
            keys.push_back(CConfig::Driver().GetSpeedKey(dwSetting));
    }
    return keys;
}

}  // namespace

// The first command of the walk, in a child process that the hang really ends.
TEST(AppAutoConfigChild, DISABLED_WalkThatHangs)
{
    InstallProgramHooks();
    ce::soc::ResetDevice();
    SettingsStore::SetProfileName(L"Default");
    QuickBenchmarks();
    ce::soc::Device().GetFaults().hangOn = {{L"CCCR", HANGING_CCCR}};
    CCorvantaDlg dlg;
    ce::agent::SetDialogListener([&](HWND h, UINT templateId) {
        if (templateId == IDD_CORVANTA_DIALOG)
            PostMessageW(h, WM_COMMAND, IDC_AUTOCONFIGURE, 0);
        else
            AnswerMessageDlg(h, templateId, IDOK);
    });
    StartEngine();
    dlg.DoModal();
}

using AppAutoConfigTest = AppTest;

TEST_F(AppAutoConfigTest, WalkStopsAtTheHangingSettingAndResumesBehindIt)
{
    SetProfile((L"DS" + std::to_wstring(MSGID_SAFE_MODE)).c_str(), IDOK);  // the safe-mode notice read before
    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    ASSERT_EQ(testkit::RunProgram(std::wstring(L"\"") + exe +
                                  L"\" --gtest_also_run_disabled_tests "
                                  L"--gtest_filter=AppAutoConfigChild.DISABLED_WalkThatHangs"),
              0xDEADu)
        << "the walk did not hang";
    EXPECT_EQ(Profile(L"AutoCfgSpeeds"), 1u);
    EXPECT_EQ(Profile(L"AutoCfgSpdDirty"), 1u) << "the test in progress is marked";
    EXPECT_EQ(Profile(L"AutoCfgSpdIndex"), DWORD(HANGING));
    EXPECT_EQ(Profile(L"AutoCfgSpdEntries"), DWORD(TABLE_SIZE));
    EXPECT_EQ(Profile(kHangingKey), SI_FAILED);

    // The next start: the command asks about the setting that hung; Yes goes on.
    QuickBenchmarks();
    ce::soc::Device().GetFaults().hangOn = {{L"CCCR", HANGING_CCCR}};
    std::vector<std::wstring> hangs;
    ce::soc::Device().SetHangHandler([&](const std::wstring& r) { hangs.push_back(r); });
    m_nBoxAnswer = IDYES;
    // The command runs the walk to its end before the exit the fixture posts behind it.
    RunProgram([](CCorvantaDlg& dlg) { ::PostMessageW(dlg.m_hWnd, WM_COMMAND, IDC_AUTOCONFIGURE, 0); });
    EXPECT_TRUE(hangs.empty()) << "the setting that hung was tested again";
    const std::wstring strQuestion = std::wstring(L"QVR autoconfigure: Speed setting 37/90 (") + kHangingKey +
                                     L") failed, continue with next setting (38)?";
    bool bAsked = false;
    for (const std::wstring& box : m_Boxes)
        bAsked = bAsked || box.find(strQuestion) != std::wstring::npos;
    EXPECT_TRUE(bAsked) << "no question about the setting that hung";
    EXPECT_EQ(Profile(L"AutoCfgSpeeds"), 0u) << "the next command starts a new walk";
    EXPECT_EQ(Profile(L"AutoCfgSpdIndex"), 0u);
    EXPECT_EQ(Profile(L"AutoCfgSpdDirty"), 0u);

    std::vector<std::wstring> keys = CandidateKeys();
    ASSERT_EQ(keys.size(), size_t(TABLE_SIZE));
    EXPECT_EQ(keys[HANGING - 1], kHangingKey);
    for (int n = 1; n <= TABLE_SIZE; ++n) {
        SCOPED_TRACE(keys[n - 1]);
        DWORD dwSI = Profile(keys[n - 1].c_str(), 0);
        if (n == HANGING) {
            EXPECT_EQ(dwSI, SI_FAILED) << "the crash marker stays";
        } else {
            EXPECT_NE(dwSI, 0u) << "no result stored";
            EXPECT_NE(dwSI, SI_FAILED);
            EXPECT_NE(Profile((keys[n - 1] + L"[INT]").c_str(), SI_FAILED), SI_FAILED);
        }
    }
}
