// The desktop installer, driven by messages as a user's clicks: the uninstall
// entry, the wizard's pages, and the exact command lines of the programs it
// starts (copies of the recorder, which log theirs to RECORDER_LOG).
#include <windows.h>

#include "DeskInstallResource.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NXQVRPPC";
const wchar_t kAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";
const wchar_t kCaption[] = L"Nexalor Corvanta Setup";

std::vector<std::string> Split(const std::string& line, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = line.find(separator, start);
        parts.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + separator.size();
    }
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = (char)tolower((unsigned char)c);
    return text;
}

void SetText(const wchar_t* path, const wchar_t* name, const std::wstring& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)((text.size() + 1) * 2));
    RegCloseKey(key);
}

// The wizard (wizard) or a message box of a process, once it shows.
HWND FindDialog(DWORD pid, bool wizard)
{
    struct Search {
        DWORD pid;
        bool wizard;
        HWND found;
    } search = {pid, wizard, nullptr};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            Search* s = (Search*)lp;
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            wchar_t cls[16] = L"", title[64] = L"";
            GetClassNameW(h, cls, 16);
            GetWindowTextW(h, title, 64);
            if (owner != s->pid || !IsWindowVisible(h) || wcscmp(cls, L"#32770") || wcscmp(title, kCaption) ||
                (GetDlgItem(h, IDC_NEXT) != nullptr) != s->wizard)
                return TRUE;
            s->found = h;
            return FALSE;
        },
        (LPARAM)&search);
    return search.found;
}

std::wstring Text(HWND dlg, int id)
{
    wchar_t text[1024] = L"";
    GetDlgItemTextW(dlg, id, text, 1024);
    return text;
}

bool Visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

class DeskInstall : public testing::Test {
protected:
    void SetUp() override
    {
        m_scratch = testkit::ScratchFolder(L"deskinstall");
        // A manager in a folder with a blank, and a program where an
        // unquoted path would be cut at that blank.
        std::wstring recorder = testkit::BinDir() + L"\\cerecorder.exe";
        CreateDirectoryW((m_scratch + L"\\Active Sync").c_str(), nullptr);
        m_manager = m_scratch + L"\\Active Sync\\CEAppMgr.exe";
        ASSERT_TRUE(CopyFileW(recorder.c_str(), m_manager.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(recorder.c_str(), (m_scratch + L"\\Active.exe").c_str(), FALSE));
        m_installDir = m_scratch + L"\\Install Dir";
        CreateDirectoryW(m_installDir.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(recorder.c_str(), (m_installDir + L"\\NXPCUninst.exe").c_str(), FALSE));
        m_packages = m_scratch + L"\\Package Set";
        CreateDirectoryW(m_packages.c_str(), nullptr);
        m_log = m_scratch + L"\\recorder.log";
        DeleteFileW(m_log.c_str());
        SetEnvironmentVariableW(L"RECORDER_LOG", m_log.c_str());
        // The recorder copies find the platform's library.
        wchar_t path[8192] = L"";
        GetEnvironmentVariableW(L"PATH", path, 8192);
        m_path = path;
        SetEnvironmentVariableW(L"PATH", (testkit::BinDir() + L";" + m_path).c_str());
        m_setup = testkit::HostPath(testkit::Env(L"DESKINSTALL_DIR")) + L"\\setup.exe";
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallKey);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kAppPathKey);
        SetEnvironmentVariableW(L"RECORDER_LOG", nullptr);
        SetEnvironmentVariableW(L"PATH", m_path.c_str());
    }

    PROCESS_INFORMATION StartSetup(const std::wstring& arguments)
    {
        std::wstring commandLine = L"\"" + m_setup + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        EXPECT_TRUE(CreateProcessW(m_setup.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   m_packages.c_str(), &si, &pi));
        return pi;
    }
    HWND WaitForWizard(const PROCESS_INFORMATION& pi)
    {
        HWND dlg = nullptr;
        EXPECT_TRUE(testkit::PumpUntil([&] { return (dlg = FindDialog(pi.dwProcessId, true)) != nullptr; }));
        return dlg;
    }
    // Lines of the recorder copies: module, current folder, then the argument vector.
    std::vector<std::vector<std::string>> Started()
    {
        std::vector<std::vector<std::string>> lines;
        for (const std::string& line : testkit::ReadLines(m_log))
            lines.push_back(Split(line, "\t"));
        return lines;
    }
    void Snap(HWND dlg, const char* state)
    {
        RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ce::agent::CaptureWindow(dlg, testkit::Artifact(std::string("artifacts\\deskinstall_") + state + ".png"));
    }

    std::wstring m_scratch, m_manager, m_installDir, m_packages, m_log, m_setup, m_path;
};

// A tap on a button, then a wait for the page it leads to; the message sent
// last is handled only once the wizard is done with the tap.
void Tap(HWND dlg, int id, const std::function<bool()>& arrived)
{
    testkit::PostClick(dlg, id);
    ASSERT_TRUE(testkit::PumpUntil(arrived));
    SendMessageW(dlg, WM_NULL, 0, 0);
}

void Next(HWND dlg, const std::function<bool()>& arrived) { Tap(dlg, IDC_NEXT, arrived); }
void Back(HWND dlg, const std::function<bool()>& arrived) { Tap(dlg, IDC_BACK, arrived); }

}  // namespace

TEST_F(DeskInstall, WalksTheWizardAndHandsTheChosenPackagesToTheManager)
{
    SetText(kAppPathKey, nullptr, m_manager);
    PROCESS_INFORMATION pi = StartSetup(L"");
    HWND dlg = WaitForWizard(pi);
    ASSERT_TRUE(dlg);

    // The uninstall entry, as the desktop's own registry tool reads it.
    std::string out;
    testkit::RunProgram(L"reg query \"HKLM\\" + std::wstring(kUninstallKey) + L"\"", &out);
    std::map<std::string, std::string> values;
    for (const std::string& line : Split(out, "\n")) {
        std::vector<std::string> parts = Split(line.substr(0, line.find_last_not_of("\r") + 1), "    ");
        if (parts.size() == 4 && parts[2] == "REG_SZ")
            values[parts[1]] = parts[3];
    }
    std::string folder = testkit::Utf8(m_packages);
    EXPECT_EQ(values, (std::map<std::string, std::string>{
                          {"InstallDir", folder},
                          {"DisplayIcon", folder + "\\setup.exe"},
                          {"UninstallString", folder + "\\setup.exe -u"},
                          {"DisplayName", "Corvanta (Pocket PC) from Nexalor"},
                          {"Publisher", "Nexalor"},
                          {"Contact", PUBLISHER_CONTACT},
                          {"HelpLink", PUBLISHER_WEB_SITE},
                          {"UrlInfoAbout", PUBLISHER_WEB_SITE},
                          {"UrlUpdateInfo", PUBLISHER_SUPPORT_PAGE},
                      }))
        << out;

    EXPECT_TRUE(Visible(dlg, IDC_PAGE_TEXT));
    EXPECT_FALSE(Visible(dlg, IDC_BACK));
    Snap(dlg, "3_welcome");
    std::wstring previous;
    for (int page = 0; page < 3; ++page) {
        Next(dlg, [&] { return Visible(dlg, IDC_PRODUCT_TEXT) && Text(dlg, IDC_PRODUCT_TEXT) != previous; });
        previous = Text(dlg, IDC_PRODUCT_TEXT);
        EXPECT_TRUE(Visible(dlg, IDC_BACK));
        EXPECT_FALSE(Visible(dlg, IDC_PAGE_TEXT));
        Snap(dlg, ("0_product" + std::to_string(page + 1)).c_str());
    }
    auto onExtras = [&] { return Visible(dlg, IDC_EXTRA_FIRST) && !Visible(dlg, IDC_GENERATION_FIRST); };
    auto onGeneration = [&] { return Visible(dlg, IDC_GENERATION_FIRST) && !Visible(dlg, IDC_EXTRA_FIRST); };
    Next(dlg, onExtras);
    for (int id = IDC_EXTRA_FIRST; id < IDC_EXTRA_FIRST + 3; ++id)
        SendMessageW(GetDlgItem(dlg, id), BM_SETCHECK, BST_CHECKED, 0);
    Snap(dlg, "4_extras");

    // Next waits for a generation, and a chosen one survives going back.
    Next(dlg, onGeneration);
    EXPECT_FALSE(Enabled(dlg, IDC_NEXT));
    Snap(dlg, "5_generation");
    Back(dlg, onExtras);
    EXPECT_TRUE(Enabled(dlg, IDC_NEXT));
    Next(dlg, onGeneration);
    EXPECT_FALSE(Enabled(dlg, IDC_NEXT));
    testkit::Click(dlg, IDC_GENERATION_FIRST + 1);
    ASSERT_TRUE(testkit::PumpUntil([&] { return Enabled(dlg, IDC_NEXT); }));
    Back(dlg, onExtras);
    Next(dlg, onGeneration);
    EXPECT_TRUE(Enabled(dlg, IDC_NEXT));
    EXPECT_EQ(SendMessageW(GetDlgItem(dlg, IDC_GENERATION_FIRST + 1), BM_GETCHECK, 0, 0), BST_CHECKED);

    Next(dlg, [&] { return Text(dlg, IDC_NEXT) == L"Finish"; });
    EXPECT_FALSE(Visible(dlg, IDCANCEL));
    EXPECT_FALSE(Visible(dlg, IDC_BACK));
    ASSERT_TRUE(testkit::PumpUntil([&] { return !Started().empty(); }));
    Snap(dlg, "6_finish");
    std::vector<std::vector<std::string>> started = Started();
    ASSERT_EQ(started.size(), 1u);
    std::string manager = testkit::Utf8(m_manager);
    EXPECT_EQ(started[0],
              (std::vector<std::string>{manager, folder, manager, folder + "\\quil.ini", folder + "\\wayvo.ini",
                                        folder + "\\qvr_wm2003.ini", folder + "\\tw.ini"}));
    testkit::PostClick(dlg, IDC_NEXT);
    EXPECT_EQ(testkit::RunToEnd(pi), 0);
}

TEST_F(DeskInstall, AMissingManagerIsReportedOnTheFinishPage)
{
    PROCESS_INFORMATION pi = StartSetup(L"");
    HWND dlg = WaitForWizard(pi);
    ASSERT_TRUE(dlg);
    for (int page = 0; page < 4; ++page)
        testkit::PostClick(dlg, IDC_NEXT);
    ASSERT_TRUE(testkit::PumpUntil([&] { return Visible(dlg, IDC_EXTRA_FIRST); }));
    Next(dlg, [&] { return Visible(dlg, IDC_GENERATION_FIRST); });
    testkit::Click(dlg, IDC_GENERATION_FIRST + 3);
    ASSERT_TRUE(testkit::PumpUntil([&] { return Enabled(dlg, IDC_NEXT); }));
    testkit::PostClick(dlg, IDC_NEXT);
    HWND box = nullptr;
    ASSERT_TRUE(testkit::PumpUntil([&] { return (box = FindDialog(pi.dwProcessId, false)) != nullptr; }));
    EXPECT_EQ(Text(box, 0xFFFF), L"Setup failed to install. Please make sure Windows CE Services are installed.");
    testkit::PostClick(box, IDOK);
    ASSERT_TRUE(testkit::PumpUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(IsWindow(dlg));
    EXPECT_EQ(Text(dlg, IDC_NEXT), L"Finish");
    EXPECT_TRUE(Started().empty());
    testkit::PostClick(dlg, IDC_NEXT);
    EXPECT_EQ(testkit::RunToEnd(pi), 0);
}

TEST_F(DeskInstall, MinusUStartsTheUninstallerFromAFreshTemporaryFolder)
{
    SetText(kUninstallKey, L"InstallDir", m_installDir);
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    std::string tempFolder = Lower(testkit::Utf8(temp));
    std::vector<std::string> folders;
    for (int run = 0; run < 2; ++run) {
        PROCESS_INFORMATION pi = StartSetup(L"-u");
        EXPECT_EQ(testkit::RunToEnd(pi), 0);
        ASSERT_TRUE(testkit::PumpUntil([&] { return Started().size() == (size_t)run + 1; }));
        std::vector<std::string> line = Started().back();
        ASSERT_EQ(line.size(), 3u);
        std::string module = line[0];
        EXPECT_EQ(line[2], module);
        std::string folder = module.substr(0, module.find_last_of('\\'));
        EXPECT_EQ(module.substr(folder.size()), "\\NXPCUninst.exe");
        EXPECT_EQ(Lower(folder).rfind(tempFolder, 0), 0u) << folder;
        EXPECT_GT(folder.size(), tempFolder.size());
        folders.push_back(folder);
    }
    EXPECT_NE(folders[0], folders[1]);

    // Anything but exactly "-u" runs the wizard.
    PROCESS_INFORMATION pi = StartSetup(L"-u x");
    HWND dlg = WaitForWizard(pi);
    ASSERT_TRUE(dlg);
    testkit::PostClick(dlg, IDCANCEL);
    EXPECT_EQ(testkit::RunToEnd(pi), 0);
    EXPECT_EQ(Started().size(), 2u);
}

// What the platform picks for a user of each language: that language's text
// where it has one, and every other string still there (a language's string
// block hides the English one), the package descriptions unchanged.
TEST(DeskInstallLanguages, EachLanguageFindsEveryString)
{
    struct Case {
        const char* what;
        LANGID language;
        const wchar_t* welcome;  // the welcome page's opening words
        const wchar_t* finish;
    } cases[] = {
        {"English", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), L"Welcome to the Corvanta installation.", L"Finish"},
        {"German", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), L"Willkommen bei der Installation von Corvanta.",
         L"Fertig stellen"},
        {"Spanish", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN), L"Bienvenido a la instalación de Corvanta.",
         L"Finalizar"},
        {"French", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), L"Bienvenue dans l'installation de Corvanta.", L"Terminer"},
    };
    std::wstring setup = testkit::HostPath(testkit::Env(L"DESKINSTALL_DIR")) + L"\\setup.exe";
    HMODULE module = LoadLibraryExW(setup.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    LCID before = GetThreadLocale();
    auto text = [&](UINT id) {
        wchar_t buffer[1024] = L"";
        LoadStringW(module, id, buffer, 1024);
        return std::wstring(buffer);
    };
    const std::vector<std::pair<UINT, const wchar_t*>> packages = {
        {20, L"quil.ini"},       {21, L"wayvo.ini"},   {22, L"tw.ini"},      {25, L"qvr_ppc2002.ini"},
        {26, L"qvr_wm2003.ini"}, {27, L"qvr_wm5.ini"}, {28, L"qvr_wm6.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetThreadLocale(MAKELCID(c.language, SORT_DEFAULT));
        EXPECT_EQ(text(IDS_WELCOME).rfind(c.welcome, 0), 0u) << testkit::Utf8(text(IDS_WELCOME));
        EXPECT_EQ(text(IDS_FINISH_BUTTON), c.finish);
        for (UINT id : {IDS_CAPTION, IDS_START_FAILED, IDS_EXTRAS_PROMPT, IDS_GENERATION_PROMPT, IDS_FINISH_TEXT})
            EXPECT_FALSE(text(id).empty()) << id;
        for (UINT i = 0; i < 3; ++i) {
            EXPECT_FALSE(text(IDS_PRODUCT_DESCRIPTION_FIRST + i).empty()) << i;
            EXPECT_FALSE(text(IDS_PRODUCT_TITLE_FIRST + i).empty()) << i;
        }
        for (const auto& package : packages)
            EXPECT_EQ(text(package.first), package.second) << package.first;
    }
    SetThreadLocale(before);
    FreeLibrary(module);
}
