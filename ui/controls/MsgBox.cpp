#include "MsgBox.h"

#include "MsgDialogs.h"
#include "RegHelper.h"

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
    int nResult;
    if (dwKind < 4) {
        CDlg_MsgBox_Notice dlg;
        dlg.SetMessage(dwKind, strText, strTitle, strSubtitle, dwMsgId);
        if (!strButton1.IsEmpty())
            dlg.SetButtonText(strButton1);
        dlg.m_bFullScreen = FALSE;
        nResult = (int)dlg.DoModal();
        if (dlg.IsDontShowChecked())
            WriteDontShowAnswer(dwMsgId, nResult);
    } else if (dwKind < 9) {
        CDlg_MsgBox_DontShow dlg;
        dlg.SetMessage(dwKind, strText, strTitle, strSubtitle, dwMsgId);
        if (!strButton1.IsEmpty())
            dlg.SetButton1Text(strButton1);
        if (!strButton2.IsEmpty())
            dlg.SetButton2Text(strButton2);
        dlg.m_bFullScreen = FALSE;
        nResult = (int)dlg.DoModal();
        if (dlg.IsDontShowChecked())
            WriteDontShowAnswer(dwMsgId, nResult);
    } else {
        CDlg_MsgBox_YesNoAll dlg;
        dlg.SetMessage(dwKind, strText, strTitle, strSubtitle);
        if (!strButton1.IsEmpty())
            dlg.SetYesText(strButton1);
        if (!strButton2.IsEmpty())
            dlg.SetNoText(strButton2);
        if (!strYesToAll.IsEmpty())
            dlg.SetYesToAllText(strYesToAll);
        if (!strNoToAll.IsEmpty())
            dlg.SetNoToAllText(strNoToAll);
        if (!strCancel.IsEmpty())
            dlg.SetCancelText(strCancel);
        dlg.m_bFullScreen = FALSE;
        nResult = (int)dlg.DoModal();
    }
    return nResult;
}

int MsgBoxNotice(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(0, t, ti, s, id); }
int MsgBoxInfo(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(1, t, ti, s, id); }
int MsgBoxWarning(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(2, t, ti, s, id); }
int MsgBoxError(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD) { return ShowMessageDlg(3, t, ti, s, 0); }
int MsgBoxConfirm(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(5, t, ti, s, id); }
int MsgBoxConfirmWarning(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(7, t, ti, s, id); }
int MsgBoxYesNoAll(LPCWSTR t, LPCWSTR ti, LPCWSTR s) { return ShowMessageDlg(12, t, ti, s, 0); }
