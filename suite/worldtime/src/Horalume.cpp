// Horalume.dll: the world clock's exports for the power panel ("Pwr") and
// for the outside Today item ("HL"), all served by the one core.
#include "WorldTimeCore.h"

extern "C" void WINAPI HLUninitialize() { CWorldTimeCore::DestroyInstance(); }

extern "C" void WINAPI HLSetHwndPlugin(HWND host)
{
    if (CWorldTimeCore* core = CWorldTimeCore::CreateInstance())
        core->SetHostWindow(host);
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

// The tool window is not part of this library yet: the panel shows its own
// page for a tool it cannot get.
extern "C" HWND WINAPI PwrCreate(HWND, int) { return nullptr; }

extern "C" BOOL WINAPI PwrShow() { return FALSE; }

extern "C" BOOL WINAPI PwrDestroy()
{
    CWorldTimeCore::DestroyInstance();
    return TRUE;
}
