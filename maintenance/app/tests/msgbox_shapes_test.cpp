// Message boxes on every screen shape: the box holds everything it draws
// (its buttons, its text, its title band clear of the icon), each control
// whole and reached by a tap at its centre, and each button answers a tap
// with its own result; a ticked "Don't show again" keeps the tapped answer.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "MsgBox.h"
#include "RegHelper.h"
#include "ScreenMetrics.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "tests/title_band_faults.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/textfit.h"

#include <string>
#include <vector>

namespace {

using namespace testkit;

// The duplicate finder's closing notice with its own numbers: the longest
// one-button box a run leaves on the screen.
const wchar_t kDuplicatesNotice[] =
    L"1532 files were scanned, a total of 214 duplicate files were found. A total of 107 excess duplicate files "
    L"were found, occupying a total of 73400320 bytes (70.0 MB).\r\n\r\nTap and hold on a file to open a context "
    L"menu or tap \"Next\" when done to view a report.";

struct Box {
    const char* name;
    DWORD kind;
    const wchar_t* text;
    DWORD msgId;
    UINT dialog;
    std::vector<std::pair<int, int>> buttons;  // control, the call's result when it is tapped
};

class MsgBoxShapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
        RegHelper::SetProfileName(L"Default");
        RegHelper::DeleteKey(TARNWELL_SETTINGS_ROOT, HKEY_LOCAL_MACHINE);
    }
    void TearDown() override
    {
        ce::agent::SetDialogListener(nullptr);
        RegHelper::DeleteKey(TARNWELL_SETTINGS_ROOT, HKEY_LOCAL_MACHINE);
        UpdateHiResFlag();
    }
};

}  // namespace

TEST_F(MsgBoxShapes, EveryBoxHoldsWhatItDrawsAndEachButtonAnswersATap)
{
    const wchar_t kQuestion[] = L"The file system has been externally modified by this program. It is strongly "
                                L"recommended to soft reset (reboot) the device. Tap \"Yes\" to soft reset now.";
    const std::vector<Box> boxes = {
        {"duplicates_notice", 0, kDuplicatesNotice, 201, IDD_MSGBOX_NOTICE, {{IDC_MSG_CLOSE, IDOK}}},
        {"error", 3, L"The volume could not be opened.", 0, IDD_MSGBOX_NOTICE, {{IDC_MSG_CLOSE, IDOK}}},
        {"question", 4, kQuestion, 202, IDD_MSGBOX_DONTSHOW, {{IDC_MSG_YES, IDYES}, {IDC_MSG_NO, IDNO}}},
        {"five_buttons",
         9,
         kQuestion,
         0,
         IDD_MSGBOX_YESNOALL,
         {{IDC_MSG_YES, IDYES},
          {IDC_MSG_NO, IDNO},
          {IDC_MSG_YESTOALL, IDYESTOALL},
          {IDC_MSG_NOTOALL, IDNOTOALL},
          {IDC_MSG_CANCEL, IDCANCEL}}},
    };
    for (const ScreenShape& shape : kScreenShapes) {
        CScreenShape shaped(shape);
        UpdateHiResFlag();
        for (const Box& box : boxes) {
            bool first = true;
            for (const auto& button : box.buttons) {
                SCOPED_TRACE(std::string(box.name) + " at " + Utf8(shape.name) + ", tapping " +
                             std::to_string(button.first));
                bool tapped = false;
                UINT seen = 0;
                ce::agent::SetDialogListener([&](HWND h, UINT id) {
                    seen = id;
                    When(
                        h,
                        [h] {
                            std::vector<TITLEBANDTEXT> lines;
                            return ::IsWindowVisible(h) && GetPaintedTitleLines(h, lines);
                        },
                        [&, h] {
                            if (first) {
                                for (const std::wstring& f : PageProblems(h))
                                    ADD_FAILURE() << Utf8(f);
                                for (const std::wstring& f : TitleBandFaults(h))
                                    ADD_FAILURE() << Utf8(f);
                                EXPECT_TRUE(KeepShapeShot(h, FromUtf8(box.name) + L"_" + shape.name));
                            }
                            tapped = TapAtCentre(::GetDlgItem(h, button.first));
                            // A button that takes no tap leaves the box open: end it here.
                            if (!tapped && ::IsWindow(h))
                                ce::agent::EndWith(h, -1);
                        });
                });
                EXPECT_EQ(button.second, ShowMessageDlg(box.kind, box.text, L"Notice", L"Duplicate files statistics",
                                                        box.msgId));
                ce::agent::SetDialogListener(nullptr);
                EXPECT_EQ(box.dialog, seen);
                EXPECT_TRUE(tapped) << "the button took no tap";
                first = false;
            }
        }
    }
}

// A tap on "Don't show again" and then on an answer keeps that answer: the
// question is answered from memory after, without a box.
TEST_F(MsgBoxShapes, TappedDontShowAgainKeepsTheTappedAnswer)
{
    const struct {
        DWORD kind;
        DWORD msgId;
        int button;
        int result;
    } cases[] = {
        {0, 301, IDC_MSG_CLOSE, IDOK},
        {4, 302, IDC_MSG_YES, IDYES},
        {4, 303, IDC_MSG_NO, IDNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msgId);
        int boxes = 0;
        bool ticked = false, tapped = false;
        ce::agent::SetDialogListener([&](HWND h, UINT) {
            ++boxes;
            When(
                h,
                [h] {
                    std::vector<TITLEBANDTEXT> lines;
                    return ::IsWindowVisible(h) && GetPaintedTitleLines(h, lines);
                },
                [&, h] {
                    ticked = TapAtCentre(::GetDlgItem(h, IDC_MSG_DONTSHOW)) &&
                             ::IsDlgButtonChecked(h, IDC_MSG_DONTSHOW) == BST_CHECKED;
                    tapped = TapAtCentre(::GetDlgItem(h, c.button));
                    if (!tapped && ::IsWindow(h))
                        ce::agent::EndWith(h, -1);
                });
        });
        EXPECT_EQ(c.result, ShowMessageDlg(c.kind, L"Go on?", L"Notice", L"Question", c.msgId));
        EXPECT_TRUE(ticked);
        EXPECT_TRUE(tapped);
        EXPECT_EQ(c.result, ReadDontShowAnswer(c.msgId));
        EXPECT_EQ(c.result, ShowMessageDlg(c.kind, L"Go on?", L"Notice", L"Question", c.msgId));
        EXPECT_EQ(1, boxes);
        ce::agent::SetDialogListener(nullptr);
    }
}
