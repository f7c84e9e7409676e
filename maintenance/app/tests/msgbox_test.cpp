// Message boxes: remembered answers per question, which boxes may remember,
// and what the three dialogs show and return.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "Cfg.h"
#include "EventSounds.h"
#include "MsgBox.h"
#include "MsgDialogs.h"
#include "RegHelper.h"
#include "ScreenMetrics.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "ce/shell.h"
#include "testkit/clicks.h"
#include "testkit/events.h"
#include "testkit/test_device.h"
#include "testkit/textfit.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Seen {
    UINT id;
    bool checkVisible;
    std::wstring text;
    std::wstring yes, no;
    HWND focus;
    LRESULT settingChange;
};

// Answers each box with the given actions and records what it showed.
class Driver {
public:
    explicit Driver(std::function<void(HWND, UINT)> act)
    {
        ce::agent::SetDialogListener([this, act](HWND dlg, UINT id) {
            Seen s;
            s.id = id;
            s.checkVisible = ce::agent::ReadControl(dlg, IDC_MSG_DONTSHOW).visible;
            s.text = ce::agent::ReadControl(dlg, IDC_MSG_TEXT).text;
            s.yes = ce::agent::ReadControl(dlg, IDC_MSG_YES).text;
            s.no = ce::agent::ReadControl(dlg, IDC_MSG_NO).text;
            s.focus = GetFocus();
            s.settingChange = SendMessageW(dlg, WM_SETTINGCHANGE, 0, 0);
            m_seen.push_back(s);
            act(dlg, id);
        });
    }
    ~Driver() { ce::agent::SetDialogListener(nullptr); }
    std::vector<Seen> m_seen;
};

void Click(HWND dlg, int id) { ce::agent::Click(dlg, id); }

class MsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
        RegHelper::SetProfileName(L"Default");
        RegHelper::DeleteKey(TARNWELL_SETTINGS_ROOT, HKEY_LOCAL_MACHINE);
    }
};

}  // namespace

TEST_F(MsgBoxTest, StoredAnswerIsReturnedWithoutAWindow)
{
    RegHelper::SetProfileDWORD(L"DS12", IDNO);
    Driver d([](HWND dlg, UINT) { Click(dlg, IDC_MSG_YES); });
    for (DWORD kind : {0u, 4u, 7u, 9u})
        EXPECT_EQ(IDNO, ShowMessageDlg(kind, L"t", L"a", L"b", 12)) << kind;
    EXPECT_TRUE(d.m_seen.empty());
    // -1 counts as nothing stored.
    RegHelper::SetProfileDWORD(L"DS12", 0xFFFFFFFF);
    EXPECT_EQ(IDYES, ShowMessageDlg(4, L"t", L"a", L"b", 12));
    EXPECT_EQ(1u, d.m_seen.size());
}

TEST_F(MsgBoxTest, TickedNoIsRememberedPerQuestion)
{
    Driver d([](HWND dlg, UINT) {
        ce::agent::SetCheck(dlg, IDC_MSG_DONTSHOW, BST_CHECKED);
        Click(dlg, IDC_MSG_NO);
    });
    EXPECT_EQ(IDNO, MsgBoxConfirm(L"Link?", L"Shell integration", L"Question", MSGID_STARTMENU_LINK));
    ASSERT_EQ(1u, d.m_seen.size());
    EXPECT_EQ(UINT(IDD_MSGBOX_DONTSHOW), d.m_seen[0].id);
    EXPECT_TRUE(d.m_seen[0].checkVisible);
    EXPECT_EQ(L"Link?", d.m_seen[0].text);
    EXPECT_EQ(L"Yes", d.m_seen[0].yes);
    EXPECT_EQ(L"No", d.m_seen[0].no);
    EXPECT_EQ(0, d.m_seen[0].settingChange);
    DWORD v = 0;
    EXPECT_TRUE(RegHelper::GetProfileDWORD(v, L"DS22", 0));
    EXPECT_EQ(DWORD(IDNO), v);
    // The link question is answered from memory now; another question is still asked.
    EXPECT_EQ(IDNO, MsgBoxConfirm(L"Link?", L"", L"", MSGID_STARTMENU_LINK));
    EXPECT_EQ(1u, d.m_seen.size());
    EXPECT_EQ(IDNO, MsgBoxConfirm(L"Other?", L"", L"", 31));
    EXPECT_EQ(2u, d.m_seen.size());
}

TEST_F(MsgBoxTest, ErrorAndFiveButtonBoxesNeverRemember)
{
    Driver d([](HWND dlg, UINT id) {
        if (id == IDD_MSGBOX_NOTICE) {
            ce::agent::SetCheck(dlg, IDC_MSG_DONTSHOW, BST_CHECKED);
            Click(dlg, IDC_MSG_CLOSE);
        } else {
            Click(dlg, IDC_MSG_YESTOALL);
        }
    });
    EXPECT_EQ(IDOK, MsgBoxError(L"bad", L"Error", L"x", 40));
    EXPECT_EQ(IDOK, MsgBoxError(L"bad", L"Error", L"x", 40));
    ASSERT_EQ(2u, d.m_seen.size());
    EXPECT_FALSE(d.m_seen[0].checkVisible) << "an error box hides the check box";
    EXPECT_EQ(-1, ReadDontShowAnswer(40));

    EXPECT_EQ(IDYESTOALL, ShowMessageDlg(9, L"all?", L"", L"", 41));
    EXPECT_EQ(IDYESTOALL, ShowMessageDlg(0xFFFFFFFF, L"all?", L"", L"", 41)) << "a negative kind is a five-button box";
    ASSERT_EQ(4u, d.m_seen.size());
    EXPECT_EQ(UINT(IDD_MSGBOX_YESNOALL), d.m_seen[3].id);
    EXPECT_EQ(-1, ReadDontShowAnswer(41));
    // A remembered answer of another box is still returned by a five-button call.
    WriteDontShowAnswer(41, IDNO);
    EXPECT_EQ(IDNO, ShowMessageDlg(12, L"all?", L"", L"", 41));
    EXPECT_EQ(4u, d.m_seen.size());
}

TEST_F(MsgBoxTest, ResultsOfEveryButtonAndTheOkCommand)
{
    struct Case {
        DWORD kind;
        int button;
        int result;
    } const cases[] = {
        {0, IDC_MSG_CLOSE, IDOK},
        {3, IDC_MSG_CLOSE, IDOK},
        {4, IDC_MSG_YES, IDYES},
        {8, IDC_MSG_NO, IDNO},
        {9, IDC_MSG_YES, IDYES},
        {10, IDC_MSG_NO, IDNO},
        {11, IDC_MSG_NOTOALL, IDNOTOALL},
        {13, IDC_MSG_CANCEL, IDCANCEL},
        {5, IDOK, IDOK},
        {5, IDCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        Driver d([&](HWND dlg, UINT) {
            // OK and Cancel come from the caption and the keys: no button carries them.
            if (c.button == IDOK || c.button == IDCANCEL)
                testkit::PostCommand(dlg, c.button);
            else
                testkit::PostClick(dlg, c.button);
        });
        EXPECT_EQ(c.result, ShowMessageDlg(c.kind, L"t", L"", L"", 0)) << c.kind << "/" << c.button;
    }
    // Closing through OK after ticking stores nothing.
    Driver d([](HWND dlg, UINT) {
        ce::agent::SetCheck(dlg, IDC_MSG_DONTSHOW, BST_CHECKED);
        PostMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, ShowMessageDlg(5, L"t", L"", L"", 50));
    EXPECT_EQ(-1, ReadDontShowAnswer(50));
}

TEST_F(MsgBoxTest, CaptionOverridesAndTextAreaWithAndWithoutId)
{
    RECT withId = {}, withoutId = {};
    Driver d([&](HWND dlg, UINT) {
        RECT r = ce::agent::ReadControl(dlg, IDC_MSG_TEXT).rect;
        if (ce::agent::ReadControl(dlg, IDC_MSG_DONTSHOW).visible)
            withId = r;
        else
            withoutId = r;
        Click(dlg, IDC_MSG_YES);
    });
    ShowMessageDlg(4, L"t", L"", L"", 60, L"Do it", L"Skip");
    ShowMessageDlg(4, L"t", L"", L"", 0);
    ASSERT_EQ(2u, d.m_seen.size());
    EXPECT_EQ(L"Do it", d.m_seen[0].yes);
    EXPECT_EQ(L"Skip", d.m_seen[0].no);
    EXPECT_EQ(withoutId.bottom - withoutId.top - 14, withId.bottom - withId.top);
    EXPECT_EQ(withoutId.top, withId.top);
}

// Each box stands in the middle of the work area, whatever its text, and
// shows that text whole: a long one makes the box grow, never spill.
TEST_F(MsgBoxTest, BoxesStandCentredAndHoldTheirWholeText)
{
    RECT work = ce::WorkArea();
    const std::wstring longText(L"The file system has been externally modified by this program. It is strongly "
                                L"recommended to soft reset (reboot) the device in order for the operating system "
                                L"to invalidate its cache. Tap \"Yes\" to soft reset now or \"No\" to skip reboot.");
    for (DWORD kind : {0u, 4u, 9u}) {
        for (const std::wstring& text : {std::wstring(L"Done."), longText}) {
            RECT box = {};
            std::vector<std::wstring> clipped;
            Driver d([&](HWND dlg, UINT) {
                GetWindowRect(dlg, &box);
                clipped = testkit::ClippedTexts(dlg);
                PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
            });
            ShowMessageDlg(kind, text.c_str(), L"Title", L"Subtitle", 0);
            ASSERT_EQ(1u, d.m_seen.size());
            std::string what = std::to_string(kind) + (text == longText ? " long" : " short");
            EXPECT_LE(std::abs((box.left - work.left) - (work.right - box.right)), 1) << what;
            EXPECT_LE(std::abs((box.top - work.top) - (work.bottom - box.bottom)), 1) << what;
            EXPECT_GE(box.top, work.top) << what;
            // The message text; the buttons take the program's look, which the tarnwell walk checks.
            for (const std::wstring& f : clipped)
                if (f.compare(0, 5, L"1047 ") == 0)
                    ADD_FAILURE() << what << ": " << std::string(f.begin(), f.end());
        }
    }
}

// In landscape the five-button box with a long question still lies wholly on
// the work area, its lowest button too; its text scrolls instead.
TEST_F(MsgBoxTest, FiveButtonBoxInLandscapeStaysOnTheWorkArea)
{
    const std::wstring sentence(L"The selected files will be deleted from the storage card and cannot be restored. ");
    std::wstring text;
    for (int i = 0; i < 8; ++i)
        text += sentence;
    {
        testkit::CTestDevice device(testkit::ScreenProfile(320, 240));
        UpdateHiResFlag();
        RECT work = ce::WorkArea(), box = {}, cancel = {};
        std::wstring shown;
        LONG style = 0;
        Driver d([&](HWND dlg, UINT) {
            GetWindowRect(dlg, &box);
            GetWindowRect(GetDlgItem(dlg, IDC_MSG_CANCEL), &cancel);
            HWND hText = GetDlgItem(dlg, IDC_MSG_TEXT);
            shown.resize(GetWindowTextLengthW(hText) + 1);
            shown.resize(GetWindowTextW(hText, &shown[0], (int)shown.size()));
            style = GetWindowLongW(hText, GWL_STYLE);
            PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
        });
        ShowMessageDlg(9, text.c_str(), L"Delete", L"Delete files", 0);
        ASSERT_EQ(1u, d.m_seen.size());
        RECT both;
        EXPECT_TRUE(IntersectRect(&both, &box, &work) && EqualRect(&both, &box))
            << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        EXPECT_LE(cancel.bottom, work.bottom);
        EXPECT_TRUE(style & WS_VSCROLL) << "the text scrolls";
        shown.erase(std::remove(shown.begin(), shown.end(), L'\r'), shown.end());
        EXPECT_EQ(shown, text) << "the whole text";
        // A short question keeps the plain text.
        Driver shortBox([&](HWND dlg, UINT) {
            style = GetWindowLongW(GetDlgItem(dlg, IDC_MSG_TEXT), GWL_STYLE);
            PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
        });
        ShowMessageDlg(9, L"Delete it?", L"Delete", L"Delete files", 0);
        EXPECT_FALSE(style & WS_VSCROLL);
    }
    UpdateHiResFlag();
}

// Each five-button kind plays its entry of the sound table as it opens; the
// timed notice (kind 14) its own.
TEST_F(MsgBoxTest, FiveButtonKindsPlayTheirSound)
{
    CCfg::Enable_Sounds = 1;
    InitEventSounds();
    Driver d([](HWND dlg, UINT) { Click(dlg, IDC_MSG_CANCEL); });
    const struct {
        DWORD kind;
        const char* file;
    } cases[] = {{9, "Warn.wav"}, {11, "Notice.wav"}, {13, "Error.wav"}, {14, "Notice.wav"}};
    for (const auto& c : cases) {
        size_t before = testkit::DeviceEvents("sound").size();
        ShowMessageDlg(c.kind, L"t", L"a", L"b", 0);
        std::vector<std::string> ev = testkit::DeviceEvents("sound");
        ASSERT_EQ(before + 1, ev.size()) << c.kind;
        EXPECT_NE(std::string::npos, ev.back().find(c.file)) << c.kind << ": " << ev.back();
    }
}
