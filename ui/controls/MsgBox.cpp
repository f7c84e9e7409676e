#include "MsgBox.h"

#include "AppLog.h"
#include "ControlsHost.h"
#include "DlgMsgBoxBase.h"
#include "RegHelper.h"

namespace {

// Only the boxes with "Don't show again" remember: the one- and two-button
// boxes and the tip.
BOOL KindRemembers(DWORD dwKind) { return dwKind < eMsgKind_YesNoAll || dwKind == eMsgKind_Tip; }

}  // namespace

int ReadDontShowAnswer(DWORD dwMsgId)
{
    if (dwMsgId == 0)
        return -1;
    CString strName;
    strName.Format(L"DS%d", (int)dwMsgId);
    DWORD dwValue = 0xFFFFFFFF;
    if (!RegHelper::GetProfileDWORD(dwValue, strName, 0xFFFFFFFF))
        return -1;
    return (int)dwValue;
}

void WriteDontShowAnswer(DWORD dwMsgId, int nAnswer)
{
    if (dwMsgId == 0)
        return;
    CString strName;
    strName.Format(L"DS%d", (int)dwMsgId);
    RegHelper::SetProfileDWORD(strName, (DWORD)nAnswer);
}

int ShowMessageDlg(DWORD dwKind, CString strText, CString strTitle, CString strSubtitle, DWORD dwMsgId,
                   CString strButton1, CString strButton2, CString strYesToAll, CString strNoToAll, CString strCancel)
{
    int nStored = ReadDontShowAnswer(dwMsgId);
    if (nStored != -1)
        return nStored;
    PFN_RUNMESSAGEDLG pfnRun = ControlsHost().pfnRunMessageDlg;
    if (!pfnRun) {
        AppLogErr(L"ShowMessageDlg(): no message dialogs installed, '%s' answered with Cancel", (LPCWSTR)strText);
        return IDCANCEL;
    }
    MSGDLGREQUEST req = {dwKind,     strText,    strTitle,    strSubtitle, dwMsgId,
                         strButton1, strButton2, strYesToAll, strNoToAll,  strCancel};
    BOOL bDontShow = FALSE;
    int nResult = pfnRun(req, bDontShow);
    if (bDontShow && KindRemembers(dwKind))
        WriteDontShowAnswer(dwMsgId, nResult);
    return nResult;
}

int RunMessageBox(CDlg_MsgBox_Base& dlg, const MSGDLGREQUEST& req, BOOL& bDontShow)
{
    dlg.SetMessage(req.dwKind, req.strText, req.strTitle, req.strSubtitle, req.dwMsgId);
    const CString* captions[] = {&req.strButton1, &req.strButton2, &req.strYesToAll, &req.strNoToAll, &req.strCancel};
    for (int i = 0; i < (int)_countof(captions); ++i)
        if (!captions[i]->IsEmpty())
            dlg.SetCaption(i, *captions[i]);
    dlg.m_bFullScreen = FALSE;
    int nResult = (int)dlg.DoModal();
    bDontShow = dlg.IsDontShowChecked();
    return nResult;
}

int MsgBoxNotice(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(eMsgKind_Notice, t, ti, s, id); }
int MsgBoxInfo(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(eMsgKind_Info, t, ti, s, id); }
int MsgBoxWarning(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(eMsgKind_Warning, t, ti, s, id); }
int MsgBoxError(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD) { return ShowMessageDlg(eMsgKind_Error, t, ti, s, 0); }
int MsgBoxConfirm(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(eMsgKind_Confirm, t, ti, s, id); }
int MsgBoxConfirmWarning(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id)
{
    return ShowMessageDlg(eMsgKind_ConfirmWarning, t, ti, s, id);
}
int MsgBoxYesNoAll(LPCWSTR t, LPCWSTR ti, LPCWSTR s) { return ShowMessageDlg(eMsgKind_YesNoAllWarning, t, ti, s, 0); }
