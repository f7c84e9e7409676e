// The duplicate and large-folder finders over a host tree, for
// bench/finders.sh: writes what they found to a file and prints the time.
// "stop" stops a duplicate search once its comparison is under way and
// prints how long the run took to end after the stop.
//   finders_bench dup|folders|stop <tree> <output file>
#include "FSDupFileEnumerator.h"
#include "dup_groups.h"
#include "FSLargeFolderEnumerator.h"
#include "FinderEvents.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <atomic>
#include <string>
#include <thread>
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

// Tells when the comparison of contents has begun.
class CCompareStarted : public IFSNotify {
public:
    void Notify(LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD dwEvent, DWORD, DWORD) override
    {
        if (dwEvent == FSN_DUP_COMPARE_PAIR)
            m_bStarted = true;
    }
    std::atomic<bool> m_bStarted{false};
};

// Stops a duplicate search from another thread at its first comparison;
// the output holds the time from the stop to the run's end and the groups
// found by then.
std::vector<std::string> StopDuringComparison(LPCWSTR pszTree)
{
    CFSDupFileEnumerator e;
    DUPFILEOPTIONS o = {1, 0, 1, 0, 0, 0, 0, 0, 0};
    e.SetOptions(o);
    CCompareStarted started;
    e.SetNotify(&started);
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        e.EnumDuplicateFiles(pszTree);
        ended = true;
    });
    while (!started.m_bStarted && !ended)
        std::this_thread::yield();
    auto stop = std::chrono::steady_clock::now();
    e.Abort();
    worker.join();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stop).count();
    char line[80];
    snprintf(line, sizeof line, "stop_latency_ms=%.2f groups=%zu", ms, DupGroupLines(e, wcslen(pszTree)).size());
    return {line};
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: finders_bench dup|folders|stop <tree> <output file>\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> lines = wcscmp(argv[1], L"dup") == 0    ? DupGroups(argv[2])
                                     : wcscmp(argv[1], L"stop") == 0 ? StopDuringComparison(argv[2])
                                                                     : LargestFolders(argv[2]);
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
