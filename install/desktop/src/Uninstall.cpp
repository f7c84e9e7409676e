#include "Uninstall.h"

namespace {

const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NXQVRPPC";
const wchar_t kDefaultInstallDir[] = L"c:\\Program Files\\Nexalor\\QVR-PPC";
const wchar_t kUninstaller[] = L"NXPCUninst.exe";

void SetText(HKEY key, const wchar_t* name, const std::wstring& text)
{
    RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)((text.size() + 1) * sizeof(wchar_t)));
}

std::wstring InstallDir()
{
    wchar_t folder[261] = L"";
    DWORD type = 0, size = 520;
    HKEY key = nullptr;
    bool read = false;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        read = RegQueryValueExW(key, L"InstallDir", nullptr, &type, (BYTE*)folder, &size) == ERROR_SUCCESS &&
               type == REG_SZ;
        RegCloseKey(key);
    }
    return read ? std::wstring(folder) : std::wstring(kDefaultInstallDir);
}

// A folder that did not exist before this call; empty when none could be made.
std::wstring NewTempFolder()
{
    wchar_t temp[MAX_PATH + 1] = L"";
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH)
        return std::wstring();
    for (DWORD attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[64];
        swprintf(name, 64, L"NXPCUninst-%lx-%lx", GetCurrentProcessId(), GetTickCount() + attempt);
        std::wstring folder = std::wstring(temp) + name;
        if (CreateDirectoryW(folder.c_str(), nullptr))
            return folder;
    }
    return std::wstring();
}

}  // namespace

void CUninstall::WriteEntry(const std::wstring& folder)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    std::wstring installer = folder + L"\\setup.exe";
    SetText(key, L"InstallDir", folder);
    SetText(key, L"DisplayIcon", installer);
    SetText(key, L"UninstallString", installer + L" -u");
    SetText(key, L"DisplayName", L"Corvanta (Pocket PC) from Nexalor");
    SetText(key, L"Publisher", L"Nexalor");
    SetText(key, L"Contact", PUBLISHER_CONTACT);
    SetText(key, L"HelpLink", PUBLISHER_WEB_SITE);
    SetText(key, L"UrlInfoAbout", PUBLISHER_WEB_SITE);
    SetText(key, L"UrlUpdateInfo", PUBLISHER_SUPPORT_PAGE);
    RegCloseKey(key);
}

int CUninstall::StartUninstaller()
{
    std::wstring folder = NewTempFolder();
    if (folder.empty())
        return 0;
    std::wstring copy = folder + L"\\" + kUninstaller;
    if (!CopyFileW((InstallDir() + L"\\" + kUninstaller).c_str(), copy.c_str(), TRUE))
        return 0;
    std::wstring commandLine = L"\"" + copy + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(copy.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 1;
}
