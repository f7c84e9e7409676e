// homeset: the portal shortcut. It counts its starts, offers the portal's
// start page as the browser's home page on the first and every thirtieth
// start, and opens the portal in the device's browser. No window of its own.
#include <ceplatform.h>

#include <string>

namespace {

const wchar_t kWayvoKey[] = L"Software\\Nexalor\\Wayvo";
const wchar_t kHomeCountValue[] = L"HomeCount";
const wchar_t kAboutUrlsKey[] = L"Software\\Microsoft\\Internet Explorer\\AboutURLs";
const wchar_t kHomeValue[] = L"home";
const wchar_t kPortalStartPage[] = PORTAL_START_PAGE;
const wchar_t kOfferText[] = L"Do you want to set Wayvo to be your browsers home page?";
const wchar_t kOfferCaption[] = L"Wayvo";
// The device's browser, where the device keeps it.
const wchar_t kBrowser[] = L"\\Windows\\iexplore.exe";
const DWORD kOfferEvery = 30;

// A missing key or value counts as no start yet.
DWORD ReadHomeCount()
{
    HKEY key = nullptr;
    DWORD count = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kWayvoKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, size = sizeof(count);
    if (RegQueryValueExW(key, kHomeCountValue, nullptr, &type, (BYTE*)&count, &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(count))
        count = 0;
    RegCloseKey(key);
    return count;
}

void WriteHomeCount(DWORD count)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kWayvoKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(key, kHomeCountValue, 0, REG_DWORD, (const BYTE*)&count, sizeof(count));
    RegCloseKey(key);
}

// A text value, at most 511 characters; false when it is not one.
bool ReadText(HKEY key, const wchar_t* name, std::wstring& text)
{
    wchar_t buffer[512] = L"";
    DWORD type = 0, size = sizeof(buffer) - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &type, (BYTE*)buffer, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    buffer[size / sizeof(wchar_t)] = L'\0';
    text = buffer;
    return true;
}

// "home", or else the first readable value whose name starts with "home" in
// any case; empty without the key.
std::wstring ReadHomePage()
{
    HKEY key = nullptr;
    std::wstring page;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAboutUrlsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return page;
    if (!ReadText(key, kHomeValue, page)) {
        for (DWORD i = 0;; ++i) {
            wchar_t name[261] = L"";
            DWORD length = 261;
            if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            if (_wcsnicmp(name, kHomeValue, 4) == 0 && ReadText(key, name, page))
                break;
        }
    }
    RegCloseKey(key);
    return page;
}

void WriteHomePage(const wchar_t* page)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAboutUrlsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(key, kHomeValue, 0, REG_SZ, (const BYTE*)page, (DWORD)((wcslen(page) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void OfferHomePage()
{
    if (_wcsicmp(ReadHomePage().c_str(), kPortalStartPage) == 0)
        return;
    if (MessageBoxW(nullptr, kOfferText, kOfferCaption, MB_YESNO) == IDYES)
        WriteHomePage(kPortalStartPage);
}

void OpenPortal()
{
    std::wstring commandLine = kPortalStartPage;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(kBrowser, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    if (ReadHomeCount() % kOfferEvery == 0)
        OfferHomePage();
    // Read again: another start may have counted meanwhile.
    WriteHomeCount(ReadHomeCount() + 1);
    OpenPortal();
    return 0;
}
