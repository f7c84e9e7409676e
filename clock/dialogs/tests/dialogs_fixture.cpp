#include "dialogs_fixture.h"

#include "ce/agent.h"
#include "testkit/pump.h"

void DialogsTest::RunDialog(UINT templateId, const std::function<void(CCorvantaDlg&)>& open,
                            const std::function<bool(HWND)>& ready, const std::function<void(HWND)>& steps, int closeId)
{
    RunProgram([&](CCorvantaDlg& main) {
        bool bRan = false;
        ce::agent::SetDialogListener([&](HWND h, UINT id) {
            std::wstring text;
            if (AnswerMessageDlg(h, id, IDYES, &text)) {
                m_Boxes.push_back(text);
            } else if (id == 0) {
                m_Boxes.push_back(ce::agent::ReadControl(h, 0xFFFF).text);
                ce::agent::Click(h, GetDlgItem(h, IDYES) ? IDYES : IDOK);
            } else if (id == templateId) {
                testkit::When(
                    h, [&, h] { return ready(h); },
                    [&, h] {
                        bRan = true;
                        steps(h);
                        if (closeId)
                            ce::agent::Click(h, closeId);
                    });
            } else if (id == m_nInnerTemplate && m_innerSteps) {
                testkit::When(
                    h, [this, h] { return m_innerReady(h); }, [this, h] { m_innerSteps(h); });
            }
        });
        open(main);
        EXPECT_TRUE(bRan) << "dialog " << templateId << " never became ready";
    });
}
