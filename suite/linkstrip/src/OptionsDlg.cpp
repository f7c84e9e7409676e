#include "OptionsDlg.h"

#include "LauncherResource.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OptionsResource.h"
#include "QLLocale.h"

#include <commctrl.h>

#include <string>

namespace {

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip options: " + text + L"\n").c_str()); }

}  // namespace

INT_PTR COptionsDlg::Run(HWND parent) { return DoModal(parent, LauncherModule(), IDD_OPTIONS); }

LRESULT COptionsDlg::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    InitOptionsDialog(hwnd);
    // Opened by the shell or the power panel, the item may not have run here.
    FillScreenDensity();
    // They open the template themselves and give the object no module: the pages are this library's.
    m_hModule = LauncherModule();
    // The shell and the power panel open the template themselves: named here for the test agent.
    m_uTemplateId = IDD_OPTIONS;
    // The module's one object opens again and again: each opening starts unchanged.
    m_tabsPage.m_bChanged = m_titlePage.m_bChanged = m_taskStartPage.m_bChanged = FALSE;
    HWND tabs = GetDlgItem(hwnd, IDC_OPTIONS_TABS);
    RECT client;
    GetClientRect(hwnd, &client);
    MoveWindow(tabs, 0, 0, client.right, client.bottom, FALSE);
    RECT r;
    GetClientRect(tabs, &r);

    const struct {
        UINT name, templateId;
        COrbWnd* page;
    } pages[kPages] = {{IDS_PAGE_TABS, IDD_TABS_PAGE, &m_tabsPage},
                       {IDS_PAGE_OPTIONS, IDD_TITLE_PAGE, &m_titlePage},
                       {IDS_PAGE_TASK_START, IDD_TASK_START_PAGE, &m_taskStartPage}};
    CLocale locale;
    locale.Initialise();
    for (int i = 0; i < kPages; ++i) {
        std::wstring name = LauncherString(pages[i].name);
        TCITEMW item = {TCIF_TEXT};
        item.pszText = &name[0];
        SendMessageW(tabs, TCM_INSERTITEMW, i, (LPARAM)&item);
        // A missing page template leaves its tab empty.
        UINT id = locale.GetResourceID(pages[i].templateId);
        if (!FindResourceW(m_hModule, MAKEINTRESOURCEW(id), RT_DIALOG))
            id = pages[i].templateId;
        if (!pages[i].page->DoModeless(tabs, m_hModule, id)) {
            Log(L"page " + std::to_wstring(pages[i].templateId) + L" cannot be made");
            continue;
        }
        m_hPages[i] = pages[i].page->m_hWnd;
        SetWindowPos(m_hPages[i], HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
        MoveWindow(m_hPages[i], r.left + Scale(3), r.top + Scale(25), r.right - Scale(6) - r.left,
                   r.bottom - Scale(30) - r.top, FALSE);
        ShowWindow(m_hPages[i], SW_HIDE);
    }
    SendMessageW(tabs, TCM_SETCURSEL, 0, 0);
    ShowPage(0);
    return 1;
}

void COptionsDlg::ShowPage(int show)
{
    if (show >= 0 && show < kPages && m_hPages[show])
        ShowWindow(m_hPages[show], SW_SHOW);
}

LRESULT COptionsDlg::OnNotify(HWND, WPARAM wParam, LPARAM lParam)
{
    const NMHDR* header = (const NMHDR*)lParam;
    if (!header || header->idFrom != IDC_OPTIONS_TABS)
        return 1;
    int current = (int)SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0);
    if (header->code == TCN_SELCHANGING) {
        if (current >= 0 && current < kPages && m_hPages[current])
            ShowWindow(m_hPages[current], SW_HIDE);
    } else if (header->code == TCN_SELCHANGE) {
        ShowPage(current);
    }
    return 1;
}

LRESULT COptionsDlg::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDC_DONE: {
        m_tabsPage.StoreShownTabs();
        BOOL changed = m_tabsPage.m_bChanged || m_titlePage.m_bChanged || m_taskStartPage.m_bChanged;
        if (changed) {
            CLauncherSettings& settings = LauncherShared().m_settings;
            settings.Save();
            settings.SetUpdated();
        }
        EndDialog(hwnd, changed);
        return 1;
    }
    case IDCANCEL:
        EndDialog(hwnd, 0);
        return 1;
    }
    return 1;
}

LRESULT COptionsDlg::OnDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    for (HWND& page : m_hPages) {
        if (page)
            DestroyWindow(page);
        page = nullptr;
    }
    return COrbWnd::OnDestroy(hwnd, wParam, lParam);
}
