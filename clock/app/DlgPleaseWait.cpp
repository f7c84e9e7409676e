#include "DlgPleaseWait.h"

CDlgPleaseWait::CDlgPleaseWait(CWnd* pParent) : CDialog(IDD_PLEASE_WAIT, pParent) {}

CDlgPleaseWait::~CDlgPleaseWait()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CDlgPleaseWait::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PLEASE_WAIT_TEXT, m_strShown);
}

BOOL CDlgPleaseWait::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strShown = m_strText;
    UpdateData(FALSE);
    return TRUE;
}
