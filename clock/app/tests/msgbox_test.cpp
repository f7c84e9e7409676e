// corvanta's message boxes through the suite's engine: stored answers where
// corvanta always kept them, which boxes store them, what each dialog shows by
// kind and screen, and the tip's light bulb.
#include "app_fixture.h"

#include "DlgMsgBoxBase.h"
#include "MsgBox.h"
#include "ScreenMetrics.h"
#include "ce/agent.h"
#include "testkit/pump.h"
#include "ScreenModes.h"

namespace {

// What a box showed when it came up.
struct Shown {
    UINT nTemplateId;
    UINT nIconId;
    std::wstring strText, strButton1, strButton2, strYesToAll;
    bool bCheckVisible;
    RECT rcText, rcArea;  // the text's place, and the room it has above the buttons
    HFONT hTextFont;
};

CDlg_MsgBox_Base* BoxOf(HWND hDlg) { return dynamic_cast<CDlg_MsgBox_Base*>(CWnd::FromHandlePermanent(hDlg)); }

// The key corvanta has always kept its profile under, read and written here
// without the program's store.
const wchar_t kProfileKey[] = L"Software\\Quorvantile\\Corvanta\\Profiles\\Default";

DWORD StoredValue(LPCWSTR pszName)
{
    HKEY hKey = NULL;
    DWORD dwValue = 0xBAD0BAD0, dwType = 0, dwSize = sizeof(dwValue);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0xBAD0BAD0;
    if (RegQueryValueExW(hKey, pszName, NULL, &dwType, (BYTE*)&dwValue, &dwSize) != ERROR_SUCCESS ||
        dwType != REG_DWORD)
        dwValue = 0xBAD0BAD0;
    RegCloseKey(hKey);
    return dwValue;
}

void StoreValue(LPCWSTR pszName, DWORD dwValue)
{
    HKEY hKey = NULL;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProfileKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL),
              ERROR_SUCCESS);
    RegSetValueExW(hKey, pszName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
    RegCloseKey(hKey);
}

// Records each box and answers it: ticks "Don't show again" when asked to.
class BoxDriver {
public:
    BoxDriver(int nAnswer, bool bTick = false)
    {
        ce::agent::SetDialogListener([this, nAnswer, bTick](HWND h, UINT id) {
            Shown s = {};
            s.nTemplateId = id;
            CDlg_MsgBox_Base* pBox = BoxOf(h);
            s.nIconId = pBox ? pBox->GetIconId() : 0;
            s.strText = ce::agent::ReadControl(h, IDC_MSG_TEXT).text;
            UINT first = id == IDD_MSGBOX_NOTICE ? IDC_MSG_CLOSE : IDC_MSG_YES;
            s.strButton1 = ce::agent::ReadControl(h, first).text;
            s.strButton2 = ce::agent::ReadControl(h, IDC_MSG_NO).text;
            s.strYesToAll = ce::agent::ReadControl(h, IDC_MSG_YES_TO_ALL).text;
            ce::agent::ControlState check = ce::agent::ReadControl(h, IDC_MSG_DONTSHOW);
            s.bCheckVisible = check.visible;
            s.rcText = ce::agent::ReadControl(h, IDC_MSG_TEXT).rect;
            s.rcArea = {3, 19, 121, 87};
            MapDialogRect(h, &s.rcArea);
            s.hTextFont = (HFONT)SendDlgItemMessageW(h, IDC_MSG_TEXT, WM_GETFONT, 0, 0);
            m_Shown.push_back(s);
            if (bTick && check.exists)
                ce::agent::SetCheck(h, IDC_MSG_DONTSHOW, BST_CHECKED);
            AnswerMessageDlg(h, id, nAnswer);
        });
    }
    ~BoxDriver() { ce::agent::SetDialogListener(nullptr); }
    std::vector<Shown> m_Shown;
};

}  // namespace

using MsgBoxTest = AppTest;

// A call of the suite's engine shows corvanta's own box, and answers stay
// where corvanta always kept them: a stored one is given without a box, and
// the tip keeps a ticked one too.
TEST_F(MsgBoxTest, SuiteEngineShowsCorvantasBoxesWithItsStoredAnswers)
{
    {
        BoxDriver driver(IDYES);
        EXPECT_EQ(MsgBoxConfirm(L"Link it?", L"Shell integration", L"Question", 0), IDYES);
        ASSERT_EQ(driver.m_Shown.size(), 1u);
        EXPECT_EQ(driver.m_Shown[0].nTemplateId, UINT(IDD_MSGBOX_DONTSHOW));
        EXPECT_EQ(driver.m_Shown[0].nIconId, UINT(IDI_MSG_INFO));
    }
    StoreValue(L"DS61", IDNO);
    {
        BoxDriver driver(IDYES);
        EXPECT_EQ(MsgBoxConfirm(L"Again?", L"Shell integration", L"Question", 61), IDNO);
        EXPECT_TRUE(driver.m_Shown.empty());
    }
    BoxDriver ticked(IDNO, true);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ShowMessageDlg(eMsgKind_Tip, L"Did you know?", L"Tip", L"", 62, L"More"), IDNO);
    ASSERT_EQ(ticked.m_Shown.size(), 1u) << "the tip's ticked answer is given the second time";
    EXPECT_EQ(ticked.m_Shown[0].nTemplateId, UINT(IDD_MSGBOX_DONTSHOW));
    EXPECT_EQ(ticked.m_Shown[0].nIconId, UINT(IDI_MSG_BULB_OFF));
    EXPECT_EQ(StoredValue(L"DS62"), DWORD(IDNO));
}

TEST_F(MsgBoxTest, StoredAnswersAndWhichBoxesStoreThem)
{
    {
        // Ticked: the answer is stored and returned from then on without a box.
        BoxDriver ticked(IDOK, true);
        EXPECT_EQ(MsgBoxWarning(L"text", L"title", L"", 12), IDOK);
        EXPECT_EQ(Profile(L"DS12"), DWORD(IDOK));
        EXPECT_EQ(MsgBoxConfirm(L"other", L"title", L"", 12), IDOK);
        EXPECT_EQ(ShowMessageDlg(eMsgKind_YesNoAll, L"all", L"title", L"", 12), IDOK) << "five buttons read it too";
        EXPECT_EQ(ticked.m_Shown.size(), 1u);
    }
    {
        BoxDriver tickedNo(IDNO, true);
        EXPECT_EQ(MsgBoxConfirm(L"link?", L"title", L"", 34), IDNO);
        EXPECT_EQ(Profile(L"DS34"), DWORD(IDNO));
        EXPECT_EQ(ShowMessageDlg(eMsgKind_YesNoAllInfo, L"all?", L"title", L"", 41), IDNO);
        EXPECT_EQ(Profile(L"DS41"), 0xBAD0BAD0u) << "the five-button box never stores";
    }
    BoxDriver plain(IDYES);
    EXPECT_EQ(MsgBoxConfirm(L"again?", L"title", L"", 35), IDYES);
    EXPECT_EQ(Profile(L"DS35"), 0xBAD0BAD0u) << "not ticked: nothing stored";
    SetProfile(L"DS36", 0xFFFFFFFF);
    EXPECT_EQ(MsgBoxConfirm(L"again?", L"title", L"", 36), IDYES) << "-1 stored is no answer";
    EXPECT_EQ(ShowMessageDlg(eMsgKind_Tip + 1, L"none", L"title", L"", 0), -1);
    EXPECT_EQ(ShowMessageDlg(200, L"none", L"title", L"", 0), -1);
    EXPECT_EQ(plain.m_Shown.size(), 2u);
    WriteDontShowAnswer(0, IDYES);
    EXPECT_EQ(Profile(L"DS0"), 0xBAD0BAD0u) << "id 0 is never stored";
    EXPECT_EQ(ReadDontShowAnswer(0), -1);
}

TEST_F(MsgBoxTest, EachKindShowsItsDialogIconButtonsAndText)
{
    struct Case {
        DWORD dwKind, dwMsgId;
        int nAnswer, nResult;
        UINT nTemplateId, nIconLo, nIconHi;
        LPCWSTR pszButton1, pszButton2;
    } const cases[] = {
        {eMsgKind_Notice, 0, IDOK, IDOK, IDD_MSGBOX_NOTICE, IDI_MSG_INFO, IDI_MSG_INFO_HIRES, L"Close", L""},
        {eMsgKind_Info, 50, IDOK, IDOK, IDD_MSGBOX_NOTICE, IDI_MSG_SUCCESS, IDI_MSG_SUCCESS_HIRES, L"Close", L""},
        {eMsgKind_Error, 0, IDOK, IDOK, IDD_MSGBOX_NOTICE, IDI_MSG_ERROR, IDI_MSG_ERROR_HIRES, L"Close", L""},
        {eMsgKind_Question, 0, IDYES, IDYES, IDD_MSGBOX_DONTSHOW, IDI_MSG_QUESTION, IDI_MSG_QUESTION_HIRES, L"Yes",
         L"No"},
        {eMsgKind_ConfirmWarning, 51, IDNO, IDNO, IDD_MSGBOX_DONTSHOW, IDI_MSG_WARNING, IDI_MSG_WARNING_HIRES, L"Yes",
         L"No"},
        {eMsgKind_YesNoAllWarning, 0, IDNOTOALL, IDNOTOALL, IDD_MSGBOX_YESNOALL, IDI_MSG_WARNING, IDI_MSG_WARNING_HIRES,
         L"Yes", L"No"},
        {eMsgKind_YesNoAllError, 0, IDCANCEL, IDCANCEL, IDD_MSGBOX_YESNOALL, IDI_MSG_ERROR, IDI_MSG_ERROR_HIRES, L"Yes",
         L"No"},
    };
    for (bool bHiRes : {false, true}) {
        UseScreen(bHiRes ? 480 : 240, bHiRes ? 640 : 320);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.dwKind << (bHiRes ? " hi-res" : ""));
            BoxDriver driver(c.nAnswer);
            EXPECT_EQ(ShowMessageDlg(c.dwKind, L"The message", L"Title", L"Subtitle", c.dwMsgId), c.nResult);
            ASSERT_EQ(driver.m_Shown.size(), 1u);
            const Shown& s = driver.m_Shown[0];
            EXPECT_EQ(s.nTemplateId, c.nTemplateId);
            EXPECT_EQ(s.nIconId, bHiRes ? c.nIconHi : c.nIconLo);
            EXPECT_EQ(s.strText, L"The message");
            EXPECT_EQ(s.strButton1, c.pszButton1);
            if (c.nTemplateId != IDD_MSGBOX_NOTICE) {
                EXPECT_EQ(s.strButton2, c.pszButton2);
            }
            EXPECT_EQ(s.hTextFont, FontCache::GetFont(bHiRes ? 0x86 : 7));
            if (c.nTemplateId == IDD_MSGBOX_YESNOALL)
                continue;
            // With an id the text stops above the check box; without one it takes its room.
            EXPECT_EQ(s.bCheckVisible, c.dwMsgId != 0);
            RECT rcExpected = s.rcArea;
            if (c.dwMsgId != 0)
                rcExpected.bottom -= ScaleForScreen(14);
            EXPECT_TRUE(EqualRect(&s.rcText, &rcExpected))
                << s.rcText.left << "," << s.rcText.top << "," << s.rcText.right << "," << s.rcText.bottom;
        }
    }
    UseScreen(240, 320);
}

TEST_F(MsgBoxTest, CustomCaptionsReplaceTheStandardOnes)
{
    BoxDriver driver(IDYESTOALL);
    EXPECT_EQ(ShowMessageDlg(eMsgKind_YesNoAll, L"copy?", L"Title", L"", 0, L"", L"", L"Overwrite all"), IDYESTOALL);
    EXPECT_EQ(ShowMessageDlg(eMsgKind_Confirm, L"go?", L"Title", L"", 0, L"Start", L"Later"), IDNO);
    EXPECT_EQ(ShowMessageDlg(eMsgKind_Warning, L"note", L"Title", L"", 0, L"Understood"), IDOK);
    ASSERT_EQ(driver.m_Shown.size(), 3u);
    EXPECT_EQ(driver.m_Shown[0].strButton1, L"Yes") << "caption 3 alone leaves caption 1's button";
    EXPECT_EQ(driver.m_Shown[0].strYesToAll, L"Overwrite all");
    EXPECT_EQ(driver.m_Shown[1].strButton1, L"Start");
    EXPECT_EQ(driver.m_Shown[1].strButton2, L"Later");
    EXPECT_EQ(driver.m_Shown[2].strButton1, L"Understood");
}

// The tip's bulb lights up a second after the box opens, on either screen.
TEST_F(MsgBoxTest, TipBulbLightsUpAfterASecond)
{
    struct Case {
        int w, h;
        UINT nOff, nOn;
    } const cases[] = {{240, 320, IDI_MSG_BULB_OFF, IDI_MSG_BULB_ON},
                       {480, 640, IDI_MSG_BULB_OFF_HIRES, IDI_MSG_BULB_ON_HIRES}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        UseScreen(c.w, c.h);
        std::vector<UINT> icons;
        std::wstring strClose;
        ce::agent::SetDialogListener([&](HWND h, UINT id) {
            if (id != IDD_MSGBOX_DONTSHOW)
                return;
            CDlg_MsgBox_Base* pBox = BoxOf(h);
            ASSERT_NE(pBox, nullptr);
            icons.push_back(pBox->GetIconId());
            strClose = ce::agent::ReadControl(h, IDC_MSG_NO).text;
            EXPECT_TRUE(testkit::PumpUntil([&] { return pBox->GetIconId() != icons.front(); }));
            icons.push_back(pBox->GetIconId());
            ce::agent::Click(h, IDC_MSG_NO);
        });
        EXPECT_EQ(ShowMessageDlg(eMsgKind_Tip, L"Did you know?", L"Tip", L"", 0, L"More"), IDNO);
        ce::agent::SetDialogListener(nullptr);
        EXPECT_EQ(icons, (std::vector<UINT>{c.nOff, c.nOn}));
        EXPECT_EQ(strClose, L"Close");
    }
    UseScreen(240, 320);
}
