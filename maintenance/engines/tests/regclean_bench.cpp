// A full registry cleanup scan of the device registry, for
// bench/regclean.sh: every scan switched on; prints the seconds it took and
// the findings by kind, and with a file named lists every finding in it, one
// "issue<TAB>path<TAB>value" line each (UTF-8), for the script to set
// against what it seeded.
//   regclean_bench [findings file]
#include "RegCleanup.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(LPCWSTR psz)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, psz, -1, NULL, 0, NULL, NULL);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, psz, -1, &s[0], n, NULL, NULL);
    return s;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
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
    if (argc > 1) {
        FILE* f = _wfopen(argv[1], L"wb");
        if (!f)
            return 1;
        for (const REGCLEANUPITEM& item : items)
            std::fprintf(f, "%lu\t%s\t%s\n", item.dwIssue, Utf8(item.strPath).c_str(), Utf8(item.strValue).c_str());
        std::fclose(f);
    }
    return 0;
}
