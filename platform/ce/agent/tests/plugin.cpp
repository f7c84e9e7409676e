// The plug-in library of the agent test. Everything here goes through the
// platform's bridges, as a device library's code does.
#include "ce/shell.h"
#include "ce/fs.h"

#include "plugin.h"

namespace {

HINSTANCE g_instance;
const UINT_PTR kNobodyAnswered = 1;

INT_PTR CALLBACK AskProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        SetDlgItemTextW(dlg, IDC_PLUGIN_GESTURE, L"none");
        SetTimer(dlg, kNobodyAnswered, 60000, nullptr);
        return TRUE;
    case WM_TIMER:
        if (wp == kNobodyAnswered)
            EndDialog(dlg, -5);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_PLUGIN_HOLD: {
            SHRGINFO rg = {sizeof(rg), GetDlgItem(dlg, IDC_PLUGIN_HOLD), {2, 2}, SHRG_RETURNCMD};
            bool hold = SHRecognizeGesture(&rg) == GN_CONTEXTMENU;
            SetDlgItemTextW(dlg, IDC_PLUGIN_GESTURE, hold ? L"hold" : L"tap");
            return TRUE;
        }
        case IDOK: {
            auto* answer = reinterpret_cast<PluginAnswer*>(GetWindowLongPtrW(dlg, DWLP_USER));
            GetDlgItemTextW(dlg, IDC_PLUGIN_NAME, answer->name, ARRAYSIZE(answer->name));
            GetDlgItemTextW(dlg, IDC_PLUGIN_GESTURE, answer->gesture, ARRAYSIZE(answer->gesture));
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

}  // namespace

extern "C" {

__declspec(dllexport) INT_PTR WINAPI PluginAsk(HWND parent, PluginAnswer* answer)
{
    return DialogBoxParam(g_instance, MAKEINTRESOURCEW(IDD_PLUGIN_ASK), parent, AskProc, (LPARAM)answer);
}

__declspec(dllexport) HANDLE WINAPI PluginFindFirst(LPCWSTR pattern, WIN32_FIND_DATAW* data)
{
    return FindFirstFile(pattern, data);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
    return TRUE;
}

}  // extern "C"
