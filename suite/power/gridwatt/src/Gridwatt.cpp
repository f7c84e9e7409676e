// Gridwatt.dll: the power panel's clean (kind 2), adjust (kind 3) and alert
// (kind 4) pages, each a modeless dialog of this library inside the panel's
// frame. The pages read and write the launcher's settings store, all of it
// but the item controller's icon lock.
#include "AlertSoundSettings.h"
#include "GridwattResource.h"
#include "LauncherSettings.h"
#include "PwrPlugin.h"
#include "QLLocale.h"
#include "SystemTweaks.h"
#include "TempCleaner.h"

namespace {

HINSTANCE g_hModule = nullptr;
int g_nLastKind = -1;

const wchar_t kUpdateSound[] = L"SystemDefault";

CLocale& Locale()
{
    static CLocale locale;
    if (!locale.IsInitialised())
        locale.Initialise();
    return locale;
}

CLauncherSettings& Store()
{
    static CLauncherSettings settings;
    settings.m_bOwnsIconLock = FALSE;
    return settings;
}

struct CCleanTool : CTempCleaner {
    CCleanTool() : CTempCleaner(Store()) {}
    HWND m_hDlg = nullptr;
};

struct CAdjustTool : CSystemTweaks {
    CAdjustTool() : CSystemTweaks(Store()) {}
    HWND m_hDlg = nullptr;
};

struct CAlertTool : CAlertSoundSettings {
    CAlertTool() : CAlertSoundSettings(Store()) {}
    // A stored page is not ended again by PwrDestroy.
    void OnOK(HWND dlg, int command) override
    {
        CAlertSoundSettings::OnOK(dlg, command);
        m_hDlg = nullptr;
    }
    HWND m_hDlg = nullptr;
};

template <class Tool>
Tool& Instance()
{
    static Tool tool;
    return tool;
}

template <class Tool>
HWND CreatePage(Tool& tool, HWND parent, UINT templateId, DLGPROC procedure)
{
    tool.Begin();
    tool.m_bEmbedded = TRUE;
    if (tool.m_hDlg) {
        SetForegroundWindow((HWND)((ULONG_PTR)tool.m_hDlg | 1));
        return tool.m_hDlg;
    }
    tool.m_hDlg = Locale().LocalizedCreateDialog(g_hModule, templateId, parent, procedure);
    return tool.m_hDlg;
}

void PlayUpdateSound() { PlaySoundW(kUpdateSound, nullptr, SND_ALIAS | SND_SYNC); }

INT_PTR CALLBACK CleanDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CCleanTool& tool = Instance<CCleanTool>();
    if (msg == WM_DESTROY)
        tool.m_hDlg = nullptr;
    return tool.DlgProc(dlg, msg, wParam, lParam);
}

INT_PTR CALLBACK AdjustDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CAdjustTool& tool = Instance<CAdjustTool>();
    if (msg == WM_DESTROY)
        tool.m_hDlg = nullptr;
    if (msg == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case IDOK:
            tool.OnOK(dlg);
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 2);
            return TRUE;
        case IDC_TOOL_UPDATE:
            tool.OnOK(dlg);
            PlayUpdateSound();
            return FALSE;
        }
    }
    return tool.DlgProc(dlg, msg, wParam, lParam);
}

INT_PTR CALLBACK AlertDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CAlertTool& tool = Instance<CAlertTool>();
    if (msg == WM_DESTROY)
        tool.m_hDlg = nullptr;
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_TOOL_UPDATE) {
        tool.OnOK(dlg, IDC_TOOL_UPDATE);
        PlayUpdateSound();
        // Stored and ended, the page shows again as its panel button would show
        // it: an ended page left the panel's uninstalled notice in its place.
        ShowWindow(dlg, SW_SHOW);
        return FALSE;
    }
    return tool.DlgProc(dlg, msg, wParam, lParam);
}

}  // namespace

// Strings and templates are loaded from this library by handle, never
// through the process-wide string module, which other libraries use too.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_hModule = module;
    else if (reason == DLL_PROCESS_DETACH)
        g_hModule = nullptr;
    return TRUE;
}

extern "C" HWND WINAPI PwrCreate(HWND parent, int kind)
{
    g_nLastKind = kind;
    switch (kind) {
    case PWR_KIND_CLEAN:
        return CreatePage(Instance<CCleanTool>(), parent, IDD_TEMP_CLEANER, CleanDlgProc);
    case PWR_KIND_ADJUST:
        return CreatePage(Instance<CAdjustTool>(), parent, IDD_SYSTEM_TWEAKS, AdjustDlgProc);
    case PWR_KIND_ALERT:
        return CreatePage(Instance<CAlertTool>(), parent, IDD_ALERT_SOUNDS, AlertDlgProc);
    }
    return nullptr;
}

extern "C" int WINAPI PwrInit() { return 1; }

extern "C" int WINAPI PwrShow() { return 1; }

// Only the last created page is ended; the others go with the frame.
extern "C" int WINAPI PwrDestroy()
{
    HWND dlg = nullptr;
    switch (g_nLastKind) {
    case PWR_KIND_CLEAN:
        dlg = Instance<CCleanTool>().m_hDlg;
        break;
    case PWR_KIND_ADJUST:
        dlg = Instance<CAdjustTool>().m_hDlg;
        break;
    case PWR_KIND_ALERT:
        dlg = Instance<CAlertTool>().m_hDlg;
        break;
    }
    if (!dlg)
        return 0;
    EndDialog(dlg, 0);
    return 1;
}
