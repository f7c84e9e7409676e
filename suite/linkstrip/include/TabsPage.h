// CTabsPage: the options page that lists the launcher's tabs and adds, edits,
// moves and deletes them. Every change goes to the tab keys at once.
#pragma once

#include "OptionsPage.h"

#include <commctrl.h>

class CTabsPage : public COptionsPage {
public:
    ~CTabsPage() override;

    // Refills the list from the tab keys with one row selected.
    void FillList(HWND list, int selected);

protected:
    LRESULT OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSize(HWND hwnd, WPARAM wParam, LPARAM lParam) override;

private:
    int AddTab(HWND hwnd);
    int EditTab(HWND hwnd, int row);
    int DeleteTab(HWND hwnd, int row);
    void Refilled(HWND hwnd, int selected);
    void FitTitleColumn(HWND list);

    HIMAGELIST m_hImages = nullptr;
    int m_nTemplateTops[5] = {};
    bool m_bTemplateKept = false;
};
