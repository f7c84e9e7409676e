// The relocation engine's work for bench/reloc.sh and bench/reloc_reg.sh:
// one folder move (source folder into the destination folder), or with
// "--registry" the rewrite of every registry value below the old base. Writes
// the seconds it took, what it moved or rewrote and the verdict to the output
// file.
//   reloc_bench <source folder> <destination folder> <output file>
//   reloc_bench --registry <old base> <new base> <output file>
#include "RelocateData.h"

#include <chrono>
#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    const bool bRegistry = argc == 5 && wcscmp(argv[1], L"--registry") == 0;
    if (argc < 4 || (argc == 5 && !bRegistry))
        return 2;
    wchar_t** args = bRegistry ? argv + 1 : argv;
    CRelocateData reloc;
    FSMOVESTATS stats;
    auto start = std::chrono::steady_clock::now();
    BOOL bDone = bRegistry ? reloc.UpdateRegistry(args[1], args[2]) : reloc.MoveFolder(args[1], args[2], &stats, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FILE* f = _wfopen(args[3], L"w");
    if (!f)
        return 3;
    if (bRegistry)
        std::fprintf(f, "seconds=%.3f updated=%lu done=%d\n", seconds, (unsigned long)reloc.m_dwRegistryUpdated,
                     bDone ? 1 : 0);
    else
        std::fprintf(f, "seconds=%.3f bytes=%llu files=%lu copied=%lu moved=%d\n", seconds, stats.qwCopiedSize,
                     (unsigned long)stats.dwTotalFiles, (unsigned long)stats.dwFilesCopied, bDone ? 1 : 0);
    std::fclose(f);
    return bDone ? 0 : 1;
}
