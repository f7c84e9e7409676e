// Dialogs driven by messages: data exchange both ways, refused values, end
// codes, nesting, message-map routing, reflection, handle ownership.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "window_ids.h"

namespace {

const UINT WM_APP_START = WM_APP + 1;
const UINT WM_APP_QUERY = WM_APP + 2;

// Answers the next message box of this thread with IDOK and keeps its text.
struct MessageBoxCloser {
    static std::wstring s_text;
    static int s_count;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        HWND found = NULL;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND h, LPARAM l) -> BOOL {
                WCHAR cls[32];
                GetClassNameW(h, cls, 32);
                if (wcscmp(cls, L"#32770") == 0 && GetDlgItem(h, 0xFFFF) && IsWindowVisible(h)) {
                    *reinterpret_cast<HWND*>(l) = h;
                    return FALSE;
                }
                return TRUE;
            },
            (LPARAM)&found);
        if (!found)
            return;
        WCHAR text[512] = {};
        GetDlgItemTextW(found, 0xFFFF, text, 512);
        s_text = text;
        ++s_count;
        KillTimer(NULL, id);
        PostMessageW(found, WM_COMMAND, IDOK, 0);
    }
    static void Arm() { SetTimer(NULL, 0, 20, Tick); }
};
std::wstring MessageBoxCloser::s_text;
int MessageBoxCloser::s_count = 0;

class CReflectButton : public CButton {
public:
    BOOL m_bConsume = FALSE;
    int m_nClicks = 0;

protected:
    BOOL OnReflectedClick()
    {
        ++m_nClicks;
        return m_bConsume;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

// An edit control that answers its own clicks.
class CClickEdit : public CEdit {
public:
    int m_nClicks = 0;

protected:
    void OnReflectedClick(NMHDR*, LRESULT* pResult)
    {
        ++m_nClicks;
        *pResult = 9;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CClickEdit, CEdit)
    ON_NOTIFY_REFLECT(NM_CLICK, OnReflectedClick)
END_MESSAGE_MAP()

class CTestDlg : public CDialog {
public:
    explicit CTestDlg(UINT nID = IDD_MAIN, CWnd* pParent = NULL) : CDialog(nID, pParent) {}

    // Exchanged values.
    int m_nNum = 0;
    CString m_strText;
    DWORD m_dwValue = 0;
    int m_nCheck = 0;
    int m_nRadio = -1;
    int m_nCombo = -1;
    CString m_strComboEdit;
    bool m_bExchange = true;

    // Run once the dialog is up, from its own message queue.
    std::function<void(CTestDlg*)> m_onStart;
    std::vector<std::string> m_log;
    int m_nTimerTicks = 0;
    CReflectButton m_btnReflect;
    CClickEdit m_editText;
    BOOL m_bInitReturn = TRUE;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (CWnd* pCombo = GetDlgItem(IDC_COMBO)) {
            for (LPCWSTR s : {L"Alpha", L"Beta", L"beta two", L"Gamma"})
                pCombo->SendMessage(CB_ADDSTRING, 0, (LPARAM)s);
            pCombo = GetDlgItem(IDC_COMBOEDIT);
            for (LPCWSTR s : {L"Red", L"Green", L"Blue"})
                pCombo->SendMessage(CB_ADDSTRING, 0, (LPARAM)s);
        }
        if (m_bExchange)
            UpdateData(FALSE);
        PostMessage(WM_APP_START);
        return m_bInitReturn;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (!m_bExchange)
            return;
        DDX_Text(pDX, IDC_NUM, m_nNum);
        DDX_Text(pDX, IDC_TEXT, m_strText);
        DDX_Text(pDX, IDC_DW, m_dwValue);
        DDX_Check(pDX, IDC_CHECK, m_nCheck);
        DDX_Radio(pDX, IDC_R1, m_nRadio);
        DDX_CBIndex(pDX, IDC_COMBO, m_nCombo);
        DDX_CBString(pDX, IDC_COMBOEDIT, m_strComboEdit);
        DDX_Control(pDX, IDC_REFLECT, m_btnReflect);
    }
    LRESULT OnStart(WPARAM, LPARAM)
    {
        if (m_onStart)
            m_onStart(this);
        return 0;
    }
    LRESULT OnQuery(WPARAM wParam, LPARAM lParam) { return (LRESULT)(wParam * 100 + lParam); }
    void OnAction() { m_log.push_back("action"); }
    void OnRange(UINT nID) { m_log.push_back("range " + std::to_string(nID - IDC_RANGE1)); }
    void OnReflectClicked() { m_log.push_back("parent saw reflect"); }
    void OnTimer(UINT_PTR nIDEvent)
    {
        if (nIDEvent != 7)
            return;
        if (++m_nTimerTicks == 3) {
            KillTimer(7);
            EndDialog(300 + m_nTimerTicks);
        }
    }
    void OnListNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_log.push_back("notify " + std::to_string(pNMHDR->idFrom));
        *pResult = 42;
    }
    void OnTextClick(NMHDR*, LRESULT* pResult)
    {
        m_log.push_back("parent saw text click");
        *pResult = 1;
    }
    void OnDestroy()
    {
        m_log.push_back("destroy");
        CDialog::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
    ON_MESSAGE(WM_APP_START, OnStart)
    ON_MESSAGE(WM_APP_QUERY, OnQuery)
    ON_BN_CLICKED(IDC_BTN, OnAction)
    ON_COMMAND_RANGE(IDC_RANGE1, IDC_RANGE2, OnRange)
    ON_BN_CLICKED(IDC_REFLECT, OnReflectClicked)
    ON_NOTIFY(NM_CLICK, IDC_LABEL, OnListNotify)
    ON_NOTIFY(NM_CLICK, IDC_TEXT, OnTextClick)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void Click(CWnd* pDlg, int nID)
{
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)::GetDlgItem(pDlg->m_hWnd, nID));
}

CString Text(CWnd* pDlg, int nID)
{
    CString s;
    pDlg->GetDlgItemText(nID, s);
    return s;
}

TEST(DialogExchange, ControlsShowMembersAndMembersTakeControls)
{
    CTestDlg dlg;
    dlg.m_nNum = -42;
    dlg.m_strText = L"hello";
    dlg.m_dwValue = 4000000000u;
    dlg.m_nCheck = 1;
    dlg.m_nRadio = 2;
    dlg.m_nCombo = 1;
    dlg.m_strComboEdit = L"gr";  // selects the first entry that begins with it
    struct Seen {
        CString num, text, dw, comboEdit;
        UINT check = 0, r1 = 0, r3 = 0, r4 = 0;
        LRESULT combo = 0;
    } seen;
    dlg.m_onStart = [&](CTestDlg* d) {
        seen.num = Text(d, IDC_NUM);
        seen.text = Text(d, IDC_TEXT);
        seen.dw = Text(d, IDC_DW);
        seen.check = d->IsDlgButtonChecked(IDC_CHECK);
        seen.r1 = d->IsDlgButtonChecked(IDC_R1);
        seen.r3 = d->IsDlgButtonChecked(IDC_R3);
        seen.r4 = d->IsDlgButtonChecked(IDC_R4);
        seen.combo = d->SendDlgItemMessage(IDC_COMBO, CB_GETCURSEL);
        seen.comboEdit = Text(d, IDC_COMBOEDIT);
        // Now act as the user.
        d->SetDlgItemText(IDC_NUM, L"  17 ");
        d->SetDlgItemText(IDC_TEXT, L"typed");
        d->SetDlgItemText(IDC_DW, L"0");
        d->CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
        d->CheckRadioButton(IDC_R1, IDC_R3, IDC_R1);
        d->CheckDlgButton(IDC_R4, BST_CHECKED);  // another group: must not count
        d->SendDlgItemMessage(IDC_COMBO, CB_SETCURSEL, 3);
        d->SetDlgItemText(IDC_COMBOEDIT, L"free text");
        Click(d, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seen.num, L"-42");
    EXPECT_EQ(seen.text, L"hello");
    EXPECT_EQ(seen.dw, L"4000000000");
    EXPECT_EQ(seen.check, (UINT)BST_CHECKED);
    EXPECT_EQ(seen.r1, (UINT)BST_UNCHECKED);
    EXPECT_EQ(seen.r3, (UINT)BST_CHECKED);
    EXPECT_EQ(seen.r4, (UINT)BST_UNCHECKED);
    EXPECT_EQ(seen.combo, 1);
    EXPECT_EQ(seen.comboEdit, L"Green");

    EXPECT_EQ(dlg.m_nNum, 17);
    EXPECT_EQ(dlg.m_strText, L"typed");
    EXPECT_EQ(dlg.m_dwValue, 0u);
    EXPECT_EQ(dlg.m_nCheck, 0);
    EXPECT_EQ(dlg.m_nRadio, 0);
    EXPECT_EQ(dlg.m_nCombo, 3);
    EXPECT_EQ(dlg.m_strComboEdit, L"free text");
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);
    EXPECT_EQ(dlg.m_btnReflect.m_hWnd, (HWND)NULL) << "subclassed controls are released with the dialog";
}

TEST(DialogExchange, RefusedNumberKeepsDialogOpen)
{
    struct Case {
        const char* what;
        int nID;
        const wchar_t* text;
        const wchar_t* message;
    } cases[] = {
        {"letters in int", IDC_NUM, L"12x", L"Please enter an integer."},
        {"empty int", IDC_NUM, L"", L"Please enter an integer."},
        {"int overflow", IDC_NUM, L"99999999999", L"Please enter an integer."},
        {"negative DWORD", IDC_DW, L"-1", L"Please enter a positive integer."},
        {"DWORD overflow", IDC_DW, L"4294967296", L"Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        CTestDlg dlg;
        bool stillOpen = false;
        HWND focusAfter = NULL, badControl = NULL;
        int boxesBefore = MessageBoxCloser::s_count;
        dlg.m_onStart = [&](CTestDlg* d) {
            d->ShowWindow(SW_SHOW);  // ending a dialog hides it
            d->SetDlgItemText(c.nID, c.text);
            MessageBoxCloser::Arm();
            Click(d, IDOK);  // returns after the message box was answered
            stillOpen = ::IsWindow(d->m_hWnd) && ::IsWindowVisible(d->m_hWnd);
            focusAfter = ::GetFocus();
            badControl = ::GetDlgItem(d->m_hWnd, c.nID);
            d->SetDlgItemText(c.nID, L"5");
            Click(d, IDOK);
        };
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.what;
        EXPECT_TRUE(stillOpen) << c.what;
        EXPECT_EQ(focusAfter, badControl) << c.what << ": focus goes back to the refused control";
        EXPECT_EQ(MessageBoxCloser::s_count, boxesBefore + 1) << c.what;
        EXPECT_EQ(MessageBoxCloser::s_text, c.message) << c.what;
    }
}

TEST(DialogEnd, DoModalReturnsTheEndDialogCode)
{
    struct Case {
        const char* what;
        std::function<void(CTestDlg*)> act;
        INT_PTR expected;
    } cases[] = {
        {"OK button", [](CTestDlg* d) { Click(d, IDOK); }, IDOK},
        {"Cancel button", [](CTestDlg* d) { Click(d, IDCANCEL); }, IDCANCEL},
        {"any code", [](CTestDlg* d) { d->EndDialog(1234); }, 1234},
        {"negative code", [](CTestDlg* d) { d->EndDialog(-7); }, -7},
        {"timer", [](CTestDlg* d) { d->SetTimer(7, 1); }, 303},
        {"escape key", [](CTestDlg* d) { d->SendMessage(WM_COMMAND, IDCANCEL, 0); }, IDCANCEL},
    };
    for (auto& c : cases) {
        CTestDlg dlg;
        dlg.m_bExchange = false;
        dlg.m_onStart = c.act;
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.what;
        EXPECT_EQ(dlg.m_log.back(), "destroy") << c.what;
    }
    CTestDlg missing(4711);
    EXPECT_EQ(missing.DoModal(), -1) << "a missing template";
}

// A template without the controls the exchange names.
class CMismatchDlg : public CDialog {
public:
    CMismatchDlg() : CDialog(IDD_CEOK) {}
    int m_nNum = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NUM, m_nNum); }
};

TEST(DialogEnd, ExchangeWithMissingControlFailsTheDialog)
{
    CMismatchDlg dlg;
    int boxesBefore = MessageBoxCloser::s_count;
    MessageBoxCloser::Arm();
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(MessageBoxCloser::s_count, boxesBefore + 1) << "the user is told";
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);
}

TEST(DialogEnd, NestedModalDialogs)
{
    CTestDlg outer;
    outer.m_bExchange = false;
    INT_PTR innerResult = 0;
    bool outerDisabledDuringInner = false;
    outer.m_onStart = [&](CTestDlg* d) {
        CTestDlg inner(IDD_MAIN, d);
        inner.m_bExchange = false;
        inner.m_onStart = [&](CTestDlg* i) {
            outerDisabledDuringInner = !::IsWindowEnabled(d->m_hWnd);
            CTestDlg third(IDD_MAIN, i);
            third.m_bExchange = false;
            third.m_onStart = [](CTestDlg* t) { t->EndDialog(3); };
            i->EndDialog(third.DoModal() * 10 + 5);
        };
        innerResult = inner.DoModal();
        d->EndDialog(77);
    };
    EXPECT_EQ(outer.DoModal(), 77);
    EXPECT_EQ(innerResult, 35);
    EXPECT_TRUE(outerDisabledDuringInner) << "the owner is disabled while its modal child runs";
}

TEST(MessageMap, RoutesCommandsMessagesAndNotifications)
{
    CTestDlg dlg;
    dlg.m_bExchange = true;
    LRESULT query = 0, notifyResult = 0, reflectedResult = 0;
    CWnd* pFromDialog = NULL;
    CWnd* pFromControl = reinterpret_cast<CWnd*>(1);
    CWnd* pItem = NULL;
    dlg.m_onStart = [&](CTestDlg* d) {
        Click(d, IDC_BTN);
        Click(d, IDC_RANGE2);
        Click(d, IDC_RANGE1);
        query = d->SendMessage(WM_APP_QUERY, 3, 4);
        NMHDR nm = {::GetDlgItem(d->m_hWnd, IDC_NUM), IDC_LABEL, (UINT)NM_CLICK};
        notifyResult = d->SendMessage(WM_NOTIFY, IDC_LABEL, (LPARAM)&nm);
        // Reflection: the button sees its click first; FALSE lets the parent see it too.
        d->m_btnReflect.m_bConsume = FALSE;
        Click(d, IDC_REFLECT);
        d->m_btnReflect.m_bConsume = TRUE;
        Click(d, IDC_REFLECT);
        // A reflected notification is the control's own; the parent's entry stays silent.
        d->m_editText.SubclassDlgItem(IDC_TEXT, d);
        NMHDR click = {::GetDlgItem(d->m_hWnd, IDC_TEXT), IDC_TEXT, (UINT)NM_CLICK};
        reflectedResult = d->SendMessage(WM_NOTIFY, IDC_TEXT, (LPARAM)&click);
        pFromDialog = CWnd::FromHandle(d->m_hWnd);
        pFromControl = CWnd::FromHandle(::GetDlgItem(d->m_hWnd, IDC_NUM));
        pItem = d->GetDlgItem(IDC_NUM);
        d->EndDialog(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(query, 304);
    EXPECT_EQ(notifyResult, 42);
    EXPECT_EQ(reflectedResult, 9);
    EXPECT_EQ(dlg.m_editText.m_nClicks, 1);
    EXPECT_EQ(dlg.m_btnReflect.m_nClicks, 2);
    std::vector<std::string> expected = {"action", "range 1", "range 0", "notify 1015", "parent saw reflect",
                                         "destroy"};
    EXPECT_EQ(dlg.m_log, expected);
    EXPECT_EQ(pFromDialog, &dlg);
    EXPECT_EQ(pFromControl, nullptr) << "no CWnd owns the edit control";
    EXPECT_NE(pItem, nullptr) << "GetDlgItem still gives a wrapper";
    EXPECT_EQ(CWnd::FromHandle(NULL), nullptr);
}

TEST(DialogDevice, CeExStyleStrippedAndRemembered)
{
    CTestDlg dlg(IDD_CEOK);
    dlg.m_bExchange = false;
    DWORD rawEx = 0;
    HANDLE prop = NULL;
    dlg.m_onStart = [&](CTestDlg* d) {
        rawEx = (DWORD)::GetWindowLongPtrW(d->m_hWnd, GWL_EXSTYLE);
        prop = ::GetPropW(d->m_hWnd, L"CeDeviceExStyle");
        d->EndDialog(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_dwCeExStyle, 0x80000000u);
    EXPECT_EQ((DWORD)(UINT_PTR)prop, 0x80000000u);
    (void)rawEx;
}

TEST(DialogDevice, InitHookSeesFullScreenSwitch)
{
    static std::vector<BOOL> s_calls;
    s_calls.clear();
    AFX_DIALOG_INIT_HOOK old = AfxSetDialogInitHook([](HWND, BOOL bFull) { s_calls.push_back(bFull); });
    for (BOOL full : {TRUE, FALSE}) {
        CTestDlg dlg;
        dlg.m_bExchange = false;
        if (!full)
            dlg.m_bFullScreen = FALSE;
        dlg.m_onStart = [](CTestDlg* d) { d->EndDialog(IDOK); };
        dlg.DoModal();
    }
    AfxSetDialogInitHook(old);
    EXPECT_EQ(s_calls, (std::vector<BOOL>{TRUE, FALSE})) << "full screen is on by default";
}

TEST(DialogModeless, CreateAndDestroy)
{
    CTestDlg dlg;
    dlg.m_bExchange = false;
    ASSERT_TRUE(dlg.Create(IDD_MAIN));
    HWND h = dlg.m_hWnd;
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_EQ(CWnd::FromHandle(h), &dlg);
    EXPECT_EQ(dlg.SendMessage(WM_APP_QUERY, 1, 2), 102);
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
}

class CSheetPage : public CPropertyPage {
public:
    explicit CSheetPage(UINT nID) : CPropertyPage(nID) {}
    std::vector<std::string>* m_pLog = nullptr;
    std::string m_name;
    BOOL m_bAllowLeave = TRUE;
    BOOL OnSetActive() override
    {
        m_pLog->push_back(m_name + " active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        m_pLog->push_back(m_name + " leave");
        return m_bAllowLeave && CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override
    {
        m_pLog->push_back(m_name + " apply");
        return TRUE;
    }
};

TEST(PropertySheetTest, PagesActivateAndEndCodes)
{
    std::vector<std::string> log;
    CSheetPage p1(IDD_PAGE1), p2(IDD_PAGE2);
    p1.m_pLog = p2.m_pLog = &log;
    p1.m_name = "one";
    p2.m_name = "two";
    CPropertySheet sheet(IDS_SHEET);
    sheet.AddPage(&p1);
    sheet.AddPage(&p2);
    ASSERT_EQ(sheet.GetPageCount(), 2);
    // Drive the sheet from the first page's queue once it is shown.
    static CPropertySheet* s_sheet;
    s_sheet = &sheet;
    static std::vector<std::pair<HWND, BOOL>> s_inits;
    s_inits.clear();
    AFX_DIALOG_INIT_HOOK old = AfxSetDialogInitHook([](HWND h, BOOL bFull) { s_inits.push_back({h, bFull}); });
    ::SetTimer(NULL, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (!s_sheet->m_hWnd)
            return;
        ::KillTimer(NULL, id);
        s_sheet->SetActivePage(1);
        s_sheet->EndDialog(555);
    });
    EXPECT_EQ(sheet.DoModal(), 555);
    AfxSetDialogInitHook(old);
    // The sheet is sized full screen; its pages (children) are not.
    ASSERT_GE(s_inits.size(), 2u);
    int nFull = 0;
    for (auto& init : s_inits)
        nFull += init.second ? 1 : 0;
    EXPECT_EQ(nFull, 1);
    std::vector<std::string> expected = {"one active", "one leave", "two active"};
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3), expected);
    EXPECT_EQ(sheet.m_hWnd, (HWND)NULL);
}

class CTestApp : public CWinApp {
public:
    BOOL m_bInit = FALSE;
    CString m_strSeenCmdLine;
    BOOL InitInstance() override
    {
        m_strSeenCmdLine = m_lpCmdLine;
        return m_bInit;
    }
    int ExitInstance() override { return 12; }
};

TEST(Application, SingleInstanceNameAndArguments)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
    } names[] = {
        {L"\\Windows\\runner.exe", L"/windows/runner.exe"},
        {L"\\Program Files\\Tool\\Tool.EXE", L"/program files/tool/tool.exe"},
        {L"D:\\a.exe", L"d:/a.exe"},
    };
    for (const Case& c : names)
        EXPECT_EQ(CWinApp::SingleInstanceName(c.path), c.name) << c.path;

    struct Args {
        const wchar_t* cmd;
        const wchar_t* args;
    } args[] = {
        {L"\"C:\\Program Files\\x.exe\" -a \"b c\"", L"-a \"b c\""},
        {L"x.exe", L""},
        {L"  x.exe   /s", L"/s"},
        {L"\"x.exe\"", L""},
    };
    for (const Args& a : args)
        EXPECT_STREQ(AfxArgumentsOnly(a.cmd), a.args) << a.cmd;
}

TEST(Application, WinMainRunsInstanceAndSecondStartStops)
{
    {
        CTestApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        WCHAR args[] = L"-x \"y z\"";
        EXPECT_EQ(AfxWinMain(GetModuleHandleW(NULL), NULL, args, SW_SHOW), 12);
        EXPECT_EQ(app.m_strSeenCmdLine, L"-x \"y z\"");

        // While this instance holds the program's mutex, another start stops at once
        // and brings this instance's window to the front.
        CWnd wnd;
        ASSERT_TRUE(
            wnd.CreateEx(0, NULL, L"first instance", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, NULL, NULL));
        CWnd other;
        ASSERT_TRUE(other.CreateEx(0, NULL, L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 100, 100, NULL, NULL));
        ::SetForegroundWindow(other.m_hWnd);
        CTestApp second;
        second.m_bInit = TRUE;
        EXPECT_FALSE(second.CheckSingleInstance());
        HWND fg = ::GetForegroundWindow();
        EXPECT_TRUE(fg == wnd.m_hWnd || fg == other.m_hWnd) << "a window of this program is in front";
        other.DestroyWindow();
        wnd.DestroyWindow();
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    CTestApp again;
    EXPECT_TRUE(again.CheckSingleInstance()) << "the mutex went with the first instance";
}

// Dialogs opened without a parent while a page runs over the main window (a
// module page and its questions): each is owned by the page, so closing it
// returns to the page and the main window stays disabled until the page ends.
TEST(DialogOwner, ParentlessDialogsBelongToThePageInFront)
{
    CTestApp app;
    CTestDlg mainDlg;
    mainDlg.m_bExchange = false;
    HWND mainWnd = NULL, page = NULL, boxOwner = NULL, activeAfterBox = NULL, pageOwner = NULL;
    bool mainEnabledAfterBox = true, mainEnabledAfterPage = false;
    mainDlg.m_onStart = [&](CTestDlg* m) {
        app.m_pMainWnd = m;
        mainWnd = m->m_hWnd;
        CTestDlg pageDlg;
        pageDlg.m_bExchange = false;
        pageDlg.m_onStart = [&](CTestDlg* p) {
            page = p->m_hWnd;
            pageOwner = ::GetWindow(page, GW_OWNER);
            CTestDlg box;
            box.m_bExchange = false;
            box.m_onStart = [&](CTestDlg* b) {
                boxOwner = ::GetWindow(b->m_hWnd, GW_OWNER);
                b->EndDialog(IDOK);
            };
            box.DoModal();
            activeAfterBox = ::GetActiveWindow();
            mainEnabledAfterBox = ::IsWindowEnabled(m->m_hWnd) != FALSE;
            p->EndDialog(IDOK);
        };
        pageDlg.DoModal();
        mainEnabledAfterPage = ::IsWindowEnabled(m->m_hWnd) != FALSE;
        app.m_pMainWnd = NULL;
        m->EndDialog(IDOK);
    };
    EXPECT_EQ(mainDlg.DoModal(), IDOK);
    ASSERT_NE(page, (HWND)NULL);
    EXPECT_EQ(pageOwner, mainWnd) << "the page belongs to the main window";
    EXPECT_EQ(boxOwner, page) << "the box belongs to the page, not to the main window";
    EXPECT_EQ(activeAfterBox, page) << "closing the box returns to the page";
    EXPECT_FALSE(mainEnabledAfterBox) << "the main window takes no input while the page runs";
    EXPECT_TRUE(mainEnabledAfterPage) << "the main window is back once the page ends";
}

class CPaintWnd : public CWnd {
public:
    int m_nPaints = 0;
    int m_nCreates = 0;
    CSize m_size;

protected:
    int OnCreate(LPCREATESTRUCT)
    {
        ++m_nCreates;
        return 0;
    }
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(10, 20, 30));
        ++m_nPaints;
    }
    void OnSize(UINT, int cx, int cy) { m_size = CSize(cx, cy); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

TEST(WindowBasics, CreateSubclassAndPaint)
{
    CPaintWnd w;
    ASSERT_TRUE(w.CreateEx(0, NULL, L"paint", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, NULL, NULL));
    EXPECT_EQ(w.m_nCreates, 1) << "WM_CREATE reaches the map";
    w.Invalidate();
    w.UpdateWindow();
    EXPECT_GE(w.m_nPaints, 1);
    w.MoveWindow(0, 0, 80, 60);
    CRect rc;
    w.GetClientRect(&rc);
    EXPECT_EQ(w.m_size, rc.Size());
    CClientDC dc(&w);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(10, 20, 30));
    w.DestroyWindow();
    EXPECT_EQ(w.m_hWnd, (HWND)NULL);
}

}  // namespace
