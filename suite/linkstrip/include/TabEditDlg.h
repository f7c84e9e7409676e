// CTabEditDlg: the dialog that names a tab and picks its icon; when adding it
// also picks the tab's type: links (empty or a default set), owner
// information, tasks, or one of the device's Today items.
#pragma once

#include "OrbWnd.h"

// The tab's "TitleType".
enum TabType { TabTypeLinks = 0, TabTypeOwner = 1, TabTypeTasks = 2, TabTypeHosted = 3 };
// No default link set.
#define TAB_NO_DEFAULT_SET 9

class CTabEditDlg : public COrbWnd {
public:
    CTabEditDlg() {}
    ~CTabEditDlg() override;

    // 1 accepted: the choices are then in the members. A name edits that tab
    // and leaves the type alone; none adds a tab.
    INT_PTR Run(HWND parent, const wchar_t* name, BYTE icon, BOOL showText, DWORD type, const wchar_t* pluginPath);
    // The Today items another tab may host; 0 without the items key.
    int ListTodayItems(HWND combo);
    int OnTypeChange(HWND hwnd, WPARAM wParam, HWND combo);

    wchar_t* m_pszName = nullptr;
    wchar_t* m_pszPluginPath = nullptr;
    BYTE m_nIcon = 255;
    DWORD m_dwType = TabTypeLinks;
    DWORD m_dwDefaultSet = TAB_NO_DEFAULT_SET;
    BOOL m_bShowText = TRUE;
    BOOL m_bAdding = FALSE;

protected:
    LRESULT OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnPaintMessage(HWND hwnd, WPARAM wParam, LPARAM lParam) override;

private:
    void SetName(HWND hwnd, const wchar_t* name);
};
