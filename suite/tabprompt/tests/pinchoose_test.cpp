// pinchoose files exactly one link: the pending "Link" goes into the chosen
// link tab at its first free index, and stays pending until it is filed.
#include "TabPromptDlg.h"
#include "TabPromptResource.h"

#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/textfit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const wchar_t kTabKey[] = LAUNCHER_KEY L"\\Tab";

HKEY OpenKey(const std::wstring& path)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

void SetDword(HKEY key, const std::wstring& name, DWORD value)
{
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
}

void SetText(HKEY key, const std::wstring& name, const std::wstring& text)
{
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)((text.size() + 1) * 2));
}

// A tab with links at the given indexes.
void MakeTab(const std::wstring& keyName, DWORD titleType, const std::wstring& title, const std::vector<int>& links)
{
    HKEY key = OpenKey(std::wstring(LAUNCHER_KEY) + L"\\" + keyName);
    ASSERT_TRUE(key);
    SetDword(key, L"TitleType", titleType);
    SetText(key, L"Title", title);
    SetDword(key, L"TitleID", 2);
    for (int i : links) {
        SetText(key, L"Name" + std::to_wstring(i), L"Old" + std::to_wstring(i));
        SetText(key, L"Path" + std::to_wstring(i), L"\\Windows\\old.exe");
        LinkIconRecord icon = {1, {}, 1, 0, 0};
        RegSetValueExW(key, (L"Icon" + std::to_wstring(i)).c_str(), 0, REG_BINARY, (const BYTE*)&icon, sizeof(icon));
    }
    RegCloseKey(key);
}

// One raw value of a key below the launcher's; empty when missing.
std::string Value(const std::wstring& path, const std::wstring& name, DWORD* type = nullptr)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    BYTE data[4096];
    DWORD size = sizeof(data), t = 0;
    LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &t, data, &size);
    RegCloseKey(key);
    if (type)
        *type = t;
    return rc == ERROR_SUCCESS ? std::string((const char*)data, size) : std::string();
}

std::wstring TextValue(const std::wstring& path, const std::wstring& name)
{
    std::string raw = Value(path, name);
    std::wstring text((const wchar_t*)raw.data(), raw.size() / 2);
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

std::string LinkFile(const char* name)
{
    return testkit::ReadBytes(testkit::Env(L"PINCHOOSE_DATA") + L"\\" + testkit::FromUtf8(name));
}

void SetLink(const std::string& bytes, DWORD type = REG_BINARY)
{
    HKEY key = OpenKey(LAUNCHER_KEY);
    RegSetValueExW(key, L"Link", 0, type, (const BYTE*)bytes.data(), (DWORD)bytes.size());
    RegCloseKey(key);
}

// What a run of the dialog showed: the list's tab titles and any messages.
struct DialogRun {
    std::vector<std::wstring> titles;
    std::vector<std::wstring> messages;
};

// Runs the dialog in this process; act gets it once it is open. A message it
// shows is acknowledged, and the dialog is then cancelled.
DialogRun RunDialog(const std::function<void(HWND dlg, HWND list)>& act)
{
    DialogRun run;
    HWND dialog = nullptr;
    ce::agent::SetDialogListener([&](HWND h, UINT templateId) {
        if (templateId == IDD_TABPROMPT) {
            dialog = h;
            HWND list = GetDlgItem(h, IDC_TABPROMPT_LIST);
            run.titles = testkit::ListTexts(list, 1);
            act(h, list);
        } else if (templateId == 0) {
            wchar_t text[512] = L"";
            GetDlgItemTextW(h, 0xFFFF, text, 512);
            run.messages.push_back(text);
            testkit::PostClick(h, IDOK);
            // The dialog has no Cancel button: the key's command.
            testkit::PostCommand(dialog, IDCANCEL);
        }
    });
    CTabPromptDlg dlg;
    EXPECT_EQ(dlg.DoModal(nullptr, GetModuleHandleW(nullptr), IDD_TABPROMPT), 0);
    ce::agent::SetDialogListener(nullptr);
    return run;
}

// Chooses the row of a tab title and taps OK (or Cancel).
std::function<void(HWND, HWND)> Choose(const std::wstring& title, int button = IDOK)
{
    return [title, button](HWND dlg, HWND list) {
        std::vector<std::wstring> titles = testkit::ListTexts(list, 1);
        for (size_t row = 0; row < titles.size(); ++row)
            if (titles[row] == title)
                testkit::SelectRow(list, (int)row);
        testkit::PostCommand(dlg, button);
    };
}

class TabPrompt : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Message boxes reach the listener through the agent.
        SetEnvironmentVariableW(L"CE_AGENT", L"1");
        ce::agent::Reset();
        CTabPromptDlg::RegisterDialogClass(GetModuleHandleW(nullptr));
    }
    static void TearDownTestSuite()
    {
        SetEnvironmentVariableW(L"CE_AGENT", nullptr);
        ce::agent::Reset();
    }
    void SetUp() override
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        MakeTab(L"Tab0", 0, L"Main", {0, 1});
        MakeTab(L"Tab1", 2, L"Owner", {});
        std::vector<int> all;
        for (int i = 0; i < CTabPromptDlg::kMaxLinks; ++i)
            all.push_back(i);
        MakeTab(L"Tab2", 0, L"Full", all);
        MakeTab(L"Tab3", 0, L"Gappy", {0, 1, 2, 4, 5});
        MakeTab(L"TempTab", 0, L"Temporary", {});
        MakeTab(L"Tab3x", 0, L"Stray", {});
        MakeTab(L"Tab-1", 0, L"Negative", {});
        m_link = LinkFile("link.bin");
        ASSERT_EQ(m_link.size(), sizeof(PendingLink));
        SetLink(m_link);
    }
    void TearDown() override { RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY); }

    std::string m_link;
};

}  // namespace

// The close button of the title bar and of message boxes draws its cross as
// a glyph of the symbol font; without the font it reads as the letter "r".
TEST(SymbolFont, IsThereForTheCloseGlyphs)
{
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcscpy(wanted.lfFaceName, L"Marlett");
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *(bool*)found = !_wcsicmp(font->lfFaceName, L"Marlett");
            return 0;
        },
        (LPARAM)&found, 0);
    // What a caption button asks for is the font itself, not a stand-in.
    HFONT font = CreateFontW(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, L"Marlett");
    HGDIOBJ old = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = L"";
    GetTextFaceW(screen, LF_FACESIZE, face);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(found);
    EXPECT_STREQ(face, L"Marlett");
}

TEST(TabNumber, AcceptsOnlyTabAndADecimalNumber)
{
    struct Case {
        const wchar_t* name;
        int number;
    } cases[] = {{L"Tab0", 0},   {L"Tab12", 12}, {L"TempTab", -1}, {L"Tab", -1},  {L"Tab3x", -1},
                 {L"Tab-1", -1}, {L"tab1", -1},  {L"MyTab1", -1},  {L"Tab 1", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CTabPromptDlg::TabNumber(c.name), c.number) << testkit::Utf8(c.name);
}

TEST_F(TabPrompt, OffersOnlyLinkTabsAndFilesIntoTheFirstFreeIndex)
{
    DialogRun run = RunDialog([](HWND dlg, HWND list) {
        ce::agent::CaptureWindow(dlg, testkit::Artifact(L"pinchoose_list.png"));
        Choose(L"Gappy")(dlg, list);
    });
    EXPECT_EQ(run.titles, (std::vector<std::wstring>{L"Main", L"Full", L"Gappy"}));
    EXPECT_TRUE(run.messages.empty());
    std::wstring tab3 = std::wstring(kTabKey) + L"3";
    EXPECT_EQ(TextValue(tab3, L"Name3"), L"Notes");
    EXPECT_EQ(TextValue(tab3, L"Path3"), L"\\Windows\\notes.exe");
    EXPECT_EQ(TextValue(tab3, L"Param3"), L"-n");
    LinkIconRecord icon = {7, {}, 2, -1, -1};
    EXPECT_EQ(Value(tab3, L"Icon3"), std::string((const char*)&icon, sizeof(icon)));
    // The links after the gap are untouched, and nothing went past them.
    EXPECT_EQ(TextValue(tab3, L"Name4"), L"Old4");
    EXPECT_EQ(TextValue(tab3, L"Name5"), L"Old5");
    EXPECT_TRUE(Value(tab3, L"Icon6").empty());
    EXPECT_EQ(Value(LAUNCHER_KEY, L"Updated"), std::string("\1\0\0\0", 4));
    EXPECT_TRUE(Value(LAUNCHER_KEY, L"Link").empty());
}

TEST_F(TabPrompt, FilesALinkWithoutParametersWithoutAParamValue)
{
    SetLink(LinkFile("noparam.bin"));
    RunDialog(Choose(L"Main"));
    std::wstring tab0 = std::wstring(kTabKey) + L"0";
    EXPECT_EQ(TextValue(tab0, L"Name2"), L"Word");
    EXPECT_TRUE(Value(tab0, L"Param2").empty());
    LinkIconRecord icon = {255, {}, 1, -1, -1};
    EXPECT_EQ(Value(tab0, L"Icon2"), std::string((const char*)&icon, sizeof(icon)));
    EXPECT_TRUE(Value(LAUNCHER_KEY, L"Link").empty());
}

TEST_F(TabPrompt, CutsANameThatFillsItsWholeField)
{
    SetLink(LinkFile("unterminated.bin"));
    RunDialog(Choose(L"Main"));
    EXPECT_EQ(TextValue(std::wstring(kTabKey) + L"0", L"Name2"), std::wstring(255, L'N'));
}

// Whatever keeps the link from being filed keeps it pending, and says so
// where the user chose a tab.
TEST_F(TabPrompt, KeepsTheLinkWhenItIsNotFiled)
{
    struct Case {
        const char* what;
        std::function<void(HWND, HWND)> act;
        size_t messages;
    } cases[] = {
        {"cancel", Choose(L"Main", IDCANCEL), 0},
        {"full tab", Choose(L"Full"), 1},
        {"tab gone before OK",
         [](HWND dlg, HWND list) {
             RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(kTabKey) + L"3").c_str());
             Choose(L"Gappy")(dlg, list);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        DialogRun run = RunDialog(c.act);
        EXPECT_EQ(run.messages.size(), c.messages);
        DWORD type = 0;
        EXPECT_EQ(Value(LAUNCHER_KEY, L"Link", &type), m_link);
        EXPECT_EQ(type, (DWORD)REG_BINARY);
        EXPECT_TRUE(Value(LAUNCHER_KEY, L"Updated").empty());
        EXPECT_TRUE(Value(std::wstring(kTabKey) + L"0", L"Name2").empty());
        EXPECT_TRUE(Value(std::wstring(kTabKey) + L"2", L"Name50").empty());
    }
}

// The prompt and the full-tab message in the suite's language, the prompt
// whole in its field.
TEST_F(TabPrompt, SpeaksTheSuitesLanguage)
{
    struct Case {
        DWORD language;
        const wchar_t* prompt;
        const wchar_t* fullTab;  // the message's opening words
    } cases[] = {
        {9, L"Select a Tab to place the Icon:", L"This tab holds 50 links already."},
        {4, L"選取要放置圖示的索引標籤：", L"此索引標籤已有 50 個連結"},
        {7, L"Register für das Symbol auswählen:", L"Dieses Register enthält bereits 50 Verknüpfungen."},
        {12, L"Choisissez un onglet pour l'icône :", L"Cet onglet contient déjà 50 liens."},
    };
    const std::wstring localeKey = L"SOFTWARE\\Nexalor\\QLX";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetUp();
        HKEY key = OpenKey(localeKey);
        SetDword(key, L"Locale", c.language);
        RegCloseKey(key);
        std::wstring prompt;
        std::vector<std::wstring> clipped;
        DialogRun run = RunDialog([&](HWND dlg, HWND list) {
            prompt = ce::agent::ReadControl(dlg, IDC_TABPROMPT_TEXT).text;
            clipped = testkit::ClippedTexts(dlg);
            Choose(L"Full")(dlg, list);
        });
        EXPECT_EQ(prompt, c.prompt);
        EXPECT_TRUE(clipped.empty()) << testkit::Utf8(clipped.empty() ? std::wstring() : clipped[0]);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(run.messages[0].rfind(c.fullTab, 0), 0u) << testkit::Utf8(run.messages[0]);
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, localeKey.c_str());
}

// Only the launcher's own record is filed: another size or type is refused
// and left where it is.
TEST_F(TabPrompt, RefusesALinkOfTheWrongSizeOrType)
{
    struct Case {
        const char* what;
        std::string bytes;
        DWORD type;
    } cases[] = {
        {"one byte short", LinkFile("short.bin"), REG_BINARY},
        {"one byte long", LinkFile("link.bin") + std::string(1, '\0'), REG_BINARY},
        {"not binary", LinkFile("link.bin"), REG_SZ},
        {"none", std::string(), REG_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.type == REG_NONE) {
            HKEY key = OpenKey(LAUNCHER_KEY);
            RegDeleteValueW(key, L"Link");
            RegCloseKey(key);
        } else
            SetLink(c.bytes, c.type);
        RunDialog(Choose(L"Main"));
        EXPECT_TRUE(Value(std::wstring(kTabKey) + L"0", L"Name2").empty());
        EXPECT_TRUE(Value(std::wstring(kTabKey) + L"0", L"Icon2").empty());
        EXPECT_TRUE(Value(LAUNCHER_KEY, L"Updated").empty());
        EXPECT_EQ(Value(LAUNCHER_KEY, L"Link"), c.bytes);
    }
}

TEST_F(TabPrompt, ASecondStartRaisesTheFirstAndEnds)
{
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION first = {}, second = {};
    ASSERT_TRUE(CreateProcessW(L"\\Windows\\pinchoose.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                               &first));
    HWND window = nullptr;
    ASSERT_TRUE(testkit::PumpUntil([&] { return (window = FindWindowW(L"PINCHOOSE", L"Pinchoose")) != nullptr; }));
    // Its start is over, window shown and in front: else it would come
    // forward itself after the other program did.
    ASSERT_EQ(WaitForInputIdle(first.hProcess, 300000), 0u);
    ASSERT_TRUE(testkit::PumpUntil([&] { return IsWindowVisible(window) && GetForegroundWindow() == window; }));
    // Another program comes to the front meanwhile.
    HWND other = CreateWindowExW(0, L"STATIC", L"Other program", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(testkit::PumpUntil([&] { return GetForegroundWindow() == other; }));
    ASSERT_TRUE(CreateProcessW(L"\\Windows\\pinchoose.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                               &second));
    EXPECT_EQ(testkit::RunToEnd(second), 0);
    EXPECT_EQ(FindWindowW(L"PINCHOOSE", L"Pinchoose"), window);
    EXPECT_TRUE(testkit::PumpUntil([&] { return GetForegroundWindow() == window; }));
    DestroyWindow(other);
    EXPECT_EQ(WaitForSingleObject(first.hProcess, 0), (DWORD)WAIT_TIMEOUT);
    testkit::PostCommand(window, IDCANCEL);
    EXPECT_EQ(testkit::RunToEnd(first), 0);
    EXPECT_EQ(Value(LAUNCHER_KEY, L"Link"), m_link);
}
