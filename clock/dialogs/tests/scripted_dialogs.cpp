#include "scripted_dialogs.h"

#include "ce/agent.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <commctrl.h>

void ScriptedDialogsTest::Expect(UINT templateId, Act act, Ready ready)
{
    m_steps[templateId].push_back({ready ? ready : [](HWND) { return true; }, act});
}

void ScriptedDialogsTest::RunScript(const std::function<void(CCorvantaDlg&)>& open)
{
    RunProgram([&](CCorvantaDlg& main) {
        ce::agent::SetDialogListener([this](HWND h, UINT id) {
            std::wstring text;
            if (AnswerMessageDlg(h, id, m_nBoxAnswer, &text)) {
                m_Boxes.push_back(text);
                return;
            }
            auto it = m_steps.find(id);
            if (it == m_steps.end() || it->second.empty())
                return;
            Step step = it->second.front();
            it->second.pop_front();
            testkit::When(
                h, [h, step] { return step.ready(h); }, [h, step] { step.act(h); });
        });
        open(main);
    });
    for (const auto& steps : m_steps)
        EXPECT_TRUE(steps.second.empty()) << "dialog " << steps.first << " did not appear as often as expected";
}

void ScriptedDialogsTest::TapRow(HWND hDlg, int nListId, int nRow)
{
    HWND hList = GetDlgItem(hDlg, nListId);
    ListView_SetItemState(hList, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (nRow >= 0)
        ListView_SetItemState(hList, nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    NMITEMACTIVATE nm = {};
    nm.hdr.hwndFrom = hList;
    nm.hdr.idFrom = UINT_PTR(nListId);
    nm.hdr.code = NM_CLICK;
    nm.iItem = nRow;
    SendMessageW(hDlg, WM_NOTIFY, WPARAM(nListId), (LPARAM)&nm);
}

void ScriptedDialogsTest::TypeText(HWND hDlg, int nComboId, const std::wstring& text)
{
    HWND hCombo = GetDlgItem(hDlg, nComboId);
    SetWindowTextW(hCombo, text.c_str());
    SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nComboId, CBN_EDITCHANGE), (LPARAM)hCombo);
}

void ScriptedDialogsTest::ChooseRadio(HWND hDlg, int nFirst, int nLast, int nId)
{
    CheckRadioButton(hDlg, nFirst, nLast, nId);
    SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)GetDlgItem(hDlg, nId));
}

void ScriptedDialogsTest::Command(HWND hDlg, UINT nCommand)
{
    SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nCommand, 0), 0);
}

void ScriptedDialogsTest::Screenshot(const std::wstring& name)
{
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    testkit::PumpMessages();
    EXPECT_TRUE(ce::agent::CaptureScreen(testkit::Artifact(L"corvanta\\" + name)));
}
