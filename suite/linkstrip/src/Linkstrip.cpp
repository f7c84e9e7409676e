// The library's entry points: the Today item (ordinal 240) and its options
// dialog (ordinal 241), and the application links other suite modules list.
#include "AppLinkTable.h"
#include "LauncherItem.h"
#include "LauncherShared.h"
#include "OptionsDlg.h"

#include <memory>

namespace {

std::unique_ptr<CAppLinkTable> g_exeLinks;

// The options dialog's object, bound to whichever dialog the shell or the
// power panel opens on template 500.
COptionsDlg& OptionsDialog()
{
    static COptionsDlg dialog;
    return dialog;
}

}  // namespace

extern "C" {

HWND WINAPI InitializeCustomItem(TODAYLISTITEM*, HWND parent)
{
    return LauncherItem().Create(LauncherShared().m_hModule, parent);
}

INT_PTR CALLBACK CustomItemOptionsDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
        lParam = (LPARAM)&OptionsDialog();
    return COrbWnd::ProcWnd(dlg, msg, wParam, lParam);
}

BOOL WINAPI ResetExeLinks()
{
    g_exeLinks.reset(new (std::nothrow) CAppLinkTable);
    if (!g_exeLinks)
        return FALSE;
    return g_exeLinks->Build(LauncherShared().m_settings, nullptr);
}

// Buffers of MAX_PATH characters each.
BOOL WINAPI GetExeLinkItem(wchar_t* name, wchar_t* path, wchar_t* parameters)
{
    if (!g_exeLinks || !name || !path || !parameters)
        return FALSE;
    BYTE icon = 255;
    return g_exeLinks->GetNext(LinkGroupAll, name, path, parameters, icon, FALSE);
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*)
{
    // Only what is safe under the loader's lock: no windows, GDI or COM;
    // the item sets itself up when the shell starts it.
    if (reason == DLL_PROCESS_ATTACH) {
        if (!LauncherShared().m_hModule)
            LauncherShared().m_hModule = module;
    } else if (reason == DLL_PROCESS_DETACH) {
        if (LauncherShared().m_hModule)
            LauncherItem().UnregisterWindowClass(LauncherShared().m_hModule);
        LauncherShared().m_hModule = nullptr;
        g_exeLinks.reset();
    }
    return TRUE;
}

}  // extern "C"
