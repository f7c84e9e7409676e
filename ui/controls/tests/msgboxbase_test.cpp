// The shared message-box base driven as a user would: each button ends the
// box with its answer, "Don't show again" counts only where the box offers it
// for a message with an id, and the kind picks the look of the program's table.
#include <gtest/gtest.h>

#include "DlgMsgBoxBase.h"
#include "ce/agent.h"
#include "testkit/clicks.h"

namespace {

enum { kBox = 900, kText = 901, kDontShow = 902, kYes = 903, kNo = 904 };

int g_nSounds[2];
void PlayFirst() { ++g_nSounds[0]; }
void PlaySecond() { ++g_nSounds[1]; }

const MSGBOXLOOK kLooks[] = {{910, 911, PlayFirst}, {920, 921, PlaySecond}};
const MSGBOXFRAME kFrame = {kText, kDontShow, kLooks, 2, FALSE};
const MSGBOXBUTTON kButtons[] = {{kYes, 0, IDYES}, {kNo, 0, IDNO}};

class CSampleBox : public CDlg_MsgBox_Base {
public:
    explicit CSampleBox(BOOL bDontShowBox) : CDlg_MsgBox_Base(kFrame, kBox, 0, kButtons, 2, bDontShowBox) {}

protected:
    // Kinds past the table pick nothing: the box shows no icon and plays no sound.
    DWORD LookKind() const override { return m_dwKind; }
    UINT FocusButton() const override { return kNo; }
};

}  // namespace

TEST(MsgBoxBase, ButtonsAnswerAndDontShowCountsOnlyWhereOffered)
{
    struct Case {
        BOOL offers;  // the box has "Don't show again"
        DWORD msgId;
        bool tick;
        int button;
        int answer;
        BOOL dontShow;
    } const cases[] = {
        {TRUE, 7, true, kYes, IDYES, TRUE},
        {TRUE, 7, false, kNo, IDNO, FALSE},
        {TRUE, 0, true, kYes, IDYES, FALSE},  // no id: the box hides it
        {FALSE, 7, true, kNo, IDNO, FALSE},   // a template's own check box does not count
    };
    for (const Case& c : cases) {
        bool bActed = false;
        ce::agent::SetDialogListener([&](HWND h, UINT id) {
            if (id != kBox || bActed)
                return;
            bActed = true;
            if (c.offers) {
                EXPECT_EQ(::IsWindowVisible(::GetDlgItem(h, kDontShow)) != 0, c.msgId != 0);
            }
            // A hidden check box still takes a tick sent to it: it must not count.
            ::CheckDlgButton(h, kDontShow, c.tick ? BST_CHECKED : BST_UNCHECKED);
            testkit::PostClick(h, c.button);
        });
        CSampleBox box(c.offers);
        box.SetMessage(0, L"Text", L"Title", L"", c.msgId);
        EXPECT_EQ(box.DoModal(), c.answer);
        ce::agent::SetDialogListener(nullptr);
        ASSERT_TRUE(bActed) << "the box never came up";
        EXPECT_EQ(box.IsDontShowChecked(), c.dontShow) << "offers " << c.offers << " id " << c.msgId;
    }
}

TEST(MsgBoxBase, KindPicksItsLookFromTheProgramsTable)
{
    struct Case {
        DWORD kind;
        UINT icon;  // low resolution
        int first, second;
    } const cases[] = {{0, 910, 1, 0}, {1, 920, 0, 1}, {2, 0, 0, 0}};
    for (const Case& c : cases) {
        g_nSounds[0] = g_nSounds[1] = 0;
        UINT nIcon = 1;
        ce::agent::SetDialogListener([&](HWND h, UINT id) {
            if (id != kBox)
                return;
            nIcon = static_cast<CSampleBox*>(CWnd::FromHandlePermanent(h))->GetIconId();
            testkit::PostClick(h, kNo);
        });
        CSampleBox box(TRUE);
        box.SetMessage(c.kind, L"Text", L"Title", L"");
        EXPECT_EQ(box.DoModal(), IDNO);
        ce::agent::SetDialogListener(nullptr);
        EXPECT_EQ(nIcon, c.icon) << "kind " << c.kind;
        EXPECT_EQ(g_nSounds[0], c.first) << "kind " << c.kind;
        EXPECT_EQ(g_nSounds[1], c.second) << "kind " << c.kind;
    }
}
