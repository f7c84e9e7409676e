// A full registry cleanup scan of the device registry, for
// bench/regclean.sh: every scan switched on; prints the seconds it took and
// the findings by kind.
//   regclean_bench
#include "RegCleanup.h"

#include <chrono>
#include <cstdio>
#include <vector>

int wmain()
{
    std::vector<REGCLEANUPITEM> items;
    CRegCleanup scanner;
    scanner.m_switches = {1, 1, 1, 1, 1, 1, 1};
    scanner.m_pItems = &items;
    auto start = std::chrono::steady_clock::now();
    scanner.Enumerate();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("seconds=%.3f keys=%d values=%d files=%d\n", seconds, scanner.m_nKeyItems, scanner.m_nValueItems,
                scanner.m_nFileItems);
    return 0;
}
