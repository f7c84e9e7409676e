// Running programs and processes from the main dialog: programs listed once
// whatever their windows, picked for an application entry; processes listed
// with their folders and stopped only after Yes, never this program itself,
// with the kernel mode and permissions back as they were.
#include "scripted_dialogs.h"

#include "DlgAppSpeed.h"
#include "DlgPrograms.h"
#include "DlgProcesses.h"
#include "ce/agent.h"
#include "ce/soc.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/window_helper.h"

#include <commctrl.h>

namespace {

const wchar_t kHelperPath[] = L"\\Windows\\cewindowhelper.exe";
const int COL_PATH = 1;
const int COL_PROCESS_PID = 3;
const int COL_PROCESS_FOLDER = 6;

std::wstring Cell(HWND hList, int nRow, int nColumn)
{
    wchar_t text[512] = L"";
    ListView_GetItemText(hList, nRow, nColumn, text, 512);
    return text;
}

// The rows whose column holds the text (letter case ignored).
std::vector<int> RowsWith(HWND hDlg, int nColumn, const std::wstring& text)
{
    HWND hList = GetDlgItem(hDlg, IDC_RUNNING_LIST);
    std::vector<int> rows;
    for (int nRow = 0; nRow < ListView_GetItemCount(hList); ++nRow)
        if (_wcsicmp(Cell(hList, nRow, nColumn).c_str(), text.c_str()) == 0)
            rows.push_back(nRow);
    return rows;
}

std::wstring Hex(DWORD dw)
{
    wchar_t text[16];
    swprintf(text, 16, L"0x%08x", dw);
    return text;
}

class RunningSoftwareTest : public ScriptedDialogsTest {};

}  // namespace

TEST_F(RunningSoftwareTest, AProgramWithTwoWindowsIsListedOnceAndChosenByItsPath)
{
    testkit::WindowHelper twins = testkit::StartWindowHelper(L"Twin One", L"Twin Two");
    ASSERT_NE(twins.window, nullptr);
    auto listed = [](HWND h) { return !RowsWith(h, COL_PATH, kHelperPath).empty(); };
    Expect(
        IDD_PROGRAMS,
        [&](HWND h) {
            const std::vector<int> rows = RowsWith(h, COL_PATH, kHelperPath);
            ASSERT_EQ(rows.size(), 1u);
            const std::wstring strTitle = Cell(GetDlgItem(h, IDC_RUNNING_LIST), rows[0], 0);
            EXPECT_TRUE(strTitle == L"Twin One" || strTitle == L"Twin Two") << strTitle.c_str();
            EXPECT_TRUE(RowsWith(h, 0, L"").empty()) << "untitled windows are not programs";

            Screenshot(L"programs_240x320.png");
            TapRow(h, IDC_RUNNING_LIST, -1);
            Command(h, ID_PROGRAMS_CHOOSE);
            ASSERT_EQ(m_Boxes.size(), 1u);
            EXPECT_NE(m_Boxes[0].find(L"No application selected."), std::wstring::npos);
            TapRow(h, IDC_RUNNING_LIST, rows[0]);
            Command(h, ID_PROGRAMS_CHOOSE);
        },
        listed);
    // Capture in the application speed setting takes the chosen path.
    Expect(IDD_APP_SPEED, [&](HWND h) {
        ce::agent::Click(h, IDC_APP_SPEED_CAPTURE);
        EXPECT_EQ(ce::agent::ReadControl(h, IDC_APP_SPEED_APPLICATION).text, kHelperPath);
        Screenshot(L"app_speed_240x320.png");
        ce::agent::Click(h, IDC_DLG_CANCEL);
    });
    Expect(
        IDD_PROGRAMS,
        [&](HWND h) {
            TapRow(h, IDC_RUNNING_LIST, RowsWith(h, COL_PATH, kHelperPath)[0]);
            NMITEMACTIVATE nm = {};
            nm.hdr.hwndFrom = GetDlgItem(h, IDC_RUNNING_LIST);
            nm.hdr.idFrom = IDC_RUNNING_LIST;
            nm.hdr.code = NM_DBLCLK;
            SendMessageW(h, WM_NOTIFY, IDC_RUNNING_LIST, (LPARAM)&nm);
        },
        listed);
    std::wstring strChosen;
    INT_PTR nResult = 0;
    RunScript([&](CCorvantaDlg&) {
        CDlgPrograms dlg;
        nResult = dlg.DoModal();
        strChosen = dlg.m_strSelected;
        CDlgAppSpeed speed;
        speed.DoModal();
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(strChosen, kHelperPath);
    testkit::StopWindowHelper(twins);
}

TEST_F(RunningSoftwareTest, StopProcessEndsADeviceProcessOnlyAfterYesAndNeverItself)
{
    testkit::WindowHelper victim = testkit::StartWindowHelper(L"Victim");
    ASSERT_NE(victim.window, nullptr);
    // The same program started from the root folder.
    ASSERT_TRUE(CopyFileW(L"D:\\Windows\\cewindowhelper.exe", L"D:\\rootapp.exe", FALSE));
    std::wstring cmd = L"\"D:\\rootapp.exe\" Rooted";
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION rooted = {};
    ASSERT_TRUE(
        CreateProcessW(L"D:\\rootapp.exe", &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &rooted));
    ASSERT_TRUE(testkit::PumpUntil([] { return FindWindowW(L"CeWindowHelper", L"Rooted") != nullptr; }));

    const ce::soc::KernelState before = ce::soc::Kernel();
    const std::wstring strVictimPid = Hex(victim.pi.dwProcessId);
    auto listed = [&](HWND h) {
        return !Dlg<CDlgProcesses>(h).IsRefreshing() && !RowsWith(h, COL_PROCESS_PID, strVictimPid).empty() &&
               !RowsWith(h, 0, L"rootapp.exe").empty();
    };
    Expect(
        IDD_PROCESSES,
        [&](HWND h) {
            HWND hList = GetDlgItem(h, IDC_RUNNING_LIST);
            const int nVictim = RowsWith(h, COL_PROCESS_PID, strVictimPid)[0];
            EXPECT_EQ(Cell(hList, nVictim, 0), L"cewindowhelper.exe");
            EXPECT_EQ(Cell(hList, nVictim, COL_PROCESS_FOLDER), L"\\Windows");
            EXPECT_EQ(Cell(hList, RowsWith(h, 0, L"rootapp.exe")[0], COL_PROCESS_FOLDER), L"\\");
            Screenshot(L"processes_240x320.png");

            const std::vector<int> self = RowsWith(h, COL_PROCESS_PID, Hex(GetCurrentProcessId()));
            ASSERT_EQ(self.size(), 1u);
            TapRow(h, IDC_RUNNING_LIST, self[0]);
            Command(h, ID_PROCESSES_STOP);
            ASSERT_EQ(m_Boxes.size(), 1u) << "a warning only, no question";
            EXPECT_NE(m_Boxes[0].find(L"cannot kill itself"), std::wstring::npos);

            m_nBoxAnswer = IDNO;
            TapRow(h, IDC_RUNNING_LIST, RowsWith(h, COL_PROCESS_PID, strVictimPid)[0]);
            Command(h, ID_PROCESSES_STOP);
            ASSERT_EQ(m_Boxes.size(), 2u);
            EXPECT_NE(m_Boxes[1].find(L"are you sure you want to terminate process \"cewindowhelper.exe\""),
                      std::wstring::npos);
            EXPECT_EQ(WaitForSingleObject(victim.pi.hProcess, 0), DWORD(WAIT_TIMEOUT)) << "No leaves it running";

            m_nBoxAnswer = IDYES;
            Command(h, ID_PROCESSES_STOP);
            EXPECT_EQ(WaitForSingleObject(victim.pi.hProcess, testkit::kDeadlineMs), DWORD(WAIT_OBJECT_0));
            ASSERT_EQ(m_Boxes.size(), 4u);
            EXPECT_EQ(m_Boxes[3], L"Process \"cewindowhelper.exe\" terminated.");
            EXPECT_TRUE(RowsWith(h, COL_PROCESS_PID, strVictimPid).empty()) << "the list was refreshed";
            ce::agent::Click(h, IDC_SPEED_CLOSE);
        },
        listed);
    RunScript([](CCorvantaDlg& main) { main.OpenProcesses(); });

    const ce::soc::KernelState& after = ce::soc::Kernel();
    EXPECT_GT(after.permissionCalls, before.permissionCalls);
    EXPECT_GT(after.kernelModeCalls, before.kernelModeCalls);
    EXPECT_EQ(after.permissions, before.permissions);
    EXPECT_EQ(after.kernelMode, before.kernelMode);

    PostMessageW(FindWindowW(L"CeWindowHelper", L"Rooted"), WM_CLOSE, 0, 0);
    EXPECT_EQ(testkit::RunToEnd(rooted), 0);
    DeleteFileW(L"D:\\rootapp.exe");
    victim.window = nullptr;
    testkit::StopWindowHelper(victim);
}
