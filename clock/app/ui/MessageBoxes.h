// corvanta's message boxes: one engine by message kind, with answers the user
// chose to remember stored as the profile DWORD "DS<id>".
#pragma once

#include "ceplatform.h"

#include <string>

// Kinds: 0-3 one button (notice, info, warning, error), 4-8 and 14 two
// buttons, 9-13 five buttons; 15 and above show nothing.
const DWORD MSGKIND_LAST = 14;

// The stored answer, the button pressed, or -1 when nothing was shown. The
// captions replace the buttons' own where not empty: the single button of
// one-button boxes, the first and second of two-button boxes, "Yes", "No",
// "Yes to all", "No to all" and "Cancel" of five-button boxes.
int ShowMessageDlg(DWORD dwKind, const std::wstring& strText, const std::wstring& strTitle,
                   const std::wstring& strSubtitle, DWORD dwMsgId, const std::wstring& strCaption1 = L"",
                   const std::wstring& strCaption2 = L"", const std::wstring& strCaption3 = L"",
                   const std::wstring& strCaption4 = L"", const std::wstring& strCaption5 = L"");
// -1 for id 0 or when nothing is stored.
int GetDontShowAnswer(DWORD dwMsgId);
int SetDontShowAnswer(DWORD dwMsgId, int nAnswer);

int MsgBoxNotice(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
                 DWORD dwMsgId);
int MsgBoxInfo(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
               DWORD dwMsgId);
int MsgBoxWarning(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
                  DWORD dwMsgId);
int MsgBoxError(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
                DWORD dwMsgId);
int MsgBoxConfirm(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
                  DWORD dwMsgId);
int MsgBoxConfirmWarning(const std::wstring& strText, const std::wstring& strTitle, const std::wstring& strSubtitle,
                         DWORD dwMsgId);
