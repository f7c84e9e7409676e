// CEAppMgr.exe as the device tooling offers it to desktop programs under plain
// Wine (cedev appmgr): takes the package descriptions on its command line,
// hands the packages they name to the tooling, which installs them into its
// device, and ends when the tooling answers.
//     ceappmgr <description.ini>...
// A description: [CEAppManager] Component=<name>; [<name>] CabFiles=<a.cab>,...
// The tooling's folder for the hand-over is HKCU\Software\CeDevice\AppMgr
// "Requests": the manager writes "appmgr.request" (a package a line) and waits
// for "appmgr.result" ("installed", or "failed" and the reason).
#include <windows.h>

#include <string>
#include <vector>

namespace {

const wchar_t kToolingKey[] = L"Software\\CeDevice\\AppMgr";
const wchar_t kCaption[] = L"Application Manager";
// How long an installation may take on a machine that other work keeps busy.
const DWORD kAnswerMs = 30 * 60 * 1000;

int Fail(const std::wstring& text)
{
    MessageBoxW(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONERROR);
    return 1;
}

std::wstring Trim(const std::wstring& s)
{
    size_t a = s.find_first_not_of(L" \t"), b = s.find_last_not_of(L" \t");
    return a == std::wstring::npos ? std::wstring() : s.substr(a, b - a + 1);
}

// The packages a description names: its cabinets' names without ".cab".
bool ReadDescription(const std::wstring& path, std::vector<std::wstring>& packages)
{
    wchar_t component[256] = L"", cabs[1024] = L"";
    GetPrivateProfileStringW(L"CEAppManager", L"Component", L"", component, 256, path.c_str());
    if (!component[0])
        return false;
    GetPrivateProfileStringW(component, L"CabFiles", L"", cabs, 1024, path.c_str());
    std::wstring list = cabs;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(L',', start);
        std::wstring cab = Trim(list.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        cab = cab.substr(cab.find_last_of(L"\\/") + 1);
        if (cab.size() > 4 && _wcsicmp(cab.c_str() + cab.size() - 4, L".cab") == 0)
            cab.resize(cab.size() - 4);
        if (!cab.empty())
            packages.push_back(cab);
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    return !packages.empty();
}

std::string Utf8(const std::wstring& s)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), &out[0], n, nullptr, nullptr);
    return out;
}

bool WriteWhole(const std::wstring& path, const std::string& text)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(f, text.data(), (DWORD)text.size(), &written, nullptr) && written == text.size();
    CloseHandle(f);
    return ok;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    wchar_t folder[MAX_PATH] = L"";
    DWORD size = sizeof(folder) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, kToolingKey, L"Requests", RRF_RT_REG_SZ, nullptr, folder, &size) !=
        ERROR_SUCCESS)
        return Fail(L"No device is connected.");
    std::string request;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::wstring> packages;
        if (!ReadDescription(argv[i], packages))
            return Fail(std::wstring(L"The package description ") + argv[i] + L" cannot be read.");
        for (const std::wstring& p : packages)
            request += Utf8(p) + "\n";
    }
    if (request.empty())
        return Fail(L"No package to install.");
    std::wstring base = folder;
    std::wstring result = base + L"\\appmgr.result";
    DeleteFileW(result.c_str());
    // Whole or not at all: the tooling reads the request as soon as it is there.
    if (!WriteWhole(base + L"\\appmgr.request.new", request) ||
        !MoveFileExW((base + L"\\appmgr.request.new").c_str(), (base + L"\\appmgr.request").c_str(),
                     MOVEFILE_REPLACE_EXISTING))
        return Fail(L"The device does not answer.");
    for (DWORD waited = 0; GetFileAttributesW(result.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 250) {
        if (waited > kAnswerMs)
            return Fail(L"The device did not finish the installation.");
        Sleep(250);
    }
    std::string answer;
    HANDLE f = CreateFileW(result.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        char buf[1024];
        DWORD got = 0;
        if (ReadFile(f, buf, sizeof(buf), &got, nullptr))
            answer.assign(buf, got);
        CloseHandle(f);
    }
    DeleteFileW(result.c_str());
    LocalFree(argv);
    if (answer.compare(0, 9, "installed") == 0)
        return 0;
    std::wstring text(answer.begin(), answer.end());
    return Fail(L"The installation failed: " + text);
}
