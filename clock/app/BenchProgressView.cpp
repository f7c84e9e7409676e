#include "BenchProgressView.h"

#include "AppLog.h"
#include "DlgBenchProgress.h"

CBenchProgressView::CBenchProgressView() {}

CBenchProgressView::~CBenchProgressView() { Close(); }

void CBenchProgressView::Open()
{
    Close();
    m_pDlg.reset(new CDlgBenchProgress());
    // The popup keeps its template size.
    m_pDlg->m_bFullScreen = FALSE;
    if (!m_pDlg->Create(IDD_BENCH_PROGRESS, NULL)) {
        AppLogErr(L"CBenchProgressView::Open() Could not create the progress dialog, running unseen...");
        m_pDlg.reset();
        return;
    }
    m_pDlg->ShowWindow(SW_SHOW);
    m_pDlg->UpdateStatus();
}

void CBenchProgressView::SetCaption(const std::wstring& strText)
{
    if (m_pDlg)
        m_pDlg->m_strSpeed = strText.c_str();
}

void CBenchProgressView::SetHeading(const std::wstring& strText)
{
    if (m_pDlg)
        m_pDlg->m_strHeading = strText.c_str();
}

void CBenchProgressView::SetStep(const std::wstring& strText)
{
    if (m_pDlg)
        m_pDlg->m_strStatus = strText.c_str();
}

void CBenchProgressView::SetPos(int nPos)
{
    if (m_pDlg)
        m_pDlg->m_progress.SendMessage(PBM_SETPOS, WPARAM(nPos));
}

void CBenchProgressView::Refresh()
{
    if (m_pDlg)
        m_pDlg->UpdateStatus();
}

void CBenchProgressView::Close()
{
    if (m_pDlg && m_pDlg->m_hWnd && ::IsWindow(m_pDlg->m_hWnd))
        m_pDlg->DestroyWindow();
    m_pDlg.reset();
}
