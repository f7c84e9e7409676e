// The cost of the timer hub's engine work per 200 ms tick on the emulated
// PXA255, with scaling on over two settings and a sticky setting held: the
// load sample with the scaling step, the sticky check and the stable count,
// and every tenth tick the application speeds over a scan's worth of running
// programs against a full table, as CCorvantaDlg::OnTimer runs them. Prints
// microseconds per tick and the kernel-mode switches the sticky check makes
// per second.
#include "AppLog.h"
#include "CConfig.h"
#include "CCorvanta.h"
#include "CScale.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "SpeedTypes.h"
#include "ce/soc.h"

#include <cstdio>

using namespace corvanta;

int wmain(int argc, wchar_t** argv)
{
    int nTicks = argc > 1 ? _wtoi(argv[1]) : 20000;
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorvantile");
    SetEngineMessageHandler([](UINT, const std::wstring&, const std::wstring&, UINT) { return IDYES; });
    SettingsStore::SetProfileName(L"Default");
    SettingsStore::SetProfileDWORD(L"Favorites", 2);
    SettingsStore::SetProfileDWORD(L"Favorite1", 0x3241);
    SettingsStore::SetProfileDWORD(L"Favorite2", 0x31C5);
    SettingsStore::SetProfileDWORD(L"QVRSPD[L27.0:M2.0:N2.0][T][MEM1.0x]", 500);
    SettingsStore::SetProfileDWORD(L"QVRSPD[L45.0:M2.0:N1.5][T][MEM1.0x]", 900);
    SettingsStore::SetProfileDWORD(L"ScaleFavorites", 2);
    SettingsStore::SetProfileDWORD(L"ScaleFavorite1", 0x3241);
    SettingsStore::SetProfileDWORD(L"ScaleFavorite2", 0x31C5);
    SettingsStore::SetProfileDWORD(L"EnableScale", 1);
    SettingsStore::SetProfileDWORD(L"ScaleDefTrigMax", 90);
    SettingsStore::SetProfileDWORD(L"ScaleDefTrigUp", 60);
    SettingsStore::SetProfileDWORD(L"ScaleDefTrigDown", 30);
    // A full application table, none of whose programs runs but the last,
    // which asks for the top speed while in front.
    const int nApps = MAX_APP_SPEEDS;
    SettingsStore::SetProfileDWORD(L"AppSpds", nApps);
    for (int i = 0; i < nApps; ++i) {
        SettingsStore::SetProfileDWORD(FormatText(L"AppSpd%03d", i).c_str(), APPSPEED_FOREGROUND_ONLY | 0x31C5);
        SettingsStore::SetProfileString(FormatText(L"AppName%03d", i).c_str(),
                                        FormatText(L"\\Program Files\\Program %d\\program%d.exe", i, i));
    }
    ce::soc::ResetDevice();
    CCorvanta::Startup();
    CCorvanta::SetFavoriteSpeed(0);
    CScale::EnableScaling(TRUE);
    CCorvanta::EnableAppSpeeds(TRUE);
    const int nRunning = 30;
    auto scan = [&] {
        CCorvanta::ClearRunningPrograms();
        for (int i = 0; i < nRunning - 1; ++i)
            CCorvanta::AddRunningProgram(FormatText(L"\\Windows\\running%d.exe", i), FALSE);
        CCorvanta::AddRunningProgram(FormatText(L"\\Program Files\\Program %d\\program%d.exe", nApps - 1, nApps - 1),
                                     TRUE);
    };

    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    for (int i = 1; i <= nTicks; ++i) {
        if (i % 5 == 0)
            CScale::ScaleStep(CCorvanta::SampleCPULoad());
        if (i % 10 == 0) {
            scan();
            CCorvanta::ApplyAppSpeeds();
        }
        CCorvanta::CheckSticky();
        CCorvanta::StableTick();
    }
    QueryPerformanceCounter(&t1);
    double usPerTick = double(t1.QuadPart - t0.QuadPart) * 1e6 / double(freq.QuadPart) / nTicks;

    unsigned before = ce::soc::Kernel().kernelModeCalls;
    const int nChecks = 1000;
    for (int i = 0; i < nChecks; ++i)
        CCorvanta::CheckSticky();
    double perCheck = double(ce::soc::Kernel().kernelModeCalls - before) / nChecks;
    wprintf(L"ticks: %d\nengine work per 200 ms tick: %.2f us (%.4f%% of one core)\n", nTicks, usPerTick,
            usPerTick / 2000.0);
    wprintf(L"sticky check: %.1f kernel-mode switches per check, %.1f per second\n", perCheck, perCheck * 5);
    return 0;
}
