// setup.dll through its exports, called by a harness in the package
// installer's place: one export per run, since the reset of a first removal
// ends the process that asked for it.
#include <ceplatform.h>

#include "SetupResource.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <bcrypt.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

const wchar_t kAgentScript[] = L"T:\\setup_agent.txt";
const wchar_t kAgentLog[] = L"T:\\setup_agent.log";
const wchar_t kInstallFolder[] = L"\\Program Files\\Quillon";
const wchar_t kShellKey[] = L"SOFTWARE\\Microsoft\\Shell";
const wchar_t kTaskBarKey[] = L"SOFTWARE\\Microsoft\\Shell\\TaskBar";
const wchar_t kItemsKey[] = L"SOFTWARE\\Microsoft\\Today\\Items";
const wchar_t* const kItems[] = {L"Zemlo",          L"Linkstrip", L"iPAQ Entertainment", L"TodayPanel", L"\"Tasks\"",
                                 L"\"Owner Info\"", L"Calendar"};
const wchar_t kSettingsKey[] = L"SOFTWARE\\Nexalor";
const wchar_t* const kSettings[] = {L"Linkstrip", L"Zemlo", L"QLX"};
const wchar_t* const kLogFiles[] = {L"LogBatt.dat", L"LogMem.dat", L"LogNetDl.dat", L"LogNetUl.dat", L"LogNetTT.dat"};
// Results the harness ends with: 10 + the export's.
const DWORD kContinue = 10;
const DWORD kCancel = 11;
// A reset ends the harness before it returns.
const DWORD kEndedByReset = 0;

bool KeyExists(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void MakeKey(HKEY root, const std::wstring& path, const wchar_t* value = nullptr, DWORD data = 1)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (value)
        RegSetValueExW(key, value, 0, REG_DWORD, (const BYTE*)&data, sizeof(data));
    RegCloseKey(key);
}

// A DWORD value; -1 when it is missing.
long long Dword(HKEY root, const std::wstring& path, const wchar_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    DWORD value = 0, size = sizeof(value);
    LONG rc = RegQueryValueExW(key, name, nullptr, nullptr, (BYTE*)&value, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? (long long)value : -1;
}

std::wstring Item(const wchar_t* name) { return std::wstring(kItemsKey) + L"\\" + name; }

// What Wine's own registry tool reads, the way a person would look.
std::string RegQuery(const std::wstring& key, const wchar_t* value)
{
    std::string out;
    testkit::RunProgram(L"reg query \"" + key + L"\" /v " + value, &out);
    return out;
}

std::string Sha256(const std::string& bytes)
{
    BYTE digest[32] = {};
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0) {
        if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
            BCryptHashData(hash, (PUCHAR)bytes.data(), (ULONG)bytes.size(), 0);
            BCryptFinishHash(hash, digest, sizeof(digest), 0);
            BCryptDestroyHash(hash);
        }
        BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    return std::string((const char*)digest, sizeof(digest));
}

// Every file below folder, by path, with its content's hash.
void HashTree(const std::wstring& folder, std::map<std::wstring, std::string>& hashes)
{
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::wstring path = folder + L"\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            HashTree(path, hashes);
        else
            hashes[path] = Sha256(testkit::ReadBytes(path));
    } while (FindNextFileW(find, &fd));
    FindClose(find);
}

// The device root's files but those a removal may touch.
std::map<std::wstring, std::string> UntouchableFiles()
{
    std::map<std::wstring, std::string> hashes;
    HashTree(L"D:", hashes);
    for (auto it = hashes.begin(); it != hashes.end();) {
        std::wstring lower = it->first;
        for (wchar_t& c : lower)
            c = towlower(c);
        bool mayChange = lower.rfind(L"d:\\windows\\qlx\\", 0) == 0 || lower == L"d:\\windows\\qlcmn.dll" ||
                         lower == L"d:\\qlcmn.bak" || lower.rfind(L"d:\\program files\\quillon\\log", 0) == 0;
        it = mayChange ? hashes.erase(it) : std::next(it);
    }
    return hashes;
}

class Setup : public testing::Test {
protected:
    void SetUp() override
    {
        m_profile = testkit::ReadBytes(ce::ProfilePath());
        for (const wchar_t* item : kItems)
            MakeKey(HKEY_LOCAL_MACHINE, Item(item), L"Enabled", 1);
        MakeKey(HKEY_LOCAL_MACHINE, kTaskBarKey, L"LimitedClock", 5);
        MakeKey(HKEY_LOCAL_MACHINE, kShellKey, L"TBOpt", 0);
        for (const wchar_t* settings : kSettings)
            MakeKey(HKEY_CURRENT_USER, std::wstring(kSettingsKey) + L"\\" + settings, L"Kept", 1);
    }
    void TearDown() override
    {
        testkit::WriteDeviceProfile(m_profile);
        for (const wchar_t* item : kItems)
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, Item(item).c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kShellKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, kSettingsKey);
        DeleteFileW(L"\\QLCmn.bak");
        DeleteFileW(L"\\windows\\zmhelp.htp");
    }

public:
    // Runs one export in the harness, with the agent following script; the
    // harness's exit code.
    DWORD RunExport(const wchar_t* exportName, const std::string& script = std::string())
    {
        testkit::WriteBytes(kAgentScript, script);
        DeleteFileW(kAgentLog);
        SetEnvironmentVariableW(L"CE_AGENT", kAgentScript);
        SetEnvironmentVariableW(L"CE_AGENT_LOG", kAgentLog);
        std::wstring commandLine = L"\"" + testkit::Env(L"SETUP_HARNESS_DIR") + L"\\setup_harness.exe\" " + exportName +
                                   L" \"" + kInstallFolder + L"\"";
        DWORD rc = testkit::RunProgram(commandLine);
        SetEnvironmentVariableW(L"CE_AGENT", nullptr);
        SetEnvironmentVariableW(L"CE_AGENT_LOG", nullptr);
        return rc;
    }
    std::string AgentLog() { return testkit::ReadBytes(kAgentLog); }

protected:
    std::string m_profile;
};

// The agreement's soft key of that label, as a tap on it.
void PressSoftKey(HWND dlg, const wchar_t* label)
{
    HWND key = nullptr, bar = nullptr;
    for (bar = FindWindowExW(nullptr, nullptr, CE_MENUBAR_CLASS, nullptr); bar;
         bar = FindWindowExW(nullptr, bar, CE_MENUBAR_CLASS, nullptr))
        if (GetWindow(bar, GW_OWNER) == dlg && (key = FindWindowExW(bar, nullptr, L"Button", label)) != nullptr)
            break;
    ASSERT_TRUE(key) << testkit::Utf8(label);
    testkit::PostClick(bar, GetDlgCtrlID(key));
}

}  // namespace

TEST_F(Setup, TheAgreementDecidesTheInstallation)
{
    struct Case {
        const char* what;
        const wchar_t* softKey;  // pressed when given, else the agent acts
        std::string script;
        DWORD result;
        long long limitedClock;
        DWORD language;  // the suite's chosen language; 0 for none
        const wchar_t* agreement;  // the agreement's opening words
    } cases[] = {
        {"I Agree", L"I Agree", "", kContinue, 0, 0, L"END-USER LICENSE AGREEMENT"},
        {"I Disagree", L"I Disagree", "", kCancel, 5, 0, L"END-USER LICENSE AGREEMENT"},
        {"title bar OK", nullptr, "when dialog 500 appears: ok\n", kCancel, 5, 0, L"END-USER LICENSE AGREEMENT"},
        // No French template: the English one, with the French soft keys and text.
        {"French", L"J'accepte", "", kContinue, 0, 12, L"CONTRAT DE LICENCE UTILISATEUR FINAL"},
    };
    std::wstring localeKey = std::wstring(kSettingsKey) + L"\\QLX";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeKey(HKEY_LOCAL_MACHINE, kTaskBarKey, L"LimitedClock", 5);
        if (c.language)
            MakeKey(HKEY_CURRENT_USER, localeKey, L"Locale", c.language);
        DWORD rc = 0;
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // The harness runs on a thread of its own while this one looks at its dialog.
        struct Job {
            Setup* self;
            std::string script;
            DWORD* rc;
            HANDLE done;
        } job = {this, c.script, &rc, done};
        HANDLE thread = CreateThread(
            nullptr, 0,
            [](LPVOID p) -> DWORD {
                Job* job = (Job*)p;
                *job->rc = job->self->RunExport(L"Install_Init", job->script);
                SetEvent(job->done);
                return 0;
            },
            &job, 0, nullptr);
        ASSERT_TRUE(thread);
        if (c.softKey) {
            HWND dlg = nullptr;
            ASSERT_TRUE(
                testkit::PumpUntil([&] { return (dlg = FindWindowW(L"#32770", L"License Agreement")) != nullptr; }));
            wchar_t text[64] = L"";
            ASSERT_TRUE(
                testkit::PumpUntil([&] { return GetDlgItemTextW(dlg, IDC_SETUP_AGREEMENT_TEXT, text, 64) > 0; }));
            EXPECT_EQ(std::wstring(text).rfind(c.agreement, 0), 0u) << testkit::Utf8(text);
            if (c.result == kContinue && !c.language)
                ce::agent::CaptureScreen(testkit::Artifact(L"setup_agreement.png"));
            PressSoftKey(dlg, c.softKey);
        }
        EXPECT_TRUE(testkit::PumpUntil([&] { return WaitForSingleObject(done, 0) == WAIT_OBJECT_0; }));
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(done);
        EXPECT_EQ(rc, c.result);
        EXPECT_NE(AgentLog().find("dialog\t500\tLicense Agreement"), std::string::npos);
        EXPECT_EQ(Dword(HKEY_LOCAL_MACHINE, kTaskBarKey, L"LimitedClock"), c.limitedClock);
        if (c.language) {
            HKEY key = nullptr;
            RegOpenKeyExW(HKEY_CURRENT_USER, localeKey.c_str(), 0, KEY_ALL_ACCESS, &key);
            RegDeleteValueW(key, L"Locale");
            RegCloseKey(key);
        }
    }
}

TEST_F(Setup, ASecondInstallationAsksFirst)
{
    ASSERT_TRUE(testkit::WriteBytes(L"\\windows\\zmhelp.htp", "help"));
    // Yes cancels before the agreement.
    EXPECT_EQ(RunExport(L"Install_Init", "when message box: answer 6\n"), kCancel);
    std::string log = AgentLog();
    EXPECT_NE(log.find("message box\tQuillon or Quillon Pro is already installed."), std::string::npos) << log;
    EXPECT_EQ(log.find("dialog\t500\tLicense Agreement"), std::string::npos) << log;
    // No goes on to the agreement.
    EXPECT_EQ(RunExport(L"Install_Init", "when message box: answer 7\nwhen dialog 500 appears: answer 201\n"),
              kContinue);
    EXPECT_NE(AgentLog().find("dialog\t500\tLicense Agreement"), std::string::npos);
    EXPECT_EQ(Dword(HKEY_LOCAL_MACHINE, kTaskBarKey, L"LimitedClock"), 0);
}

TEST_F(Setup, InstallExitAdjustsTheShellForTheScreen)
{
    std::string timeFormatBefore = RegQuery(L"HKCU\\Control Panel\\International", L"sTimeFormat");
    wchar_t format[80] = L"";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, format, 80);
    struct Case {
        int width, height;
        long long battery;
    } cases[] = {{240, 240, 0}, {240, 320, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        MakeKey(HKEY_LOCAL_MACHINE, Item(L"Zemlo"), L"Enabled", 1);
        ASSERT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(c.width, c.height)));
        EXPECT_EQ(RunExport(L"Install_Exit"), kContinue);
        EXPECT_EQ(Dword(HKEY_LOCAL_MACHINE, Item(L"Zemlo"), L"Enabled"), c.battery);
        for (const wchar_t* item : {L"iPAQ Entertainment", L"TodayPanel", L"\"Tasks\"", L"\"Owner Info\""})
            EXPECT_EQ(Dword(HKEY_LOCAL_MACHINE, Item(item), L"Enabled"), 0) << testkit::Utf8(item);
        EXPECT_EQ(Dword(HKEY_LOCAL_MACHINE, Item(L"Calendar"), L"Enabled"), 1);
        EXPECT_EQ(Dword(HKEY_LOCAL_MACHINE, Item(L"Linkstrip"), L"Enabled"), 1);
        std::string tbopt =
            RegQuery(L"HKLM\\Software\\CeDevice\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell", L"TBOpt");
        EXPECT_NE(tbopt.find("REG_DWORD"), std::string::npos) << tbopt;
        EXPECT_NE(tbopt.find("0x1"), std::string::npos) << tbopt;
        std::string timeFormat = RegQuery(L"HKCU\\Control Panel\\International", L"sTimeFormat");
        EXPECT_NE(timeFormat.find("hh:mm:ss tt"), std::string::npos) << timeFormat;
    }
    // Other tests of this prefix format times: theirs comes back.
    if (timeFormatBefore.find("sTimeFormat") == std::string::npos)
        testkit::RunProgram(L"reg delete \"HKCU\\Control Panel\\International\" /v sTimeFormat /f");
    else
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, format);
    EXPECT_EQ(RegQuery(L"HKCU\\Control Panel\\International", L"sTimeFormat"), timeFormatBefore);
}

TEST_F(Setup, RemovalParksTheRuntimeAndResetsThenAsksAboutTheSettings)
{
    CreateDirectoryW(kInstallFolder, nullptr);
    for (const wchar_t* log : kLogFiles)
        ASSERT_TRUE(testkit::WriteBytes(std::wstring(kInstallFolder) + L"\\" + log, "log"));
    CreateDirectoryW(L"\\windows\\QLX", nullptr);
    CreateDirectoryW(L"\\windows\\QLX\\Extra", nullptr);
    CreateDirectoryW(L"\\windows\\QLX\\Extra\\Deep", nullptr);
    ASSERT_TRUE(testkit::WriteBytes(L"\\windows\\QLX\\Extra\\Deep\\file.txt", "x"));
    std::string runtime = testkit::ReadBytes(L"\\windows\\QLCmn.dll");
    ASSERT_FALSE(runtime.empty());
    std::map<std::wstring, std::string> untouchable = UntouchableFiles();
    std::wstring restartRequest = testkit::Env(L"CE_DEVICE_DIR") + L"state\\restart.request";
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, Item(L"Zemlo").c_str());

    // First pass: the launcher's item is registered.
    size_t restarts = testkit::DeviceEvents("restart").size();
    EXPECT_EQ(RunExport(L"Uninstall_Init", "when message box: answer 1\n"), kEndedByReset);
    EXPECT_EQ(testkit::DeviceEvents("restart").size(), restarts + 1);
    EXPECT_TRUE(testkit::FileExists(restartRequest));
    EXPECT_NE(AgentLog().find("message box\tTo uninstall Quillon Pro, you must first perform a soft reset"),
              std::string::npos);
    EXPECT_FALSE(testkit::FileExists(L"\\windows\\QLCmn.dll"));
    EXPECT_EQ(testkit::ReadBytes(L"\\QLCmn.bak"), runtime);
    EXPECT_EQ(GetFileAttributesW(L"D:\\QLCmn.bak"), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Item(L"Linkstrip")));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, Item(L"Calendar")));
    EXPECT_EQ(Dword(HKEY_LOCAL_MACHINE, kTaskBarKey, L"LimitedClock"), 1);
    EXPECT_EQ(GetFileAttributesW(L"\\windows\\QLX"), INVALID_FILE_ATTRIBUTES);
    for (const wchar_t* log : kLogFiles)
        EXPECT_FALSE(testkit::FileExists(std::wstring(kInstallFolder) + L"\\" + log));
    for (const wchar_t* settings : kSettings)
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, std::wstring(kSettingsKey) + L"\\" + settings));
    DeleteFileW(restartRequest.c_str());

    // Second pass, after the reset: No keeps the settings, Yes deletes the two trees.
    struct Case {
        int answer;
        bool settingsKept;
    } cases[] = {{IDNO, true}, {IDYES, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        testkit::WriteBytes(L"\\QLCmn.bak", runtime);
        EXPECT_EQ(RunExport(L"Uninstall_Init", "when message box: answer " + std::to_string(c.answer) + "\n"),
                  kContinue);
        EXPECT_NE(AgentLog().find("message box\tDo you wish to delete your user settings?"), std::string::npos);
        EXPECT_FALSE(testkit::FileExists(L"\\QLCmn.bak"));
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, std::wstring(kSettingsKey) + L"\\Linkstrip"), c.settingsKept);
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, std::wstring(kSettingsKey) + L"\\Zemlo"), c.settingsKept);
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, std::wstring(kSettingsKey) + L"\\QLX"));
    }
    EXPECT_EQ(testkit::DeviceEvents("restart").size(), restarts + 1);
    EXPECT_FALSE(testkit::FileExists(restartRequest));
    EXPECT_TRUE(UntouchableFiles() == untouchable);
    // The next test's device gets its runtime library back.
    testkit::WriteBytes(L"\\windows\\QLCmn.dll", runtime);
}

namespace {

// setup.dll's string, as the device holds it; empty when it is missing.
std::wstring SetupString(UINT id)
{
    std::wstring text;
    if (HMODULE dll = LoadLibraryExW(L"\\Windows\\setup.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        const wchar_t* s = nullptr;
        int n = LoadStringW(dll, id, (LPWSTR)&s, 0);
        if (n > 0)
            text.assign(s, n);
        FreeLibrary(dll);
    }
    return text;
}

}  // namespace

TEST_F(Setup, EveryQuestionAppearsInTheUsersLanguage)
{
    // Each question's opening words in the language the device is set to.
    struct Case {
        const char* what;
        DWORD language;
        bool englishOnly;  // the library without its translations
        const char* alreadyInstalled;
        const char* softReset;
        const char* deleteSettings;
    } cases[] = {
        {"English", 9, false, "Quillon or Quillon Pro is already installed.", "To uninstall Quillon Pro, you must",
         "Do you wish to delete your user settings?"},
        {"Catalan", 3, false, "Quillon o Quillon Pro ja està instal·lat.", "Per desinstal·lar Quillon Pro,",
         "Voleu suprimir la vostra configuració"},
        {"Chinese", 4, false, "已安裝 Quillon 或 Quillon Pro。", "若要解除安裝 Quillon Pro",
         "是否要刪除您的使用者設定"},
        {"German", 7, false, "Quillon oder Quillon Pro ist bereits installiert.", "Um Quillon Pro zu deinstallieren,",
         "Möchten Sie Ihre Benutzereinstellungen löschen?"},
        {"Spanish", 10, false, "Quillon o Quillon Pro ya está instalado.", "Para desinstalar Quillon Pro,",
         "¿Desea eliminar su configuración de usuario?"},
        {"French", 12, false, "Quillon ou Quillon Pro est déjà installé.", "Pour désinstaller Quillon Pro,",
         "Voulez-vous supprimer vos paramètres utilisateur ?"},
        {"Italian", 16, false, "Quillon o Quillon Pro è già installato.", "Per disinstallare Quillon Pro,",
         "Eliminare le impostazioni utente?"},
        // A language without its texts asks in English rather than not at all.
        {"German, the library without translations", 7, true, "Quillon or Quillon Pro is already installed.",
         "To uninstall Quillon Pro, you must", "Do you wish to delete your user settings?"},
    };
    std::wstring localeKey = std::wstring(kSettingsKey) + L"\\QLX";
    std::string library = testkit::ReadBytes(L"\\Windows\\setup.dll");
    std::string runtime = testkit::ReadBytes(L"\\windows\\QLCmn.dll");
    ASSERT_FALSE(library.empty());
    std::wstring restartRequest = testkit::Env(L"CE_DEVICE_DIR") + L"state\\restart.request";
    auto shown = [&](const char* opening) {
        std::string log = AgentLog();
        size_t at = log.find(std::string("message box\t") + opening);
        return at == std::string::npos ? std::string() : log.substr(at + 12, log.find('\n', at) - at - 12);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeKey(HKEY_CURRENT_USER, localeKey, L"Locale", c.language);
        if (c.englishOnly) {
            ASSERT_TRUE(
                testkit::WriteBytes(L"\\Windows\\setup.dll",
                                    testkit::ReadBytes(testkit::Env(L"SETUP_HARNESS_DIR") + L"\\untranslated.dll")));
            ASSERT_TRUE(SetupString(IDS_SETUP_ALREADY_INSTALLED + 1000 * c.language).empty());
        }

        // Installing over an installed copy asks first; No goes on to the agreement.
        ASSERT_TRUE(testkit::WriteBytes(L"\\windows\\zmhelp.htp", "help"));
        EXPECT_EQ(RunExport(L"Install_Init", "when message box: answer 7\nwhen dialog 500 appears: answer 201\n"),
                  kContinue);
        std::string question = shown(c.alreadyInstalled);
        EXPECT_FALSE(question.empty()) << AgentLog();
        // The whole text, not cut at the message routine's limit.
        UINT id = c.language == 9 || c.englishOnly ? IDS_SETUP_ALREADY_INSTALLED
                                                   : IDS_SETUP_ALREADY_INSTALLED + 1000 * c.language;
        EXPECT_EQ(question, testkit::Utf8(SetupString(id)));
        EXPECT_NE(AgentLog().find("dialog\t500\t"), std::string::npos);
        DeleteFileW(L"\\windows\\zmhelp.htp");

        // First removal pass: the launcher's item is registered, the reset is announced.
        MakeKey(HKEY_LOCAL_MACHINE, Item(L"Linkstrip"), L"Enabled", 1);
        EXPECT_EQ(RunExport(L"Uninstall_Init", "when message box: answer 1\n"), kEndedByReset);
        EXPECT_FALSE(shown(c.softReset).empty()) << AgentLog();
        DeleteFileW(restartRequest.c_str());

        // Second pass: the settings question; No keeps them.
        EXPECT_EQ(RunExport(L"Uninstall_Init", "when message box: answer 7\n"), kContinue);
        EXPECT_FALSE(shown(c.deleteSettings).empty()) << AgentLog();
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, std::wstring(kSettingsKey) + L"\\Linkstrip"));

        testkit::WriteBytes(L"\\windows\\QLCmn.dll", runtime);
        testkit::WriteBytes(L"\\Windows\\setup.dll", library);
    }
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, localeKey.c_str(), 0, KEY_ALL_ACCESS, &key);
    RegDeleteValueW(key, L"Locale");
    RegCloseKey(key);
}
