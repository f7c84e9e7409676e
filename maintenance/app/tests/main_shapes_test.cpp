// The main dialog's module list at every screen shape, one shape per process
// (the first paint builds the header bar once per process): the dialog fills
// the work area above its menu bar, each control lies on the screen and
// inside the dialog, none over another, whole and reached by a tap at its
// centre; a tap on a module's row opens its page, whose Cancel answers a tap.
#include <gtest/gtest.h>

#include "ModuleDlgRes.h"
#include "ScreenMetrics.h"
#include "StorageDlgsRes.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "fresh_config.h"
#include "ce/agent.h"
#include "ce/device.h"
#include "ce/shell.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/test_device.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

using namespace testkit;

std::wstring Where(const RECT& r)
{
    return L"(" + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L")-(" + std::to_wstring(r.right) + L"," +
           std::to_wstring(r.bottom) + L")";
}

// The centre of the module's row on the screen, the list scrolled to it as
// a person would; false when the row is not there or does not show.
bool RowCentre(CTarnwellProDlg& dlg, DWORD action, POINT& centre)
{
    HWND list = dlg.m_lstModules.m_hWnd;
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        const int module = dlg.ModuleOfRow(i);
        if (module < 0 || dlg.m_aModules[module].dwAction != action)
            continue;
        ListView_EnsureVisible(list, i, FALSE);
        RECT row, client;
        GetClientRect(list, &client);
        if (!ListView_GetItemRect(list, i, &row, LVIR_LABEL))
            return false;
        centre = {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
        if (!PtInRect(&client, centre))
            return false;
        ClientToScreen(list, &centre);
        return true;
    }
    return false;
}

// The kit's picture names its folder after the test, whose parameterised
// name holds slashes: this walk keeps its pictures in a folder of its own.
bool KeepShot(HWND h, const std::wstring& name)
{
    ShowOnScreen(h);
    PumpMessages();
    return ce::agent::CaptureScreen(Artifact(L"MainShapes\\" + name + L".png"));
}

class MainShapes : public ::testing::TestWithParam<ScreenShape> {};

}  // namespace

TEST_P(MainShapes, ModuleListFitsAndARowAnswersATap)
{
    const ScreenShape& shape = GetParam();
    StartWithFreshConfiguration();
    WriteBytes(ce::DeviceDir() + L"profile.ini",
               ReadBytes(ce::DeviceDir() + L"profile.ini") + "\r\n" + ScreenProfile(shape.width, shape.height));
    UpdateHiResFlag();

    CTarnwellProDlg dlg;
    std::vector<std::wstring> faults;
    bool shown = false, opened = false, cancelTapped = false;
    HWND page = nullptr;
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        if (id == IDD_COMPACT_MEMORY) {
            opened = true;
            page = h;
            When(
                h, [h] { return IsWindowVisible(h) && IsWindowEnabled(GetDlgItem(h, IDC_HDR_CANCEL)) && InFront(h); },
                [&, h] {
                    cancelTapped = TapAtCentre(GetDlgItem(h, IDC_HDR_CANCEL));
                    if (!cancelTapped && IsWindow(h))
                        ce::agent::EndWith(h, IDCANCEL);
                });
            return;
        }
        if (id != IDD_TARNWELLPRO_DIALOG)
            return;
        When(
            h, [&, h] { return dlg.m_bLayoutReady && dlg.m_bModulesReady && dlg.m_hWndMenuBar && InFront(h); },
            [&, h] {
                shown = true;
                RECT rc, work = ce::WorkArea(), bar;
                GetWindowRect(h, &rc);
                if (!EqualRect(&rc, &work))
                    faults.push_back(L"the dialog lies at " + Where(rc) + L", the work area at " + Where(work));
                GetWindowRect(dlg.m_hWndMenuBar, &bar);
                const RECT bottom = {0, work.bottom, shape.width, shape.height};
                if (!EqualRect(&bar, &bottom))
                    faults.push_back(L"the menu bar lies at " + Where(bar) + L", not along the bottom " +
                                     Where(bottom));
                for (const std::wstring& f : PageProblems(h))
                    faults.push_back(f);
                EXPECT_TRUE(KeepShot(h, std::wstring(L"main_") + shape.name));

                // One tap on a module's row opens its page.
                POINT centre;
                if (!RowCentre(dlg, laCompactMemory, centre))
                    faults.push_back(L"the memory module's row does not show");
                else if (!TapAt(centre))
                    faults.push_back(L"the tap on the memory module's row was refused");
                else
                    PumpUntil([&] { return page != nullptr && !IsWindow(page); });
                PostCommand(h, IDM_EXIT);
            });
    });
    dlg.DoModal();
    ce::agent::SetDialogListener(nullptr);
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}

    ASSERT_TRUE(shown) << "the main dialog never showed its module list";
    for (const std::wstring& f : faults)
        ADD_FAILURE() << Utf8(f);
    EXPECT_TRUE(opened) << "a tap on the memory module's row opened no page";
    EXPECT_TRUE(!opened || cancelTapped) << "the page's Cancel took no tap";
}

INSTANTIATE_TEST_SUITE_P(EveryShape, MainShapes, ::testing::ValuesIn(kScreenShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& info) {
                             return Utf8(info.param.name).replace(3, 1, "_");
                         });
