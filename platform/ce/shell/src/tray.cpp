// The notification area: the icons live in the process that added them, as
// the device's shell keeps one row for the programs of the device.
#include "ce/shell.h"

#include "ce/device.h"

#include <cstddef>
#include <mutex>

namespace ce {
namespace {

std::mutex g_trayLock;
std::vector<TrayIcon> g_tray;

// The record up to the tip is what every caller fills; later fields are optional.
const DWORD kMinRecord = offsetof(NOTIFYICONDATAW, szTip) + sizeof(((NOTIFYICONDATAW*)nullptr)->szTip) / 2;

std::vector<TrayIcon>::iterator Find(HWND hwnd, UINT id)
{
    for (auto it = g_tray.begin(); it != g_tray.end(); ++it)
        if (it->hwnd == hwnd && it->id == id)
            return it;
    return g_tray.end();
}

void Apply(TrayIcon& icon, const NOTIFYICONDATAW& data)
{
    if (data.uFlags & NIF_MESSAGE)
        icon.callback = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON)
        icon.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) {
        wchar_t tip[64] = {};
        wcsncpy(tip, data.szTip, 63);
        icon.tip = tip;
    }
}

}  // namespace

std::vector<TrayIcon> TrayIcons()
{
    std::lock_guard<std::mutex> g(g_trayLock);
    return g_tray;
}

}  // namespace ce

extern "C" BOOL WINAPI ce_Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data)
{
    if (!data || data->cbSize < ce::kMinRecord) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const wchar_t* verb = nullptr;
    ce::TrayIcon icon;
    {
        std::lock_guard<std::mutex> g(ce::g_trayLock);
        auto it = ce::Find(data->hWnd, data->uID);
        switch (message) {
        case NIM_ADD:
            if (it != ce::g_tray.end() || !IsWindow(data->hWnd))
                return FALSE;
            icon.hwnd = data->hWnd;
            icon.id = data->uID;
            ce::Apply(icon, *data);
            ce::g_tray.push_back(icon);
            verb = L"add";
            break;
        case NIM_MODIFY:
            if (it == ce::g_tray.end())
                return FALSE;
            ce::Apply(*it, *data);
            icon = *it;
            verb = L"modify";
            break;
        case NIM_DELETE:
            if (it == ce::g_tray.end())
                return FALSE;
            icon = *it;
            ce::g_tray.erase(it);
            verb = L"delete";
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    wchar_t details[96];
    swprintf(details, 96, L"%ls\t%u\t%u", verb, icon.id, icon.callback);
    ce::RecordEvent(L"tray", details);
    return TRUE;
}
