// Message boxes with remembered answers: one engine and its wrappers. With a
// message id, a ticked "Don't show again" stores the answer as the profile
// DWORD "DS<id>", and later calls with that id return it without a window.
// The dialogs themselves are the program's (ControlsHost.h).
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#define IDYESTOALL 36880
#define IDNOTOALL 36881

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

int MsgBoxNotice(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId = 0);
int MsgBoxInfo(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId = 0);
int MsgBoxWarning(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId = 0);
// Error boxes are never remembered: the id is ignored.
int MsgBoxError(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId = 0);
// A two-button question; the caller names the question's own id (0: none).
int MsgBoxConfirm(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId);
int MsgBoxConfirmWarning(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId = 0);
int MsgBoxYesNoAll(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle);
