#include "app_fixture.h"

#include "AppLog.h"
#include "CConfig.h"
#include "CCorvanta.h"
#include "CScale.h"
#include "CorvantaApp.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "SpeedState.h"
#include "ce/agent.h"
#include "ce/device.h"
#include "ce/soc.h"
#include "testkit/files.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"
#include "MsgBox.h"
#include "ScreenModes.h"

using namespace corvanta;

namespace {

const wchar_t kLogFolder[] = L"\\Temp";
const wchar_t kLogFile[] = L"\\Temp\\Corvanta.log";

}  // namespace

BOOL AnswerMessageDlg(HWND hDlg, UINT nTemplateId, int nAnswer, std::wstring* pText)
{
    struct Answer {
        UINT nTemplateId;
        int nAnswer;  // 0: any
        UINT nButton;
    };
    static const Answer answers[] = {
        {IDD_MSGBOX_NOTICE, 0, IDC_MSG_CLOSE},
        {IDD_MSGBOX_DONTSHOW, IDYES, IDC_MSG_YES},
        {IDD_MSGBOX_DONTSHOW, 0, IDC_MSG_NO},
        {IDD_MSGBOX_YESNOALL, IDYES, IDC_MSG_YES},
        {IDD_MSGBOX_YESNOALL, IDNO, IDC_MSG_NO},
        {IDD_MSGBOX_YESNOALL, IDYESTOALL, IDC_MSG_YES_TO_ALL},
        {IDD_MSGBOX_YESNOALL, IDNOTOALL, IDC_MSG_NO_TO_ALL},
        {IDD_MSGBOX_YESNOALL, 0, IDC_MSG_CANCEL},
    };
    for (const Answer& a : answers) {
        if (a.nTemplateId != nTemplateId || (a.nAnswer != 0 && a.nAnswer != nAnswer))
            continue;
        if (pText)
            *pText = ce::agent::ReadControl(hDlg, IDC_MSG_TEXT).text;
        ce::agent::Click(hDlg, int(a.nButton));
        return TRUE;
    }
    return FALSE;
}

void AppTest::SetUp()
{
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorvantile");
    SettingsStore::SetProfileName(L"Default");
    CConfig::ResetState();
    CCorvanta::ResetState();
    CScale::ResetState();
    CSpeedState::ResetState();
    CCorvantaDlg::CurrentFavorite = -1;
    ce::soc::ResetDevice();
    for (LPCWSTR name : {L"AppLog_LogNotice", L"AppLog_LogInfo", L"AppLog_LogErr", L"AppLog_LogWarn"})
        SetProfile(name, 1);
    SettingsStore::SetProfileString(L"AppLog_Folder", kLogFolder);
    // Answers the user gave before: no Start Menu link, the notices read.
    SetProfile(L"DS34", IDNO);
    for (DWORD id : {MSGID_WELCOME, MSGID_NO_FAVORITES, MSGID_CONFLICTS})
        SetProfile((L"DS" + std::to_wstring(id)).c_str(), IDOK);
    InstallProgramHooks();
}

void AppTest::TearDown()
{
    ce::agent::SetDialogListener(nullptr);
    ce::agent::SetCreationListener(nullptr);
    ce::agent::SetMenuListener(nullptr);
    CCorvanta::StopLoadMeter();
    AppLogStop();
    SetAppStartupHandler(nullptr);
    SetEngineMessageHandler(nullptr);
}

DWORD AppTest::Profile(LPCWSTR name, DWORD dwMissing)
{
    DWORD dw = 0;
    return SettingsStore::QueryProfileDWORD(dw, name) ? dw : dwMissing;
}

void AppTest::SetProfile(LPCWSTR name, DWORD value) { SettingsStore::SetProfileDWORD(name, value); }

void AppTest::SeedFavorites()
{
    SetProfile(L"Favorites", 2);
    SetProfile(L"Favorite1", FAVORITE_398MHZ);
    SetProfile(L"Favorite2", FAVORITE_497MHZ);
    SetProfile(L"QVRSPD[L27.0:M2.0:N2.0][T][MEM1.0x]", 500);
    SetProfile(L"QVRSPD[L45.0:M2.0:N1.5][T][MEM1.0x]", 900);
}

double AppTest::SharedCoreMHz()
{
    static HANDLE block = ce::soc::OpenSharedState(ce::DeviceDir());
    ce::soc::SharedState state = {};
    if (!block || !ce::soc::ReadSharedState(block, state))
        return 0;
    return state.clocks[0] / 1e6;
}

std::vector<std::wstring> AppTest::LogLines()
{
    std::vector<std::wstring> lines;
    for (const std::string& line : testkit::ReadLines(kLogFile))
        lines.push_back(std::wstring(line.begin(), line.end()));
    return lines;
}

bool AppTest::Logged(const std::wstring& text)
{
    for (const std::wstring& line : LogLines()) {
        size_t at = line.find(L"]: ");
        if (at != std::wstring::npos && line.compare(at + 3, text.size(), text) == 0)
            return true;
    }
    return false;
}

void AppTest::UseScreen(int w, int h)
{
    ASSERT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(w, h)));
    ASSERT_TRUE(testkit::PumpUntil([w, h] { return GetScreenMode() == ScreenModeOf(w, h); }));
    UpdateHiResFlag();
}

void AppTest::RunProgram(const std::function<void(CCorvantaDlg&)>& scenario)
{
    CCorvantaDlg dlg;
    bool bRan = false;
    ce::agent::SetDialogListener([&](HWND h, UINT templateId) {
        std::wstring text;
        if (AnswerMessageDlg(h, templateId, m_nBoxAnswer, &text)) {
            m_Boxes.push_back(text);
            return;
        }
        if (templateId != IDD_CORVANTA_DIALOG || bRan)
            return;
        bRan = true;
        m_dwScaleAtDialog = Profile(L"EnableScale");
        m_dwWritesAtDialog = DWORD(ce::soc::Device().WriteLog().size());
        scenario(dlg);
        PostMessageW(h, WM_COMMAND, ID_APP_EXIT, 0);
    });
    StartEngine();
    dlg.DoModal();
    CCorvanta::StopLoadMeter();
    ce::agent::SetDialogListener(nullptr);
    EXPECT_TRUE(bRan) << "the main dialog never came up";
}
