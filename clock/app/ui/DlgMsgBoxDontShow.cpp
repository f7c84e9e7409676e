#include "DlgMsgBoxDontShow.h"

#include "CorvantaRes.h"
#include "MsgBox.h"
#include "ScreenModes.h"
#include "StandardButton.h"

namespace {

const MSGBOXBUTTON kButtons[] = {{IDC_MSG_YES, SB_YES, IDYES}, {IDC_MSG_NO, SB_NO, IDNO}};

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_MsgBox_DontShow, CDlg_MsgBox_Base)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlg_MsgBox_DontShow::CDlg_MsgBox_DontShow()
    : CDlg_MsgBox_Base(g_MsgBoxFrame, IDD_MSGBOX_DONTSHOW, eMsgKind_Question, kButtons, 2, TRUE)
{
}

DWORD CDlg_MsgBox_DontShow::LookKind() const
{
    return (m_dwKind > eMsgKind_Question && m_dwKind <= eMsgKind_ConfirmError) || m_dwKind == eMsgKind_Tip
               ? m_dwKind
               : eMsgKind_Question;
}

int CDlg_MsgBox_DontShow::StandardCode(int nButton) const
{
    // The tip's first button keeps the caller's caption and shows no icon.
    if (m_dwKind == eMsgKind_Tip)
        return nButton == 0 ? 0 : SB_CLOSE;
    return CDlg_MsgBox_Base::StandardCode(nButton);
}

UINT CDlg_MsgBox_DontShow::FocusButton() const { return IDC_MSG_NO; }

BOOL CDlg_MsgBox_DontShow::OnInitDialog()
{
    BOOL bResult = CDlg_MsgBox_Base::OnInitDialog();
    if (m_dwKind == eMsgKind_Tip)
        m_nTimer = SetTimer(IDT_BULB, BULB_DELAY_MS, NULL);
    return bResult;
}

void CDlg_MsgBox_DontShow::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_BULB) {
        CDlg_MsgBox_Base::OnTimer(nIDEvent);
        return;
    }
    KillTimer(m_nTimer);
    m_nTimer = 0;
    ShowIcon(IDI_MSG_BULB_ON, IDI_MSG_BULB_ON_HIRES);
    // Only the icon's square is painted again.
    RECT rcClient;
    GetClientRect(&rcClient);
    ValidateRect(NULL);
    RECT rcIcon = {rcClient.right - ScaleForScreen(34), ScaleForScreen(2), rcClient.right - ScaleForScreen(2),
                   ScaleForScreen(34)};
    InvalidateRect(&rcIcon, FALSE);
}

void CDlg_MsgBox_DontShow::OnDestroy()
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CDlg_MsgBox_Base::OnDestroy();
}
