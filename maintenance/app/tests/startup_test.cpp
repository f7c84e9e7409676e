// The work left by a special restart and the guarded clean-up of a relocated cache.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "Dlg_Relloc_Request.h"
#include "RegHelper.h"
#include "System.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "ce/agent.h"

namespace {

void MakeFile(LPCWSTR path)
{
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(f);
}

}  // namespace

TEST(TarnwellStartup, RelocationSourceMustBeAnOrdinaryFolderOutsideTheTarget)
{
    CreateDirectoryW(L"\\Old Cache", nullptr);
    CreateDirectoryW(L"\\Old Cache\\sub", nullptr);
    CreateDirectoryW(L"\\Storage Cache", nullptr);
    struct Case {
        LPCWSTR src, dst;
        BOOL ok;
    } const cases[] = {
        {L"\\Old Cache", L"\\Storage Cache", TRUE},
        {L"\\Old Cache\\", L"\\Storage Cache", TRUE},
        {L"", L"\\Storage Cache", FALSE},
        {L"\\", L"\\Storage Cache", FALSE},
        {L"\\Windows", L"\\Storage Cache", FALSE},
        {L"\\My Documents", L"\\Storage Cache", FALSE},
        {L"\\Program Files", L"\\Storage Cache", FALSE},
        {L"\\Windows\\StartUp", L"\\Storage Cache", FALSE},
        {L"Old Cache", L"\\Storage Cache", FALSE},
        {L"\\Old Cache\\..\\Windows", L"\\Storage Cache", FALSE},
        {L"\\Old Cache", L"\\Old Cache\\sub", FALSE},
        {L"\\Old Cache\\sub", L"\\Old Cache", FALSE},
        {L"\\Old Cache", L"\\old cache", FALSE},
        {L"\\No Such Folder", L"\\Storage Cache", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, IsDeletableRelocSource(c.src, c.dst)) << (LPCWSTR)c.src << " / " << (LPCWSTR)c.dst;
    RemoveDirectoryW(L"\\Old Cache\\sub");
    RemoveDirectoryW(L"\\Old Cache");
    RemoveDirectoryW(L"\\Storage Cache");
}

TEST(TarnwellStartup, PendingJobRunsOnceAndIsCleared)
{
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    RegHelper::SetProfileName(L"Default");
    RegHelper::DeleteKey(TARNWELL_SETTINGS_ROOT, HKEY_LOCAL_MACHINE);
    CreateDirectoryW(L"\\Old Cache", nullptr);
    CreateDirectoryW(L"\\Old Cache\\a", nullptr);
    MakeFile(L"\\Old Cache\\a\\x.dat");
    MakeFile(L"\\Old Cache\\y.dat");
    RegHelper::SetGlobalDWORD(L"RebootMode", 1);
    CreateDirectoryW(L"\\New Cache", nullptr);
    RegHelper::SetGlobalString(L"RelocSrc", L"\\Old Cache");
    RegHelper::SetGlobalString(L"RelocDst", L"\\New Cache");
    // As the completed move recorded it.
    RegHelper::SetGlobalString(RELOC_MOVED_SOURCE_VALUE, L"\\old cache\\");
    ScheduleStartUpLaunch();

    CTarnwellProDlg dlg;
    // The notice at the end is answered by the caller's agent; none runs here,
    // so answer it with the in-process listener.
    ce::agent::SetDialogListener([](HWND h, UINT) { ce::agent::Click(h, 1045); });
    EXPECT_TRUE(dlg.CheckSpecialStartupMode());
    ce::agent::SetDialogListener(nullptr);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Old Cache"));
    DWORD mode = 9;
    RegHelper::GetGlobalDWORD(mode, L"RebootMode", 9);
    EXPECT_EQ(0u, mode);
    CString src = L"x";
    RegHelper::GetGlobalString(src, L"RelocSrc", L"");
    EXPECT_TRUE(src.IsEmpty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows\\StartUp\\Runfold.lnk"));
    // Once done, the next start has nothing to do.
    EXPECT_FALSE(dlg.CheckSpecialStartupMode());

    // A crafted value is refused and still cleared; nothing is deleted.
    RegHelper::SetGlobalDWORD(L"RebootMode", 1);
    RegHelper::SetGlobalString(L"RelocSrc", L"\\Windows");
    EXPECT_TRUE(dlg.CheckSpecialStartupMode());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows"));
    RegHelper::GetGlobalString(src, L"RelocSrc", L"");
    EXPECT_TRUE(src.IsEmpty());

    // An unknown mode is left alone.
    RegHelper::SetGlobalDWORD(L"RebootMode", 7);
    EXPECT_FALSE(dlg.CheckSpecialStartupMode());
    RegHelper::GetGlobalDWORD(mode, L"RebootMode", 9);
    EXPECT_EQ(7u, mode);
    RegHelper::SetGlobalDWORD(L"RebootMode", 0);
    RemoveDirectoryW(L"\\New Cache");
}

// A module asking for its restart has set the start-up mode and the start-up
// link for the next start. The running program's own start-up work, due while
// the question is open, must leave them: used up now, the accepted restart
// would come back to nothing to do.
TEST(TarnwellStartup, AModeSetForTheNextStartIsLeftWhileTheRestartIsAsked)
{
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    RegHelper::SetProfileName(L"Default");
    RegHelper::DeleteKey(TARNWELL_SETTINGS_ROOT, HKEY_LOCAL_MACHINE);
    CTarnwellProDlg dlg;
    BOOL bWorkDone = TRUE;
    DWORD dwMode = 0;
    bool bLinked = false;
    int nQuestions = 0;
    ce::agent::SetDialogListener([&](HWND h, UINT) {
        ++nQuestions;
        bWorkDone = dlg.DoStartUpWork();
        RegHelper::GetGlobalDWORD(dwMode, L"RebootMode", 0);
        bLinked = GetFileAttributesW(L"\\Windows\\StartUp\\Runfold.lnk") != INVALID_FILE_ATTRIBUTES;
        ce::agent::Click(h, IDC_MSG_NO);
    });
    CTarnwellSystem::RebootSpecial(eStartUpMode_RelocateIECache);
    ce::agent::SetDialogListener(nullptr);
    EXPECT_EQ(1, nQuestions);
    EXPECT_FALSE(bWorkDone);
    EXPECT_EQ((DWORD)eStartUpMode_RelocateIECache, dwMode);
    EXPECT_TRUE(bLinked);
    // Declined: nothing is left for a later start, and the work may run.
    EXPECT_FALSE(CTarnwellSystem::IsRestartAsked());
    DWORD dwAfter = 9;
    RegHelper::GetGlobalDWORD(dwAfter, L"RebootMode", 9);
    EXPECT_EQ(0u, dwAfter);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows\\StartUp\\Runfold.lnk"));
}

// A move that took the whole source away leaves the start-up nothing to
// delete: that is the relocation completed, not a refusal.
TEST(TarnwellStartup, ASourceTheMoveTookWholeEndsWithTheCompletedNotice)
{
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    RegHelper::SetProfileName(L"Default");
    RegHelper::DeleteKey(TARNWELL_SETTINGS_ROOT, HKEY_LOCAL_MACHINE);
    CreateDirectoryW(L"\\Moved Target", nullptr);
    RegHelper::SetGlobalDWORD(L"RebootMode", 1);
    RegHelper::SetGlobalString(L"RelocSrc", L"\\Gone Cache");
    RegHelper::SetGlobalString(L"RelocDst", L"\\Moved Target");
    RegHelper::SetGlobalString(RELOC_MOVED_SOURCE_VALUE, L"\\Gone Cache");
    int notices = 0;
    static int* s_pNotices;
    s_pNotices = &notices;
    ce::agent::SetDialogListener([](HWND h, UINT) {
        ++*s_pNotices;
        ce::agent::Click(h, 1045);
    });
    CTarnwellProDlg dlg;
    EXPECT_TRUE(dlg.CheckSpecialStartupMode());
    ce::agent::SetDialogListener(nullptr);
    EXPECT_EQ(1, notices) << "the completed notice";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Moved Target"));
    CString src = L"x";
    RegHelper::GetGlobalString(src, L"RelocSrc", L"");
    EXPECT_TRUE(src.IsEmpty());
    RemoveDirectoryW(L"\\Moved Target");
}

// "RelocSrc" drives a recursive delete: only the source a completed move
// recorded, with its copy in place, is ever deleted.
TEST(TarnwellStartup, OnlyARecordedMoveSourceIsDeleted)
{
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    RegHelper::SetProfileName(L"Default");
    RegHelper::DeleteKey(TARNWELL_SETTINGS_ROOT, HKEY_LOCAL_MACHINE);
    CreateDirectoryW(L"\\Kept Cache", nullptr);
    MakeFile(L"\\Kept Cache\\keep.dat");
    CreateDirectoryW(L"\\Kept Target", nullptr);
    struct Case {
        const char* name;
        LPCWSTR recorded, dst;
    } const cases[] = {
        {"nothing recorded", L"", L"\\Kept Target"},
        {"another move recorded", L"\\Other Cache", L"\\Kept Target"},
        {"the copy is missing", L"\\Kept Cache", L"\\No Such Target"},
    };
    CTarnwellProDlg dlg;
    for (const Case& c : cases) {
        RegHelper::SetGlobalDWORD(L"RebootMode", 1);
        RegHelper::SetGlobalString(L"RelocSrc", L"\\Kept Cache");
        RegHelper::SetGlobalString(L"RelocDst", c.dst);
        RegHelper::SetGlobalString(RELOC_MOVED_SOURCE_VALUE, c.recorded);
        EXPECT_TRUE(dlg.CheckSpecialStartupMode()) << c.name;
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Kept Cache\\keep.dat")) << c.name;
        CString src = L"x", recorded = L"x";
        RegHelper::GetGlobalString(src, L"RelocSrc", L"");
        RegHelper::GetGlobalString(recorded, RELOC_MOVED_SOURCE_VALUE, L"");
        EXPECT_TRUE(src.IsEmpty() && recorded.IsEmpty()) << c.name << ": used once";
    }
    DeleteFileW(L"\\Kept Cache\\keep.dat");
    RemoveDirectoryW(L"\\Kept Cache");
    RemoveDirectoryW(L"\\Kept Target");
}
