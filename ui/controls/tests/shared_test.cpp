// The controls every program links, in a program of their own: a dialog with
// a flat button and a text progress bar, built from the shared control
// library, the class library and the platform alone.
#include <gtest/gtest.h>

#include "ControlsHost.h"
#include "FlatButton.h"
#include "TextProgressCtrl.h"
#include "ce/agent.h"
#include "testkit/canvas.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

namespace {

class CDrawCountingButton : public CFlatButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        ++m_nDrawn;
        CFlatButton::DrawItem(p);
    }
    int m_nDrawn = 0;
};

class CSharedDlg : public CDialog {
public:
    CSharedDlg() : CDialog(900, NULL) { m_bFullScreen = FALSE; }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 901, m_btnStart);
        DDX_Control(pDX, 902, m_barProgress);
    }
    CDrawCountingButton m_btnStart;
    CTextProgressCtrl m_barProgress;
};

}  // namespace

TEST(SharedControls, FlatButtonAndProgressBarShowWithoutAnyProgram)
{
    DWORD dwFlat = 1, dwGradient = 1, dwStatus = 1;
    CONTROLSHOST host = {};
    host.pBtn_Is_Flat = &dwFlat;
    host.pPrgCtrl_Is_Gradient = &dwGradient;
    host.pPrgCtrl_Show_Status = &dwStatus;
    InstallControlsHost(host);
    for (DWORD dwLook : {1, 0}) {
        dwGradient = dwLook;
        CSharedDlg dlg;
        ASSERT_TRUE(dlg.Create(900));
        dlg.m_barProgress.SetPos(50);
        HWND hBar = dlg.m_barProgress.m_hWnd;
        ASSERT_TRUE(
            testkit::PumpUntil([&]() { return dlg.m_btnStart.m_nDrawn > 0 && !GetUpdateRect(hBar, NULL, FALSE); }));
        RECT rc;
        dlg.m_barProgress.GetClientRect(&rc);
        testkit::CCanvas c(rc.right, rc.bottom);
        dlg.m_barProgress.SendMessage(WM_PRINTCLIENT, (WPARAM)c.m_dc, PRF_CLIENT);
        if (dwLook)
            EXPECT_EQ(c.At(4, 1), RGB(0, 0xFF, 0x80)) << "the gradient bar's face";
        else
            EXPECT_EQ(c.At(4, 1), GetSysColor(COLOR_HIGHLIGHT)) << "the flat bar's face";
        EXPECT_EQ(c.Count(RGB(255, 0, 255)), 0);
        ce::agent::CaptureWindow(dlg.m_hWnd,
                                 testkit::Artifact(dwLook ? L"progress_gradient_50.png" : L"progress_flat_50.png"));
        dlg.DestroyWindow();
    }
    InstallControlsHost({});
}
