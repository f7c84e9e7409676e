// CTabPromptDlg: lists the launcher's link tabs and files the pending link
// ("Link", left by the launcher's Send To) into the one the user picks. The
// pending link stays in the registry until it has been filed, so a cancel or
// a failed write never loses it.
#pragma once

#include "LauncherSettings.h"
#include "OrbWnd.h"

#include <commctrl.h>

class CTabPromptDlg : public COrbWnd {
public:
    // Outcomes of filing the pending link into a tab.
    enum FileResult { FileFiled, FileNoLink, FileNoTab, FileTabFull, FileWriteFailed };

    CTabPromptDlg();
    ~CTabPromptDlg() override;

    // Links a tab holds at most.
    static const int kMaxLinks = 50;

    // The dialog's class: it carries the class a second start looks for.
    static ATOM RegisterDialogClass(HINSTANCE module);
    // The tab number of a key named "Tab" and a decimal number; -1 for any other name.
    static int TabNumber(const wchar_t* keyName);

protected:
    LRESULT OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;

private:
    int CreateImageList(HWND list, int& iconSize);
    void FillList(HWND list);
    int ReadPendingLink();
    FileResult FileLink(int tab);
    void ShowMessage(UINT textId);

    HIMAGELIST m_hImageList = nullptr;
    PendingLink m_Link;
    BOOL m_bLinkRead = FALSE;
    int m_nLogPixelsX = 96;
};
