// The settings dialog driven as a user would, through the agent: the
// validation messages, the change bits handed on, what a save writes (and
// that no edit writes nothing), and the pages in each language.
#include "HoralumeResource.h"
#include "WorldTimeCore.h"
#include "WorldTimeSettingsDlg.h"
#include "worldtime_fixture.h"

#include "ce/agent.h"

#include "testkit/clicks.h"
#include "testkit/pump.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const char kCities[] =
    "0194|1|120|26|85|44|UKXX0085|London|Ldn|United Kingdom|Thames|Greenwich|Lines|GBP|Pound|Info A||Info C|\r\n"
    "10001|0|71|33|35|1|USNY0996|New York||United States|||||USD|US dollar||||\r\n"
    "0183|0|213|36|235|81|JAXX0085|Tokyo||Japan|||||JPY|Yen||||\r\n";

const wchar_t kLocaleKey[] = L"SOFTWARE\\Nexalor\\QLX";

using Values = std::map<std::wstring, std::vector<BYTE>>;

Values Snapshot(HKEY root, const wchar_t* path)
{
    Values values;
    HKEY key;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        BYTE data[4096];
        DWORD chars = 256, size = sizeof(data), type = 0;
        if (RegEnumValueW(key, i, name, &chars, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        values[name] = std::vector<BYTE>(data, data + size);
    }
    RegCloseKey(key);
    return values;
}

DWORD Updated()
{
    HKEY key;
    DWORD value = 0, size = sizeof(value);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, WORLDTIME_UPDATED_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    if (RegQueryValueExW(key, WORLDTIME_UPDATED_VALUE, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
        ERROR_SUCCESS)
        value = 0;
    RegCloseKey(key);
    return value;
}

// The texts of a message box's statics.
std::wstring BoxText(HWND box)
{
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = L"", t[400] = L"";
        GetClassNameW(child, cls, 16);
        if (!lstrcmpiW(cls, L"Static") && GetWindowTextW(child, t, 400) > 0)
            text += t;
    }
    return text;
}

std::vector<std::wstring> Items(HWND page, int id)
{
    std::vector<std::wstring> items;
    HWND list = GetDlgItem(page, id);
    int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = L"";
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// The index of the item that holds a datum.
int IndexOf(HWND page, int id, DWORD data)
{
    HWND list = GetDlgItem(page, id);
    int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (static_cast<DWORD>(SendMessageW(list, CB_GETITEMDATA, i, 0)) == data)
            return i;
    return -1;
}

class SettingsDialog : public WorldTimeCities {
protected:
    void SetUp() override
    {
        WorldTimeCities::SetUp();
        RegDeleteKeyW(HKEY_CURRENT_USER, WORLDTIME_UPDATED_KEY);
        RegDeleteKeyW(HKEY_CURRENT_USER, kLocaleKey);
        WriteCityFile(kCities);
        Select(194, 10001, 183, 0);
        CWorldTimeSettings settings(true);
        settings.SetDownloadFrequency(0);
        settings.SetConnectWhenDocked(false);
        CWorldTimeCore* core = CWorldTimeCore::CreateInstance();
        ASSERT_TRUE(core);
        // Its first download reads the key when it runs: it has to be over first.
        ASSERT_TRUE(testkit::PumpUntil([&] { return !core->IsDownloading(); }));
        // The stored choices the dialog starts from.
        settings.SetDownloadFrequency(8);
        settings.SetConnectWhenDocked(true);
        settings.SetAwakeHours(7, 22);
        settings.SetWorkHours(9, 17);
        settings.WriteDword(L"Forecast0", 1);
        ce::agent::ListenToMessageBoxes();
        ce::agent::SetDialogListener([this](HWND dlg, UINT id) {
            if (id == 0) {
                m_boxes.push_back(BoxText(dlg));
                int answer = m_answers.empty() ? IDCANCEL : m_answers.front();
                m_bKept = answer == IDRETRY || answer == IDNO;
                if (!m_answers.empty())
                    m_answers.erase(m_answers.begin());
                // The box's own button: a box without it fails the test.
                testkit::PostClick(dlg, answer);
            } else if (id == IDD_WORLDTIME_SETTINGS && m_act) {
                auto act = m_act;
                m_act = nullptr;
                act(CWorldTimeSettingsDlg::GetInstance());
            }
        });
    }
    void TearDown() override
    {
        ce::agent::SetDialogListener(nullptr);
        RegDeleteKeyW(HKEY_CURRENT_USER, WORLDTIME_UPDATED_KEY);
        RegDeleteKeyW(HKEY_CURRENT_USER, kLocaleKey);
        WorldTimeCities::TearDown();
    }
    // Runs the dialog; `act` edits it when it appears, then presses OK, and
    // each message box gets the next of `answers` (Cancel when none is left).
    INT_PTR Run(std::function<void(HWND cities, HWND other)> edit, std::vector<int> answers = {})
    {
        m_answers = answers;
        m_boxes.clear();
        m_bKept = false;
        m_act = [this, edit](CWorldTimeSettingsDlg* dlg) {
            ASSERT_TRUE(dlg);
            edit(dlg->m_hPages[WORLDTIME_PAGE_CITIES], dlg->m_hPages[WORLDTIME_PAGE_OTHER]);
            SendMessageW(dlg->m_hDlg, WM_COMMAND, IDOK, 0);
            // A kept dialog (Retry, No) is left with Cancel.
            if (m_bKept)
                SendMessageW(dlg->m_hDlg, WM_COMMAND, IDCANCEL, 0);
        };
        return CWorldTimeSettingsDlg::Run(GetModuleHandleW(nullptr), nullptr);
    }
    // Each case of a table starts from the stored choices again.
    void Fresh()
    {
        TearDown();
        SetUp();
    }
    static Values Key() { return Snapshot(HKEY_CURRENT_USER, WORLDTIME_KEY); }
    static void Choose(HWND page, int id, DWORD data) { ce::agent::SelectCombo(page, id, IndexOf(page, id, data)); }

    std::function<void(CWorldTimeSettingsDlg*)> m_act;
    std::vector<int> m_answers;
    std::vector<std::wstring> m_boxes;
    bool m_bKept = false;
};

}  // namespace

TEST_F(SettingsDialog, InvalidChoicesAreRefusedWithTheirMessageAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(HWND, HWND)> edit;
        std::wstring message;
    } cases[] = {
        {"no city",
         [](HWND cities, HWND) {
             for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i)
                 Choose(cities, IDC_WT_CITY_FIRST + i, 0);
         },
         L"At least one city must be selected."},
        {"awake start = end", [](HWND, HWND other) { Choose(other, IDC_WT_AWAKE_END, 7); },
         L"An invalid range was specified."},
        {"work start after end", [](HWND, HWND other) { Choose(other, IDC_WT_WORK_START, 18); },
         L"An invalid range was specified."},
    };
    Values before = Key();
    for (const Case& c : cases) {
        INT_PTR result = Run(c.edit, {IDRETRY});
        ASSERT_EQ(m_boxes.size(), 1u) << c.what;
        EXPECT_NE(m_boxes[0].find(c.message), std::wstring::npos) << c.what;
        EXPECT_NE(m_boxes[0].find(L"Chose Retry to return to the Settings Dialog"), std::wstring::npos) << c.what;
        EXPECT_EQ(result, IDCANCEL) << c.what << ": Retry keeps the dialog, the Cancel after it ends it";
        EXPECT_EQ(before, Key()) << c.what;
        EXPECT_EQ(Updated(), 0u) << c.what;
    }
    // Cancel in the error box ends the dialog at once.
    INT_PTR result = Run([](HWND, HWND other) { Choose(other, IDC_WT_AWAKE_END, 7); }, {IDCANCEL});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(before, Key());
}

TEST_F(SettingsDialog, WhatASaveWritesAndTheBitsItHandsOn)
{
    struct Case {
        const char* what;
        std::function<void(HWND, HWND)> edit;
        DWORD bits;
        bool written;
    } cases[] = {
        {"no edit", [](HWND, HWND) {}, 0, false},
        {"synchronise now only", [](HWND, HWND other) { ce::agent::SetCheck(other, IDC_WT_SYNC_NOW, BST_CHECKED); },
         WORLDTIME_CHANGED_HOURS | WORLDTIME_CHANGED_DOCKED, false},
        {"hours", [](HWND, HWND other) { Choose(other, IDC_WT_WORK_END, 18); }, WORLDTIME_CHANGED_HOURS, true},
        {"frequency", [](HWND, HWND other) { Choose(other, IDC_WT_FREQUENCY, 3); }, WORLDTIME_CHANGED_FREQUENCY,
         true},
        {"docking", [](HWND, HWND other) { ce::agent::SetCheck(other, IDC_WT_WHEN_DOCKED, BST_UNCHECKED); },
         WORLDTIME_CHANGED_DOCKED, true},
        {"a city", [](HWND cities, HWND) { Choose(cities, IDC_WT_CITY_FIRST + 3, 194); }, WORLDTIME_CHANGED_CITIES,
         true},
    };
    for (const Case& c : cases) {
        Fresh();
        Values before = Key();
        INT_PTR result = Run(c.edit);
        EXPECT_EQ(result, IDOK) << c.what;
        EXPECT_TRUE(m_boxes.empty()) << c.what;
        EXPECT_EQ(CWorldTimeSettingsDlg::LastChanges(), c.bits) << c.what;
        EXPECT_EQ(Updated(), c.written ? 1u : 0u) << c.what;
        if (!c.written) {
            EXPECT_EQ(before, Key()) << c.what << " writes nothing";
        }
    }
}

TEST_F(SettingsDialog, ANewCityWritesAllFourAndDropsTheForecasts)
{
    ASSERT_TRUE(HasValue(L"Forecast0"));
    EXPECT_EQ(Run([](HWND cities, HWND) { Choose(cities, IDC_WT_CITY_FIRST + 1, 183); }), IDOK);
    CITYSEL sel[WORLDTIME_CITY_SLOTS] = {};
    CWorldTimeSettings(true).ReadCities(sel, WORLDTIME_CITY_SLOTS);
    EXPECT_EQ(sel[0].id, 194u);
    EXPECT_EQ(sel[1].id, 183u);
    EXPECT_STREQ(sel[1].code, L"0183");
    EXPECT_EQ(sel[2].id, 183u);
    EXPECT_EQ(sel[3].id, 0u);
    EXPECT_FALSE(HasValue(L"Forecast0"));
}

TEST_F(SettingsDialog, NeverDownloadingAsksFirstUnlessDockingStillDownloads)
{
    struct Case {
        const char* what;
        bool docked;
        int answer;
        size_t boxes;
        INT_PTR result;
        DWORD frequency;
    } cases[] = {
        {"docked", true, 0, 0, IDOK, 0},
        {"not docked, Yes", false, IDYES, 1, IDOK, 0},
        {"not docked, No", false, IDNO, 1, IDCANCEL, 8},
    };
    for (const Case& c : cases) {
        Fresh();
        INT_PTR result = Run(
            [&](HWND, HWND other) {
                Choose(other, IDC_WT_FREQUENCY, 0);
                ce::agent::SetCheck(other, IDC_WT_WHEN_DOCKED, c.docked ? BST_CHECKED : BST_UNCHECKED);
            },
            {c.answer});
        EXPECT_EQ(result, c.result) << c.what;
        ASSERT_EQ(m_boxes.size(), c.boxes) << c.what;
        if (c.boxes) {
            EXPECT_NE(m_boxes[0].find(L"Currency and weather information will not be available."), std::wstring::npos)
                << c.what;
        }
        EXPECT_EQ(CWorldTimeSettings(true).GetDownloadFrequency(), c.frequency) << c.what;
    }
}

TEST_F(SettingsDialog, TheListsTabsAndLabelsShowTheChosenLanguage)
{
    struct Case {
        DWORD language;
        std::wstring never, one, noon, none, cities, other, docked, syncNow, awake, group;
    } cases[] = {
        {9, L"<never>", L" 1 hr", L" 0:00 pm", L"<none>", L"Cities", L"Other", L"Always when docked", L"Synchronize now",
         L"Awake/asleep:", L"Data Synchronization"},
        {3, L"<mai>", L" 1 h", L" 0:00 pm", L"<cap>", L"Ciutats", L"Otro", L"Sempre estant acoblat", L"Synchronize now",
         L"Despert/adormit:", L"Sincronitzaci\u00f3 de les dades"},
        {4, L"<\u6c38\u4e0d>", L" 1 \u5c0f\u6642", L" 0:00 \u4e0b\u5348", L"<\u7a7a\u767d>", L"\u57ce\u5e02",
         L"\u5176\u4ed6", L"\u653e\u5728\u540c\u6b65\u5ea7\u6642\u6c38\u9060\u57f7\u884c",
         L"\u73fe\u5728\u540c\u6b65", L"\u6e05\u9192/\u7761\u8457:", L"\u8cc7\u6599\u540c\u6b65\u5316"},
        {7, L"<nie>", L" 1 St", L" 0:00 pm", L"<keine>", L"St\u00e4dte", L"Anderes", L"Immer wenn in Station",
         L"Synchronisieren Sie jetzt", L"Tag/Nacht:", L"Daten-Synchronisierung"},
        {10, L"<nunca>", L" 1 h", L" 0:00 pm", L"<ninguno>", L"Ciudades", L"Otro", L"Siempre estando acoplado",
         L"Ahora sincronice", L"Dsprto./dormido:", L"Sincronizaci\u00f3n de los datos"},
        {12, L"<jamais>", L" 1 H.", L" 0:00 PM", L"<rien>", L"Villes", L"Autre", L"Toujours une fois connect\u00e9",
         L"Synchronisez maintenant", L"R\u00e9activer/veille:", L"Synchronisation des donn\u00e9es"},
        {16, L"<mai>", L" 1 ora", L" 0:00 pm", L"<nessuno>", L"Citt\u00e0", L"Altro", L"Sempre quando connesso al pc",
         L"Ora sincronizzi", L"Attivo/non attivo:", L"Sincronizzazione Dei Dati"},
        // A language the device has no translation for keeps the English pages.
        {19, L"<never>", L" 1 hr", L" 0:00 pm", L"<none>", L"Cities", L"Other", L"Always when docked",
         L"Synchronize now", L"Awake/asleep:", L"Data Synchronization"},
    };
    for (const Case& c : cases) {
        Fresh();
        HKEY key;
        RegCreateKeyExW(HKEY_CURRENT_USER, kLocaleKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegSetValueExW(key, L"Locale", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.language), sizeof(DWORD));
        RegCloseKey(key);
        std::vector<std::wstring> frequency, hours, city, tabs;
        int selected[3] = {};
        std::wstring docked, syncNow, awake, group;
        m_act = [&](CWorldTimeSettingsDlg* dlg) {
            HWND cities = dlg->m_hPages[WORLDTIME_PAGE_CITIES], other = dlg->m_hPages[WORLDTIME_PAGE_OTHER];
            frequency = Items(other, IDC_WT_FREQUENCY);
            hours = Items(other, IDC_WT_AWAKE_START);
            city = Items(cities, IDC_WT_CITY_FIRST + 3);
            selected[0] = static_cast<int>(SendDlgItemMessageW(other, IDC_WT_FREQUENCY, CB_GETCURSEL, 0, 0));
            selected[1] = static_cast<int>(SendDlgItemMessageW(other, IDC_WT_WORK_END, CB_GETCURSEL, 0, 0));
            selected[2] = static_cast<int>(SendDlgItemMessageW(cities, IDC_WT_CITY_FIRST + 3, CB_GETCURSEL, 0, 0));
            docked = ce::agent::ReadControl(other, IDC_WT_WHEN_DOCKED).text;
            syncNow = ce::agent::ReadControl(other, IDC_WT_SYNC_NOW).text;
            awake = ce::agent::ReadControl(other, IDC_WT_AWAKE_LABEL).text;
            group = ce::agent::ReadControl(other, IDC_WT_SYNC_GROUP).text;
            HWND tabControl = GetDlgItem(dlg->m_hDlg, IDC_WT_TABS);
            for (int i = 0; i < 2; ++i) {
                wchar_t text[64] = L"";
                TCITEMW item = {TCIF_TEXT};
                item.pszText = text;
                item.cchTextMax = 64;
                SendMessageW(tabControl, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
                tabs.push_back(text);
            }
            SendMessageW(dlg->m_hDlg, WM_COMMAND, IDCANCEL, 0);
        };
        EXPECT_EQ(CWorldTimeSettingsDlg::Run(GetModuleHandleW(nullptr), nullptr), IDCANCEL) << c.language;
        ASSERT_EQ(frequency.size(), 25u) << c.language;
        EXPECT_EQ(frequency[0], c.never) << c.language;
        EXPECT_EQ(frequency[1], c.one) << c.language;
        ASSERT_EQ(hours.size(), 24u) << c.language;
        EXPECT_EQ(hours[12], c.noon) << c.language;
        EXPECT_EQ(hours[0].substr(0, 5), L" 0:00") << c.language;
        ASSERT_EQ(city.size(), 4u) << "three cities and the empty choice";
        EXPECT_EQ(city[0], c.none) << c.language;
        EXPECT_EQ(selected[0], 8) << "the stored frequency";
        EXPECT_EQ(selected[1], 17) << "the stored end of work";
        EXPECT_EQ(selected[2], 0) << "an empty slot shows the empty choice";
        EXPECT_EQ(docked, c.docked) << c.language;
        EXPECT_EQ(syncNow, c.syncNow) << c.language;
        EXPECT_EQ(awake, c.awake) << c.language;
        EXPECT_EQ(group, c.group) << c.language;
        EXPECT_EQ(tabs, (std::vector<std::wstring>{c.cities, c.other})) << c.language;
    }
}
