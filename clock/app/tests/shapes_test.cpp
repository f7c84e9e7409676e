// corvanta's main dialog and the dialogs it opens on this device (PXA25x), at
// every screen shape: every control on the screen and inside its page, none
// on top of another, texts whole, each reached by a finger; and a picture of
// each for a person to look at. corvanta ships English only.
#include "app_fixture.h"

#include "DlgAbout.h"
#include "DlgAppSpeed.h"
#include "DlgAppSpeeds.h"
#include "DlgCPUMonitor.h"
#include "DlgChooseSpeed.h"
#include "DlgPXAManual.h"
#include "DlgPXASpeeds.h"
#include "DlgProcesses.h"
#include "DlgPrograms.h"
#include "DlgScaling.h"
#include "DlgSpeedSettings.h"

#include "ce/agent.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct DialogCase {
    const wchar_t* name;
    UINT templateId;
    std::function<void()> open;  // runs the dialog modally
    // What the page shows once its first tick filled it; null: ready at once.
    bool (*ready)(HWND page);
};

template <class T>
std::function<void()> Modal()
{
    return [] {
        T dlg;
        dlg.DoModal();
    };
}

// The manual set-ups fill their lists and values on their first tick and
// only then let Cancel be tapped.
bool CancelEnabled(HWND page) { return IsWindowEnabled(GetDlgItem(page, IDC_SPEED_CLOSE)) != FALSE; }

bool ListFilled(HWND page, int id) { return SendDlgItemMessageW(page, id, LVM_GETITEMCOUNT, 0, 0) > 0; }
bool ProcessesListed(HWND page) { return ListFilled(page, IDC_RUNNING_LIST); }

const DialogCase kDialogs[] = {
    {L"speeds", IDD_PXA_SPEEDS, Modal<CDlgPXASpeeds>(), nullptr},
    {L"manual", IDD_PXA_MANUAL, Modal<CDlgPXAManual>(), CancelEnabled},
    {L"scaling", IDD_SCALING, Modal<CDlgScaling>(), nullptr},
    {L"monitor", IDD_CPU_MONITOR, Modal<CDlgCPUMonitor>(), nullptr},
    {L"device_speed", IDD_SPEED_SETTINGS, Modal<CDlgSpeedSettings>(), nullptr},
    {L"app_speeds", IDD_APP_SPEEDS, Modal<CDlgAppSpeeds>(), nullptr},
    {L"app_speed", IDD_APP_SPEED, Modal<CDlgAppSpeed>(), nullptr},
    {L"choose_speed", IDD_CHOOSE_SPEED, Modal<CDlgChooseSpeed>(), nullptr},
    {L"programs", IDD_PROGRAMS, Modal<CDlgPrograms>(), nullptr},
    {L"processes", IDD_PROCESSES, Modal<CDlgProcesses>(), ProcessesListed},
    {L"about", IDD_ABOUT, Modal<CDlgAbout>(), nullptr},
};

}  // namespace

using CorvantaShapes = AppTest;

TEST_F(CorvantaShapes, EveryDialogFitsEveryShape)
{
    SeedFavorites();
    for (const testkit::ScreenShape& shape : testkit::kScreenShapes) {
        UseScreen(shape.width, shape.height);
        std::vector<std::string> problems;
        auto check = [&](HWND h, const std::wstring& name) {
            testkit::PumpMessages();
            for (const std::wstring& problem : testkit::PageProblems(h))
                problems.push_back(testkit::Utf8(name + L": " + problem));
            EXPECT_TRUE(testkit::KeepShapeShot(h, name)) << testkit::Utf8(name);
        };
        RunProgram([&](CCorvantaDlg& main) {
            check(main.m_hWnd, std::wstring(shape.name) + L"_main");
            for (const DialogCase& c : kDialogs) {
                const std::wstring name = std::wstring(shape.name) + L"_" + c.name;
                bool shown = false;
                ce::agent::SetDialogListener([&](HWND h, UINT templateId) {
                    std::wstring text;
                    if (AnswerMessageDlg(h, templateId, IDOK, &text))
                        return;
                    if (templateId != c.templateId || shown)
                        return;
                    shown = true;
                    if (c.ready) {
                        EXPECT_TRUE(testkit::PumpUntil([&] { return c.ready(h); })) << testkit::Utf8(name);
                    }
                    check(h, name);
                    ce::agent::EndWith(h, IDCANCEL);
                });
                c.open();
                EXPECT_TRUE(shown) << testkit::Utf8(name);
            }
            // The program's exit may still ask.
            ce::agent::SetDialogListener([](HWND h, UINT templateId) { AnswerMessageDlg(h, templateId, IDOK); });
        });
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
    }
    UseScreen(240, 320);
}
