// Runs tarnwell's main dialog inside an emulated device with a card and
// drives a module as a user would: it picks the module, ticks the card in the
// chooser, sets the options, starts the page's job, answers the questions and
// reads the report. The device test around it checks the card afterwards.
// Scenarios are gtest cases; screenshots go to the device folder's "shots".
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "Cfg.h"
#include "Dlg_BadSectors.h"
#include "Dlg_Format.h"
#include "Dlg_FragStatus.h"
#include "Dlg_Report.h"
#include "Dlg_Slack.h"
#include "Dlg_Slack_Report.h"
#include "FSCollect.h"
#include "RegHelper.h"
#include "ScreenMetrics.h"
#include "StartUpMgr.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "drive_settings.h"
#include "ce/agent.h"
#include "ce/device.h"
#include "ce/fs.h"
#include "ce/shell.h"
#include "testkit/clicks.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/pump.h"
#include "testkit/textfit.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The program's settings for an unattended run through its main dialog.
void UseDriveSettings()
{
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    RegHelper::SetProfileName(L"Default");
    RegHelper::SetProfileDWORD(L"DS22", IDNO);  // no start-menu question
    RegHelper::SetProfileDWORD(L"DblClickActivation", 1);
    for (LPCWSTR name : {L"AppLog_LogNotice", L"AppLog_LogInfo", L"AppLog_LogErr", L"AppLog_LogWarn"})
        RegHelper::SetProfileDWORD(name, 1);
}

namespace {

using namespace testkit;

// The application the uninstall scenario removes.
const wchar_t kDriveApp[] = L"Seed Drive App";

struct DriveRun {
    int moduleRow = 6;
    // Check boxes of the scan-disk options page: verify only, discard lost, auto fix.
    int verifyOnly = 1, discardLost = 1, autoFix = 1;
    // Answer to the safe-mode offer and to the restart question that follows.
    bool safeModeYes = false;
    int restartAnswer = IDNO;
    std::wstring shotSuffix;
    // The restarted run: the job starts by itself; the user leaves at the end.
    bool pendingJob = false;
    // A module picked by its name in the list instead of its row.
    std::wstring moduleName;
    // The finder results page: what it listed, and a picture of it.
    std::vector<std::wstring> listedFolders;
    // Where the copies that the default results step ticks lie.
    std::wstring tickFolder = L"\\My Documents\\drive\\";
    // What a finder scenario does on its results page once the search is
    // done; without it the duplicates' copies are ticked and deleted.
    std::function<void(HWND page, HWND list)> onResults;

    // What the run saw.
    std::vector<std::wstring> reportRows;  // "item=value|image"
    std::vector<std::wstring> questions;
    std::vector<std::wstring> notices;
    std::vector<UINT> dialogs;
    bool shotsTaken = false;
    // Answers given while a module page was up, and what was wrong after them.
    int answersOverPage = 0;
    std::vector<std::wstring> ownershipFaults;
    // Texts clipped by their controls, per dialog as it came up.
    std::vector<std::wstring> fitFaults;
    // The application the uninstaller removes, the rows it listed then, and
    // when its list lost the removed application.
    std::wstring uninstallApp = kDriveApp;
    std::vector<std::wstring> uninstallRows;
    // Once a report is up: the height of the soft keys' letters and of the
    // report's caption band, in pixels.
    int softKeyLetters = 0, reportCaption = 0;
    DWORD uninstalledAt = 0;
    // How the scenario leaves once the module has returned; the Exit command without it.
    std::function<void(HWND main)> afterModule;
    // The name the benchmark's results are saved under.
    std::wstring benchmarkName = L"My run";
    // The benchmark's Cancel once its run has begun, and Yes to the stop question.
    bool stopBenchmark = false;
    // Message boxes pictured so far.
    int boxesShot = 0;
    // The storage cache page: the preset chosen before OK (-1: none), and
    // what the page showed then.
    int cachePreset = -1;
    std::wstring cacheShown;

    // Runs over several volumes. The rows the chooser ticks (by name), one
    // list per time it comes up ("Storage Card" when none is left; an empty
    // list cancels it); how each volume page and each report is left, in the
    // order they leave (Next when none is left); the format page's choices,
    // FAT type and sectors per cluster, per time it comes up.
    std::vector<std::vector<std::wstring>> chooserPicks;
    std::vector<int> pageMoves, reportMoves;
    std::vector<std::pair<int, int>> formats;
    // What the run saw: "<dialog> <volume>" per volume page as it came up,
    // and each report whole.
    std::vector<std::wstring> pagesSeen, chooserRows;
    struct Report {
        std::wstring subtitle, forward;
        std::vector<std::wstring> rows;
    };
    std::vector<Report> reports;
    bool leaveArmed = false;
};

DriveRun* g_run;
HWND g_main, g_page;

std::wstring Shot(const std::wstring& name)
{
    std::wstring dir = ce::DeviceDir() + L"shots";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir + L"\\" + name + g_run->shotSuffix + L".png";
}

// Occurrences of a text in the log, in this start only when asked.
size_t LogCount(const std::string& text, bool thisStartOnly = false)
{
    std::string log = ReadBytes((LPCWSTR)GetLogFilePath());
    size_t count = 0;
    size_t from = thisStartOnly ? log.rfind(" startup...") : 0;
    if (from == std::string::npos)
        from = 0;
    for (size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// Whether <line> was logged after the latest <opening>: a page that opened
// and finished its work before the scenario saw it counts as done.
bool LoggedSinceOpening(const std::string& opening, const std::string& line)
{
    std::string log = ReadBytes((LPCWSTR)GetLogFilePath());
    size_t at = log.rfind(opening);
    return at != std::string::npos && log.find(line, at) != std::string::npos;
}

// Waits for a step of the scenario; a step that never comes fails it.
void Await(const char* what, const std::function<bool()>& done)
{
    if (!PumpUntil(done))
        ADD_FAILURE() << what << ": not within " << kDeadlineMs / 1000 << " s";
}

// Every text of a dialog readable whole at this screen size.
void CheckFit(HWND h, UINT id)
{
    for (const std::wstring& f : ClippedTexts(h)) {
        // A report's item column gives way to its values on a narrow screen
        // and ends its longer items in "...": the values must read whole.
        if (id == 1015 && f.find(L",0:") != std::wstring::npos)
            continue;
        // The uninstaller's folder column keeps its fixed width and is not
        // widened to its texts; its question names the folder whole.
        if (id == 1055 && f.find(L"1090 list cell ") != std::wstring::npos && f.find(L",2:") != std::wstring::npos)
            continue;
        g_run->fitFaults.push_back(L"dialog " + std::to_wstring(id) + L" " + f);
    }
    // The painted title band too, as it was drawn last, line by line.
    UpdateWindow(h);
    std::vector<TITLEBANDTEXT> lines;
    if (!GetPaintedTitleLines(h, lines))
        return;
    // Only the part of the room that lies on the screen can be read: a page
    // wider than the screen paints the end of its subtitle off it.
    RECT client, visible = ce::WorkArea();
    GetClientRect(h, &client);
    MapWindowPoints(h, nullptr, (POINT*)&client, 2);
    IntersectRect(&visible, &visible, &client);
    OffsetRect(&visible, -client.left, -client.top);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TITLEBANDTEXT& line = lines[i];
        // A subtitle that names a volume or device (in quotes) has a part the
        // user chose, of any length: ending it in "..." when two lines cannot
        // hold it is the design. A fixed text must read whole.
        if (line.bShortened && wcschr(line.strText, L'"'))
            continue;
        RECT room = line.rcRoom;
        room.right = std::min(room.right, visible.right);
        room.left = std::max(room.left, visible.left);
        std::wstring f = ClippedPaintedText(h, i == 0 ? L"title" : L"subtitle line " + std::to_wstring(i),
                                            (LPCWSTR)line.strText, line.hFont, room, line.bWraps);
        if (!f.empty())
            g_run->fitFaults.push_back(L"dialog " + std::to_wstring(id) + L" " + f);
    }
}

void CALLBACK ShootPage(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (g_page && IsWindowVisible(g_page)) {
        g_run->shotsTaken = ce::agent::CaptureScreen(Shot(L"defragment_page")) && g_run->shotsTaken;
        CheckFit(g_page, 1008);  // its start button reads "Stop" now
    }
}

// Message boxes answered over the module page, checked once they are gone.
std::vector<std::pair<HWND, std::wstring>> g_answered;

// After an answer the page is in front again (or a box it owns, when the
// next question came at once) and the main window still takes no input.
void CALLBACK CheckAfterAnswers(HWND, UINT, UINT_PTR id, DWORD)
{
    for (auto it = g_answered.begin(); it != g_answered.end();) {
        if (IsWindow(it->first)) {
            ++it;
            continue;
        }
        if (g_page && IsWindowVisible(g_page)) {
            HWND front = GetForegroundWindow();
            ++g_run->answersOverPage;
            if (front != g_page && GetWindow(front, GW_OWNER) != g_page)
                g_run->ownershipFaults.push_back(L"not the page in front after: " + it->second);
            if (IsWindowEnabled(g_main))
                g_run->ownershipFaults.push_back(L"main window enabled after: " + it->second);
        }
        it = g_answered.erase(it);
    }
    if (g_answered.empty())
        KillTimer(nullptr, id);
}

// Every message box lies wholly on the work area (its lowest buttons too),
// and a picture of it is kept, named after the scenario and its turn.
void CheckBox(HWND box)
{
    RECT r, work = ce::WorkArea(), both;
    GetWindowRect(box, &r);
    std::wstring text = ce::agent::ReadControl(box, 1047).text.substr(0, 40);
    if (!IntersectRect(&both, &r, &work) || !EqualRect(&both, &r))
        g_run->fitFaults.push_back(L"box off the work area: " + text);
    // Its buttons painted before the picture, not half-way.
    RedrawWindow(box, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::string scenario = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::wstring name(scenario.begin(), scenario.end());
    ++g_run->boxesShot;
    g_run->shotsTaken =
        ce::agent::CaptureScreen(Shot(name + L"_box" + std::to_wstring(g_run->boxesShot))) && g_run->shotsTaken;
}

void WatchAnswer(HWND box)
{
    CheckBox(box);
    if (!g_page)
        return;
    if (g_answered.empty())
        SetTimer(nullptr, 0, 50, CheckAfterAnswers);
    g_answered.emplace_back(box, ce::agent::ReadControl(box, 1047).text.substr(0, 40));
}

// The next of a scripted list of button ids, Next when the list is used up.
int NextMove(std::vector<int>& moves)
{
    if (moves.empty())
        return 1022;
    int id = moves.front();
    moves.erase(moves.begin());
    return id;
}

// A volume page left the scripted way, as a tap on its button.
void LeavePage(HWND page)
{
    int id = NextMove(g_run->pageMoves);
    PostClick(page, id);
}

// The volume a storage page works on, from the page itself.
std::wstring PageVolume(HWND h, UINT id)
{
    CWnd* wnd = CWnd::FromHandle(h);
    CString volume;
    if (auto* p = dynamic_cast<CDlg_FragStatus*>(wnd))
        volume = p->m_strVolume;
    else if (auto* p = dynamic_cast<CDlg_Slack*>(wnd))
        volume = p->m_strVolume;
    else if (auto* p = dynamic_cast<CDlg_Slack_Report*>(wnd))
        volume = p->m_strVolume;
    else if (auto* p = dynamic_cast<CDlg_BadSectors*>(wnd))
        volume = p->m_strVolume;
    else if (auto* p = dynamic_cast<CDlg_Format*>(wnd))
        volume = p->m_strVolume;
    return std::to_wstring(id) + L" " + (LPCWSTR)volume;
}

// The end of the page's job in the log, and how many were logged before the
// current one started: Next waits for the next one.
const char* g_jobEndLine;
size_t g_jobEnds;

// Next once the page's job has returned (its log line says so) and the
// answers given over it are checked.
void CALLBACK NextWhenJobEnded(HWND, UINT, UINT_PTR id, DWORD)
{
    if (LogCount(g_jobEndLine) <= g_jobEnds || !g_answered.empty())
        return;
    KillTimer(nullptr, id);
    if (!g_page)
        return;
    // The job's findings and results are on the page now: readable whole too.
    UINT page = ce::agent::TemplateId(g_page);
    CheckFit(g_page, page);
    if (page == 1066)
        g_run->shotsTaken = ce::agent::CaptureScreen(Shot(L"scandisk_page")) && g_run->shotsTaken;
    LeavePage(g_page);
}

void NextAfterJob(const char* endLine)
{
    g_jobEndLine = endLine;
    g_jobEnds = LogCount(endLine);
    SetTimer(nullptr, 0, 100, NextWhenJobEnded);
}

// The module has returned when the main dialog is enabled again.
void CALLBACK LeaveWhenBack(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!IsWindowEnabled(g_main))
        return;
    KillTimer(nullptr, id);
    if (g_run->afterModule)
        g_run->afterModule(g_main);
    else
        PostCommand(g_main, IDM_EXIT);
}

void OnDialog(HWND h, UINT id)
{
    DriveRun& r = *g_run;
    r.dialogs.push_back(id);
    if (id != 1015)  // the report is checked once its rows are in
        CheckFit(h, id);
    switch (id) {
    case 1002: {
        g_main = h;
        r.shotsTaken = ce::agent::CaptureScreen(Shot(L"main"));
        if (r.moduleRow < 0)
            break;
        HWND list = GetDlgItem(h, 1051);
        SelectRow(list, r.moduleName.empty() ? r.moduleRow : FindRow(list, r.moduleName));
        PostCommand(h, IDM_LAUNCH_SELECTED);
        break;
    }
    case 1003: {
        HWND list = GetDlgItem(h, 1027);
        // The list is filled once after the first paint; it may stay empty.
        Await("the chooser's volumes", [&] {
            return ListView_GetItemCount(list) > 0 || LoggedSinceOpening("CDlg_ChooseVolume::OnInitDialog()...\r\n",
                                                                         "CDlg_ChooseVolume::RefreshList()\r\n");
        });
        std::vector<std::wstring> picks = {L"Storage Card"};
        if (!r.chooserPicks.empty()) {
            picks = r.chooserPicks.front();
            r.chooserPicks.erase(r.chooserPicks.begin());
        }
        r.chooserRows = ListTexts(list, 0);
        std::vector<int> rows;
        for (const std::wstring& pick : picks)
            for (int i = 0; i < ListView_GetItemCount(list); ++i)
                if (ItemText(list, i, 0) == pick)
                    rows.push_back(i);
        r.shotsTaken = ce::agent::CaptureScreen(Shot(L"chooser")) && r.shotsTaken;
        if (rows.empty() || rows.size() != picks.size()) {
            ce::agent::Click(h, 1026);
            if (!r.leaveArmed)
                SetTimer(nullptr, 0, 200, LeaveWhenBack);
            r.leaveArmed = true;
            break;
        }
        for (int row : rows) {
            if (ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES)
                ListView_SetCheckState(list, row, TRUE);
            SelectRow(list, row);
        }
        ce::agent::Click(h, 1022);
        break;
    }
    case 1067:
        ce::agent::SetCheck(h, 1208, r.verifyOnly);
        ce::agent::SetCheck(h, 1209, r.discardLost);
        ce::agent::SetCheck(h, 1211, r.autoFix);
        ce::agent::Click(h, 1022);
        break;
    case 1066: {
        g_page = h;
        HWND start = GetDlgItem(h, 1207);
        Await("the scan page's Start", [&] { return IsWindowEnabled(start) && IsWindowEnabled(GetDlgItem(h, 1022)); });
        ce::agent::Click(h, 1207);
        break;
    }
    case 1008: {
        g_page = h;
        // Start once the page has measured the volume (its log says so). Not
        // waited for here: the page measures inside a message loop of its own,
        // which can run this very hook again under the measuring.
        // The page may measure again while it opens, Start greyed meanwhile:
        // the tap waits until no measuring is under way (a card that cannot
        // be opened keeps Start greyed, and the tap does nothing).
        When(
            h,
            [] {
                return LoggedSinceOpening("CDlg_Defragment::OnInitDialog()...\r\n",
                                          "CDlg_Defragment::Prepare()\r\n") &&
                       LoggedSinceOpening("CDlg_Defragment::Prepare()...\r\n", "CDlg_Defragment::Prepare()\r\n");
            },
            [h] { ce::agent::Click(h, 1040); });
        break;
    }
    case 1006:  // Fragmentation status and Slack analysis: their notice ends the job
    case 1026:
        g_page = h;
        r.pagesSeen.push_back(PageVolume(h, id));
        break;
    case 1027:  // the list of cluster sizes: as it is
        r.pagesSeen.push_back(PageVolume(h, id));
        PumpUntil([&] { return IsWindowVisible(h) && IsWindowEnabled(GetDlgItem(h, 1022)); });
        ce::agent::Click(h, NextMove(r.pageMoves));
        break;
    case 1054:  // the bad-sector options: as they are
        PumpUntil([&] { return IsWindowVisible(h) && IsWindowEnabled(GetDlgItem(h, 1022)); });
        ce::agent::Click(h, 1022);
        break;
    case 1053: {
        g_page = h;
        r.pagesSeen.push_back(PageVolume(h, id));
        // Once the page has drawn the card's map (its log says so), as on the
        // Defragment page. A card that cannot be opened offers no Start: on
        // without a run.
        When(
            h,
            [] {
                return LoggedSinceOpening("CDlg_BadSectors::OnInitDialog()...\r\n",
                                          "CDlg_BadSectors::Prepare()\r\n");
            },
            [h] {
                if (IsWindowEnabled(GetDlgItem(h, 1191)))
                    ce::agent::Click(h, 1191);
                else
                    LeavePage(h);
            });
        break;
    }
    case 1014: {
        // The format page: FAT12 with 32 KB clusters unless the scenario
        // chose otherwise, the rest as read.
        g_page = h;
        r.pagesSeen.push_back(PageVolume(h, id));
        std::pair<int, int> choice(12, 64);
        if (!r.formats.empty()) {
            choice = r.formats.front();
            r.formats.erase(r.formats.begin());
        }
        HWND type = GetDlgItem(h, 1067), cluster = GetDlgItem(h, 1069);
        Await("the format page's settings", [&] { return SendMessageW(type, CB_GETCOUNT, 0, 0) == 3; });
        for (auto pick : {std::make_pair(type, choice.first), std::make_pair(cluster, choice.second)})
            for (int i = 0; i < (int)SendMessageW(pick.first, CB_GETCOUNT, 0, 0); ++i)
                if ((int)SendMessageW(pick.first, CB_GETITEMDATA, i, 0) == pick.second)
                    SendMessageW(pick.first, CB_SETCURSEL, i, 0);
        r.shotsTaken = ce::agent::CaptureScreen(Shot(L"format")) && r.shotsTaken;
        ce::agent::Click(h, 1081);
        break;
    }
    case 1043: {
        // The card information page: once its collection has ended, as it is.
        g_page = h;
        When(
            h,
            [h] {
                return LoggedSinceOpening("CDlg_CardInfo::OnInitDialog()...\r\n", "CCardInfo::CollectAll()\r\n") &&
                       IsWindowEnabled(GetDlgItem(h, 1022));
            },
            [h, &r] {
                r.shotsTaken = ce::agent::CaptureScreen(Shot(L"cardinfo")) && r.shotsTaken;
                PostClick(h, 1022);
            });
        break;
    }
    case 1044:  // the card information switches: as they are
    case 1017:  // finder option pages: as they are
    case 1019:
    case 1022:
    case 1023:
        PumpUntil([&] { return IsWindowVisible(h) && IsWindowEnabled(GetDlgItem(h, 1022)); });
        ce::agent::Click(h, 1022);
        break;
    case 1018: {
        // The finder results page: once its search is done, tick the copies
        // (row image 1) of the scenario's files and delete the ticked files,
        // answering "Yes to all".
        g_page = h;
        HWND list = GetDlgItem(h, 1090);
        When(
            h, [h] { return IsWindowEnabled(GetDlgItem(h, 1022)) != FALSE; },
            [h, list, &r] {
                if (r.onResults) {
                    r.onResults(h, list);
                    r.shotsTaken = ce::agent::CaptureScreen(Shot(L"finder_results")) && r.shotsTaken;
                    PostClick(h, 1022);
                    return;
                }
                for (int i = 0; i < ListView_GetItemCount(list); ++i) {
                    LVITEMW it = {};
                    it.mask = LVIF_IMAGE;
                    it.iItem = i;
                    ListView_GetItem(list, &it);
                    std::wstring folder = ItemText(list, i, 1);
                    r.listedFolders.push_back(folder);
                    if (it.iImage == 1 && folder.compare(0, r.tickFolder.size(), r.tickFolder) == 0)
                        ListView_SetCheckState(list, i, TRUE);
                }
                r.shotsTaken = ce::agent::CaptureScreen(Shot(L"finder_results")) && r.shotsTaken;
                SendMessageW(h, WM_COMMAND, 32823, 0);
                PostClick(h, 1022);
            });
        break;
    }
    case 1013:
        r.questions.push_back(ce::agent::ReadControl(h, 1047).text);
        WatchAnswer(h);
        ce::agent::Click(h, 1051);  // Yes to all
        break;
    case 1011: {
        std::wstring text = ce::agent::ReadControl(h, 1047).text;
        r.questions.push_back(text);
        int answer = IDYES;
        if (text.find(L"Stop the benchmark") != std::wstring::npos) {
            WatchAnswer(h);
            ce::agent::Click(h, 1046);  // Yes: stop
            break;
        }
        if (text.find(L"match file system cleanup rules") != std::wstring::npos ||
            text.find(L"enchmark") != std::wstring::npos) {
            WatchAnswer(h);
            ce::agent::Click(h, IDC_MSG_CLOSE);  // a notice: its one button
            break;
        }
        if (text.find(L"soft reset (reboot)") != std::wstring::npos)
            answer = IDNO;
        else if (text.find(L"about to be soft-resetted") != std::wstring::npos)
            answer = r.restartAnswer;
        else if (text.find(L"Safe mode") != std::wstring::npos)
            answer = r.safeModeYes ? IDYES : IDNO;
        else if (text.find(L"about to start defragmentation") != std::wstring::npos)
            SetTimer(nullptr, 0, 400, ShootPage);
        else if (text.find(L"about to scan volume") != std::wstring::npos && g_page)
            NextAfterJob("CDlg_ScanDisk::StartScan()\r\n");
        WatchAnswer(h);
        ce::agent::Click(h, answer == IDYES ? 1046 : 1049);
        break;
    }
    case 853: {
        std::wstring text = ce::agent::ReadControl(h, 1047).text;
        r.notices.push_back(text);
        if (text.find(L"Finished defragmentation") != std::wstring::npos ||
            text.find(L"was defragmented:") != std::wstring::npos)
            NextAfterJob("CDlg_Defragment::RunJob()\r\n");
        else if (text.find(L"fragmented files/folders were found") != std::wstring::npos ||
                 text.find(L"No fragmented files were found") != std::wstring::npos) {
            r.shotsTaken = ce::agent::CaptureScreen(Shot(L"frag_status")) && r.shotsTaken;
            NextAfterJob("CDlg_FragStatus::Analyze()\r\n");
        } else if (text.find(L"The slack for the current cluster size") != std::wstring::npos) {
            r.shotsTaken = ce::agent::CaptureScreen(Shot(L"slack")) && r.shotsTaken;
            NextAfterJob("CDlg_Slack::RunAnalysis()\r\n");
        } else if (text.find(L"RAM defragmentation finished") != std::wstring::npos) {
            NextAfterJob("CDlg_CompactMemory::OnFreeRam()\r\n");
        } else if (text.find(L"was successfully formatted") != std::wstring::npos) {
            NextAfterJob("CDlg_Format::OnFormat()\r\n");
        } else if (text.find(L"Bad sector verification of storage device") != std::wstring::npos ||
                   text.find(L"Finished bad sector verification") != std::wstring::npos) {
            NextAfterJob("CDlg_BadSectors::StartRecovery()\r\n");
        } else if (text.find(L"cannot be") != std::wstring::npos && g_page)
            // The volume does not open: nothing to run, on to the report.
            LeavePage(g_page);
        WatchAnswer(h);
        ce::agent::Click(h, 1045);
        break;
    }
    case 1033: {
        // The file-cleanup wizard: the rule sets measured, every match ticked
        // and deleted once the matches' notice is answered.
        g_page = h;
        HWND list = GetDlgItem(h, 1128);
        auto measured = [list] {
            int n = ListView_GetItemCount(list);
            for (int i = 0; i < n; ++i)
                if (ItemText(list, i, 1) == L"N/A" || ItemText(list, i, 1) == L"Scanning...")
                    return false;
            return n == 2;
        };
        Await("the rule sets measured", measured);
        r.shotsTaken = ce::agent::CaptureScreen(Shot(L"cleanup_step1")) && r.shotsTaken;
        ce::agent::Click(h, 1022);
        CheckFit(h, 1033);  // the second step's title band, while it collects
        auto noticed = [&r] {
            for (const auto* texts : {&r.questions, &r.notices})
                for (const std::wstring& q : *texts)
                    if (q.find(L"match file system cleanup rules") != std::wstring::npos)
                        return g_answered.empty();
            return false;
        };
        Await("the matches listed and told", noticed);
        r.shotsTaken = ce::agent::CaptureScreen(Shot(L"cleanup_step3")) && r.shotsTaken;
        CheckFit(h, 1033);
        SendMessageW(h, WM_COMMAND, 32815, 0);  // Select all
        PostClick(h, 1022);
        break;
    }
    case 1055: {
        // The uninstaller: the seeded application removed through the
        // device's unloader, then back to the list.
        g_page = h;
        HWND list = GetDlgItem(h, 1090);
        // Once the list is whole: it shows each row as soon as it is made.
        When(
            h,
            [list, &r] {
                return FindRow(list, r.uninstallApp) >= 0 &&
                       LoggedSinceOpening("CDlg_App_Uninstall::LoadApps()...\r\n",
                                          "CDlg_App_Uninstall::LoadApps()\r\n");
            },
            [h, list, &r] {
                r.uninstallRows = ListTexts(list, 0);
                SelectRow(list, FindRow(list, r.uninstallApp));
                r.shotsTaken = ce::agent::CaptureScreen(Shot(L"uninstall")) && r.shotsTaken;
                CheckFit(h, 1055);  // its title band, now painted
                PostClick(h, 1193);
                // The page keeps its buttons off until the unloader's run is over.
                When(
                    h,
                    [h, list, &r] {
                        return FindRow(list, r.uninstallApp) < 0 && g_answered.empty() &&
                               IsWindowEnabled(GetDlgItem(h, 1026));
                    },
                    [h, &r] {
                        r.uninstalledAt = GetTickCount();
                        g_page = nullptr;
                        PostClick(h, 1026);
                        SetTimer(nullptr, 0, 200, LeaveWhenBack);
                    });
            });
        break;
    }
    case 1045:  // the benchmark's selection pages: as they are
    case 1048:
    case 1052:
        PumpUntil([&] { return IsWindowVisible(h) && IsWindowEnabled(GetDlgItem(h, 1022)); });
        ce::agent::Click(h, 1022);
        break;
    case 1046:
        // The benchmark run: a picture while it runs, Next once it has ended
        // (or Cancel as soon as it runs, when the scenario stops it).
        g_page = h;
        if (r.stopBenchmark) {
            When(
                h, [h] { return ListView_GetItemCount(GetDlgItem(h, 1090)) > 0; },
                [h, &r] {
                    PostClick(h, 1026);
                    // No report follows: the scenario leaves once the module is back.
                    if (!r.leaveArmed)
                        SetTimer(nullptr, 0, 200, LeaveWhenBack);
                    r.leaveArmed = true;
                });
            break;
        }
        When(
            h, [h] { return ListView_GetItemCount(GetDlgItem(h, 1090)) > 0; },
            [h, &r] {
                r.shotsTaken = ce::agent::CaptureScreen(Shot(L"benchmark_run")) && r.shotsTaken;
                When(
                    h, [h] { return IsWindowEnabled(GetDlgItem(h, 1022)) != FALSE; },
                    [h] { PostClick(h, 1022); });
            });
        break;
    case 1047:  // the benchmark charts: every page in turn
        When(
            h, [h] { return IsWindowVisible(h) != FALSE; },
            [h, &r] {
                r.shotsTaken = ce::agent::CaptureScreen(Shot(L"benchmark_chart")) && r.shotsTaken;
                for (int page = 0; page < 12; ++page)
                    PostClick(h, 1022);
            });
        break;
    case 1049:  // the benchmark results
    case 1050:  // the comparison
        When(
            h, [h] { return IsWindowVisible(h) != FALSE; },
            [h, id, &r] {
                r.shotsTaken = ce::agent::CaptureScreen(Shot(L"benchmark_" + std::to_wstring(id))) && r.shotsTaken;
                PostClick(h, 1022);
            });
        break;
    case 1051:
        // Saved under the scenario's name.
        ce::agent::SetText(h, 1182, r.benchmarkName);
        ce::agent::Click(h, 1022);
        break;
    case 1064: {
        // The storage cache page: the scenario's preset, then OK once the
        // fields show it (the page validates on a timer after the choice).
        g_page = h;
        if (r.cachePreset >= 0)
            ce::agent::SelectCombo(h, 1209, r.cachePreset);
        When(
            h,
            [h, &r] {
                return r.cachePreset < 0 ||
                       (IsWindowEnabled(GetDlgItem(h, 1033)) && !IsWindowEnabled(GetDlgItem(h, 1203)));
            },
            [h, &r] {
                r.cacheShown = ce::agent::ReadControl(h, 1203).text + L"|" + ce::agent::ReadControl(h, 1205).text +
                               L"|" + ce::agent::ReadControl(h, 1207).text;
                r.shotsTaken = ce::agent::CaptureScreen(Shot(L"storage_cache")) && r.shotsTaken;
                g_page = nullptr;
                PostClick(h, 1033);
                SetTimer(nullptr, 0, 200, LeaveWhenBack);
            });
        break;
    }
    case 1057:
        // Free RAM: the run from its button; its statistics box ends it.
        g_page = h;
        When(
            h, [h] { return IsWindowVisible(h) && IsWindowEnabled(GetDlgItem(h, 1196)); },
            [h, &r] {
                r.shotsTaken = ce::agent::CaptureScreen(Shot(L"free_ram")) && r.shotsTaken;
                PostClick(h, 1196);
            });
        break;
    case 1015: {
        HWND list = GetDlgItem(h, 1071);
        Await("the report's rows", [&] { return ListView_GetItemCount(list) > 0; });
        DriveRun::Report report;
        if (auto* dlg = dynamic_cast<CDlg_Report*>(CWnd::FromHandle(h)))
            report.subtitle = (LPCWSTR)dlg->m_strSubtitle;
        report.forward = ce::agent::ReadControl(h, 1022).text;
        for (int i = 0; i < ListView_GetItemCount(list); ++i) {
            LVITEMW it = {};
            it.mask = LVIF_IMAGE;
            it.iItem = i;
            ListView_GetItem(list, &it);
            report.rows.push_back(ItemText(list, i, 0) + L"=" + ItemText(list, i, 1) + L"|" +
                                  std::to_wstring(it.iImage));
            r.reportRows.push_back(report.rows.back());
        }
        r.reports.push_back(report);
        if (auto* main = dynamic_cast<CTarnwellProDlg*>(CWnd::FromHandle(g_main))) {
            LOGFONTW lf = {};
            HWND key = GetDlgItem(main->m_hWndMenuBar, 0x7F00);
            if (key && GetObjectW((HFONT)SendMessageW(key, WM_GETFONT, 0, 0), sizeof lf, &lf))
                r.softKeyLetters = abs(lf.lfHeight);
        }
        RECT frame, inside;
        GetWindowRect(h, &frame);
        GetClientRect(h, &inside);
        MapWindowPoints(h, nullptr, (POINT*)&inside, 2);
        r.reportCaption = inside.top - frame.top;
        CheckFit(h, id);
        r.shotsTaken = ce::agent::CaptureScreen(Shot(L"report")) && r.shotsTaken;
        // Columns fit their texts, so on a narrow screen the values lie to the
        // right: scrolled into view for a second picture.
        RECT client;
        GetClientRect(list, &client);
        int overflow = ListView_GetColumnWidth(list, 0) + ListView_GetColumnWidth(list, 1) - client.right;
        if (overflow > 0) {
            ListView_Scroll(list, overflow, 0);
            RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            testkit::PumpMessages();
            r.shotsTaken = ce::agent::CaptureScreen(Shot(L"report_values")) && r.shotsTaken;
        }
        g_page = nullptr;
        ce::agent::Click(h, NextMove(r.reportMoves));
        if (!r.leaveArmed)
            SetTimer(nullptr, 0, 200, LeaveWhenBack);
        r.leaveArmed = true;
        break;
    }
    default:
        break;
    }
}

void Drive(DriveRun& run)
{
    UseDriveSettings();
    if (!run.pendingJob)
        RegHelper::SetProfileDWORD(L"UseSafeMode", run.safeModeYes ? 1 : 0);
    g_run = &run;
    g_main = g_page = nullptr;
    g_answered.clear();
    ce::agent::SetDialogListener(OnDialog);
    CTarnwellProDlg dlg;
    dlg.DoModal();
    ce::agent::SetDialogListener(nullptr);
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    for (const std::wstring& row : run.reportRows)
        wprintf(L"report: %ls\n", row.c_str());
    for (const std::wstring& q : run.questions)
        wprintf(L"question: %.60ls\n", q.c_str());
    for (const std::wstring& f : run.ownershipFaults)
        ADD_FAILURE() << "module page lost the front: " << std::string(f.begin(), f.end());
    for (const std::wstring& f : run.fitFaults)
        ADD_FAILURE() << "text does not fit: " << std::string(f.begin(), f.end());
}

int Find(const DriveRun& run, const std::wstring& item)
{
    for (size_t i = 0; i < run.reportRows.size(); ++i)
        if (run.reportRows[i].compare(0, item.size() + 1, item + L"=") == 0)
            return (int)i;
    return -1;
}

std::wstring Value(const DriveRun& run, const std::wstring& item)
{
    int i = Find(run, item);
    if (i < 0)
        return L"<none>";
    const std::wstring& r = run.reportRows[i];
    return r.substr(item.size() + 1, r.rfind(L'|') - item.size() - 1);
}

// The screen size a run's screenshots are named after, from the device test.
std::wstring ShotSuffix()
{
    wchar_t suffix[32] = L"";
    GetEnvironmentVariableW(L"DRIVE_SHOT_SUFFIX", suffix, 32);
    return suffix;
}

// A Scan Disk run with the options page's three check boxes.
DriveRun ScanDiskRun(int verifyOnly, int discardLost, int autoFix)
{
    DriveRun run;
    run.moduleRow = 3;
    run.verifyOnly = verifyOnly;
    run.discardLost = discardLost;
    run.autoFix = autoFix;
    return run;
}

}  // namespace

// Defragment from the list: chooser, page, report; the restart is declined.
TEST(Drive, Defragment)
{
    DriveRun run;
    run.shotSuffix = ShotSuffix();
    Drive(run);
    ASSERT_GE(run.reportRows.size(), 35u);
    EXPECT_EQ(0, Find(run, L"Total fragmentation before"));
    EXPECT_EQ(20, Find(run, L"Clusters moved"));
    EXPECT_EQ(22, Find(run, L"Average speed")) << "a run that took time has its speed";
    EXPECT_EQ(L"0.00%", Value(run, L"Total fragmentation after"));
    EXPECT_EQ(L"0", Value(run, L"Fragmented files after"));
    EXPECT_NE(L"0", Value(run, L"Files defragmented"));
    EXPECT_EQ(34, Find(run, L"Cluster cache hit ratio"));
    EXPECT_EQ(35u, run.reportRows.size()) << "no error rows";
    EXPECT_TRUE(run.shotsTaken);
    // The soft-reset question came at the end and was declined.
    ASSERT_FALSE(run.questions.empty());
    EXPECT_NE(std::wstring::npos, run.questions.back().find(L"soft reset (reboot)"));
}

// A full card: nothing can move, and the closing notice and the report's
// error rows say why instead of "Finished".
TEST(Drive, DefragmentFullCard)
{
    DriveRun run;
    run.shotSuffix = L"_full";
    Drive(run);
    EXPECT_EQ(L"0", Value(run, L"Clusters moved"));
    ASSERT_FALSE(run.notices.empty());
    EXPECT_NE(std::wstring::npos, run.notices.back().find(L"was defragmented: Could not find a suitable free chain"))
        << std::string(run.notices.back().begin(), run.notices.back().end());
    int errors = 0;
    for (const std::wstring& row : run.reportRows)
        if (row.compare(0, 6, L"Error=") == 0) {
            ++errors;
            EXPECT_NE(std::wstring::npos, row.find(L"Could not find a suitable free chain")) << errors;
        }
    EXPECT_GE(errors, 20) << "one error row per fragmented item";
    for (const std::wstring& q : run.questions)
        EXPECT_EQ(std::wstring::npos, q.find(L"soft reset")) << "a reset asked for an unchanged card";
}

// A card whose boot sector is damaged holds no FAT volume (the device
// attaches it raw only): Defragment does not offer it, so nothing runs on it.
TEST(Drive, DefragmentUnreadableCard)
{
    DriveRun run;
    run.shotSuffix = L"_unreadable";
    Drive(run);
    EXPECT_TRUE(run.chooserRows.empty()) << "a card without a file system offered";
    EXPECT_TRUE(run.notices.empty());
    EXPECT_EQ(0, std::count(run.dialogs.begin(), run.dialogs.end(), 1008u)) << "the defragment page opened";
    EXPECT_EQ(L"<none>", Value(run, L"Error")) << "nothing ran";
}

// The card's only fragmented file held open by another program, as a program
// started from the card holds its own file: nothing moves, and the run says
// which file and why.
TEST(Drive, DefragmentFileInUse)
{
    HANDLE held = CreateFileW(L"\\Storage Card\\INUSE.DAT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    DriveRun run;
    run.shotSuffix = L"_in_use";
    Drive(run);
    CloseHandle(held);
    EXPECT_EQ(L"0", Value(run, L"Clusters moved"));
    ASSERT_FALSE(run.notices.empty());
    EXPECT_NE(std::wstring::npos, run.notices.back().find(L"INUSE.DAT\" is in use and was not moved"))
        << std::string(run.notices.back().begin(), run.notices.back().end());
    int errors = 0;
    for (const std::wstring& row : run.reportRows)
        if (row.compare(0, 6, L"Error=") == 0) {
            ++errors;
            EXPECT_NE(std::wstring::npos, row.find(L"INUSE.DAT\" is in use")) << std::string(row.begin(), row.end());
        }
    EXPECT_EQ(1, errors) << "one row for the file in use";
    for (const std::wstring& q : run.questions)
        EXPECT_EQ(std::wstring::npos, q.find(L"soft reset")) << "a reset asked for an unchanged card";
}

// The safe-mode offer accepted and the restart declined: nothing is left.
TEST(Drive, DefragmentSafeModeRestartDeclined)
{
    DriveRun run;
    run.safeModeYes = true;
    run.restartAnswer = IDNO;
    run.shotSuffix = L"_declined";
    Drive(run);
    bool offered = false, asked = false;
    for (const std::wstring& q : run.questions) {
        offered |= q.find(L"Safe mode") != std::wstring::npos;
        asked |= q.find(L"about to be soft-resetted") != std::wstring::npos;
    }
    EXPECT_TRUE(offered);
    EXPECT_TRUE(asked);
    DWORD mode = 9;
    RegHelper::GetGlobalDWORD(mode, L"RebootMode", 9);
    EXPECT_EQ(0u, mode);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows\\StartUp\\Runfold.lnk"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows\\StartUp_safe"));
    EXPECT_FALSE(CStartUpMgr::IsInSafeMode());
    EXPECT_GE(run.reportRows.size(), 35u) << "the run went on without safe mode";
}

// Fragmentation status from the list: chooser, page, report; the card is
// measured, nothing is written and no restart is offered.
TEST(Drive, FragmentationStatus)
{
    DriveRun run;
    run.moduleName = L"Fragmentation status";
    run.shotSuffix = ShotSuffix();
    Drive(run);
    ASSERT_EQ(23u, run.reportRows.size()) << "eleven counts, twelve cache rows, no error";
    EXPECT_EQ(0, Find(run, L"Total fragmentation"));
    EXPECT_NE(L"0", Value(run, L"Fragmented files"));
    EXPECT_NE(L"N/A", Value(run, L"Total number of files"));
    EXPECT_EQ(L"Yes", Value(run, L"FAT is cached")) << "the cache rows were taken while the volume was open";
    EXPECT_NE(L"0", Value(run, L"FAT cache hits"));
    EXPECT_TRUE(run.shotsTaken);
    for (const std::wstring& q : run.questions)
        EXPECT_EQ(std::wstring::npos, q.find(L"soft reset")) << "a reset asked for an unchanged card";
}

// Slack analysis from the list: chooser, chart, list of sizes, report; the
// card is only read.
TEST(Drive, SlackAnalysis)
{
    DriveRun run;
    run.moduleName = L"Slack analysis";
    run.shotSuffix = ShotSuffix();
    Drive(run);
    ASSERT_EQ(47u, run.reportRows.size()) << "fifteen rows of the volume, four per cluster size";
    EXPECT_EQ(L"Storage Card", Value(run, L"Volume:"));
    EXPECT_EQ(1, std::count_if(run.reportRows.begin(), run.reportRows.end(), [](const std::wstring& row) {
                  return row.compare(0, 24, L"Cluster size (Current):=") == 0;
              }));
    EXPECT_NE(L"0", Value(run, L"Number of files:"));
    EXPECT_TRUE(run.shotsTaken);
}

// Card information from the list: chooser, switches, the page's tree, report;
// the card is only read.
TEST(Drive, CardInformation)
{
    DriveRun run;
    run.moduleName = L"Card information";
    run.shotSuffix = ShotSuffix();
    Drive(run);
    EXPECT_EQ(0, Find(run, L"BIOS parameter block")) << "sections in the order 4, 2, 3, 5, 6";
    EXPECT_LT(Find(run, L"Physical layer information"), Find(run, L"Logical layer information"));
    EXPECT_LT(Find(run, L"File system statistics"), Find(run, L"Fragmentation"));
    EXPECT_EQ(L"FAT16", Value(run, L"  File system"));
    EXPECT_EQ(L"2049842176 (0x7a2e1c00)", Value(run, L"  Volume serial number"));
    EXPECT_NE(L"<none>", Value(run, L"  Fragmented files"));
    EXPECT_TRUE(run.shotsTaken);
}

// The card benchmark from the list with every test: the run, each chart
// page, the results, saved under a name that tries to leave the results
// folder, the comparison and the report (the device test checks the card).
TEST(Drive, CardBenchmark)
{
    DriveRun run;
    run.moduleName = L"Card benchmark";
    run.shotSuffix = ShotSuffix();
    run.benchmarkName = L"..\\My run";
    Drive(run);
    std::vector<UINT> pages;
    for (UINT id : run.dialogs)
        if (id >= 1045 && id <= 1052)
            pages.push_back(id);
    EXPECT_EQ(pages, (std::vector<UINT>{1045, 1048, 1052, 1046, 1047, 1049, 1051, 1050}));
    ASSERT_EQ(11u, run.reportRows.size());
    EXPECT_EQ(0, Find(run, L"Hardware performance index"));
    EXPECT_EQ(10, Find(run, L"Low level buffered burst write test"));
    EXPECT_NE(std::wstring::npos, Value(run, L"File system read test (unbuffered)").find(L"X ("));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows\\Local\\.._My run.benchmark"));
    EXPECT_TRUE(run.shotsTaken);
}

// The card benchmark stopped by the user while it runs: it asks first, and
// once told Yes it ends without results (the device test reads the card: no
// test files left, clean).
TEST(Drive, CardBenchmarkStopped)
{
    DriveRun run;
    run.moduleName = L"Card benchmark";
    run.shotSuffix = L"_bench_stopped";
    run.stopBenchmark = true;
    Drive(run);
    int asked = 0;
    for (const std::wstring& q : run.questions)
        asked += q.find(L"Stop the benchmark") != std::wstring::npos;
    EXPECT_EQ(1, asked) << "the stop was not asked once";
    for (const std::wstring& n : run.notices)
        EXPECT_EQ(std::wstring::npos, n.find(L"complete")) << "a stopped run told as complete";
    // The run page once, and none of the pages that show or keep results.
    int runPages = 0;
    for (UINT id : run.dialogs) {
        runPages += id == 1046;
        for (UINT results : {1047u, 1049u, 1050u, 1051u})
            EXPECT_NE(results, id) << "a result page after a stop";
    }
    EXPECT_EQ(1, runPages);
    EXPECT_TRUE(run.reportRows.empty());
}

// Recover bad sectors from the list: chooser, options, the run over the whole
// data area of a sound card, report.
TEST(Drive, RecoverBadSectors)
{
    DriveRun run;
    run.moduleName = L"Recover bad sectors";
    run.shotSuffix = L"_badsectors";
    Drive(run);
    ASSERT_EQ(4u, run.reportRows.size()) << "no failed sector";
    EXPECT_EQ(L"0", Value(run, L"Total errors found:"));
    EXPECT_NE(L"N/A", Value(run, L"Total data sectors"));
    EXPECT_EQ(Value(run, L"Total data sectors"), Value(run, L"Total sectors verified:"));
    ASSERT_FALSE(run.notices.empty());
    EXPECT_NE(std::wstring::npos, run.notices.back().find(L"No errors were detected"));
}

// Format from the list: chooser, the page set to FAT12 with 32 KB clusters,
// the report comparing before and after (the device test reads the card
// itself afterwards).
TEST(Drive, Format)
{
    DriveRun run;
    run.moduleName = L"Format";
    run.shotSuffix = L"_format";
    Drive(run);
    ASSERT_EQ(8u, run.reportRows.size()) << "no physical format row";
    EXPECT_EQ(L"Storage Card", Value(run, L"Volume name"));
    EXPECT_EQ(L"Yes", Value(run, L"Logical format successfull"));
    EXPECT_EQ(L"FAT16", Value(run, L"File system before format"));
    EXPECT_EQ(L"FAT12", Value(run, L"File system after format"));
    EXPECT_EQ(L"32.00 KB", Value(run, L"Cluster size after format"));
    EXPECT_NE(L"N/A", Value(run, L"Usable size after format"));
    EXPECT_TRUE(run.shotsTaken);
}

// The storage modules over two cards, "Storage Card" and "Storage Card2"
// (the device test attaches the second one and checks both afterwards).

namespace {

const wchar_t kCard1[] = L"Storage Card", kCard2[] = L"Storage Card2";
const int kNext = 1022, kBack = 1030;

std::vector<std::wstring> Pages(UINT id, std::initializer_list<const wchar_t*> volumes)
{
    std::vector<std::wstring> pages;
    for (const wchar_t* v : volumes)
        pages.push_back(std::to_wstring(id) + L" " + v);
    return pages;
}

std::wstring ReportValue(const DriveRun::Report& rep, const std::wstring& item)
{
    for (const std::wstring& row : rep.rows)
        if (row.compare(0, item.size() + 1, item + L"=") == 0)
            return row.substr(item.size() + 1, row.rfind(L'|') - item.size() - 1);
    return L"<none>";
}

wchar_t ReportImage(const DriveRun::Report& rep, const std::wstring& item)
{
    for (const std::wstring& row : rep.rows)
        if (row.compare(0, item.size() + 1, item + L"=") == 0)
            return row.back();
    return L'?';
}

// Each report's volume (its subtitle's quoted name) and forward button.
std::vector<std::wstring> ReportsSeen(const DriveRun& run)
{
    std::vector<std::wstring> seen;
    for (const DriveRun::Report& rep : run.reports) {
        size_t open = rep.subtitle.find(L'"'), close = rep.subtitle.rfind(L'"');
        std::wstring volume = open < close ? rep.subtitle.substr(open + 1, close - open - 1) : rep.subtitle;
        seen.push_back(volume + L" " + rep.forward);
    }
    return seen;
}

}  // namespace

// Fragmentation status over the sound card and a read-only one, with a third
// card in that holds no FAT volume: the chooser offers the two with a file
// system only, Back on the second volume's page returns to the first
// volume's, the first volume's report leads on with "Next", the second's ends
// with "Ok", and each is measured.
TEST(Drive, FragmentationStatusTwoVolumes)
{
    DriveRun run;
    run.moduleName = L"Fragmentation status";
    run.shotSuffix = L"_two_frag";
    run.chooserPicks = {{kCard1, kCard2}};
    run.pageMoves = {kNext, kBack, kNext, kNext};
    Drive(run);
    EXPECT_EQ((std::vector<std::wstring>{kCard1, kCard2}), run.chooserRows) << "a card without a file system offered";
    EXPECT_EQ(Pages(1006, {kCard1, kCard2, kCard1, kCard2}), run.pagesSeen);
    ASSERT_EQ((std::vector<std::wstring>{L"Storage Card Next", L"Storage Card Next", L"Storage Card2 Ok"}),
              ReportsSeen(run));
    const DriveRun::Report &sound = run.reports[0], &again = run.reports[1], &ro = run.reports[2];
    EXPECT_EQ(23u, sound.rows.size());
    EXPECT_NE(L"0", ReportValue(sound, L"Fragmented files"));
    for (const wchar_t* item : {L"Total fragmentation", L"Fragmented files", L"Total file clusters",
                                L"Fragmented file clusters", L"Total number of folders"})
        EXPECT_EQ(ReportValue(sound, item), ReportValue(again, item)) << "measured again the same";
    EXPECT_EQ(L"5", ReportValue(ro, L"Total number of files")) << "the read-only card's five files";
    EXPECT_NE(L"N/A", ReportValue(ro, L"Total fragmentation"));
    for (const std::wstring& n : run.notices)
        EXPECT_EQ(std::wstring::npos, n.find(L"cannot be read")) << n;
    for (const std::wstring& q : run.questions)
        EXPECT_EQ(std::wstring::npos, q.find(L"soft reset")) << "a reset asked for unchanged cards";
}

// Defragment with a third card in that holds no FAT volume: its chooser
// offers only the cards with a file system; the run is left at the chooser.
TEST(Drive, DefragmentOffersNoCardWithoutAFileSystem)
{
    DriveRun run;
    run.shotSuffix = L"_two_defrag";
    run.chooserPicks = {{}};
    Drive(run);
    EXPECT_EQ((std::vector<std::wstring>{kCard1, kCard2}), run.chooserRows);
    EXPECT_TRUE(run.reports.empty());
    EXPECT_EQ(0, std::count(run.dialogs.begin(), run.dialogs.end(), 1008u)) << "the defragment page opened";
}

// Slack analysis over the sound card and a read-only one: Back on the second
// volume's list of sizes returns to the first volume's analysis, Back on a
// report to the chooser, where only the second card is ticked this time.
TEST(Drive, SlackAnalysisTwoVolumes)
{
    DriveRun run;
    run.moduleName = L"Slack analysis";
    run.shotSuffix = L"_two_slack";
    run.chooserPicks = {{kCard1, kCard2}, {kCard2}};
    // Analysis and list of sizes of: card 1, card 2 (Back), card 1, card 2 alone.
    run.pageMoves = {kNext, kNext, kNext, kBack, kNext, kNext, kNext, kNext};
    run.reportMoves = {kNext, kBack, kNext};
    Drive(run);
    std::vector<std::wstring> pages;
    for (const wchar_t* v : {kCard1, kCard2, kCard1, kCard2})
        for (UINT id : {1026u, 1027u})
            pages.push_back(std::to_wstring(id) + L" " + v);
    EXPECT_EQ(pages, run.pagesSeen);
    ASSERT_EQ((std::vector<std::wstring>{L"Storage Card Next", L"Storage Card Next", L"Storage Card2 Ok"}),
              ReportsSeen(run));
    for (const DriveRun::Report& rep : run.reports) {
        EXPECT_EQ(47u, rep.rows.size()) << "fifteen rows of the volume, four per cluster size";
        EXPECT_EQ(1, std::count_if(rep.rows.begin(), rep.rows.end(), [](const std::wstring& row) {
                      return row.compare(0, 24, L"Cluster size (Current):=") == 0;
                  }));
    }
    const DriveRun::Report& ro = run.reports[2];
    EXPECT_EQ(kCard2, ReportValue(ro, L"Volume:"));
    EXPECT_EQ(L"5", ReportValue(ro, L"Number of files:")) << "the read-only card's five files";
    EXPECT_EQ(L"1", ReportValue(ro, L"Number of folders:"));
    EXPECT_EQ(L"2048 bytes", ReportValue(ro, L"Cluster size:"));
    EXPECT_NE(ReportValue(run.reports[0], L"Size:"), ReportValue(ro, L"Size:"));
}

// Bad sectors over the sound card and one with two sectors injected as bad
// (DRIVE_BAD_SECTORS): each device's report holds its own findings only, and
// Back on the second device's page returns to the options and then to that
// device again, whose new page does not add to the first run's findings. A
// third card whose boot sector is damaged has no data area to check and is
// not offered.
TEST(Drive, RecoverBadSectorsSeveralCards)
{
    wchar_t env[256] = L"";
    GetEnvironmentVariableW(L"DRIVE_BAD_SECTORS", env, 256);
    std::vector<std::wstring> bad;
    for (std::wstring rest = env; !rest.empty();) {
        size_t comma = rest.find(L',');
        bad.push_back(rest.substr(0, comma));
        rest = comma == std::wstring::npos ? L"" : rest.substr(comma + 1);
    }
    ASSERT_EQ(2u, bad.size()) << "the device test names the injected sectors";
    DriveRun run;
    run.moduleName = L"Recover bad sectors";
    run.shotSuffix = L"_two_bad";
    run.chooserPicks = {{kCard1, kCard2}};
    run.pageMoves = {kNext, kBack, kNext};
    Drive(run);
    EXPECT_EQ((std::vector<std::wstring>{kCard1, kCard2}), run.chooserRows);
    EXPECT_EQ(Pages(1053, {kCard1, kCard2, kCard2}), run.pagesSeen);
    ASSERT_EQ((std::vector<std::wstring>{L"Storage Card Next", L"Storage Card2 Ok"}), ReportsSeen(run));
    const DriveRun::Report &sound = run.reports[0], &faulty = run.reports[1];
    EXPECT_EQ(4u, sound.rows.size()) << "no sector row";
    EXPECT_EQ(L"0", ReportValue(sound, L"Total errors found:"));
    EXPECT_EQ(L'1', ReportImage(sound, L"Total errors found:"));
    EXPECT_EQ(kCard2, ReportValue(faulty, L"Storage device"));
    EXPECT_EQ(ReportValue(faulty, L"Total data sectors"), ReportValue(faulty, L"Total sectors verified:"));
    EXPECT_NE(ReportValue(sound, L"Total data sectors"), ReportValue(faulty, L"Total data sectors"));
    EXPECT_EQ(L"2", ReportValue(faulty, L"Total errors found:")) << "the second page's run alone";
    EXPECT_EQ(L'3', ReportImage(faulty, L"Total errors found:"));
    ASSERT_EQ(6u, faulty.rows.size());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(L"Sector " + bad[i], faulty.rows[4 + i].substr(0, faulty.rows[4 + i].find(L'=')));
        EXPECT_NE(std::wstring::npos, faulty.rows[4 + i].find(L"failed verification")) << i;
    }
}

// Format of the second card, picked alone in the chooser: FAT12 with 32 KB
// clusters, then Back on the report, whose new page reads the volume again
// and formats it to FAT16 with 512-byte clusters. The first card is not
// touched (the device test compares it).
TEST(Drive, FormatSecondCard)
{
    DriveRun run;
    run.moduleName = L"Format";
    run.shotSuffix = L"_two_format";
    run.chooserPicks = {{kCard2}};
    run.formats = {{12, 64}, {16, 1}};
    run.reportMoves = {kBack, kNext};
    Drive(run);
    EXPECT_EQ(Pages(1014, {kCard2, kCard2}), run.pagesSeen);
    ASSERT_EQ((std::vector<std::wstring>{L"Storage Card2 Ok", L"Storage Card2 Ok"}), ReportsSeen(run));
    const DriveRun::Report &first = run.reports[0], &second = run.reports[1];
    EXPECT_EQ(L"Yes", ReportValue(first, L"Logical format successfull"));
    EXPECT_EQ(L"FAT16", ReportValue(first, L"File system before format"));
    EXPECT_EQ(L"FAT12", ReportValue(first, L"File system after format"));
    EXPECT_EQ(L"32.00 KB", ReportValue(first, L"Cluster size after format"));
    EXPECT_EQ(L"Yes", ReportValue(second, L"Logical format successfull"));
    EXPECT_EQ(L"FAT12", ReportValue(second, L"File system before format")) << "the volume read again";
    EXPECT_EQ(L"32.00 KB", ReportValue(second, L"Cluster size before format"));
    EXPECT_EQ(L"FAT16", ReportValue(second, L"File system after format"));
    EXPECT_NE(L"N/A", ReportValue(second, L"Usable size after format"));
}

// Card information on the third card, which holds no FAT volume (attached
// raw only): the chooser offers it, its device is described, and nothing is
// told of a file system it does not have.
TEST(Drive, CardInformationRawCard)
{
    DriveRun run;
    run.moduleName = L"Card information";
    run.shotSuffix = L"_raw_cardinfo";
    run.chooserPicks = {{L"Storage Card3"}};
    Drive(run);
    ASSERT_NE(-1, Find(run, L"Physical layer information"));
    EXPECT_EQ(L"DSK3:", Value(run, L"  Resource name"));
    EXPECT_NE(L"<none>", Value(run, L"  Total sectors"));
    EXPECT_EQ(-1, Find(run, L"File system statistics")) << "figures of a file system the card does not have";
    EXPECT_EQ(-1, Find(run, L"Fragmentation"));
    EXPECT_EQ(std::wstring::npos, Value(run, L"  File system").find(L"FAT"));
}

// Format of the third card, which holds no FAT volume (attached raw only):
// the chooser offers it, the page offers a width and cluster for its size,
// and it is formatted as offered. The device test reads it afterwards.
TEST(Drive, FormatRawCard)
{
    const wchar_t kCard3[] = L"Storage Card3";
    DriveRun run;
    run.moduleName = L"Format";
    run.shotSuffix = L"_raw_format";
    run.chooserPicks = {{kCard3}};
    run.formats = {{0, 0}};  // no such choice: the page's offer stays
    Drive(run);
    EXPECT_EQ(Pages(1014, {kCard3}), run.pagesSeen);
    ASSERT_EQ((std::vector<std::wstring>{L"Storage Card3 Ok"}), ReportsSeen(run));
    const DriveRun::Report& rep = run.reports[0];
    EXPECT_EQ(L"Yes", ReportValue(rep, L"Logical format successfull"));
    EXPECT_EQ(L"N/A", ReportValue(rep, L"File system before format"));
    EXPECT_EQ(L"N/A", ReportValue(rep, L"Usable size before format"));
    EXPECT_NE(L"N/A", ReportValue(rep, L"File system after format"));
    EXPECT_NE(L"N/A", ReportValue(rep, L"Usable size after format"));
}

// Storage cache from the list: the 4 MB preset and OK write the settings,
// the restart is offered and declined at its second question.
TEST(Drive, StorageCacheChanged)
{
    DriveRun run;
    run.moduleName = L"Storage cache";
    run.shotSuffix = ShotSuffix();
    run.cachePreset = 4;
    Drive(run);
    EXPECT_EQ(L"4096K|4096K|4096K", run.cacheShown);
    ASSERT_EQ(2u, run.questions.size());
    EXPECT_NE(std::wstring::npos, run.questions[0].find(L"new file system cache settings"));
    EXPECT_NE(std::wstring::npos, run.questions[1].find(L"about to be soft-resetted"));
    EXPECT_FALSE(HasDeviceEvent("restart\tExitWindowsEx"));
    for (auto v : {std::make_pair(L"System\\StorageManager\\FATFS", L"CacheSize"),
                   std::make_pair(L"System\\StorageManager\\Filters\\fsreplxfilt", L"ReplStoreCacheSize"),
                   std::make_pair(L"System\\StorageManager\\Profiles\\MSFlash\\FATFS", L"DataCacheSize")}) {
        DWORD dw = 0;
        EXPECT_TRUE(RegHelper::GetDWORD(dw, v.first, v.second, HKEY_LOCAL_MACHINE));
        EXPECT_EQ(4096u, dw) << std::string(v.second, v.second + wcslen(v.second));
    }
    EXPECT_TRUE(run.shotsTaken);
}

// The same page closed with OK and nothing changed: nothing is asked.
TEST(Drive, StorageCacheUnchanged)
{
    DriveRun run;
    run.moduleName = L"Storage cache";
    run.shotSuffix = ShotSuffix();
    Drive(run);
    EXPECT_TRUE(run.questions.empty());
    EXPECT_EQ(L"Automatic|4096K|Automatic", run.cacheShown) << "the seeded settings";
}

// Free RAM from the list: the run from the page's button, its statistics,
// then the report with the page's counts. The soft keys and the report's
// caption are drawn at the size of the pages at every density: Wine's stock
// font and caption follow a dense device's dpi already.
TEST(Drive, FreeRam)
{
    DriveRun run;
    run.moduleName = L"Free RAM";
    run.shotSuffix = ShotSuffix();
    Drive(run);
    ASSERT_EQ(5u, run.reportRows.size());
    EXPECT_EQ(0, Find(run, L"Number of applications processed:"));
    EXPECT_NE(L"0", Value(run, L"Number of applications processed:")) << "at least the program's own window";
    EXPECT_NE(L"0", Value(run, L"Number of processes processed:"));
    EXPECT_EQ(L"0 bytes", Value(run, L"Total memory reclaimed:")) << "the device's memory figure does not move";
    EXPECT_EQ(L"33554432 bytes", Value(run, L"Free memory before:")) << "the profile's default";
    EXPECT_EQ(Value(run, L"Free memory before:"), Value(run, L"Free memory after:"));
    ASSERT_FALSE(run.notices.empty());
    EXPECT_NE(std::wstring::npos, run.notices.back().find(L"RAM defragmentation finished"));
    EXPECT_TRUE(run.shotsTaken);
    EXPECT_GT(run.softKeyLetters, 0);
    EXPECT_LE(run.softKeyLetters, ce::BarHeight() / 2) << "soft keys' letters in a bar of " << ce::BarHeight();
    EXPECT_GT(run.reportCaption, 0);
    EXPECT_LE(run.reportCaption, ce::BarHeight()) << "the report's caption against the top bar";
}

TEST(Drive, ScanDiskVerifyOnly)
{
    DriveRun run = ScanDiskRun(1, 1, 0);
    Drive(run);
    EXPECT_EQ(L"3", Value(run, L"Lost clusters found"));
    EXPECT_EQ(L'3', run.reportRows[Find(run, L"Lost clusters found")].back()) << "an error row";
    EXPECT_EQ(L"0", Value(run, L"Lost clusters discarded"));
    EXPECT_EQ(L"1", Value(run, L"Lost file chains found"));
}

TEST(Drive, ScanDiskRepair)
{
    DriveRun run = ScanDiskRun(0, 1, 1);
    Drive(run);
    EXPECT_EQ(L"3", Value(run, L"Lost clusters found"));
    EXPECT_EQ(L"3", Value(run, L"Lost clusters discarded")) << "discarded, not kept";
}

// A scan that asks before each repair: after the start question and the
// repair question the page is in front and the main window stays disabled.
TEST(Drive, ScanDiskAsked)
{
    DriveRun run = ScanDiskRun(0, 1, 0);
    run.shotSuffix = ShotSuffix();
    Drive(run);
    EXPECT_GE(run.answersOverPage, 2) << "the start question and a repair question over the page";
    EXPECT_EQ(L"3", Value(run, L"Lost clusters discarded"));
}

TEST(Drive, ScanDiskKeepLostChains)
{
    DriveRun run = ScanDiskRun(0, 0, 1);
    Drive(run);
    EXPECT_EQ(L"1", Value(run, L"Lost chains recovered"));
    EXPECT_EQ(L"3", Value(run, L"Lost file chain clusters recovered"));
}

// Duplicate files from the list: the copies are ticked and deleted with "Yes
// to all"; the first of each group stays, its bytes unchanged.
TEST(Drive, DuplicateFiles)
{
    const std::string bytes(5000, 'd');
    for (const wchar_t* d : {L"\\My Documents\\drive", L"\\My Documents\\drive\\one", L"\\My Documents\\drive\\two",
                             L"\\My Documents\\drive\\three"})
        CreateDirectoryW(d, nullptr);
    const wchar_t* files[] = {L"\\My Documents\\drive\\one\\dup.bin", L"\\My Documents\\drive\\two\\dup.bin",
                              L"\\My Documents\\drive\\three\\dup copy.bin"};
    for (const wchar_t* f : files)
        ASSERT_TRUE(WriteBytes(f, bytes));
    DriveRun run;
    run.moduleName = L"Find duplicate files";
    run.shotSuffix = ShotSuffix();
    Drive(run);
    EXPECT_TRUE(run.shotsTaken);
    EXPECT_EQ(
        3, std::count(run.listedFolders.begin(), run.listedFolders.end(), std::wstring(L"\\My Documents\\drive\\one")) +
               std::count(run.listedFolders.begin(), run.listedFolders.end(),
                          std::wstring(L"\\My Documents\\drive\\two")) +
               std::count(run.listedFolders.begin(), run.listedFolders.end(),
                          std::wstring(L"\\My Documents\\drive\\three")));
    int left = 0;
    for (const wchar_t* f : files)
        if (FileExists(f)) {
            ++left;
            EXPECT_EQ(bytes, ReadBytes(f));
        }
    EXPECT_EQ(1, left);
    EXPECT_EQ(L"2", Value(run, L"Number of duplicates deleted"));
}

// Duplicate files on the card (the test script made them there and checks
// the card with mtools afterwards): the group of three and the pair are
// listed, the file of the same size with other bytes is not, and the ticked
// copies go.
TEST(Drive, DuplicateFilesOnCard)
{
    DriveRun run;
    run.moduleName = L"Find duplicate files";
    run.tickFolder = L"\\Storage Card\\DUPES\\";
    run.shotSuffix = ShotSuffix();
    Drive(run);
    auto listed = [&](const wchar_t* folder) {
        return std::count(run.listedFolders.begin(), run.listedFolders.end(), std::wstring(folder));
    };
    for (const wchar_t* folder :
         {L"\\Storage Card\\DUPES\\Alpha", L"\\Storage Card\\DUPES\\Beta", L"\\Storage Card\\DUPES\\Gamma",
          L"\\Storage Card\\DUPES\\Eps", L"\\Storage Card\\DUPES\\Zeta"})
        EXPECT_EQ(1, listed(folder)) << folder;
    EXPECT_EQ(0, listed(L"\\Storage Card\\DUPES\\Delta")) << "same size, other bytes";
    EXPECT_EQ(L"3", Value(run, L"Number of duplicates deleted"));
}

// The file cleanup on the card: two rule sets, every match ticked; the card's
// state afterwards is checked by the device test.
TEST(Drive, FileCleanupOnCard)
{
    CString strRules = CFSCollect::GetRulesFolder();
    for (LPCWSTR name : {L"Tmp files", L"Sub"})
        DeleteFileW(strRules + name + L".fsc");
    // Temporary files but not in DEEP, and empty folders.
    CFSCollect tmp;
    tmp.SetName(L"Tmp files");
    tmp.SetStartFolder(L"\\Storage Card\\CLEAN");
    tmp.AddIncludeFileRule(L"Tmp", L"*.tmp", TRUE, 0);
    tmp.AddExcludeFolderRule(L"Deep", L"\\Storage Card\\CLEAN\\SUB\\DEEP", TRUE, TRUE, 0);
    tmp.AddIncludeFolderRule(L"Empty", L"*", FALSE, FALSE, TRUE, TRUE, TRUE, 0);
    ASSERT_TRUE(tmp.SaveCfgToFile(L"Tmp files"));
    // The folder SUB itself, which keeps a file nobody ticks, and B.TMP again.
    CFSCollect sub;
    sub.SetName(L"Sub");
    sub.SetStartFolder(L"\\Storage Card\\CLEAN");
    sub.AddIncludeFileRule(L"B", L"B.*", TRUE, 0);
    sub.AddIncludeFolderRule(L"Sub", L"SUB", FALSE, FALSE, TRUE, TRUE, FALSE, 0);
    ASSERT_TRUE(sub.SaveCfgToFile(L"Sub"));

    // Deletions shred: the device test finds none of the deleted bytes on the card.
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    RegHelper::SetProfileName(L"Default");
    RegHelper::SetProfileDWORD(L"ShredFilesOnDelete", 1);
    DriveRun run;
    run.moduleName = L"File system cleanup";
    run.shotSuffix = ShotSuffix();
    Drive(run);
    EXPECT_TRUE(run.shotsTaken);
    EXPECT_EQ(L"3", Value(run, L"Matching files:"));
    EXPECT_EQ(L"2", Value(run, L"Matching folders:"));
    EXPECT_EQ(L"3", Value(run, L"Deleted files:"));
    EXPECT_EQ(L"1", Value(run, L"Deleted folders:"));
    EXPECT_EQ(L"1", Value(run, L"Failed to delete:"));
    EXPECT_EQ(L"4", Value(run, L"Successfullly deleted:"));
    for (LPCWSTR name : {L"Tmp files", L"Sub"})
        DeleteFileW(strRules + name + L".fsc");
    RegHelper::SetProfileDWORD(L"ShredFilesOnDelete", 0);
}

// The uninstaller from the list: a seeded application goes through the
// device's unloader. Its close requests are swallowed only for a short while:
// a user closing the program a few seconds later closes it.
TEST(Drive, UninstallThenClose)
{
    const std::wstring key = std::wstring(L"Software\\Apps\\") + kDriveApp, folder = L"\\Program Files\\Seed Drive";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(WriteBytes(folder + L"\\drive.exe", std::string(3000, 'x')));
    // Its Start menu shortcut confirms the folder as the application's own.
    const std::wstring shortcut = L"\\Windows\\Start Menu\\Programs\\drive.exe.lnk";
    ASSERT_TRUE(WriteBytes(shortcut, ce::ShortcutText(L"\"" + folder + L"\\drive.exe\"")));
    ASSERT_TRUE(RegHelper::SetDWORD(1, key.c_str(), L"Instl", HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(RegHelper::SetString(folder.c_str(), key.c_str(), L"InstallDir", HKEY_LOCAL_MACHINE));
    size_t starts = ProgramStarts("unload.exe").size();

    DriveRun run;
    run.moduleName = L"Uninstall applications";
    run.shotSuffix = ShotSuffix();
    run.afterModule = [&run](HWND main) {
        // A close request now would be the unloader's own; the user's comes
        // after the swallowing has run out.
        Await("the swallowing to run out",
              [&run] { return GetTickCount() - run.uninstalledAt > CLOSE_IGNORE_EXPIRY_MS + 500; });
        PostMessageW(main, WM_CLOSE, 0, 0);
    };
    Drive(run);
    EXPECT_TRUE(run.shotsTaken);
    std::vector<std::string> unloads = ProgramStarts("unload.exe");
    ASSERT_EQ(starts + 1, unloads.size());
    EXPECT_EQ("Seed Drive App", unloads.back());
    EXPECT_FALSE(RegHelper::KeyExists(key.c_str(), HKEY_LOCAL_MACHINE));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(shortcut.c_str()));
    EXPECT_EQ(1u, LogCount("1 ignored close request(s) expired", true)) << "the user's close went through";
    EXPECT_EQ(1u, LogCount("CTarnwellProDlg::ACT_Uninstall()\r\n", true));
}

// The uninstaller on packages that the device's installer put there
// (device/tests/install_test.sh installs them and checks the device after):
// each is listed under its key's name, and one of them goes through the
// device's unloader and the program's own removal.
TEST(Drive, UninstallInstalledPackage)
{
    size_t starts = ProgramStarts("unload.exe").size();
    DriveRun run;
    run.moduleName = L"Uninstall applications";
    run.shotSuffix = ShotSuffix();
    run.uninstallApp = L"Corvanta";
    Drive(run);
    EXPECT_TRUE(run.shotsTaken);
    for (LPCWSTR name : {L"Corvanta", L"Tarnwell", L"Homeset", L"Nexalor Quillon Pro"})
        EXPECT_NE(run.uninstallRows.end(), std::find(run.uninstallRows.begin(), run.uninstallRows.end(), name))
            << "not listed: " << std::string(name, name + wcslen(name));
    std::vector<std::string> unloads = ProgramStarts("unload.exe");
    ASSERT_EQ(starts + 1, unloads.size());
    EXPECT_EQ("Corvanta", unloads.back());
}

namespace {

// A file of a given length whose bytes need not be written (sparse on the host).
bool MakeFileOfSize(const wchar_t* path, LONGLONG size)
{
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER at;
    at.QuadPart = size;
    bool ok = SetFilePointerEx(f, at, nullptr, FILE_BEGIN) && SetEndOfFile(f);
    CloseHandle(f);
    return ok;
}

void MakeFolders(std::initializer_list<const wchar_t*> folders)
{
    for (const wchar_t* d : folders)
        CreateDirectoryW(d, nullptr);
}

}  // namespace

// Large files from the list: the three largest files of the device lead the
// list, the largest first, the two of equal size after it.
TEST(Drive, LargeFiles)
{
    MakeFolders({L"\\My Documents\\drive", L"\\My Documents\\drive\\big"});
    ASSERT_TRUE(MakeFileOfSize(L"\\My Documents\\drive\\big\\largest.bin", 400LL << 20));
    ASSERT_TRUE(MakeFileOfSize(L"\\My Documents\\drive\\tie1.bin", 300LL << 20));
    ASSERT_TRUE(MakeFileOfSize(L"\\My Documents\\drive\\big\\tie2.bin", 300LL << 20));
    std::vector<std::wstring> names;
    DriveRun run;
    run.moduleName = L"Large files";
    run.shotSuffix = L"_large_files" + ShotSuffix();
    run.onResults = [&](HWND, HWND list) { names = ListTexts(list, 0); };
    Drive(run);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(L"largest.bin", names[0]);
    std::vector<std::wstring> ties(names.begin() + 1, names.begin() + 3);
    std::sort(ties.begin(), ties.end());
    EXPECT_EQ((std::vector<std::wstring>{L"tie1.bin", L"tie2.bin"}), ties);
    EXPECT_FALSE(run.reportRows.empty());
}

// Large folders from the list: a folder holding 700 MB comes before one
// holding 300 MB.
TEST(Drive, LargeFolders)
{
    MakeFolders({L"\\My Documents\\drive", L"\\My Documents\\drive\\big", L"\\My Documents\\drive\\small"});
    ASSERT_TRUE(MakeFileOfSize(L"\\My Documents\\drive\\big\\a.bin", 400LL << 20));
    ASSERT_TRUE(MakeFileOfSize(L"\\My Documents\\drive\\big\\b.bin", 300LL << 20));
    ASSERT_TRUE(MakeFileOfSize(L"\\My Documents\\drive\\small\\c.bin", 300LL << 20));
    std::vector<std::wstring> folders;
    DriveRun run;
    run.moduleName = L"Large folders";
    run.shotSuffix = L"_large_folders" + ShotSuffix();
    run.onResults = [&](HWND, HWND list) { folders = ListTexts(list, 0); };
    Drive(run);
    auto at = [&](const wchar_t* f) { return std::find(folders.begin(), folders.end(), f) - folders.begin(); };
    ASSERT_LT(at(L"\\My Documents\\drive\\big"), (long)folders.size());
    ASSERT_LT(at(L"\\My Documents\\drive\\small"), (long)folders.size());
    EXPECT_LT(at(L"\\My Documents\\drive\\big"), at(L"\\My Documents\\drive\\small"));
}

// Invalid shortcuts from the list: the broken one is ticked and deleted, the
// working one stays byte for byte.
TEST(Drive, BrokenShortcuts)
{
    MakeFolders({L"\\My Documents\\drive"});
    const std::string good = "27#\\Windows\\tarnwell_drive.exe", broken = "14#\\Temp\\gone.exe";
    ASSERT_TRUE(WriteBytes(L"\\My Documents\\drive\\good.lnk", good));
    ASSERT_TRUE(WriteBytes(L"\\My Documents\\drive\\broken.lnk", broken));
    std::vector<std::wstring> links;
    DriveRun run;
    run.moduleName = L"Find invalid shortucts";
    run.shotSuffix = L"_links" + ShotSuffix();
    run.onResults = [&](HWND page, HWND list) {
        links = ListTexts(list, 0);
        int row = FindRow(list, L"broken.lnk");
        if (row < 0)
            return;
        ListView_SetCheckState(list, row, TRUE);
        SendMessageW(page, WM_COMMAND, 32823, 0);
    };
    Drive(run);
    EXPECT_NE(links.end(), std::find(links.begin(), links.end(), L"broken.lnk"));
    EXPECT_EQ(links.end(), std::find(links.begin(), links.end(), L"good.lnk"));
    EXPECT_FALSE(FileExists(L"\\My Documents\\drive\\broken.lnk"));
    EXPECT_EQ(good, ReadBytes(L"\\My Documents\\drive\\good.lnk"));
    EXPECT_EQ(1, std::count_if(run.notices.begin(), run.notices.end(),
                               [](const std::wstring& n) {
                                   return n.find(L" shortcut files were scanned. A total of ") != std::wstring::npos;
                               }))
        << "the results notice";
}

// The safe-mode restart accepted: the device restarts and runfold starts this
// program again, which then runs only the next scenario.
TEST(Drive, DefragmentSafeModeRestartAccepted)
{
    DriveRun run;
    run.safeModeYes = true;
    run.restartAnswer = IDYES;
    run.shotSuffix = L"_accepted";
    Drive(run);
    ADD_FAILURE() << "the device did not restart";
}

// After the restart: the pending defragmentation runs once from the start-up
// and the request is cleared.
TEST(Drive, PendingJobAfterRestart)
{
    DriveRun run;
    run.moduleRow = -1;
    run.pendingJob = true;
    run.shotSuffix = L"_pending";
    Drive(run);
    EXPECT_GE(run.reportRows.size(), 35u);
    EXPECT_EQ(L"0", Value(run, L"Fragmented files after"));
    DWORD mode = 9;
    RegHelper::GetGlobalDWORD(mode, L"RebootMode", 9);
    EXPECT_EQ(0u, mode);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows\\StartUp\\Runfold.lnk"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows\\StartUp_safe"));
    EXPECT_FALSE(CStartUpMgr::IsInSafeMode());
    EXPECT_EQ(1u, LogCount("CTarnwellProDlg::ACT_Defragment()...", true)) << "the job ran once in this start";
}

// A start by runfold after a restart with a pending job runs only the
// restarted scenario and leaves its result in the device folder.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    DWORD dwMode = 0;
    if (RegHelper::GetDWORD(dwMode, TARNWELL_SETTINGS_ROOT, L"RebootMode", HKEY_LOCAL_MACHINE) && dwMode == 3) {
        ::testing::GTEST_FLAG(filter) = "Drive.PendingJobAfterRestart";
        ::testing::GTEST_FLAG(output) = "xml:T:\\pending.xml";
    } else if (dwMode == 1) {  // the relocated browser cache's clean-up
        ::testing::GTEST_FLAG(filter) = "Drive.RelocatedCacheCleanedUpAfterRestart";
        ::testing::GTEST_FLAG(output) = "xml:T:\\relocated.xml";
    }
    return RUN_ALL_TESTS();
}
