// One folder move of the relocation engine, for bench/reloc.sh: moves the
// source folder into the destination folder and writes the seconds it took,
// the bytes and files moved and the verdict to the output file.
//   reloc_bench <source folder> <destination folder> <output file>
#include "RelocateData.h"

#include <chrono>
#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4)
        return 2;
    CRelocateData reloc;
    FSMOVESTATS stats;
    auto start = std::chrono::steady_clock::now();
    BOOL bMoved = reloc.MoveFolder(argv[1], argv[2], &stats, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FILE* f = _wfopen(argv[3], L"w");
    if (!f)
        return 3;
    std::fprintf(f, "seconds=%.3f bytes=%llu files=%lu copied=%lu moved=%d\n", seconds, stats.qwCopiedSize,
                 (unsigned long)stats.dwTotalFiles, (unsigned long)stats.dwFilesCopied, bMoved ? 1 : 0);
    std::fclose(f);
    return bMoved ? 0 : 1;
}
