// The device's package installer: installs one package from its description
// (a text file the device tooling writes from the package's contents) the way
// the device does: the package's set-up library is asked first
// (Install_Init), then the folders, files, registry values and shortcuts are
// made, then the library finishes (Install_Exit).
//     ceinstall <package description>
// Description lines, "|" between fields ("%InstallDir%" is the folder):
//     name <package name>
//     folder <installation folder>
//     setup <set-up library>
//     file <source>|<destination>
//     reg HKLM|HKCU|<key>|<value name>|sz|dword|<data>
//     link <shortcut>|<target>
// The set-up library's questions wait for the person at the device screen
// unless CE_AGENT names the answers.
// The uninstall records, as the system's uninstallers read them: the key
// "Software\Apps\<app>" (Instl 1, InstlDir, InstlDirCnt, CmdFile, ISVFile) and,
// in "\Windows\AppMgr", the unload file "<app>.unload" (CmdFile: what the
// installation made, a "folder", "file", "value" or "link" line each) and the
// set-up library's copy "<app>.dll" (ISVFile), which the unloader calls.
// Ends with 0 when installed, 1 when the set-up library cancelled, 2 for a
// description it cannot read, 3 when a step failed, 4 when a file it would
// replace is held by a running program, before anything was changed (each
// is named on stdout, after a "step: <what>" line for each step begun).
#include "ceplatform.h"

#include "ce/agent.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

typedef int(WINAPI* InstallInitFn)(HWND, BOOL, BOOL, LPCWSTR);
typedef int(WINAPI* InstallExitFn)(HWND, LPCWSTR, WORD, WORD, WORD, WORD, WORD);

// Install_Init's answers.
const int kInstallContinue = 0;

const int kExitInUse = 4;

const wchar_t kAppsKey[] = L"Software\\Apps\\";
const wchar_t kAppMgrFolder[] = L"\\Windows\\AppMgr";

struct Package {
    std::wstring name, app, folder, setup;
    std::vector<std::vector<std::wstring>> files, values, links;
};

void Say(const std::wstring& text)
{
    wprintf(L"ceinstall: %ls\n", text.c_str());
    fflush(stdout);
}

// The step under way: an installer that Wine ends without a word is told by
// the last one it began.
void Step(const wchar_t* what)
{
    wprintf(L"ceinstall: step: %ls\n", what);
    fflush(stdout);
}

std::vector<std::wstring> Split(const std::wstring& s)
{
    std::vector<std::wstring> out;
    size_t start = 0;
    for (;;) {
        size_t bar = s.find(L'|', start);
        out.push_back(s.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos)
            return out;
        start = bar + 1;
    }
}

std::wstring Expand(std::wstring s, const std::wstring& folder)
{
    const std::wstring token = L"%InstallDir%";
    for (size_t at; (at = s.find(token)) != std::wstring::npos;)
        s.replace(at, token.size(), folder);
    return s;
}

// A UTF-8 text file's lines, without their line ends; false when it cannot be read.
bool ReadLines(const wchar_t* path, std::vector<std::wstring>& lines)
{
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    std::string bytes;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof(buf), &got, nullptr) && got)
        bytes.append(buf, got);
    CloseHandle(f);
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    std::wstring text(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), &text[0], n);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' '))
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(f, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    CloseHandle(f);
    return ok;
}

bool WriteLines(const std::wstring& path, const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"\r\n";
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &bytes[0], n, nullptr, nullptr);
    return WriteBytes(path, bytes);
}

bool ReadPackage(const wchar_t* path, Package& pkg)
{
    std::vector<std::wstring> lines;
    if (!ReadLines(path, lines))
        return false;
    for (const std::wstring& line : lines) {
        size_t space = line.find(L' ');
        if (line.empty() || line[0] == L'#' || space == std::wstring::npos)
            continue;
        std::wstring kind = line.substr(0, space), rest = line.substr(space + 1);
        if (kind == L"name")
            pkg.name = rest;
        else if (kind == L"app")
            pkg.app = rest;
        else if (kind == L"folder")
            pkg.folder = rest;
        else if (kind == L"setup")
            pkg.setup = rest;
        else if (kind == L"file" && Split(rest).size() == 2)
            pkg.files.push_back(Split(rest));
        else if (kind == L"reg" && Split(rest).size() == 5)
            pkg.values.push_back(Split(rest));
        else if (kind == L"link" && Split(rest).size() == 2)
            pkg.links.push_back(Split(rest));
        else {
            Say(L"unreadable line: " + line);
            return false;
        }
    }
    if (pkg.app.empty())
        pkg.app = pkg.name;
    return !pkg.name.empty() && !pkg.folder.empty();
}

// Every folder of a path down to its last one; those it made are added to
// <made>.
bool MakeFolders(const std::wstring& folder, std::vector<std::wstring>* made = nullptr)
{
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at == folder.size() || folder[at] == L'\\') {
            std::wstring part = folder.substr(0, at);
            if (CreateDirectoryW(part.c_str(), nullptr)) {
                if (made)
                    made->push_back(part);
            } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
                return false;
            }
        }
    }
    return true;
}

// A file that a running program holds (a loaded library, a started
// program, an open file) cannot be replaced; asking for write access
// changes nothing.
bool InUse(const std::wstring& path)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        CloseHandle(f);
        return false;
    }
    DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

std::wstring ParentOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

bool WriteValue(const std::vector<std::wstring>& v, const std::wstring& folder)
{
    HKEY root = v[0] == L"HKCU" ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, v[1].c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc;
    if (v[3] == L"dword") {
        DWORD data = wcstoul(v[4].c_str(), nullptr, 0);
        rc = RegSetValueExW(key, v[2].c_str(), 0, REG_DWORD, (const BYTE*)&data, sizeof(data));
    } else {
        std::wstring data = Expand(v[4], folder);
        rc = RegSetValueExW(key, v[2].c_str(), 0, REG_SZ, (const BYTE*)data.c_str(),
                            (DWORD)((data.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// A device shortcut: "<length>#<quoted target>".
bool WriteShortcut(const std::wstring& path, const std::wstring& target)
{
    std::wstring quoted = L"\"" + target + L"\"";
    std::string body = std::to_string(quoted.size()) + "#";
    int n = WideCharToMultiByte(CP_ACP, 0, quoted.c_str(), (int)quoted.size(), nullptr, 0, nullptr, nullptr);
    std::string tail(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, quoted.c_str(), (int)quoted.size(), &tail[0], n, nullptr, nullptr);
    body += tail;
    return MakeFolders(ParentOf(path)) && WriteBytes(path, body);
}

// The records the uninstallers read: the set-up library's copy, the unload
// file listing what the installation made, and the package's key. Folders an
// earlier installation of the package made stay listed: they are its own.
bool WriteUninstallRecords(const Package& pkg, const std::vector<std::wstring>& made)
{
    if (!MakeFolders(kAppMgrFolder))
        return false;
    std::wstring base = std::wstring(kAppMgrFolder) + L"\\" + pkg.app;
    std::wstring unload = base + L".unload", isv = base + L".dll";
    std::vector<std::wstring> folders, lines, earlier;
    ReadLines(unload.c_str(), earlier);
    for (const std::wstring& line : earlier)
        if (line.compare(0, 7, L"folder ") == 0)
            folders.push_back(line.substr(7));
    for (const std::wstring& f : made)
        if (std::find(folders.begin(), folders.end(), f) == folders.end())
            folders.push_back(f);
    for (const std::wstring& f : folders)
        lines.push_back(L"folder " + f);
    for (const auto& f : pkg.files)
        lines.push_back(L"file " + Expand(f[1], pkg.folder));
    for (const auto& v : pkg.values)
        lines.push_back(L"value " + v[0] + L"|" + v[1] + L"|" + v[2]);
    for (const auto& l : pkg.links)
        lines.push_back(L"link " + Expand(l[0], pkg.folder));
    bool ok = WriteLines(unload, lines);
    if (!pkg.setup.empty())
        ok = CopyFileW(pkg.setup.c_str(), isv.c_str(), FALSE) && ok;
    std::wstring key = kAppsKey + pkg.app;
    const std::vector<std::vector<std::wstring>> values = {
        {L"HKLM", key, L"Instl", L"dword", L"1"},
        {L"HKLM", key, L"InstlDir", L"sz", pkg.folder},
        {L"HKLM", key, L"InstlDirCnt", L"dword", std::to_wstring(folders.size())},
        {L"HKLM", key, L"CmdFile", L"sz", unload},
    };
    for (const auto& v : values)
        ok = WriteValue(v, pkg.folder) && ok;
    if (!pkg.setup.empty())
        ok = WriteValue({L"HKLM", key, L"ISVFile", L"sz", isv}, pkg.folder) && ok;
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        Say(L"usage: ceinstall <package description>");
        return 2;
    }
    Package pkg;
    Step(L"reading the package description");
    if (!ReadPackage(argv[1], pkg)) {
        Say(std::wstring(L"no package description in ") + argv[1]);
        return 2;
    }
    // An unattended installation answers the set-up library's questions
    // through the agent (the tooling's --accept).
    ce::agent::Enabled();
    // A file held by a running program would fail to copy half-way through:
    // nothing is changed then, and the person is told what holds it back.
    Step(L"looking for files in use");
    std::vector<std::wstring> held;
    for (auto& f : pkg.files) {
        std::wstring to = Expand(f[1], pkg.folder);
        if (InUse(to))
            held.push_back(to);
    }
    if (!held.empty()) {
        for (const std::wstring& path : held)
            Say(path + L" is in use by a program running in the device");
        Say(pkg.name + L": nothing was installed");
        return kExitInUse;
    }
    // The set-up library's questions are asked over the installer's own window.
    HWND parent = CreateWindowExW(0, L"STATIC", L"Installing", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    HMODULE setup = nullptr;
    if (!pkg.setup.empty()) {
        Step(L"loading the set-up library");
        setup = LoadLibraryW(pkg.setup.c_str());
        if (!setup) {
            Say(L"the set-up library " + pkg.setup + L" does not load (" + std::to_wstring(GetLastError()) + L")");
            return 3;
        }
    }
    // Installed before when its folder is there.
    bool before = GetFileAttributesW(pkg.folder.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (setup) {
        Step(L"the set-up library's Install_Init");
        auto init = (InstallInitFn)GetProcAddress(setup, "Install_Init");
        if (init && init(parent, TRUE, before, pkg.folder.c_str()) != kInstallContinue) {
            Say(pkg.name + L": cancelled by its set-up");
            FreeLibrary(setup);
            return 1;
        }
    }
    WORD failedFolders = 0, failedFiles = 0, failedKeys = 0, failedValues = 0, failedLinks = 0;
    std::vector<std::wstring> made;
    Step(L"copying the files");
    if (!MakeFolders(pkg.folder, &made)) {
        Say(L"the folder " + pkg.folder + L" could not be made");
        ++failedFolders;
    }
    for (auto& f : pkg.files) {
        std::wstring to = Expand(f[1], pkg.folder);
        if (!MakeFolders(ParentOf(to), &made) || !CopyFileW(Expand(f[0], pkg.folder).c_str(), to.c_str(), FALSE)) {
            Say(L"could not copy " + f[0] + L" to " + to + L" (" + std::to_wstring(GetLastError()) + L")");
            ++failedFiles;
        }
    }
    Step(L"writing the registry values");
    for (auto& v : pkg.values) {
        if (!WriteValue(v, pkg.folder)) {
            Say(L"could not write " + v[1] + L" " + v[2]);
            ++failedValues;
        }
    }
    Step(L"making the shortcuts");
    for (auto& l : pkg.links) {
        if (!WriteShortcut(Expand(l[0], pkg.folder), Expand(l[1], pkg.folder))) {
            Say(L"could not make the shortcut " + l[0]);
            ++failedLinks;
        }
    }
    Step(L"leaving the uninstall records");
    if (!WriteUninstallRecords(pkg, made)) {
        Say(L"could not leave the uninstall records of " + pkg.name + L" (" + std::to_wstring(GetLastError()) + L")");
        ++failedKeys;
    }
    if (setup) {
        Step(L"the set-up library's Install_Exit");
        if (auto exit = (InstallExitFn)GetProcAddress(setup, "Install_Exit"))
            exit(parent, pkg.folder.c_str(), failedFolders, failedFiles, failedKeys, failedValues, failedLinks);
        FreeLibrary(setup);
    }
    DestroyWindow(parent);
    int failed = failedFolders + failedFiles + failedKeys + failedValues + failedLinks;
    ce::RecordEvent(L"install", pkg.name + (failed ? L"\tincomplete" : L"\tinstalled"));
    Say(pkg.name + (failed ? L": installed with " + std::to_wstring(failed) + L" failures" : L": installed in " +
                                                                                              pkg.folder));
    return failed ? 3 : 0;
}
