// Full raw walk of a volume image: counts files and folders and prints the
// elapsed time, so bench/fat_walk.sh can set it against fsck.fat.
#include "Cfg.h"
#include "FATHelper.h"
#include "FATImageIO.h"

#include <cstdio>

namespace {
class CCount : public IEnumFATFS
{
public:
    BOOL EnumItem(FATFINDDATA* f, LPCWSTR) override
    {
        if (f->m_dwAttributes & FAT_ATTR_DIRECTORY)
            m_dwFolders++;
        else
            m_dwFiles++;
        return TRUE;
    }
    DWORD m_dwFiles = 0, m_dwFolders = 0;
};
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        fwprintf(stderr, L"usage: fat_walk_bench <image>\n");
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
    CCount count;
    CFATHelper::EnumFATFS(&vol, L"\\", L"*", &count, TRUE);
    CFATHelper::FATClose(&vol);
    QueryPerformanceCounter(&t1);
    printf("files=%lu folders=%lu seconds=%.3f\n", count.m_dwFiles, count.m_dwFolders,
           (double)(t1.QuadPart - t0.QuadPart) / f.QuadPart);
    return 0;
}
