#include "TasksTab.h"

#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OrbGDI.h"
#include "QLCmnDefs.h"

#include <ce/poom.h>

int CTasksTab::DefaultHeader(int, const wchar_t*, std::wstring& header, BYTE& icon, BOOL& showTitle)
{
    header = L"Tasks";
    icon = TASKS_TAB_ICON;
    showTitle = FALSE;
    return 1;
}

int CTasksTab::Initialise(int tabIndex, int kind, const wchar_t*, POINT, CAppLinkTable*, HWND, int)
{
    m_nTabIndex = tabIndex;
    delete[] m_pszTitle;
    if (kind == TAB_KIND_FROM_REGISTRY) {
        wchar_t title[256] = L"";
        DWORD icon = 0, show = 0;
        if (m_settings.OpenTab(tabIndex))
            m_settings.ReadTabHeader(title, icon, show, nullptr);
        m_settings.Close();
        m_pszTitle = CopyString(title);
        m_nIcon = (BYTE)icon;
        m_bShowTitle = show;
    } else {
        std::wstring header;
        DefaultHeader(kind, nullptr, header, m_nIcon, m_bShowTitle);
        m_pszTitle = CopyString(header.c_str());
        if (m_settings.OpenTab(tabIndex)) {
            m_settings.WriteTabHeader(m_pszTitle, m_nIcon, m_bShowTitle, nullptr);
            m_settings.WriteTabType(TAB_TYPE_TASKS);
        }
        m_settings.Close();
        m_settings.Commit();
    }
    ComputeTabWidth();
    return 1;
}

int CTasksTab::CountTasks()
{
    // COM for this thread at the call, never at load; a host thread that
    // already chose another model keeps it.
    HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(init) && init != RPC_E_CHANGED_MODE)
        return 0;
    int count = 0;
    CLSID clsid;
    IPOutlookApp* app = nullptr;
    if (SUCCEEDED(CLSIDFromProgID(POOM_PROGID, &clsid)) &&
        SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, (void**)&app)) && app) {
        if (SUCCEEDED(app->Logon(0))) {
            IFolder* folder = nullptr;
            if (SUCCEEDED(app->GetDefaultFolder(olFolderTasks, &folder)) && folder) {
                IPOutlookItemCollection* items = nullptr;
                if (SUCCEEDED(folder->get_Items(&items)) && items) {
                    int n = 0;
                    if (SUCCEEDED(items->get_Count(&n)) && n > 0)
                        count = n;
                    items->Release();
                }
                folder->Release();
            }
            app->Logoff();
        }
        app->Release();
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    return count;
}

std::wstring CTasksTab::TasksText(int count)
{
    if (count == 0)
        return L"No Tasks";
    if (count == 1)
        return L"1 Active Task";
    return std::to_wstring(count) + L" Active Tasks";
}

int CTasksTab::Draw(COrbGDI& surface, HFONT, RECT content, POINT origin, HBRUSH inner, HBRUSH outer,
                    BOOL focusInContent)
{
    CLauncherShared& shared = LauncherShared();
    HDC dc = surface.GetDC();
    RECT text = {origin.x + Scale(22), origin.y, content.right - Scale(5), origin.y + GetRowCount() * Scale(18)};
    if (shared.m_bSelected && focusInContent) {
        RECT around = text;
        around.left -= Scale(3);
        DrawFocusHighlight(dc, around, inner, outer);
    }
    // Counted at every draw: another program may have changed the folder.
    RECT r = text;
    DrawTextInRect(dc, TasksText(CountTasks()).c_str(), r, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                   shared.m_hBoldClearTypeFont, shared.SelectedTextColour());
    HDC strip = shared.m_smallIcons.GetDC();
    BITMAP bm = {};
    if (strip && GetObjectW(shared.m_smallIcons.GetBitmap(), sizeof(bm), &bm)) {
        int side = Scale(16);
        int y = text.top + (text.bottom - text.top - bm.bmHeight) / 2;
        TransparentImage(dc, origin.x + Scale(2), y, side, side, strip, TASKS_TAB_ICON * side, 0, side, side,
                         ORB_TRANSPARENT_KEY);
    }
    return 1;
}

void CTasksTab::StartTasks()
{
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(L"\\Windows\\tasks.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}
