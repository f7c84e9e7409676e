// The finder pages driven as a user would inside a throw-away device: the
// option pages' rules and stored blocks, deleting ticked duplicates (never
// a file whose bytes differ, never a group's last copy unasked), fixing
// shortcuts, and pictures of the results page.
#include <gtest/gtest.h>

#include "ActionReports.h"
#include "AppLog.h"
#include "Cfg.h"
#include "Dlg_File_Enumerator.h"
#include "Dlg_Finder_Params.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "FSUtil.h"
#include "RegHelper.h"
#include "ScreenMetrics.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"
#include "testkit/textfit.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace testkit;

std::map<UINT, std::function<void(HWND)>> g_on;
std::vector<std::wstring> g_boxTexts;  // texts of the message boxes, in order

void Write(const std::wstring& path, const std::string& bytes)
{
    for (size_t p = path.find(L'\\', 1); p != std::wstring::npos; p = path.find(L'\\', p + 1))
        ::CreateDirectoryW(path.substr(0, p).c_str(), NULL);
    ASSERT_TRUE(WriteBytes(path, bytes)) << Utf8(path);
}

std::wstring BoxText(HWND h)
{
    wchar_t buf[2048] = L"";
    ::GetDlgItemTextW(h, IDC_MSG_TEXT, buf, 2048);
    return buf;
}

// Every box of a kind answered with one button, its text kept.
void Answer(UINT box, int button)
{
    g_on[box] = [button](HWND h) {
        g_boxTexts.push_back(BoxText(h));
        PostClick(h, button);
    };
}

bool Listed(const CDlg_File_Enumerator& dlg) { return dlg.m_bFirstPaint && dlg.m_nTimer == 0 && !dlg.m_bBusy; }

// Runs a results page; act runs once its list is filled.
INT_PTR RunResults(CDlg_File_Enumerator& dlg, int nMode, const std::vector<DWORD>& block, std::function<void(HWND)> act)
{
    dlg.SetMode(nMode);
    dlg.SetOptions(block.data(), (int)block.size());
    g_on[IDD_FILE_ENUMERATOR] = [&dlg, act](HWND h) {
        When(
            h, [&dlg] { return Listed(dlg); }, [act, h] { act(h); });
    };
    return dlg.DoModal();
}

int RowOf(CDlg_File_Enumerator& dlg, const std::wstring& folder, const std::wstring& name)
{
    HWND list = dlg.m_lstResults.m_hWnd;
    for (int r = 0; r < ListView_GetItemCount(list); r++)
        if (ItemText(list, r, 0) == name && ItemText(list, r, 1) == folder)
            return r;
    return -1;
}

void Tick(CDlg_File_Enumerator& dlg, int row)
{
    ASSERT_GE(row, 0);
    ListView_SetCheckState(dlg.m_lstResults.m_hWnd, row, TRUE);
}

const DWORD kDupDefaults[] = {16, 0, 1, 0, 0, 1, 1, 0, 1};

class FinderDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WriteDeviceProfile(ScreenProfile(240, 320));
        std::wstring dev = Env(L"CE_DEVICE_DIR");
        AppLogStart((dev + L"finders_dialogs_test.log").c_str());
        RegHelper::SetSettingsRoot(L"Software\\FinderDialogTests");
        RegHelper::SetProfileName(L"Default");
        RegHelper::DeleteKey(L"Software\\FinderDialogTests", HKEY_LOCAL_MACHINE);
        CCfg::LoadSettings();
        CFSUtil::Initialize();
        ce::agent::SetDialogListener([](HWND h, UINT id) {
            auto it = g_on.find(id);
            if (it != g_on.end())
                it->second(h);
        });
    }
    static void TearDownTestSuite()
    {
        ce::agent::SetDialogListener(nullptr);
        CFSUtil::Finalize();
        RegHelper::DeleteKey(L"Software\\FinderDialogTests", HKEY_LOCAL_MACHINE);
        AppLogStop();
    }
    void SetUp() override
    {
        g_on.clear();
        g_boxTexts.clear();
        Answer(IDD_MSGBOX_NOTICE, IDC_MSG_CLOSE);
    }
    void TearDown() override { g_on.clear(); }
};

}  // namespace

TEST_F(FinderDialogs, OptionPagesLoadRuleAndStoreTheirBlocks)
{
    // Defaults of a fresh profile, as the pages show them.
    struct Case {
        std::function<CDlg_Finder_Params*()> make;
        UINT dialog;
        std::vector<DWORD> block;
    };
    const Case cases[] = {
        {[] { return new CDlg_DupFiles_Params; }, IDD_DUPFILES_PARAMS, {16, 0, 1, 0, 0, 1, 1, 0, 1}},
        {[] { return new CDlg_BadLinks_Params; }, IDD_BADLINKS_PARAMS, {0, 0}},
        {[] { return new CDlg_LargeFiles_Params; }, IDD_LARGEFILES_PARAMS, {10, 0, 0, 1, 1, 1, 1}},
        {[] { return new CDlg_LargeFolders_Params; }, IDD_LARGEFOLDERS_PARAMS, {10, 0, 0, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::unique_ptr<CDlg_Finder_Params> page(c.make());
        bool bothDisable = false, backDisabled = false;
        g_on[c.dialog] = [&](HWND h) {
            When(
                h, [h] { return IsWindowVisible(h) != FALSE; },
                [&, h] {
                    backDisabled = !IsWindowEnabled(GetDlgItem(h, IDC_HDR_BACK));
                    // Both locations skipped leaves nothing to search.
                    Tick(h, IDC_FP_SKIP_RAM, true);
                    Tick(h, IDC_FP_SKIP_STORAGE, true);
                    bothDisable = !IsWindowEnabled(GetDlgItem(h, IDC_HDR_NEXT));
                    Tick(h, IDC_FP_SKIP_STORAGE, false);
                    PostClick(h, IDC_HDR_NEXT);
                });
        };
        ASSERT_EQ(page->DoModal(), MODULE_END_NEXT);
        EXPECT_TRUE(bothDisable);
        EXPECT_TRUE(backDisabled);
        std::vector<DWORD> expected = c.block;
        expected[c.dialog == IDD_BADLINKS_PARAMS ? 0 : c.dialog == IDD_DUPFILES_PARAMS ? 3 : 2] = 1;  // RAM ticked
        EXPECT_EQ(std::vector<DWORD>(page->GetBlock(), page->GetBlock() + page->GetBlockSize()), expected);
    }
    EXPECT_EQ(CCfg::m_recDupFiles.DFE_SkiPRAM, 1u);
    EXPECT_EQ(CCfg::BLE_SkiPRAM, 1u);
    EXPECT_EQ(CCfg::m_recLargeFiles.LFE_SkiPRAM, 1u);
    EXPECT_EQ(CCfg::m_recLargeFolders.LFoE_SkiPRAM, 1u);
}

namespace {

// What a person finds wrong on a page as it stands: placement, clipped
// texts, and title band lines that run under the header icon or are cut.
std::vector<std::wstring> PageFaults(HWND h)
{
    std::vector<std::wstring> faults = PlacementFaults(h);
    for (const std::wstring& f : ClippedTexts(h))
        faults.push_back(f);
    for (const std::wstring& f : BlankControls(h))
        faults.push_back(f);
    std::vector<TITLEBANDTEXT> lines;
    if (!GetPaintedTitleLines(h, lines))
        return faults;
    RECT rc;
    ::GetClientRect(h, &rc);
    const int nIconLeft = rc.right - 34 * (IsHiResScreen() ? 2 : 1);
    for (const TITLEBANDTEXT& line : lines) {
        const std::wstring text = (LPCWSTR)line.strText;
        if (!text.empty() && line.rcRoom.right > nIconLeft)
            faults.push_back(L"title band \"" + text + L"\" runs under the header icon");
        if (!text.empty() && !line.bShortened) {
            std::wstring cut = ClippedPaintedText(h, L"title band", text, line.hFont, line.rcRoom, line.bWraps != 0);
            if (!cut.empty())
                faults.push_back(cut);
        }
    }
    return faults;
}

}  // namespace

// Each option page at 240x320, 320x240, 240x240 and 480x640: every control
// on the screen, in its page, clear of the others and reached by a tap; its
// text whole; the boxes read in the portrait order, by rows or by columns;
// Cancel and Next end the page when tapped.
TEST_F(FinderDialogs, OptionPagesFitEveryScreenShape)
{
    struct Kind {
        const wchar_t* name;
        std::function<CDlg_Finder_Params*()> make;
        UINT dialog;
        std::vector<int> boxes;  // as the portrait page lists them
    };
    const Kind kinds[] = {
        {L"duplicates",
         [] { return new CDlg_DupFiles_Params; },
         IDD_DUPFILES_PARAMS,
         {IDC_FP_STRICT_NAMES, IDC_FP_CRC, IDC_FP_SKIP_RAM, IDC_FP_SKIP_STORAGE, IDC_FP_SKIP_READONLY,
          IDC_FP_SKIP_SYSTEM, IDC_FP_SKIP_HIDDEN, IDC_FP_SKIP_ROM}},
        {L"shortcuts",
         [] { return new CDlg_BadLinks_Params; },
         IDD_BADLINKS_PARAMS,
         {IDC_FP_SKIP_RAM, IDC_FP_SKIP_STORAGE}},
        {L"large_files",
         [] { return new CDlg_LargeFiles_Params; },
         IDD_LARGEFILES_PARAMS,
         {IDC_FP_SKIP_STORAGE, IDC_FP_SKIP_RAM, IDC_FP_SKIP_ROM, IDC_FP_SKIP_SYSTEM, IDC_FP_SKIP_HIDDEN,
          IDC_FP_SKIP_READONLY}},
        {L"large_folders",
         [] { return new CDlg_LargeFolders_Params; },
         IDD_LARGEFOLDERS_PARAMS,
         {IDC_FP_SKIP_STORAGE, IDC_FP_SKIP_RAM, IDC_FP_SKIP_MOUNTS, IDC_FP_SKIP_ROM, IDC_FP_SKIP_SYSTEM,
          IDC_FP_SKIP_HIDDEN, IDC_FP_SKIP_READONLY}},
    };
    const SIZE shapes[] = {{240, 320}, {320, 240}, {240, 240}, {480, 640}};
    for (const SIZE& shape : shapes) {
        ASSERT_TRUE(WriteDeviceProfile(ScreenProfile(shape.cx, shape.cy)));
        const std::wstring shapeName = std::to_wstring(shape.cx) + L"x" + std::to_wstring(shape.cy);
        for (const Kind& kind : kinds) {
            for (int button : {IDC_HDR_CANCEL, IDC_HDR_NEXT}) {
                SCOPED_TRACE(
                    Utf8(std::wstring(kind.name) + L" at " + shapeName + L", tapping " + std::to_wstring(button)));
                std::unique_ptr<CDlg_Finder_Params> page(kind.make());
                bool tapped = false;
                g_on[kind.dialog] = [&, button](HWND h) {
                    When(
                        h,
                        [h] {
                            std::vector<TITLEBANDTEXT> lines;
                            return ::IsWindowVisible(h) && GetPaintedTitleLines(h, lines);
                        },
                        [&, h, button] {
                            if (button == IDC_HDR_CANCEL) {
                                for (const std::wstring& f : PageFaults(h))
                                    ADD_FAILURE() << Utf8(f);
                                const std::wstring order = ReadingOrderFault(h, kind.boxes);
                                if (!order.empty())
                                    ADD_FAILURE() << Utf8(order);
                                ce::agent::CaptureWindow(h, Artifact(L"shapes\\finder_" + std::wstring(kind.name) +
                                                                     L"_" + shapeName + L".png"));
                            }
                            tapped = TapAtCentre(::GetDlgItem(h, button));
                            // A button that cannot be tapped leaves the page open: end it here.
                            if (!tapped && ::IsWindow(h))
                                ce::agent::EndWith(h, -1);
                        });
                };
                const INT_PTR end = page->DoModal();
                EXPECT_TRUE(tapped) << "the button took no tap";
                EXPECT_EQ(button == IDC_HDR_CANCEL ? (INT_PTR)IDCANCEL : (INT_PTR)MODULE_END_NEXT, end);
            }
        }
    }
    WriteDeviceProfile(ScreenProfile(240, 320));
}

TEST_F(FinderDialogs, NumbersAreCheckedAndCRCOffTicksNames)
{
    // A count that does not parse keeps the large-folder page open.
    CDlg_LargeFolders_Params folders;
    bool stayed = false;
    g_on[IDD_LARGEFOLDERS_PARAMS] = [&](HWND h) {
        When(
            h, [h] { return IsWindowVisible(h) != FALSE; },
            [&, h] {
                SetDlgItemTextW(h, IDC_FP_COUNT, L"12x");
                Click(h, IDC_HDR_NEXT);
                stayed = IsWindow(h) && IsWindowVisible(h);
                SetDlgItemTextW(h, IDC_FP_COUNT, L"25");
                PostClick(h, IDC_HDR_NEXT);
            });
    };
    ASSERT_EQ(folders.DoModal(), MODULE_END_NEXT);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(CCfg::m_recLargeFolders.LFoE_MaxFolderCount, 25u);

    // Large files: a count below 2 disables Next at once.
    CDlg_LargeFiles_Params files;
    bool oneDisables = false;
    g_on[IDD_LARGEFILES_PARAMS] = [&](HWND h) {
        When(
            h, [h] { return IsWindowVisible(h) != FALSE; },
            [&, h] {
                SetDlgItemTextW(h, IDC_FP_COUNT, L"1");
                oneDisables = !IsWindowEnabled(GetDlgItem(h, IDC_HDR_NEXT));
                PostClick(h, IDC_HDR_CANCEL);
            });
    };
    EXPECT_EQ(files.DoModal(), IDCANCEL);
    EXPECT_TRUE(oneDisables);

    // Unticking CRC with names free ticks the names and says so.
    CDlg_DupFiles_Params dup;
    g_on[IDD_DUPFILES_PARAMS] = [&](HWND h) {
        When(
            h, [h] { return IsWindowVisible(h) != FALSE; },
            [&, h] {
                // Posted: the handler's message box runs its own loop.
                CheckDlgButton(h, IDC_FP_CRC, BST_UNCHECKED);
                PostClick(h, IDC_FP_CRC);
                When(
                    h, [] { return !g_boxTexts.empty(); },
                    [h] {
                        EXPECT_EQ(IsDlgButtonChecked(h, IDC_FP_STRICT_NAMES), (UINT)BST_CHECKED);
                        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_FP_SKIP_ROM)));
                        PostClick(h, IDC_HDR_NEXT);
                    });
            });
    };
    ASSERT_EQ(dup.DoModal(), MODULE_END_NEXT);
    ASSERT_EQ(g_boxTexts.size(), 1u);
    EXPECT_NE(g_boxTexts[0].find(L"strict file name checking will be turned ON"), std::wstring::npos);
    EXPECT_EQ(dup.GetBlock()[1], 1u);
    EXPECT_EQ(dup.GetBlock()[2], 0u);
}

TEST_F(FinderDialogs, DeletingTickedDuplicatesKeepsACopyOfEach)
{
    const std::wstring base = L"\\My Documents\\dups";
    const std::string three(3000, 'a'), two(2000, 'b'), other(5000, 'o');
    Write(base + L"\\one\\a.bin", three);
    Write(base + L"\\two\\a copy.bin", three);
    Write(base + L"\\three\\a 100%.bin", three);
    Write(base + L"\\one\\b.bin", two);
    Write(base + L"\\two\\b.bin", two);
    Write(base + L"\\one\\unique.bin", other);
    Write(base + L"\\one\\tiny.txt", "tiny");  // under the 16 bytes compared

    CDlg_File_Enumerator dlg;
    bool shot = false;
    std::vector<std::wstring> afterRows;
    size_t rowsBefore = 0;
    Answer(IDD_MSGBOX_YESNOALL, IDC_MSG_YESTOALL);
    Answer(IDD_MSGBOX_DONTSHOW, IDC_MSG_NO);  // the group's last copy: keep it
    INT_PTR end = RunResults(dlg, eFinderDupFiles, std::vector<DWORD>(std::begin(kDupDefaults), std::end(kDupDefaults)),
                             [&](HWND h) {
                                 shot = ce::agent::CaptureWindow(h, Artifact(L"finders\\results_mode1.png"));
                                 rowsBefore = ListTexts(dlg.m_lstResults.m_hWnd).size();
                                 // Open folder from empty space opens the first entry's folder.
                                 SendMessageW(h, WM_COMMAND, ID_FE_OPEN_FOLDER, 0);
                                 // The copies of the first group, and the whole second group.
                                 Tick(dlg, RowOf(dlg, base + L"\\two", L"a copy.bin"));
                                 Tick(dlg, RowOf(dlg, base + L"\\three", L"a 100%.bin"));
                                 Tick(dlg, RowOf(dlg, base + L"\\one", L"b.bin"));
                                 Tick(dlg, RowOf(dlg, base + L"\\two", L"b.bin"));
                                 SendMessageW(h, WM_COMMAND, ID_FE_DELETE_SELECTED, 0);
                                 afterRows = ListTexts(dlg.m_lstResults.m_hWnd, 1);
                                 PostClick(h, IDC_HDR_NEXT);
                             });
    EXPECT_EQ(end, MODULE_END_NEXT);
    EXPECT_TRUE(shot);
    // The explorer got the folder as one quoted argument, blanks and all.
    const std::string explored = "program started\tfexplore.exe\t\"\\My Documents\\dups\\";
    EXPECT_TRUE(PumpUntil([&] {
        for (const std::string& line : DeviceEvents("program started"))
            if (line.rfind(explored, 0) == 0 && line.back() == '"')
                return true;
        return false;
    })) << "no explorer started on a folder of the list";
    EXPECT_EQ(ReadBytes(base + L"\\one\\a.bin"), three);
    EXPECT_FALSE(FileExists(base + L"\\two\\a copy.bin"));
    EXPECT_FALSE(FileExists(base + L"\\three\\a 100%.bin"));
    EXPECT_EQ(ReadBytes(base + L"\\one\\unique.bin"), other);
    // Both copies of the second group were ticked: the one deleted last would
    // have been the group's last copy, and the user kept it.
    bool oneB = FileExists(base + L"\\one\\b.bin"), twoB = FileExists(base + L"\\two\\b.bin");
    EXPECT_NE(oneB, twoB);
    EXPECT_EQ(ReadBytes(base + (oneB ? L"\\one\\b.bin" : L"\\two\\b.bin")), two);

    ASSERT_EQ(dlg.m_arrDeleted.GetSize(), 3);
    std::vector<std::wstring> deleted;
    for (int k = 0; k < 3; k++)
        deleted.push_back((LPCWSTR)dlg.m_arrDeleted[k]);
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<std::wstring>{base + (oneB ? L"\\two\\b.bin" : L"\\one\\b.bin"),
                                                  base + L"\\three\\a 100%.bin", base + L"\\two\\a copy.bin"}));
    EXPECT_EQ(dlg.m_qwReclaimed, 3000u + 3000u + 2000u);
    ULONGLONG qwSum = 0;
    for (ULONGLONG q : dlg.m_arrDeletedSizes)
        qwSum += q;
    EXPECT_EQ(qwSum, dlg.m_qwReclaimed);
    // The deleted rows left the list together.
    EXPECT_EQ(afterRows.size() + 3, rowsBefore);

    CDlg_Report rep;
    FillDupFilesReport(rep, dlg);
    ASSERT_EQ(rep.GetRowCount(), 5 + 3);
    EXPECT_STREQ(rep.GetRow(3).strValue, L"3");
    // One count of one walk: the notice and the report name the same number
    // of files scanned, the file too small to be compared among them.
    EXPECT_GT(dlg.m_nScanned, (int)dlg.m_DupEnum.GetCount());
    EXPECT_STREQ(rep.GetRow(0).strValue, std::to_wstring(dlg.m_nScanned).c_str());
    auto notice = std::find_if(g_boxTexts.begin(), g_boxTexts.end(),
                               [](const std::wstring& t) { return t.find(L" files were scanned") != std::wstring::npos; });
    ASSERT_NE(notice, g_boxTexts.end());
    EXPECT_EQ(0u, notice->find(std::to_wstring(dlg.m_nScanned) + L" files were scanned")) << Utf8(*notice);
    for (int k = 0; k < 3; k++)
        EXPECT_STREQ(rep.GetRow(5 + k).strValue, dlg.m_arrDeleted[k]);
}

TEST_F(FinderDialogs, SizeOnlyMatchIsNeverDeleted)
{
    const std::wstring base = L"\\My Documents\\sizeonly";
    Write(base + L"\\x\\same.dat", std::string(4000, 'x'));
    Write(base + L"\\y\\same.dat", std::string(4000, 'y'));
    CDlg_File_Enumerator dlg;
    Answer(IDD_MSGBOX_DONTSHOW, IDC_MSG_YES);
    std::vector<DWORD> block(std::begin(kDupDefaults), std::end(kDupDefaults));
    block[1] = 1;  // names
    block[2] = 0;  // no CRC
    RunResults(dlg, eFinderDupFiles, block, [&](HWND h) {
        Tick(dlg, RowOf(dlg, base + L"\\y", L"same.dat"));
        SendMessageW(h, WM_COMMAND, ID_FE_DELETE_SELECTED, 0);
        PostClick(h, IDC_HDR_NEXT);
    });
    EXPECT_EQ(ReadBytes(base + L"\\y\\same.dat"), std::string(4000, 'y'));
    EXPECT_EQ(dlg.m_arrDeleted.GetSize(), 0);
    bool refused = false;
    for (auto& t : g_boxTexts)
        refused = refused || t.find(L"differ from its master") != std::wstring::npos;
    EXPECT_TRUE(refused);
}

TEST_F(FinderDialogs, FixingSelectedShortcuts)
{
    Write(L"\\Temp\\apps\\my game\\game.exe", "g");
    Write(L"\\Windows\\Start Menu\\Programs\\game.lnk", "23#\\Temp\\apps\\my game\\game.exe");
    Write(L"\\Windows\\Start Menu\\Programs\\gone.lnk", "13#\\Temp\\gone.exe");
    CDlg_File_Enumerator dlg;
    bool shot = false;
    Answer(IDD_MSGBOX_YESNOALL, IDC_MSG_YES);
    RunResults(dlg, eFinderBadLinks, {0, 0}, [&](HWND h) {
        shot = ce::agent::CaptureWindow(h, Artifact(L"finders\\results_mode2.png"));
        SendMessageW(h, WM_COMMAND, ID_FE_SELECT_ALL, 0);
        SendMessageW(h, WM_COMMAND, ID_FE_FIX_SELECTED, 0);
        PostClick(h, IDC_HDR_NEXT);
    });
    EXPECT_TRUE(shot);
    EXPECT_EQ(ReadBytes(L"\\Windows\\Start Menu\\Programs\\game.lnk"), "29#\"\\Temp\\apps\\my game\\game.exe\"");
    EXPECT_EQ(ReadBytes(L"\\Windows\\Start Menu\\Programs\\gone.lnk"), "13#\\Temp\\gone.exe");
    ASSERT_EQ(dlg.m_arrFixed.GetSize(), 1);
    EXPECT_GE(dlg.m_nInvalidLinks, 2);
    EXPECT_GE(dlg.m_nFixableLinks, 1);
    // The unfixable one was named in its own box.
    bool named = false;
    for (auto& t : g_boxTexts)
        named = named || t.find(L"gone.lnk\" cannot be automatically fixed") != std::wstring::npos;
    EXPECT_TRUE(named);
}

// A failed fix is shown even after "Don't show again" was ticked on it once.
TEST_F(FinderDialogs, FailedFixShowsDespiteAStoredAnswer)
{
    Write(L"\\Temp\\apps\\my tool\\tool.exe", "t");
    Write(L"\\Windows\\Start Menu\\Programs\\tool.lnk", "27#\\Temp\\apps\\my tool\\tool.exe");
    // The fix writes beside the shortcut first: a folder in that place fails it.
    ::CreateDirectoryW(L"\\Windows\\Start Menu\\Programs\\tool.lnk.new", NULL);
    RegHelper::SetProfileDWORD(L"DS12", IDOK);
    CDlg_File_Enumerator dlg;
    Answer(IDD_MSGBOX_DONTSHOW, IDC_MSG_YES);
    RunResults(dlg, eFinderBadLinks, {0, 0}, [&](HWND h) {
        int row = RowOf(dlg, L"\\Windows\\Start Menu\\Programs", L"tool.lnk");
        Tick(dlg, row);
        SendMessageW(h, WM_COMMAND, ID_FE_FIX_SELECTED, 0);
        PostClick(h, IDC_HDR_NEXT);
    });
    ::RemoveDirectoryW(L"\\Windows\\Start Menu\\Programs\\tool.lnk.new");
    RegHelper::SetProfileDWORD(L"DS12", 0xFFFFFFFF);
    EXPECT_EQ(dlg.m_arrFixed.GetSize(), 0);
    bool told = false;
    for (auto& t : g_boxTexts)
        told = told || t.find(L"tool.lnk\" unsuccessfull") != std::wstring::npos;
    EXPECT_TRUE(told) << "the failed fix was not shown";
    ::DeleteFileW(L"\\Windows\\Start Menu\\Programs\\tool.lnk");
}

// The page that taps Cancel at a chosen comparison, as a user's tap arrives
// while the page shows its progress: the stop lands there however fast the
// files are read.
class CTapCancelAt : public CDlg_File_Enumerator {
public:
    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                DWORD dwValue2) override
    {
        CDlg_File_Enumerator::Notify(pszText1, pszText2, dwPos, dwTotal, dwEvent, dwValue1, dwValue2);
        if (dwEvent == FSN_DUP_COMPARE_PAIR && ++m_nPairs == m_nTapAtPair) {
            m_bTapped = m_bBusy && ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_HDR_CANCEL));
            PostClick(m_hWnd, IDC_HDR_CANCEL);
            ::PumpMessages();
        }
    }
    int m_nPairs = 0;
    int m_nTapAtPair = 0;
    bool m_bTapped = false;
};

TEST_F(FinderDialogs, CancelDuringTheComparisonListsWhatWasFound)
{
    // Many files of one size keep the comparison busy long enough to stop it.
    const std::wstring base = L"\\My Documents\\many";
    Write(base + L"\\f0000.bin", std::string(20000, 'm'));
    for (int i = 1; i < 1500; i++) {
        wchar_t name[32];
        swprintf(name, 32, L"\\f%04d.bin", i);
        ASSERT_TRUE(WriteBytes(base + name, std::string(20000, 'm')));
    }
    CTapCancelAt dlg;
    dlg.m_nTapAtPair = 40;
    bool cancelUsable = false;
    int rows = 0;
    dlg.SetMode(eFinderDupFiles);
    std::vector<DWORD> block(std::begin(kDupDefaults), std::end(kDupDefaults));
    dlg.SetOptions(block.data(), (int)block.size());
    g_on[IDD_FILE_ENUMERATOR] = [&](HWND h) {
        When(
            h, [&dlg] { return Listed(dlg); },
            [&, h] {
                rows = ListView_GetItemCount(dlg.m_lstResults.m_hWnd);
                cancelUsable = IsWindowEnabled(GetDlgItem(h, IDC_HDR_CANCEL)) != FALSE;
                PostClick(h, IDC_HDR_CANCEL);
            });
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.m_bTapped);
    EXPECT_TRUE(cancelUsable);
    // The first file's pass was cut short at the tap: the master and the
    // copies compared before it are listed, none after it.
    EXPECT_EQ(rows, dlg.m_nTapAtPair);
    EXPECT_EQ((int)dlg.m_DupEnum.dwDuplicates + 1, rows);
}

namespace {

int IndexOf(const CStringArray& arr, const std::wstring& text)
{
    for (int k = 0; k < arr.GetSize(); k++)
        if (text == (LPCWSTR)arr[k])
            return k;
    return -1;
}

bool Descending(const std::vector<ULONGLONG>& sizes) { return std::is_sorted(sizes.rbegin(), sizes.rend()); }

}  // namespace

TEST_F(FinderDialogs, LargeFilesAndFoldersListLargestFirstWithShares)
{
    const std::wstring base = L"\\My Documents\\sizes";
    Write(base + L"\\small\\s.bin", std::string(70000, 's'));
    Write(base + L"\\big\\b.bin", std::string(900000, 'b'));
    Write(base + L"\\big\\inner\\m.bin", std::string(400000, 'm'));

    CDlg_File_Enumerator files;
    std::vector<std::wstring> shares;
    RunResults(files, eFinderLargeFiles, {10000, 0, 0, 1, 1, 1, 1}, [&](HWND h) {
        shares = ListTexts(files.m_lstResults.m_hWnd, 2);
        PostClick(h, IDC_HDR_NEXT);
    });
    EXPECT_TRUE(Descending(files.m_arrListedSizes));
    int b = IndexOf(files.m_arrListed, base + L"\\big\\b.bin"),
        m = IndexOf(files.m_arrListed, base + L"\\big\\inner\\m.bin"),
        s = IndexOf(files.m_arrListed, base + L"\\small\\s.bin");
    ASSERT_GE(b, 0);
    EXPECT_TRUE(b < m && m < s);
    EXPECT_EQ(files.m_arrListedSizes[m], 400000u);
    ASSERT_EQ(shares.size(), (size_t)files.m_arrListed.GetSize());
    for (const std::wstring& t : shares)
        EXPECT_TRUE(t == L"N/A" || (t.size() > 4 && t.back() == L'%' && t[t.size() - 4] == L'.')) << Utf8(t);

    // The report's rows of a listed file: where it is, its sizes and its shares.
    CDlg_Report rep;
    FillLargeFilesReport(rep, files);
    const std::wstring path = base + L"\\big\\inner\\m.bin";
    int r = 0;
    while (r < rep.GetRowCount() &&
           std::wstring((LPCWSTR)rep.GetRow(r).strValue) != L"Location: " + base + L"\\big\\inner")
        r++;
    ASSERT_LT(r + 4, rep.GetRowCount());
    EXPECT_STREQ(rep.GetRow(r).strItem, L"File: m.bin");
    EXPECT_NE(std::wstring((LPCWSTR)rep.GetRow(r + 1).strValue).find(L"(400000 bytes)"), std::wstring::npos);
    const std::wstring onDisk = L"(" + std::to_wstring(CFSUtil::GetFileSizeOnDisk(path.c_str())) + L" bytes)";
    EXPECT_NE(std::wstring((LPCWSTR)rep.GetRow(r + 2).strValue).find(onDisk), std::wstring::npos);
    CDlg_Report expected;
    expected.AddPercentRow(L"", CFSUtil::GetFilePercentOfVolume(path.c_str(), TRUE, TRUE), L"", eRepSuccess);
    expected.AddPercentRow(L"", CFSUtil::GetFilePercentOfTotalStorage(path.c_str()), L"", eRepSuccess);
    EXPECT_STREQ(rep.GetRow(r + 3).strValue, expected.GetRow(0).strValue);
    EXPECT_STREQ(rep.GetRow(r + 4).strValue, expected.GetRow(1).strValue);

    CDlg_File_Enumerator folders;
    RunResults(folders, eFinderLargeFolders, {10000, 0, 0, 1, 1, 1, 1, 1}, [&](HWND h) { PostClick(h, IDC_HDR_NEXT); });
    EXPECT_TRUE(Descending(folders.m_arrListedSizes));
    int big = IndexOf(folders.m_arrListed, base + L"\\big"), small = IndexOf(folders.m_arrListed, base + L"\\small");
    ASSERT_GE(big, 0);
    ASSERT_GE(small, 0);
    EXPECT_EQ(folders.m_arrListedSizes[big], 1300000u);
    EXPECT_EQ(folders.m_arrListedSizes[small], 70000u);
    EXPECT_EQ(folders.m_FolderEnum.GetItem(big).dwFiles, 2u);
    EXPECT_EQ(folders.m_FolderEnum.GetItem(big).dwSubFolders, 1u);
}
