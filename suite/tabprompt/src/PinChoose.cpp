// pinchoose: files the launcher's pending link into a tab the user picks.
// One instance: a second start brings the first one's window to the front.
#include "TabPromptDlg.h"
#include "TabPromptResource.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    wchar_t className[101] = L"", title[101] = L"";
    LoadStringW(instance, IDS_TABPROMPT_CLASS, className, 101);
    LoadStringW(instance, IDS_TABPROMPT_TITLE, title, 101);
    if (HWND running = FindWindowW(className, title)) {
        // The low bit brings the owned windows along.
        SetForegroundWindow((HWND)((UINT_PTR)running | 1));
        return 0;
    }
    CTabPromptDlg::RegisterDialogClass(instance);
    CTabPromptDlg dlg;
    dlg.DoModal(nullptr, instance, IDD_TABPROMPT);
    return 0;
}
