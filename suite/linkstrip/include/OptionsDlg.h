// COptionsDlg: the launcher's settings dialog: a tab control over three
// pages (tabs, title strip, task and start buttons). Ends with 1 only when a
// page changed something, which is then saved and the launcher told to reload.
#pragma once

#include "OrbWnd.h"
#include "TabsPage.h"
#include "TaskStartPage.h"
#include "TitlePage.h"

class COptionsDlg : public COrbWnd {
public:
    static const int kPages = 3;

    INT_PTR Run(HWND parent);

    HWND m_hPages[kPages] = {};
    CTabsPage m_tabsPage;
    CTitlePage m_titlePage;
    CTaskStartPage m_taskStartPage;

protected:
    LRESULT OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnNotify(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowPage(int page);
};
