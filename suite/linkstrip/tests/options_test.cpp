// The launcher's options dialog and its pages, driven as a user would through
// the agent: what they show from the stored options, what a close writes,
// and the tab keys the tabs page and the tab editor change.
#include "IconChooserDlg.h"
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "Link.h"
#include "LinkEditDlg.h"
#include "OptionsDlg.h"
#include "OptionsResource.h"
#include "QLCmnDefs.h"
#include "TabBar.h"
#include "TabEditDlg.h"
#include "TabItem.h"
#include "launcher_keys.h"
#include "today_doubles.h"

#include "ce/agent.h"

#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"
#include "testkit/textfit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Values = std::map<std::wstring, std::vector<BYTE>>;

// Every value of the launcher key and its tab keys, by path.
void ReadKey(HKEY parent, const std::wstring& path, Values& out)
{
    HKEY key;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        BYTE data[4096];
        DWORD chars = 256, size = sizeof(data), type = 0;
        if (RegEnumValueW(key, i, name, &chars, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        out[path + L"|" + name] = std::vector<BYTE>(data, data + size);
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD chars = 256;
        if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        ReadKey(parent, path + L"\\" + name, out);
    }
    RegCloseKey(key);
}

Values Snapshot()
{
    Values values;
    ReadKey(HKEY_CURRENT_USER, LAUNCHER_KEY, values);
    return values;
}

// The values added, changed or gone since a snapshot, by path.
std::vector<std::wstring> ChangedSince(const Values& before)
{
    Values now = Snapshot();
    std::vector<std::wstring> changed;
    for (const auto& value : now) {
        auto old = before.find(value.first);
        if (old == before.end() || old->second != value.second)
            changed.push_back(value.first);
    }
    for (const auto& value : before)
        if (!now.count(value.first))
            changed.push_back(value.first);
    return changed;
}

void SetOption(const wchar_t* name, DWORD value)
{
    HKEY key;
    RegCreateKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    RegCloseKey(key);
}

DWORD Option(const wchar_t* name, DWORD missing = 0xDEAD)
{
    HKEY key;
    DWORD value = missing, size = sizeof(value), type = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return missing;
    if (RegQueryValueExW(key, name, nullptr, &type, (BYTE*)&value, &size) != ERROR_SUCCESS || type != REG_DWORD)
        value = missing;
    RegCloseKey(key);
    return value;
}

// Icon and show-title of tab key n.
std::pair<DWORD, DWORD> TabLook(int n)
{
    CLauncherSettings settings;
    wchar_t title[256];
    DWORD icon = 0, show = 0;
    settings.OpenTab(n);
    settings.ReadTabHeader(title, icon, show, nullptr);
    settings.Close();
    return {icon, show};
}

std::vector<std::wstring> TabTitles()
{
    std::vector<std::wstring> titles;
    int count = CLauncherSettings().CountTabs();
    for (int n = 0; n < count; ++n)
        titles.push_back(TabTitle(n));
    return titles;
}

void SelectPage(HWND dlg, int page)
{
    HWND tabs = GetDlgItem(dlg, IDC_OPTIONS_TABS);
    NMHDR header = {tabs, IDC_OPTIONS_TABS, (UINT)TCN_SELCHANGING};
    SendMessageW(dlg, WM_NOTIFY, IDC_OPTIONS_TABS, (LPARAM)&header);
    SendMessageW(tabs, TCM_SETCURSEL, page, 0);
    header.code = (UINT)TCN_SELCHANGE;
    SendMessageW(dlg, WM_NOTIFY, IDC_OPTIONS_TABS, (LPARAM)&header);
}

void SelectRow(HWND page, int row)
{
    HWND list = GetDlgItem(page, IDC_TAB_LIST);
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&state);
    state.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, row, (LPARAM)&state);
}

int SelectedRow(HWND page)
{
    return (int)SendDlgItemMessageW(page, IDC_TAB_LIST, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        HDC screen = GetDC(nullptr);
        g_HIDPI_LogPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
        g_HIDPI_LogPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        LauncherShared().m_hModule = GetModuleHandleW(nullptr);
        std::wstring folder = testkit::ScratchFolder(L"linkstrip_options");
        m_log = folder + L"\\agent.log";
        m_script = folder + L"\\script.txt";
        SetEnvironmentVariableW(L"CE_AGENT_LOG", m_log.c_str());
        ce::agent::SetDialogListener([this](HWND dlg, UINT id) {
            auto found = m_answers.find(id);
            if (found == m_answers.end())
                return;
            auto answer = found->second;
            m_answers.erase(found);
            answer(dlg);
        });
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"CE_AGENT", nullptr);
        ce::agent::SetDialogListener(nullptr);
        ce::agent::Reset();
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
    }
    // How the next dialog of a template is answered (once).
    void When(UINT templateId, std::function<void(HWND)> answer) { m_answers[templateId] = answer; }
    void Script(const std::string& text)
    {
        testkit::WriteBytes(m_script, text);
        SetEnvironmentVariableW(L"CE_AGENT", m_script.c_str());
        ce::agent::Reset();
    }
    // The options dialog run with Run; the listener acts on it and its pages, then presses a key.
    INT_PTR RunOptions(std::function<void(COptionsDlg&, HWND)> act, INT_PTR close = IDOK)
    {
        COptionsDlg options;
        When(IDD_OPTIONS, [&](HWND dlg) {
            act(options, dlg);
            SendMessageW(dlg, WM_COMMAND, close, 0);
        });
        return options.Run(nullptr);
    }
    // A new tab from the tab editor: a type entry chosen and, when given, a name typed.
    void AnswerTabEditor(int typeEntry, const wchar_t* name = nullptr, int key = IDM_TAB_EDIT_OK)
    {
        When(IDD_TAB_EDIT, [=](HWND dlg) {
            if (typeEntry >= 0)
                ce::agent::SelectCombo(dlg, IDC_TAB_TYPE, typeEntry);
            if (name)
                ce::agent::SetText(dlg, IDC_TAB_NAME, name);
            SendMessageW(dlg, WM_COMMAND, key, 0);
        });
    }
    std::map<UINT, std::function<void(HWND)>> m_answers;
    std::wstring m_log, m_script;
};

}  // namespace

TEST_F(Options, ClosingWithoutAnEditWritesNothingAndShowsOnePageAtATime)
{
    SetOption(L"AutoCloseMS", 45);
    CLauncherSettings().AppendTab(L"Work", 5, 1, 0, nullptr);
    Values before = Snapshot();
    std::vector<std::wstring> names;
    std::vector<std::vector<bool>> shown;
    INT_PTR result = RunOptions([&](COptionsDlg& options, HWND dlg) {
        HWND tabs = GetDlgItem(dlg, IDC_OPTIONS_TABS);
        for (int i = 0; i < 3; ++i) {
            wchar_t text[64] = L"";
            TCITEMW item = {TCIF_TEXT};
            item.pszText = text;
            item.cchTextMax = 64;
            SendMessageW(tabs, TCM_GETITEMW, i, (LPARAM)&item);
            names.push_back(text);
        }
        for (int page : {0, 2, 1}) {
            SelectPage(dlg, page);
            std::vector<bool> visible;
            for (HWND w : options.m_hPages)
                visible.push_back(IsWindowVisible(w) != FALSE);
            shown.push_back(visible);
        }
    });
    EXPECT_EQ(0, result);
    EXPECT_EQ((std::vector<std::wstring>{L"Tabs", L"Options", L"Morrowick/Start"}), names);
    EXPECT_EQ((std::vector<std::vector<bool>>{{true, false, false}, {false, false, true}, {false, true, false}}),
              shown);
    EXPECT_EQ(before, Snapshot()) << "the registry is untouched";
}

// The page names and the pages in the suite's language, each text whole in
// its control.
TEST_F(Options, ThePagesSpeakTheSuitesLanguage)
{
    struct Case {
        DWORD language;
        std::vector<std::wstring> names;
        const wchar_t* addTab;  // the tabs page's first button
        const wchar_t* note;    // the task and start page's note
    } cases[] = {
        {9,
         {L"Tabs", L"Options", L"Morrowick/Start"},
         L"Add Tab...",
         L"Note: Linkstrip needs to be selected onto the Today Screen for these features to work"},
        {7,
         {L"Register", L"Optionen", L"Morrowick/Start"},
         L"Neu...",
         L"Hinweis: Nur mit Linkstrip auf dem Heute-Bildschirm wirksam"},
        {4,
         {L"索引標籤", L"選項", L"Morrowick/開始"},
         L"新增...",
         L"注意：必須在今日畫面選取 Linkstrip，這些功能才有作用"},
        {12,
         {L"Onglets", L"Options", L"Morrowick/Démarrer"},
         L"Ajouter...",
         L"Remarque : actif seulement avec Linkstrip sur l'écran Aujourd'hui"},
    };
    const std::wstring localeKey = L"SOFTWARE\\Nexalor\\QLX";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, localeKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"Locale", 0, REG_DWORD, (const BYTE*)&c.language, sizeof(c.language));
        RegCloseKey(key);
        std::vector<std::wstring> names, clipped;
        std::wstring addTab, note;
        RunOptions([&](COptionsDlg& options, HWND dlg) {
            HWND tabs = GetDlgItem(dlg, IDC_OPTIONS_TABS);
            for (int i = 0; i < 3; ++i) {
                wchar_t text[64] = L"";
                TCITEMW item = {TCIF_TEXT};
                item.pszText = text;
                item.cchTextMax = 64;
                SendMessageW(tabs, TCM_GETITEMW, i, (LPARAM)&item);
                names.push_back(text);
            }
            addTab = ce::agent::ReadControl(options.m_hPages[0], IDC_ADD_TAB).text;
            note = ce::agent::ReadControl(options.m_hPages[2], IDC_TASK_NOTE).text;
            for (int page = 0; page < 3; ++page) {
                SelectPage(dlg, page);
                for (const std::wstring& line : testkit::ClippedTexts(options.m_hPages[page]))
                    clipped.push_back(line);
            }
        });
        EXPECT_EQ(c.names, names);
        EXPECT_EQ(addTab, c.addTab);
        EXPECT_EQ(note, c.note);
        EXPECT_TRUE(clipped.empty()) << testkit::Utf8(clipped.empty() ? std::wstring() : clipped[0]);
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, localeKey.c_str());
}

TEST_F(Options, TheCloseTimeShowsItsChoiceAndIsStoredOnlyWhenChosen)
{
    struct Case {
        DWORD stored;
        int choose;  // combo index, -1 for none
        bool touchOther;
        std::wstring shown;
        DWORD saved, updated;
        INT_PTR result;
    } cases[] = {
        {45, -1, true, L"180", 45, 1, 1},   // an unknown value shows the last choice and is kept
        {45, 7, false, L"180", 120, 1, 1},  // "120" chosen
        {30, -1, false, L"30", 30, 0xDEAD, 0},
    };
    for (const Case& c : cases) {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        SetOption(L"AutoCloseMS", c.stored);
        std::wstring shown;
        INT_PTR result = RunOptions([&](COptionsDlg& options, HWND) {
            HWND page = options.m_hPages[2];
            shown = ce::agent::ReadControl(page, IDC_AUTO_CLOSE).text;
            if (c.choose >= 0)
                ce::agent::SelectCombo(page, IDC_AUTO_CLOSE, c.choose);
            if (c.touchOther)
                ce::agent::SetCheck(options.m_hPages[1], IDC_USE_TRANSITION, BST_UNCHECKED);
        });
        EXPECT_EQ(c.shown, shown) << c.stored;
        EXPECT_EQ(c.result, result) << c.stored;
        EXPECT_EQ(c.saved, Option(L"AutoCloseMS")) << c.stored;
        EXPECT_EQ(c.updated, Option(L"Updated")) << c.stored;
    }
}

TEST_F(Options, TaskAndStartControlsAreEnabledByTheirSwitches)
{
    const int taskControls[] = {IDC_TAP_X_CLOSES, IDC_SHOW_SYNC, IDC_AUTO_CLOSE_LABEL, IDC_AUTO_CLOSE_UNIT,
                                IDC_AUTO_CLOSE};
    const int startControls[] = {IDC_TAP_N_HOLD, IDC_OLD_START};
    for (DWORD on : {0u, 1u}) {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        SetOption(L"CW", on);
        SetOption(L"ShowStart", on);
        INT_PTR result = RunOptions([&](COptionsDlg& options, HWND) {
            HWND page = options.m_hPages[2];
            for (int id : taskControls)
                EXPECT_EQ(on != 0, ce::agent::ReadControl(page, id).enabled) << id << " CW " << on;
            for (int id : startControls)
                EXPECT_EQ(on != 0, ce::agent::ReadControl(page, id).enabled) << id << " ShowStart " << on;
            ce::agent::SetCheck(page, IDC_TASK_BUTTON, on ? BST_UNCHECKED : BST_CHECKED);
            ce::agent::SetCheck(page, IDC_SHOW_START, on ? BST_UNCHECKED : BST_CHECKED);
            for (int id : taskControls)
                EXPECT_EQ(on == 0, ce::agent::ReadControl(page, id).enabled) << id << " ticked";
            for (int id : startControls)
                EXPECT_EQ(on == 0, ce::agent::ReadControl(page, id).enabled) << id << " ticked";
        });
        EXPECT_EQ(1, result);
        EXPECT_EQ(1 - on, Option(L"CW"));
        EXPECT_EQ(1 - on, Option(L"ShowStart"));
    }
}

TEST_F(Options, TheTitlePageShowsAndStoresTheStripOptions)
{
    SetOption(L"TitleShow", 2);
    SetOption(L"LargeTitle", 1);
    SetOption(L"UseCurrentHeight", 0);
    std::wstring titleShow, largeTitle;
    int height = -1;
    INT_PTR cancelled = RunOptions(
        [&](COptionsDlg& options, HWND) {
            HWND page = options.m_hPages[1];
            titleShow = ce::agent::ReadControl(page, IDC_TITLE_SHOW).text;
            largeTitle = ce::agent::ReadControl(page, IDC_LARGE_TITLE).text;
            height = ce::agent::ReadControl(page, IDC_USE_CURRENT_HEIGHT).check;
            ce::agent::SelectCombo(page, IDC_LARGE_TITLE, 2);
        },
        IDCANCEL);
    EXPECT_EQ(L"Text Only", titleShow);
    EXPECT_EQ(L"Small View", largeTitle);
    EXPECT_EQ(BST_UNCHECKED, height);
    EXPECT_EQ(0, cancelled);
    EXPECT_EQ(1u, Option(L"LargeTitle")) << "cancel writes nothing";

    INT_PTR saved = RunOptions([&](COptionsDlg& options, HWND) {
        ce::agent::SelectCombo(options.m_hPages[1], IDC_TITLE_SHOW, 1);
        ce::agent::SetCheck(options.m_hPages[1], IDC_USE_CURRENT_HEIGHT, BST_CHECKED);
    });
    EXPECT_EQ(1, saved);
    EXPECT_EQ(1u, Option(L"TitleShow"));
    EXPECT_EQ(1u, Option(L"UseCurrentHeight"));
    EXPECT_EQ(1u, Option(L"Updated"));
}

TEST_F(Options, TheTabsPageAddsEditsMovesAndDeletesTabKeys)
{
    CLauncherSettings settings;
    settings.AppendTab(L"Work", 5, 1, 0, nullptr);
    settings.AppendTab(L"Home", 6, 1, 0, nullptr);
    settings.Close();
    std::vector<std::vector<std::wstring>> steps;
    INT_PTR result = RunOptions([&](COptionsDlg& options, HWND) {
        HWND page = options.m_hPages[0];
        EXPECT_EQ(0, SelectedRow(page));
        // Games default set: the name and icon come with it.
        AnswerTabEditor(3);
        ce::agent::Click(page, IDC_ADD_TAB);
        steps.push_back(TabTitles());
        // An empty name adds nothing.
        AnswerTabEditor(0, L"");
        ce::agent::Click(page, IDC_ADD_TAB);
        steps.push_back(TabTitles());
        // A plain link tab under a typed name.
        AnswerTabEditor(0, L"Mine");
        ce::agent::Click(page, IDC_ADD_TAB);
        steps.push_back(TabTitles());

        SelectRow(page, 1);
        AnswerTabEditor(-1, L"House");
        ce::agent::Click(page, IDC_EDIT_TAB);
        steps.push_back(TabTitles());

        SelectRow(page, 0);
        ce::agent::Click(page, IDC_MOVE_UP);
        ce::agent::Click(page, IDC_MOVE_DOWN);
        EXPECT_EQ(1, SelectedRow(page));
        steps.push_back(TabTitles());

        Script("when message box: answer 7\nwhen message box: answer 6\n");
        SelectRow(page, 0);
        ce::agent::Click(page, IDC_DELETE_TAB);
        steps.push_back(TabTitles());
        ce::agent::Click(page, IDC_DELETE_TAB);
        steps.push_back(TabTitles());
    });
    EXPECT_EQ(1, result);
    using T = std::vector<std::wstring>;
    ASSERT_EQ(7u, steps.size());
    EXPECT_EQ((T{L"Work", L"Home", L"Games"}), steps[0]);
    EXPECT_EQ((T{L"Work", L"Home", L"Games"}), steps[1]);
    EXPECT_EQ((T{L"Work", L"Home", L"Games", L"Mine"}), steps[2]);
    EXPECT_EQ((T{L"Work", L"House", L"Games", L"Mine"}), steps[3]);
    EXPECT_EQ((T{L"House", L"Work", L"Games", L"Mine"}), steps[4]);
    EXPECT_EQ((T{L"House", L"Work", L"Games", L"Mine"}), steps[5]) << "answered No";
    EXPECT_EQ((T{L"Work", L"Games", L"Mine"}), steps[6]);
    EXPECT_NE(std::string::npos,
              testkit::ReadBytes(m_log).find("message box\tAre you sure you want to delete the House tab?"));
    EXPECT_EQ(62u, TabLook(1).first) << "the Games icon";
    CLauncherSettings read;
    ASSERT_TRUE(read.OpenTab(1));
    BYTE icon;
    DWORD kind;
    POINT at;
    EXPECT_TRUE(read.ReadLinkIcon(0, icon, kind, at)) << "the Games set's links";
    ASSERT_TRUE(read.OpenTab(2));
    EXPECT_FALSE(read.ReadLinkIcon(0, icon, kind, at)) << "a plain link tab is empty";
    read.Close();
    EXPECT_EQ(1u, Option(L"Updated"));
}

// Opened where the launcher never ran (the power panel's Settings on a
// device whose Today screen has not shown it), the tabs page lists the tabs
// the launcher's first start makes, rather than an empty list, and starts
// none of their hosted items (no window would hold them); the set is stored
// on OK, or before the first edit of it, and Cancel leaves the store as it
// was. With tabs stored it lists those and writes none.
TEST_F(Options, TheTabsPageListsTheFirstStartsTabsWhereNoneAreStored)
{
    RemoveOutsideItems();
    ASSERT_TRUE(InstallTodayDouble(L"Findel.dll", L"\\Windows\\Findel.dll"));
    ASSERT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320)));
    auto itemsStarted = [] {
        size_t n = 0;
        for (const std::string& line : testkit::DeviceEvents("today item"))
            n += line.find("Findel\tcreated") != std::string::npos;
        return n;
    };
    using T = std::vector<std::wstring>;
    const T firstStart = {L"Apps", L"Docs", L"Games", L"Findel", L"Owner Information", L"Settings", L"Tasks"};
    T added = firstStart;
    added.push_back(L"Mine");
    struct Case {
        const char* what;
        T before;
        bool addTab;
        INT_PTR close;
        T listed, stored;
    } const cases[] = {
        {"no tab, Cancel", {}, false, IDCANCEL, firstStart, {}},
        {"no tab, OK", {}, false, IDOK, firstStart, firstStart},
        {"no tab, a tab added, Cancel", {}, true, IDCANCEL, firstStart, added},
        {"one tab, OK", {L"Work"}, false, IDOK, {L"Work"}, {L"Work"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        for (const std::wstring& title : c.before)
            CLauncherSettings().AppendTab(title.c_str(), 5, 1, 0, nullptr);
        Values before = Snapshot();
        size_t started = itemsStarted();
        T listed;
        INT_PTR result = RunOptions(
            [&](COptionsDlg& options, HWND) {
                HWND list = GetDlgItem(options.m_hPages[0], IDC_TAB_LIST);
                for (int row = 0; row < ListView_GetItemCount(list); ++row) {
                    wchar_t title[256] = L"";
                    ListView_GetItemText(list, row, 1, title, 256);
                    listed.push_back(title);
                }
                EXPECT_EQ(std::vector<std::wstring>(), ChangedSince(before))
                    << "nothing is written while the page shows";
                if (c.addTab) {
                    AnswerTabEditor(0, L"Mine");
                    ce::agent::Click(options.m_hPages[0], IDC_ADD_TAB);
                }
            },
            c.close);
        EXPECT_EQ(0, result) << "no option changed";
        EXPECT_EQ(c.listed, listed);
        EXPECT_EQ(c.stored, TabTitles());
        if (c.stored == c.before) {
            EXPECT_EQ(std::vector<std::wstring>(), ChangedSince(before)) << "the store is as it was";
        }
        EXPECT_EQ(started, itemsStarted()) << "no hosted item was started";
    }
    RemoveOutsideItems();
}

TEST_F(Options, TheTabEditorListsHostableTodayItemsOnly)
{
    HKEY items;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Today\\Items", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &items, nullptr);
    const struct {
        const wchar_t* name;
        const wchar_t* dll;
    } keys[] = {{L"Zemlo", L"\\Windows\\Zemlo.dll"},
                {L"\"Calendar\"", L"\\Windows\\calendar.dll"},
                {L"Linkstrip", L"\\Windows\\Linkstrip.dll"},
                {L"Nolibrary", nullptr}};
    for (const auto& k : keys) {
        HKEY key;
        RegCreateKeyExW(items, k.name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (k.dll)
            RegWriteString(key, L"DLL", k.dll);
        RegCloseKey(key);
    }
    std::vector<std::wstring> entries;
    When(IDD_TAB_EDIT, [&](HWND dlg) {
        HWND combo = GetDlgItem(dlg, IDC_TAB_TYPE);
        int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            wchar_t text[256] = L"";
            SendMessageW(combo, CB_GETLBTEXT, i, (LPARAM)text);
            entries.push_back(text);
        }
        ce::agent::SelectCombo(dlg, IDC_TAB_TYPE, count - 1);
        SendMessageW(dlg, WM_COMMAND, IDM_TAB_EDIT_OK, 0);
    });
    CTabEditDlg editor;
    EXPECT_EQ(1, editor.Run(nullptr, nullptr, 255, TRUE, TabTypeLinks, nullptr));
    for (const auto& k : keys)
        RegDeleteKeyW(items, k.name);
    RegCloseKey(items);
    EXPECT_EQ(
        (std::vector<std::wstring>{L"Links", L"Links - Default Apps", L"Links - Default Docs", L"Links - Default Games",
                                   L"Links - Default Settings", L"Owner Information", L"Tasks", L"Zemlo"}),
        entries);
    EXPECT_STREQ(L"Zemlo", editor.m_pszName);
    EXPECT_EQ(DWORD(TabTypeHosted), editor.m_dwType);
    EXPECT_EQ(26, editor.m_nIcon);
    EXPECT_STREQ(L"\\Windows\\Zemlo.dll", editor.m_pszPluginPath);

    // Escape keeps nothing.
    AnswerTabEditor(0, L"Typed", IDCANCEL);
    CTabEditDlg cancelled;
    EXPECT_EQ(0, cancelled.Run(nullptr, nullptr, 255, TRUE, TabTypeLinks, nullptr));
}

TEST_F(Options, TheTabsPageRefusesA21stTabBeforeTheEditorOpens)
{
    CLauncherSettings settings;
    for (int i = 0; i < CTabBar::kMaxTabs; ++i)
        settings.AppendTab((L"T" + std::to_wstring(i)).c_str(), 5, 1, 0, nullptr);
    settings.Close();
    bool editor = false;
    When(IDD_TAB_EDIT, [&](HWND dlg) {
        editor = true;
        ce::agent::EndWith(dlg, 0);
    });
    Script("when message box: answer 1\n");
    RunOptions([&](COptionsDlg& options, HWND) { ce::agent::Click(options.m_hPages[0], IDC_ADD_TAB); });
    EXPECT_FALSE(editor);
    EXPECT_NE(std::string::npos,
              testkit::ReadBytes(m_log).find("message box\tThe launcher holds no more than 20 tabs"));
    EXPECT_EQ(int(CTabBar::kMaxTabs), CLauncherSettings().CountTabs());
}

// ------------------------------------------------------------ link dialog

namespace {

// The links combo's entries: text and item data.
std::vector<std::pair<std::wstring, LRESULT>> LinkEntries(HWND dlg)
{
    std::vector<std::pair<std::wstring, LRESULT>> entries;
    HWND combo = GetDlgItem(dlg, IDC_LINK_LIST);
    int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        SendMessageW(combo, CB_GETLBTEXT, i, (LPARAM)text);
        entries.emplace_back(text, SendMessageW(combo, CB_GETITEMDATA, i, 0));
    }
    return entries;
}

std::wstring ItemText(HWND dlg, int id)
{
    wchar_t text[256] = L"";
    GetDlgItemTextW(dlg, id, text, 256);
    return text;
}

}  // namespace

TEST_F(Options, TheLinkDialogFillsEachEntryAndTurnsIntoTheDateLink)
{
    CLinkEditDlg dlg;
    std::vector<std::pair<std::wstring, LRESULT>> entries;
    int filled = 0, wrong = 0;
    bool datesDisabled = false, ordinaryMadeSmall = false;
    When(IDD_LINK_EDIT, [&](HWND h) {
        entries = LinkEntries(h);
        for (int i = 0; i < (int)entries.size(); ++i) {
            if (entries[i].second == LINK_ENTRY_DATE)
                continue;
            ce::agent::SelectCombo(h, IDC_LINK_LIST, i);
            ++filled;
            if (ItemText(h, IDC_LINK_NAME) != entries[i].first)
                ++wrong;
        }
        ordinaryMadeSmall = dlg.m_dwKind == LinkKindSmall;
        for (int i = 0; i < (int)entries.size(); ++i)
            if (entries[i].second == LINK_ENTRY_DATE)
                ce::agent::SelectCombo(h, IDC_LINK_LIST, i);
        datesDisabled = !IsWindowEnabled(GetDlgItem(h, IDC_LINK_PATH)) &&
                        !IsWindowEnabled(GetDlgItem(h, IDC_LINK_NAME)) &&
                        !IsWindowEnabled(GetDlgItem(h, IDC_CHANGE_ICON));
        SendMessageW(h, WM_COMMAND, IDM_TAB_EDIT_OK, 0);
    });
    // Edited from the date link, so choosing a program turns it into a small icon.
    ASSERT_EQ(1, dlg.Run(nullptr, nullptr, nullptr, nullptr, 255, LinkKindDate));
    ASSERT_GT(entries.size(), 5u) << "the table offers its links";
    int dates = 0;
    for (const auto& e : entries)
        if (e.second == LINK_ENTRY_DATE) {
            ++dates;
            EXPECT_EQ(CLinkEditDlg::DateText(), e.first);
        }
    EXPECT_EQ(1, dates);
    EXPECT_GT(filled, 0);
    EXPECT_EQ(0, wrong) << "an entry filled in another entry's link";
    EXPECT_TRUE(ordinaryMadeSmall);
    EXPECT_TRUE(datesDisabled);
    // The date link is accepted without a path.
    EXPECT_EQ(DWORD(LinkKindDate), dlg.m_dwKind);
    EXPECT_EQ(255, dlg.m_nIcon);
    EXPECT_STREQ(CLinkEditDlg::DateText().c_str(), dlg.m_pszName);
    EXPECT_STREQ(L"", dlg.m_pszPath);
}

TEST_F(Options, TheLinkDialogRefusesALinkWithoutAPath)
{
    struct Case {
        const wchar_t* path;
        int key;
        INT_PTR result;
    } const cases[] = {{L"", IDM_TAB_EDIT_OK, 0},
                       {L"\\Windows\\notes.exe", IDM_TAB_EDIT_OK, 1},
                       {L"\\Windows\\notes.exe", IDM_TAB_EDIT_CANCEL, 0},
                       {L"\\Windows\\notes.exe", IDCANCEL, 0}};
    for (const Case& c : cases) {
        CLinkEditDlg dlg;
        When(IDD_LINK_EDIT, [&](HWND h) {
            ce::agent::SetText(h, IDC_LINK_PATH, c.path);
            ce::agent::SetText(h, IDC_LINK_NAME, L"Notes");
            SendMessageW(h, WM_COMMAND, c.key, 0);
        });
        EXPECT_EQ(c.result, dlg.Run(nullptr, L"Old", L"\\Windows\\old.exe", nullptr, 3, LinkKindSmall)) << c.key;
        if (c.result == 1) {
            EXPECT_STREQ(L"Notes", dlg.m_pszName);
            EXPECT_STREQ(c.path, dlg.m_pszPath);
        }
    }
}

TEST_F(Options, TheIconChooserReturnsTheStripIndexOfThePick)
{
    struct Case {
        const wchar_t* program;
        int pick;  // -1 nothing selected
        BYTE result;
    } const cases[] = {{L"\\Windows\\Linkstrip.dll", 5, 4},
                       {L"\\Windows\\Linkstrip.dll", 0, 255},
                       {nullptr, 5, 5},
                       {nullptr, -1, 255}};
    for (const Case& c : cases) {
        CIconChooserDlg chooser;
        bool own = false;
        When(IDD_ICON_CHOOSER, [&](HWND h) {
            own = chooser.m_hProgramIcon != nullptr;
            if (c.pick >= 0) {
                SelectRow(h, c.pick);
            } else {
                LVITEMW none = {};
                none.stateMask = LVIS_SELECTED;
                SendDlgItemMessageW(h, IDC_TAB_LIST, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
            }
            SendMessageW(h, WM_COMMAND, IDOK, 0);
        });
        BYTE result = chooser.Choose(nullptr, 7, c.program, nullptr);
        if (c.program && !own)
            continue;  // a program without an icon offers the strip alone
        EXPECT_EQ(c.result, result) << (c.program ? "with" : "without") << " program, pick " << c.pick;
    }
    // Cancelled: the icon it was given.
    CIconChooserDlg chooser;
    When(IDD_ICON_CHOOSER, [&](HWND h) { SendMessageW(h, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(7, chooser.Choose(nullptr, 7, nullptr, nullptr));
}

TEST_F(Options, AddIconPutsTheDialogsLinkIntoTheGridAndItsKey)
{
    CLauncherSettings().AppendTab(L"Work", 5, 1, 0, nullptr);
    CTabItem::SetLinkEditor(CLinkEditDlg::EditLink);
    CTabItem tab(LauncherShared().m_settings);
    ASSERT_EQ(1, tab.Initialise(0, TAB_KIND_FROM_REGISTRY, nullptr, POINT{0, 20}, nullptr, nullptr, 3));
    int before = tab.LinkCount();
    When(IDD_LINK_EDIT, [&](HWND h) {
        ce::agent::SetText(h, IDC_LINK_NAME, L"Notes");
        ce::agent::SetText(h, IDC_LINK_PATH, L"\\Windows\\notes.exe");
        SendMessageW(h, WM_COMMAND, IDM_TAB_EDIT_OK, 0);
    });
    tab.OnLinkCommand(nullptr, IDM_LINK_ADD_ICON);
    ASSERT_EQ(before + 1, tab.LinkCount());
    CLauncherSettings settings;
    ASSERT_TRUE(settings.OpenTab(0));
    wchar_t name[256] = L"", path[256] = L"", parameters[256] = L"";
    EXPECT_TRUE(settings.ReadLink(before, name, path, parameters));
    settings.Close();
    EXPECT_STREQ(L"Notes", name);
    EXPECT_STREQ(L"\\Windows\\notes.exe", path);
}
