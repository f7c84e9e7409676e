// The uninstaller's screen driven as a user would inside a device: the list,
// one removal, batches, a running application that blocks its batch, and the
// boxes that tell what happened.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "Cfg.h"
#include "Dlg_App_Uninstall.h"
#include "ModuleDlgFrame.h"
#include "RegHelper.h"
#include "ScreenMetrics.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "tests/title_band_faults.h"
#include "ce/fs.h"
#include "testkit/clicks.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/test_device.h"
#include "testkit/textfit.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kSettingsRoot[] = L"Software\\UninstallDialogTests";
const wchar_t kPrograms[] = L"\\Windows\\Start Menu\\Programs";

// name, folder below \Program Files, program file
const struct {
    const wchar_t* name;
    const wchar_t* folder;
    const wchar_t* exe;
} kApps[] = {
    {L"Seed Solo Pack", L"Seed Solo", L"solo.exe"}, {L"Seed Batch A", L"Seed BatchA", L"a.exe"},
    {L"Seed Batch B", L"Seed BatchB", L"b.exe"},    {L"Seed Batch C", L"Seed BatchC", L"c.exe"},
    {L"Seed Busy", L"Seed Busy", L"busy.exe"},
};

std::wstring AppKey(const wchar_t* name) { return std::wstring(L"Software\\Apps\\") + name; }
std::wstring Folder(const wchar_t* folder) { return std::wstring(L"\\Program Files\\") + folder; }

std::map<UINT, std::function<void(HWND)>> g_on;

class AppUninstallDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WriteDeviceProfile(ScreenProfile(240, 320));
        // The boxes' "Don't show again" marks are settings: under a root of
        // this test's own, since the device registry outlives the test.
        RegHelper::SetSettingsRoot(kSettingsRoot);
        RegHelper::SetProfileName(L"Default");
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        AppLogStart((Env(L"CE_DEVICE_DIR") + L"app_uninstall_test.log").c_str());
        ce::agent::SetDialogListener([](HWND h, UINT id) {
            auto it = g_on.find(id);
            if (it != g_on.end())
                it->second(h);
        });
    }
    static void TearDownTestSuite()
    {
        ce::agent::SetDialogListener(nullptr);
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        AppLogStop();
    }
    void SetUp() override
    {
        g_on.clear();
        CreateDirectoryW(L"\\Windows\\Start Menu", nullptr);
        CreateDirectoryW(kPrograms, nullptr);
        for (const auto& a : kApps) {
            std::wstring folder = Folder(a.folder), exe = folder + L"\\" + a.exe;
            ASSERT_TRUE(RegHelper::SetDWORD(1, AppKey(a.name).c_str(), L"Instl", HKEY_LOCAL_MACHINE));
            RegHelper::SetString(folder.c_str(), AppKey(a.name).c_str(), L"InstallDir", HKEY_LOCAL_MACHINE);
            CreateDirectoryW(folder.c_str(), nullptr);
            ASSERT_TRUE(WriteBytes(exe, std::string(3000, 'x')));
            ASSERT_TRUE(
                WriteBytes(std::wstring(kPrograms) + L"\\" + a.exe + L".lnk", ce::ShortcutText(L"\"" + exe + L"\"")));
        }
        // The busy application is the window helper under a name of its own.
        ASSERT_TRUE(CopyFileW(L"\\Windows\\cewindowhelper.exe", L"\\Program Files\\Seed Busy\\busy.exe", FALSE));
        CCfg::AppUnstl_ListAppMgrOnly = 1;
        CCfg::AppUnstl_ListUninstalled = 1;
        CCfg::AppUnstl_RemoveAppMgrKeys = 1;
        CCfg::AppUnstl_UseTarnwell = 1;
        CCfg::AppUnstl_UseUnload = 1;
        CCfg::AppUnstl_BatchMode = 0;
        m_boxes.clear();
        g_on[IDD_MSGBOX_NOTICE] = g_on[IDD_MSGBOX_DONTSHOW] = [this](HWND h) { Answer(h); };
    }
    void TearDown() override
    {
        for (const auto& a : kApps)
            RegHelper::DeleteKey(AppKey(a.name).c_str(), HKEY_LOCAL_MACHINE);
    }

    // Every box is read and answered Yes (or closed).
    void Answer(HWND h)
    {
        wchar_t buf[1024] = L"";
        ::GetDlgItemTextW(h, IDC_MSG_TEXT, buf, 1024);
        m_boxes.push_back(buf);
        PostClick(h, ::GetDlgItem(h, IDC_MSG_YES) ? IDC_MSG_YES : IDC_MSG_CLOSE);
    }

    // Runs the dialog; pAct runs once the list is loaded, and the dialog is
    // closed after it.
    void Run(CDlg_App_Uninstall& dlg, std::function<void(HWND)> act)
    {
        g_on[IDD_APP_UNINSTALL] = [&dlg, act](HWND h) {
            When(
                h,
                [&dlg] {
                    return dlg.m_wndList.GetItemCount() > 0 &&
                           ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_HDR_CANCEL));
                },
                [h, act] {
                    act(h);
                    PostClick(h, IDC_HDR_CANCEL);
                });
        };
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }

    static int Row(CDlg_App_Uninstall& dlg, const wchar_t* name) { return FindRow(dlg.m_wndList.m_hWnd, name); }
    static void Tick(CDlg_App_Uninstall& dlg, const wchar_t* name)
    {
        int nRow = Row(dlg, name);
        EXPECT_GE(nRow, 0) << Utf8(name);
        if (nRow >= 0)
            ListView_SetCheckState(dlg.m_wndList.m_hWnd, nRow, TRUE);
    }
    static bool Enabled(HWND h, int id) { return ::IsWindowEnabled(::GetDlgItem(h, id)) != FALSE; }

    std::vector<std::wstring> m_boxes;
};

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// The wait popup's calls, "title|details" or "down".
std::vector<std::wstring> g_waits;
void RecordWait(LPCWSTR pszTitle, LPCWSTR pszDetails)
{
    g_waits.push_back(pszTitle ? std::wstring(pszTitle) + L"|" + pszDetails : L"down");
}

}  // namespace

// At every screen shape the page holds its list and buttons, whole and each
// reached by a tap, its subtitle clear of the icon; Cancel answers a tap.
TEST_F(AppUninstallDialog, PageFitsEveryScreenShapeAndCancelAnswersATap)
{
    for (const ScreenShape& shape : kScreenShapes) {
        SCOPED_TRACE(Utf8(shape.name));
        WriteDeviceProfile(ScreenProfile(shape.width, shape.height));
        UpdateHiResFlag();
        CDlg_App_Uninstall dlg;
        bool tapped = false;
        g_on[IDD_APP_UNINSTALL] = [&](HWND h) {
            When(
                h,
                [&dlg, h] {
                    std::vector<TITLEBANDTEXT> lines;
                    return dlg.m_wndList.GetItemCount() > 0 && ::IsWindowEnabled(::GetDlgItem(h, IDC_HDR_CANCEL)) &&
                           GetPaintedTitleLines(h, lines);
                },
                [&, h] {
                    for (const std::wstring& f : PageProblems(h))
                        ADD_FAILURE() << Utf8(f);
                    for (const std::wstring& f : TitleBandFaults(h))
                        ADD_FAILURE() << Utf8(f);
                    EXPECT_TRUE(ce::agent::CaptureWindow(h, Artifact(L"uninstall\\page_" + std::wstring(shape.name) +
                                                                      L".png")));
                    tapped = TapAtCentre(::GetDlgItem(h, IDC_HDR_CANCEL));
                    if (!tapped && ::IsWindow(h))
                        ce::agent::EndWith(h, -1);
                });
        };
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_TRUE(tapped) << "Cancel took no tap";
    }
    WriteDeviceProfile(ScreenProfile(240, 320));
    UpdateHiResFlag();
}

TEST_F(AppUninstallDialog, SingleRemovalWithItsBoxes)
{
    CDlg_App_Uninstall dlg;
    int nUnloadRuns = 0;
    dlg.m_onUnloadRun = [&] { ++nUnloadRuns; };
    dlg.m_pfnWaitPopup = RecordWait;
    g_waits.clear();
    size_t nStarts = testkit::ProgramStarts("unload.exe").size();
    // The entry names a file of the installer's and one of the user's.
    CreateDirectoryW(L"\\Windows\\AppMgr", nullptr);
    ASSERT_TRUE(WriteBytes(L"\\Windows\\AppMgr\\solo.cab", "cab"));
    ASSERT_TRUE(WriteBytes(L"\\My Documents\\solo notes.txt", "the user's own"));
    RegHelper::SetString(L"\\Windows\\AppMgr\\solo.cab", AppKey(L"Seed Solo Pack").c_str(), L"CabFile",
                         HKEY_LOCAL_MACHINE);
    RegHelper::SetString(L"\\My Documents\\solo notes.txt", AppKey(L"Seed Solo Pack").c_str(), L"ISVFile",
                         HKEY_LOCAL_MACHINE);
    // And one the installer keeps for another application.
    ASSERT_TRUE(WriteBytes(L"\\Windows\\AppMgr\\Seed Batch A.unload", "theirs"));
    RegHelper::SetString(L"\\Windows\\AppMgr\\Seed Batch A.unload", AppKey(L"Seed Solo Pack").c_str(), L"CmdFile",
                         HKEY_LOCAL_MACHINE);
    bool bShot = false;
    Run(dlg, [&](HWND h) {
        bShot = ce::agent::CaptureWindow(h, Artifact(L"uninstall\\apps.png"));
        // A full-screen page with no title bar; its action button says what it does.
        EXPECT_FALSE(::GetWindowLongW(h, GWL_STYLE) & WS_CAPTION);
        wchar_t caption[32] = L"";
        ::GetDlgItemTextW(h, IDC_AU_UNINSTALL, caption, 32);
        EXPECT_STREQ(L"Uninstall", caption);
        int nRow = Row(dlg, L"Seed Solo Pack");
        ASSERT_GE(nRow, 0);
        EXPECT_EQ(L"\\Program Files\\Seed Solo", std::wstring(dlg.m_wndList.GetItemText(nRow, 2)));
        EXPECT_EQ(L"2.92 KB", std::wstring(dlg.m_wndList.GetItemText(nRow, 1)));
        // Nothing chosen: nothing to remove.
        EXPECT_FALSE(Enabled(h, IDC_AU_UNINSTALL));
        EXPECT_FALSE(Enabled(h, IDC_AU_UNUSED));
        dlg.m_wndList.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_TRUE(Enabled(h, IDC_AU_UNINSTALL));
        // Both ways of removing switched off: the button stays off.
        CCfg::AppUnstl_UseUnload = CCfg::AppUnstl_UseTarnwell = 0;
        dlg.UpdateButtons();
        EXPECT_FALSE(Enabled(h, IDC_AU_UNINSTALL));
        CCfg::AppUnstl_UseUnload = CCfg::AppUnstl_UseTarnwell = 1;
        dlg.UpdateButtons();
        Click(h, IDC_AU_UNINSTALL);
        EXPECT_LT(Row(dlg, L"Seed Solo Pack"), 0);
        EXPECT_GE(Row(dlg, L"Seed Batch A"), 0);
        EXPECT_TRUE(Enabled(h, IDC_HDR_CANCEL));
    });
    EXPECT_TRUE(bShot);
    // The removal ran under the wait popup, taken down before the result box.
    EXPECT_EQ(g_waits,
              (std::vector<std::wstring>{L"Uninstalling...|Uninstalling \"Seed Solo Pack\", please wait...", L"down"}));
    ASSERT_EQ(2u, m_boxes.size());
    EXPECT_TRUE(Contains(m_boxes[0], L"remove application \"Seed Solo Pack\"")) << Utf8(m_boxes[0]);
    // The question names everything it deletes, and what it keeps and why.
    for (const wchar_t* part :
         {L"This deletes:\r\nthe folder \\Program Files\\Seed Solo with the 1 files in it\r\n",
          L"\r\n\\Windows\\Start Menu\\Programs\\solo.exe.lnk\r\n", L"\r\n\\Windows\\AppMgr\\solo.cab\r\n",
          L"\r\nKept: \\My Documents\\solo notes.txt (outside the application's folder)\r\n",
          L"\r\nKept: \\Windows\\AppMgr\\Seed Batch A.unload (another application's file)"})
        EXPECT_TRUE(Contains(m_boxes[0], part)) << Utf8(m_boxes[0]);
    EXPECT_TRUE(Contains(m_boxes[1], L"Successfully uninstalled application \"Seed Solo Pack\"")) << Utf8(m_boxes[1]);
    EXPECT_TRUE(Contains(m_boxes[1], L"These files stayed:\r\nKept: \\My Documents\\solo notes.txt")) << Utf8(m_boxes[1]);
    EXPECT_EQ("the user's own", ReadBytes(L"\\My Documents\\solo notes.txt"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows\\AppMgr\\solo.cab"));
    EXPECT_EQ("theirs", ReadBytes(L"\\Windows\\AppMgr\\Seed Batch A.unload"));
    DeleteFileW(L"\\Windows\\AppMgr\\Seed Batch A.unload");
    // The unloader got the name whole, once; the program heard of its run.
    std::vector<std::string> starts = testkit::ProgramStarts("unload.exe");
    ASSERT_EQ(nStarts + 1, starts.size());
    EXPECT_EQ("Seed Solo Pack", starts.back());
    EXPECT_EQ(1, nUnloadRuns);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Program Files\\Seed Solo"));
    EXPECT_FALSE(RegHelper::KeyExists(AppKey(L"Seed Solo Pack").c_str(), HKEY_LOCAL_MACHINE));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Program Files\\Seed BatchA\\a.exe"));
}

// A folder the removal leaves because it is, or holds, a system or card
// folder is named by its long name in both boxes, with what protects it:
// an entry's own folder, listed as "???", and a folder that took a card only
// after the list was made, which the removal refuses itself.
TEST_F(AppUninstallDialog, RefusedFolderIsNamedWithWhatProtectsIt)
{
    const wchar_t kKept[] = L"Seed Kept";
    wchar_t docs[MAX_PATH] = L"";
    ASSERT_GT(GetShortPathNameW(L"\\My Documents", docs, MAX_PATH), 0u);
    ASSERT_STRNE(L"\\My Documents", docs) << "a short name of its own";
    const struct {
        const wchar_t* name;
        const wchar_t* instlDir;  // an entry of its own, or nullptr for the listed one
        const wchar_t* card;      // the card's mount folder, or nullptr
        bool cardAfterList;
        const wchar_t* result;
        const wchar_t* kept;
    } kCases[] = {
        {kKept, docs, nullptr, false, L"Failed to uninstall application \"Seed Kept\"",
         L"Kept: the folder \\My Documents (a system folder)"},
        {kKept, L"\\Seed Card", L"\\Seed Card", false, L"Failed to uninstall application \"Seed Kept\"",
         L"Kept: the folder \\Seed Card (a card's folder)"},
        {kKept, L"\\Program Files\\Seed Carded", L"\\Program Files\\Seed Carded\\Card", false,
         L"Failed to uninstall application \"Seed Kept\"",
         L"Kept: the folder \\Program Files\\Seed Carded (holds the card's folder \\Program Files\\Seed Carded\\Card)"},
        {L"Seed Solo Pack", nullptr, L"\\Program Files\\Seed Solo\\Card", true,
         L"Successfully uninstalled application \"Seed Solo Pack\"",
         L"Kept: the folder \\Program Files\\Seed Solo (holds the card's folder \\Program Files\\Seed Solo\\Card)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(Utf8(c.kept));
        SetUp();
        // Nothing to unload, and an entry of its own keeps its key: with its
        // folder kept nothing is removed, a failure; the listed application
        // goes but for its folder.
        CCfg::AppUnstl_UseUnload = 0;
        CCfg::AppUnstl_RemoveAppMgrKeys = c.instlDir == nullptr;
        if (c.instlDir) {
            ASSERT_TRUE(RegHelper::SetDWORD(1, AppKey(kKept).c_str(), L"Instl", HKEY_LOCAL_MACHINE));
            RegHelper::SetString(c.instlDir, AppKey(kKept).c_str(), L"InstlDir", HKEY_LOCAL_MACHINE);
        }
        std::wstring cardFile;
        if (c.card) {
            if (c.instlDir)
                CreateDirectoryW(c.instlDir, nullptr);
            CreateDirectoryW(c.card, nullptr);
            cardFile = std::wstring(c.card) + L"\\photo.jpg";
            ASSERT_TRUE(WriteBytes(cardFile, "card"));
        }
        const std::string cardProfile =
            c.card ? ScreenProfile(240, 320) + "[mounts]\r\nFST9:=" + Utf8(c.card) + "\r\n" : std::string();
        if (c.card && !c.cardAfterList) {
            ASSERT_TRUE(WriteDeviceProfile(cardProfile));
        }
        CDlg_App_Uninstall dlg;
        Run(dlg, [&](HWND h) {
            int nRow = Row(dlg, c.name);
            ASSERT_GE(nRow, 0);
            if (c.cardAfterList) {
                ASSERT_TRUE(WriteDeviceProfile(cardProfile));
            }
            dlg.m_wndList.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            Click(h, IDC_AU_UNINSTALL);
        });
        WriteDeviceProfile(ScreenProfile(240, 320));
        ASSERT_EQ(2u, m_boxes.size());
        EXPECT_TRUE(Contains(m_boxes[0], (std::wstring(L"\r\n") + c.kept).c_str())) << Utf8(m_boxes[0]);
        EXPECT_TRUE(Contains(m_boxes[1], c.result)) << Utf8(m_boxes[1]);
        EXPECT_TRUE(Contains(m_boxes[1], (std::wstring(L"These files stayed:\r\n") + c.kept).c_str()))
            << Utf8(m_boxes[1]);
        if (c.card) {
            EXPECT_EQ("card", ReadBytes(cardFile));
            DeleteFileW(cardFile.c_str());
            RemoveDirectoryW(c.card);
            if (c.instlDir)
                RemoveDirectoryW(c.instlDir);
        }
        RegHelper::DeleteKey(AppKey(kKept).c_str(), HKEY_LOCAL_MACHINE);
        TearDown();
    }
}

TEST_F(AppUninstallDialog, BatchWithARunningApplicationRemovesNothing)
{
    CCfg::AppUnstl_BatchMode = 1;
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    std::wstring cmd = L"\"D:\\Program Files\\Seed Busy\\busy.exe\" Busy seed";
    ASSERT_TRUE(CreateProcessW(L"D:\\Program Files\\Seed Busy\\busy.exe", &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi));
    HWND hBusy = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (hBusy = FindWindowW(L"CeWindowHelper", L"Busy seed")) != nullptr; }));
    size_t nStarts = testkit::ProgramStarts("unload.exe").size();

    CDlg_App_Uninstall dlg;
    Run(dlg, [&](HWND h) {
        for (const wchar_t* name : {L"Seed Batch A", L"Seed Busy"})
            Tick(dlg, name);
        EXPECT_TRUE(Enabled(h, IDC_AU_UNINSTALL));
        Click(h, IDC_AU_UNINSTALL);
        EXPECT_GE(Row(dlg, L"Seed Batch A"), 0);
        EXPECT_GE(Row(dlg, L"Seed Busy"), 0);
    });
    PostMessageW(hBusy, WM_CLOSE, 0, 0);
    WaitForSingleObject(pi.hProcess, 60000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_TRUE(Contains(m_boxes[0], L"\"Seed Busy\" is running")) << Utf8(m_boxes[0]);
    EXPECT_EQ(nStarts, testkit::ProgramStarts("unload.exe").size());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Program Files\\Seed BatchA\\a.exe"));
    EXPECT_TRUE(RegHelper::KeyExists(AppKey(L"Seed Batch A").c_str(), HKEY_LOCAL_MACHINE));
}

TEST_F(AppUninstallDialog, BatchCountsFailuresAndSuccesses)
{
    const struct {
        std::vector<const wchar_t*> checked;
        bool holdB;  // b.exe held open: Seed Batch B cannot go
        std::vector<const wchar_t*> boxParts;
        std::vector<const wchar_t*> rowsLeft;
    } kCases[] = {
        {{L"Seed Batch A", L"Seed Batch B", L"Seed Batch C"},
         true,
         {L"selected 3 applications", L"1 out of 3 applications failed to uninstall. 2 out of 3 applications were"},
         {L"Seed Batch B"}},
        // One ticked: the single application's boxes.
        {{L"Seed Batch B"}, false, {L"remove application \"Seed Batch B\"", L"Successfully uninstalled"}, {}},
        {{L"Seed Batch A", L"Seed Batch C"}, false, {L"selected 2 applications", L"All 2 applications were"}, {}},
    };
    for (const auto& c : kCases) {
        SetUp();
        CCfg::AppUnstl_BatchMode = 1;
        CCfg::AppUnstl_UseUnload = 0;
        HANDLE hHeld = c.holdB ? CreateFileW(L"\\Program Files\\Seed BatchB\\b.exe", GENERIC_READ, FILE_SHARE_READ,
                                             nullptr, OPEN_EXISTING, 0, nullptr)
                               : INVALID_HANDLE_VALUE;
        CDlg_App_Uninstall dlg;
        Run(dlg, [&](HWND h) {
            for (const wchar_t* name : c.checked)
                Tick(dlg, name);
            Click(h, IDC_AU_UNINSTALL);
            for (const wchar_t* name : c.checked) {
                bool left = std::find_if(c.rowsLeft.begin(), c.rowsLeft.end(),
                                         [&](const wchar_t* n) { return wcscmp(n, name) == 0; }) != c.rowsLeft.end();
                EXPECT_EQ(left, Row(dlg, name) >= 0) << Utf8(name);
            }
        });
        if (hHeld != INVALID_HANDLE_VALUE)
            CloseHandle(hHeld);
        ASSERT_EQ(c.boxParts.size(), m_boxes.size());
        for (size_t i = 0; i < m_boxes.size(); ++i)
            EXPECT_TRUE(Contains(m_boxes[i], c.boxParts[i])) << Utf8(m_boxes[i]);
        TearDown();
    }
}
