// The test agent: dialogs reported with their template id, scripted answers,
// control reads and in-process driving.
#include <gtest/gtest.h>

#include "ce/agent.h"
#include "ce/shell.h"

#include <string>

namespace {

std::wstring TempFile(const wchar_t* name)
{
    wchar_t tmp[MAX_PATH];
    GetEnvironmentVariableW(L"TEMP", tmp, MAX_PATH);
    return std::wstring(tmp) + L"\\agent" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
}

void WriteText(const std::wstring& path, const std::string& text)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD w;
    WriteFile(f, text.data(), (DWORD)text.size(), &w, nullptr);
    CloseHandle(f);
}

std::string ReadText(const std::wstring& path)
{
    std::string out;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD got;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got)
        out.append(buf, got);
    CloseHandle(f);
    return out;
}

// Ends with 7 when the box is ticked, 3 otherwise; 9 with text "abc" in the edit.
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
        ce::agent::Reset();
        DeleteFileW(m_log.c_str());
        DeleteFileW(m_script.c_str());
    }
    void Script(const std::string& text)
    {
        WriteText(m_script, text);
        SetEnvironmentVariableW(L"CE_AGENT", m_script.c_str());
        ce::agent::Reset();
    }
    std::wstring m_log, m_script;
};

}  // namespace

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
    EXPECT_EQ("", ReadText(m_log)) << "nothing is logged while the agent is off";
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
    std::string log = ReadText(m_log);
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
    std::string log = ReadText(m_log);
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
    std::string bytes = ReadText(png);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), bytes.substr(0, 8));
    DeleteFileW(png.c_str());
}
