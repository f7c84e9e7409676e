// Message boxes with remembered answers: one engine and its wrappers for every
// program. With a message id, a ticked "Don't show again" stores the answer as
// the profile DWORD "DS<id>", and later calls with that id return it without a
// window. The dialogs themselves are the program's: its handler shows them
// (ControlsHost.h).
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

class CDlg_MsgBox_Base;
struct MSGDLGREQUEST;

#define IDYESTOALL 36880
#define IDNOTOALL 36881

// Message-box kinds: the box and, by the program's table, its icon and sound.
enum eMsgKind : DWORD {
    // "Close".
    eMsgKind_Notice = 0,
    eMsgKind_Info = 1,
    eMsgKind_Warning = 2,
    eMsgKind_Error = 3,
    // "Yes" and "No".
    eMsgKind_Question = 4,
    eMsgKind_Confirm = 5,
    eMsgKind_ConfirmInfo = 6,
    eMsgKind_ConfirmWarning = 7,
    eMsgKind_ConfirmError = 8,
    // "Yes", "No", "Yes to all", "No to all" and "Cancel"; never remembered.
    eMsgKind_YesNoAll = 9,
    eMsgKind_YesNoAllNotice = 10,
    eMsgKind_YesNoAllInfo = 11,
    eMsgKind_YesNoAllWarning = 12,
    eMsgKind_YesNoAllError = 13,
    // A tip: a button of the caller's and "Close". A program without a tip
    // box shows its five-button box.
    eMsgKind_Tip = 14,
};

// Message ids that callers give their questions. Each question keeps its own
// id so that one remembered answer never answers another question; 22 stays
// the start-menu link question's, as stored answers already mean.
#define MSGID_NONE 0
#define MSGID_STARTMENU_LINK 22
#define MSGID_BUILD_WARNING 24

int ShowMessageDlg(DWORD dwKind, CString strText, CString strTitle, CString strSubtitle, DWORD dwMsgId,
                   CString strButton1 = CString(), CString strButton2 = CString(), CString strYesToAll = CString(),
                   CString strNoToAll = CString(), CString strCancel = CString());
// The stored answer, or -1 when the id is 0 or nothing is stored.
int ReadDontShowAnswer(DWORD dwMsgId);
void WriteDontShowAnswer(DWORD dwMsgId, int nAnswer);

// Runs one of the program's boxes for a request, as its handler does: the
// request's texts and captions, the template's size; bDontShow tells whether
// the box was closed with "Don't show again" ticked.
int RunMessageBox(CDlg_MsgBox_Base& dlg, const MSGDLGREQUEST& req, BOOL& bDontShow);

int MsgBoxNotice(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId = 0);
int MsgBoxInfo(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId = 0);
int MsgBoxWarning(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId = 0);
// Error boxes are never remembered: the id is ignored.
int MsgBoxError(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId = 0);
// A two-button question; the caller names the question's own id (0: none).
int MsgBoxConfirm(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId);
int MsgBoxConfirmWarning(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId = 0);
int MsgBoxYesNoAll(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle);
