#include "MsgBox.h"

#include "AppLog.h"
#include "ControlsHost.h"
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
    PFN_RUNMESSAGEDLG pfnRun = ControlsHost().pfnRunMessageDlg;
    if (!pfnRun) {
        AppLogErr(L"ShowMessageDlg(): no message dialogs installed, '%s' answered with Cancel", (LPCWSTR)strText);
        return IDCANCEL;
    }
    MSGDLGREQUEST req = {dwKind,     strText,    strTitle,    strSubtitle, dwMsgId,
                         strButton1, strButton2, strYesToAll, strNoToAll,  strCancel};
    BOOL bDontShow = FALSE;
    int nResult = pfnRun(req, bDontShow);
    // The five-button box offers no "Don't show again".
    if (bDontShow && dwKind < 9)
        WriteDontShowAnswer(dwMsgId, nResult);
    return nResult;
}

int MsgBoxNotice(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(0, t, ti, s, id); }
int MsgBoxInfo(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(1, t, ti, s, id); }
int MsgBoxWarning(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(2, t, ti, s, id); }
int MsgBoxError(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD) { return ShowMessageDlg(3, t, ti, s, 0); }
int MsgBoxConfirm(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(5, t, ti, s, id); }
int MsgBoxConfirmWarning(LPCWSTR t, LPCWSTR ti, LPCWSTR s, DWORD id) { return ShowMessageDlg(7, t, ti, s, id); }
int MsgBoxYesNoAll(LPCWSTR t, LPCWSTR ti, LPCWSTR s) { return ShowMessageDlg(12, t, ti, s, 0); }
