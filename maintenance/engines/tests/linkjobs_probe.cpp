// The jobs that delete, move or write the device's files, each run once on a
// folder that a device test laid out with host links and a card's folder
// (tests/link_jobs_test.sh). What each job did and kept goes to the report.
//   linkjobs_probe cleanup <folder> <report>     the file cleanup: every file, cards not skipped,
//                                               then *.tmp with cards skipped
//   linkjobs_probe relocate <folder> <destination> <report>
//   linkjobs_probe finders <folder> <report>     the large-file finder's list, each file deleted
//                                               with "shred files on delete" on
//   linkjobs_probe calls <report> <path>...      the platform's own calls on each path
#include "FSCMatchList.h"
#include "FSCollect.h"
#include "FSLargeFileEnumerator.h"
#include "RelocateData.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <cstdio>
#include <string>

namespace {

FILE* g_out = nullptr;

void Line(const char* what, LPCWSTR pszPath, DWORD dwError = 0)
{
    fprintf(g_out, "%s\t%s\t%lu\n", what, testkit::Utf8(pszPath).c_str(), dwError);
}

// The job's outcome per entry, as the cleanup dialog counts it.
void DeleteEntry(BOOL bFolder, LPCWSTR pszPath)
{
    BOOL bDone = bFolder ? CFSUtil::DeleteFolder(pszPath) : CFSUtil::DeleteFile(pszPath, nullptr);
    Line(bDone ? "deleted" : "kept", pszPath, bDone ? 0 : GetLastError());
}

void Cleanup(LPCWSTR pszFolder, LPCWSTR pszMask, DWORD dwFilter)
{
    CFSCollect collect;
    collect.SetStartFolder(pszFolder);
    collect.SetFileMask(L"*");
    collect.Recurse = 1;
    collect.FilterFlags = dwFilter;
    collect.AddIncludeFileRule(L"Files", pszMask, TRUE, 0);
    CFSCMatchList list;
    collect.CollectFiles(FALSE, &list);
    for (int i = 0; i < list.GetCount(); i++)
        DeleteEntry(list.GetAt(i).bFolder, list.GetAt(i).strPath);
}

// The move's error boxes, written down.
class CQuestions : public IFSMoveQuestions {
public:
    int AskYesNoAll(LPCWSTR, LPCWSTR, LPCWSTR) override { return FSMOVE_ANSWER_CANCEL; }
    void ShowError(LPCWSTR pszText, LPCWSTR, LPCWSTR) override { Line("error", pszText); }
};

void Relocate(LPCWSTR pszFolder, LPCWSTR pszDest)
{
    CQuestions questions;
    CFSUtil::SetMoveQuestions(&questions);
    CRelocateData reloc;
    FSMOVESTATS stats;
    BOOL bMoved = reloc.MoveFolder(pszFolder, pszDest, &stats, 0);
    Line(bMoved ? "moved" : "refused", pszFolder);
    CFSUtil::SetMoveQuestions(nullptr);
}

void Finders(LPCWSTR pszFolder)
{
    CFSLargeFileEnumerator finder;
    LARGEFILEOPTIONS options = {1000, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE};
    finder.SetOptions(options);
    finder.EnumLargeFiles(pszFolder);
    CFSUtil::SetShredFilesOnDelete(TRUE);
    for (int i = 0; i < finder.GetCount(); i++)
        DeleteEntry(FALSE, finder.GetItem(i).strPath);
    CFSUtil::SetShredFilesOnDelete(FALSE);
}

// Every call that changes a file, on one path: what a program could do to
// what the path leads to.
void Calls(LPCWSTR pszPath)
{
    std::wstring path = pszPath, copy = path + L".copy", moved = path + L".moved";
    HANDLE h = CreateFileW(pszPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    Line(h != INVALID_HANDLE_VALUE ? "opened for writing" : "not opened for writing", pszPath,
         h != INVALID_HANDLE_VALUE ? 0 : GetLastError());
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    BOOL bOk = CopyFileW(L"\\Windows\\ce.dll", pszPath, FALSE);
    Line(bOk ? "copied onto" : "not copied onto", pszPath, bOk ? 0 : GetLastError());
    bOk = MoveFileW(pszPath, moved.c_str());
    Line(bOk ? "moved" : "not moved", pszPath, bOk ? 0 : GetLastError());
    bOk = DeleteFileW(pszPath);
    Line(bOk ? "deleted" : "not deleted", pszPath, bOk ? 0 : GetLastError());
    bOk = RemoveDirectoryW(pszPath);
    Line(bOk ? "removed" : "not removed", pszPath, bOk ? 0 : GetLastError());
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: linkjobs_probe cleanup|relocate|finders|calls ...\n");
        return 2;
    }
    if (!testkit::WaitWhileHeld(L"\\Temp\\hold", L"\\Temp\\held")) {
        fprintf(stderr, "linkjobs_probe: held at its start past the deadline\n");
        return 2;
    }
    std::wstring job = argv[1];
    LPCWSTR pszReport = job == L"calls" ? argv[2] : argv[argc - 1];
    g_out = _wfopen(pszReport, L"wb");
    if (!g_out)
        return 2;
    if (job == L"cleanup") {
        Cleanup(argv[2], L"*", 0);
        Cleanup(argv[2], L"*.tmp", FSC_FILTER_SKIP_CARDS);
    } else if (job == L"relocate" && argc == 5) {
        Relocate(argv[2], argv[3]);
    } else if (job == L"finders") {
        Finders(argv[2]);
    } else if (job == L"calls") {
        for (int i = 3; i < argc; i++)
            Calls(argv[i]);
    } else {
        fclose(g_out);
        return 2;
    }
    fclose(g_out);
    return 0;
}
