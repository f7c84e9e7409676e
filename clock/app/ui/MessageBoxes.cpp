#include "MessageBoxes.h"

#include "DlgMsgBoxDontShow.h"
#include "DlgMsgBoxNotice.h"
#include "DlgMsgBoxYesNoAll.h"
#include "EngineUI.h"
#include "SettingsStore.h"

using namespace corvanta;

namespace {

// Runs a box; a ticked "Don't show again" stores the answer under the id.
int RunAndStore(CDlg_MsgBox_Base& dlg, DWORD dwMsgId)
{
    dlg.m_bFullScreen = FALSE;
    int nResult = int(dlg.DoModal());
    if (nResult != -1 && dlg.IsDontShowChecked())
        SetDontShowAnswer(dwMsgId, nResult);
    return nResult;
}

}  // namespace

int GetDontShowAnswer(DWORD dwMsgId)
{
    if (dwMsgId == 0)
        return -1;
    DWORD dw = DWORD(-1);
    RegHelper::GetProfileDWORD(dw, FormatText(L"DS%d", int(dwMsgId)).c_str(), DWORD(-1));
    return int(dw);
}

int SetDontShowAnswer(DWORD dwMsgId, int nAnswer)
{
    if (dwMsgId != 0)
        RegHelper::SetProfileDWORD(FormatText(L"DS%d", int(dwMsgId)).c_str(), DWORD(nAnswer));
    return nAnswer;
}

int ShowMessageDlg(DWORD dwKind, const std::wstring& strText, const std::wstring& strTitle,
                   const std::wstring& strSubtitle, DWORD dwMsgId, const std::wstring& strCaption1,
                   const std::wstring& strCaption2, const std::wstring& strCaption3, const std::wstring& strCaption4,
                   const std::wstring& strCaption5)
{
    int nStored = GetDontShowAnswer(dwMsgId);
    if (nStored != -1)
        return nStored;
    if (dwKind <= 3) {
        CDlg_MsgBox_Notice dlg;
        dlg.SetMessage(dwKind, strText.c_str(), strTitle.c_str(), strSubtitle.c_str(), dwMsgId);
        if (!strCaption1.empty())
            dlg.SetCaption(0, strCaption1.c_str());
        return RunAndStore(dlg, dwMsgId);
    }
    if (dwKind <= 8 || dwKind == CDlg_MsgBox_DontShow::KIND_TIP) {
        CDlg_MsgBox_DontShow dlg;
        dlg.SetMessage(dwKind, strText.c_str(), strTitle.c_str(), strSubtitle.c_str(), dwMsgId);
        if (!strCaption1.empty())
            dlg.SetCaption(0, strCaption1.c_str());
        if (!strCaption2.empty())
            dlg.SetCaption(1, strCaption2.c_str());
        return RunAndStore(dlg, dwMsgId);
    }
    if (dwKind <= 13) {
        CDlg_MsgBox_YesNoAll dlg;
        dlg.SetMessage(dwKind, strText.c_str(), strTitle.c_str(), strSubtitle.c_str());
        if (!strCaption1.empty())
            dlg.SetCaption(0, strCaption1.c_str());
        if (!strCaption2.empty())
            dlg.SetCaption(1, strCaption2.c_str());
        if (!strCaption3.empty())
            dlg.SetCaption(2, strCaption3.c_str());
        if (!strCaption4.empty())
            dlg.SetCaption(3, strCaption4.c_str());
        if (!strCaption5.empty())
            dlg.SetCaption(4, strCaption5.c_str());
        // Without a check box this box never stores its answer.
        return RunAndStore(dlg, dwMsgId);
    }
    return -1;
}

int MsgBoxNotice(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
                 DWORD dwMsgId)
{
    return ShowMessageDlg(0, strText, strTitle, strSubtitle, dwMsgId);
}

int MsgBoxInfo(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
               DWORD dwMsgId)
{
    return ShowMessageDlg(1, strText, strTitle, strSubtitle, dwMsgId);
}

int MsgBoxWarning(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
                  DWORD dwMsgId)
{
    return ShowMessageDlg(2, strText, strTitle, strSubtitle, dwMsgId);
}

int MsgBoxError(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
                DWORD dwMsgId)
{
    return ShowMessageDlg(3, strText, strTitle, strSubtitle, dwMsgId);
}

int MsgBoxConfirm(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
                  DWORD dwMsgId)
{
    return ShowMessageDlg(5, strText, strTitle, strSubtitle, dwMsgId);
}

int MsgBoxConfirmWarning(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
                         DWORD dwMsgId)
{
    return ShowMessageDlg(7, strText, strTitle, strSubtitle, dwMsgId);
}
