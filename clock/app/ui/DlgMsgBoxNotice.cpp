#include "DlgMsgBoxNotice.h"

#include "CorvantaRes.h"
#include "StandardButton.h"

namespace {

const MsgBoxButton kButtons[] = {{IDC_MSG_CLOSE, SB_CLOSE, IDOK}};

}  // namespace

CDlg_MsgBox_Notice::CDlg_MsgBox_Notice() : CDlg_MsgBox_Base(IDD_MSGBOX_NOTICE, 0, kButtons, 1, TRUE) {}

void CDlg_MsgBox_Notice::SetMessage(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId)
{
    SetTexts(dwKind, pszText, pszTitle, pszSubtitle);
    m_dwMsgId = dwMsgId;
}

UINT CDlg_MsgBox_Notice::FocusButton() const { return IDC_MSG_CLOSE; }
