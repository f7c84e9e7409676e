// The test agent: dialogs reported with their template id, scripted answers,
// control reads and in-process driving.
#include <gtest/gtest.h>

#include "ce/agent.h"
#include "ce/fs.h"
#include "ce/shell.h"
#include "testkit/files.h"

#include "plugin.h"

#include <string>
#include <vector>

namespace {

std::wstring TempFile(const wchar_t* name)
{
    wchar_t tmp[MAX_PATH];
    GetEnvironmentVariableW(L"TEMP", tmp, MAX_PATH);
    return std::wstring(tmp) + L"\\agent" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
}

// Ends with 7 when the box is ticked, 3 otherwise; 9 with text "abc" in the edit;
// 11 as soon as the combo box's edit reads "typed".
INT_PTR CALLBACK SampleProc(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        SetTimer(dlg, 99, 10000, nullptr);  // a rule that never fires must not hang the run
        return TRUE;
    }
    if (msg == WM_TIMER && wp == 99) {
        EndDialog(dlg, -5);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == 1001) {
        wchar_t t[16] = L"";
        GetDlgItemTextW(dlg, 1003, t, 16);
        EndDialog(dlg, !wcscmp(t, L"abc") ? 9 : IsDlgButtonChecked(dlg, 1002) ? 7 : 3);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == 1004 && HIWORD(wp) == CBN_EDITCHANGE) {
        wchar_t t[16] = L"";
        GetDlgItemTextW(dlg, 1004, t, 16);
        if (!wcscmp(t, L"typed"))
            EndDialog(dlg, 11);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
        EndDialog(dlg, IDOK);
        return TRUE;
    }
    return FALSE;
}

class Agent : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_log = TempFile(L"log.txt");
        m_script = TempFile(L"script.txt");
        DeleteFileW(m_log.c_str());
        SetEnvironmentVariableW(L"CE_AGENT_LOG", m_log.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"CE_AGENT", nullptr);
        ce::agent::SetDialogListener(nullptr);
        ce::agent::SetCreationListener(nullptr);
        ce::agent::Reset();
        DeleteFileW(m_log.c_str());
        DeleteFileW(m_script.c_str());
    }
    void Script(const std::string& text)
    {
        testkit::WriteBytes(m_script, text);
        SetEnvironmentVariableW(L"CE_AGENT", m_script.c_str());
        ce::agent::Reset();
    }
    std::wstring m_log, m_script;
};

// The plug-in library, loaded as a program loads a Today item or a library of its own.
class Plugin : public Agent {
protected:
    void SetUp() override
    {
        Agent::SetUp();
        m_lib = LoadLibraryW(PLUGIN_LIBRARY);
        ASSERT_NE(nullptr, m_lib);
        m_ask = reinterpret_cast<PFN_PluginAsk>(GetProcAddress(m_lib, PLUGIN_ASK));
        m_findFirst = reinterpret_cast<PFN_PluginFindFirst>(GetProcAddress(m_lib, PLUGIN_FIND_FIRST));
        ASSERT_TRUE(m_ask && m_findFirst);
    }
    void TearDown() override
    {
        ce::SetNextGesture(-1);
        Agent::TearDown();  // drops the listener before the library goes
        if (m_lib)
            FreeLibrary(m_lib);
    }
    HMODULE m_lib = nullptr;
    PFN_PluginAsk m_ask = nullptr;
    PFN_PluginFindFirst m_findFirst = nullptr;
};

}  // namespace

// A dialog box is shown when its loop first finds the queue empty. Here the
// first message keeps the loop busy past the agent's timer, as a busy machine
// does: the listener still meets the dialog on screen.
static const UINT kBusyFirst = WM_APP + 7;
static INT_PTR CALLBACK BusyFirstProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        PostMessageW(dlg, kBusyFirst, 0, 0);
        return TRUE;
    }
    if (msg == kBusyFirst) {
        Sleep(100);  // the work of a slow first message, not a wait
        return TRUE;
    }
    return SampleProc(dlg, msg, wp, lp);
}

TEST_F(Agent, ListenerMeetsTheDialogOnScreen)
{
    bool bVisible = false;
    ce::agent::SetDialogListener([&](HWND dlg, UINT) {
        bVisible = IsWindowVisible(dlg) != FALSE;
        EndDialog(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, DialogBoxParam(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(500), nullptr, BusyFirstProc, 0));
    EXPECT_TRUE(bVisible);
}

// A short job's popup opens and closes before any message is pumped: it is
// seen as it is created, once, with its template id and its controls made.
TEST_F(Agent, APopupGoneBeforeAnyPumpReachesTheCreationListener)
{
    struct Seen {
        HWND dlg;
        UINT id;
        bool controls;
    };
    std::vector<Seen> created;
    ce::agent::SetCreationListener([&](HWND dlg, UINT id) {
        created.push_back({dlg, id, ce::agent::ReadControl(dlg, 1002).exists});
    });
    HWND popup = CreateDialogParam(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(500), nullptr, SampleProc, 0);
    ASSERT_NE(nullptr, popup);
    ShowWindow(popup, SW_SHOW);
    DestroyWindow(popup);
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ(popup, created[0].dlg);
    EXPECT_EQ(500u, created[0].id);
    EXPECT_TRUE(created[0].controls);
}

TEST_F(Agent, OffByDefaultButAListenerStillDrivesDialogs)
{
    SetEnvironmentVariableW(L"CE_AGENT", nullptr);
    ce::agent::Reset();
    EXPECT_FALSE(ce::agent::Enabled());
    UINT seen = 0;
    ce::agent::ControlState before;
    ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
        seen = id;
        before = ce::agent::ReadControl(dlg, 1002);
        ce::agent::SetCheck(dlg, 1002, BST_CHECKED);
        ce::agent::Click(dlg, 1001);
    });
    EXPECT_EQ(7, DialogBoxParam(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(500), nullptr, SampleProc, 0));
    EXPECT_EQ(500u, seen);
    EXPECT_TRUE(before.exists);
    EXPECT_EQ(L"Tick", before.text);
    EXPECT_EQ(0, before.check);
    EXPECT_TRUE(before.visible);
    EXPECT_TRUE(before.enabled);
    EXPECT_GT(before.rect.right, before.rect.left);
    EXPECT_EQ("", testkit::ReadBytes(m_log)) << "nothing is logged while the agent is off";
}

// A combo box's edit sends no change of its own when its text is set: the
// dialog hears of the text only as it would of a user's typing.
TEST_F(Agent, TextInAComboBoxReachesTheDialogAsTyping)
{
    Script("when dialog 500 appears: text 1004 typed\n");
    EXPECT_EQ(11, DialogBoxParam(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(500), nullptr, SampleProc, 0))
        << "-5: the dialog never heard of the text";
}

TEST_F(Agent, ScriptRulesAnswerDialogsInOrderAndAreLogged)
{
    Script("when dialog 500 appears: check 1002, click 1001\r\n"
           "when dialog 500 appears: text 1003 abc, click 1001\n"
           "when dialog * appears: ok\n"
           "nonsense line\n");
    ASSERT_TRUE(ce::agent::Enabled());
    HINSTANCE inst = GetModuleHandleW(nullptr);
    EXPECT_EQ(7, DialogBoxParam(inst, MAKEINTRESOURCEW(500), nullptr, SampleProc, 0));
    EXPECT_EQ(9, DialogBoxParam(inst, MAKEINTRESOURCEW(500), nullptr, SampleProc, 0));
    EXPECT_EQ(IDOK, DialogBoxParam(inst, MAKEINTRESOURCEW(500), nullptr, SampleProc, 0));
    std::string log = testkit::ReadBytes(m_log);
    EXPECT_EQ("dialog\t500\tAgent sample\nclosed\t500\n"
              "dialog\t500\tAgent sample\nclosed\t500\n"
              "dialog\t500\tAgent sample\nclosed\t500\n",
              log);
}

TEST_F(Agent, MessageBoxesAreAnsweredFromTheScript)
{
    Script("when message box: answer 7\nwhen message box: answer 6\n");
    EXPECT_EQ(IDNO, MessageBoxW(nullptr, L"Proceed?", L"Q", MB_YESNO));
    EXPECT_EQ(IDYES, MessageBoxW(nullptr, L"Again?", L"Q", MB_YESNO));
    std::string log = testkit::ReadBytes(m_log);
    EXPECT_NE(std::string::npos, log.find("message box\tProceed?\n"));
    EXPECT_NE(std::string::npos, log.find("message box\tAgain?\n"));
}

TEST_F(Agent, CaptureWritesAPngOfTheWindow)
{
    std::wstring png = TempFile(L"cap.png");
    bool captured = false;
    ce::agent::SetDialogListener([&](HWND dlg, UINT) {
        captured = ce::agent::CaptureWindow(dlg, png);
        ce::agent::EndWith(dlg, 1);
    });
    DialogBoxParam(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(500), nullptr, SampleProc, 0);
    EXPECT_TRUE(captured);
    std::string bytes = testkit::ReadBytes(png);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), bytes.substr(0, 8));
    DeleteFileW(png.c_str());
}

// The picture is the window's own, as just painted: the same whether or not
// another window lies over it on screen, and the same as the window draws
// itself when hidden.
TEST_F(Agent, CaptureShowsTheWindowAsJustPaintedWhateverCoversIt)
{
    struct Solid {
        static void Fill(HWND h, HDC dc)
        {
            RECT rc;
            GetClientRect(h, &rc);
            HBRUSH b = CreateSolidBrush((COLORREF)GetWindowLongPtrW(h, GWLP_USERDATA));
            FillRect(dc, &rc, b);
            DeleteObject(b);
        }
        static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
        {
            if (msg == WM_PAINT) {
                PAINTSTRUCT ps;
                Fill(h, BeginPaint(h, &ps));
                EndPaint(h, &ps);
                return 0;
            }
            if (msg == WM_PRINTCLIENT) {
                Fill(h, (HDC)wp);
                return 0;
            }
            return DefWindowProcW(h, msg, wp, lp);
        }
    };
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Solid::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AgentCaptureSolid";
    RegisterClassW(&wc);
    auto make = [&](COLORREF color) {
        HWND h = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP, 20, 20, 80, 60, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        SetWindowLongPtrW(h, GWLP_USERDATA, (LONG_PTR)color);
        ShowWindow(h, SW_SHOWNA);
        UpdateWindow(h);
        return h;
    };
    HWND below = make(RGB(200, 0, 0));
    HWND over = make(RGB(0, 0, 200));
    std::wstring covered = TempFile(L"covered.png"), bare = TempFile(L"bare.png"), hidden = TempFile(L"hidden.png");
    ASSERT_TRUE(ce::agent::CaptureWindow(below, covered));
    DestroyWindow(over);
    ASSERT_TRUE(ce::agent::CaptureWindow(below, bare));
    ShowWindow(below, SW_HIDE);
    ASSERT_TRUE(ce::agent::CaptureWindow(below, hidden));
    DestroyWindow(below);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
    EXPECT_EQ(testkit::ReadBytes(hidden), testkit::ReadBytes(bare)) << "the picture is not what the window painted";
    EXPECT_EQ(testkit::ReadBytes(bare), testkit::ReadBytes(covered)) << "the picture holds the window over it";
    for (const std::wstring& f : {covered, bare, hidden})
        DeleteFileW(f.c_str());
}

TEST_F(Plugin, TheProgramsListenerDrivesADialogOfALibraryAndItsForcedGestureReachesIt)
{
    SetEnvironmentVariableW(L"CE_AGENT", nullptr);
    ce::agent::Reset();
    UINT seen = 0;
    std::wstring before, after;
    ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
        seen = id;
        before = ce::agent::ReadControl(dlg, IDC_PLUGIN_GESTURE).text;
        ce::agent::SetText(dlg, IDC_PLUGIN_NAME, L"Ada");
        ce::SetNextGesture(1);
        ce::agent::Click(dlg, IDC_PLUGIN_HOLD);
        after = ce::agent::ReadControl(dlg, IDC_PLUGIN_GESTURE).text;
        ce::agent::Click(dlg, IDOK);
    });
    PluginAnswer answer = {};
    EXPECT_EQ(IDOK, m_ask(nullptr, &answer)) << "-5: the agent never saw the library's dialog";
    EXPECT_EQ(UINT(IDD_PLUGIN_ASK), seen);
    EXPECT_EQ(L"none", before);
    EXPECT_EQ(L"hold", after) << "the gesture forced by the test must reach the library";
    EXPECT_STREQ(L"Ada", answer.name);
    EXPECT_STREQ(L"hold", answer.gesture);
}

TEST_F(Plugin, ScriptRulesAnswerALibrarysDialogAndTheLogShowsIt)
{
    Script("when dialog 600 appears: text 1101 Bob, click 1102, ok\n");
    ce::SetNextGesture(1);
    PluginAnswer answer = {};
    EXPECT_EQ(IDOK, m_ask(nullptr, &answer));
    EXPECT_STREQ(L"Bob", answer.name);
    EXPECT_STREQ(L"hold", answer.gesture);
    EXPECT_EQ("dialog\t600\tPlug-in question\nclosed\t600\n", testkit::ReadBytes(m_log));
}

TEST_F(Plugin, AFindHandleOpenedInALibraryGoesOnInTheProgram)
{
    std::wstring dir = TempFile(L"find");
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    for (const wchar_t* name : {L"\\a.txt", L"\\b.txt"})
        testkit::WriteBytes(dir + name, "x");
    WIN32_FIND_DATAW fd = {};
    HANDLE find = m_findFirst((dir + L"\\*.txt").c_str(), &fd);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    std::wstring names = fd.cFileName;
    while (FindNextFile(find, &fd))
        names += std::wstring(L",") + fd.cFileName;
    EXPECT_EQ(DWORD(ERROR_NO_MORE_FILES), GetLastError());
    EXPECT_TRUE(FindClose(find));
    EXPECT_TRUE(names == L"a.txt,b.txt" || names == L"b.txt,a.txt") << names.c_str();
    DeleteFileW((dir + L"\\a.txt").c_str());
    DeleteFileW((dir + L"\\b.txt").c_str());
    RemoveDirectoryW(dir.c_str());
}

namespace {

// A pop-up with a checked item, a greyed one, a separator and a sub-menu.
HMENU SamplePopup()
{
    HMENU popup = CreatePopupMenu(), sub = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING | MF_CHECKED, 301, L"Small");
    AppendMenuW(popup, MF_STRING | MF_GRAYED, 302, L"Large");
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(sub, MF_STRING, 311, L"Deep");
    AppendMenuW(popup, MF_POPUP, (UINT_PTR)sub, L"More");
    return popup;
}

}  // namespace

TEST_F(Agent, PopupMenusAreReportedAndAnswered)
{
    SetEnvironmentVariableW(L"CE_AGENT", nullptr);
    ce::agent::Reset();
    HMENU popup = SamplePopup();
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ce::agent::PopupMenu seen;
    ce::agent::SetMenuListener([&](const ce::agent::PopupMenu& m) {
        seen = m;
        return 311;
    });
    EXPECT_EQ(311, TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr));
    ASSERT_EQ(5u, seen.items.size());
    EXPECT_EQ(owner, seen.owner);
    EXPECT_EQ(301u, seen.items[0].id);
    EXPECT_EQ(L"Small", seen.items[0].text);
    EXPECT_TRUE(seen.items[0].checked);
    EXPECT_FALSE(seen.items[0].grayed);
    EXPECT_TRUE(seen.items[1].grayed);
    EXPECT_EQ(0u, seen.items[2].id) << "separator";
    EXPECT_EQ(L"More", seen.items[3].text);
    EXPECT_EQ(1, seen.items[4].depth);

    // Without TPM_RETURNCMD the choice reaches the owner as a command; 0 dismisses.
    ce::agent::SetMenuListener([&](const ce::agent::PopupMenu&) { return 0; });
    EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr));
    ce::agent::SetMenuListener(nullptr);

    Script("when menu: choose 302\nwhen menu: dismiss\n");
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr));
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(302, LOWORD(msg.wParam));
    EXPECT_EQ(0, TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr));
    EXPECT_EQ(
        "menu\t301* Small\t302~ Large\t0~ \t0 More\t311 Deep\nmenu\t301* Small\t302~ Large\t0~ \t0 More\t311 Deep\n",
        testkit::ReadBytes(m_log));

    // Unanswered, the system's own menu opens (as for a user) and a tap outside closes it.
    SetEnvironmentVariableW(L"CE_AGENT", nullptr);
    ce::agent::Reset();
    static bool s_open;
    s_open = false;
    SetTimer(owner, 1, 50, [](HWND w, UINT, UINT_PTR id, DWORD) {
        KillTimer(w, id);
        s_open = FindWindowW(L"#32768", nullptr) != nullptr;
        EndMenu();
    });
    EXPECT_EQ(0, TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr));
    EXPECT_TRUE(s_open);
    DestroyWindow(owner);
    DestroyMenu(popup);
}
