// Full raw walk of a volume image: counts files and folders and prints the
// elapsed time, so bench/fat_walk.sh can set it against fsck.fat.
#include "bench_image.h"

namespace {
class CCount : public IEnumFATFS {
public:
    BOOL EnumItem(FATFINDDATA* f, LPCWSTR) override
    {
        if (f->m_dwAttributes & FAT_ATTR_DIRECTORY) {
            // A folder's own "." and ".." are entries of it, not folders.
            if (f->m_strName == L"." || f->m_strName == L"..")
                return TRUE;
            m_dwFolders++;
        } else {
            m_dwFiles++;
        }
        return TRUE;
    }
    DWORD m_dwFiles = 0, m_dwFolders = 0;
};
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    CFATImageIO io;
    if (int rc = OpenBenchImage(argc, argv, L"fat_walk_bench", io, FALSE))
        return rc;
    CBenchClock clock;
    FATVOLUME vol;
    if (!CFATHelper::FATInit(&vol, L"DSK1:"))
        return 1;
    CCount count;
    CFATHelper::EnumFATFS(&vol, L"\\", L"*", &count, TRUE);
    CFATHelper::FATClose(&vol);
    printf("files=%lu folders=%lu seconds=%.3f\n", count.m_dwFiles, count.m_dwFolders, clock.Seconds());
    return 0;
}
