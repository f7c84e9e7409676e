#include "DlgMsgBoxYesNoAll.h"

#include "CorvantaRes.h"
#include "StandardButton.h"

namespace {

const MSGBOXBUTTON kButtons[] = {
    {IDC_MSG_YES, SB_YES, IDYES},
    {IDC_MSG_NO, SB_NO, IDNO},
    {IDC_MSG_YES_TO_ALL, SB_YES_TO_ALL, IDYESTOALL},
    {IDC_MSG_NO_TO_ALL, SB_NO_TO_ALL, IDNOTOALL},
    {IDC_MSG_CANCEL, SB_CANCEL, IDCANCEL},
};

}  // namespace

CDlg_MsgBox_YesNoAll::CDlg_MsgBox_YesNoAll()
    : CDlg_MsgBox_Base(g_MsgBoxFrame, IDD_MSGBOX_YESNOALL, eMsgKind_YesNoAll, kButtons, 5, FALSE)
{
}

UINT CDlg_MsgBox_YesNoAll::FocusButton() const { return IDC_MSG_CANCEL; }
