// The message-box engine over a program's handler: which kinds keep a ticked
// answer, stored answers given without a box, and Cancel without a handler.
#include <gtest/gtest.h>

#include "ControlsHost.h"
#include "MsgBox.h"
#include "RegHelper.h"

namespace {

const wchar_t kRoot[] = L"Software\\ControlsTests\\MsgBox";

// Stands in for a program's dialogs: each box is answered with No, with
// "Don't show again" ticked.
int g_nShown = 0;

int AnswerNoTicked(const MSGDLGREQUEST&, BOOL& bDontShow)
{
    ++g_nShown;
    bDontShow = TRUE;
    return IDNO;
}

class MsgBoxEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegHelper::SetSettingsRoot(kRoot);
        RegHelper::SetProfileName(L"Default");
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        g_nShown = 0;
        CONTROLSHOST host = {};
        host.pfnRunMessageDlg = AnswerNoTicked;
        InstallControlsHost(host);
    }
    void TearDown() override
    {
        InstallControlsHost({});
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
    }
};

}  // namespace

TEST_F(MsgBoxEngine, TickedAnswerIsKeptOnlyByBoxesThatOfferIt)
{
    struct Case {
        DWORD kind;
        bool kept;
    } const cases[] = {
        {eMsgKind_Notice, true},    {eMsgKind_ConfirmError, true},
        {eMsgKind_YesNoAll, false}, {eMsgKind_YesNoAllError, false},
        {eMsgKind_Tip, true},       {eMsgKind_Tip + 1, false},
        {0xFFFFFFFF, false},
    };
    DWORD dwId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        ++dwId;
        g_nShown = 0;
        EXPECT_EQ(ShowMessageDlg(c.kind, L"Go on?", L"Title", L"", dwId), IDNO);
        EXPECT_EQ(ReadDontShowAnswer(dwId), c.kept ? IDNO : -1);
        // A kept answer comes back without a box.
        EXPECT_EQ(ShowMessageDlg(c.kind, L"Go on?", L"Title", L"", dwId), IDNO);
        EXPECT_EQ(g_nShown, c.kept ? 1 : 2);
    }
    // Error boxes are never remembered, whatever id the caller gives.
    EXPECT_EQ(MsgBoxError(L"Failed", L"Title", L"", 120), IDNO);
    EXPECT_EQ(ReadDontShowAnswer(120), -1);
}

TEST_F(MsgBoxEngine, WithoutHandlerEveryBoxIsCancelledButStoredAnswersStand)
{
    InstallControlsHost({});
    WriteDontShowAnswer(130, IDYES);
    EXPECT_EQ(MsgBoxConfirm(L"Go on?", L"Title", L"", 130), IDYES);
    EXPECT_EQ(MsgBoxConfirm(L"Go on?", L"Title", L"", 131), IDCANCEL);
    EXPECT_EQ(ReadDontShowAnswer(131), -1);
}
