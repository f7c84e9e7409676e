// Verify-only check of a volume image: prints what the checker found and the
// elapsed time, so bench/scandisk.sh can set it against fsck.fat -n.
#include "Cfg.h"
#include "FATHelper.h"
#include "FATImageIO.h"
#include "ScanDisk.h"

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        fwprintf(stderr, L"usage: scandisk_bench <image>\n");
        return 2;
    }
    // The caches set up as the program sets them up.
    CCfg::LoadSettings();
    CFATHelper::Reset();
    CFATImageIO io;
    if (!io.Open(argv[1], FALSE)) {
        fwprintf(stderr, L"cannot open %ls\n", argv[1]);
        return 1;
    }
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    CFATHelper::SetSectorIO(&io);
    FATVOLUME vol;
    if (!CFATHelper::FATInit(&vol, L"DSK1:"))
        return 1;
    CScanDisk sd;
    BOOL bOK = sd.ScanVolume(&vol);
    CFATHelper::FATClose(&vol);
    QueryPerformanceCounter(&t1);
    printf("scan=%s result=0x%lx files=%ld folders=%ld clusters=%ld lost=%ld seconds=%.3f\n", bOK ? "ok" : "failed",
           sd.GetResult(), sd.GetCounter(SDC_FILES), sd.GetCounter(SDC_FOLDERS), sd.GetCounter(SDC_CLUSTERS_IN_CHAINS),
           sd.GetCounter(SDC_LOST_FOUND), (double)(t1.QuadPart - t0.QuadPart) / f.QuadPart);
    return 0;
}
