// Dialog bridges: templates get the device font mapping and lose the CE-only
// extended styles, and the agent learns each dialog's template id.
#define CE_SHELL_NO_REDIRECT
#include "ce/shell.h"

#include "ce/agent.h"

namespace ce {
namespace {

const wchar_t kBridgeProp[] = L"CeDialogBridge";
const wchar_t kCeExStyleProp[] = L"CeDialogExStyle";

struct Bridge {
    DLGPROC proc;
    LPARAM param;
    UINT templateId;
    DWORD ceExStyle;
};

thread_local Bridge* t_creating = nullptr;

INT_PTR CALLBACK BridgeProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* b = static_cast<Bridge*>(GetPropW(dlg, kBridgeProp));
    if (!b) {
        b = t_creating;
        if (!b)
            return FALSE;
        SetPropW(dlg, kBridgeProp, b);
        if (b->ceExStyle)
            SetPropW(dlg, kCeExStyleProp, (HANDLE)(UINT_PTR)b->ceExStyle);
        t_creating = nullptr;
    }
    if (msg == WM_INITDIALOG) {
        INT_PTR r = b->proc ? b->proc(dlg, msg, wp, b->param) : TRUE;
        agent::DialogCreated(dlg, b->templateId);
        return r;
    }
    if (msg == WM_NCDESTROY) {
        INT_PTR r = b->proc ? b->proc(dlg, msg, wp, lp) : FALSE;
        agent::DialogDestroyed(dlg);
        RemovePropW(dlg, kBridgeProp);
        RemovePropW(dlg, kCeExStyleProp);
        delete b;
        return r;
    }
    return b->proc ? b->proc(dlg, msg, wp, lp) : FALSE;
}

bool LoadPrepared(HINSTANCE inst, LPCWSTR name, std::vector<BYTE>& tmpl, DWORD& ceEx)
{
    HRSRC res = FindResourceW(inst, name, MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    if (!res)
        return false;
    const void* p = LockResource(LoadResource(inst, res));
    tmpl = PrepareDialogTemplate(p, SizeofResource(inst, res), &ceEx);
    return !tmpl.empty();
}

}  // namespace
}  // namespace ce

extern "C" {

INT_PTR WINAPI ce_DialogBoxParamW(HINSTANCE inst, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param)
{
    std::vector<BYTE> tmpl;
    DWORD ceEx = 0;
    if (!ce::LoadPrepared(inst, name, tmpl, ceEx)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    ce::t_creating = new ce::Bridge{proc, param, IS_INTRESOURCE(name) ? (UINT)(UINT_PTR)name : 0, ceEx};
    ce::Bridge* mine = ce::t_creating;
    INT_PTR r =
        DialogBoxIndirectParamW(inst, reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()), parent, ce::BridgeProc, param);
    if (ce::t_creating == mine) {  // never reached the dialog procedure
        delete mine;
        ce::t_creating = nullptr;
    }
    return r;
}

HWND WINAPI ce_CreateDialogParamW(HINSTANCE inst, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param)
{
    std::vector<BYTE> tmpl;
    DWORD ceEx = 0;
    if (!ce::LoadPrepared(inst, name, tmpl, ceEx)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    ce::t_creating = new ce::Bridge{proc, param, IS_INTRESOURCE(name) ? (UINT)(UINT_PTR)name : 0, ceEx};
    ce::Bridge* mine = ce::t_creating;
    HWND h =
        CreateDialogIndirectParamW(inst, reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()), parent, ce::BridgeProc, param);
    if (ce::t_creating == mine) {
        delete mine;
        ce::t_creating = nullptr;
    }
    return h;
}

}  // extern "C"

BOOL WINAPI ce_TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT* rect)
{
    return ce::agent::TrackPopup(menu, flags, x, y, owner, rect);
}
