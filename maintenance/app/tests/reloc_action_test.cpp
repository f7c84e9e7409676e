// The relocation module from the main dialog's action, as a user would run it:
// the wizard's pages, Back from the confirmation, the run, the report without
// Back, and the reboot question that mail data asks, declined.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Cfg.h"
#include "CleanupDlgsRes.h"
#include "Dlg_Relloc_Request.h"
#include "RegHelper.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kRoot[] = L"Software\\RelocActionTests";
const wchar_t kRefsKey[] = L"Software\\RelocActionTests Refs";
const wchar_t kMapiKey[] = L"Software\\Microsoft\\MAPI";
const wchar_t kParent[] = L"\\Reloc Act";
const wchar_t kDst[] = L"\\Reloc Act Dst";

std::wstring Text(HWND h, int id)
{
    wchar_t buf[1024] = L"";
    ::GetDlgItemTextW(h, id, buf, 1024);
    return buf;
}

bool Enabled(HWND h, int id) { return ::IsWindowEnabled(::GetDlgItem(h, id)) != FALSE; }

void TypeFolder(HWND h, const wchar_t* path)
{
    ::SetDlgItemTextW(h, IDC_RELOC_FOLDER, path);
    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_RELOC_FOLDER, CBN_EDITCHANGE),
                   (LPARAM)::GetDlgItem(h, IDC_RELOC_FOLDER));
}

// What one run of the module saw, and the answers it gave.
struct ModuleRun {
    // The folder page: the source typed first (empty for a data kind), then the target.
    std::wstring source, target;
    int rebootAnswer = IDC_MSG_NO;

    std::map<UINT, int> seen;
    std::vector<std::wstring> confirmations, boxes, report;
    bool reportBackEnabled = true;
    bool closedRun = false;
};

// Drives every page of the module by its dialog id.
void Listen(ModuleRun& run)
{
    ce::agent::SetDialogListener([&run](HWND h, UINT id) {
        int nSeen = ++run.seen[id];
        switch (id) {
        case IDD_RELOC_PARAMS:
        case IDD_RELOC_DATA:
            // The kind and the data kind as stored: Next once the page is ready.
            When(
                h, [h] { return ::IsWindowVisible(h) && Enabled(h, IDC_HDR_NEXT); },
                [h] { PostClick(h, IDC_HDR_NEXT); });
            break;
        case IDD_RELOC_FOLDER: {
            // The first visit of a folder run is the source; later visits the target.
            bool bSource = !run.source.empty() && nSeen == 1;
            std::wstring path = bSource ? run.source : run.target;
            When(
                h, [h] { return ::IsWindowVisible(h) != FALSE; },
                [h, path] {
                    TypeFolder(h, path.c_str());
                    PostClick(h, IDC_HDR_NEXT);
                });
            break;
        }
        case IDD_RELOC_INTRO:
            // Back to the target once, then on.
            When(
                h, [h] { return ::IsWindowVisible(h) != FALSE; },
                [&run, h, nSeen] {
                    run.confirmations.push_back(Text(h, IDC_RELOC_INTRO_TEXT));
                    PostClick(h, nSeen == 1 ? IDC_HDR_BACK : IDC_HDR_NEXT);
                });
            break;
        case IDD_RELOC_RUN:
            // Ends once its job has run and its closing box is answered.
            When(
                h, [&run] { return run.closedRun; }, [h] { PostClick(h, IDC_HDR_NEXT); });
            break;
        case IDD_REPORT: {
            HWND list = ::GetDlgItem(h, IDC_REPORT_LIST);
            When(
                h, [list] { return ListView_GetItemCount(list) > 0; },
                [&run, h, list] {
                    for (int r = 0; r < ListView_GetItemCount(list); r++)
                        run.report.push_back(ItemText(list, r, 0) + L"=" + ItemText(list, r, 1));
                    run.reportBackEnabled = Enabled(h, IDC_HDR_BACK);
                    PostClick(h, IDC_HDR_NEXT);
                });
            break;
        }
        case IDD_MSGBOX_NOTICE:
        case IDD_MSGBOX_DONTSHOW: {
            std::wstring text = Text(h, IDC_MSG_TEXT);
            run.boxes.push_back(text);
            bool bReboot = text.find(L"The device must be rebooted to finalize relocation.") == 0;
            if (text.find(L"Relocation completed successfully.") == 0 ||
                text.find(L"Relocation did not complete successfully.") == 0)
                run.closedRun = true;
            int answer = bReboot ? run.rebootAnswer : IDC_MSG_YES;
            PostClick(h, ::GetDlgItem(h, answer) ? answer : IDC_MSG_CLOSE);
            break;
        }
        default:
            break;
        }
    });
}

class RelocModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteDeviceProfile(ScreenProfile(240, 320));
        m_strOldRoot = RegHelper::GetSettingsRoot();
        RegHelper::SetSettingsRoot(kRoot);
        RegHelper::SetProfileName(L"Default");
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        CCfg::RelocateFiles = CCfg::RelocateUpdateRegistry = 1;
        CCfg::RelocateUpdateShortcuts = CCfg::RelocateUpdateUnloadFiles = 0;
        CCfg::m_bSoftResetPending = FALSE;
        RemoveTree(kParent);
        RemoveTree(kDst);
        ::CreateDirectoryW(kParent, nullptr);
        ::CreateDirectoryW(kDst, nullptr);
    }
    void TearDown() override
    {
        ce::agent::SetDialogListener(nullptr);
        RemoveTree(kParent);
        RemoveTree(kDst);
        RegHelper::DeleteKey(kRefsKey, HKEY_LOCAL_MACHINE);
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        RegHelper::SetSettingsRoot(m_strOldRoot);
        CCfg::m_bSoftResetPending = FALSE;
    }
    // Three files in two folders below folder.
    static void MakeData(const std::wstring& folder)
    {
        ::CreateDirectoryW(folder.c_str(), nullptr);
        ::CreateDirectoryW((folder + L"\\sub").c_str(), nullptr);
        WriteBytes(folder + L"\\a.txt", std::string(1000, 'a'));
        WriteBytes(folder + L"\\sub\\b.txt", std::string(2000, 'b'));
        WriteBytes(folder + L"\\sub\\empty.txt", "");
    }

    CString m_strOldRoot;
};

}  // namespace

// A folder: source and target typed, Back from the confirmation and on
// again, the move, its report without Back, and no reboot question.
TEST_F(RelocModule, FolderMovesThroughTheWholeWizard)
{
    const std::wstring src = std::wstring(kParent) + L"\\Data";
    MakeData(src);
    RegHelper::SetString(L"\\Reloc Act\\Data\\a.txt", kRefsKey, L"Doc", HKEY_LOCAL_MACHINE);
    CCfg::RelocateType = eRelocType_Folder;
    ModuleRun run;
    run.source = src;
    run.target = kDst;
    Listen(run);
    CTarnwellProDlg dlg;
    EXPECT_TRUE(dlg.ACT_Relocate());
    ce::agent::SetDialogListener(nullptr);

    EXPECT_EQ(1, run.seen[IDD_RELOC_PARAMS]);
    EXPECT_EQ(3, run.seen[IDD_RELOC_FOLDER]) << "source, target, and the target again after Back";
    EXPECT_EQ(2, run.seen[IDD_RELOC_INTRO]);
    EXPECT_EQ(1, run.seen[IDD_RELOC_RUN]);
    EXPECT_EQ(1, run.seen[IDD_REPORT]);
    ASSERT_EQ(2u, run.confirmations.size());
    EXPECT_EQ(run.confirmations[0], run.confirmations[1]);
    EXPECT_NE(std::wstring::npos,
              run.confirmations[0].find(L"is about to relocate folder \"\\Reloc Act\\Data\" and all its subfolders to "
                                        L"folder \"\\Reloc Act Dst\". Please tap 'Next' to relocate the data."))
        << Utf8(run.confirmations[0]);
    EXPECT_FALSE(run.reportBackEnabled);
    const std::vector<std::wstring> expected = {
        L"Source:=\\Reloc Act\\Data",
        L"Target:=\\Reloc Act Dst",
        L"Total files:=3",
        L"Total files copied:=3",
        L"Total files failed:=0",
        L"Total folders:=2",
        L"Total folders copied:=2",
        L"Total folders failed:=0",
        L"Total data size:=2.92 KB",
        L"Total relocated data size:=2.92 KB",
        L"Registry entries updated:=1",
        L"Shortcut files updated:=0",
    };
    EXPECT_EQ(expected, run.report);
    for (const std::wstring& box : run.boxes)
        EXPECT_EQ(std::wstring::npos, box.find(L"must be rebooted")) << "a folder needs no restart";
    EXPECT_EQ(std::string(2000, 'b'), ReadBytes(L"\\Reloc Act Dst\\Data\\sub\\b.txt"));
    EXPECT_FALSE(FileExists(src + L"\\a.txt"));
    CString str;
    RegHelper::GetString(str, kRefsKey, L"Doc", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(CString(L"\\Reloc Act Dst\\Data\\a.txt"), str);
}

// Mail data: its folder comes from the mail settings, the move needs a
// restart, and the declined question restarts nothing.
TEST_F(RelocModule, MailDataAsksForTheRestartAndNoLeavesTheDeviceRunning)
{
    const std::wstring mail = std::wstring(kParent) + L"\\Mail";
    MakeData(mail);
    ::CreateDirectoryW((mail + L"\\Attach").c_str(), nullptr);
    WriteBytes(mail + L"\\Attach\\1.att", "att");
    ASSERT_TRUE(RegHelper::SetString((mail + L"\\Attach").c_str(), kMapiKey, L"AttachPath", HKEY_CURRENT_USER));
    CCfg::RelocateType = eRelocType_Data;
    CCfg::RelocateUpdateRegistry = 0;
    const size_t nRestarts = DeviceEvents("restart").size();
    ModuleRun run;
    run.target = kDst;
    run.rebootAnswer = IDC_MSG_NO;
    Listen(run);
    CTarnwellProDlg dlg;
    EXPECT_TRUE(dlg.ACT_Relocate());
    ce::agent::SetDialogListener(nullptr);
    RegHelper::DeleteKeyValue(kMapiKey, L"AttachPath", HKEY_CURRENT_USER);
    RegHelper::DeleteKeyValue(L"Software\\Microsoft\\Inbox\\Settings", L"AttsOnCard", HKEY_CURRENT_USER);

    EXPECT_EQ(1, run.seen[IDD_RELOC_DATA]);
    EXPECT_EQ(1, run.seen[IDD_REPORT]);
    EXPECT_FALSE(run.reportBackEnabled);
    ASSERT_FALSE(run.confirmations.empty());
    EXPECT_NE(std::wstring::npos, run.confirmations[0].find(L"relocate folder \"\\Reloc Act\\Mail\""));
    int nReboot = 0;
    for (const std::wstring& box : run.boxes)
        nReboot += box.find(L"The device must be rebooted to finalize relocation.") == 0;
    EXPECT_EQ(1, nReboot);
    EXPECT_EQ(nRestarts, DeviceEvents("restart").size()) << "declined: the device keeps running";
    EXPECT_EQ("att", ReadBytes(L"\\Reloc Act Dst\\Mail\\Attach\\1.att"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(mail.c_str()));
}
