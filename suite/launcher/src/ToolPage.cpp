#include "ToolPage.h"

#include "LauncherUtility.h"

namespace {
const DWORD kLeaveCloseMs = 1000;
}

CToolPage::CToolPage(CLauncherSettings& settings, UINT titleId) : m_settings(settings), m_uTitleId(titleId) {}

void CToolPage::Begin()
{
    m_strTitle = LauncherString(m_uTitleId);
    m_dwActivated = GetTickCount();
}

void CToolPage::OnActivate(HWND dlg, BOOL activated)
{
    // A page framed by a host is one of its pages: closed, it would leave the
    // host's page empty until picked again.
    if (activated)
        m_dwActivated = GetTickCount();
    else if (!m_bEmbedded && GetTickCount() - m_dwActivated > kLeaveCloseMs)
        PostMessageW(dlg, WM_CLOSE, 0, 0);
}

void CToolPage::InitFrame(HWND dlg)
{
    if (m_bEmbedded)
        return;
    SHINITDLGINFO init = {SHIDIM_FLAGS, dlg, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
    SHInitDialog(&init);
    CenterInParent(dlg);
}

bool CToolPage::OnFrameMessage(HWND dlg, UINT msg, WPARAM wParam)
{
    switch (msg) {
    case WM_ACTIVATE:
        OnActivate(dlg, LOWORD(wParam) != WA_INACTIVE);
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(dlg, &ps);
        EndPaint(dlg, &ps);
        return true;
    }
    case WM_CLOSE:
        EndDialog(dlg, 1);
        return true;
    }
    return false;
}
