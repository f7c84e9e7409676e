// The pages that write to cards or search them, driven as a user would inside
// a throw-away device with the cards of make_cards.py: on a write-protected
// card (its file mode, or its switch) the file cleanup's deletion, the
// finders' deletion and shortcut fix and the relocation stop before their first write with one
// notice and no question; a card whose folder shows nothing of it (no file
// system, or its view away since a raw writer) is named by every search.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Cfg.h"
#include "MsgBox.h"
#include "DlgMsgBoxBase.h"
#include "Dlg_File_Cleanup.h"
#include "Dlg_File_Enumerator.h"
#include "Dlg_Relloc_Request.h"
#include "Dlg_Relocate.h"
#include "FSCollect.h"
#include "FSUtil.h"
#include "ModuleDlgFrame.h"
#include "RegHelper.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <commctrl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kSettingsRoot[] = L"Software\\CardPagesTests";

std::map<UINT, std::function<void(HWND)>> g_on;

struct Box {
    std::wstring text;
    bool question;
    std::wstring title;  // as the box's band shows it
};
std::vector<Box> g_boxes;
std::vector<HWND> g_boxWindows;

bool NoBoxOpen()
{
    for (HWND h : g_boxWindows)
        if (::IsWindow(h))
            return false;
    return true;
}

bool SawBox(const wchar_t* part)
{
    for (const Box& b : g_boxes)
        if (b.text.find(part) != std::wstring::npos)
            return true;
    return false;
}

std::wstring Cards() { return HostPath(Env(L"CARD_FIXTURES")); }

std::string Narrow(const std::wstring& w) { return Utf8(w); }

void Write(const std::wstring& path, const std::string& bytes)
{
    for (size_t p = path.find(L'\\', 1); p != std::wstring::npos; p = path.find(L'\\', p + 1))
        ::CreateDirectoryW(path.substr(0, p).c_str(), NULL);
    ASSERT_TRUE(WriteBytes(path, bytes)) << Narrow(path);
}

// Every message box is kept; a notice is closed, a question declined (so
// that a question asked by mistake writes nothing either).
void AnswerEveryBox()
{
    const struct {
        UINT box;
        int button;
    } kAnswers[] = {
        {IDD_MSGBOX_NOTICE, IDC_MSG_CLOSE}, {IDD_MSGBOX_DONTSHOW, IDC_MSG_NO}, {IDD_MSGBOX_YESNOALL, IDC_MSG_NOTOALL}};
    for (const auto& a : kAnswers) {
        UINT box = a.box;
        int button = a.button;
        g_on[box] = [box, button](HWND h) {
            wchar_t buf[2048] = L"";
            ::GetDlgItemTextW(h, IDC_MSG_TEXT, buf, 2048);
            auto* pBox = dynamic_cast<CDlg_MsgBox_Base*>(CWnd::FromHandlePermanent(h));
            g_boxes.push_back({buf, box != IDD_MSGBOX_NOTICE, pBox ? (LPCWSTR)pBox->m_strTitle : L"?"});
            g_boxWindows.push_back(h);
            PostClick(h, button);
        };
    }
}

class CardPages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::wstring dev = Env(L"CE_DEVICE_DIR");
        AppLogStart((dev + L"card_pages_test.log").c_str());
        RegHelper::SetSettingsRoot(kSettingsRoot);
        RegHelper::SetProfileName(L"Default");
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        CCfg::LoadSettings();
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
        ::InitCommonControlsEx(&icc);
        ce::agent::SetDialogListener([](HWND h, UINT id) {
            auto it = g_on.find(id);
            if (it != g_on.end())
                it->second(h);
        });
    }
    static void TearDownTestSuite()
    {
        ce::agent::SetDialogListener(nullptr);
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        AppLogStop();
    }
    // The device's cards: the profile's, from the fixture.
    void UseCards(const wchar_t* profile, std::initializer_list<const wchar_t*> folders)
    {
        std::string cards = ReadBytes(Cards() + L"\\" + profile);
        ASSERT_FALSE(cards.empty());
        ASSERT_TRUE(WriteDeviceProfile(ScreenProfile(240, 320) + "\r\n" + cards));
        for (const wchar_t* f : folders) {
            ::CreateDirectoryW(f, NULL);
            m_folders.push_back(f);
        }
        CFSUtil::Initialize();
    }
    void SetUp() override
    {
        g_on.clear();
        g_boxes.clear();
        g_boxWindows.clear();
        AnswerEveryBox();
        // Remembered answers of an earlier test do not silence this one's boxes.
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        // Only the test's own rule set is offered.
        CString strRules = CFSCollect::GetRulesFolder();
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW(strRules + L"*.fsc", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                ::DeleteFileW(strRules + fd.cFileName);
            while (::FindNextFileW(h, &fd));
            ::FindClose(h);
        }
    }
    void TearDown() override
    {
        g_on.clear();
        CFSUtil::Finalize();
        for (const std::wstring& f : m_folders)
            RemoveTree(f);
        RemoveTree(L"\\My Documents\\cardpages");
        RemoveTree(L"\\Card Pages Dst");
        CString strRules = CFSCollect::GetRulesFolder();
        ::DeleteFileW(strRules + L"Card pages.fsc");
        WriteDeviceProfile(ScreenProfile(240, 320));
    }
    std::vector<std::wstring> m_folders;
};

const std::vector<DWORD> kDupDefaults = {16, 0, 1, 0, 0, 1, 1, 0, 1};

bool Listed(const CDlg_File_Enumerator& dlg) { return dlg.m_bFirstPaint && dlg.m_nTimer == 0 && !dlg.m_bBusy; }

// A finder over the device; act runs on the results page once it is listed
// and ready holds (its notices seen and closed), and the page then ends.
void RunFinder(CDlg_File_Enumerator& dlg, int nMode, const std::vector<DWORD>& block, std::function<bool()> ready,
               std::function<void(HWND)> act)
{
    dlg.SetMode(nMode);
    dlg.SetOptions(block.data(), (int)block.size());
    g_on[IDD_FILE_ENUMERATOR] = [&dlg, ready, act](HWND h) {
        When(
            h, [&dlg, ready] { return Listed(dlg) && ready() && NoBoxOpen(); },
            [act, h] {
                act(h);
                PostClick(h, IDC_HDR_NEXT);
            });
    };
    dlg.DoModal();
}

// The file cleanup with one rule set over the folder; once step 3 is listed
// and ready holds, every match is ticked, act runs there and the page ends.
void RunCleanup(const std::wstring& folder, std::function<bool()> ready,
                std::function<void(CDlg_File_Cleanup&, HWND)> act)
{
    CFSCollect set;
    set.SetName(L"Card pages");
    set.SetStartFolder(folder.c_str());
    set.AddIncludeFileRule(L"Bin", L"*.bin", TRUE, 0);
    ASSERT_TRUE(set.SaveCfgToFile(L"Card pages"));
    CDlg_File_Cleanup dlg;
    g_on[IDD_FILE_CLEANUP] = [&dlg, ready, act](HWND h) {
        When(
            h, [&dlg] { return dlg.GetStep() == 0 && ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_HDR_NEXT)); },
            [&dlg, ready, act, h] {
                Click(h, IDC_HDR_NEXT);
                When(
                    h, [&dlg, ready] { return dlg.GetStep() == 2 && ready() && NoBoxOpen(); },
                    [&dlg, act, h] {
                        SendCommand(h, ID_FSC_SELECT_ALL);
                        act(dlg, h);
                        PostClick(h, IDC_HDR_CANCEL);
                    });
            });
    };
    dlg.DoModal();
}

std::vector<Box> BoxesOf(std::function<void()> action)
{
    g_boxes.clear();
    action();
    return g_boxes;
}

}  // namespace

// Each page that would write stops before its first write on a card with
// its write protection on (by its switch, or by an image root could write
// anyway): one notice that says so, no question, the files where they were
// and the card's image byte for byte.
TEST_F(CardPages, WritingPagesStopOnAWriteProtectedCard)
{
    UseCards(L"locked.ini", {L"\\WP Mode", L"\\WP Switch"});
    const std::string bytes(4000, 'w');
    struct Page {
        const char* name;
        // Runs the page against the card folder; the boxes of its writing step.
        std::function<std::vector<Box>(const std::wstring&)> run;
    };
    const Page pages[] = {
        {"file cleanup",
         [](const std::wstring& card) {
             std::vector<Box> boxes;
             RunCleanup(
                 card, [] { return SawBox(L"occupying a total"); },
                 [&](CDlg_File_Cleanup& dlg, HWND h) {
                     EXPECT_EQ(2, dlg.m_wndList.GetCheckedCount());
                     boxes = BoxesOf([h] { Click(h, IDC_HDR_NEXT); });
                 });
             return boxes;
         }},
        {"finders' deletion",
         [](const std::wstring& card) {
             std::vector<Box> boxes;
             CDlg_File_Enumerator dlg;
             RunFinder(
                 dlg, eFinderDupFiles, kDupDefaults, [] { return SawBox(L"files were scanned"); },
                 [&](HWND h) {
                     HWND list = dlg.m_lstResults.m_hWnd;
                     for (int r = 0; r < ListView_GetItemCount(list); r++)
                         if (ItemText(list, r, 1).find(card) == 0)
                             ListView_SetCheckState(list, r, TRUE);
                     EXPECT_EQ(2, dlg.GetCheckedCount());
                     boxes = BoxesOf([h] { ::SendMessageW(h, WM_COMMAND, ID_FE_DELETE_SELECTED, 0); });
                 });
             return boxes;
         }},
        {"finders' shortcut fix",
         [](const std::wstring& card) {
             // A shortcut on the card that the fix would rewrite: its target's
             // path has a blank the shortcut does not quote.
             const std::wstring link = card + L"\\links\\app.lnk";
             const std::string text = "38#\\My Documents\\cardpages\\my app\\app.exe";
             Write(L"\\My Documents\\cardpages\\my app\\app.exe", "app");
             Write(link, text);
             std::vector<Box> boxes;
             CDlg_File_Enumerator dlg;
             RunFinder(
                 dlg, eFinderBadLinks, {0, 0}, [] { return SawBox(L"shortcut files were scanned"); },
                 [&](HWND h) {
                     HWND list = dlg.m_lstResults.m_hWnd;
                     for (int r = 0; r < ListView_GetItemCount(list); r++)
                         if (ItemText(list, r, 1).find(card) == 0)
                             ListView_SetCheckState(list, r, TRUE);
                     EXPECT_EQ(1, dlg.GetCheckedCount());
                     EXPECT_GE(dlg.m_nFixableLinks, 1);
                     boxes = BoxesOf([h] { ::SendMessageW(h, WM_COMMAND, ID_FE_FIX_SELECTED, 0); });
                 });
             EXPECT_EQ(0, dlg.m_arrFixed.GetSize());
             EXPECT_EQ(text, ReadBytes(link)) << "the shortcut was rewritten";
             EXPECT_FALSE(FileExists(link + L".new"));
             RemoveTree(card + L"\\links");
             return boxes;
         }},
        {"relocation from the card",
         [](const std::wstring& card) {
             RelocRequest().Reset();
             RelocRequest().strSrc = (card + L"\\data").c_str();
             RelocRequest().strDest = L"\\Card Pages Dst";
             CDlg_Relocate dlg;
             g_on[IDD_RELOC_RUN] = [&dlg](HWND h) {
                 When(
                     h, [&dlg] { return dlg.m_bRan && NoBoxOpen(); }, [h] { PostClick(h, IDC_HDR_NEXT); });
             };
             return BoxesOf([&dlg] { dlg.DoModal(); });
         }},
        {"relocation to the card",
         [](const std::wstring& card) {
             RelocRequest().Reset();
             RelocRequest().strSrc = L"\\My Documents\\cardpages\\data";
             RelocRequest().strDest = (card + L"\\moved").c_str();
             CDlg_Relocate dlg;
             g_on[IDD_RELOC_RUN] = [&dlg](HWND h) {
                 When(
                     h, [&dlg] { return dlg.m_bRan && NoBoxOpen(); }, [h] { PostClick(h, IDC_HDR_NEXT); });
             };
             return BoxesOf([&dlg] { dlg.DoModal(); });
         }},
    };
    const struct {
        const wchar_t* folder;
        const wchar_t* image;
    } locks[] = {{L"\\WP Mode", L"wp_mode.img"}, {L"\\WP Switch", L"wp_switch.img"}};
    CCfg::RelocateType = eRelocType_Folder;
    CCfg::RelocateFiles = CCfg::RelocateUpdateRegistry = CCfg::RelocateUpdateShortcuts = 1;
    CCfg::RelocateUpdateUnloadFiles = 0;
    for (const auto& lock : locks) {
        const std::string image = ReadBytes(Cards() + L"\\" + lock.image);
        ASSERT_EQ(image, ReadBytes(Cards() + L"\\pristine\\" + lock.image));
        for (const Page& page : pages) {
            SCOPED_TRACE(Narrow(lock.folder) + ": " + page.name);
            // Copies on the card and one in the device's own files; the data
            // a relocation would move.
            const std::wstring card = lock.folder;
            const std::vector<std::wstring> files = {card + L"\\one\\dup.bin", card + L"\\two\\dup.bin",
                                                     L"\\My Documents\\cardpages\\dup.bin", card + L"\\data\\doc.txt",
                                                     L"\\My Documents\\cardpages\\data\\doc.txt"};
            for (const std::wstring& f : files)
                Write(f, f.find(L"doc.txt") != std::wstring::npos ? std::string("doc") : bytes);
            std::vector<Box> boxes = page.run(card);
            ASSERT_EQ(1u, boxes.size()) << "one notice";
            EXPECT_FALSE(boxes[0].question) << Narrow(boxes[0].text);
            EXPECT_NE(std::wstring::npos,
                      boxes[0].text.find(L"The card of " + card.substr(1) + L" is write-protected, so nothing"))
                << Narrow(boxes[0].text);
            for (const std::wstring& f : files)
                EXPECT_TRUE(FileExists(f)) << Narrow(f) << " went";
            EXPECT_FALSE(FileExists(L"\\Card Pages Dst")) << "the relocation moved something";
            EXPECT_FALSE(FileExists(card + L"\\moved")) << "the relocation moved something";
            EXPECT_TRUE(ReadBytes(Cards() + L"\\" + lock.image) == image) << "the card's image changed";
            RemoveTree(card + L"\\one");
            RemoveTree(card + L"\\two");
            RemoveTree(card + L"\\data");
            RemoveTree(L"\\My Documents\\cardpages");
        }
    }
}

// A search names each card it could not search and why (no file system; its
// files away since a raw writer, back at the restart), in every finder mode
// and in the file cleanup's collection, even with their results notices
// silenced by "Don't show again"; a finder told to skip cards says nothing.
TEST_F(CardPages, SearchesNameTheCardsTheyCouldNotSearch)
{
    UseCards(L"leftout.ini", {L"\\Raw Card", L"\\Away Card"});
    const std::wstring state = Env(L"CE_DEVICE_DIR") + L"state";
    ::CreateDirectoryW(state.c_str(), NULL);
    const std::wstring marker = state + L"\\DSK4.viewaway";  // the tooling's word
    ASSERT_TRUE(WriteBytes(marker, ""));
    Write(L"\\My Documents\\cardpages\\a.bin", std::string(4000, 'a'));
    for (DWORD id :
         {MSGID_FE_DUP_DONE, MSGID_FE_LNK_DONE, MSGID_FE_FILES_DONE, MSGID_FE_FOLDERS_DONE, MSGID_FSC_WIZ_MATCHES})
        WriteDontShowAnswer(id, IDOK);
    const struct {
        const char* name;
        int mode;  // -1: the file cleanup
        std::vector<DWORD> block;
        bool named;
    } cases[] = {
        {"duplicate files", eFinderDupFiles, kDupDefaults, true},
        {"duplicate files, cards skipped", eFinderDupFiles, {16, 0, 1, 0, 1, 1, 1, 0, 1}, false},
        {"invalid shortcuts", eFinderBadLinks, {0, 0}, true},
        {"large files", eFinderLargeFiles, {10, 0, 0, 1, 1, 1, 1}, true},
        {"large folders", eFinderLargeFolders, {10, 0, 0, 1, 1, 1, 1, 1}, true},
        {"large folders, cards skipped", eFinderLargeFolders, {10, 1, 0, 1, 1, 1, 1, 1}, false},
        {"file cleanup", -1, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_boxes.clear();
        if (c.mode < 0) {
            RunCleanup(
                L"\\My Documents\\cardpages", [] { return SawBox(L"not searched"); }, [](CDlg_File_Cleanup&, HWND) {});
        } else {
            CDlg_File_Enumerator dlg;
            RunFinder(
                dlg, c.mode, c.block, [] { return true; }, [](HWND) {});
        }
        std::vector<Box> named;
        for (const Box& b : g_boxes)
            if (b.text.find(L"not searched") != std::wstring::npos)
                named.push_back(b);
        if (!c.named) {
            EXPECT_TRUE(named.empty()) << Narrow(named[0].text);
            continue;
        }
        ASSERT_EQ(1u, named.size()) << "one notice names them all";
        EXPECT_FALSE(named[0].question);
        EXPECT_EQ(L"Warning", named[0].title);
        EXPECT_NE(std::wstring::npos, named[0].text.find(L"\\Raw Card: it holds no file system the device can read."))
            << Narrow(named[0].text);
        EXPECT_NE(std::wstring::npos, named[0].text.find(L"\\Away Card: its files are unavailable since a low-level "
                                                         L"write to the card; restarting the device brings them back."))
            << Narrow(named[0].text);
    }
    ::DeleteFileW(marker.c_str());
}
