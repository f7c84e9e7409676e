// The storage tool dialogs driven as a user would: the volume chooser over a
// device with several cards, the Scan Disk options page and run on cards with
// lost clusters, and the Defragment page on fragmented and damaged cards. The
// cards come from make_cards.py; verify_cards.py checks them afterwards with
// fsck.fat, mtools and its own FAT reader.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Cfg.h"
#include "DlgMsgBoxBase.h"
#include "Dlg_ChooseVolume.h"
#include "Dlg_Defragment.h"
#include "Dlg_BadSectors.h"
#include "Dlg_BadSectors_Params.h"
#include "Dlg_FragStatus.h"
#include "Dlg_Format.h"
#include "Dlg_Slack.h"
#include "Dlg_Slack_Report.h"
#include "Dlg_ScanDisk.h"
#include "Dlg_ScanDisk_Params.h"
#include "Dsk.h"
#include "StorageSettings.h"
#include "FATHelper.h"
#include "FSUtil.h"
#include "ModuleDlgFrame.h"
#include "RegHelper.h"
#include "ScreenRotation.h"
#include "ce/agent.h"
#include "ce/shell.h"
#include "tests/title_band_faults.h"
#include "testkit/canvas.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/test_device.h"
#include "testkit/textfit.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testkit;

// Message dialogs of the shell: notice (853), yes/no with "don't show" (1011),
// five buttons (1013), and their buttons.
const UINT kNoticeBox = 853, kConfirmBox = 1011, kYesNoAllBox = 1013;
const int kBoxClose = 1045, kBoxYes = 1046, kBoxNo = 1049, kBoxText = 1047, kBoxYesToAll = 1051;
// Whole lines a list that follows a run shows at once.
const int kLinesShown = 3;

std::wstring Cards() { return HostPath(Env(L"STORAGE_CARDS")); }
std::wstring Card(const wchar_t* img) { return Cards() + L"\\" + img; }
std::wstring Pristine(const wchar_t* img) { return Cards() + L"\\pristine\\" + img; }

// A picture of the dialog as it is on screen, children painted.
bool Shot(HWND h, const wchar_t* name)
{
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return ce::agent::CaptureWindow(h, Artifact(name));
}

std::string g_baseProfile;

// The device's screen: the profile is read on every query.
void SetScreen(int w, int h)
{
    WriteBytes(Env(L"CE_DEVICE_DIR") + L"profile.ini", g_baseProfile + "\r\n" + ScreenProfile(w, h));
}

// Per-test reactions to the dialogs that appear, by template id.
std::map<UINT, std::function<void(HWND)>> g_on;
std::vector<UINT> g_seen;

int RowImage(HWND list, int row)
{
    LVITEMW it = {};
    it.mask = LVIF_IMAGE;
    it.iItem = row;
    ListView_GetItem(list, &it);
    return it.iImage;
}

bool Contains(const std::vector<std::wstring>& rows, const std::wstring& text)
{
    return std::find(rows.begin(), rows.end(), text) != rows.end();
}

// What a progress bar puts on screen: its text and how many pixels of its
// inner area show shades of green (the chooser's free share) and the text's colour.
struct BarPicture {
    std::wstring text;
    int nGreen = 0, nText = 0;
};

BarPicture PictureOfBar(HWND hBar, COLORREF crText)
{
    BarPicture pic;
    pic.text = ce::agent::ReadControl(GetParent(hBar), GetDlgCtrlID(hBar)).text;
    RECT rc;
    GetClientRect(hBar, &rc);
    CCanvas c(rc.right, rc.bottom);
    SendMessageW(hBar, WM_PRINTCLIENT, (WPARAM)c.m_dc, PRF_CLIENT);
    for (int y = 3; y < rc.bottom - 3; ++y)
        for (int x = 3; x < rc.right - 3; ++x) {
            COLORREF cr = c.At(x, y);
            pic.nGreen += GetRValue(cr) == 0 && GetBValue(cr) == 0 && GetGValue(cr) > 0;
            pic.nText += cr == crText;
        }
    return pic;
}

int Count(UINT id) { return (int)std::count(g_seen.begin(), g_seen.end(), id); }

// The Scan Disk settings as the program's store keeps them.
void StoreScanDisk(const SCANDISKSETTINGS& rec) { CCfg::m_recScanDisk = rec; }

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

std::string Join(const std::vector<std::wstring>& rows)
{
    std::string s;
    for (auto& r : rows)
        s += Narrow(r) + "\n";
    return s;
}

class StorageDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::wstring dev = Env(L"CE_DEVICE_DIR");
        g_baseProfile = ReadBytes(Cards() + L"\\profile.ini");
        ASSERT_FALSE(g_baseProfile.empty());
        SetScreen(240, 320);
        for (const wchar_t* m :
             {L"\\Storage Card", L"\\Lost Verify",  L"\\Lost Repair", L"\\Lost Keep",  L"\\Lost Stop",
              L"\\Frag Card",    L"\\Frag UI",      L"\\Frag Turn",   L"\\Cross Card", L"\\FileStore",
              L"\\Net Share",    L"\\Dots Verify",  L"\\Dots Ask",    L"\\Dots Auto",  L"\\FS Twelve",
              L"\\FS Sixteen",   L"\\FS ThirtyTwo", L"\\FS Item",     L"\\FS Cross",   L"\\Bad Two",
              L"\\Bad One",      L"\\Bad Write"})
            CreateDirectoryW(m, nullptr);
        DeleteFileW((dev + L"storage_dialogs_test.log").c_str());
        AppLogStart((dev + L"storage_dialogs_test.log").c_str());

        // Settings and remembered answers of this test stay under a root of its
        // own: the device registry outlives other tests, which may leave theirs.
        RegHelper::SetSettingsRoot(L"Software\\StorageDialogTests");
        RegHelper::SetProfileName(L"Default");
        RegHelper::DeleteKey(L"Software\\StorageDialogTests", HKEY_LOCAL_MACHINE);
        CCfg::LoadSettings();
        CCfg::UseSafeMode = 0;
        CDsk::Refresh();
        CFATHelper::Reset();
        CFATHelper::SetSectorIO(NULL);
        CFSUtil::Initialize();
        ce::agent::SetDialogListener([](HWND h, UINT id) {
            g_seen.push_back(id);
            auto it = g_on.find(id);
            if (it != g_on.end())
                it->second(h);
        });
    }
    static void TearDownTestSuite()
    {
        ce::agent::SetDialogListener(nullptr);
        CFSUtil::Finalize();
        CDsk::Finalize();
        RegHelper::DeleteKey(L"Software\\StorageDialogTests", HKEY_LOCAL_MACHINE);
        AppLogStop();
    }
    void SetUp() override
    {
        g_on.clear();
        g_seen.clear();
        SetScreen(240, 320);
    }
    void TearDown() override
    {
        g_on.clear();
        // A test that turned the screen leaves it upright for the next.
        RotateScreen(0);
        SetScreen(240, 320);
    }
};

// ------------------------------------------------------------------ volume chooser

TEST_F(StorageDialogs, ChooserOffersTheVolumesOfEachMode)
{
    const std::vector<std::wstring> raw = {
        L"Storage Card", L"Lost Verify", L"Lost Repair", L"Lost Keep", L"Lost Stop", L"Frag Card", L"Frag UI",
        L"Frag Turn",    L"Cross Card",  L"Dots Verify", L"Dots Ask",  L"Dots Auto", L"FS Twelve", L"FS Sixteen",
        L"FS ThirtyTwo", L"FS Item",     L"FS Cross",    L"Bad Two",   L"Bad One",   L"Bad Write"};
    struct Case {
        DWORD mode;
        bool fileStore, network, ram, checkBoxes;
    } const cases[] = {
        {1, true, false, false, true},  {2, true, false, false, true},  {3, false, false, false, true},
        {4, true, false, false, false}, {5, true, true, false, true},   {6, true, true, true, false},
        {7, false, false, false, true}, {8, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        CDlg_ChooseVolume dlg;
        dlg.SetMode(c.mode);
        std::vector<std::wstring> rows;
        DWORD exStyle = 0;
        int firstImage = -1;
        std::vector<std::wstring> recordNames;
        bool rowColors = false;
        g_on[IDD_CHOOSE_VOLUME] = [&](HWND h) {
            When(
                h, [&] { return dlg.m_bFirstPaint && dlg.m_nTimer == 0; },
                [&, h] {
                    HWND list = GetDlgItem(h, IDC_CV_LIST);
                    rows = ListTexts(list);
                    exStyle = ListView_GetExtendedListViewStyle(list);
                    firstImage = rows.empty() ? -1 : RowImage(list, 0);
                    // Each row's record names the volume Next hands back.
                    for (size_t i = 0; i < rows.size(); ++i) {
                        DWORD dwIndex = dlg.m_lstVolumes.GetItemData((int)i);
                        FATINFO* fi = dwIndex == (DWORD)-1 ? nullptr : CFSUtil::GetVolumeFI((int)dwIndex);
                        recordNames.push_back(dwIndex == (DWORD)-1       ? L"RAM"
                                              : fi && fi->m_pszMountName ? fi->m_pszMountName
                                                                         : L"?");
                    }
                    rowColors = dlg.m_lstVolumes.HasRowColors() && dlg.m_lstVolumes.GetRowColor(0) == 0xFFF3DF &&
                                dlg.m_lstVolumes.GetRowColor(1) == 0xFFFFFF;
                    PostClick(h, IDC_HDR_CANCEL);
                });
        };
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        std::set<std::wstring> expected(raw.begin(), raw.end());
        if (c.fileStore)
            expected.insert(L"FileStore");
        if (c.network)
            expected.insert(L"Net Share");
        if (c.ram) {
            expected.insert(L"RAM");
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(L"RAM", rows[0]) << "the RAM row comes first";
            EXPECT_EQ(3, firstImage);
        }
        EXPECT_EQ(expected, std::set<std::wstring>(rows.begin(), rows.end())) << Join(rows);
        EXPECT_EQ(c.checkBoxes, (exStyle & LVS_EX_CHECKBOXES) != 0);
        EXPECT_EQ(rows, recordNames) << "item values index the volumes of their rows";
        EXPECT_TRUE(rowColors);
        CStringArray chosen;
        EXPECT_FALSE(dlg.GetSelectedVolumes(chosen)) << "no choice was made";
    }
}

// Every header and row icon of these pages is one of the program's own, at
// the size its screen uses; a missing one would fall back to a stock icon.
TEST_F(StorageDialogs, PagesFindTheirHeaderAndRowIcons)
{
    struct Pair {
        UINT lo, hi;
        const char* what;
    } const pairs[] = {
        {847, 1021, "raw device row"},    {848, 849, "file store row"},  {852, 850, "network drive row"},
        {1050, 1051, "RAM row"},          {907, 906, "information row"}, {909, 910, "success row"},
        {918, 917, "error row"},          {1037, 1036, "warning row"},   {897, 898, "Defragment header"},
        {1089, 1090, "Scan Disk header"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        HICON lo = (HICON)LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(p.lo), IMAGE_ICON, 16, 16, 0);
        HICON hi = (HICON)LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(p.hi), IMAGE_ICON, 32, 32, 0);
        EXPECT_NE(nullptr, lo) << p.lo;
        EXPECT_NE(nullptr, hi) << p.hi;
        if (lo)
            DestroyIcon(lo);
        if (hi)
            DestroyIcon(hi);
    }
}

TEST_F(StorageDialogs, ChooserHandsBackTheTickedVolumesInListOrder)
{
    CDlg_ChooseVolume dlg;
    dlg.SetMode(eChooseVolume_Defragment);
    bool nextAfterSelect = true, nextAfterTick = false, backEnabled = true;
    std::wstring hint;
    BarPicture usage;
    g_on[IDD_CHOOSE_VOLUME] = [&](HWND h) {
        When(
            h, [&] { return dlg.m_bFirstPaint && dlg.m_nTimer == 0; },
            [&, h] {
                HWND list = GetDlgItem(h, IDC_CV_LIST);
                int frag = FindRow(list, L"Frag Card"), card = FindRow(list, L"Storage Card");
                // Selecting a row is not choosing it in a several-volume mode.
                SelectRow(list, frag);
                nextAfterSelect = ce::agent::ReadControl(h, IDC_HDR_NEXT).enabled;
                hint = ce::agent::ReadControl(h, IDC_CV_USAGE).text;
                // A tap on the row shows the volume's usage.
                RECT rcRow = {};
                ListView_GetItemRect(list, frag, &rcRow, LVIR_LABEL);
                NMITEMACTIVATE tap = {};
                tap.hdr = {list, (UINT_PTR)IDC_CV_LIST, (UINT)NM_CLICK};
                tap.iItem = frag;
                tap.ptAction = {(rcRow.left + rcRow.right) / 2, (rcRow.top + rcRow.bottom) / 2};
                SendMessageW(h, WM_NOTIFY, IDC_CV_LIST, (LPARAM)&tap);
                usage = PictureOfBar(GetDlgItem(h, IDC_CV_USAGE), RGB(255, 255, 255));
                Shot(h, L"chooser_usage_bar.png");
                ListView_SetCheckState(list, frag, TRUE);
                ListView_SetCheckState(list, card, TRUE);
                nextAfterTick = ce::agent::ReadControl(h, IDC_HDR_NEXT).enabled;
                backEnabled = ce::agent::ReadControl(h, IDC_HDR_BACK).enabled;
                PostClick(h, IDC_HDR_NEXT);
            });
    };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_FALSE(nextAfterSelect);
    EXPECT_TRUE(nextAfterTick);
    EXPECT_FALSE(backEnabled);
    EXPECT_EQ(L"Choose from the list above", hint);
    // The tapped card's usage: its free share in green, its size and free share written across it.
    EXPECT_NE(std::wstring::npos, usage.text.find(L"% free")) << Narrow(usage.text);
    EXPECT_GT(usage.nGreen, 100);
    EXPECT_GT(usage.nText, 10) << "the text is drawn on the bar";
    CStringArray chosen;
    ASSERT_TRUE(dlg.GetSelectedVolumes(chosen));
    // In list order, which is the order of the volume list.
    std::vector<std::wstring> got, order;
    for (int i = 0; i < chosen.GetSize(); ++i)
        got.push_back((LPCWSTR)chosen[i]);
    for (int i = 0; i < CFSUtil::GetVolumeCount(); ++i) {
        std::wstring m = CFSUtil::GetVolumeFI(i)->m_pszMountName;
        if (m == L"Frag Card" || m == L"Storage Card")
            order.push_back(m);
    }
    EXPECT_EQ(order, got);
    ASSERT_EQ(2u, dlg.m_arrSelectedIndexes.size());
    EXPECT_EQ(order[0], std::wstring(CFSUtil::GetVolumeFI((int)dlg.m_arrSelectedIndexes[0])->m_pszMountName));
}

TEST_F(StorageDialogs, ChooserSingleModeTakesTheSelectedRowAndRamIsTheRoot)
{
    CDlg_ChooseVolume dlg;
    dlg.SetMode(eChooseVolume_Benchmark);
    bool nextBefore = true;
    g_on[IDD_CHOOSE_VOLUME] = [&](HWND h) {
        When(
            h, [&] { return dlg.m_bFirstPaint && dlg.m_nTimer == 0; },
            [&, h] {
                HWND list = GetDlgItem(h, IDC_CV_LIST);
                nextBefore = ce::agent::ReadControl(h, IDC_HDR_NEXT).enabled;
                SelectRow(list, 0);
                PostClick(h, IDC_HDR_NEXT);
            });
    };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_FALSE(nextBefore);
    CStringArray chosen;
    ASSERT_TRUE(dlg.GetSelectedVolumes(chosen));
    ASSERT_EQ(1, (int)chosen.GetSize());
    EXPECT_EQ(L"\\", std::wstring((LPCWSTR)chosen[0]));
    EXPECT_EQ((DWORD)-1, dlg.m_arrSelectedIndexes[0]);
}

// Header buttons in one row along the bottom, Cancel, Back, Next, inside the
// dialog, in both screen shapes; pictures of the chooser are kept.
TEST_F(StorageDialogs, ChooserAndScanDiskLayOutPortraitAndLandscape)
{
    struct Case {
        int w, h;
        const wchar_t* shot;
    } const cases[] = {{240, 320, L"dialogs_choose_volume_240x320.png"},
                       {320, 240, L"dialogs_choose_volume_320x240.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SetScreen(c.w, c.h);
        CDlg_ScanDisk dlg;
        dlg.SetVolume(L"Storage Card");
        RECT client = {};
        ce::agent::ControlState cancel, back, next, start, bar, list;
        g_on[IDD_SCANDISK] = [&](HWND h) {
            // The start timer enables the buttons only after its pump.
            When(
                h,
                [&, h] {
                    return dlg.m_bFirstPaint && dlg.m_nTimer == 0 && IsWindowEnabled(GetDlgItem(h, IDC_HDR_CANCEL));
                },
                [&, h] {
                    GetClientRect(h, &client);
                    cancel = ce::agent::ReadControl(h, IDC_HDR_CANCEL);
                    back = ce::agent::ReadControl(h, IDC_HDR_BACK);
                    next = ce::agent::ReadControl(h, IDC_HDR_NEXT);
                    start = ce::agent::ReadControl(h, IDC_SD_START);
                    bar = ce::agent::ReadControl(h, IDC_SD_PROGRESS);
                    list = ce::agent::ReadControl(h, IDC_SD_EVENTS);
                    PostClick(h, IDC_HDR_CANCEL);
                });
        };
        ASSERT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_EQ(c.w, client.right);
        for (const auto* s : {&cancel, &back, &next, &start, &bar, &list}) {
            EXPECT_TRUE(s->visible);
            EXPECT_GE(s->rect.left, 0);
            EXPECT_LE(s->rect.right, client.right);
            EXPECT_LE(s->rect.bottom, client.bottom);
        }
        EXPECT_EQ(cancel.rect.top, back.rect.top);
        EXPECT_EQ(back.rect.top, next.rect.top);
        EXPECT_LE(cancel.rect.right, back.rect.left);
        EXPECT_LE(back.rect.right, next.rect.left);
        EXPECT_LE(start.rect.bottom, next.rect.top);
        EXPECT_LE(list.rect.bottom, bar.rect.top);
        EXPECT_GT(client.bottom - next.rect.bottom, -1);
        EXPECT_LT(client.bottom - next.rect.bottom, 12) << "the header row sits at the bottom edge";

        CDlg_ChooseVolume chooser;
        chooser.SetMode(eChooseVolume_Defragment);
        g_on[IDD_CHOOSE_VOLUME] = [&](HWND h) {
            When(
                h, [&] { return chooser.m_bFirstPaint && chooser.m_nTimer == 0; },
                [&, h] {
                    EXPECT_TRUE(Shot(h, c.shot));
                    PostClick(h, IDC_HDR_CANCEL);
                });
        };
        EXPECT_EQ(IDCANCEL, chooser.DoModal());
    }
}

// The volume chooser, the Scan Disk options and run pages, the Defragment
// and the Format pages at every screen shape, as they open: each control on
// the screen and inside its page, none over another, whole and reached by a
// tap at its centre, the title band clear of the icon; Cancel answers a tap.
TEST_F(StorageDialogs, PagesFitEveryScreenShapeAndCancelAnswersATap)
{
    struct Page {
        const wchar_t* name;
        UINT dialog;
        std::function<INT_PTR(std::function<bool(HWND)>&)> run;  // sets when the page has settled
    };
    const Page pages[] = {
        {L"choose_volume", IDD_CHOOSE_VOLUME,
         [](std::function<bool(HWND)>& ready) {
             CDlg_ChooseVolume dlg;
             dlg.SetMode(eChooseVolume_Defragment);
             ready = [&dlg](HWND) { return dlg.m_bFirstPaint && dlg.m_nTimer == 0; };
             return dlg.DoModal();
         }},
        {L"scandisk_options", IDD_SCANDISK_PARAMS,
         [](std::function<bool(HWND)>& ready) {
             CDlg_ScanDisk_Params dlg;
             ready = [](HWND) { return true; };
             return dlg.DoModal();
         }},
        {L"scandisk", IDD_SCANDISK,
         [](std::function<bool(HWND)>& ready) {
             CDlg_ScanDisk dlg;
             dlg.SetVolume(L"Storage Card");
             ready = [&dlg](HWND h) {
                 return dlg.m_bFirstPaint && dlg.m_nTimer == 0 && IsWindowEnabled(GetDlgItem(h, IDC_HDR_CANCEL));
             };
             return dlg.DoModal();
         }},
        {L"defragment", IDD_DEFRAGMENT,
         [](std::function<bool(HWND)>& ready) {
             CDlg_Defragment dlg;
             dlg.SetVolume(L"Frag UI");
             ready = [&dlg](HWND h) {
                 return dlg.m_bVolumeOpened && dlg.m_nTimer == 0 && IsWindowEnabled(GetDlgItem(h, IDC_DEFRAG_START));
             };
             return dlg.DoModal();
         }},
        {L"format", IDD_FORMAT,
         [](std::function<bool(HWND)>& ready) {
             CDlg_Format dlg;
             dlg.SetVolume(L"Storage Card");
             ready = [](HWND h) { return SendDlgItemMessageW(h, IDC_FMT_TYPE, CB_GETCOUNT, 0, 0) == 3; };
             return dlg.DoModal();
         }},
    };
    for (const ScreenShape& shape : kScreenShapes) {
        SetScreen(shape.width, shape.height);
        UpdateHiResFlag();
        for (const Page& page : pages) {
            SCOPED_TRACE(Utf8(std::wstring(page.name) + L" at " + shape.name));
            std::function<bool(HWND)> ready;
            bool tapped = false;
            g_on[page.dialog] = [&](HWND h) {
                When(
                    h, [&, h] { return ready && ready(h) && TitleBandPainted(h); },
                    [&, h] {
                        for (const std::wstring& f : PageProblems(h))
                            ADD_FAILURE() << Utf8(f);
                        for (const std::wstring& f : TitleBandFaults(h))
                            ADD_FAILURE() << Utf8(f);
                        EXPECT_TRUE(Shot(h, (L"shapes\\" + std::wstring(page.name) + L"_" + shape.name + L".png").c_str()));
                        tapped = TapAtCentre(GetDlgItem(h, IDC_HDR_CANCEL));
                        if (!tapped && IsWindow(h))
                            ce::agent::EndWith(h, -1);
                    });
            };
            EXPECT_EQ(IDCANCEL, page.run(ready));
            EXPECT_TRUE(tapped) << "Cancel took no tap";
            g_on.erase(page.dialog);
        }
    }
    SetScreen(240, 320);
    UpdateHiResFlag();
}

// ------------------------------------------------------------------ Scan Disk options

TEST_F(StorageDialogs, ScanDiskOptionsFollowVerifyOnlyAndWriteTheBlockOnNext)
{
    struct Case {
        const char* name;
        bool untickVerifyOnly;
        int end;
    } const cases[] = {{"next", true, MODULE_END_NEXT}, {"cancel", true, IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values the page does not show pass through unchanged.
        StoreScanDisk({1, 1, 0, 1, 1, 0});
        CDlg_ScanDisk_Params dlg;
        bool fixEnabledAtStart = true, discardEnabledAtStart = true, fixTicked = false;
        bool fixEnabledAfter = false, discardEnabledAfter = false, backEnabled = true;
        g_on[IDD_SCANDISK_PARAMS] = [&](HWND h) {
            fixEnabledAtStart = ce::agent::ReadControl(h, IDC_SD_AUTO_FIX).enabled;
            discardEnabledAtStart = ce::agent::ReadControl(h, IDC_SD_DISCARD_LOST).enabled;
            fixTicked = ce::agent::ReadControl(h, IDC_SD_AUTO_FIX).check == BST_CHECKED;
            backEnabled = ce::agent::ReadControl(h, IDC_HDR_BACK).enabled;
            if (c.untickVerifyOnly)
                ce::agent::SetCheck(h, IDC_SD_VERIFY_ONLY, BST_UNCHECKED);
            fixEnabledAfter = ce::agent::ReadControl(h, IDC_SD_AUTO_FIX).enabled;
            discardEnabledAfter = ce::agent::ReadControl(h, IDC_SD_DISCARD_LOST).enabled;
            ce::agent::SetCheck(h, IDC_SD_VERBOSE_UI, BST_CHECKED);
            PostClick(h, c.end == MODULE_END_NEXT ? IDC_HDR_NEXT : IDC_HDR_CANCEL);
        };
        ASSERT_EQ(c.end, dlg.DoModal());
        EXPECT_FALSE(fixEnabledAtStart);
        EXPECT_FALSE(discardEnabledAtStart);
        EXPECT_TRUE(fixTicked) << "a greyed box keeps its tick";
        EXPECT_TRUE(fixEnabledAfter);
        EXPECT_TRUE(discardEnabledAfter);
        EXPECT_FALSE(backEnabled);
        const SCANDISKSETTINGS& r = CCfg::m_recScanDisk;
        SCANDISKSETTINGS expected =
            c.end == MODULE_END_NEXT ? SCANDISKSETTINGS{0, 1, 0, 1, 1, 1} : SCANDISKSETTINGS{1, 1, 0, 1, 1, 0};
        EXPECT_EQ(0, memcmp(&expected, &r, sizeof r))
            << r.ScanDisk_VerifyOnly << r.ScanDisk_AutoFix << r.ScanDisk_DiscardLostClusters
            << r.ScanDisk_VerboseErrorReporting << r.ScanDisk_DumpLostInvalidClusters << r.ScanDisk_VerboseUI;
        // The checker runs with what the page stored.
        const SCANDISKSETTINGS& o = StorageSettings().ScanDisk;
        static_assert(sizeof o == sizeof expected, "the record and the store hold the same seven values");
        EXPECT_EQ(0, memcmp(&expected, &o, sizeof o))
            << o.ScanDisk_VerifyOnly << o.ScanDisk_AutoFix << o.ScanDisk_DiscardLostClusters
            << o.ScanDisk_VerboseErrorReporting << o.ScanDisk_DumpLostInvalidClusters << o.ScanDisk_VerboseUI;
    }
}

// ------------------------------------------------------------------ Scan Disk runs

struct ScanResult {
    INT_PTR end = 0;
    std::vector<std::wstring> rows;
    // Rows the list's edge cuts as the run leaves it (CellsCutAtTheEdge).
    std::vector<std::wstring> cut;
    std::vector<int> images;
    bool buttonsAtInit = true;
    bool written = false;
    LONG lostFound = -1;
    int barPos = -1;  // after the check, on the page
};

// Opens the dialog for a volume, starts the check, answers Yes to the start
// warning, waits until the dialog is ready again and leaves with Next.
template <class Dlg>
ScanResult RunScan(Dlg& dlg, const wchar_t* volume)
{
    ScanResult r;
    dlg.SetVolume(volume);
    g_on[IDD_SCANDISK] = [&](HWND h) {
        r.buttonsAtInit =
            ce::agent::ReadControl(h, IDC_SD_START).enabled || ce::agent::ReadControl(h, IDC_HDR_NEXT).enabled;
        When(
            h,
            [&dlg, h] {
                return dlg.m_bFirstPaint && dlg.m_nTimer == 0 && IsWindowEnabled(GetDlgItem(h, IDC_SD_START));
            },
            [&, h] {
                PostClick(h, IDC_SD_START);
                When(
                    h, [&dlg] { return !dlg.m_bRunning && dlg.m_lstEvents.GetItemCount() > 0; },
                    [&, h] {
                        r.rows = ListTexts(GetDlgItem(h, IDC_SD_EVENTS));
                        r.cut = CellsCutAtTheEdge(GetDlgItem(h, IDC_SD_EVENTS));
                        r.barPos = (int)SendMessageW(GetDlgItem(h, IDC_SD_PROGRESS), PBM_GETPOS, 0, 0);
                        for (size_t i = 0; i < r.rows.size(); ++i)
                            r.images.push_back(RowImage(GetDlgItem(h, IDC_SD_EVENTS), (int)i));
                        PostClick(h, IDC_HDR_NEXT);
                    });
            });
    };
    g_on[kConfirmBox] = [](HWND h) { PostClick(h, kBoxYes); };
    g_on[kNoticeBox] = [](HWND h) { PostClick(h, kBoxClose); };
    r.end = dlg.DoModal();
    r.written = dlg.IsVolumeModified() != FALSE;
    r.lostFound = dlg.m_ScanDisk.GetCounter(SDC_LOST_FOUND);
    return r;
}

TEST_F(StorageDialogs, ScanDiskVerifyOnlyReportsLostClustersAndWritesNothing)
{
    StoreScanDisk({1, 1, 1, 0, 0, 0});
    CDlg_ScanDisk dlg;
    ScanResult r = RunScan(dlg, L"Lost Verify");
    EXPECT_EQ(MODULE_END_NEXT, r.end);
    EXPECT_FALSE(r.buttonsAtInit) << "nothing reacts before the first paint";
    EXPECT_TRUE(Contains(r.rows, L"Checking volume \"Lost Verify\"...")) << Join(r.rows);
    EXPECT_TRUE(Contains(r.rows, L"Number of lost clusters found: 3")) << Join(r.rows);
    EXPECT_TRUE(Contains(r.rows, L"Finished.")) << Join(r.rows);
    EXPECT_FALSE(Contains(r.rows, L"Lost clusters discarded: 3 of 3, failed: 0"));
    EXPECT_EQ(3, r.lostFound);
    EXPECT_EQ(100, r.barPos) << "a finished check leaves a full bar";
    EXPECT_FALSE(r.written);
    EXPECT_EQ(ReadBytes(Pristine(L"lost_verify.img")), ReadBytes(Card(L"lost_verify.img")))
        << "a verify-only check leaves the card byte for byte";
}

// The log lines a check writes.
class CLogLines : public IAppLogListener {
public:
    CLogLines() { AppLogAddListener(this); }
    ~CLogLines() override { AppLogRemoveListener(this); }
    BOOL OnLogLine(DWORD, LPCWSTR pszLine) override
    {
        m_lines.push_back(pszLine);
        return TRUE;
    }
    int With(const wchar_t* fragment) const
    {
        return (int)std::count_if(m_lines.begin(), m_lines.end(),
                                  [&](const std::wstring& l) { return l.find(fragment) != std::wstring::npos; });
    }
    std::vector<std::wstring> m_lines;
};

// The stored settings for verbose error reporting and the cluster lists reach
// the check: each lost cluster is logged as it is found, and the list after
// the search; off, neither is. Stopping at the first error stays off: the
// three lost clusters are all found.
TEST_F(StorageDialogs, ScanDiskLogsFindingsAsTheStoredSettingsAsk)
{
    for (DWORD on : {1u, 0u}) {
        SCOPED_TRACE(on);
        StoreScanDisk({1, 1, 1, on, on, 0});
        CLogLines log;
        CDlg_ScanDisk dlg;
        ScanResult r = RunScan(dlg, L"Lost Verify");
        EXPECT_EQ(3, r.lostFound);
        EXPECT_EQ(on ? 3 : 0, log.With(L"marked as used in FAT (0x")) << "verbose error reporting";
        EXPECT_EQ(1, log.With(on ? L"Verbose error reporting: ON" : L"Verbose error reporting: OFF"));
        // The card's lost chain is clusters 3000 to 3002; the chain's own dump
        // writes its last one "[3002:EOC]", the list of lost clusters "[3002]".
        EXPECT_EQ(on ? 1 : 0, log.With(L"[3002]")) << "the lost-cluster list";
        EXPECT_EQ(1, log.With(on ? L"Dump lost/invalid cluster chains: ON" : L"Dump lost/invalid cluster chains: OFF"));
        EXPECT_EQ(1, log.With(L"Abort on first error: OFF"));
    }
}

TEST_F(StorageDialogs, ScanDiskRepairsWithTheOptionsOfThePage)
{
    struct Case {
        const wchar_t* volume;
        DWORD discard;
        const wchar_t* summary;
    } const cases[] = {
        {L"Lost Repair", 1, L"Lost clusters discarded: 3 of 3, failed: 0"},
        {L"Lost Keep", 0, L"Lost chains recovered: 1 of 1, failed: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.volume));
        // Repair without asking; the dialog switches abort-on-first-error off.
        StoreScanDisk({0, 1, c.discard, 0, 0, 1});
        CDlg_ScanDisk dlg;
        ScanResult r = RunScan(dlg, c.volume);
        EXPECT_EQ(MODULE_END_NEXT, r.end);
        EXPECT_TRUE(Contains(r.rows, c.summary)) << Join(r.rows);
        EXPECT_TRUE(Contains(r.rows, L"Finished.")) << Join(r.rows);
        EXPECT_TRUE(r.written) << "the caller recommends a soft reset";
        EXPECT_EQ(100, r.barPos) << "a finished check leaves a full bar";
        EXPECT_EQ(0, Count(kYesNoAllBox)) << "automatic fixing asks nothing";
    }
}

// Stop taps the start button while the check runs: the user confirms, the
// checker stops, and nothing is repaired.
class CStopScanDlg : public CDlg_ScanDisk {
public:
    LONG OnEvent(DWORD dwCode, LPCWSTR t1, LPCWSTR t2, DWORD a, DWORD b, DWORD c, DWORD d) override
    {
        if (dwCode == SCANDISK_EVENT_CHECK_FATS && !m_bTapped) {
            m_bTapped = true;
            m_bStartEnabledWhileRunning = m_btnStart.IsWindowEnabled() != FALSE;
            m_bNextEnabledWhileRunning = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_HDR_NEXT)) != FALSE;
            PostClick(m_hWnd, IDC_SD_START);
        }
        return CDlg_ScanDisk::OnEvent(dwCode, t1, t2, a, b, c, d);
    }
    bool m_bTapped = false;
    bool m_bStartEnabledWhileRunning = false;
    bool m_bNextEnabledWhileRunning = true;
};

TEST_F(StorageDialogs, ScanDiskStopEndsTheRunningCheckBeforeAnyRepair)
{
    StoreScanDisk({0, 1, 1, 0, 0, 0});
    CStopScanDlg dlg;
    ScanResult r = RunScan(dlg, L"Lost Stop");
    EXPECT_EQ(MODULE_END_NEXT, r.end);
    EXPECT_TRUE(dlg.m_bStartEnabledWhileRunning) << "the start button turns into Stop";
    EXPECT_FALSE(dlg.m_bNextEnabledWhileRunning) << "the dialog cannot end during a check";
    EXPECT_TRUE(Contains(r.rows, L"Aborted by user...")) << Join(r.rows);
    EXPECT_FALSE(Contains(r.rows, L"Lost clusters discarded: 3 of 3, failed: 0")) << Join(r.rows);
    EXPECT_EQ(2, Count(kConfirmBox)) << "start warning and stop question";
    EXPECT_EQ(1, Count(kNoticeBox)) << "the stop notice";
    EXPECT_NE(0u, dlg.m_ScanDisk.GetResult() & SCANDISK_USER_ABORT);
    EXPECT_EQ(0, r.barPos) << "a stopped check does not read as done";
    EXPECT_FALSE(r.written);
    EXPECT_EQ(ReadBytes(Pristine(L"lost_stop.img")), ReadBytes(Card(L"lost_stop.img")));
}

// Rows holding every fragment given.
int RowsWith(const std::vector<std::wstring>& rows, std::initializer_list<const wchar_t*> fragments)
{
    return (int)std::count_if(rows.begin(), rows.end(), [&](const std::wstring& row) {
        for (const wchar_t* f : fragments)
            if (row.find(f) == std::wstring::npos)
                return false;
        return true;
    });
}

// The card has SUB's "." and SUB\DEEP's ".." pointing elsewhere and an
// orphaned two-part long name in the root.
TEST_F(StorageDialogs, ScanDiskVerifyOnlyReportsWrongDotEntriesAndOrphanedLongNames)
{
    StoreScanDisk({1, 0, 1, 0, 0, 1});
    CDlg_ScanDisk dlg;
    ScanResult r = RunScan(dlg, L"Dots Verify");
    EXPECT_EQ(MODULE_END_NEXT, r.end);
    EXPECT_EQ(1, RowsWith(r.rows, {L"Wrong '.' entry in folder", L"SUB'"})) << Join(r.rows);
    EXPECT_EQ(1, RowsWith(r.rows, {L"Wrong '..' entry in folder", L"DEEP'", L"instead of"})) << Join(r.rows);
    EXPECT_EQ(1, RowsWith(r.rows, {L"Orphaned long-name entries in folder '\\': 2"})) << Join(r.rows);
    EXPECT_EQ(0, RowsWith(r.rows, {L"Fixed"})) << Join(r.rows);
    // Findings are warning rows; the checker's steps information rows.
    ASSERT_EQ(r.rows.size(), r.images.size());
    for (size_t i = 0; i < r.rows.size(); ++i) {
        bool finding = RowsWith({r.rows[i]}, {L"Wrong"}) + RowsWith({r.rows[i]}, {L"Orphaned"}) > 0;
        if (finding) {
            EXPECT_EQ(eScanRow_Warning, r.images[i]) << Narrow(r.rows[i]);
        } else if (r.rows[i] == L"Checking FAT copies...") {
            EXPECT_EQ(eScanRow_Info, r.images[i]);
        }
    }
    EXPECT_TRUE(dlg.m_lstEvents.HasRowColors());
    EXPECT_EQ(0, Count(kYesNoAllBox)) << "a verify-only check asks no repair question";
    EXPECT_FALSE(r.written);
    EXPECT_EQ(ReadBytes(Pristine(L"dots_verify.img")), ReadBytes(Card(L"dots_verify.img")));
}

// The same damage plus FAT copies that differ, repaired: once answering each
// kind's first question with "Yes to all", once with automatic fixing. The
// cards are checked by fsck.fat afterwards.
TEST_F(StorageDialogs, ScanDiskRepairsFatCopiesDotEntriesAndOrphanedLongNames)
{
    struct Case {
        const wchar_t* volume;
        DWORD autoFix;
        int questions;  // FAT copies, dot entries (two, one box), long name
    } const cases[] = {
        {L"Dots Ask", 0, 3},
        {L"Dots Auto", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.volume));
        g_seen.clear();
        StoreScanDisk({0, c.autoFix, 1, 0, 0, 1});
        std::vector<std::wstring> asked;
        CDlg_ScanDisk dlg;
        g_on[kYesNoAllBox] = [&](HWND h) {
            asked.push_back(ce::agent::ReadControl(h, kBoxText).text);
            PostClick(h, kBoxYesToAll);
        };
        ScanResult r = RunScan(dlg, c.volume);
        EXPECT_EQ(MODULE_END_NEXT, r.end);
        EXPECT_EQ(c.questions, Count(kYesNoAllBox));
        if (c.questions) {
            EXPECT_EQ(1, RowsWith(asked, {L"copies of the FAT differ"})) << Join(asked);
            EXPECT_EQ(1, RowsWith(asked, {L"entry of folder", L"to cluster"})) << Join(asked);
            EXPECT_EQ(1, RowsWith(asked, {L"Delete 2 orphaned long-name entries in folder '\\'"})) << Join(asked);
        }
        EXPECT_EQ(1, RowsWith(r.rows, {L"FAT copies repaired, sectors rewritten: 1"})) << Join(r.rows);
        EXPECT_EQ(1, RowsWith(r.rows, {L"Fixed the '.' entry of folder", L"SUB'"})) << Join(r.rows);
        EXPECT_EQ(1, RowsWith(r.rows, {L"Fixed the '..' entry of folder", L"DEEP'"})) << Join(r.rows);
        EXPECT_EQ(1, RowsWith(r.rows, {L"Deleted 2 orphaned long-name entries in folder '\\'."})) << Join(r.rows);
        EXPECT_EQ(0, RowsWith(r.rows, {L"Failed"})) << Join(r.rows);
        EXPECT_TRUE(Contains(r.rows, L"Finished.")) << Join(r.rows);
        EXPECT_TRUE(r.written);
        EXPECT_EQ(2, dlg.m_ScanDisk.GetCounter(SDC_DOT_ENTRIES_FIXED));
        EXPECT_EQ(1, dlg.m_ScanDisk.GetCounter(SDC_LFN_RUNS_DELETED));
    }
}

// ------------------------------------------------------------------ Defragment

TEST_F(StorageDialogs, DefragmentUnattendedDefragmentsAndEndsByItself)
{
    CDlg_Defragment dlg;
    dlg.SetVolume(L"Frag Card");
    dlg.m_bUnattended = TRUE;
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0u, g_seen.size() - Count(IDD_DEFRAGMENT)) << "an unattended run shows no box";
    EXPECT_EQ(4u, dlg.m_statsBefore.m_dwFragmentedFiles);
    EXPECT_EQ(0u, dlg.m_statsAfter.m_dwFragmentedFiles);
    EXPECT_EQ(4u, dlg.m_statsAfter.m_dwFilesDefragmented);
    EXPECT_EQ(0, (int)dlg.m_arrErrors.GetSize());
    // The cache figures of the run outlive the closed volume.
    EXPECT_TRUE(dlg.m_cache.m_bFATCached);
    EXPECT_EQ(dlg.m_vol.m_dwSectorsPerFAT * 512, dlg.m_cache.m_dwFATCacheBytes);
    EXPECT_LT(0u, dlg.m_cache.m_dwFATHits);
    EXPECT_FALSE(dlg.m_vol.m_bFATCached) << "the volume itself was closed";
}

TEST_F(StorageDialogs, DefragmentUnattendedEndsWithCancelWhenItCannotGoOn)
{
    struct Case {
        const wchar_t* volume;
        const wchar_t* image;  // null: no raw device
    } const cases[] = {{L"Cross Card", L"cross.img"}, {L"FileStore", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.volume));
        g_seen.clear();
        CDlg_Defragment dlg;
        dlg.SetVolume(c.volume);
        dlg.m_bUnattended = TRUE;
        EXPECT_EQ(IDCANCEL, dlg.DoModal()) << "an unattended run never waits for a user";
        EXPECT_EQ(0u, g_seen.size() - Count(IDD_DEFRAGMENT)) << "and shows no box";
        EXPECT_EQ((DWORD)-1, dlg.m_statsAfter.m_dwFragmentedFiles);
        EXPECT_EQ(-1.0f, dlg.m_statsAfter.m_fTotalFragmentation);
        EXPECT_FALSE(dlg.m_bVolumeModified);
        if (c.image) {
            EXPECT_EQ(ReadBytes(Pristine(c.image)), ReadBytes(Card(c.image))) << "nothing was moved";
        }
    }
}

// Errors found by the check before a user's run: the error box, nothing
// moved, and the dialog stays open until the user leaves it.
TEST_F(StorageDialogs, DefragmentRefusesAVolumeWithErrorsAndStaysOpen)
{
    CDlg_Defragment dlg;
    dlg.SetVolume(L"Cross Card");
    bool stayedOpen = false;
    HWND box = nullptr;
    g_on[IDD_DEFRAGMENT] = [&](HWND h) {
        When(
            h, [&dlg, h] { return dlg.m_bVolumeOpened && IsWindowEnabled(GetDlgItem(h, IDC_DEFRAG_START)); },
            [&, h] {
                PostClick(h, IDC_DEFRAG_START);
                When(
                    h, [&] { return box && !IsWindow(box); },
                    [&, h] {
                        stayedOpen = IsWindow(h) && IsWindowEnabled(GetDlgItem(h, IDC_HDR_NEXT));
                        PostClick(h, IDC_HDR_NEXT);
                    });
            });
    };
    g_on[kConfirmBox] = [](HWND h) { PostClick(h, kBoxYes); };
    g_on[kNoticeBox] = [&](HWND h) {
        box = h;
        PostClick(h, kBoxClose);
    };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(1, Count(kNoticeBox)) << "the error box, and no finished notice";
    EXPECT_NE(0u, dlg.m_ScanDisk.GetResult() & SCANDISK_ERROR);
    EXPECT_EQ((DWORD)-1, dlg.m_statsAfter.m_dwFilesDefragmented);
    EXPECT_FALSE(dlg.m_bVolumeModified);
    EXPECT_EQ(ReadBytes(Pristine(L"cross.img")), ReadBytes(Card(L"cross.img")));
}

// Changes the head of every FAT copy of a FAT16 image: the byte at that
// offset of the copy, through the mask and then the bits set.
void ChangeFatHead(const std::wstring& image, size_t offset, BYTE keep, BYTE set)
{
    std::string b = ReadBytes(image);
    ASSERT_GT(b.size(), 512u);
    auto word = [&b](size_t at) { return (size_t)(BYTE)b[at] | ((size_t)(BYTE)b[at + 1] << 8); };
    size_t nSector = word(11), nFat = word(22) * nSector;
    for (size_t k = 0, at = word(14) * nSector; k < (BYTE)b[16]; ++k, at += nFat)
        b[at + offset] = (char)(((BYTE)b[at + offset] & keep) | set);
    ASSERT_TRUE(WriteBytes(image, b));
}

// Clears the clean-shutdown bit (bit 15 of FAT entry 1) in every FAT copy of a
// FAT16 image, as a card pulled out while in use is left.
void MarkDirty(const std::wstring& image) { ChangeFatHead(image, 3, 0x7F, 0); }

// A card whose only fault is the dirty flag: the user is told why and offered
// to mark it clean; after Yes it is defragmented, and the card differs from
// its pristine copy in nothing.
TEST_F(StorageDialogs, DefragmentOffersToClearTheDirtyFlagAlone)
{
    MarkDirty(Card(L"clean.img"));
    ASSERT_NE(ReadBytes(Pristine(L"clean.img")), ReadBytes(Card(L"clean.img")));
    CDlg_Defragment dlg;
    dlg.SetVolume(L"Storage Card");
    std::vector<std::wstring> boxes;
    HWND notice = nullptr;  // the run's last box: finished or errors
    g_on[IDD_DEFRAGMENT] = [&](HWND h) {
        When(
            h, [&dlg, h] { return dlg.m_bVolumeOpened && IsWindowEnabled(GetDlgItem(h, IDC_DEFRAG_START)); },
            [&, h] {
                PostClick(h, IDC_DEFRAG_START);
                When(
                    h, [&] { return notice && !IsWindow(notice) && IsWindowEnabled(dlg.m_btnStart.m_hWnd); },
                    [h] { PostClick(h, IDC_HDR_NEXT); });
            });
    };
    g_on[kConfirmBox] = [&boxes](HWND h) {
        boxes.push_back(ce::agent::ReadControl(h, kBoxText).text);
        PostClick(h, kBoxYes);
    };
    g_on[kNoticeBox] = [&](HWND h) {
        notice = h;
        boxes.push_back(ce::agent::ReadControl(h, kBoxText).text);
        PostClick(h, kBoxClose);
    };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    ASSERT_EQ(3u, boxes.size()) << "start question, dirty-flag question, finished notice";
    EXPECT_NE(std::wstring::npos, boxes[1].find(L"was not shut down cleanly")) << Narrow(boxes[1]);
    EXPECT_EQ(0u, dlg.m_ScanDisk.GetResult() & SCANDISK_ERROR);
    EXPECT_NE((DWORD)-1, dlg.m_statsAfter.m_dwFiles) << "the volume was defragmented";
    EXPECT_EQ(ReadBytes(Pristine(L"clean.img")), ReadBytes(Card(L"clean.img"))) << "only the flag was set again";
}

// Scan Disk without automatic fixing on a card whose only faults are at the
// head of the FAT (the dirty flag, and with the media byte also a first entry
// that does not hold it): each finding and each repair has its row whatever
// the verbosity, the user is asked, and after Yes the card is as it was
// before the head was changed.
TEST_F(StorageDialogs, ScanDiskAsksBeforeItClearsTheDirtyFlag)
{
    struct Case {
        const char* name;
        bool media;
    } const cases[] = {{"the dirty flag", false}, {"the dirty flag and the media byte", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkDirty(Card(L"clean.img"));
        if (c.media)
            ChangeFatHead(Card(L"clean.img"), 0, 0, 0xF0);
        ASSERT_NE(ReadBytes(Pristine(L"clean.img")), ReadBytes(Card(L"clean.img")));
        StoreScanDisk({0, 0, 1, 0, 0, 0});
        std::vector<std::wstring> asked;
        g_on[kYesNoAllBox] = [&](HWND h) {
            asked.push_back(ce::agent::ReadControl(h, kBoxText).text);
            EXPECT_TRUE(Shot(h, L"scandisk_dirty_question.png"));
            PostClick(h, kBoxYes);
        };
        CDlg_ScanDisk dlg;
        ScanResult r = RunScan(dlg, L"Storage Card");
        EXPECT_EQ(MODULE_END_NEXT, r.end);
        ASSERT_EQ(c.media ? 2u : 1u, asked.size()) << Join(asked);
        EXPECT_EQ(1, RowsWith(asked, {L"\"Storage Card\" is marked as not shut down cleanly"})) << Join(asked);
        // Each finding and repair at the head of the FAT has its row, whole at
        // 240x320 in the list as the run leaves it.
        std::vector<const wchar_t*> head = {L"Volume not shut down cleanly", L"Marked the volume clean."};
        if (c.media)
            head.insert(head.end(), {L"FAT 1 begins 0xFFF0, not 0xFFF8", L"FAT 2 begins 0xFFF0, not 0xFFF8",
                                     L"Rewrote the start of FAT 1.", L"Rewrote the start of FAT 2."});
        for (const wchar_t* row : head) {
            EXPECT_EQ(1, RowsWith(r.rows, {row})) << Narrow(row) << " in\n" << Join(r.rows);
            EXPECT_EQ(0, RowsWith(r.cut, {row})) << Join(r.cut);
        }
        if (!c.media) {
            EXPECT_EQ(0, RowsWith(r.rows, {L" begins 0x"})) << Join(r.rows);
        }
        EXPECT_EQ(0, RowsWith(r.rows, {L"Failed"})) << Join(r.rows);
        EXPECT_TRUE(Contains(r.rows, L"Finished.")) << Join(r.rows);
        EXPECT_EQ(ReadBytes(Pristine(L"clean.img")), ReadBytes(Card(L"clean.img"))) << "only the head was set again";
        g_on.clear();
    }
}

// Every event of the checker sent to the page with "Verbose user interface"
// on, once as a success and once as a failure: each question shows its box
// and hands back the button tapped; each finding and each repair's result
// adds a row; no other event asks; no text keeps a placeholder.
TEST_F(StorageDialogs, ScanDiskShowsEveryFindingAndAsksEveryQuestion)
{
    const struct {
        const char* name;
        DWORD pos, total, value1, value2;
    } argSets[] = {{"done", 1, 2, 3, 1}, {"failed", 0, 0, 0, 0}};
    CDlg_ScanDisk dlg;
    dlg.SetVolume(L"Storage Card");
    std::vector<std::wstring> boxes;
    g_on[kYesNoAllBox] = [&](HWND h) {
        boxes.push_back(ce::agent::ReadControl(h, kBoxText).text);
        PostClick(h, kBoxYesToAll);
    };
    int nWalked = 0;
    g_on[IDD_SCANDISK] = [&](HWND h) {
        When(
            h, [&dlg, h] { return dlg.m_bFirstPaint && dlg.m_nTimer == 0 && IsWindowEnabled(GetDlgItem(h, IDC_SD_START)); },
            [&, h] {
                dlg.m_ScanDisk.m_bVerboseUI = TRUE;
                for (const auto& args : argSets) {
                    for (DWORD code = 1; code <= SCANDISK_EVENT_LAST; ++code, ++nWalked) {
                        SCOPED_TRACE(std::string(args.name) + " event " + std::to_string(code));
                        const size_t nBoxes = boxes.size();
                        const int nRows = dlg.m_lstEvents.GetItemCount();
                        LONG answer = dlg.OnEvent(code, L"NAME.DAT", L"\\DIR\\NAME.DAT", args.pos, args.total,
                                                  args.value1, args.value2);
                        std::vector<std::wstring> rows = ListTexts(GetDlgItem(h, IDC_SD_EVENTS));
                        std::vector<std::wstring> added(rows.begin() + nRows, rows.end());
                        std::vector<std::wstring> shown(boxes.begin() + nBoxes, boxes.end());
                        switch (GetScanDiskEventRole(code)) {
                        case SCANDISK_ROLE_QUESTION:
                            EXPECT_EQ(1u, shown.size()) << "a question without its box";
                            EXPECT_EQ(SCANDISK_ANSWER_YESTOALL, answer) << "the button tapped is the answer";
                            break;
                        case SCANDISK_ROLE_FINDING:
                        case SCANDISK_ROLE_RESULT:
                            EXPECT_FALSE(added.empty()) << "shown to nobody";
                            EXPECT_TRUE(shown.empty()) << Join(shown);
                            break;
                        case SCANDISK_ROLE_STEP:
                            EXPECT_TRUE(shown.empty()) << Join(shown);
                            break;
                        }
                        for (const auto& text : shown) {
                            EXPECT_GT(text.size(), 20u);
                            EXPECT_EQ(std::wstring::npos, text.find(L'%')) << Narrow(text);
                        }
                        for (const auto& text : added) {
                            EXPECT_FALSE(text.empty());
                            EXPECT_EQ(std::wstring::npos, text.find(L'%')) << Narrow(text);
                        }
                    }
                }
                EXPECT_TRUE(Shot(h, L"scandisk_every_event.png"));
                PostClick(h, IDC_HDR_NEXT);
            });
    };
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_EQ(2 * SCANDISK_EVENT_LAST, nWalked);
}

// A card with more damage than the flag: no offer, the error box as before,
// and nothing written, the flag included.
TEST_F(StorageDialogs, DefragmentLeavesOtherDamageToScanDisk)
{
    MarkDirty(Card(L"cross.img"));
    const std::string dirty = ReadBytes(Card(L"cross.img"));
    CDlg_Defragment dlg;
    dlg.SetVolume(L"Cross Card");
    std::vector<std::wstring> boxes;
    HWND box = nullptr;
    g_on[IDD_DEFRAGMENT] = [&](HWND h) {
        When(
            h, [&dlg, h] { return dlg.m_bVolumeOpened && IsWindowEnabled(GetDlgItem(h, IDC_DEFRAG_START)); },
            [&, h] {
                PostClick(h, IDC_DEFRAG_START);
                When(
                    h, [&] { return box && !IsWindow(box); }, [h] { PostClick(h, IDC_HDR_NEXT); });
            });
    };
    g_on[kConfirmBox] = [&boxes](HWND h) {
        boxes.push_back(ce::agent::ReadControl(h, kBoxText).text);
        PostClick(h, kBoxYes);
    };
    g_on[kNoticeBox] = [&](HWND h) {
        box = h;
        boxes.push_back(ce::agent::ReadControl(h, kBoxText).text);
        PostClick(h, kBoxClose);
    };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    ASSERT_EQ(2u, boxes.size()) << "start question and error box, no offer";
    EXPECT_NE(std::wstring::npos, boxes[1].find(L"Errors were found")) << Narrow(boxes[1]);
    EXPECT_EQ((DWORD)-1, dlg.m_statsAfter.m_dwFilesDefragmented);
    EXPECT_EQ(dirty, ReadBytes(Card(L"cross.img"))) << "nothing was written";
    // The card as it was made, for the checks after the run.
    WriteBytes(Card(L"cross.img"), ReadBytes(Pristine(L"cross.img")));
}

// Stop tapped while a file is being moved: one warning, the engine finishes
// the chain it is on, the volume is measured again and the notice follows.
class CStopDefragDlg : public CDlg_Defragment {
public:
    void Notify(LPCWSTR t1, LPCWSTR t2, DWORD a, DWORD b, DWORD code, DWORD c, DWORD d) override
    {
        if (code == FSN_DEFRAG_FILE_START && !m_bTapped) {
            m_bTapped = true;
            m_bStopOffered = m_btnStart.IsWindowEnabled() != FALSE;
            PostClick(m_hWnd, IDC_DEFRAG_START);
        }
        CDlg_Defragment::Notify(t1, t2, a, b, code, c, d);
    }
    bool m_bTapped = false, m_bStopOffered = false;
};

TEST_F(StorageDialogs, DefragmentStopEndsAfterTheCurrentChainAndStillMeasures)
{
    CStopDefragDlg dlg;
    dlg.SetVolume(L"Frag UI");
    g_on[IDD_DEFRAGMENT] = [&](HWND h) {
        When(
            h, [&dlg, h] { return dlg.m_bVolumeOpened && IsWindowEnabled(GetDlgItem(h, IDC_DEFRAG_START)); },
            [&, h] {
                PostClick(h, IDC_DEFRAG_START);
                When(
                    h,
                    [&dlg] {
                        return dlg.m_statsAfter.m_dwFiles != (DWORD)-1 && !dlg.m_bDefragmenting &&
                               IsWindowEnabled(dlg.m_btnNext.m_hWnd);
                    },
                    [h] { PostClick(h, IDC_HDR_NEXT); });
            });
    };
    g_on[kConfirmBox] = [](HWND h) { PostClick(h, kBoxYes); };
    g_on[kNoticeBox] = [](HWND h) { PostClick(h, kBoxClose); };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    ASSERT_TRUE(dlg.m_bTapped);
    EXPECT_TRUE(dlg.m_bStopOffered) << "the start button stops the job";
    EXPECT_EQ(2, Count(kNoticeBox)) << "the stop warning once, then the finished notice";
    EXPECT_EQ(4u, dlg.m_statsBefore.m_dwFragmentedFiles);
    EXPECT_NE((DWORD)-1, dlg.m_statsAfter.m_dwFiles) << "a stopped run still measures the volume";
    EXPECT_LT(dlg.m_statsAfter.m_dwFilesDefragmented, 4u);
    EXPECT_EQ(dlg.m_statsAfter.m_dwFragmentedFiles, 4u - dlg.m_statsAfter.m_dwFilesDefragmented);
}

// What a turn leaves on a page: whether it covers the new work area and the
// ids of visible controls that do not lie wholly inside it.
struct PageAfterTurn {
    bool fillsWorkArea = false;
    std::vector<int> offPage;
};

PageAfterTurn LookAtPage(HWND page)
{
    PageAfterTurn p;
    RECT wa = ce::WorkArea(), rc, client;
    GetWindowRect(page, &rc);
    p.fillsWorkArea = EqualRect(&rc, &wa) != FALSE;
    GetClientRect(page, &client);
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c))
            continue;
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom || IsRectEmpty(&r))
            p.offPage.push_back(GetDlgCtrlID(c));
    }
    return p;
}

std::string Ids(const std::vector<int>& ids)
{
    std::string s;
    for (int id : ids)
        s += std::to_string(id) + " ";
    return s;
}

// A screen turn while the defragmentation runs: the map is rebuilt only when
// the job has returned, and the statistics of the run stay whole.
class CTurnDefragDlg : public CDlg_Defragment {
public:
    void Notify(LPCWSTR t1, LPCWSTR t2, DWORD a, DWORD b, DWORD code, DWORD c, DWORD d) override
    {
        if (code == FSN_DEFRAG_FILE_START && !m_bTurned) {
            m_bTurned = true;
            m_nColumnsBefore = m_ctlMap.GetColumns();
            EXPECT_TRUE(Shot(m_hWnd, L"dialogs_defragment_run_240x320.png"));
            RotateScreen(90);
            m_page = LookAtPage(m_hWnd);
            m_bPendingAfterTurn = m_bRelayoutPending != FALSE;
            m_bStillDefragmenting = m_bDefragmenting != FALSE;
        }
        CDlg_Defragment::Notify(t1, t2, a, b, code, c, d);
    }
    bool m_bTurned = false, m_bPendingAfterTurn = false, m_bStillDefragmenting = false;
    int m_nColumnsBefore = 0;
    PageAfterTurn m_page;
};

TEST_F(StorageDialogs, DefragmentRunsFromTheStartButtonAndDefersTheRelayoutOfATurn)
{
    CTurnDefragDlg dlg;
    dlg.SetVolume(L"Frag Turn");
    int columnsAfter = 0;
    bool mapShownBeforeStart = false;
    int bars[2] = {-1, -1};
    g_on[IDD_DEFRAGMENT] = [&](HWND h) {
        When(
            h, [&dlg, h] { return dlg.m_bVolumeOpened && IsWindowEnabled(GetDlgItem(h, IDC_DEFRAG_START)); },
            [&, h] {
                mapShownBeforeStart = dlg.m_statsBefore.m_dwFiles != (DWORD)-1;
                PostClick(h, IDC_DEFRAG_START);
                When(
                    h,
                    [&dlg] {
                        return dlg.m_statsAfter.m_dwFiles != (DWORD)-1 && !dlg.m_bDefragmenting &&
                               !dlg.m_bRelayoutPending && dlg.m_nTimer == 0 && IsWindowEnabled(dlg.m_btnStart.m_hWnd);
                    },
                    [&, h] {
                        columnsAfter = dlg.m_ctlMap.GetColumns();
                        bars[0] = (int)SendMessageW(GetDlgItem(h, IDC_DEFRAG_MAIN_BAR), PBM_GETPOS, 0, 0);
                        bars[1] = (int)SendMessageW(GetDlgItem(h, IDC_DEFRAG_EXT_BAR), PBM_GETPOS, 0, 0);
                        EXPECT_TRUE(Shot(h, L"dialogs_defragment_320x240.png"));
                        PostClick(h, IDC_HDR_NEXT);
                    });
            });
    };
    g_on[kConfirmBox] = [](HWND h) { PostClick(h, kBoxYes); };
    g_on[kNoticeBox] = [](HWND h) { PostClick(h, kBoxClose); };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_TRUE(mapShownBeforeStart) << "the volume was measured when the dialog was shown";
    EXPECT_EQ(1, Count(kConfirmBox)) << "the confirmation";
    EXPECT_EQ(1, Count(kNoticeBox)) << "the finished notice";
    ASSERT_TRUE(dlg.m_bTurned);
    EXPECT_TRUE(dlg.m_bPendingAfterTurn) << "the relayout waits for the job";
    EXPECT_TRUE(dlg.m_bStillDefragmenting) << "the turn did not end the job";
    EXPECT_TRUE(dlg.m_page.fillsWorkArea) << "the page follows the screen at once";
    EXPECT_TRUE(dlg.m_page.offPage.empty()) << Ids(dlg.m_page.offPage);
    EXPECT_NE(dlg.m_nColumnsBefore, columnsAfter) << "the map was rebuilt for the new shape afterwards";
    EXPECT_EQ(4u, dlg.m_statsBefore.m_dwFragmentedFiles) << "the rebuild keeps the run's before figures";
    EXPECT_EQ(0u, dlg.m_statsAfter.m_dwFragmentedFiles);
    EXPECT_EQ(4u, dlg.m_statsAfter.m_dwFilesDefragmented);
    EXPECT_EQ(100, bars[0]) << "a finished run leaves full bars, after the relayout too";
    EXPECT_EQ(100, bars[1]);
}

// Scan Disk and Defragment once their run has finished, at every screen
// shape: the page fits as at its start, every line of the run reads whole,
// several lines of it show at once, both bars stand full, and Next answers a
// tap. The check only verifies; the
// card was defragmented by the tests before, so later runs find it whole.
TEST_F(StorageDialogs, FinishedRunPagesFitEveryScreenShapeAndNextAnswersATap)
{
    struct Page {
        const wchar_t* name;
        UINT dialog;
        std::vector<int> bars;
        int lines;  // the list of the run's lines, 0 for none
        std::function<INT_PTR(std::function<bool(HWND)>&, std::function<bool(HWND)>&)> run;  // ready to start, finished
    };
    const Page pages[] = {
        {L"scandisk_finished", IDD_SCANDISK, {IDC_SD_PROGRESS}, IDC_SD_EVENTS,
         [](std::function<bool(HWND)>& ready, std::function<bool(HWND)>& finished) {
             CDlg_ScanDisk dlg;
             dlg.SetVolume(L"Lost Verify");
             ready = [&dlg](HWND h) {
                 return dlg.m_bFirstPaint && dlg.m_nTimer == 0 && IsWindowEnabled(GetDlgItem(h, IDC_SD_START));
             };
             finished = [&dlg](HWND h) {
                 return !dlg.m_bRunning && dlg.m_lstEvents.GetItemCount() > 0 &&
                        IsWindowEnabled(GetDlgItem(h, IDC_HDR_NEXT));
             };
             return dlg.DoModal();
         }},
        {L"defragment_finished", IDD_DEFRAGMENT, {IDC_DEFRAG_MAIN_BAR, IDC_DEFRAG_EXT_BAR}, 0,
         [](std::function<bool(HWND)>& ready, std::function<bool(HWND)>& finished) {
             CDlg_Defragment dlg;
             dlg.SetVolume(L"Frag Card");
             ready = [&dlg](HWND h) {
                 return dlg.m_bVolumeOpened && dlg.m_nTimer == 0 && IsWindowEnabled(GetDlgItem(h, IDC_DEFRAG_START));
             };
             finished = [&dlg](HWND) {
                 return dlg.m_statsAfter.m_dwFiles != (DWORD)-1 && !dlg.m_bDefragmenting && !dlg.m_bRelayoutPending &&
                        dlg.m_nTimer == 0 && IsWindowEnabled(dlg.m_btnStart.m_hWnd);
             };
             return dlg.DoModal();
         }},
    };
    StoreScanDisk({1, 1, 1, 0, 0, 0});
    for (const ScreenShape& shape : kScreenShapes) {
        SetScreen(shape.width, shape.height);
        UpdateHiResFlag();
        for (const Page& page : pages) {
            SCOPED_TRACE(Utf8(std::wstring(page.name) + L" at " + shape.name));
            std::function<bool(HWND)> ready, finished;
            bool tapped = false;
            std::vector<int> positions;
            HWND shown = nullptr;
            auto check = [&](HWND h) {
                When(
                    h, [&, h] { return finished(h) && TitleBandPainted(h) && IsWindowEnabled(h) && InFront(h); },
                    [&, h] {
                        for (int bar : page.bars)
                            positions.push_back((int)SendDlgItemMessageW(h, bar, PBM_GETPOS, 0, 0));
                        // A list a person follows the run in shows more than a line or two of it.
                        if (page.lines) {
                            EXPECT_LE(kLinesShown, ListView_GetCountPerPage(GetDlgItem(h, page.lines)))
                                << "whole lines the run's list shows";
                        }
                        for (const std::wstring& f : PageProblems(h))
                            ADD_FAILURE() << Utf8(f);
                        for (const std::wstring& f : TitleBandFaults(h))
                            ADD_FAILURE() << Utf8(f);
                        EXPECT_TRUE(KeepShapeShot(h, std::wstring(page.name) + L"_" + shape.name));
                        tapped = TapAtCentre(GetDlgItem(h, IDC_HDR_NEXT));
                        if (!tapped && IsWindow(h))
                            ce::agent::EndWith(h, -1);
                    });
            };
            g_on[page.dialog] = [&](HWND h) {
                shown = h;
                When(
                    h, [&, h] { return ready(h); },
                    [&, h] {
                        PostClick(h, page.dialog == IDD_SCANDISK ? IDC_SD_START : IDC_DEFRAG_START);
                        check(h);
                    });
            };
            // A box's wait replaces the page's: the page's is armed again after it.
            g_on[kConfirmBox] = [](HWND h) { PostClick(h, kBoxYes); };
            g_on[kNoticeBox] = [&](HWND box) {
                PostClick(box, kBoxClose);
                check(shown);
            };
            EXPECT_EQ(MODULE_END_NEXT, page.run(ready, finished));
            EXPECT_TRUE(tapped) << "Next took no tap";
            EXPECT_EQ(std::vector<int>(page.bars.size(), 100), positions) << "a finished run leaves full bars";
            g_on.clear();
        }
    }
    SetScreen(240, 320);
    UpdateHiResFlag();
}


// ------------------------------------------------------------------ Fragmentation status

// What make_cards.py counted with its own FAT reader: fragmented links and
// clusters per fragmented item (names in capitals), and the file totals.
struct FragExpect {
    std::map<std::wstring, std::pair<DWORD, DWORD>> items;
    std::map<std::string, DWORD> totals;
};

std::wstring Upper(std::wstring s)
{
    for (wchar_t& c : s)
        c = (wchar_t)towupper(c);
    return s;
}

FragExpect ReadFragExpect(const wchar_t* stem)
{
    FragExpect e;
    for (const std::string& line : ReadLines(Cards() + L"\\" + stem + L".expect")) {
        size_t bar = line.find('|'), eq = line.find('=');
        if (bar != std::string::npos) {
            size_t bar2 = line.find('|', bar + 1);
            std::wstring name(line.begin(), line.begin() + bar);
            e.items[name] = {(DWORD)std::stoul(line.substr(bar + 1, bar2 - bar - 1)),
                             (DWORD)std::stoul(line.substr(bar2 + 1))};
        } else if (eq != std::string::npos) {
            e.totals[line.substr(0, eq)] = (DWORD)std::stoul(line.substr(eq + 1));
        }
    }
    return e;
}

// The rows of the list as "NAME" -> (fragmented, clusters), and their other columns.
struct FragRow {
    DWORD fragmented, clusters;
    std::wstring share;
    int image;
};

std::map<std::wstring, FragRow> FragRows(HWND dlg)
{
    HWND list = GetDlgItem(dlg, IDC_FS_LIST);
    std::map<std::wstring, FragRow> rows;
    for (int i = 0; i < ListView_GetItemCount(list); ++i)
        rows[Upper(ItemText(list, i, 0))] = {(DWORD)std::stoul(ItemText(list, i, 4)),
                                             (DWORD)std::stoul(ItemText(list, i, 3)), ItemText(list, i, 1),
                                             RowImage(list, i)};
    return rows;
}

// A tap on a row: the list's click notification at the row's middle.
void TapRow(HWND dlg, int row)
{
    HWND list = GetDlgItem(dlg, IDC_FS_LIST);
    RECT rc = {};
    ListView_GetItemRect(list, row, &rc, LVIR_LABEL);
    SelectRow(list, row);
    ListView_SetSelectionMark(list, row);
    NMITEMACTIVATE nm = {};
    nm.hdr.hwndFrom = list;
    nm.hdr.idFrom = IDC_FS_LIST;
    nm.hdr.code = NM_CLICK;
    nm.iItem = row;
    nm.ptAction.x = (rc.left + rc.right) / 2;
    nm.ptAction.y = (rc.top + rc.bottom) / 2;
    SendMessageW(dlg, WM_NOTIFY, IDC_FS_LIST, (LPARAM)&nm);
}

// Runs the page: every notice box is closed and, once it is gone, the
// step for that notice runs (by count, from 1); the last step leaves the page.
INT_PTR RunFragStatus(CDlg_FragStatus& dlg, std::vector<std::function<void(HWND)>> steps)
{
    HWND page = nullptr;
    int nNotices = 0;
    g_on[IDD_FRAG_STATUS] = [&](HWND h) { page = h; };
    g_on[kNoticeBox] = [&](HWND box) {
        int n = nNotices++;
        PostClick(box, kBoxClose);
        When(
            page, [box] { return !IsWindow(box); },
            [&, n] {
                if (n < (int)steps.size())
                    steps[n](page);
                else
                    PostClick(page, IDC_HDR_NEXT);
            });
    };
    return dlg.DoModal();
}

TEST_F(StorageDialogs, FragStatusRowImagesFollowTheThreshold)
{
    struct Case {
        BOOL folder;
        float share;
        int image;
    } const cases[] = {{FALSE, 29.99f, 0}, {FALSE, 30.0f, 1}, {TRUE, 29.99f, 2}, {TRUE, 30.0f, 3}, {FALSE, 0.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.image, CDlg_FragStatus::RowImage(c.folder, c.share)) << c.folder << " " << c.share;
}

// On FAT12, FAT16 and FAT32 cards with files fragmented on purpose the list and
// the statistics equal the cards' own count, and the measurement writes nothing.
TEST_F(StorageDialogs, FragStatusListsTheFragmentedItemsOfEachFatType)
{
    struct Case {
        const wchar_t *volume, *stem, *image;
    } const cases[] = {{L"FS Twelve", L"fs12", L"fs12.img"},
                       {L"FS Sixteen", L"fs16", L"fs16.img"},
                       {L"FS ThirtyTwo", L"fs32", L"fs32.img"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.volume));
        g_seen.clear();
        FragExpect expect = ReadFragExpect(c.stem);
        ASSERT_FALSE(expect.items.empty());
        std::map<std::wstring, FragRow> rows;
        CDlg_FragStatus dlg;
        dlg.SetVolume(c.volume);
        EXPECT_EQ(MODULE_END_NEXT, RunFragStatus(dlg, {[&](HWND h) {
                                                     rows = FragRows(h);
                                                     PostClick(h, IDC_HDR_NEXT);
                                                 }}));
        EXPECT_EQ(1, Count(kNoticeBox)) << "one notice after the analysis";
        ASSERT_EQ(expect.items.size(), rows.size());
        for (const auto& [name, counts] : expect.items) {
            SCOPED_TRACE(Narrow(name));
            auto it = rows.find(name);
            ASSERT_NE(rows.end(), it);
            EXPECT_EQ(counts.first, it->second.fragmented);
            EXPECT_EQ(counts.second, it->second.clusters);
            float share = (float)(counts.first * 100.0 / counts.second);
            wchar_t text[32];
            swprintf(text, 32, L"%.2f%%", (double)share);
            EXPECT_EQ(text, it->second.share);
            EXPECT_EQ(CDlg_FragStatus::RowImage(FALSE, share), it->second.image);
        }
        EXPECT_EQ(expect.totals["files"], dlg.m_stats.m_dwFiles);
        EXPECT_EQ(expect.totals["fragmented_files"], dlg.m_stats.m_dwFragmentedFiles);
        EXPECT_EQ(expect.totals["file_clusters"], dlg.m_stats.m_dwFileClusters);
        EXPECT_EQ(expect.totals["fragmented_file_clusters"], dlg.m_stats.m_dwFragmentedFileClusters);
        EXPECT_TRUE(dlg.m_cache.m_bFATCached) << "the cache figures outlive the closed volume";
        EXPECT_FALSE(dlg.m_bVolumeModified);
        EXPECT_EQ(ReadBytes(Pristine(c.image)), ReadBytes(Card(c.image))) << "the analysis wrote nothing";
    }
}

TEST_F(StorageDialogs, FragStatusCleanVolumeGivesTheEmptyListAndItsNotice)
{
    std::wstring notice;
    int rows = -1;
    CDlg_FragStatus dlg;
    dlg.SetVolume(L"Storage Card");
    HWND page = nullptr;
    g_on[IDD_FRAG_STATUS] = [&](HWND h) { page = h; };
    g_on[kNoticeBox] = [&](HWND box) {
        notice = ce::agent::ReadControl(box, kBoxText).text;
        rows = ListView_GetItemCount(GetDlgItem(page, IDC_FS_LIST));
        PostClick(box, kBoxClose);
        When(
            page, [box] { return !IsWindow(box); }, [&] { PostClick(page, IDC_HDR_NEXT); });
    };
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_EQ(0, rows);
    EXPECT_NE(std::wstring::npos, notice.find(L"No fragmented files were found")) << Narrow(notice);
    EXPECT_EQ(0u, dlg.m_stats.m_dwFragmentedFiles);
}

// Without a raw device the map says so, no analysis runs, the figures stay N/A.
TEST_F(StorageDialogs, FragStatusWithoutRawDeviceWarnsAndMeasuresNothing)
{
    CDlg_FragStatus dlg;
    dlg.SetVolume(L"FileStore");
    std::wstring warning;
    HWND page = nullptr;
    g_on[IDD_FRAG_STATUS] = [&](HWND h) { page = h; };
    g_on[kNoticeBox] = [&](HWND box) {
        warning = ce::agent::ReadControl(box, kBoxText).text;
        PostClick(box, kBoxClose);
        When(
            page, [box] { return !IsWindow(box); }, [&] { PostClick(page, IDC_HDR_NEXT); });
    };
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_NE(std::wstring::npos, warning.find(L"cannot be analyzed")) << Narrow(warning);
    EXPECT_EQ((DWORD)-1, dlg.m_stats.m_dwFiles);
    EXPECT_EQ(-1.0f, dlg.m_stats.m_fTotalFragmentation);
}

// One item: a tap highlights it, "No" leaves the card alone, "Yes" runs the
// verify-only check and then moves only that item; the new analysis no longer
// lists it. verify_cards.py checks the card with fsck.fat and mtools.
TEST_F(StorageDialogs, FragStatusDefragmentsOneItemAfterConfirmationAndCheck)
{
    CDlg_FragStatus dlg;
    dlg.SetVolume(L"FS Item");
    static std::vector<std::wstring> s_popups;
    s_popups.clear();
    dlg.m_pfnWaitPopup = [](LPCWSTR title, LPCWSTR details) {
        s_popups.push_back(title ? std::wstring(title) + L"|" + details : L"-");
    };
    int nAnswers = 0;
    bool unchangedAfterNo = false;
    std::map<std::wstring, FragRow> before, after;
    HWND firstBox = nullptr;
    g_on[kConfirmBox] = [&](HWND box) {
        if (nAnswers++ == 0)
            firstBox = box;
        PostClick(box, firstBox == box ? kBoxNo : kBoxYes);
    };
    auto tapAndDefragment = [](HWND h) {
        HWND list = GetDlgItem(h, IDC_FS_LIST);
        int row = -1;
        for (int i = 0; i < ListView_GetItemCount(list) && row < 0; ++i)
            if (Upper(ItemText(list, i, 0)) == L"BIG1.BIN")
                row = i;
        TapRow(h, row);
        PostCommand(h, IDM_FS_DEFRAGMENT);
        return row;
    };
    auto first = [&](HWND h) {
        before = FragRows(h);
        EXPECT_LE(0, tapAndDefragment(h));
        Shot(h, L"frag_status_highlight_240x320.png");
        // The first answer is No: nothing is written; the second is Yes.
        When(
            h, [&] { return firstBox && !IsWindow(firstBox); },
            [&, h] {
                // The card is bound by the page; what it wrote shows in the volume record.
                unchangedAfterNo = s_popups.empty() && !dlg.m_vol.m_bVolumeWritten;
                tapAndDefragment(h);
            });
    };
    auto second = [&](HWND h) {
        after = FragRows(h);
        PostClick(h, IDC_HDR_NEXT);
    };
    EXPECT_EQ(MODULE_END_NEXT, RunFragStatus(dlg, {first, second}));
    EXPECT_TRUE(unchangedAfterNo);
    EXPECT_EQ(2, nAnswers);
    EXPECT_EQ(0u, dlg.m_dwCheckResult & SCANDISK_ERROR) << "the check ran and found the card clean";
    ASSERT_EQ(2u, s_popups.size());
    EXPECT_EQ(0u, s_popups[0].find(L"Defragmentation in progress...|Defragmenting ")) << Narrow(s_popups[0]);
    EXPECT_EQ(L"-", s_popups[1]);
    EXPECT_EQ(1u, before.count(L"BIG1.BIN"));
    EXPECT_EQ(0u, after.count(L"BIG1.BIN")) << "the defragmented row is gone";
    EXPECT_EQ(before.size() - 1, after.size()) << "the other items were not moved";
    EXPECT_TRUE(dlg.m_bVolumeModified);
    EXPECT_EQ(0, (int)dlg.m_arrErrors.GetSize());
}

// A damaged card: the single item is refused after the check, and nothing is written.
TEST_F(StorageDialogs, FragStatusRefusesOneItemOnADamagedVolume)
{
    SetScreen(320, 240);
    CDlg_FragStatus dlg;
    dlg.SetVolume(L"FS Cross");
    int nConfirm = 0;
    g_on[kConfirmBox] = [&](HWND box) {
        ++nConfirm;
        PostClick(box, kBoxYes);
    };
    EXPECT_EQ(MODULE_END_NEXT, RunFragStatus(dlg, {[&](HWND h) {
                                                 HWND list = GetDlgItem(h, IDC_FS_LIST);
                                                 ASSERT_LT(0, ListView_GetItemCount(list));
                                                 TapRow(h, 0);
                                                 Shot(h, L"frag_status_highlight_320x240.png");
                                                 PostCommand(h, IDM_FS_DEFRAGMENT);
                                             }}));
    EXPECT_EQ(1, nConfirm);
    EXPECT_EQ(2, Count(kNoticeBox)) << "the analysis notice and the error box";
    EXPECT_NE(0u, dlg.m_dwCheckResult & SCANDISK_ERROR);
    EXPECT_FALSE(dlg.m_bVolumeModified);
    EXPECT_EQ(ReadBytes(Pristine(L"fs_cross.img")), ReadBytes(Card(L"fs_cross.img")));
}


// ------------------------------------------------------------------ Bad sectors

// The sectors the device fails on each card, as make_cards.py chose them.
std::vector<DWORD> InjectedBadSectors(const char* card)
{
    std::vector<DWORD> sectors;
    for (const std::string& line : ReadLines(Cards() + L"\\bad_sectors.txt")) {
        std::string key = std::string(card) + "=";
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string rest = line.substr(key.size());
        for (size_t p = 0; p < rest.size();) {
            size_t comma = rest.find(',', p);
            sectors.push_back((DWORD)std::stoul(rest.substr(p, comma - p)));
            p = comma == std::string::npos ? rest.size() : comma + 1;
        }
    }
    return sectors;
}

TEST_F(StorageDialogs, BadSectorsOptionsWriteTheWriteTestOnNext)
{
    CCfg::DSKTOOLS_CFG_WriteTest = 0;
    bool backEnabled = true, readTicked = false, readEnabled = true;
    g_on[IDD_BADSECT_PARAMS] = [&](HWND h) {
        backEnabled = IsWindowEnabled(GetDlgItem(h, IDC_HDR_BACK)) != FALSE;
        readTicked = IsDlgButtonChecked(h, IDC_BSP_READ_TEST) == BST_CHECKED;
        readEnabled = IsWindowEnabled(GetDlgItem(h, IDC_BSP_READ_TEST)) != FALSE;
        CheckDlgButton(h, IDC_BSP_WRITE_TEST, BST_CHECKED);
        PostClick(h, IDC_HDR_NEXT);
    };
    CDlg_BadSectors_Params page;
    EXPECT_EQ(MODULE_END_NEXT, page.DoModal());
    EXPECT_FALSE(backEnabled);
    EXPECT_TRUE(readTicked) << "reading is always part of the check";
    EXPECT_FALSE(readEnabled);
    EXPECT_EQ(1u, CCfg::DSKTOOLS_CFG_WriteTest);
    EXPECT_EQ(1u, StorageSettings().DSKTOOLS_CFG_WriteTest) << "the checker sees the switch";
    CCfg::DSKTOOLS_CFG_WriteTest = 0;
}

// Runs the recovery page: Start as soon as it is ready, Yes to the question,
// each result box read and closed; after the last run Next.
struct BadSectorsRun {
    int runs = 1;
    std::vector<std::wstring> results;
    std::function<void()> beforeStart;
    std::wstring shot;
};

INT_PTR RunBadSectors(CDlg_BadSectors& dlg, BadSectorsRun& run)
{
    HWND page = nullptr;
    int started = 0;
    std::function<void()> start = [&] {
        HWND h = page;
        When(
            h,
            // Ready, and the map prepared (its timer has run).
            [h, &dlg] {
                return dlg.m_bFirstPaint && dlg.m_nTimer == 0 && IsWindowEnabled(GetDlgItem(h, IDC_BS_START)) &&
                       IsWindowEnabled(GetDlgItem(h, IDC_HDR_NEXT));
            },
            [&, h] {
                if (run.beforeStart)
                    run.beforeStart();
                ++started;
                PostClick(h, IDC_BS_START);
            });
    };
    g_on[IDD_BADSECT] = [&](HWND h) {
        page = h;
        start();
    };
    g_on[kConfirmBox] = [&](HWND box) {
        PostClick(box, kBoxYes);
        if (!run.shot.empty())
            When(
                page,
                [&] {
                    return dlg.m_bRunning && dlg.m_DskTools.GetSectorsProcessed() != (DWORD)-1 &&
                           dlg.m_DskTools.GetSectorsProcessed() > 300;
                },
                [&] {
                    Shot(page, run.shot.c_str());
                    run.shot.clear();
                });
    };
    g_on[kNoticeBox] = [&](HWND box) {
        run.results.push_back(ce::agent::ReadControl(box, kBoxText).text);
        PostClick(box, kBoxClose);
        When(
            page, [box] { return !IsWindow(box); },
            [&] {
                if (started < run.runs)
                    start();
                else
                    PostClick(page, IDC_HDR_NEXT);
            });
    };
    return dlg.DoModal();
}

// Two bad sectors, two runs in one dialog: each lists exactly the injected
// sectors once, with the plural texts, and the totals are the run's.
TEST_F(StorageDialogs, BadSectorsListsExactlyTheInjectedSectorsOncePerRun)
{
    CCfg::DSKTOOLS_CFG_WriteTest = 0;
    const std::vector<DWORD> bad = InjectedBadSectors("two");
    ASSERT_EQ(2u, bad.size());
    CDlg_BadSectors dlg;
    dlg.SetVolume(L"Bad Two");
    BadSectorsRun run;
    run.runs = 2;
    run.shot = L"bad_sectors_scan_240x320.png";
    EXPECT_EQ(MODULE_END_NEXT, RunBadSectors(dlg, run));
    ASSERT_EQ(2u, run.results.size());
    for (const std::wstring& text : run.results)
        EXPECT_NE(std::wstring::npos, text.find(L"2 issues were detected")) << Narrow(text);
    ASSERT_EQ(2, (int)dlg.m_arrFailedSectors.GetSize()) << "a second run does not add to the first";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(bad[i], dlg.m_arrFailedSectors[i]);
        std::wstring text = (LPCWSTR)dlg.m_arrFailures[i];
        EXPECT_EQ(0u, text.find(L"Sector " + std::to_wstring(bad[i]) + L" belonging to cluster ")) << Narrow(text);
        EXPECT_NE(std::wstring::npos, text.find(L"failed verification.")) << Narrow(text);
        EXPECT_EQ(std::wstring::npos, text.find(L"marked as BAD")) << "nothing is marked";
    }
    EXPECT_NE((DWORD)-1, dlg.m_dwDataSectors);
    EXPECT_EQ(dlg.m_dwDataSectors, dlg.m_dwSectorsVerified);
    EXPECT_FALSE(dlg.m_bRunFailed);
    EXPECT_EQ(ReadBytes(Pristine(L"bs_two.img")), ReadBytes(Card(L"bs_two.img"))) << "a read check writes nothing";
}

// With the write test every sector that read well is written, read back and
// restored: the card is byte for byte as it was, the failed one is not written.
TEST_F(StorageDialogs, BadSectorsWriteTestRestoresEverySector)
{
    CCfg::DSKTOOLS_CFG_WriteTest = 1;
    struct Case {
        const wchar_t *volume, *image;
        const char* card;
        const wchar_t* result;
        int width, height;
        const wchar_t* shot;
    } const cases[] = {
        {L"Bad One", L"bs_one.img", "one", L"1 issue was detected", 240, 320, L""},
        {L"Bad Write", L"bs_write.img", "none", L"No errors were detected", 320, 240, L"bad_sectors_scan_320x240.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.volume));
        SetScreen(c.width, c.height);
        CDlg_BadSectors dlg;
        dlg.SetVolume(c.volume);
        BadSectorsRun run;
        run.shot = c.shot;
        EXPECT_EQ(MODULE_END_NEXT, RunBadSectors(dlg, run));
        ASSERT_EQ(1u, run.results.size());
        EXPECT_NE(std::wstring::npos, run.results[0].find(c.result)) << Narrow(run.results[0]);
        std::vector<DWORD> bad = InjectedBadSectors(c.card);
        ASSERT_EQ(bad.size(), (size_t)dlg.m_arrFailedSectors.GetSize());
        for (size_t i = 0; i < bad.size(); ++i)
            EXPECT_EQ(bad[i], dlg.m_arrFailedSectors[(INT_PTR)i]);
        EXPECT_EQ(dlg.m_dwDataSectors, dlg.m_dwSectorsVerified);
        EXPECT_EQ(ReadBytes(Pristine(c.image)), ReadBytes(Card(c.image)));
    }
    CCfg::DSKTOOLS_CFG_WriteTest = 0;
}

// The card is taken out after its map was drawn: the checker cannot find or
// bind it and never starts, which is an error, not "No errors found".
TEST_F(StorageDialogs, BadSectorsRunThatCannotStartReportsAnError)
{
    CDlg_BadSectors dlg;
    dlg.SetVolume(L"Bad Write");
    BadSectorsRun run;
    std::string withoutCard;
    for (size_t p = 0; p < g_baseProfile.size();) {
        size_t end = g_baseProfile.find('\n', p);
        std::string line = g_baseProfile.substr(p, end == std::string::npos ? std::string::npos : end - p + 1);
        if (line.compare(0, 5, "SDC3:") != 0)
            withoutCard += line;
        p = end == std::string::npos ? g_baseProfile.size() : end + 1;
    }
    withoutCard += "\r\n" + ScreenProfile(240, 320);
    run.beforeStart = [&] {
        WriteBytes(Env(L"CE_DEVICE_DIR") + L"profile.ini", withoutCard);
        CDsk::Refresh();
        CFSUtil::Refresh();
    };
    EXPECT_EQ(MODULE_END_NEXT, RunBadSectors(dlg, run));
    SetScreen(240, 320);
    CDsk::Refresh();
    CFSUtil::Refresh();
    ASSERT_EQ(1u, run.results.size());
    EXPECT_NE(std::wstring::npos, run.results[0].find(L"could not start")) << Narrow(run.results[0]);
    EXPECT_EQ(std::wstring::npos, run.results[0].find(L"No errors"));
    EXPECT_TRUE(dlg.m_bRunFailed);
    EXPECT_EQ((DWORD)-1, dlg.m_dwDataSectors);
    EXPECT_EQ(0, (int)dlg.m_arrFailedSectors.GetSize());
    EXPECT_EQ(ReadBytes(Pristine(L"bs_write.img")), ReadBytes(Card(L"bs_write.img")));
}

// ------------------------------------------------------------------ Screen turns during a job

// The device turns to landscape in the middle of the check: the page follows
// the screen at once, and the check goes on to its one result.
class CTurnScanDlg : public CDlg_ScanDisk {
public:
    LONG OnEvent(DWORD dwCode, LPCWSTR t1, LPCWSTR t2, DWORD a, DWORD b, DWORD c, DWORD d) override
    {
        if (dwCode == SCANDISK_EVENT_START)
            ++m_nStarts;
        if (dwCode == SCANDISK_EVENT_CHECK_FATS && !m_bTurned) {
            m_bTurned = true;
            RotateScreen(90);
            m_page = LookAtPage(m_hWnd);
            m_bRunningAfterTurn = m_bRunning != FALSE;
        }
        return CDlg_ScanDisk::OnEvent(dwCode, t1, t2, a, b, c, d);
    }
    bool m_bTurned = false, m_bRunningAfterTurn = false;
    int m_nStarts = 0;
    PageAfterTurn m_page;
};

TEST_F(StorageDialogs, ScanDiskTurnedDuringTheCheckRunsItOnceToTheEnd)
{
    StoreScanDisk({1, 1, 1, 0, 0, 0});
    CTurnScanDlg dlg;
    ScanResult r = RunScan(dlg, L"Lost Verify");
    EXPECT_EQ(MODULE_END_NEXT, r.end);
    ASSERT_TRUE(dlg.m_bTurned);
    EXPECT_TRUE(dlg.m_bRunningAfterTurn) << "the turn did not end the check";
    EXPECT_TRUE(dlg.m_page.fillsWorkArea) << "the page follows the screen";
    EXPECT_TRUE(dlg.m_page.offPage.empty()) << Ids(dlg.m_page.offPage);
    EXPECT_EQ(1, dlg.m_nStarts) << "the check ran once";
    EXPECT_EQ(1, RowsWith(r.rows, {L"Checking volume \"Lost Verify\"..."})) << Join(r.rows);
    EXPECT_EQ(1, RowsWith(r.rows, {L"Number of lost clusters found: 3"})) << Join(r.rows);
    EXPECT_EQ(1, RowsWith(r.rows, {L"Finished."})) << Join(r.rows);
    EXPECT_EQ(1, Count(kConfirmBox)) << "only the start warning";
    EXPECT_EQ(3, r.lostFound);
    EXPECT_EQ(ReadBytes(Pristine(L"lost_verify.img")), ReadBytes(Card(L"lost_verify.img")));
}

// The same turn in the middle of the sector check: the map waits for the
// check's end to be measured again, and the check gives one result.
class CTurnBadSectorsDlg : public CDlg_BadSectors {
public:
    void Notify(LPCWSTR t1, LPCWSTR t2, DWORD pos, DWORD total, DWORD code, DWORD v1, DWORD v2) override
    {
        if (code == DSKTOOLS_EVENT_START)
            ++m_nStarts;
        if (code == DSKTOOLS_EVENT_SECTOR && m_bRunning && !m_bTurned) {
            m_bTurned = true;
            RotateScreen(90);
            m_page = LookAtPage(m_hWnd);
            m_bPendingAfterTurn = m_bRelayoutPending != FALSE;
        }
        CDlg_BadSectors::Notify(t1, t2, pos, total, code, v1, v2);
    }
    bool m_bTurned = false, m_bPendingAfterTurn = false;
    int m_nStarts = 0;
    PageAfterTurn m_page;
};

TEST_F(StorageDialogs, BadSectorsTurnedDuringTheCheckRunsItOnceToTheEnd)
{
    CCfg::DSKTOOLS_CFG_WriteTest = 0;
    CTurnBadSectorsDlg dlg;
    dlg.SetVolume(L"Bad Two");
    BadSectorsRun run;
    EXPECT_EQ(MODULE_END_NEXT, RunBadSectors(dlg, run));
    ASSERT_TRUE(dlg.m_bTurned);
    EXPECT_TRUE(dlg.m_bPendingAfterTurn) << "the map waits for the check";
    EXPECT_FALSE(dlg.m_bRelayoutPending) << "and is measured again after it";
    EXPECT_TRUE(dlg.m_page.fillsWorkArea);
    EXPECT_TRUE(dlg.m_page.offPage.empty()) << Ids(dlg.m_page.offPage);
    EXPECT_EQ(1, dlg.m_nStarts) << "the check ran once";
    EXPECT_EQ(1, Count(kConfirmBox));
    ASSERT_EQ(1u, run.results.size()) << "one result";
    EXPECT_NE(std::wstring::npos, run.results[0].find(L"2 issues were detected")) << Narrow(run.results[0]);
    EXPECT_EQ(2, (int)dlg.m_arrFailedSectors.GetSize());
    EXPECT_EQ(dlg.m_dwDataSectors, dlg.m_dwSectorsVerified) << "the check went to the end";
    EXPECT_EQ(ReadBytes(Pristine(L"bs_two.img")), ReadBytes(Card(L"bs_two.img")));
}

// A turn while the fragmentation is measured: each item is listed once, one
// notice follows, and the map is rebuilt for the new screen afterwards.
class CTurnFragStatusDlg : public CDlg_FragStatus {
public:
    void OnFragItem(LPCWSTR folder, FATFINDDATA* find, DWORD fragmented, DWORD clusters) override
    {
        ++m_nItems;
        if (!m_bTurned) {
            m_bTurned = true;
            m_nColumnsBefore = m_ctlMap.GetColumns();
            RotateScreen(90);
            m_page = LookAtPage(m_hWnd);
            m_bPendingAfterTurn = m_bRelayoutPending != FALSE;
        }
        CDlg_FragStatus::OnFragItem(folder, find, fragmented, clusters);
    }
    bool m_bTurned = false, m_bPendingAfterTurn = false;
    int m_nItems = 0, m_nColumnsBefore = 0;
    PageAfterTurn m_page;
};

TEST_F(StorageDialogs, FragStatusTurnedDuringTheAnalysisListsEachItemOnce)
{
    FragExpect expect = ReadFragExpect(L"fs16");
    ASSERT_FALSE(expect.items.empty());
    CTurnFragStatusDlg dlg;
    dlg.SetVolume(L"FS Sixteen");
    std::map<std::wstring, FragRow> rows;
    int columnsAfter = 0;
    EXPECT_EQ(MODULE_END_NEXT, RunFragStatus(dlg, {[&](HWND h) {
                                                 When(
                                                     // The map measured again and the page ready.
                                                     h,
                                                     [&, h] {
                                                         return !dlg.m_bRelayoutPending && dlg.m_nTimer == 0 &&
                                                                IsWindowEnabled(GetDlgItem(h, IDC_HDR_NEXT));
                                                     },
                                                     [&, h] {
                                                         rows = FragRows(h);
                                                         columnsAfter = dlg.m_ctlMap.GetColumns();
                                                         Shot(h, L"frag_status_turned_320x240.png");
                                                         PostClick(h, IDC_HDR_NEXT);
                                                     });
                                             }}));
    ASSERT_TRUE(dlg.m_bTurned);
    EXPECT_TRUE(dlg.m_bPendingAfterTurn) << "the map waits for the analysis";
    EXPECT_TRUE(dlg.m_page.fillsWorkArea);
    EXPECT_TRUE(dlg.m_page.offPage.empty()) << Ids(dlg.m_page.offPage);
    EXPECT_EQ(1, Count(kNoticeBox)) << "one notice: the analysis ran once";
    EXPECT_EQ((int)expect.items.size(), dlg.m_nItems);
    EXPECT_EQ(expect.items.size(), rows.size());
    EXPECT_EQ(expect.totals["fragmented_files"], dlg.m_stats.m_dwFragmentedFiles);
    EXPECT_NE(dlg.m_nColumnsBefore, columnsAfter) << "the map was rebuilt for the new screen";
    EXPECT_EQ(ReadBytes(Pristine(L"fs16.img")), ReadBytes(Card(L"fs16.img")));
}

// ------------------------------------------------------------------ Slack analysis

TEST_F(StorageDialogs, SlackChartAxisFollowsTheLargestShare)
{
    struct Case {
        float share;
        int max, step;
    } const cases[] = {{40.0f, 60, 10},  {10.0f, 15, 2},  {6.0f, 9, 1},
                       {70.0f, 100, 10}, {0.0f, 100, 10}, {20.0f, 30, 5}};
    for (const Case& c : cases) {
        int nMax = -1, nStep = -1;
        CDlg_Slack::ChartAxis(c.share, nMax, nStep);
        EXPECT_EQ(c.max, nMax) << c.share;
        EXPECT_EQ(c.step, nStep) << c.share;
    }
    EXPECT_EQ(CString(L"4K*"), CDlg_Slack::PointLabel(4096, 4096));
    EXPECT_EQ(CString(L"512"), CDlg_Slack::PointLabel(512, 4096));
    EXPECT_EQ(CString(L"64K"), CDlg_Slack::PointLabel(65536, 4096));
}

// A card with 4 KB clusters and files of known sizes: the eight shares and
// wasted sizes equal make_cards.py's own sums, at both screen shapes; the
// list of cluster sizes marks the 4 KB row, and nothing is written.
TEST_F(StorageDialogs, SlackMeasuresTheEightClusterSizes)
{
    std::map<DWORD, std::pair<std::string, ULONGLONG>> expect;
    for (const std::string& line : ReadLines(Cards() + L"\\slack.expect")) {
        size_t eq = line.find('='), bar = line.find('|');
        expect[(DWORD)std::stoul(line.substr(0, eq))] = {line.substr(eq + 1, bar - eq - 1),
                                                         std::stoull(line.substr(bar + 1))};
    }
    ASSERT_EQ(8u, expect.size());
    struct Case {
        int width, height;
        const wchar_t* shot;
    } const cases[] = {{240, 320, L"slack_chart_240x320.png"}, {320, 240, L"slack_chart_320x240.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SetScreen(c.width, c.height);
        CDlg_Slack dlg;
        dlg.SetVolume(L"Bad Write");
        std::wstring summary;
        HWND page = nullptr;
        g_on[IDD_SLACK] = [&](HWND h) { page = h; };
        g_on[kNoticeBox] = [&](HWND box) {
            summary = ce::agent::ReadControl(box, kBoxText).text;
            PostClick(box, kBoxClose);
            // The action needs the page: its listener has run.
            When(
                GetWindow(box, GW_OWNER), [&, box] { return page && !IsWindow(box); },
                [&] {
                    Shot(page, c.shot);
                    PostClick(page, IDC_HDR_NEXT);
                });
        };
        EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
        EXPECT_NE(std::wstring::npos, summary.find(L"has 12 files and 1 folder occupying")) << Narrow(summary);
        EXPECT_NE(std::wstring::npos, summary.find(L"current cluster size (4.00 KB) is 19.67%")) << Narrow(summary);
        EXPECT_EQ(4096u, dlg.m_stats.m_dwClusterSize);
        EXPECT_EQ(8, dlg.m_ctlChart.GetPointCount());
        for (int i = 0; i < FSSTATS_THEORETICAL_SIZES; ++i) {
            DWORD size = g_dwFSStatsClusterSizes[i];
            char share[32];
            snprintf(share, sizeof share, "%.2f", (double)dlg.m_stats.m_arrSlack[i].m_fSlack);
            EXPECT_EQ(expect[size].first, share) << size;
            EXPECT_EQ(expect[size].second, dlg.m_stats.m_arrSlack[i].m_qwWasted) << size;
        }

        // The list of cluster sizes: eight rows, the card's own size marked.
        CDlg_Slack_Report sizes;
        sizes.SetVolume(L"Bad Write");
        sizes.m_stats = dlg.m_stats;
        std::vector<std::wstring> names, shares;
        std::vector<int> images;
        g_on[IDD_SLACK_REPORT] = [&](HWND h) {
            HWND list = GetDlgItem(h, IDC_SLACK_LIST);
            for (int i = 0; i < ListView_GetItemCount(list); ++i) {
                names.push_back(ItemText(list, i, 0));
                shares.push_back(ItemText(list, i, 1));
                images.push_back(RowImage(list, i));
            }
            PostClick(h, IDC_HDR_NEXT);
        };
        EXPECT_EQ(MODULE_END_NEXT, sizes.DoModal());
        ASSERT_EQ(8u, names.size());
        EXPECT_EQ(L"512 bytes", names[0]);
        EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0}), images);
        EXPECT_EQ(std::wstring(expect[4096].first.begin(), expect[4096].first.end()) + L"%", shares[3]);
    }
    EXPECT_EQ(ReadBytes(Pristine(L"bs_write.img")), ReadBytes(Card(L"bs_write.img"))) << "the walk wrote nothing";
}

// The width of the picture a chart paints from, 0 without one.
int BackBufferWidth(const CChartCtrl& chart)
{
    HDC dc = chart.GetBackBufferDC();
    BITMAP bm = {};
    if (!dc || !GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm))
        return 0;
    return bm.bmWidth;
}

int ClientWidth(HWND h)
{
    RECT rc = {};
    GetClientRect(h, &rc);
    return rc.right;
}

// A turn during the walk: the walk runs once to its one summary, the live
// chart takes the new width at its next update, and the page draws it again
// once the walk is over.
class CTurnSlackDlg : public CDlg_Slack {
public:
    void OnItem(CFSSTATS* pStats) override
    {
        bool turnNow = !m_bTurned;
        if (turnNow) {
            m_bTurned = true;
            RotateScreen(90);
            m_page = LookAtPage(m_hWnd);
            m_bPendingAfterTurn = m_bRelayoutPending != FALSE;
        }
        CDlg_Slack::OnItem(pStats);
        if (turnNow)
            m_bLiveChartFollowed = BackBufferWidth(m_ctlChart) == ClientWidth(m_ctlChart.m_hWnd);
    }
    bool m_bTurned = false, m_bPendingAfterTurn = false, m_bLiveChartFollowed = false;
    PageAfterTurn m_page;
};

TEST_F(StorageDialogs, SlackTurnedDuringTheWalkChartsItOnceAtTheNewSize)
{
    CTurnSlackDlg dlg;
    dlg.SetVolume(L"Bad Write");
    HWND page = nullptr;
    int chartWidth = -1, bufferWidth = -2;
    g_on[IDD_SLACK] = [&](HWND h) { page = h; };
    g_on[kNoticeBox] = [&](HWND box) {
        PostClick(box, kBoxClose);
        // The action needs the page: its listener has run.
        When(
            GetWindow(box, GW_OWNER), [&, box] { return page && !IsWindow(box) && !dlg.m_bRelayoutPending && dlg.m_nTimer == 0; },
            [&] {
                HWND chart = GetDlgItem(page, IDC_SLACK_CHART);
                chartWidth = ClientWidth(chart);
                bufferWidth = BackBufferWidth(dlg.m_ctlChart);
                Shot(page, L"slack_turned_320x240.png");
                PostClick(page, IDC_HDR_NEXT);
            });
    };
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    ASSERT_TRUE(dlg.m_bTurned);
    EXPECT_TRUE(dlg.m_bPendingAfterTurn) << "the page waits for the walk";
    EXPECT_TRUE(dlg.m_bLiveChartFollowed) << "the live chart takes the new width";
    EXPECT_TRUE(dlg.m_page.fillsWorkArea);
    EXPECT_TRUE(dlg.m_page.offPage.empty()) << Ids(dlg.m_page.offPage);
    EXPECT_EQ(1, Count(kNoticeBox)) << "one summary: the walk ran once";
    EXPECT_EQ(12u, dlg.m_stats.m_dwFiles);
    EXPECT_EQ(chartWidth, bufferWidth) << "the chart drawn at its new width";
    EXPECT_EQ(8, dlg.m_ctlChart.GetPointCount());
    EXPECT_EQ(ReadBytes(Pristine(L"bs_write.img")), ReadBytes(Card(L"bs_write.img"))) << "the walk wrote nothing";
}

// A page of the kind T on a volume, run modally.
template <class T>
void RunOn(const wchar_t* volume)
{
    T dlg;
    dlg.SetVolume(volume);
    dlg.DoModal();
}

// A volume page's work (opening the volume, drawing its map, the slack walk)
// starts from its first paint, never before it shows: the layout's first
// placement during the initialisation prepared nothing. It did, on a timer of
// its own, and an initialisation that outlasted that timer (a busy machine) ran
// the walk and its summary over a page still hidden.
TEST_F(StorageDialogs, VolumePagesPrepareNothingBeforeTheyShow)
{
    struct Page {
        const char* name;
        UINT templateId;
        const wchar_t* volume;
        void (*run)(const wchar_t* volume);
    };
    const Page pages[] = {
        {"slack", IDD_SLACK, L"Bad Write", RunOn<CDlg_Slack>},
        {"defragment", IDD_DEFRAGMENT, L"Frag Card", RunOn<CDlg_Defragment>},
        {"fragmentation status", IDD_FRAG_STATUS, L"FS Twelve", RunOn<CDlg_FragStatus>},
        {"bad sectors", IDD_BADSECT, L"Bad One", RunOn<CDlg_BadSectors>},
    };
    const SIZE screens[] = {{240, 320}, {320, 240}};
    for (const SIZE& screen : screens) {
        SetScreen(screen.cx, screen.cy);
        for (const Page& p : pages) {
            SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(screen.cx) + "x" + std::to_string(screen.cy));
            UINT_PTR armed = 1;
            bool created = false;
            ce::agent::SetCreationListener([&](HWND h, UINT id) {
                if (id != p.templateId)
                    return;
                created = true;
                armed = static_cast<CDlg_VolumePage*>(CWnd::FromHandlePermanent(h))->m_nTimer;
            });
            g_on[p.templateId] = [](HWND h) { ce::agent::EndWith(h, IDCANCEL); };
            g_on[kNoticeBox] = [](HWND box) { PostClick(box, kBoxClose); };
            p.run(p.volume);
            ce::agent::SetCreationListener(nullptr);
            ASSERT_TRUE(created);
            EXPECT_EQ(0u, armed) << "a preparation was pending when the initialisation ended";
        }
    }
}

// ------------------------------------------------------------------ Format

// The format page's cards and their profile (make_cards.py); the suite's own
// cards come back after each test.
class FormatPage : public StorageDialogs {
protected:
    void SetUp() override
    {
        m_strSaved = g_baseProfile;
        g_baseProfile = ReadBytes(Cards() + L"\\format_profile.ini");
        ASSERT_FALSE(g_baseProfile.empty());
        StorageDialogs::SetUp();
        for (const wchar_t* m : {L"\\Format Twelve", L"\\Format Sixteen", L"\\Format ThirtyTwo", L"\\Format Small",
                                 L"\\Format Entries", L"\\Format NoLow", L"\\Format LowLevel", L"\\Format Refuse"})
            CreateDirectoryW(m, nullptr);
        CDsk::Refresh();
        CFSUtil::Refresh();
    }
    void TearDown() override
    {
        g_baseProfile = m_strSaved;
        StorageDialogs::TearDown();
        CDsk::Refresh();
        CFSUtil::Refresh();
    }
    std::string m_strSaved;
};

// What the user sets on the page; 0 leaves a field as the page read it.
struct FormatChoice {
    const wchar_t* volume;
    int fat, sectorsPerCluster;
    bool quick, backupFAT, lowLevel;
    DWORD volumeSize, rootEntries;
};

// What the run showed: every message box's text in order, and whether Next
// was open when the page was left.
struct FormatRun {
    std::vector<std::wstring> boxes;
    bool nextOpen = false;
    const wchar_t* shot = nullptr;
};

void SelectByData(HWND combo, int data)
{
    int n = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i)
        if ((int)SendMessageW(combo, CB_GETITEMDATA, i, 0) == data)
            SendMessageW(combo, CB_SETCURSEL, i, 0);
}

// Sets the choice once the page has read the volume, taps Format, answers
// Yes, closes each message and leaves by Next when it is open, else Cancel.
INT_PTR RunFormat(CDlg_Format& dlg, const FormatChoice& c, FormatRun& run)
{
    dlg.SetVolume(c.volume);
    HWND page = nullptr;
    g_on[IDD_FORMAT] = [&](HWND h) {
        page = h;
        When(
            h, [h] { return IsWindowVisible(h) && SendDlgItemMessageW(h, IDC_FMT_TYPE, CB_GETCOUNT, 0, 0) == 3; },
            [&, h] {
                SelectByData(GetDlgItem(h, IDC_FMT_TYPE), c.fat);
                SelectByData(GetDlgItem(h, IDC_FMT_CLUSTER), c.sectorsPerCluster);
                Tick(h, IDC_FMT_QUICK, c.quick);
                Tick(h, IDC_FMT_BACKUP_FAT, c.backupFAT);
                Tick(h, IDC_FMT_LOW_LEVEL, c.lowLevel);
                Tick(h, IDC_FMT_VOLUME_SIZE_ON, c.volumeSize != 0);
                if (c.volumeSize)
                    SetDlgItemInt(h, IDC_FMT_VOLUME_SIZE, c.volumeSize == (DWORD)-2 ? 0 : c.volumeSize, FALSE);
                Tick(h, IDC_FMT_ROOT_ENTRIES_ON, c.rootEntries != 0);
                if (c.rootEntries)
                    SetDlgItemInt(h, IDC_FMT_ROOT_ENTRIES, c.rootEntries == (DWORD)-2 ? 0 : c.rootEntries, FALSE);
                if (run.shot)
                    Shot(h, run.shot);
                PostClick(h, IDC_FMT_START);
            });
    };
    g_on[kConfirmBox] = [&](HWND box) {
        run.boxes.push_back(ce::agent::ReadControl(box, kBoxText).text);
        PostClick(box, kBoxYes);
    };
    g_on[kNoticeBox] = [&](HWND box) {
        run.boxes.push_back(ce::agent::ReadControl(box, kBoxText).text);
        PostClick(box, kBoxClose);
        When(
            page, [box] { return !IsWindow(box); },
            [&] {
                run.nextOpen = IsWindowEnabled(GetDlgItem(page, IDC_HDR_NEXT)) != FALSE;
                PostClick(page, run.nextOpen ? IDC_HDR_NEXT : IDC_HDR_CANCEL);
            });
    };
    return dlg.DoModal();
}

// Each FAT type with cluster sizes, quick and full, the backup FAT on and off,
// a smaller volume (within a tenth of the card, so that the volume scan still
// pairs it with its card) and other root entries: the page formats as chosen and
// reads the new file system back. format.expect tells verify_cards.py what
// fsck.fat, minfo and its own boot-sector reading must find on each card.
TEST_F(FormatPage, FormatsAsChosenAndReadsTheNewFileSystem)
{
    struct Case {
        FormatChoice choice;
        const wchar_t* image;
        DWORD sectors, rootEntries;
        int width, height;
        const wchar_t* shot;
    } const cases[] = {
        {{L"Format Twelve", 12, 64, true, true, false, 0, 0},
         L"fmt_fat12.img",
         73728,
         512,
         240,
         320,
         L"format_240x320.png"},
        {{L"Format Sixteen", 16, 4, false, false, false, 0, 0},
         L"fmt_fat16.img",
         73728,
         512,
         320,
         240,
         L"format_320x240.png"},
        {{L"Format ThirtyTwo", 32, 1, true, true, false, 0, 0}, L"fmt_fat32.img", 73728, 0, 240, 320, nullptr},
        {{L"Format Small", 16, 8, true, false, false, 69632, 128}, L"fmt_small.img", 69632, 128, 240, 320, nullptr},
        {{L"Format Entries", 16, 16, false, true, false, 0, 1024}, L"fmt_entries.img", 73728, 1024, 240, 320, nullptr},
        {{L"Format LowLevel", 32, 1, true, true, true, 0, 0}, L"fmt_low.img", 73728, 0, 240, 320, nullptr},
    };
    std::string expect;
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.choice.volume));
        SetScreen(c.width, c.height);
        CDlg_Format dlg;
        FormatRun run;
        run.shot = c.shot;
        EXPECT_EQ(MODULE_END_NEXT, RunFormat(dlg, c.choice, run));
        ASSERT_EQ(2u, run.boxes.size()) << Join(run.boxes);
        EXPECT_NE(std::wstring::npos, run.boxes[0].find(L"is about to be formatted"));
        EXPECT_NE(std::wstring::npos, run.boxes[1].find(L"was successfully formatted")) << Narrow(run.boxes[1]);
        EXPECT_TRUE(run.nextOpen);
        EXPECT_TRUE(dlg.m_bLogicalDone);
        EXPECT_EQ(c.choice.lowLevel, dlg.m_bLowLevelRequested != FALSE);
        EXPECT_EQ(c.choice.lowLevel, dlg.m_bLowLevelDone != FALSE);
        // What the page read back after the format.
        EXPECT_EQ(c.choice.fat, dlg.m_nFATType);
        EXPECT_EQ((DWORD)c.choice.sectorsPerCluster * 512, dlg.m_dwBytesPerCluster);
        EXPECT_EQ(c.sectors, dlg.m_dwTotalSectors);
        FATINFO* fi = CFSUtil::GetVolumeFIByName(c.choice.volume);
        ASSERT_NE(nullptr, fi);
        EXPECT_EQ(fi->m_qwTotalBytes, dlg.m_qwUsableBytes);
        EXPECT_EQ(c.choice.backupFAT ? 2u : 1u, fi->m_dwFATCopies);
        char line[200];
        snprintf(line, sizeof line, "%s|%d|%d|%d|%u|%u|%llu\n", Narrow(c.image).c_str(), c.choice.fat,
                 c.choice.sectorsPerCluster, c.choice.backupFAT ? 2 : 1, (unsigned)c.rootEntries, (unsigned)c.sectors,
                 (unsigned long long)dlg.m_qwUsableBytes);
        expect += line;
    }
    EXPECT_TRUE(WriteBytes(Cards() + L"\\format.expect", expect));
}

// Refusals before anything is written: a failed low-level format stops before
// the logical one, a volume size of 0 or above the device and root entries
// FAT16 cannot hold are refused, and so is the card that holds the log.
TEST_F(FormatPage, RefusesWithoutWritingAByte)
{
    struct Case {
        FormatChoice choice;
        const wchar_t* image;
        const wchar_t* message;
        bool logOnCard;
    } const cases[] = {
        {{L"Format NoLow", 16, 4, true, true, true, 0, 0},
         L"fmt_nolow.img",
         L"low-level format of \"Format NoLow\"",
         false},
        {{L"Format Refuse", 16, 4, true, true, false, (DWORD)-2, 0}, L"fmt_refuse.img", L"between 1 and 73728", false},
        {{L"Format Refuse", 16, 4, true, true, false, 73729, 0}, L"fmt_refuse.img", L"between 1 and 73728", false},
        {{L"Format Refuse", 16, 4, true, true, false, 0, 100}, L"fmt_refuse.img", L"multiple of 16", false},
        {{L"Format Refuse", 16, 4, true, true, false, 0, (DWORD)-2}, L"fmt_refuse.img", L"multiple of 16", false},
        {{L"Format Refuse", 16, 4, true, true, false, 0, 0}, L"fmt_refuse.img", L"holds this program or its log", true},
    };
    const std::wstring log = AppLogGetPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.message));
        if (c.logOnCard)
            AppLogStart(L"\\Format Refuse\\format_test.log");
        CDlg_Format dlg;
        FormatRun run;
        EXPECT_EQ(IDCANCEL, RunFormat(dlg, c.choice, run));
        if (c.logOnCard)
            AppLogStart(log.c_str());
        ASSERT_EQ(2u, run.boxes.size()) << Join(run.boxes);
        EXPECT_NE(std::wstring::npos, run.boxes[1].find(c.message)) << Narrow(run.boxes[1]);
        EXPECT_FALSE(run.nextOpen);
        EXPECT_FALSE(dlg.m_bLogicalDone);
        EXPECT_FALSE(dlg.m_bLowLevelDone);
        EXPECT_EQ(ReadBytes(Pristine(c.image)), ReadBytes(Card(c.image)));
    }
}

TEST(FormatSettings, VolumeSizeAndRootEntriesWithinWhatTheTypeTakes)
{
    struct Case {
        int fat;
        BOOL sizeOn;
        DWORD size;
        BOOL rootOn;
        DWORD root;
        UINT why;
    } const cases[] = {
        {16, FALSE, 0, FALSE, 0, 0},
        {16, TRUE, 1000, TRUE, 512, 0},
        {16, TRUE, 73728, FALSE, 0, 0},
        {16, TRUE, 73729, FALSE, 0, IDS_FMT_BAD_VOLUME_SIZE},
        {16, TRUE, 0, FALSE, 0, IDS_FMT_BAD_VOLUME_SIZE},
        {12, FALSE, 0, TRUE, 0, IDS_FMT_BAD_ROOT_ENTRIES},
        {12, FALSE, 0, TRUE, 24, IDS_FMT_BAD_ROOT_ENTRIES},
        {32, FALSE, 0, TRUE, 24, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.why, CDlg_Format::CheckSettings(c.fat, c.sizeOn, c.size, 73728, c.rootOn, c.root))
            << c.fat << " " << c.size << " " << c.root;
}

}  // namespace

// ------------------------------------------------------------------ write-protected cards

namespace {

class LockedCards : public StorageDialogs {
protected:
    void SetUp() override
    {
        m_strSaved = g_baseProfile;
        g_baseProfile = ReadBytes(Cards() + L"\\locked_profile.ini");
        ASSERT_FALSE(g_baseProfile.empty());
        StorageDialogs::SetUp();
        for (const wchar_t* m : {L"\\WP Mode", L"\\WP Switch"})
            CreateDirectoryW(m, nullptr);
        CDsk::Refresh();
        CFSUtil::Refresh();
    }
    void TearDown() override
    {
        g_baseProfile = m_strSaved;
        StorageDialogs::TearDown();
        CDsk::Refresh();
        CFSUtil::Refresh();
    }
    std::string m_strSaved;
};

// Taps the page's start button once it is enabled, answers Yes to a
// question and closes each notice (the texts in order, each notice's text
// followed by its title), then leaves by Cancel.
// ready tells when the page has read its volume (the button is enabled
// before that, and disabled while it reads).
std::vector<std::wstring> TapStart(CDialog& dlg, UINT page, int start, std::function<bool()> ready)
{
    std::vector<std::wstring> boxes;
    HWND hPage = nullptr;
    g_on[page] = [&, start, ready](HWND h) {
        hPage = h;
        When(
            h, [h, start, ready] { return ready() && IsWindowVisible(h) && IsWindowEnabled(GetDlgItem(h, start)); },
            [h, start] { PostClick(h, start); });
    };
    g_on[kConfirmBox] = [&](HWND box) {
        boxes.push_back(ce::agent::ReadControl(box, kBoxText).text);
        PostClick(box, kBoxYes);
    };
    g_on[kNoticeBox] = [&](HWND box) {
        boxes.push_back(ce::agent::ReadControl(box, kBoxText).text);
        // The notice's title, as its band shows it.
        auto* pBox = dynamic_cast<CDlg_MsgBox_Base*>(CWnd::FromHandlePermanent(box));
        boxes.push_back(pBox ? (LPCWSTR)pBox->m_strTitle : L"?");
        PostClick(box, kBoxClose);
        When(
            hPage, [box] { return !IsWindow(box); }, [&] { PostClick(hPage, IDC_HDR_CANCEL); });
    };
    dlg.DoModal();
    return boxes;
}

}  // namespace

// Each page that would write stops before its first write on a card with its
// write protection on (by its switch, or by an image root could write anyway),
// says that the card is write-protected, and the card stays byte for byte.
TEST_F(LockedCards, EveryWritingPageStopsBeforeItsFirstWriteAndSaysWhy)
{
    const SCANDISKSETTINGS savedScan = CCfg::m_recScanDisk;
    const DWORD savedWriteTest = CCfg::DSKTOOLS_CFG_WriteTest;
    CCfg::m_recScanDisk.ScanDisk_VerifyOnly = 0;
    CCfg::DSKTOOLS_CFG_WriteTest = 1;
    const struct {
        const wchar_t* volume;
        const wchar_t* image;
    } cards[] = {{L"WP Mode", L"wp_mode.img"}, {L"WP Switch", L"wp_switch.img"}};
    for (const auto& c : cards) {
        const std::string before = ReadBytes(Card(c.image));
        ASSERT_EQ(before, ReadBytes(Pristine(c.image)));
        std::vector<std::pair<const char*, std::vector<std::wstring>>> pages;
        {
            CDlg_Defragment dlg;
            dlg.SetVolume(c.volume);
            pages.push_back({"Defragment", TapStart(dlg, IDD_DEFRAGMENT, IDC_DEFRAG_START,
                                                    [&dlg] { return dlg.m_bVolumeOpened != FALSE; })});
        }
        {
            CDlg_ScanDisk dlg;
            dlg.SetVolume(c.volume);
            pages.push_back({"ScanDisk repair", TapStart(dlg, IDD_SCANDISK, IDC_SD_START,
                                                         [&dlg] { return dlg.m_bFirstPaint && dlg.m_nTimer == 0; })});
        }
        {
            CDlg_BadSectors dlg;
            dlg.SetVolume(c.volume);
            pages.push_back({"Bad sectors write test",
                             TapStart(dlg, IDD_BADSECT, IDC_BS_START, [&dlg] { return dlg.m_bVolumeOpened != FALSE; })});
        }
        {
            CDlg_Format dlg;
            dlg.SetVolume(c.volume);
            pages.push_back({"Format", TapStart(dlg, IDD_FORMAT, IDC_FMT_START, [&dlg] {
                                 return dlg.m_hWnd && SendDlgItemMessageW(dlg.m_hWnd, IDC_FMT_TYPE, CB_GETCOUNT, 0, 0) == 3;
                             })});
        }
        for (const auto& p : pages) {
            SCOPED_TRACE(Narrow(c.volume) + " " + p.first);
            ASSERT_EQ(2u, p.second.size()) << "one box, and no question before it";
            EXPECT_NE(std::wstring::npos, p.second[0].find(L"is write-protected, so nothing was written to it"))
                << Narrow(p.second[0]);
            EXPECT_EQ(L"Warning", p.second[1]) << "the notice's title";
        }
        EXPECT_TRUE(ReadBytes(Card(c.image)) == before) << Narrow(c.volume) << ": the card changed";
    }
    StoreScanDisk(savedScan);
    CCfg::DSKTOOLS_CFG_WriteTest = savedWriteTest;
}
