// The database viewer and the notification queue pages driven as a user
// would inside a throw-away device: the viewer on the volume fixtures (every
// record shown, deletions that last, nothing created by browsing, a volume
// that is not one refused), the queue viewer on a seeded queue.
#include <gtest/gtest.h>

#include "CeDatabase.h"
#include "Cfg.h"
#include "CleanupDlgsRes.h"
#include "Dlg_CeDb_Choose.h"
#include "Dlg_CeDb_Records.h"
#include "Dlg_Notify_Queue.h"
#include "Dlg_Notify_Queue_Params.h"
#include "ModuleDlgFrame.h"
#include "TarnwellRes.h"
#include "dialog_suite.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include "ce/agent.h"
#include "ce/notify.h"

#include <regex>
#include <string>
#include <vector>

namespace {

using namespace testkit;

DialogHandlers g_on;

bool Enabled(HWND h, int id) { return ::IsWindowEnabled(::GetDlgItem(h, id)) != FALSE; }
bool Ticked(HWND h, int id) { return ::IsDlgButtonChecked(h, id) == BST_CHECKED; }
// Painted at least once: nothing left to paint.
bool Painted(HWND h) { return ::IsWindowVisible(h) && !::GetUpdateRect(h, NULL, FALSE); }
// A picture of the page with every control drawn as it stands.
bool Screenshot(HWND h, const wchar_t* name)
{
    ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
    return ce::agent::CaptureWindow(h, Artifact(name));
}

std::wstring Fixture(const wchar_t* env, const wchar_t* name) { return HostPath(Env(env)) + L"\\" + name; }
std::wstring DeviceDir() { return Env(L"CE_DEVICE_DIR"); }

// Every message box answered: the questions by the text they ask (Yes unless
// the text holds one of the words to refuse), the notices closed. Their texts
// are kept in order.
struct BoxAnswers {
    std::vector<std::wstring> texts;
    std::vector<std::wstring> refuse;
    HWND hLast = NULL;

    void Install()
    {
        auto answer = [this](HWND h) {
            wchar_t buf[2048] = L"";
            ::GetDlgItemTextW(h, IDC_MSG_TEXT, buf, 2048);
            texts.push_back(buf);
            hLast = h;
            if (!::GetDlgItem(h, IDC_MSG_YES)) {
                PostClick(h, IDC_MSG_CLOSE);
                return;
            }
            bool bNo = false;
            for (const std::wstring& word : refuse)
                bNo = bNo || texts.back().find(word) != std::wstring::npos;
            PostClick(h, bNo ? IDC_MSG_NO : IDC_MSG_YES);
        };
        g_on[IDD_MSGBOX_NOTICE] = answer;
        g_on[IDD_MSGBOX_DONTSHOW] = answer;
    }
    bool NoneOpen() const { return !hLast || !::IsWindow(hLast); }
    bool Saw(const std::wstring& part) const
    {
        for (const std::wstring& t : texts)
            if (t.find(part) != std::wstring::npos)
                return true;
        return false;
    }
};

class StoresDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDialogSuite(L"Software\\StoresDialogTests", L"stores_test.log", &g_on); }
    static void TearDownTestSuite() { EndDialogSuite(L"Software\\StoresDialogTests"); }
    void SetUp() override { g_on.clear(); }
};

// ------------------------------------------------------------ database viewer

// One record as the fixture builder reads it: its database, id and
// properties (tag and value text) in buffer order.
struct FixtureRecord {
    std::wstring db;
    DWORD oid;
    std::vector<std::pair<DWORD, std::wstring>> props;
};

std::vector<FixtureRecord> ReadFixtureRecords()
{
    std::vector<FixtureRecord> out;
    const std::wregex tagRe(L"(?:^| )([0-9a-f]{8})=");
    for (const std::string& line8 : ReadLines(Fixture(L"CEDB_FIXTURES", L"sample.txt"))) {
        std::wstring line = FromUtf8(line8);
        size_t sp1 = line.find(L' '), sp2 = line.find(L' ', sp1 + 1);
        FixtureRecord r;
        r.db = line.substr(0, sp1);
        r.oid = (DWORD)std::stoul(line.substr(sp1 + 1, sp2 - sp1 - 1));
        std::wstring rest = sp2 == std::wstring::npos ? L"" : line.substr(sp2);
        std::vector<std::pair<size_t, size_t>> marks;  // where each tag starts, where its value starts
        for (std::wsregex_iterator it(rest.begin(), rest.end(), tagRe), end; it != end; ++it)
            marks.push_back({(size_t)it->position(0), (size_t)(it->position(0) + it->length(0))});
        for (size_t k = 0; k < marks.size(); ++k) {
            size_t valueEnd = k + 1 < marks.size() ? marks[k + 1].first : rest.size();
            DWORD tag = (DWORD)std::stoul(rest.substr(marks[k].second - 9, 8), nullptr, 16);
            r.props.push_back({tag, rest.substr(marks[k].second, valueEnd - marks[k].second)});
        }
        out.push_back(r);
    }
    return out;
}

std::wstring WithoutSpacesAndDots(std::wstring s)
{
    std::wstring out;
    for (wchar_t c : s)
        if (c != L' ' && c != L'.')
            out += c;
    return out;
}

// The viewer's rows of one record against the builder's reading of it.
void ExpectRecordShown(const CListCtrl& list, const FixtureRecord& want)
{
    std::vector<std::wstring> ids, types, values;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        ids.push_back((LPCWSTR)list.GetItemText(row, 0));
        types.push_back((LPCWSTR)list.GetItemText(row, 2));
        values.push_back((LPCWSTR)list.GetItemText(row, 3));
    }
    ASSERT_EQ(want.props.size(), ids.size()) << Utf8(want.db) << " " << want.oid;
    for (size_t k = 0; k < ids.size(); ++k) {
        DWORD tag = want.props[k].first;
        const std::wstring& value = want.props[k].second;
        wchar_t id[16];
        swprintf(id, 16, L"0x%04x", (unsigned)HIWORD(tag));
        EXPECT_EQ(id, ids[k]);
        CString strType;
        GetCeTypeName(LOWORD(tag), strType);
        EXPECT_EQ(std::wstring((LPCWSTR)strType), types[k]);
        switch (LOWORD(tag)) {
        case CEVT_I2:
        case CEVT_UI2:
        case CEVT_I4:
        case CEVT_UI4:
        case CEVT_LPWSTR:
            EXPECT_EQ(value, values[k]) << "property " << k;
            break;
        case CEVT_BOOL:
            EXPECT_EQ(value == L"0" ? L"FALSE" : L"TRUE", values[k]);
            break;
        case CEVT_BLOB:
            // Two hex digits a byte with a space after each, "..." after the 513th.
            EXPECT_EQ(value, WithoutSpacesAndDots(values[k])) << "property " << k;
            EXPECT_EQ(value.size() > 2 * 512,
                      values[k].size() >= 3 && values[k].substr(values[k].size() - 3) == L"...");
            break;
        default:
            EXPECT_FALSE(values[k].empty()) << "property " << k;
        }
    }
}

// The record ids of a database, walked on a fresh mount.
std::vector<DWORD> RecordIds(LPCWSTR pszVolume, LPCWSTR pszDb)
{
    std::vector<DWORD> ids;
    CCeDatabase db;
    if (!db.MountVolume(pszVolume) || !db.Open(pszDb))
        return {0xFFFFFFFF};
    DWORD dwIndex = 0;
    for (CEOID oid = db.Seek(CEDB_SEEK_BEGINNING, 0, &dwIndex); oid; oid = db.Seek(CEDB_SEEK_CURRENT, 1, &dwIndex))
        ids.push_back(oid);
    db.Close();
    db.UnmountVolume();
    return ids;
}

TEST_F(StoresDialogs, ViewerShowsEveryRecordAndItsDeletionsLast)
{
    ASSERT_TRUE(CopyFileW(Fixture(L"CEDB_FIXTURES", L"sample.vol").c_str(), L"\\sample.vol", FALSE));
    ASSERT_TRUE(CopyFileW(Fixture(L"CEDB_FIXTURES", L"garbage.vol").c_str(), L"\\garbage.vol", FALSE));
    // Neither a folder named like a volume nor a volume below the root is listed.
    CreateDirectoryW(L"\\folder.vol", NULL);
    CreateDirectoryW(L"\\Temp", NULL);
    ASSERT_TRUE(CopyFileW(Fixture(L"CEDB_FIXTURES", L"sample.vol").c_str(), L"\\Temp\\below.vol", FALSE));
    const std::string garbageBefore = ReadBytes(L"\\garbage.vol");
    const std::vector<FixtureRecord> fixture = ReadFixtureRecords();
    ASSERT_EQ(4u, fixture.size());
    BoxAnswers boxes;
    boxes.Install();

    // The chooser: its rows, a database deleted from its menu, the choice.
    CString strDb, strVolume;
    {
        CDlg_CeDb_Choose choose;
        g_on[IDD_CEDB_CHOOSE] = [&](HWND h) {
            When(
                h, [&] { return Painted(h) && choose.m_wndList.GetItemCount() > 0; },
                [&, h] {
                    HWND list = choose.m_wndList.m_hWnd;
                    EXPECT_EQ((std::vector<std::wstring>{L"Appointments", L"Empty", L"Tasks"}), ListTexts(list, 0));
                    EXPECT_EQ((std::vector<std::wstring>{L"3", L"0", L"1"}), ListTexts(list, 1));
                    EXPECT_EQ((std::vector<std::wstring>{L"\\sample.vol", L"\\sample.vol", L"\\sample.vol"}),
                              ListTexts(list, 3));
                    EXPECT_NE(std::wstring::npos, ItemText(list, 1, 2).find(L" bytes"));
                    EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                    SelectRow(list, FindRow(list, L"Empty"));
                    SendCommand(h, ID_CEDB_DELETE_DB);
                    EXPECT_EQ((std::vector<std::wstring>{L"Appointments", L"Tasks"}), ListTexts(list, 0));
                    SelectRow(list, FindRow(list, L"Appointments"));
                    EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                    Click(h, IDC_HDR_NEXT);
                });
        };
        ASSERT_EQ(MODULE_END_NEXT, choose.DoModal());
        choose.GetSelection(strDb, strVolume);
    }
    EXPECT_STREQ(L"Appointments", strDb);
    EXPECT_STREQ(L"\\sample.vol", strVolume);
    ASSERT_GE(boxes.texts.size(), 2u);
    EXPECT_NE(std::wstring::npos, boxes.texts[0].find(L"delete CE database \"Empty\" (oid = 0x11)"));
    EXPECT_NE(std::wstring::npos, boxes.texts[1].find(L"deleted sucessfully"));
    // The volume that is not one is named in the log with the reason.
    EXPECT_TRUE(PumpUntil([] {
        for (const std::string& line : ReadLines(DeviceDir() + L"stores_test.log"))
            if (line.find("Volume \\garbage.vol cannot be mounted") != std::string::npos &&
                line.find("0xb,") != std::string::npos)
                return true;
        return false;
    }));
    boxes.texts.clear();

    // The records: every one shown, go-to edge cases, one deleted.
    CDlg_CeDb_Records records;
    records.SetDatabase(strDb, strVolume);
    g_on[IDD_CEDB_RECORDS] = [&](HWND h) {
        When(
            h, [&] { return Painted(h) && records.IsOpen(); },
            [&, h] {
                CListCtrl& list = records.m_wndList;
                EXPECT_EQ(3, records.GetRecordCount());
                EXPECT_TRUE(ce::agent::CaptureWindow(h, Artifact(L"stores\\cedb_records.png")));
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(k, records.GetCurrentIndex());
                    ExpectRecordShown(list, fixture[k]);
                    Click(h, IDC_CEDB_NEXT);
                }
                EXPECT_EQ(2, records.GetCurrentIndex());  // no step past the last
                const struct {
                    const wchar_t* typed;
                    int index;
                } goTo[] = {{L"0", 0}, {L"", 0}, {L"2", 1}, {L"99", 2}, {L"-1", 2}};
                for (const auto& g : goTo) {
                    ::SetDlgItemTextW(h, IDC_CEDB_RECNO, g.typed);
                    Click(h, IDC_CEDB_GOTO);
                    EXPECT_EQ(g.index, records.GetCurrentIndex()) << Utf8(g.typed);
                }
                SendCommand(h, ID_CEDB_VIEW_FIRST);
                SendCommand(h, ID_CEDB_VIEW_NEXT);
                EXPECT_EQ(1, records.GetCurrentIndex());
                // Without a selected property row the command does nothing.
                SendCommand(h, ID_CEDB_DELETE_RECORD);
                EXPECT_TRUE(boxes.texts.empty());
                SelectRow(list.m_hWnd, 0);
                SendCommand(h, ID_CEDB_DELETE_RECORD);
                EXPECT_EQ(2, records.GetRecordCount());
                EXPECT_EQ(0, records.GetCurrentIndex());
                ExpectRecordShown(list, fixture[0]);
                SendCommand(h, ID_CEDB_VIEW_LAST);
                ExpectRecordShown(list, fixture[2]);
                Click(h, IDC_HDR_BACK);
            });
    };
    EXPECT_EQ(MODULE_END_BACK, records.DoModal());
    ASSERT_GE(boxes.texts.size(), 2u);
    EXPECT_NE(std::wstring::npos, boxes.texts[0].find(L"delete record 2 (oid = 0x21) of CE database \"Appointments\""));
    EXPECT_NE(std::wstring::npos, boxes.texts[1].find(L"deleted sucessfully"));

    // A fresh mount: the record and the database are gone, the rest is as built.
    EXPECT_EQ((std::vector<DWORD>{0x20, 0x22}), RecordIds(L"\\sample.vol", L"Appointments"));
    EXPECT_EQ((std::vector<DWORD>{0x30}), RecordIds(L"\\sample.vol", L"Tasks"));
    EXPECT_EQ((std::vector<DWORD>{0xFFFFFFFF}), RecordIds(L"\\sample.vol", L"Empty"));
    EXPECT_EQ(garbageBefore, ReadBytes(L"\\garbage.vol"));
    DeleteFileW(L"\\sample.vol");
    DeleteFileW(L"\\garbage.vol");
    DeleteFileW(L"\\Temp\\below.vol");
    RemoveDirectoryW(L"\\folder.vol");
}

// A volume that is missing stays missing: the page stays empty and disabled.
TEST_F(StoresDialogs, ViewerNeverCreatesAVolume)
{
    ASSERT_FALSE(FileExists(L"\\pim.vol"));
    CDlg_CeDb_Choose choose;
    g_on[IDD_CEDB_CHOOSE] = [&](HWND h) {
        When(
            h, [h] { return Painted(h); },
            [&, h] {
                EXPECT_EQ(0, choose.m_wndList.GetItemCount());
                Click(h, IDC_HDR_CANCEL);
            });
    };
    EXPECT_EQ(IDCANCEL, choose.DoModal());

    CDlg_CeDb_Records records;
    records.SetDatabase(L"Contacts", L"\\pim.vol");
    g_on[IDD_CEDB_RECORDS] = [&](HWND h) {
        When(
            h, [h] { return Painted(h); },
            [&, h] {
                EXPECT_FALSE(records.IsOpen());
                EXPECT_EQ(0, records.m_wndList.GetItemCount());
                for (int id :
                     {IDC_CEDB_FIRST, IDC_CEDB_PREV, IDC_CEDB_GOTO, IDC_CEDB_NEXT, IDC_CEDB_LAST, IDC_CEDB_RECNO})
                    EXPECT_FALSE(Enabled(h, id)) << id;
                Click(h, IDC_HDR_CANCEL);
            });
    };
    EXPECT_EQ(IDCANCEL, records.DoModal());
    EXPECT_FALSE(FileExists(L"\\pim.vol"));
}

// --------------------------------------------------------- notification queue

TEST_F(StoresDialogs, QueueOptionsPage)
{
    const CFG_NOTIFQUEUE all = {1, 1, 1, 1, 1, 1, 1};
    CCfg::m_recNotifQueue = all;
    CDlg_Notify_Queue_Params page;
    g_on[IDD_NQ_PARAMS] = [&](HWND h) {
        When(
            h, [] { return true; },
            [h] {
                EXPECT_FALSE(Enabled(h, IDC_HDR_BACK));
                EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                // The checks never decide; the kinds do.
                for (int id : {IDC_NQ_CHECK_DUPLICATES, IDC_NQ_CHECK_DANGLING, IDC_NQ_CHECK_OUTDATED})
                    Click(h, id);
                EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                for (int id : {IDC_NQ_EVENT, IDC_NQ_TIME, IDC_NQ_CLASSIC_TIME, IDC_NQ_PERIOD})
                    Click(h, id);
                EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                Click(h, IDC_NQ_PERIOD);
                EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                Click(h, IDC_NQ_CHECK_DANGLING);
                EXPECT_TRUE(Ticked(h, IDC_NQ_CHECK_DANGLING));
                Click(h, IDC_HDR_NEXT);
            });
    };
    ASSERT_EQ(MODULE_END_NEXT, page.DoModal());
    // Block order: classic time, event, period, time, then the three checks.
    const CFG_NOTIFQUEUE chosen = {0, 0, 1, 0, 0, 1, 0};
    EXPECT_EQ(0, memcmp(&chosen, &page.GetOptions(), sizeof(chosen)));
    EXPECT_EQ(0, memcmp(&chosen, &CCfg::m_recNotifQueue, sizeof(chosen)));

    // The next visit starts from those; Cancel leaves them.
    CDlg_Notify_Queue_Params again;
    g_on[IDD_NQ_PARAMS] = [&](HWND h) {
        When(
            h, [] { return true; },
            [h] {
                EXPECT_TRUE(Ticked(h, IDC_NQ_PERIOD) && Ticked(h, IDC_NQ_CHECK_DANGLING));
                EXPECT_FALSE(Ticked(h, IDC_NQ_TIME) || Ticked(h, IDC_NQ_CHECK_DUPLICATES));
                Click(h, IDC_NQ_TIME);
                Click(h, IDC_HDR_CANCEL);
            });
    };
    EXPECT_EQ(IDCANCEL, again.DoModal());
    EXPECT_EQ(0, memcmp(&chosen, &CCfg::m_recNotifQueue, sizeof(chosen)));
    CCfg::m_recNotifQueue = all;
}

TEST_F(StoresDialogs, ProgramPathOfAnApplicationText)
{
    const struct {
        const wchar_t* text;
        const wchar_t* program;
    } cases[] = {
        {L"\"\\Program Files\\A B\\run.exe\" /now", L"\\Program Files\\A B\\run.exe"},
        {L"\"\\only one quote", L""},
        {L"\"\"", L""},
        {L"repllog.exe?AppRunAtTime", L"repllog.exe"},
        {L"\\Windows\\x.exe,1", L"\\Windows\\x.exe"},
        {L"\\Windows\\x.exe?a,b", L"\\Windows\\x.exe"},
        {L"plain.exe", L"plain.exe"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.program, CDlg_Notify_Queue::GetProgramPath(c.text)) << Utf8(c.text);
}

// The data sizes the queue reports for its notifications, in queue order.
std::vector<DWORD> QueueSizes()
{
    std::vector<DWORD> sizes;
    DWORD n = 0;
    CeGetUserNotificationHandles(NULL, 0, &n);
    std::vector<HANDLE> handles(n);
    if (n && !CeGetUserNotificationHandles(handles.data(), n, &n))
        return sizes;
    for (HANDLE h : handles) {
        DWORD needed = 0;
        CeGetUserNotification(h, 0, &needed, NULL);
        sizes.push_back(needed);
    }
    return sizes;
}

// Two equal alarms, one past, a period still running, a classic notification
// whose program is missing, a named event, a quoted program with arguments.
TEST_F(StoresDialogs, SeededQueueIssuesAndAnswers)
{
    const std::wstring queue = DeviceDir() + L"notifications.dat";
    ASSERT_TRUE(CopyFileW(Fixture(L"STORES_FIXTURES", L"nqueue.dat").c_str(), queue.c_str(), FALSE));
    ASSERT_TRUE(WriteBytes(L"\\Windows\\nqalarm.exe", "MZ"));
    ASSERT_TRUE(WriteBytes(L"\\Windows\\nq tool.exe", "MZ"));
    const std::vector<DWORD> sizes = QueueSizes();
    ASSERT_EQ(6u, sizes.size());
    const std::wstring after = Artifact(L"nqueue\\after.dat");
    DeleteFileW(after.c_str());

    BoxAnswers boxes;
    boxes.refuse = {L"dangling"};
    boxes.Install();
    CDlg_Notify_Queue dlg;
    dlg.m_Options = {1, 1, 1, 1, 1, 1, 1};
    int nRowsBeforeNext = -1;
    g_on[IDD_NQ] = [&](HWND h) {
        When(
            h, [&] { return dlg.m_nScanned != 0 && !dlg.m_bEnumerating && boxes.NoneOpen(); },
            [&, h] {
                EXPECT_TRUE(Screenshot(h, L"stores\\notify_queue.png"));
                HWND list = dlg.m_wndList.m_hWnd;
                nRowsBeforeNext = dlg.m_wndList.GetItemCount();
                // The kept alarm is still one of a group; the missing program still dangling.
                int nAlarm = FindRow(list, L"\\Windows\\nqalarm.exe");
                int nMissing = FindRow(list, L"nqmissing.exe");
                EXPECT_GE(nAlarm, 0);
                EXPECT_GE(nMissing, 0);
                EXPECT_EQ(L"-remind 1", ItemText(list, nAlarm, 1));
                EXPECT_FALSE(dlg.IsDuplicate(nAlarm));  // its copy is gone
                EXPECT_TRUE(dlg.IsDangling(nMissing));
                EXPECT_FALSE(dlg.IsExpired(nMissing));
                for (int row = 0; row < dlg.m_wndList.GetItemCount(); ++row) {
                    EXPECT_FALSE(dlg.IsExpired(row)) << row;
                    EXPECT_EQ(row == nMissing, dlg.IsDangling(row) != FALSE) << row;
                }
                // Rows and entries still agree after the deletions.
                EXPECT_EQ(4u, dlg.m_arrEntries.size());
                for (int row = 0; row < dlg.m_wndList.GetItemCount(); ++row)
                    EXPECT_NE((HANDLE)0, dlg.FindHandleByKey((int)dlg.m_wndList.GetItemData(row))) << row;
                EXPECT_EQ((HANDLE)0, dlg.FindHandleByKey(1));
                EXPECT_EQ((HANDLE)0, dlg.FindHandleByKey(2));
                // While a listing runs the menus must not touch its rows.
                dlg.m_bEnumerating = TRUE;
                SendCommand(h, ID_NQ_SELECT_ALL);
                SendCommand(h, ID_NQ_REFRESH);
                EXPECT_EQ(0, dlg.m_wndList.GetCheckedCount());
                EXPECT_EQ(4, dlg.m_wndList.GetItemCount());
                dlg.m_bEnumerating = FALSE;
                // The marks follow the last check: the kept alarm is no extra
                // copy, the expired one is gone, the dangling one is left.
                SendCommand(h, ID_NQ_SELECT_DUPLICATES);
                SendCommand(h, ID_NQ_SELECT_EXPIRED);
                EXPECT_EQ(0, dlg.m_wndList.GetCheckedCount());
                SendCommand(h, ID_NQ_SELECT_DANGLING);
                EXPECT_EQ(1, dlg.m_wndList.GetCheckedCount());
                EXPECT_TRUE(nMissing >= 0 && dlg.m_wndList.GetCheck(nMissing));
                Click(h, IDC_HDR_NEXT);
            });
    };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_EQ(4, nRowsBeforeNext);
    EXPECT_EQ(6, dlg.m_nScanned);
    EXPECT_EQ(2, dlg.m_nDuplicates);
    EXPECT_EQ(1, dlg.m_nDuplicateGroups);
    EXPECT_EQ(1, dlg.m_nDangling);
    EXPECT_EQ(1, dlg.m_nExpired);
    EXPECT_EQ(2, dlg.m_nDeleted);
    EXPECT_EQ(sizes[1] + sizes[2], dlg.m_dwBytesReclaimed);
    // The three questions in order; Yes to the duplicates removes the one extra copy.
    ASSERT_EQ(6u, boxes.texts.size());
    EXPECT_NE(std::wstring::npos, boxes.texts[0].find(L"A total of 1 duplicate notification was found"));
    EXPECT_NE(std::wstring::npos, boxes.texts[1].find(L"A total of 1 dangling notification was found"));
    EXPECT_NE(std::wstring::npos, boxes.texts[2].find(L"A total of 1 expired notification was found"));
    EXPECT_EQ(L"No duplicate notifications found.", boxes.texts[3]);
    EXPECT_EQ(L"No expired notifications found.", boxes.texts[4]);
    EXPECT_NE(std::wstring::npos, boxes.texts[5].find(L"A total of 1 dangling notification was found and marked"));
    // What is left is read back by the seeding tool (the readback test).
    ASSERT_TRUE(CopyFileW(queue.c_str(), after.c_str(), FALSE));
    DeleteFileW(queue.c_str());
    DeleteFileW(L"\\Windows\\nqalarm.exe");
    DeleteFileW(L"\\Windows\\nq tool.exe");
}

// A queue that is not one: nothing listed, and the notice says so instead of
// counting -1 notifications.
TEST_F(StoresDialogs, UnreadableQueue)
{
    const std::wstring queue = DeviceDir() + L"notifications.dat";
    ASSERT_TRUE(WriteBytes(queue, "not a queue at all"));
    BoxAnswers boxes;
    boxes.Install();
    CDlg_Notify_Queue dlg;
    dlg.m_Options = {1, 1, 1, 1, 1, 1, 1};
    g_on[IDD_NQ] = [&](HWND h) {
        When(
            h, [&] { return dlg.m_nScanned != 0 && boxes.NoneOpen(); },
            [&, h] {
                EXPECT_EQ(0, dlg.m_wndList.GetItemCount());
                // Refresh lists again; the queue is still unreadable.
                SendCommand(h, ID_NQ_REFRESH);
                Click(h, IDC_HDR_CANCEL);
            });
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(-1, dlg.m_nScanned);
    EXPECT_EQ(0, dlg.m_nDeleted);
    ASSERT_EQ(1u, boxes.texts.size());
    EXPECT_NE(std::wstring::npos, boxes.texts[0].find(L"could not be read"));
    EXPECT_EQ(std::wstring::npos, boxes.texts[0].find(L"-1"));
    DeleteFileW(queue.c_str());
}

}  // namespace
