// The filter dialogs' candidate rebuilds as the dialogs run them (the engine's
// generated set narrowed by the bounds, with the rebuild's bounded message
// pump), for bench/corv_variants.sh: the best time of a few runs, the variants
// seen, the pumps made, and the candidates in list order, one a line.
//   corvanta_rebuild_bench [runs]
#include "CConfig.h"
#include "CCorvanta.h"
#include "CandidateRebuild.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "ce/soc.h"
#include "drivers/CPXA270Ctrl.h"
#include "drivers/CS3C2410.h"

#include <cstdio>
#include <functional>

using namespace corvanta;

namespace {

double Seconds(const LARGE_INTEGER& t0, const LARGE_INTEGER& t1)
{
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    return double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart);
}

void StartChip(ce::soc::Chip chip)
{
    ce::soc::Config c;
    c.chip = chip;
    ce::soc::ResetDevice(c);
    CConfig::ResetState();
    CCorvanta::ResetState();
    CConfig::IdentifyCPU();
}

// Runs the build nRuns times on an emptied list; prints the best time and the list.
void Bench(const char* pszName, int nRuns, const std::function<void()>& clear,
           const std::function<int(const std::function<void()>&)>& build, const CandidateList& list)
{
    double dBest = 0;
    unsigned nVariants = 0, nPumps = 0;
    for (int r = 0; r < nRuns; ++r) {
        clear();
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        {
            CCandidateRebuild rebuild(NULL, PleaseWaitShower());
            build(rebuild.VariantCallback());
            nVariants = rebuild.GetVariants();
            nPumps = rebuild.GetPumps();
        }
        QueryPerformanceCounter(&t1);
        const double d = Seconds(t0, t1);
        if (r == 0 || d < dBest)
            dBest = d;
    }
    printf("%s variants %u candidates %d pumps %u seconds %.6f\n", pszName, nVariants, list.nCount, nPumps, dBest);
    for (int i = 0; i < list.nCount; ++i)
        printf("0x%08lx\n", (unsigned long)list.dwValue[i]);
}

ClockBound Bound(float fMin, float fMax) { return {TRUE, fMin, fMax}; }

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const int nRuns = argc > 1 ? _wtoi(argv[1]) : 3;
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorvantile");
    SetEngineMessageHandler([](UINT, const std::wstring&, const std::wstring&, UINT) { return IDOK; });
    SettingsStore::SetProfileName(L"Default");

    // The same bounds as bench/corv_variants.py is given.
    StartChip(ce::soc::Chip::PXA27x);
    PXA270FilterBounds pxa = {Bound(400, 700), Bound(100, 300), {FALSE, 0, 0}, {FALSE, 0, 0}};
    Bench(
        "pxa27x", nRuns, [] { CPXA270Ctrl::ClearCandidates(); },
        [&](const std::function<void()>& onVariant) { return CPXA270Ctrl::AddFilteredCandidates(pxa, onVariant); },
        CPXA270Ctrl::m_Candidates);

    StartChip(ce::soc::Chip::S3C2440A);
    S3CFilterBounds s3c = {Bound(200, 400), Bound(50, 140), Bound(20, 70), S3C_AUTO_VOLTAGE};
    Bench(
        "s3c2440", nRuns, [] { CS3C2410::ClearCandidates(); },
        [&](const std::function<void()>& onVariant) { return CS3C2410::AddFilteredCandidates(s3c, onVariant); },
        CS3C2410::m_Candidates);

    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorvantile");
    return 0;
}
