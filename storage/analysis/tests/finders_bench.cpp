// The duplicate and large-folder finders over a host tree, for
// bench/finders.sh: writes what they found to a file and prints the time.
//   finders_bench dup|folders <tree> <output file>
#include "FSDupFileEnumerator.h"
#include "dup_groups.h"
#include "FSLargeFolderEnumerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> DupGroups(LPCWSTR pszTree)
{
    CFSDupFileEnumerator e;
    // Every non-empty file, nothing skipped, contents compared: what jdupes -r does.
    DUPFILEOPTIONS o = {1, 0, 1, 0, 0, 0, 0, 0, 0};
    e.SetOptions(o);
    e.EnumDuplicateFiles(pszTree);
    return DupGroupLines(e, wcslen(pszTree));
}

std::vector<std::string> LargestFolders(LPCWSTR pszTree)
{
    CFSLargeFolderEnumerator e;
    LARGEFOLDEROPTIONS o = {10, 0, 0, 0, 0, 0, 0, 0};
    e.SetOptions(o);
    e.EnumLargeFolders(pszTree);
    size_t nBase = wcslen(pszTree) + 1;
    std::vector<std::string> lines;
    for (int k = 0; k < e.GetCount(); k++)
        lines.push_back(std::to_string(e.GetItem(k).qwSize) + "\t" +
                        Utf8Text(std::wstring((LPCWSTR)e.GetItem(k).strPath).substr(nBase)));
    return lines;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: finders_bench dup|folders <tree> <output file>\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> lines = wcscmp(argv[1], L"dup") == 0 ? DupGroups(argv[2]) : LargestFolders(argv[2]);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FILE* f = _wfopen(argv[3], L"wb");
    if (!f)
        return 1;
    for (auto& l : lines)
        fprintf(f, "%s\n", l.c_str());
    fclose(f);
    printf("lines=%zu seconds=%.3f\n", lines.size(), seconds);
    return 0;
}
