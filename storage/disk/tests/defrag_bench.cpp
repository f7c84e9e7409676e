// Defragments a volume image in place with the configured settings and prints
// what had to move (clusters of fragmented chains), what moved and the time,
// so bench/defrag.sh can set them side by side.
#include "Cfg.h"
#include "FATDefrag.h"
#include "FATImageIO.h"

#include <cstdio>

namespace {
class CNeeded : public IFragItemSink
{
public:
    void OnFragItem(LPCWSTR, FATFINDDATA*, DWORD, DWORD dwClusters) override
    {
        m_dwItems++;
        m_dwClusters += dwClusters;
    }
    DWORD m_dwItems = 0, m_dwClusters = 0;
};
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        fwprintf(stderr, L"usage: defrag_bench <image>\n");
        return 2;
    }
    CCfg::LoadSettings();
    CFATHelper::Reset();
    CFATImageIO io;
    if (!io.Open(argv[1], TRUE)) {
        fwprintf(stderr, L"cannot open %ls\n", argv[1]);
        return 1;
    }
    CFATHelper::SetSectorIO(&io);
    FATVOLUME vol;
    // No resource name: the image has no file view to lock files through.
    if (!CFATHelper::FATInit(&vol, L"")) {
        fwprintf(stderr, L"cannot open the volume\n");
        return 1;
    }
    CFATDefrag defrag;
    CNeeded needed;
    defrag.CheckFragmentation(&vol, &needed);
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    defrag.DefragmentVolume(&vol);
    CFATHelper::FATClose(&vol);
    QueryPerformanceCounter(&t1);
    const DEFRAGSTATS& a = defrag.m_statsAfter;
    wprintf(L"fragmented_items=%u needed_clusters=%u moved_clusters=%u left_fragmented=%u seconds=%.3f\n",
            needed.m_dwItems, needed.m_dwClusters, a.m_dwClustersMoved, a.m_dwFragmentedFiles + a.m_dwFragmentedFolders,
            (double)(t1.QuadPart - t0.QuadPart) / f.QuadPart);
    return 0;
}
