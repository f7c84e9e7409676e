// Gridwatt.dll as the power panel drives it: which kinds make pages, which
// page PwrDestroy ends, and what each page writes when the user changes it.
#include "GridwattResource.h"
#include "LauncherResource.h"
#include "LauncherSettings.h"
#include "saved_registry.h"

#include "ce/agent.h"

#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

const wchar_t kShellKey[] = L"SOFTWARE\\Microsoft\\Shell";
const wchar_t kGweKey[] = L"SYSTEM\\GWE";
const wchar_t* const kFontKeys[] = {L"SYSTEM\\GDI\\SYSFNT", L"SYSTEM\\GWE\\Menu\\BarFnt", L"SYSTEM\\GWE\\Menu\\PopFnt",
                                    L"SYSTEM\\GWE\\OOMFnt"};
const wchar_t kLowBatteryKey[] = L"ControlPanel\\Notifications\\{A877D663-239C-47a7-9304-0D347F580408}";
const wchar_t kTodayItemsKey[] = L"SOFTWARE\\Microsoft\\Today\\Items";
const wchar_t kAboutUrlsKey[] = L"Software\\Microsoft\\Internet Explorer\\AboutURLs";
const int kClean = 2, kAdjust = 3, kAlert = 4;

typedef HWND(WINAPI* CreateFn)(HWND, int);
typedef int(WINAPI* PlainFn)();

// The value's bytes; false when the key or value is missing.
bool ReadValue(HKEY root, const std::wstring& key, const wchar_t* name, void* data, DWORD size)
{
    HKEY k;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    bool read = RegQueryValueExW(k, name, nullptr, nullptr, (BYTE*)data, &size) == ERROR_SUCCESS;
    RegCloseKey(k);
    return read;
}

DWORD ReadDword(HKEY root, const std::wstring& key, const wchar_t* name, DWORD missing = 0xDEAD)
{
    DWORD value = 0;
    return ReadValue(root, key, name, &value, sizeof(value)) ? value : missing;
}

std::wstring ReadText(HKEY root, const std::wstring& key, const wchar_t* name)
{
    wchar_t text[300] = L"";
    return ReadValue(root, key, name, text, sizeof(text) - sizeof(wchar_t)) ? text : L"(none)";
}

void DeleteValue(HKEY root, const std::wstring& key, const wchar_t* name)
{
    HKEY k;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(k, name);
    RegCloseKey(k);
}

void WriteDword(HKEY root, const std::wstring& key, const wchar_t* name, DWORD value)
{
    HKEY k;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    RegSetValueExW(k, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    RegCloseKey(k);
}

void WriteText(HKEY root, const std::wstring& key, const wchar_t* name, const wchar_t* text)
{
    HKEY k;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    RegSetValueExW(k, name, 0, REG_SZ, (const BYTE*)text, (DWORD)(wcslen(text) + 1) * sizeof(wchar_t));
    RegCloseKey(k);
}

std::vector<std::wstring> SubKeys(HKEY root, const wchar_t* key)
{
    std::vector<std::wstring> names;
    HKEY k;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD chars = 256;
        if (RegEnumKeyExW(k, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    RegCloseKey(k);
    return names;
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

class Gridwatt : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        m_saved.Save(HKEY_CURRENT_USER, kShellKey, L"Cleartype");
        m_saved.Save(HKEY_LOCAL_MACHINE, kGweKey, L"Animate");
        for (const wchar_t* key : kFontKeys)
            m_saved.Save(HKEY_LOCAL_MACHINE, key, L"Nm");
        m_saved.Save(HKEY_CURRENT_USER, kLowBatteryKey, L"Options");
        m_saved.Save(HKEY_LOCAL_MACHINE, kShellKey, L"TBOpt");
        m_saved.Save(HKEY_LOCAL_MACHINE, kAboutUrlsKey, L"home");
        for (const std::wstring& item : SubKeys(HKEY_LOCAL_MACHINE, kTodayItemsKey))
            m_saved.Save(HKEY_LOCAL_MACHINE, std::wstring(kTodayItemsKey) + L"\\" + item, L"Order");

        m_hLibrary = LoadLibraryW(L"\\Windows\\Gridwatt.dll");
        ASSERT_NE(m_hLibrary, nullptr);
        m_create = (CreateFn)GetProcAddress(m_hLibrary, "PwrCreate");
        m_destroy = (PlainFn)GetProcAddress(m_hLibrary, "PwrDestroy");
        ASSERT_TRUE(m_create && m_destroy);
        m_hFrame = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 240, 214, nullptr,
                                   nullptr, nullptr, nullptr);
        ce::agent::ListenToMessageBoxes();
        ce::agent::SetDialogListener([this](HWND box, UINT templateId) {
            if (templateId != 0)
                return;
            m_boxes.push_back(BoxText(box));
            testkit::PostClick(box, IDOK);
        });
    }
    void TearDown() override
    {
        ce::agent::SetDialogListener(nullptr);
        DestroyWindow(m_hFrame);
        if (m_hLibrary)
            FreeLibrary(m_hLibrary);
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        for (const wchar_t* item : {L"OvA", L"OvB", L"OvC", L"OvD"})
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(kTodayItemsKey) + L"\\" + item).c_str());
        m_saved.Restore();
    }
    HWND Page(int kind)
    {
        HWND page = m_create(m_hFrame, kind);
        if (page)
            SetWindowPos(page, HWND_TOP, 0, 0, 240, 214, SWP_SHOWWINDOW);
        return page;
    }
    // The panel's own OK and Cancel, which it sends to the page it shows.
    static void Command(HWND page, int id) { testkit::SendCommand(page, id); }
    DWORD Launcher(const wchar_t* name) { return ReadDword(HKEY_CURRENT_USER, LAUNCHER_KEY, name); }

    SavedRegistry m_saved;
    HMODULE m_hLibrary = nullptr;
    CreateFn m_create = nullptr;
    PlainFn m_destroy = nullptr;
    HWND m_hFrame = nullptr;
    std::vector<std::wstring> m_boxes;
};

}  // namespace

TEST_F(Gridwatt, OnlyItsThreeKindsMakePagesAndPwrDestroyEndsTheLastOne)
{
    for (int kind : {0, 1, 5}) {
        EXPECT_EQ(m_create(m_hFrame, kind), nullptr) << kind;
        EXPECT_EQ(m_destroy(), 0) << kind;
    }
    HWND clean = Page(kClean), adjust = Page(kAdjust);
    ASSERT_TRUE(clean && adjust);
    EXPECT_EQ(GetParent(clean), m_hFrame);
    EXPECT_EQ(m_destroy(), 1);
    EXPECT_FALSE(IsWindowVisible(adjust));
    EXPECT_TRUE(IsWindowVisible(clean));
    EXPECT_EQ(Page(kClean), clean) << "one page per kind";
    EXPECT_EQ(m_create(m_hFrame, 0), nullptr);
    EXPECT_EQ(m_destroy(), 0) << "the last kind has no page";
    MSG quit;
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Gridwatt, ConfirmingAPageKeepsTheIconLockAndTellsTheLauncherToReload)
{
    WriteDword(HKEY_CURRENT_USER, LAUNCHER_KEY, L"LockIcons", 1);
    for (int kind : {kClean, kAdjust, kAlert}) {
        DeleteValue(HKEY_CURRENT_USER, LAUNCHER_KEY, L"Updated");
        HWND page = Page(kind);
        ASSERT_NE(page, nullptr) << kind;
        Command(page, IDOK);
        EXPECT_EQ(Launcher(L"LockIcons"), 1u) << kind;
        EXPECT_EQ(Launcher(L"Updated"), 1u) << kind;
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Gridwatt, AdjustPageWritesTheValuesOfEachControl)
{
    WriteDword(HKEY_CURRENT_USER, kShellKey, L"Cleartype", 0);
    WriteDword(HKEY_LOCAL_MACHINE, kGweKey, L"Animate", 0);
    WriteDword(HKEY_CURRENT_USER, kLowBatteryKey, L"Options", 9);
    DeleteValue(HKEY_LOCAL_MACHINE, kShellKey, L"TBOpt");
    HWND page = Page(kAdjust);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ce::agent::ReadControl(page, IDC_TWEAK_TITLE_BAR).text, L"Time") << "no TBOpt reads as 1";
    EXPECT_TRUE(ce::agent::ReadControl(page, IDC_TWEAK_NO_LOW_BATTERY).visible);
    EXPECT_TRUE(ce::agent::CaptureWindow(page, testkit::Artifact(L"ampdeck\\page_502.png")));

    ce::agent::SetCheck(page, IDC_TWEAK_CLEARTYPE, BST_CHECKED);
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kShellKey, L"Cleartype"), 1u);
    ce::agent::SetCheck(page, IDC_TWEAK_ANIMATE, BST_CHECKED);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kGweKey, L"Animate"), 1u);
    ce::agent::SetCheck(page, IDC_TWEAK_NO_LOW_BATTERY, BST_CHECKED);
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kLowBatteryKey, L"Options"), 1u);
    ce::agent::SetCheck(page, IDC_TWEAK_NO_LOW_BATTERY, BST_UNCHECKED);
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kLowBatteryKey, L"Options"), 9u);
    ce::agent::SelectCombo(page, IDC_TWEAK_TITLE_BAR, 3);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kShellKey, L"TBOpt"), 3u);
    ce::agent::SelectCombo(page, IDC_TWEAK_FONT, 0);
    std::wstring face = ce::agent::ReadControl(page, IDC_TWEAK_FONT).text;
    ASSERT_FALSE(face.empty());
    for (const wchar_t* key : kFontKeys)
        EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, key, L"Nm"), face) << testkit::Utf8(key);

    ce::agent::SetText(page, IDC_TWEAK_HOME_PAGE, L"http://home.invalid/start");
    testkit::Click(page, IDC_TOOL_UPDATE);
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kAboutUrlsKey, L"home"), L"http://home.invalid/start");
    ASSERT_EQ(m_boxes.size(), 1u) << "the soft reset is asked for";
    EXPECT_THAT(testkit::Utf8(m_boxes[0]), ::testing::HasSubstr("soft reset"));
    EXPECT_TRUE(IsWindowVisible(page)) << "Update keeps the page";
}

TEST_F(Gridwatt, OnlySettingsThatNeedASoftResetAskForOne)
{
    WriteDword(HKEY_CURRENT_USER, kLowBatteryKey, L"Options", 9);
    HWND page = Page(kAdjust);
    ce::agent::SetCheck(page, IDC_TWEAK_NO_LOW_BATTERY, BST_CHECKED);
    ce::agent::SetText(page, IDC_TWEAK_HOME_PAGE, L"http://other.invalid/");
    Command(page, IDOK);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kAboutUrlsKey, L"home"), L"http://other.invalid/");

    // The page shown again starts without a pending reset.
    ASSERT_EQ(Page(kAdjust), page);
    Command(page, IDOK);
    EXPECT_TRUE(m_boxes.empty());
    ce::agent::SetCheck(page, IDC_TWEAK_ANIMATE, BST_CHECKED);
    Command(page, IDOK);
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(Gridwatt, TodayItemsAreRenumberedInTheirOrder)
{
    // The seeded items leave the renumbering to the test's own.
    for (const std::wstring& item : SubKeys(HKEY_LOCAL_MACHINE, kTodayItemsKey))
        DeleteValue(HKEY_LOCAL_MACHINE, std::wstring(kTodayItemsKey) + L"\\" + item, L"Order");
    const std::wstring items = kTodayItemsKey;
    WriteDword(HKEY_LOCAL_MACHINE, items + L"\\OvA", L"Order", 5);
    WriteDword(HKEY_LOCAL_MACHINE, items + L"\\OvB", L"Order", 5);
    WriteDword(HKEY_LOCAL_MACHINE, items + L"\\OvC", L"Order", 30);
    WriteText(HKEY_LOCAL_MACHINE, items + L"\\OvD", L"DLL", L"none.dll");
    HWND page = Page(kAdjust);
    ce::agent::SetCheck(page, IDC_TWEAK_TODAY_ORDER, BST_CHECKED);
    Command(page, IDOK);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, items + L"\\OvA", L"Order"), 10u);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, items + L"\\OvB", L"Order"), 20u);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, items + L"\\OvC", L"Order"), 30u);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, items + L"\\OvD", L"Order"), 0xDEADu) << "no order, none given";
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(Gridwatt, CleanPageReportsWhatItDeleted)
{
    CreateDirectoryW(L"\\Temp", nullptr);
    ASSERT_TRUE(testkit::WriteBytes(L"\\Temp\\page.tmp", std::string(3000, 'x')));
    WriteDword(HKEY_CURRENT_USER, LAUNCHER_KEY, L"CT", 1);
    WriteDword(HKEY_CURRENT_USER, LAUNCHER_KEY, L"CC", 0);
    WriteDword(HKEY_CURRENT_USER, LAUNCHER_KEY, L"CTIF", 0);
    HWND page = Page(kClean);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ce::agent::ReadControl(page, IDC_CLEAN_TEMP).check, BST_CHECKED);
    EXPECT_EQ(ce::agent::ReadControl(page, IDC_CLEAN_COOKIES).check, BST_UNCHECKED);
    EXPECT_TRUE(ce::agent::CaptureWindow(page, testkit::Artifact(L"ampdeck\\page_501.png")));
    ce::agent::SetCheck(page, IDC_CLEAN_HOURLY, BST_CHECKED);
    EXPECT_EQ(Launcher(L"AC"), 1u);
    testkit::Click(page, IDC_CLEAN_NOW);
    EXPECT_THAT(m_boxes, ::testing::ElementsAre(L"Deleted 1 file - a total of 2 KB."));
    EXPECT_FALSE(testkit::FileExists(L"\\Temp\\page.tmp"));
    EXPECT_TRUE(IsWindowVisible(page)) << "the page stays in the panel after its message";
    EXPECT_EQ(Page(kClean), page);
}

TEST_F(Gridwatt, AlertPageListsTheDevicesSoundsAndStoresItsChoices)
{
    const wchar_t* sounds[] = {L"\\Windows\\OvZeta.wav", L"\\Windows\\OvTone.two.wav", L"\\Windows\\OvAlpha.wav"};
    for (const wchar_t* sound : sounds)
        ASSERT_TRUE(testkit::WriteBytes(sound, "RIFF"));
    WriteText(HKEY_CURRENT_USER, LAUNCHER_KEY, L"NWC", L"ovzeta");
    WriteText(HKEY_CURRENT_USER, LAUNCHER_KEY, L"NWT", L"OvTone");
    WriteText(HKEY_CURRENT_USER, LAUNCHER_KEY, L"NWL", L"NoSuchSound");
    WriteDword(HKEY_CURRENT_USER, LAUNCHER_KEY, L"NV", 2);
    WriteDword(HKEY_CURRENT_USER, LAUNCHER_KEY, L"NT1", 75);
    WriteDword(HKEY_CURRENT_USER, LAUNCHER_KEY, L"NT2", 5);
    WriteDword(HKEY_CURRENT_USER, LAUNCHER_KEY, L"NT3", 30);
    HWND page = Page(kAlert);
    ASSERT_NE(page, nullptr);
    HWND calendar = GetDlgItem(page, IDC_ALERT_CALENDAR_SOUND);
    std::vector<std::wstring> listed;
    for (int i = 0; i < (int)SendMessageW(calendar, CB_GETCOUNT, 0, 0); ++i) {
        wchar_t text[64] = L"";
        SendMessageW(calendar, CB_GETLBTEXT, i, (LPARAM)text);
        if (!wcsncmp(text, L"Ov", 2))
            listed.push_back(text);
    }
    EXPECT_THAT(listed, ::testing::ElementsAre(L"OvAlpha", L"OvTone", L"OvZeta")) << "sorted, cut at the first dot";
    EXPECT_EQ(ce::agent::ReadControl(page, IDC_ALERT_CALENDAR_SOUND).text, L"OvZeta");
    EXPECT_EQ(ce::agent::ReadControl(page, IDC_ALERT_TASK_SOUND).text, L"OvTone");
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_ALERT_ALARM_SOUND, CB_GETCURSEL, 0, 0), 0) << "no match keeps the first";
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_ALERT_PLAY_SECONDS, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(ce::agent::ReadControl(page, IDC_ALERT_VOLUME).text, L"Maximum");
    EXPECT_TRUE(ce::agent::CaptureWindow(page, testkit::Artifact(L"ampdeck\\page_504.png")));

    ce::agent::SelectCombo(page, IDC_ALERT_VOLUME, 3);
    ce::agent::SelectCombo(page, IDC_ALERT_REPEAT_MINUTES, 10);
    ce::agent::SetCheck(page, IDC_ALERT_ENABLE, BST_UNCHECKED);
    testkit::Click(page, IDC_TOOL_UPDATE);
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, LAUNCHER_KEY, L"NWC"), L"OvZeta");
    EXPECT_EQ(Launcher(L"NV"), 3u);
    EXPECT_EQ(Launcher(L"NT1"), 0u) << "nothing selected stores 0";
    EXPECT_EQ(Launcher(L"NT2"), 10u);
    EXPECT_EQ(Launcher(L"NT3"), 30u);
    EXPECT_EQ(Launcher(L"NT"), 0u);
    EXPECT_TRUE(IsWindowVisible(page)) << "Update stores the page and shows it again";
    EXPECT_EQ(m_destroy(), 0) << "a stored alert page is not ended again";

    // Cancel stores the page like OK.
    page = Page(kAlert);
    ce::agent::SetCheck(page, IDC_ALERT_ENABLE, BST_CHECKED);
    Command(page, IDCANCEL);
    EXPECT_EQ(Launcher(L"NT"), 1u);
    for (const wchar_t* sound : sounds)
        DeleteFileW(sound);
}

TEST_F(Gridwatt, EachLanguageGetsItsTranslatedPagesAndCleanerTexts)
{
    const wchar_t kLocaleKey[] = L"SOFTWARE\\Nexalor\\QLX";
    m_saved.Save(HKEY_CURRENT_USER, kLocaleKey, L"Locale");
    struct Case {
        DWORD language;
        std::wstring temporary, animate, whenMuted, oneFile;
    } cases[] = {
        {9, L"Temporary files", L"Animate window creation", L"Play sound when muted",
         L"Deleted 1 file - a total of 2 KB."},
        {3, L"Fitxers temporals", L"Anima la creaci\u00f3 de finestres", L"Sona tamb\u00e9 en silenci",
         L"1 fitxer esborrat - en total 2 KB."},
        {4, L"\u66ab\u5b58\u6a94\u6848", L"\u958b\u555f\u8996\u7a97\u6642\u986f\u793a\u52d5\u756b",
         L"\u975c\u97f3\u6642\u4ecd\u64ad\u653e\u97f3\u6548", L"\u5df2\u522a\u9664 1 \u500b\u6a94\u6848\uff0c\u5171 2 KB\u3002"},
        {7, L"Tempor\u00e4re Dateien", L"Fenster\u00f6ffnung animieren", L"Auch bei Stummschaltung",
         L"1 Datei gel\u00f6scht - insgesamt 2 KB."},
        {10, L"Archivos temporales", L"Animar apertura de ventanas", L"Sonar aunque est\u00e9 en silencio",
         L"1 archivo eliminado - en total 2 KB."},
        {12, L"Fichiers temporaires", L"Animer l'ouverture des fen\u00eatres", L"Son m\u00eame en mode muet",
         L"1 fichier supprim\u00e9 - au total 2 Ko."},
        {16, L"File temporanei", L"Anima l'apertura delle finestre", L"Suona anche in silenzioso",
         L"1 file eliminato - in totale 2 KB."},
    };
    CreateDirectoryW(L"\\Temp", nullptr);
    WriteDword(HKEY_CURRENT_USER, LAUNCHER_KEY, L"CC", 0);
    WriteDword(HKEY_CURRENT_USER, LAUNCHER_KEY, L"CTIF", 0);
    for (const Case& c : cases) {
        WriteDword(HKEY_CURRENT_USER, kLocaleKey, L"Locale", c.language);
        // The library takes its language when it loads.
        DestroyWindow(m_hFrame);
        FreeLibrary(m_hLibrary);
        m_hLibrary = LoadLibraryW(L"\\Windows\\Gridwatt.dll");
        ASSERT_NE(m_hLibrary, nullptr);
        m_create = (CreateFn)GetProcAddress(m_hLibrary, "PwrCreate");
        m_destroy = (PlainFn)GetProcAddress(m_hLibrary, "PwrDestroy");
        m_hFrame = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 240, 214, nullptr,
                                   nullptr, nullptr, nullptr);

        HWND adjust = Page(kAdjust), alert = Page(kAlert);
        ASSERT_TRUE(adjust && alert) << c.language;
        EXPECT_EQ(ce::agent::ReadControl(adjust, IDC_TWEAK_ANIMATE).text, c.animate) << c.language;
        EXPECT_EQ(ce::agent::ReadControl(alert, IDC_ALERT_WHEN_MUTED).text, c.whenMuted) << c.language;
        EXPECT_EQ(SendDlgItemMessageW(alert, IDC_ALERT_STOP_MINUTES, CB_GETCOUNT, 0, 0), 121) << c.language;
        // The lists filled from the string table speak the page's language too.
        wchar_t expected[64] = L"", shown[64] = L"";
        UINT first = c.language == 9 ? IDS_TITLE_BAR_NOTHING : IDS_TITLE_BAR_NOTHING + 1000 * c.language;
        ASSERT_GT(LoadStringW(m_hLibrary, first, expected, 64), 0) << c.language;
        SendDlgItemMessageW(adjust, IDC_TWEAK_TITLE_BAR, CB_GETLBTEXT, 0, (LPARAM)shown);
        EXPECT_STREQ(shown, expected) << c.language;
        // A person checks that the longer texts still fit their controls.
        const std::wstring suffix = L"_lang" + std::to_wstring(c.language) + L".png";
        EXPECT_TRUE(ce::agent::CaptureWindow(adjust, testkit::Artifact((L"ampdeck\\page_502" + suffix).c_str())));
        EXPECT_TRUE(ce::agent::CaptureWindow(alert, testkit::Artifact((L"ampdeck\\page_504" + suffix).c_str())));

        ASSERT_TRUE(testkit::WriteBytes(L"\\Temp\\page.tmp", std::string(3000, 'x')));
        WriteDword(HKEY_CURRENT_USER, LAUNCHER_KEY, L"CT", 1);
        HWND clean = Page(kClean);
        ASSERT_NE(clean, nullptr) << c.language;
        EXPECT_EQ(ce::agent::ReadControl(clean, IDC_CLEAN_TEMP).text, c.temporary) << c.language;
        EXPECT_EQ(ce::agent::ReadControl(clean, IDC_CLEAN_TEMP).check, BST_CHECKED) << c.language;
        EXPECT_TRUE(ce::agent::CaptureWindow(clean, testkit::Artifact((L"ampdeck\\page_501" + suffix).c_str())));
        m_boxes.clear();
        testkit::Click(clean, IDC_CLEAN_NOW);
        EXPECT_THAT(m_boxes, ::testing::ElementsAre(c.oneFile)) << c.language;
        EXPECT_FALSE(testkit::FileExists(L"\\Temp\\page.tmp")) << c.language;
    }
}
