// Two costs of the clock drivers per family, on the emulated processors:
// DumpTestedSettings (run once at start) against the bare profile reads it
// makes, as a ratio, and the register accesses of one sticky check (run every
// 200 ms tick) while the hardware runs the sticky setting.
#include "AppLog.h"
#include "CConfig.h"
#include "CCorvanta.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "ce/soc.h"

#include <cstdio>

using namespace corvanta;

namespace {

struct Family {
    LPCWSTR pszName;
    ce::soc::Chip chip;
    DWORD dwMainId;
    int nReads;  // the speed keys DumpTestedSettings looks up
};

// PXA25x: 5 L x 3 M x 6 N, each in run and turbo with both SDRAM clocks;
// PXA27x: L 1-31 x 2N 1-15 x the 32 combinations of A, LCD_26, T, HT and FB.
const Family kFamilies[] = {
    {L"PXA25x", ce::soc::Chip::PXA25x, 0x69052D09, 5 * 3 * 6 * 4},
    {L"PXA27x", ce::soc::Chip::PXA27x, 0x69054117, 31 * 15 * 32},
    {L"S3C2410", ce::soc::Chip::S3C2410, 0x41129200, 0},
    {L"OMAP", ce::soc::Chip::OMAP1, 0x41069263, 0},
};

double Seconds(const LARGE_INTEGER& t0, const LARGE_INTEGER& t1)
{
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    return double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart);
}

// The same number of lookups of keys the profile does not hold.
double BareReads(int nReads)
{
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < nReads; ++i) {
        DWORD dw = 0;
        SettingsStore::QueryProfileDWORD(dw, FormatText(L"QVRSPD[bench:%d]", i).c_str());
    }
    QueryPerformanceCounter(&t1);
    return Seconds(t0, t1);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const int nRuns = argc > 1 ? _wtoi(argv[1]) : 5;
    const int nChecks = 1000;
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorvantile");
    SetEngineMessageHandler([](UINT, const std::wstring&, const std::wstring&, UINT) { return IDYES; });
    SettingsStore::SetProfileName(L"Default");
    wprintf(L"family   dump ms  bare reads ms  reads  ratio  sticky check: accesses  us\n");
    for (const Family& f : kFamilies) {
        ce::soc::Config c;
        c.chip = f.chip;
        c.mainId = f.dwMainId;
        ce::soc::ResetDevice(c);
        CConfig::ResetState();
        CCorvanta::ResetState();
        CConfig::IdentifyCPU();
        IClockDriver& driver = CConfig::Driver();

        LARGE_INTEGER t0, t1;
        double dDump = 0, dBare = 0;
        for (int r = 0; r < nRuns; ++r) {
            QueryPerformanceCounter(&t0);
            driver.DumpTestedSettings();
            QueryPerformanceCounter(&t1);
            dDump += Seconds(t0, t1);
            dBare += BareReads(f.nReads);
        }
        dDump /= nRuns;
        dBare /= nRuns;

        DWORD dwRunning = 0;
        driver.ReadRunningSetting(dwRunning);
        driver.SetStickySetting(dwRunning);
        CCorvanta::StickyOn = TRUE;
        unsigned nBefore = ce::soc::Device().Accesses();
        QueryPerformanceCounter(&t0);
        for (int i = 0; i < nChecks; ++i)
            CCorvanta::CheckSticky();
        QueryPerformanceCounter(&t1);
        double dPerCheck = double(ce::soc::Device().Accesses() - nBefore) / nChecks;
        double dUs = Seconds(t0, t1) * 1e6 / nChecks;
        bool bWrote = !ce::soc::Device().WriteLog().empty();

        wprintf(L"%-8ls %8.2f %14.2f %6d %6ls %12.1f %11.2f%ls\n", f.pszName, dDump * 1e3, dBare * 1e3, f.nReads,
                f.nReads > 0 && dBare > 0 ? FormatText(L"%.2f", dDump / dBare).c_str() : L"-", dPerCheck, dUs,
                bWrote ? L"  (wrote a register)" : L"");
    }
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorvantile");
    return 0;
}
