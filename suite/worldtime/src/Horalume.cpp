// Horalume.dll: the world clock's exports for the power panel ("Pwr") and
// for the outside Today item ("HL"), all served by the one core.
#include "WorldTimeCore.h"
#include "WorldTimeWnd.h"

namespace {

HINSTANCE g_hModule = nullptr;

}  // namespace

// The screen's values are read by the core and the window, not here: no
// window calls under the loader's lock.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_hModule = module;
    return TRUE;
}

extern "C" void WINAPI HLUninitialize() { CWorldTimeCore::DestroyInstance(); }

// The Today item never calls PwrInit: the banks' pictures are loaded here for it.
extern "C" void WINAPI HLSetHwndPlugin(HWND host)
{
    if (CWorldTimeCore* core = CWorldTimeCore::CreateInstance()) {
        core->SetHostWindow(host);
        core->LoadBankImages();
    }
}

extern "C" BOOL WINAPI HLDraw(HDC dc, const RECT* rect, HFONT font, COLORREF colour, int layout, int bank)
{
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    return core && core->DrawDisplayBank(dc, rect, font, colour, layout, bank);
}

extern "C" BOOL WINAPI HLUpdateData()
{
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    return core && core->UpdateData(GetTickCount());
}

extern "C" BOOL WINAPI HLCycleInfo(int bank)
{
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    return core && core->CycleDisplayBank(bank);
}

extern "C" BOOL WINAPI PwrInit()
{
    CWorldTimeCore* core = CWorldTimeCore::CreateInstance();
    return core ? core->ReadDisplayBanks() : TRUE;
}

extern "C" HWND WINAPI PwrCreate(HWND parent, int)
{
    CWorldTimeWnd* wnd = CWorldTimeWnd::CreateInstance();
    return wnd ? wnd->CreateToolWindow(parent, g_hModule) : nullptr;
}

extern "C" BOOL WINAPI PwrShow()
{
    CWorldTimeWnd* wnd = CWorldTimeWnd::CreateInstance();
    if (!wnd || !wnd->m_hWnd)
        return FALSE;
    ShowWindow(wnd->m_hWnd, SW_SHOWNORMAL);
    UpdateWindow(wnd->m_hWnd);
    return TRUE;
}

// The window's end ends the core; a core made without a window ends here too.
extern "C" BOOL WINAPI PwrDestroy()
{
    CWorldTimeWnd::DestroyInstance();
    CWorldTimeCore::DestroyInstance();
    return TRUE;
}
