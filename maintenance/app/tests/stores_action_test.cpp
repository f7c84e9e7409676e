// The notification queue module from the main dialog's action: options,
// viewer, report, Back from the report listing the queue again; and the
// database viewer module ending from its chooser.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "AppLog.h"
#include "Cfg.h"
#include "CleanupDlgsRes.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "ce/notify.h"
#include "testkit/clicks.h"
#include "testkit/pump.h"

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A timed notification that wakes a named event, which is never dangling.
HANDLE AddAlarm()
{
    CE_NOTIFICATION_TRIGGER trigger = {};
    trigger.dwSize = sizeof(trigger);
    trigger.dwType = CNT_TIME;
    trigger.lpszApplication = const_cast<WCHAR*>(L"\\\\.\\Notifications\\NamedEvents\\NqAction");
    trigger.lpszArguments = const_cast<WCHAR*>(L"");
    trigger.stStartTime = {2099, 2, 0, 3, 7, 30, 0, 0};
    return CeSetUserNotificationEx(0, &trigger, NULL);
}

void ClearQueue()
{
    DWORD n = 0;
    CeGetUserNotificationHandles(NULL, 0, &n);
    std::vector<HANDLE> handles(n);
    if (n && CeGetUserNotificationHandles(handles.data(), n, &n))
        for (HANDLE h : handles)
            CeClearUserNotification(h);
}

}  // namespace

namespace {

// With every logging switch off, as on a fresh installation, the module writes
// no log file; the rest of the test runs that way too.
struct LogSwitchesOff {
    LogSwitchesOff()
        : m_strFolder(CCfg::AppLog_Folder),
          m_dw{CCfg::AppLog_LogErr, CCfg::AppLog_LogWarn, CCfg::AppLog_LogNotice, CCfg::AppLog_LogInfo}
    {
        CreateDirectoryW(L"\\NqLog", NULL);
        DeleteFileW(L"\\NqLog\\Tarnwell.log");
        CCfg::AppLog_Folder = L"\\NqLog";
        CCfg::AppLog_LogErr = CCfg::AppLog_LogWarn = CCfg::AppLog_LogNotice = CCfg::AppLog_LogInfo = 0;
        AppLogSetGates(&CCfg::AppLog_LogErr, &CCfg::AppLog_LogWarn, &CCfg::AppLog_LogNotice, &CCfg::AppLog_LogInfo);
        ReopenAppLog();
    }
    ~LogSwitchesOff()
    {
        CCfg::AppLog_Folder = m_strFolder;
        CCfg::AppLog_LogErr = m_dw[0];
        CCfg::AppLog_LogWarn = m_dw[1];
        CCfg::AppLog_LogNotice = m_dw[2];
        CCfg::AppLog_LogInfo = m_dw[3];
        ReopenAppLog();
    }
    static bool LogWritten() { return GetFileAttributesW(L"\\NqLog\\Tarnwell.log") != INVALID_FILE_ATTRIBUTES; }
    CString m_strFolder;
    DWORD m_dw[4];
};

}  // namespace

TEST(NotifyQueueModule, ReportThenBackListsTheQueueAgain)
{
    LogSwitchesOff logOff;
    ClearQueue();
    ASSERT_NE((HANDLE)0, AddAlarm());
    ASSERT_NE((HANDLE)0, AddAlarm());
    CCfg::m_recNotifQueue = {1, 1, 1, 1, 1, 1, 1};

    std::map<UINT, int> seen;
    std::vector<std::wstring> boxes;
    std::vector<std::vector<std::wstring>> reports;
    HWND hLastBox = NULL;
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        int nSeen = ++seen[id];
        if (id == IDD_NQ_PARAMS) {
            testkit::When(
                h, [h] { return IsWindowVisible(h) != FALSE; }, [h] { testkit::PostClick(h, IDC_HDR_NEXT); });
        } else if (id == IDD_NQ) {
            // Ready once the listing's question or notice has been answered.
            testkit::When(
                h, [&boxes, &hLastBox, nSeen] { return (int)boxes.size() >= nSeen && !IsWindow(hLastBox); },
                [h, nSeen] { testkit::PostClick(h, nSeen == 1 ? IDC_HDR_NEXT : IDC_HDR_CANCEL); });
        } else if (id == IDD_REPORT) {
            HWND list = GetDlgItem(h, IDC_REPORT_LIST);
            testkit::When(
                h, [list] { return ListView_GetItemCount(list) > 0; },
                [h, list, &reports] {
                    std::vector<std::wstring> items;
                    for (int r = 0; r < ListView_GetItemCount(list); r++)
                        items.push_back(testkit::ItemText(list, r, 0) + L"=" + testkit::ItemText(list, r, 1));
                    reports.push_back(items);
                    testkit::PostClick(h, IDC_HDR_BACK);
                });
        } else if (id == IDD_MSGBOX_NOTICE || id == IDD_MSGBOX_DONTSHOW) {
            wchar_t buf[1024] = L"";
            GetDlgItemTextW(h, IDC_MSG_TEXT, buf, 1024);
            boxes.push_back(buf);
            hLastBox = h;
            testkit::PostClick(h, GetDlgItem(h, IDC_MSG_YES) ? IDC_MSG_YES : IDC_MSG_CLOSE);
        }
    });
    CTarnwellProDlg dlg;
    EXPECT_TRUE(dlg.ACT_NotifiyQueue());
    ce::agent::SetDialogListener(nullptr);

    EXPECT_EQ(1, seen[IDD_NQ_PARAMS]);
    EXPECT_EQ(2, seen[IDD_NQ]);
    // Yes to the duplicates keeps one alarm: the second listing finds one and no issue.
    DWORD nLeft = 0;
    EXPECT_TRUE(CeGetUserNotificationHandles(NULL, 0, &nLeft));
    EXPECT_EQ(1u, nLeft);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].find(L"A total of 1 duplicate notification was found"));
    EXPECT_NE(std::wstring::npos, boxes[1].find(L"A total of 1 notification was scanned. No issues detected."));
    ASSERT_EQ(1u, reports.size());
    const std::vector<std::wstring>& r = reports[0];
    ASSERT_EQ(6u, r.size());
    EXPECT_EQ(L"Notifications scanned:=2", r[0]);
    EXPECT_EQ(L"Duplicate notifications found:=2", r[1]);
    EXPECT_EQ(L"Dangling notifications found:=0", r[2]);
    EXPECT_EQ(L"Expired notifications found:=0", r[3]);
    EXPECT_EQ(L"Deleted notifications:=1", r[4]);
    EXPECT_EQ(0u, r[5].find(L"Space reclaimed:="));
    EXPECT_NE(L"Space reclaimed:=0 bytes", r[5]);
    EXPECT_EQ(r[5].size() - 6, r[5].find(L" bytes"));
    ClearQueue();
    EXPECT_FALSE(LogSwitchesOff::LogWritten()) << "the module wrote a log with every switch off";
}

TEST(CeDbModule, CancelOnTheChooserEndsIt)
{
    int nChooser = 0;
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        if (id == IDD_CEDB_CHOOSE) {
            ++nChooser;
            testkit::When(
                h, [h] { return IsWindowVisible(h) != FALSE; }, [h] { testkit::PostClick(h, IDC_HDR_CANCEL); });
        }
    });
    CTarnwellProDlg dlg;
    EXPECT_TRUE(dlg.ACT_CEDB());
    ce::agent::SetDialogListener(nullptr);
    EXPECT_EQ(1, nChooser);
}
