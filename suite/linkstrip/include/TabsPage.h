// CTabsPage: the options page that lists the launcher's tabs and adds, edits,
// moves and deletes them. Every change goes to the tab keys at once.
#pragma once

#include "OptionsPage.h"
#include "TabBar.h"

#include <commctrl.h>

#include <vector>

class CTabsPage : public COptionsPage {
public:
    ~CTabsPage() override;

    // Refills the list from the tab keys with one row selected.
    void FillList(HWND list, int selected);
    // Writes the first start's set the page shows in place of an empty store;
    // the dialog calls it on OK, the page before its first edit.
    void StoreShownTabs();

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
    // The rows as listed: the store's tabs, or the first start's set shown.
    int TabCount();
    void ReadTab(int n, TABHEADER& header);

    HIMAGELIST m_hImages = nullptr;
    int m_nTemplateTops[5] = {};
    bool m_bTemplateKept = false;
    // The first start's set, shown while the store holds no tab.
    std::vector<TABHEADER> m_firstStart;
    bool m_bFirstStartShown = false;
};
