#include "MessageBoxes.h"

#include "DlgMsgBoxDontShow.h"
#include "DlgMsgBoxNotice.h"
#include "DlgMsgBoxYesNoAll.h"
#include "MsgBox.h"

int RunMessageDlg(const MSGDLGREQUEST& req, BOOL& bDontShow)
{
    bDontShow = FALSE;
    if (req.dwKind < eMsgKind_Question) {
        CDlg_MsgBox_Notice dlg;
        return RunMessageBox(dlg, req, bDontShow);
    }
    if (req.dwKind < eMsgKind_YesNoAll || req.dwKind == eMsgKind_Tip) {
        CDlg_MsgBox_DontShow dlg;
        return RunMessageBox(dlg, req, bDontShow);
    }
    if (req.dwKind < eMsgKind_Tip) {
        CDlg_MsgBox_YesNoAll dlg;
        return RunMessageBox(dlg, req, bDontShow);
    }
    return -1;
}
