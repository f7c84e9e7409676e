// The browser cache moved from the main dialog's Relocate module with the
// restart accepted, and the start after it: runfold starts this program
// again, which then deletes what the browser held open during the move.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "CleanupDlgsRes.h"
#include "Dlg_Relloc_Request.h"
#include "RegHelper.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "drive_settings.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t kCache[] = L"\\Windows\\Temporary Internet Files";
const wchar_t kTarget[] = L"\\Relocated";
// Where the move puts the cache: the target plus the cache's own name.
const wchar_t kMoved[] = L"\\Relocated\\Temporary Internet Files";
// The file the browser keeps open: copied, but left behind by the move.
const wchar_t kLockedFile[] = L"index.dat";

// The cache's files by their path below it; both starts make the same list.
std::vector<std::pair<std::wstring, std::string>> CacheFiles()
{
    std::string binary;
    for (int i = 0; i < 70000; ++i)
        binary += (char)(i * 7 % 256);
    return {
        {kLockedFile, std::string("Client UrlCache MMF Ver 5.2") + std::string(4096 - 27, '\0')},
        {L"Content.IE5\\A1B2\\page[1].htm", "<html><body>cached</body></html>"},
        {L"Content.IE5\\A1B2\\logo[1].gif", binary},
        {L"Content.IE5\\C3D4\\empty[1].txt", ""},
    };
}

void SeedCache()
{
    RemoveTree(kCache);
    RemoveTree(kTarget);
    for (LPCWSTR folder : {L"", L"\\Content.IE5", L"\\Content.IE5\\A1B2", L"\\Content.IE5\\C3D4"})
        CreateDirectoryW((std::wstring(kCache) + folder).c_str(), nullptr);
    CreateDirectoryW(kTarget, nullptr);
    for (const auto& [name, bytes] : CacheFiles())
        ASSERT_TRUE(WriteBytes(std::wstring(kCache) + L"\\" + name, bytes)) << Utf8(name);
    ASSERT_TRUE(RegHelper::SetString(kCache, kShellFolders, L"Cache", HKEY_CURRENT_USER));
}

std::wstring BoxText(HWND h) { return ce::agent::ReadControl(h, IDC_MSG_TEXT).text; }

bool Answer(HWND h, int id)
{
    if (!GetDlgItem(h, id))
        id = IDC_MSG_CLOSE;
    ce::agent::Click(h, id);
    return true;
}

bool StartsWith(const std::wstring& text, const wchar_t* head) { return text.compare(0, wcslen(head), head) == 0; }

// Occurrences of a log line, since this start of the program when asked.
size_t LogCountThisStart(const std::string& text, bool bThisStartOnly = true)
{
    std::string log = ReadBytes((LPCWSTR)GetLogFilePath());
    size_t from = bThisStartOnly ? log.rfind(" startup...") : 0;
    size_t count = 0;
    for (size_t at = log.find(text, from == std::string::npos ? 0 : from); at != std::string::npos;
         at = log.find(text, at + 1))
        ++count;
    return count;
}

struct RelocRun {
    std::vector<std::wstring> boxes;
    int restartQuestions = 0;
};

void DriveRelocation(RelocRun& run)
{
    ce::agent::SetDialogListener([&run](HWND h, UINT id) {
        switch (id) {
        case IDD_TARNWELLPRO_DIALOG: {
            HWND list = GetDlgItem(h, 1051);
            int row = FindRow(list, L"Relocate");
            if (row < 0) {
                ADD_FAILURE() << "no Relocate module in the list";
                PostCommand(h, IDM_EXIT);
                break;
            }
            SelectRow(list, row);
            PostCommand(h, IDM_LAUNCH_SELECTED);
            break;
        }
        case IDD_RELOC_PARAMS:
            When(
                h, [h] { return IsWindowVisible(h) && IsWindowEnabled(GetDlgItem(h, IDC_HDR_NEXT)); },
                [h] { PostClick(h, IDC_HDR_NEXT); });
            break;
        case IDD_RELOC_DATA:
            // The browser cache, then on.
            When(
                h, [h] { return IsWindowVisible(h) != FALSE; },
                [h] {
                    const int nCache = IDC_RELOC_DATA_FIRST + eRelocData_IECache;
                    Click(h, nCache);
                    PostClick(h, IDC_HDR_NEXT);
                });
            break;
        case IDD_RELOC_FOLDER:
            When(
                h, [h] { return IsWindowVisible(h) != FALSE; },
                [h] {
                    SetDlgItemTextW(h, IDC_RELOC_FOLDER, kTarget);
                    SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_RELOC_FOLDER, CBN_EDITCHANGE),
                                 (LPARAM)GetDlgItem(h, IDC_RELOC_FOLDER));
                    PostClick(h, IDC_HDR_NEXT);
                });
            break;
        case IDD_RELOC_INTRO:
            When(
                h, [h] { return IsWindowVisible(h) != FALSE; }, [h] { PostClick(h, IDC_HDR_NEXT); });
            break;
        case IDD_MSGBOX_NOTICE:
        case IDD_MSGBOX_DONTSHOW:
        case IDD_MSGBOX_YESNOALL: {
            std::wstring text = BoxText(h);
            run.boxes.push_back(text);
            if (StartsWith(text, L"Warning! The device is about to be soft-resetted")) {
                ++run.restartQuestions;
                Answer(h, IDC_MSG_YES);
            } else if (id == IDD_MSGBOX_NOTICE) {
                Answer(h, IDC_MSG_CLOSE);
            } else {
                // Nothing else is expected to ask: a question left unanswered
                // would stop the run, so it is declined and reported.
                ADD_FAILURE() << "unexpected question: " << Utf8(text);
                Answer(h, IDC_MSG_NO);
            }
            break;
        }
        default:
            break;
        }
    });
    CTarnwellProDlg dlg;
    dlg.DoModal();
    ce::agent::SetDialogListener(nullptr);
}

}  // namespace

// The browser cache moved to another folder while the browser holds one of
// its files, and the restart the move asks for accepted: the device restarts
// and runfold starts this program again, which then runs only the next scenario.
TEST(Drive, RelocateCacheRestartAccepted)
{
    UseDriveSettings();
    RegHelper::SetProfileDWORD(L"RelocateType", eRelocType_Data);
    RegHelper::SetProfileDWORD(L"RelocateFiles", 1);
    RegHelper::SetProfileDWORD(L"RelocateUpdateRegistry", 0);
    RegHelper::SetProfileDWORD(L"RelocateUpdateShortcuts", 0);
    ASSERT_NO_FATAL_FAILURE(SeedCache());
    // Open until the restart ends this process: it can be read, not deleted.
    HANDLE hHeld = CreateFileW((std::wstring(kCache) + L"\\" + kLockedFile).c_str(), GENERIC_READ, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    RelocRun run;
    DriveRelocation(run);
    CloseHandle(hHeld);
    for (const std::wstring& box : run.boxes)
        printf("box: %s\n", Utf8(box).c_str());
    EXPECT_EQ(1, run.restartQuestions);
    ADD_FAILURE() << "the device did not restart";
}

// After the restart: the start-up clean-up deleted the cache's old folder
// with what was held open in it, the moved files are all in the new place,
// and nothing is left to drive a later start.
TEST(Drive, RelocatedCacheCleanedUpAfterRestart)
{
    UseDriveSettings();
    RelocRun run;
    ce::agent::SetDialogListener([&run](HWND h, UINT id) {
        if (id == IDD_TARNWELLPRO_DIALOG) {
            When(
                h, [] { return LogCountThisStart("CTarnwellProDlg::CheckSpecialStartupMode()\r\n") > 0; },
                [h] { PostCommand(h, IDM_EXIT); });
        } else if (id == IDD_MSGBOX_NOTICE || id == IDD_MSGBOX_DONTSHOW || id == IDD_MSGBOX_YESNOALL) {
            run.boxes.push_back(BoxText(h));
            Answer(h, id == IDD_MSGBOX_NOTICE ? IDC_MSG_CLOSE : IDC_MSG_NO);
        }
    });
    CTarnwellProDlg dlg;
    dlg.DoModal();
    ce::agent::SetDialogListener(nullptr);
    for (const std::wstring& box : run.boxes)
        printf("box: %s\n", Utf8(box).c_str());

    // The move before the restart left the held file behind: the clean-up had work.
    EXPECT_EQ(1u, LogCountThisStart("Could not delete file '\\Windows\\Temporary Internet Files\\index.dat'", false));
    EXPECT_EQ(std::vector<std::wstring>{L"Relocation of Internet Explorer cache completed."}, run.boxes);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(kCache)) << "the old cache folder is left";
    for (const auto& [name, bytes] : CacheFiles())
        EXPECT_EQ(bytes, ReadBytes(std::wstring(kMoved) + L"\\" + name)) << Utf8(name);
    CString str;
    RegHelper::GetString(str, kShellFolders, L"Cache", HKEY_CURRENT_USER);
    EXPECT_EQ(CString(kMoved), str);
    CString strSrc = L"<none>", strMoved = L"<none>";
    RegHelper::GetGlobalString(strSrc, L"RelocSrc", L"<none>");
    RegHelper::GetGlobalString(strMoved, RELOC_MOVED_SOURCE_VALUE, L"<none>");
    EXPECT_EQ(CString(L""), strSrc);
    EXPECT_EQ(CString(L""), strMoved);
    DWORD mode = 9;
    RegHelper::GetGlobalDWORD(mode, L"RebootMode", 9);
    EXPECT_EQ(0u, mode);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows\\StartUp\\Runfold.lnk"));
    EXPECT_EQ(1u, LogCountThisStart("StartUpMode is eStartUpMode_RelocateIECache")) << "the clean-up ran once";
}
