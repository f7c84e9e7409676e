#include "DlgMsgBoxNotice.h"

#include "CorvantaRes.h"
#include "StandardButton.h"

namespace {

const MSGBOXBUTTON kButtons[] = {{IDC_MSG_CLOSE, SB_CLOSE, IDOK}};

}  // namespace

CDlg_MsgBox_Notice::CDlg_MsgBox_Notice()
    : CDlg_MsgBox_Base(g_MsgBoxFrame, IDD_MSGBOX_NOTICE, eMsgKind_Notice, kButtons, 1, TRUE)
{
}

UINT CDlg_MsgBox_Notice::FocusButton() const { return IDC_MSG_CLOSE; }
