// Verify-only check of a volume image: prints what the checker found and the
// elapsed time, so bench/scandisk.sh can set it against fsck.fat -n.
#include "ScanDisk.h"
#include "bench_image.h"

int wmain(int argc, wchar_t** argv)
{
    CFATImageIO io;
    if (int rc = OpenBenchImage(argc, argv, L"scandisk_bench", io, FALSE))
        return rc;
    CBenchClock clock;
    FATVOLUME vol;
    if (!CFATHelper::FATInit(&vol, L"DSK1:"))
        return 1;
    CScanDisk sd;
    BOOL bOK = sd.ScanVolume(&vol);
    CFATHelper::FATClose(&vol);
    double dSeconds = clock.Seconds();
    printf("scan=%s result=0x%lx files=%ld folders=%ld clusters=%ld lost=%ld seconds=%.3f\n", bOK ? "ok" : "failed",
           sd.GetResult(), sd.GetCounter(SDC_FILES), sd.GetCounter(SDC_FOLDERS), sd.GetCounter(SDC_CLUSTERS_IN_CHAINS),
           sd.GetCounter(SDC_LOST_FOUND), dSeconds);
    return 0;
}
