// The storage benchmark over one mount, every test, for bench/flshbench.sh:
// writes the record's series and totals as "key value" lines to a file.
// "raw" runs the raw burst tests alone.
//   flshbench_bench <mount> <output file> [raw]
#include "AppLog.h"
#include "Dsk.h"
#include "FSUtil.h"
#include "FlshBench.h"
#include "RegHelper.h"

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: flshbench_bench <mount> <output file> [raw]\n");
        return 2;
    }
    std::wstring strLog = std::wstring(argv[2]) + L".log";
    RegHelper::SetSettingsRoot(L"Software\\StorageBench");
    AppLogStart(strLog.c_str());
    CDsk::Refresh();
    CFSUtil::Initialize();
    BENCHSTATS stats;
    CFlshBench bench;
    bench.m_pStats = &stats;
    BENCHSWITCHES& s = bench.m_Switches;
    DWORD dwFiles = argc == 4 && wcscmp(argv[3], L"raw") == 0 ? 0 : 1;
    s.TestFSUnbufferedRead = s.TestFSBufferedRead = s.TestFSUnbufferedWrite = s.TestFSBufferedWrite = dwFiles;
    s.TestFSGeneral = dwFiles;
    s.TestRawBurstRead = s.TestRawBurstWrite = s.TestRawBurstReadUnbuffered = 1;
    s.TestRawBurstWriteUnbuffered = 1;
    bench.SetMount(argv[1]);
    BOOL bOk = bench.RunBenchmark();

    FILE* f = _wfopen(argv[2], L"wb");
    if (!f)
        return 1;
    fprintf(f, "result %d\n", bOk ? 1 : 0);
    for (int i = 0; i < BENCH_SERIES_COUNT; i++) {
        fprintf(f, "series%d", i);
        for (int k = 0; k < BENCH_SERIES_VALUES; k++)
            fprintf(f, "%c%llu", k ? ',' : ' ', stats.m_qwSeries[i][k]);
        fprintf(f, "\n");
    }
    fprintf(f, "totals");
    for (int i = 0; i < BENCH_SERIES_COUNT; i++)
        fprintf(f, "%c%llu", i ? ',' : ' ', stats.m_qwTotals[i]);
    fprintf(f, "\ngeneral %lu\n", stats.m_dwGeneralIndex);
    fclose(f);
    CFSUtil::Finalize();
    CDsk::Finalize();
    AppLogStop();
    return bOk ? 0 : 1;
}
