#include "MessageBoxes.h"

#include "CSystem.h"
#include "EngineUI.h"
#include "SettingsStore.h"

using namespace corvanta;

namespace {

// The box's buttons and icon by kind, and its sound.
UINT StyleOf(DWORD dwKind)
{
    static const UINT icons[] = {MB_ICONINFORMATION, MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR};
    if (dwKind <= 3)
        return MB_OK | icons[dwKind];
    if (dwKind == 14)
        return MB_OKCANCEL | MB_ICONINFORMATION;
    if (dwKind <= 8)
        return MB_YESNO | (dwKind == 4 ? MB_ICONQUESTION : icons[dwKind - 5]);
    return MB_YESNOCANCEL | (dwKind == 9 ? MB_ICONQUESTION : icons[dwKind - 10]);
}

void PlaySoundOf(DWORD dwKind)
{
    switch (dwKind <= 3 ? dwKind : dwKind <= 8 ? dwKind - 5 : dwKind == 14 ? 4 : dwKind - 10) {
    case 1:
        PlayQuestionSound();
        break;
    case 2:
        PlayWarningSound();
        break;
    case 3:
        PlayErrorSound();
        break;
    case 4:
        PlayNoticeSound();
        break;
    default:
        PlayInfoSound();
    }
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
                   const std::wstring& strSubtitle, DWORD dwMsgId)
{
    int nStored = GetDontShowAnswer(dwMsgId);
    if (nStored != -1)
        return nStored;
    if (dwKind > MSGKIND_LAST)
        return -1;
    PlaySoundOf(dwKind);
    std::wstring text = strSubtitle.empty() ? strText : strSubtitle + L"\r\n\r\n" + strText;
    int nResult = MessageBoxW(GetActiveWindow(), text.c_str(), strTitle.c_str(), StyleOf(dwKind) | MB_SETFOREGROUND);
    return nResult == 0 ? -1 : nResult;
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
