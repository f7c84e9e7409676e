// Defragments a volume image in place with the configured settings and prints
// what had to move (clusters of fragmented chains), what moved and the time,
// so bench/defrag.sh can set them side by side.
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
    CFATImageIO io;
    if (int rc = OpenBenchImage(argc, argv, L"defrag_bench", io, TRUE))
        return rc;
    FATVOLUME vol;
    // No resource name: the image has no file view to lock files through.
    if (!CFATHelper::FATInit(&vol, L"")) {
        fwprintf(stderr, L"cannot open the volume\n");
        return 1;
    }
    CFATDefrag defrag;
    CNeeded needed;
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
