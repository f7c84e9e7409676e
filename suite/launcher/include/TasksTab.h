// CTasksTab: the tab that shows how many items the tasks folder holds.
#pragma once

#include "OwnerInfoTab.h"

#include <string>

#define TASKS_TAB_ICON 56

class CTasksTab : public CTabItem {
public:
    explicit CTasksTab(CLauncherSettings& settings) : CTabItem(settings) {}

    int Initialise(int tabIndex, int kind, const wchar_t* title, POINT origin, CAppLinkTable* table, HWND itemWindow,
                   int rowCache) override;
    int DefaultHeader(int kind, const wchar_t* title, std::wstring& header, BYTE& icon, BOOL& showTitle) override;
    int Draw(COrbGDI& surface, HFONT font, RECT content, POINT origin, HBRUSH inner, HBRUSH outer,
             BOOL focusInContent) override;
    void OnPenDown(HWND, POINT, POINT, BOOL) override {}
    int OnPenMove(HWND, POINT) override { return 0; }
    void OnPenUp(HWND, POINT) override { StartTasks(); }
    int GetRowCount() override { return 1; }
    int OnNavigate(UINT) override { return 0; }
    int OnAction(HWND) override
    {
        StartTasks();
        return 1;
    }
    int Layout(BOOL, RECT, POINT, int) override { return 1; }
    int GetType() override { return TAB_TYPE_TASKS; }

    // The tasks folder's item count through the Pocket Outlook objects; 0
    // when any step fails.
    static int CountTasks();
    static std::wstring TasksText(int count);
    static void StartTasks();
};
