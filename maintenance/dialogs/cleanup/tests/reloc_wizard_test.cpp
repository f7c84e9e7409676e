// The relocation wizard inside a device: which folders its folder page lets
// through, its pages driven as a user would, and runs of the job with the
// boxes it shows answered by their ids.
#include <gtest/gtest.h>

#include "CleanupDlgsRes.h"
#include "Dlg_Relloc_Intro.h"
#include "Dlg_Relloc_Params.h"
#include "Dlg_Relloc_Params_App.h"
#include "Dlg_Relloc_Params_Data.h"
#include "Dlg_Relloc_Params_Folder.h"
#include "Dlg_Relloc_Request.h"
#include "Dlg_Relocate.h"
#include "RelocateData.h"
#include "FSUtil.h"
#include "ModuleDlgFrame.h"
#include "RegHelper.h"
#include "TarnwellRes.h"
#include "ce/fs.h"
#include "dialog_suite.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/window_helper.h"

#include <map>
#include <string>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kSettingsRoot[] = L"Software\\RelocWizardTests";
const wchar_t kSrcParent[] = L"\\Reloc Wiz";
const wchar_t kSrc[] = L"\\Reloc Wiz\\Data";
const wchar_t kDst[] = L"\\Reloc Wiz Dst";
const wchar_t kMoved[] = L"\\Reloc Wiz Dst\\Data";
const wchar_t kValueKey[] = L"Software\\RelocWizardTests Refs";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

DialogHandlers g_on;

std::wstring Text(HWND h, int id)
{
    wchar_t buf[1024] = L"";
    ::GetDlgItemTextW(h, id, buf, 1024);
    return buf;
}

bool Enabled(HWND h, int id) { return ::IsWindowEnabled(::GetDlgItem(h, id)) != FALSE; }

bool Ticked(HWND h, int id) { return ::IsDlgButtonChecked(h, id) == BST_CHECKED; }

// Every file below a folder by its path below it, with its bytes.
void Snap(const std::wstring& folder, const std::wstring& rel, std::map<std::wstring, std::string>& out)
{
    WIN32_FIND_DATAW fd;
    HANDLE f = ::FindFirstFileW((folder + rel + L"\\*").c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            Snap(folder, rel + L"\\" + name, out);
        else
            out[rel + L"\\" + name] = ReadBytes(folder + rel + L"\\" + name);
    } while (::FindNextFileW(f, &fd));
    ::FindClose(f);
}

std::map<std::wstring, std::string> Snapshot(const std::wstring& folder)
{
    std::map<std::wstring, std::string> out;
    Snap(folder, L"", out);
    return out;
}

// A tree with the sizes around the move's buffer: empty, one byte short of
// it, exactly it, and many small files in nested folders.
void MakeTree()
{
    ::CreateDirectoryW(kSrcParent, nullptr);
    ::CreateDirectoryW(kSrc, nullptr);
    for (const wchar_t* sub : {L"\\a", L"\\a\\b", L"\\c"})
        ::CreateDirectoryW((std::wstring(kSrc) + sub).c_str(), nullptr);
    WriteBytes(std::wstring(kSrc) + L"\\empty.dat", "");
    WriteBytes(std::wstring(kSrc) + L"\\short.dat", std::string(131071, 's'));
    WriteBytes(std::wstring(kSrc) + L"\\a\\exact.dat", std::string(131072, 'e'));
    WriteBytes(std::wstring(kSrc) + L"\\one.dat", "1");
    for (int i = 0; i < 60; ++i)
        WriteBytes(std::wstring(kSrc) + (i % 2 ? L"\\a\\b\\f" : L"\\c\\f") + std::to_wstring(i) + L".txt",
                   std::string(100 + i * 37, (char)('a' + i % 26)));
}

// The step rows: label and status.
std::vector<std::wstring> Steps(HWND h)
{
    std::vector<std::wstring> rows;
    HWND list = ::GetDlgItem(h, IDC_RELOC_STEPS);
    for (const auto& label : ListTexts(list, 0))
        rows.push_back(label + L": " + ItemText(list, (int)rows.size(), 1));
    return rows;
}

// The box's text is kept; it is answered with the first of the buttons it has.
struct Boxes {
    std::vector<std::wstring> texts;
    std::vector<int> answers = {IDC_MSG_YES, IDC_MSG_CLOSE};
    // The run dialog: its closing box ends it, with its rows as they stand.
    HWND run = nullptr;
    std::vector<std::wstring> rows;
    void Answer(HWND h)
    {
        std::wstring text = Text(h, IDC_MSG_TEXT);
        texts.push_back(text);
        for (int id : answers)
            if (::GetDlgItem(h, id) && ::IsWindowEnabled(::GetDlgItem(h, id))) {
                PostClick(h, id);
                break;
            }
        bool closing = text.find(L"Relocation completed successfully.") == 0 ||
                       text.find(L"Relocation did not complete successfully.") == 0 ||
                       text.find(L"Relocation was not complete:") == 0;
        if (closing && run) {
            rows = Steps(run);
            PostClick(run, IDC_HDR_NEXT);
        }
    }
    bool Saw(const std::wstring& part) const
    {
        for (const auto& t : texts)
            if (t.find(part) != std::wstring::npos)
                return true;
        return false;
    }
};

class RelocWizard : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        StartDialogSuite(kSettingsRoot, L"reloc_wizard_test.log", &g_on);
        // A card: a file store mounted at "\Storage Card".
        WriteDeviceProfile(ScreenProfile(240, 320) + "[mounts]\r\nFST1:=\\Storage Card\r\n");
        ::CreateDirectoryW(L"\\Storage Card", nullptr);
        CFSUtil::Refresh();
    }
    static void TearDownTestSuite() { EndDialogSuite(kSettingsRoot); }
    void SetUp() override
    {
        g_on.clear();
        RelocRequest().Reset();
        CCfg::RelocateType = eRelocType_Folder;
        CCfg::RelocateFiles = CCfg::RelocateUpdateRegistry = CCfg::RelocateUpdateShortcuts = 1;
        CCfg::RelocateUpdateUnloadFiles = 1;
        CCfg::m_bSoftResetPending = FALSE;
        g_on[IDD_MSGBOX_NOTICE] = g_on[IDD_MSGBOX_DONTSHOW] = [this](HWND h) { m_boxes.Answer(h); };
        g_on[IDD_RELOC_RUN] = [this](HWND h) { m_boxes.run = h; };
    }
    void TearDown() override
    {
        CFSUtil::SetMoveWriteHookForTests(nullptr);
        RemoveTree(kSrcParent);
        RemoveTree(kDst);
        RegHelper::DeleteKey(kValueKey, HKEY_LOCAL_MACHINE);
    }

    // Runs a page; act sees it once it is up and ends it.
    template <class Page>
    INT_PTR Run(Page& dlg, UINT idd, std::function<void(HWND)> act)
    {
        g_on[idd] = [act](HWND h) {
            When(
                h, [] { return true; }, [h, act] { act(h); });
        };
        return dlg.DoModal();
    }

    Boxes m_boxes;
};

}  // namespace

// The folder page's verdicts (the move's own), with a mounted card at
// "\Storage Card": each folder refused in every spelling the file system reads.
TEST_F(RelocWizard, FolderPageRefusesSystemFoldersVolumesAndNestedTargets)
{
    ASSERT_NE(nullptr, CFSUtil::GetVolumeFIByName(L"Storage Card")) << "the test device has its card";
    wchar_t shortProgramFiles[MAX_PATH] = L"";
    ASSERT_GT(::GetShortPathNameW(L"\\Program Files", shortProgramFiles, MAX_PATH), 0u);
    ASSERT_STRNE(L"\\Program Files", shortProgramFiles) << "a short name of its own";
    const std::wstring shortGame = std::wstring(shortProgramFiles) + L"\\Game";
    const struct {
        const wchar_t* path;
        bool ok;
    } sources[] = {
        {L"\\", false},
        {L"\\Windows", false},
        {L"\\Windows\\", false},
        {L"\\windows", false},
        {L"\\Windows\\.\\", false},
        {L"\\Program Files", false},
        {L"\\program files\\", false},
        {L"\\Windows\\Start Menu\\Programs", false},
        {L"\\Windows\\StartUp\\", false},
        {L"\\Storage Card", false},
        {L"\\STORAGE CARD\\", false},
        {L"\\Data\\..\\Windows", false},
        {L"\\Windows.", false},
        {L"\\Windows. .\\", false},
        {L"\\Program Files.", false},
        {L"/Program Files", false},
        {shortProgramFiles, false},
        {L"\\Storage Card .", false},
        {L"\\Windows\\Start Menu\\Programs\\.", false},
        {L"\\..\\Data", false},
        {L"\\Data\n", false},
        {L"Data", false},
        {L"\\Data\\*.*", false},
        {L"", false},
        {L"\\Windows\\Help", true},
        {L"\\Program Files\\Game", true},
        {L"\\Storage Card\\Game", true},
        {L"\\Data", true},
    };
    for (const auto& c : sources) {
        EXPECT_EQ(c.ok, CRelocateData::IsUsableSource(c.path) != FALSE)
            << "source " << Utf8(c.path) << " read as " << Utf8((LPCWSTR)CRelocateData::ResolveFolder(c.path));
    }
    const struct {
        const wchar_t* path;
        const wchar_t* source;
        bool ok;
    } targets[] = {
        {L"\\Data2", L"\\Data", true},
        {L"\\Storage Card", L"\\Data", true},
        {L"\\Storage Card\\Sub", L"\\Data", true},
        {L"\\Data", L"\\Data", false},
        {L"\\DATA\\", L"\\Data", false},
        {L"\\data\\inside", L"\\Data", false},
        {L"\\", L"\\Data", false},
        {L"\\Storage Card", L"\\Storage Card\\Game", false},
        {L"\\Data2\\..\\Data", L"\\Data", false},
        {L"\\Data.\\x", L"\\Data", false},
        {L"\\Data \\x", L"\\Data", false},
        {L"/Data/x", L"\\Data", false},
        {L"\\Data\\x", L"\\Data.", false},
        {L"\\Data\\..\\Data2", L"\\Data", true},
        {L"\\Program Files\\Game\\x", shortGame.c_str(), false},
    };
    for (const auto& c : targets)
        EXPECT_EQ(c.ok, CRelocateData::IsUsableTarget(c.path, c.source) != FALSE)
            << "target " << Utf8(c.path) << " for " << Utf8(c.source);
    EXPECT_EQ(CString(L"\\Windows\\Help"), CRelocateData::ResolveFolder(L"\\Windows\\\\.\\Help\\"));
    EXPECT_EQ(CString(L"\\Program Files\\Game"), CRelocateData::ResolveFolder((shortGame + L".").c_str()));
}

// Typed text is checked at every change, and Next stores the normalised path.
TEST_F(RelocWizard, FolderPageFollowsTypingAndStoresTheTarget)
{
    RelocRequest().strSrc = L"\\Data";
    CDlg_Relloc_Params_Folder dlg;
    dlg.SetTargetMode(TRUE);
    std::vector<bool> seen;
    INT_PTR n = Run(dlg, IDD_RELOC_FOLDER, [&](HWND h) {
        EXPECT_EQ(L"Choose the target folder:", Text(h, IDC_RELOC_FOLDER_PROMPT));
        for (const wchar_t* typed : {L"\\Data\\x", L"\\Data2\\", L"\\", L"\\Data.\\x", L"\\Data2\\..\\Data2."}) {
            ::SetDlgItemTextW(h, IDC_RELOC_FOLDER, typed);
            ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_RELOC_FOLDER, CBN_EDITCHANGE),
                           (LPARAM)::GetDlgItem(h, IDC_RELOC_FOLDER));
            seen.push_back(Enabled(h, IDC_HDR_NEXT));
        }
        ::SetDlgItemTextW(h, IDC_RELOC_FOLDER, L"\\Data2\\");
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_RELOC_FOLDER, CBN_EDITCHANGE),
                       (LPARAM)::GetDlgItem(h, IDC_RELOC_FOLDER));
        PostClick(h, IDC_HDR_NEXT);
    });
    EXPECT_EQ(MODULE_END_NEXT, n);
    EXPECT_EQ((std::vector<bool>{false, true, false, false, true}), seen);
    EXPECT_EQ(CString(L"\\Data2"), RelocRequest().strDest);
}

// The kind page: the enabling rule, a disabled box that keeps its tick, and
// what Next stores; its picture at 240x320.
TEST_F(RelocWizard, KindPageEnablesAndStores)
{
    CCfg::RelocateType = eRelocType_Data;
    CCfg::RelocateFiles = CCfg::RelocateUpdateRegistry = 0;
    CCfg::RelocateUpdateShortcuts = 1;
    RelocRequest().nDataKind = eRelocData_Mail;
    RelocRequest().strStopProgram = L"poutlook.exe";
    bool bShot = false;
    CDlg_Relloc_Params dlg;
    INT_PTR n = Run(dlg, IDD_RELOC_PARAMS, [&](HWND h) {
        EXPECT_TRUE(Ticked(h, IDC_RELOC_KIND_DATA));
        EXPECT_FALSE(Enabled(h, IDC_HDR_BACK));
        // Data: the shortcut box is disabled but still ticked, and counts.
        EXPECT_FALSE(Enabled(h, IDC_RELOC_SHORTCUTS));
        EXPECT_TRUE(Ticked(h, IDC_RELOC_SHORTCUTS));
        EXPECT_FALSE(Enabled(h, IDC_RELOC_UNLOAD));
        EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
        // Folders: both file rewrites can be chosen; ".unload" alone is not enough.
        ::CheckDlgButton(h, IDC_RELOC_SHORTCUTS, BST_UNCHECKED);
        Click(h, IDC_RELOC_KIND_FOLDER);
        EXPECT_FALSE(Ticked(h, IDC_RELOC_KIND_DATA)) << "one kind at a time";
        EXPECT_TRUE(Enabled(h, IDC_RELOC_SHORTCUTS));
        EXPECT_TRUE(Ticked(h, IDC_RELOC_UNLOAD));
        EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
        EXPECT_FALSE(Ticked(h, IDC_RELOC_FILES));
        Click(h, IDC_RELOC_FILES);
        EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
        ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        bShot = ce::agent::CaptureWindow(h, Artifact(L"reloc\\kind_page_1059.png"));
        PostClick(h, IDC_HDR_NEXT);
    });
    EXPECT_EQ(MODULE_END_NEXT, n);
    EXPECT_TRUE(bShot);
    EXPECT_EQ((DWORD)eRelocType_Folder, CCfg::RelocateType);
    EXPECT_EQ(1u, CCfg::RelocateFiles);
    EXPECT_EQ(0u, CCfg::RelocateUpdateRegistry);
    EXPECT_EQ(0u, CCfg::RelocateUpdateShortcuts);
    EXPECT_EQ(eRelocData_None, RelocRequest().nDataKind) << "the data fields are the data page's";
    EXPECT_TRUE(RelocRequest().strStopProgram.IsEmpty());

    // A stored kind outside the three selects nothing and Next waits for one.
    CCfg::RelocateType = 7;
    CDlg_Relloc_Params again;
    Run(again, IDD_RELOC_PARAMS, [](HWND h) {
        for (int id : {IDC_RELOC_KIND_APP, IDC_RELOC_KIND_DATA, IDC_RELOC_KIND_FOLDER})
            EXPECT_FALSE(Ticked(h, id));
        EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
        PostClick(h, IDC_HDR_CANCEL);
    });
    EXPECT_EQ(7u, CCfg::RelocateType) << "Cancel stores nothing";
}

// The data page: sizes in the labels, the kind without a folder unavailable,
// and what Next sets; its picture at 240x320.
TEST_F(RelocWizard, DataPageShowsSizesAndSetsTheKind)
{
    MakeTree();
    RegHelper::SetString(kSrc, kShellFolders, L"Cache", HKEY_CURRENT_USER);
    bool bShot = false;
    std::wstring ieLabel, almanookLabel;
    CDlg_Relloc_Params_Data dlg;
    g_on[IDD_RELOC_DATA] = [&](HWND h) {
        When(
            h,
            [h] { return Text(h, IDC_RELOC_DATA_FIRST + eRelocData_AlmanookCache).find(L"(") != std::wstring::npos; },
            [&, h] {
                EXPECT_FALSE(Enabled(h, IDC_RELOC_DATA_FIRST + eRelocData_AlmanookCache));
                ieLabel = Text(h, IDC_RELOC_DATA_FIRST + eRelocData_IECache);
                almanookLabel = Text(h, IDC_RELOC_DATA_FIRST + eRelocData_AlmanookCache);
                ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                bShot = ce::agent::CaptureWindow(h, Artifact(L"reloc\\data_page_1065.png"));
                Click(h, IDC_RELOC_DATA_FIRST + eRelocData_IECache);
                PostClick(h, IDC_HDR_NEXT);
            });
    };
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_TRUE(bShot);
    EXPECT_EQ(L"Internet Explorer cache (", ieLabel.substr(0, 25));
    EXPECT_NE(std::wstring::npos, ieLabel.find(L", 64 files, 3 folders)")) << Utf8(ieLabel);
    EXPECT_EQ(L"Almanook cache (N/A)", almanookLabel);
    EXPECT_EQ(CString(kSrc), RelocRequest().strSrc);
    EXPECT_EQ(eRelocData_IECache, RelocRequest().nDataKind);
    EXPECT_EQ(0, RelocRequest().strStopProgram.Right(13).CompareNoCase(L"\\iexplore.exe"));
    EXPECT_FALSE(RelocRequest().bAlmanookCache);
    RegHelper::DeleteKeyValue(kShellFolders, L"Cache", HKEY_CURRENT_USER);
}

// The application page: every installed application with its size and
// folder; one whose folder another shares is shown with "???" and cannot be
// chosen, one with a folder of its own becomes the source.
TEST_F(RelocWizard, AppPageListsAppsAndRefusesASharedFolder)
{
    const wchar_t kPrograms[] = L"\\Windows\\Start Menu\\Programs";
    const struct {
        const wchar_t* name;
        const wchar_t* folder;
        const wchar_t* exe;
    } apps[] = {
        {L"Seed Reloc Own", L"\\Program Files\\Seed Reloc Own", L"own.exe"},
        {L"Seed Reloc One", L"\\Program Files\\Seed Reloc Shared", L"one.exe"},
        {L"Seed Reloc Two", L"\\Program Files\\Seed Reloc Shared", L"two.exe"},
    };
    ::CreateDirectoryW(L"\\Windows\\Start Menu", nullptr);
    ::CreateDirectoryW(kPrograms, nullptr);
    for (const auto& a : apps) {
        const std::wstring key = std::wstring(L"Software\\Apps\\") + a.name,
                           exe = std::wstring(a.folder) + L"\\" + a.exe;
        ASSERT_TRUE(RegHelper::SetDWORD(1, key.c_str(), L"Instl", HKEY_LOCAL_MACHINE));
        RegHelper::SetString(a.folder, key.c_str(), L"InstallDir", HKEY_LOCAL_MACHINE);
        ::CreateDirectoryW(a.folder, nullptr);
        ASSERT_TRUE(WriteBytes(exe, std::string(3000, 'x')));
        ASSERT_TRUE(
            WriteBytes(std::wstring(kPrograms) + L"\\" + a.exe + L".lnk", ce::ShortcutText(L"\"" + exe + L"\"")));
    }
    WriteBytes(L"\\Program Files\\Seed Reloc Own\\data.bin", std::string(7000, 'd'));
    CCfg::AppUnstl_ListAppMgrOnly = 1;
    CCfg::AppUnstl_ListUninstalled = 1;

    CDlg_Relloc_Params_App dlg;
    std::map<std::wstring, std::wstring> shown;
    std::vector<bool> nextAfter;
    std::vector<std::wstring> srcAfter, nameAfter;
    g_on[IDD_RELOC_APP] = [&](HWND h) {
        When(
            h, [h] { return Enabled(h, IDC_HDR_CANCEL); },
            [&, h] {
                HWND list = dlg.m_wndList.m_hWnd;
                EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT)) << "nothing chosen yet";
                for (const auto& a : apps) {
                    int nRow = FindRow(list, a.name);
                    EXPECT_GE(nRow, 0) << Utf8(a.name);
                    if (nRow >= 0)
                        shown[a.name] = ItemText(list, nRow, 1) + L" | " + ItemText(list, nRow, 2);
                }
                // The shared folder, then the own one after it is let go.
                for (const wchar_t* name : {L"Seed Reloc One", L"Seed Reloc Own"}) {
                    for (int r = 0; r < dlg.m_wndList.GetItemCount(); ++r)
                        dlg.m_wndList.SetItemState(r, 0, LVIS_SELECTED);
                    dlg.m_wndList.SetItemState(FindRow(list, name), LVIS_SELECTED | LVIS_FOCUSED,
                                               LVIS_SELECTED | LVIS_FOCUSED);
                    nextAfter.push_back(Enabled(h, IDC_HDR_NEXT));
                    srcAfter.push_back((LPCWSTR)RelocRequest().strSrc);
                    nameAfter.push_back((LPCWSTR)RelocRequest().strAppName);
                }
                PostClick(h, IDC_HDR_NEXT);
            });
    };
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_EQ(L"9.76 KB | \\Program Files\\Seed Reloc Own", shown[L"Seed Reloc Own"]);
    EXPECT_EQ(L"2.92 KB | ??? \\Program Files\\Seed Reloc Shared", shown[L"Seed Reloc One"]);
    EXPECT_EQ(L"2.92 KB | ??? \\Program Files\\Seed Reloc Shared", shown[L"Seed Reloc Two"]);
    EXPECT_EQ((std::vector<bool>{false, true}), nextAfter);
    EXPECT_EQ((std::vector<std::wstring>{L"", L"\\Program Files\\Seed Reloc Own"}), srcAfter);
    EXPECT_EQ((std::vector<std::wstring>{L"Seed Reloc One", L"Seed Reloc Own"}), nameAfter);
    // What the page leaves for the next one, after its window is gone.
    EXPECT_EQ(L"\\Program Files\\Seed Reloc Own", std::wstring(RelocRequest().strSrc));
    EXPECT_EQ(L"Seed Reloc Own", std::wstring(RelocRequest().strAppName));
    for (const auto& a : apps) {
        RegHelper::DeleteKey((std::wstring(L"Software\\Apps\\") + a.name).c_str(), HKEY_LOCAL_MACHINE);
        ::DeleteFileW((std::wstring(kPrograms) + L"\\" + a.exe + L".lnk").c_str());
        RemoveTree(a.folder);
    }
}

namespace {

// The run dialog with a picture taken once the move is well under way.
class CRunWithPicture : public CDlg_Relocate {
public:
    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                DWORD dwValue2) override
    {
        CDlg_Relocate::Notify(pszText1, pszText2, dwPos, dwTotal, dwEvent, dwValue1, dwValue2);
        if (dwEvent == FSN_FSMOVE_FILE_END && dwPos >= 30 && !m_bShot) {
            ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            m_bShot = ce::agent::CaptureWindow(m_hWnd, Artifact(L"reloc\\run_1062_moving.png"));
            m_strStatusSeen = m_strMainStatus;
        }
    }
    bool m_bShot = false;
    CString m_strStatusSeen;
};

}  // namespace

// A folder moves whole, its registry references follow, and the rows, the
// bars' statuses and the report figures say so.
TEST_F(RelocWizard, RunMovesTheFolderAndRewritesItsReferences)
{
    MakeTree();
    const auto before = Snapshot(kSrc);
    ::CreateDirectoryW(kDst, nullptr);
    RegHelper::SetString(L"\\Reloc Wiz\\Data\\a\\exact.dat", kValueKey, L"Doc", HKEY_LOCAL_MACHINE);
    RegHelper::SetString(L"\\Reloc Wiz\\Database", kValueKey, L"Sibling", HKEY_LOCAL_MACHINE);
    CCfg::RelocateUpdateShortcuts = 0;
    RelocRequest().strSrc = kSrc;
    RelocRequest().strDest = kDst;
    FSMOVESTATS stats;
    CFSUtil::InitMoveStats(&stats);
    CRunWithPicture dlg;
    dlg.SetMoveStats(&stats);
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_TRUE(dlg.m_bShot);
    EXPECT_NE(-1, dlg.m_strStatusSeen.Find(L"Relocating files (")) << Utf8((LPCWSTR)dlg.m_strStatusSeen);
    EXPECT_TRUE(dlg.m_bSucceeded);
    EXPECT_EQ(
        (std::vector<std::wstring>{L"Move files: Done", L"Update the registry: Done", L"Finalize relocation: Done"}),
        m_boxes.rows);
    EXPECT_TRUE(m_boxes.Saw(L"Relocation completed successfully."));
    EXPECT_EQ(before, Snapshot(kMoved));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(kSrc));
    EXPECT_EQ(64u, stats.dwTotalFiles);
    EXPECT_EQ(64u, stats.dwFilesCopied);
    EXPECT_EQ(stats.qwTotalSize, stats.qwCopiedSize);
    CString str;
    RegHelper::GetString(str, kValueKey, L"Doc", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(CString(L"\\Reloc Wiz Dst\\Data\\a\\exact.dat"), str);
    RegHelper::GetString(str, kValueKey, L"Sibling", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(CString(L"\\Reloc Wiz\\Database"), str) << "a sibling is not below the base";
    EXPECT_GE(dlg.m_dwRegistryUpdated, 1u);
    EXPECT_FALSE(CCfg::m_bSoftResetPending) << "a folder needs no restart";
}

namespace {

int g_nWrites = 0;
BOOL FailFifthWrite(HANDLE hFile, const void* pData, DWORD dwSize, DWORD* pdwWritten, LPCWSTR)
{
    if (++g_nWrites == 5) {
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return ::WriteFile(hFile, pData, dwSize, pdwWritten, nullptr);
}

}  // namespace

// A write that fails part-way: the step fails, nothing is rewritten, the
// sources stay as they were and the destination keeps nothing of the move.
TEST_F(RelocWizard, AFailedMoveLeavesTheSourcesAndSaysSo)
{
    MakeTree();
    const auto before = Snapshot(kSrc);
    ::CreateDirectoryW(kDst, nullptr);
    RegHelper::SetString(L"\\Reloc Wiz\\Data\\one.dat", kValueKey, L"Doc", HKEY_LOCAL_MACHINE);
    g_nWrites = 0;
    CFSUtil::SetMoveWriteHookForTests(FailFifthWrite);
    RelocRequest().strSrc = kSrc;
    RelocRequest().strDest = kDst;
    FSMOVESTATS stats;
    CDlg_Relocate dlg;
    dlg.SetMoveStats(&stats);
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_FALSE(dlg.m_bSucceeded);
    EXPECT_EQ((std::vector<std::wstring>{L"Move files: Failed", L"Update the registry: Scheduled",
                                         L"Update shortcuts: Scheduled", L"Finalize relocation: Scheduled"}),
              m_boxes.rows);
    EXPECT_TRUE(m_boxes.Saw(L"Relocation did not complete successfully."));
    EXPECT_EQ(before, Snapshot(kSrc));
    EXPECT_TRUE(Snapshot(kDst).empty());
    CString str;
    RegHelper::GetString(str, kValueKey, L"Doc", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(CString(L"\\Reloc Wiz\\Data\\one.dat"), str);
}

// A file held open by another program stays: the page names it and why, the
// move is no success, and only the references to what moved follow it.
TEST_F(RelocWizard, AFileInUseMakesAPartialRelocation)
{
    MakeTree();
    ::CreateDirectoryW(kDst, nullptr);
    const std::wstring held = std::wstring(kSrc) + L"\\a\\exact.dat";
    RegHelper::SetString(held.c_str(), kValueKey, L"Held", HKEY_LOCAL_MACHINE);
    RegHelper::SetString(L"\\Reloc Wiz\\Data\\one.dat", kValueKey, L"Doc", HKEY_LOCAL_MACHINE);
    HANDLE h = ::CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CCfg::RelocateUpdateShortcuts = 0;
    RelocRequest().strSrc = kSrc;
    RelocRequest().strDest = kDst;
    FSMOVESTATS stats;
    CDlg_Relocate dlg;
    dlg.SetMoveStats(&stats);
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    ::CloseHandle(h);
    EXPECT_FALSE(dlg.m_bSucceeded);
    EXPECT_EQ((std::vector<std::wstring>{L"Move files: Partly done", L"Update the registry: Done",
                                         L"Finalize relocation: Done"}),
              m_boxes.rows);
    EXPECT_TRUE(m_boxes.Saw(L"Relocation was not complete: 1 of 64 files stayed in the old place"));
    EXPECT_TRUE(m_boxes.Saw(held + L" (in use by another program)"));
    EXPECT_FALSE(m_boxes.Saw(L"Relocation completed successfully."));
    EXPECT_EQ(std::string(131072, 'e'), ReadBytes(held));
    EXPECT_EQ(1u, Snapshot(kSrc).size()) << "only the held file stayed";
    CString str;
    RegHelper::GetString(str, kValueKey, L"Held", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(CString(held.c_str()), str);
    RegHelper::GetString(str, kValueKey, L"Doc", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(CString(L"\\Reloc Wiz Dst\\Data\\one.dat"), str);
}

// The browser cache: its setting follows the moved folder, the restart is
// asked for, and declining it leaves nothing for a later start to delete.
TEST_F(RelocWizard, DeclinedCacheRestartLeavesNothingToDelete)
{
    MakeTree();
    ::CreateDirectoryW(kDst, nullptr);
    CCfg::RelocateType = eRelocType_Data;
    CCfg::RelocateUpdateRegistry = CCfg::RelocateUpdateShortcuts = 0;
    RelocRequest().strSrc = kSrc;
    RelocRequest().strDest = kDst;
    RelocRequest().nDataKind = eRelocData_IECache;
    // The restart question is answered No.
    m_boxes.answers = {IDC_MSG_NO, IDC_MSG_CLOSE};
    RegHelper::SetGlobalDWORD(L"RebootMode", 0);
    CDlg_Relocate dlg;
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_TRUE(dlg.m_bSucceeded);
    EXPECT_TRUE(m_boxes.Saw(L"in order to finalize Internet Explorer cache relocation"));
    CString str;
    RegHelper::GetString(str, kShellFolders, L"Cache", HKEY_CURRENT_USER);
    EXPECT_EQ(CString(kMoved), str) << "the cache is where the move put it";
    DWORD dwMode = 9;
    RegHelper::GetGlobalDWORD(dwMode, L"RebootMode", 9);
    EXPECT_EQ(0u, dwMode);
    for (const wchar_t* value : {L"RelocSrc", L"RelocDst", RELOC_MOVED_SOURCE_VALUE}) {
        str = L"x";
        RegHelper::GetGlobalString(str, value, L"");
        EXPECT_TRUE(str.IsEmpty()) << Utf8(value);
    }
    EXPECT_FALSE(Snapshot(kMoved).empty());
    RegHelper::DeleteKeyValue(kShellFolders, L"Cache", HKEY_CURRENT_USER);
}

// The confirmation page shows its texts as they are, quotes and percent
// signs included.
TEST_F(RelocWizard, ConfirmationPageShowsItsText)
{
    CDlg_Relloc_Intro dlg;
    dlg.SetMessage(L"Move \"%s\" 100% to \"\\Card\"");
    dlg.SetTitles(L"Relocate", L"Confirm relocation");
    std::wstring shown;
    INT_PTR n = Run(dlg, IDD_RELOC_INTRO, [&](HWND h) {
        shown = Text(h, IDC_RELOC_INTRO_TEXT);
        PostClick(h, IDC_HDR_BACK);
    });
    EXPECT_EQ(MODULE_END_BACK, n);
    EXPECT_EQ(L"Move \"%s\" 100% to \"\\Card\"", shown);
}

// The data's program is asked to close and given time to, before its data
// moves; the move then goes ahead.
TEST_F(RelocWizard, RunClosesTheDataProgramFirst)
{
    MakeTree();
    ::CreateDirectoryW(kDst, nullptr);
    WindowHelper helper = StartWindowHelper(L"Reloc data owner");
    ASSERT_NE(nullptr, helper.window);
    CCfg::RelocateType = eRelocType_Data;
    CCfg::RelocateUpdateRegistry = CCfg::RelocateUpdateShortcuts = 0;
    RelocRequest().strSrc = kSrc;
    RelocRequest().strDest = kDst;
    RelocRequest().nDataKind = eRelocData_NetFrontCache;
    RelocRequest().strStopProgram = L"cewindowhelper.exe";
    CDlg_Relocate dlg;
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(helper.pi.hProcess, 0)) << "the program ended";
    EXPECT_FALSE(m_boxes.Saw(L"did not close when asked")) << "it closed by itself, nobody was asked to kill it";
    EXPECT_TRUE(dlg.m_bSucceeded);
    EXPECT_FALSE(Snapshot(kMoved).empty());
    helper.window = nullptr;
    StopWindowHelper(helper);
}

// Mail data: "AttsOnCard" tells where it went, the mail Today item is
// switched off (with a notice) only for a card, and a restart is pending.
TEST_F(RelocWizard, MailFinishesWithTheAttachmentSettingAndTheTodayItem)
{
    const wchar_t kToday[] = L"Software\\Microsoft\\Today\\Items\\\"Messaging\"";
    const wchar_t kInbox[] = L"Software\\Microsoft\\Inbox\\Settings";
    const wchar_t kCardDst[] = L"\\Storage Card\\Reloc Wiz Mail";
    const struct {
        const wchar_t* dest;
        DWORD todayBefore, todayAfter, attsOnCard;
        bool notice;
    } cases[] = {
        {kDst, 1, 1, 0, false},
        {kCardDst, 1, 0, 1, true},
        {kCardDst, 0, 0, 1, false},
    };
    CCfg::RelocateType = eRelocType_Data;
    CCfg::RelocateUpdateRegistry = CCfg::RelocateUpdateShortcuts = 0;
    ASSERT_NE(nullptr, CFSUtil::GetVolumeFIByName(L"Storage Card")) << "the test device has its card";
    for (const auto& c : cases) {
        MakeTree();
        ::CreateDirectoryW(c.dest, nullptr);
        RegHelper::SetDWORD(c.todayBefore, kToday, L"Enabled", HKEY_LOCAL_MACHINE);
        RegHelper::SetDWORD(7, kInbox, L"AttsOnCard", HKEY_CURRENT_USER);
        RelocRequest().Reset();
        RelocRequest().strSrc = kSrc;
        RelocRequest().strDest = c.dest;
        RelocRequest().nDataKind = eRelocData_Mail;
        CCfg::m_bSoftResetPending = FALSE;
        m_boxes.texts.clear();
        CDlg_Relocate dlg;
        EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal()) << Utf8(c.dest);
        EXPECT_TRUE(dlg.m_bSucceeded) << Utf8(c.dest);
        DWORD dw = 9;
        RegHelper::GetDWORD(dw, kInbox, L"AttsOnCard", HKEY_CURRENT_USER);
        EXPECT_EQ(c.attsOnCard, dw) << Utf8(c.dest);
        RegHelper::GetDWORD(dw, kToday, L"Enabled", HKEY_LOCAL_MACHINE);
        EXPECT_EQ(c.todayAfter, dw) << Utf8(c.dest);
        EXPECT_EQ(c.notice, m_boxes.Saw(L"has disabled your Messaging today screen item")) << Utf8(c.dest);
        EXPECT_TRUE(CCfg::m_bSoftResetPending) << Utf8(c.dest);
        RemoveTree(c.dest);
    }
    RegHelper::DeleteKey(kToday, HKEY_LOCAL_MACHINE);
    RegHelper::DeleteKeyValue(kInbox, L"AttsOnCard", HKEY_CURRENT_USER);
    CCfg::m_bSoftResetPending = FALSE;
}

// A data program that refuses the close request: it is stopped only when the
// user agrees; declined, the move step fails saying it runs and nothing moves.
TEST_F(RelocWizard, ProgramIgnoringCloseIsStoppedOnlyWhenTheUserAgrees)
{
    // A copy under a name of its own, so that no other window helper matches.
    const wchar_t kOwner[] = L"\\Reloc Wiz Owner.exe";
    ASSERT_TRUE(::CopyFileW(L"\\Windows\\cewindowhelper.exe", kOwner, FALSE));
    const DWORD dwOldWait = CDlg_Relocate::s_dwCloseWaitMs;
    CDlg_Relocate::s_dwCloseWaitMs = 1000;
    const struct {
        int answer;
        bool stopped;
        std::vector<std::wstring> rows;
    } cases[] = {
        {IDC_MSG_YES, true, {L"Move files: Done", L"Finalize relocation: Done"}},
        {IDC_MSG_NO, false, {L"Move files: Failed", L"Finalize relocation: Scheduled"}},
    };
    CCfg::RelocateType = eRelocType_Data;
    CCfg::RelocateUpdateRegistry = CCfg::RelocateUpdateShortcuts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopped ? "agreed" : "declined");
        MakeTree();
        const auto before = Snapshot(kSrc);
        ::CreateDirectoryW(kDst, nullptr);
        WindowHelper owner = StartWindowHelperAt(kOwner, L"Reloc stubborn owner", true);
        ASSERT_NE(nullptr, owner.window);
        RelocRequest().Reset();
        RelocRequest().strSrc = kSrc;
        RelocRequest().strDest = kDst;
        RelocRequest().nDataKind = eRelocData_NetFrontCache;
        RelocRequest().strStopProgram = L"Reloc Wiz Owner.exe";
        m_boxes = Boxes();
        m_boxes.answers = {c.answer, IDC_MSG_CLOSE};
        CDlg_Relocate dlg;
        EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
        EXPECT_TRUE(m_boxes.Saw(L"The program \"Reloc Wiz Owner.exe\" did not close when asked."));
        EXPECT_EQ(c.stopped, ::WaitForSingleObject(owner.pi.hProcess, 0) == WAIT_OBJECT_0);
        EXPECT_EQ(!c.stopped, m_boxes.Saw(L"\"Reloc Wiz Owner.exe\" is currently loaded in memory and running."));
        EXPECT_EQ(c.rows, m_boxes.rows);
        EXPECT_EQ(c.stopped, dlg.m_bSucceeded != FALSE);
        if (c.stopped) {
            EXPECT_EQ(before, Snapshot(kMoved));
        } else {
            EXPECT_EQ(before, Snapshot(kSrc)) << "the running program's data stays where it is";
            EXPECT_TRUE(Snapshot(kDst).empty());
        }
        ::TerminateProcess(owner.pi.hProcess, 0);
        owner.window = nullptr;
        StopWindowHelper(owner);
        RemoveTree(kSrcParent);
        RemoveTree(kDst);
    }
    CDlg_Relocate::s_dwCloseWaitMs = dwOldWait;
    ::DeleteFileW(kOwner);
}

// The kind-3 browser's cache: its three "User Prefs" values follow the moved
// folder, two in place and one added to the section, every other byte kept;
// a settings file that cannot be written is reported and left as it was.
TEST_F(RelocWizard, BrowserSettingsFollowTheMovedCache)
{
    const std::wstring ini = L"\\Application Data\\Opera\\opera.ini";
    const std::string before = "; browser settings\r\n"
                               "[User Prefs]\r\n"
                               "Cache Directory4=\\Reloc Wiz\\Data\\cache4\r\n"
                               "Opera Directory=\\Reloc Wiz\\Data\r\n"
                               "Colour=7\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "Home URL=keep me\r\n"
                               "Opera Directory=keep me";
    const std::string after = "; browser settings\r\n"
                              "[User Prefs]\r\n"
                              "Cache Directory4=\\Reloc Wiz Dst\\Data\\cache4\r\n"
                              "Opera Directory=\\Reloc Wiz Dst\\Data\r\n"
                              "Colour=7\r\n"
                              "\r\n"
                              "Home URL=\\Reloc Wiz Dst\\Data\\startpage\\home.ht\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "Home URL=keep me\r\n"
                              "Opera Directory=keep me";
    const std::string logPath = Utf8(Env(L"CE_DEVICE_DIR") + L"reloc_wizard_test.log");
    const struct {
        bool readOnly;
        const std::string& expected;
    } cases[] = {{false, after}, {true, before}};
    CCfg::RelocateType = eRelocType_Data;
    CCfg::RelocateUpdateRegistry = CCfg::RelocateUpdateShortcuts = 0;
    ::CreateDirectoryW(L"\\Application Data", nullptr);
    ::CreateDirectoryW(L"\\Application Data\\Opera", nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readOnly ? "read-only" : "writable");
        MakeTree();
        ::CreateDirectoryW(kDst, nullptr);
        ::SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(WriteBytes(ini, before));
        if (c.readOnly)
            ::SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY);
        const size_t nLogBefore = ReadBytes(Env(L"CE_DEVICE_DIR") + L"reloc_wizard_test.log").size();
        RelocRequest().Reset();
        RelocRequest().strSrc = kSrc;
        RelocRequest().strDest = kDst;
        RelocRequest().nDataKind = eRelocData_OperaCache;
        m_boxes = Boxes();
        CDlg_Relocate dlg;
        EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
        EXPECT_TRUE(dlg.m_bSucceeded) << "the data moved; the settings are the last step";
        EXPECT_EQ(c.expected, ReadBytes(ini));
        const std::string log = ReadBytes(Env(L"CE_DEVICE_DIR") + L"reloc_wizard_test.log").substr(nLogBefore);
        EXPECT_EQ(c.readOnly, log.find("Could not change .ini setting 'Cache Directory4'") != std::string::npos)
            << logPath;
        ::SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveTree(kSrcParent);
        RemoveTree(kDst);
    }
    RemoveTree(L"\\Application Data\\Opera");
}

// Every step state has its own picture in the program, for both screen kinds;
// a missing one would show the system's stock icon in the step list.
TEST(RelocStepIcons, EveryStateHasItsPicture)
{
    for (UINT id : {IDI_RELOC_SCHEDULED, IDI_RELOC_SCHEDULED_HI, IDI_RELOC_RUNNING, IDI_RELOC_RUNNING_HI,
                    IDI_RELOC_DONE, IDI_RELOC_DONE_HI, IDI_RELOC_FAILED, IDI_RELOC_FAILED_HI})
        EXPECT_NE(nullptr, ::FindResourceW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), RT_GROUP_ICON)) << id;
}
