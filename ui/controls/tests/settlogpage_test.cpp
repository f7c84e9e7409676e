// The shared log page in a sheet beside another page, driven as a user
// would: the folder typed or picked is stored when the page is left or
// confirmed, and only when it names another folder (names match in any
// case); Cancel keeps what was typed out; every focus the user gives the
// picker brings up the input panel, and opening the page brings none.
#include <gtest/gtest.h>

#include "DlgSettLogPage.h"
#include "ce/agent.h"
#include "ce/shell.h"
#include "testkit/clicks.h"
#include "testkit/pump.h"

#include <prsht.h>

#include <functional>
#include <string>

namespace {

enum { kOtherPage = 800, kLogPage = 820, kOk = 801, kCancel = 802, kFolder = 822, kErrors = 823 };
enum { kTitle = 810, kSubtitle = 811 };
enum { kLogGroup = 0x001, kOtherGroup = 0x800 };

DWORD g_dwChanged, g_dwLogErrors;
CString g_strFolder;

const SETTSHEETINFO kSheet = {kOk, kCancel, &g_dwChanged, 0x020, 6};
const SETTPLACE kLogPlaces[] = {{821, 7, 25, 125, 8, eSettLabel},
                                {kFolder, 7, 35, 125, 12, eSettFolder},
                                {kErrors, 7, 53, 66, 10, eSettCheck},
                                {0}};
const SETTPAGEINFO kLogInfo = {kLogPage, kTitle, kSubtitle, 0, 0, kLogPlaces, NULL, NULL, FALSE};
const SETTBOX kLogBoxes[] = {{kErrors, &g_dwLogErrors, kLogGroup, FALSE}, {0}};
const SETTPLACE kOtherPlaces[] = {{0}};
const SETTPAGEINFO kOtherInfo = {kOtherPage, kTitle, kSubtitle, 0, 0, kOtherPlaces, NULL, NULL, FALSE};

class CSampleLogPage : public CDlg_Sett_LogPage {
public:
    CSampleLogPage() : CDlg_Sett_LogPage(kSheet, kLogInfo, kLogBoxes, kFolder, kLogGroup) {}

protected:
    CString GetLogFolder() const override { return g_strFolder; }
    void SetLogFolder(LPCWSTR pszFolder) override { g_strFolder = pszFolder; }
};

class COtherPage : public CDlg_Sett_Page {
public:
    COtherPage() : CDlg_Sett_Page(kSheet, kOtherInfo) {}
};

HWND ShowPage(HWND sheet, int nPage)
{
    SendMessageW(sheet, PSM_SETCURSEL, nPage, 0);
    return (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

// Runs a sheet of the log page and the other page; act gets it once the log
// page is up and ends it with a page's own OK or Cancel.
INT_PTR RunSheet(const std::function<void(HWND sheet, CSampleLogPage& page)>& act)
{
    bool bActed = false;
    CSampleLogPage logPage;
    COtherPage otherPage;
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        if (id != kLogPage || bActed)
            return;
        bActed = true;
        act(GetParent(h), logPage);
    });
    CPropertySheet sheet(L"Settings");
    sheet.AddPage(&logPage);
    sheet.AddPage(&otherPage);
    INT_PTR r = sheet.DoModal();
    ce::agent::SetDialogListener(nullptr);
    EXPECT_TRUE(bActed) << "the log page never came up";
    return r;
}

}  // namespace

TEST(SettingsLogPage, FolderIsStoredWhenItNamesAnotherFolder)
{
    enum How { eTyped, ePicked };
    enum Leave { eOk, eCancel, eOtherPage };
    struct Case {
        How how;
        const wchar_t* text;
        Leave leave;
        const wchar_t* stored;
        DWORD changed;
    } const cases[] = {
        {eTyped, L"\\Temp\\logs", eOk, L"\\Temp\\logs", kLogGroup},
        {eTyped, L"\\Temp\\elsewhere", eOtherPage, L"\\Temp\\elsewhere", kLogGroup},
        // The same folder in other letters is no new folder.
        {eTyped, L"\\WINDOWS", eOk, L"\\Windows", 0},
        {eTyped, L"\\windows", eOtherPage, L"\\Windows", 0},
        {eTyped, L"\\Windows", eOk, L"\\Windows", 0},
        {eTyped, L"", eOk, L"", kLogGroup},
        {eTyped, L"\\Temp\\cancelled", eCancel, L"\\Windows", 0},
        // A pick in the tree counts at once, before the sheet's Cancel.
        {ePicked, L"\\Temp\\picked", eCancel, L"\\Temp\\picked", kLogGroup},
        {ePicked, L"\\WINDOWS", eCancel, L"\\Windows", 0},
    };
    for (const Case& c : cases) {
        const std::string name = testing::PrintToString(std::wstring(c.text)) + " leave " + std::to_string(c.leave);
        g_strFolder = L"\\Windows";
        g_dwChanged = kOtherGroup;
        RunSheet([&](HWND sheet, CSampleLogPage& page) {
            HWND h = ShowPage(sheet, 0);
            EXPECT_EQ(ce::agent::ReadControl(h, kFolder).text, L"\\Windows") << name;
            if (c.how == eTyped)
                ce::agent::SetText(h, kFolder, c.text);
            else
                page.m_cmbFolder.OnFolderSelected(c.text);
            if (c.leave == eOtherPage)
                testkit::PostClick(ShowPage(sheet, 1), kOk);
            else
                testkit::PostClick(h, c.leave == eOk ? kOk : kCancel);
        });
        EXPECT_EQ(std::wstring(g_strFolder), c.stored) << name;
        EXPECT_EQ(g_dwChanged, kOtherGroup | c.changed) << name;
    }
}

TEST(SettingsLogPage, EveryFocusOnThePickerBringsUpTheInputPanel)
{
    g_strFolder = L"\\Windows";
    int nOnOpening = -1, nFirst = -1, nSecond = -1, nBackOnPage = -1;
    RunSheet([&](HWND sheet, CSampleLogPage&) {
        const int nBefore = ce::SipCallCount();
        HWND h = ShowPage(sheet, 0);
        testkit::PumpMessages();
        nOnOpening = ce::SipCallCount() - nBefore;
        SetFocus(GetDlgItem(h, kFolder));
        nFirst = ce::SipCallCount() - nBefore;
        SetFocus(GetDlgItem(h, kErrors));
        SetFocus(GetDlgItem(h, kFolder));
        nSecond = ce::SipCallCount() - nBefore;
        // Shown again after the other page: the page gives the picker no focus.
        ShowPage(sheet, 1);
        h = ShowPage(sheet, 0);
        testkit::PumpMessages();
        nBackOnPage = ce::SipCallCount() - nBefore;
        testkit::PostClick(h, kCancel);
    });
    EXPECT_EQ(nOnOpening, 0) << "the page opened with the input panel up";
    EXPECT_EQ(nFirst, 1) << "the first tap into the picker brought no input panel";
    EXPECT_EQ(nSecond, 2);
    EXPECT_EQ(nBackOnPage, 2);
}
