// Defragments a volume image in place with the configured settings and prints
// what had to move (clusters of fragmented chains), what moved and the time,
// so bench/defrag.sh can set them side by side. With "--check" it only
// analyses the image's fragmentation, read-only, and prints its time
// (bench/frag_check.sh).
#include "FATDefrag.h"
#include "bench_image.h"

namespace {
class CNeeded : public IFragItemSink {
public:
    void OnFragItem(LPCWSTR, FATFINDDATA*, DWORD, DWORD dwClusters) override
    {
        m_dwItems++;
        m_dwClusters += dwClusters;
    }
    DWORD m_dwItems = 0, m_dwClusters = 0;
};
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    BOOL bCheckOnly = argc > 2 && wcscmp(argv[2], L"--check") == 0;
    CFATImageIO io;
    if (int rc = OpenBenchImage(argc, argv, L"defrag_bench", io, !bCheckOnly))
        return rc;
    // The check's clock covers what fsck.fat does too: the volume's open and
    // the FAT load, then the analysis.
    CBenchClock openClock;
    FATVOLUME vol;
    // No folder shows the image's files: nothing to find files in use through.
    if (!CFATHelper::FATInit(&vol, L"")) {
        fwprintf(stderr, L"cannot open the volume\n");
        return 1;
    }
    CFATDefrag defrag;
    CNeeded needed;
    if (bCheckOnly) {
        defrag.CheckFragmentation(&vol, &needed);
        CFATHelper::FATClose(&vol);
        double dSeconds = openClock.Seconds();
        wprintf(L"fragmented_items=%u fragmented_clusters=%u files=%u folders=%u seconds=%.3f\n", needed.m_dwItems,
                needed.m_dwClusters, defrag.m_stats.m_dwFiles, defrag.m_stats.m_dwFolders, dSeconds);
        return 0;
    }
    defrag.CheckFragmentation(&vol, &needed);
    CBenchClock clock;
    defrag.DefragmentVolume(&vol);
    CFATHelper::FATClose(&vol);
    double dSeconds = clock.Seconds();
    const DEFRAGSTATS& a = defrag.m_statsAfter;
    wprintf(L"fragmented_items=%u needed_clusters=%u moved_clusters=%u left_fragmented=%u seconds=%.3f\n",
            needed.m_dwItems, needed.m_dwClusters, a.m_dwClustersMoved, a.m_dwFragmentedFiles + a.m_dwFragmentedFolders,
            dSeconds);
    return 0;
}
