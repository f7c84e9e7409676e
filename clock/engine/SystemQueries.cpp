#include "SystemQueries.h"

#include "EngineUI.h"
#include "SettingsStore.h"

#include <shlobj.h>

namespace corvanta {

namespace {

struct OsVersionCache {
    int nMajor = -1;
    int nMinor = 0;
    int nBuild = 0;
    std::wstring strServicePack;
};
OsVersionCache g_Version;

struct SoundTable {
    BOOL bEnabled = FALSE;
    std::wstring strNotice, strInfo, strQuestion, strWarning, strError;
};
SoundTable g_Sounds;

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s = path;
    size_t slash = s.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : s.substr(0, slash);
}

}  // namespace

void GetOSVersion(int& nMajor, int& nMinor, int& nBuild, std::wstring& strServicePack)
{
    if (g_Version.nMajor < 0) {
        OSVERSIONINFOW vi = {};
        vi.dwOSVersionInfoSize = sizeof(vi);
        if (GetVersionExW(&vi)) {
            g_Version.nMajor = int(vi.dwMajorVersion);
            g_Version.nMinor = int(vi.dwMinorVersion);
            g_Version.nBuild = int(vi.dwBuildNumber);
            g_Version.strServicePack = vi.szCSDVersion;
        } else {
            g_Version.nMajor = 0;
        }
    }
    nMajor = g_Version.nMajor;
    nMinor = g_Version.nMinor;
    nBuild = g_Version.nBuild;
    strServicePack = g_Version.strServicePack;
}

void ResetOSVersionCache() { g_Version = OsVersionCache(); }

std::wstring GetSpecialFolder(int nCode)
{
    if (nCode == 1) {
        wchar_t path[MAX_PATH] = {};
        HMODULE h = GetModuleHandleW(L"coredll.dll");
        if (!h || !GetModuleFileNameW(h, path, MAX_PATH))
            return std::wstring();
        std::wstring s = path;
        size_t slash = s.find_last_of(L'\\');
        return slash == std::wstring::npos ? std::wstring() : s.substr(0, slash);
    }
    static const int csidl[] = {
        0, 0, CSIDL_PERSONAL, CSIDL_PROGRAM_FILES, CSIDL_STARTMENU, CSIDL_PROGRAMS, CSIDL_STARTUP};
    if (nCode < 2 || nCode > 6)
        return std::wstring();
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl[nCode], FALSE))
        return std::wstring();
    std::wstring s = path;
    while (s.size() > 1 && s.back() == L'\\')
        s.pop_back();
    return s;
}

std::wstring GetSoundsFolder() { return FormatText(L"%s\\%s", ProgramFolder().c_str(), L"Sounds"); }

void LoadSoundNames()
{
    DWORD dw = 1;
    g_Sounds.bEnabled = SettingsStore::QueryProfileDWORD(dw, L"Enable_Sounds") ? dw != 0 : TRUE;
    g_Sounds.strNotice = g_Sounds.strInfo = g_Sounds.strQuestion = L"Notice.wav";
    g_Sounds.strWarning = L"Warn.wav";
    g_Sounds.strError = L"Error.wav";
}

void PlayEventSound(LPCWSTR pszFile)
{
    if (!g_Sounds.bEnabled || !pszFile || !*pszFile)
        return;
    std::wstring path = FormatText(L"%s\\%s", GetSoundsFolder().c_str(), pszFile);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    PlaySoundW(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
}

void PlayNoticeSound() { PlayEventSound(g_Sounds.strNotice.c_str()); }
void PlayInfoSound() { PlayEventSound(g_Sounds.strInfo.c_str()); }
void PlayQuestionSound() { PlayEventSound(g_Sounds.strQuestion.c_str()); }
void PlayWarningSound() { PlayEventSound(g_Sounds.strWarning.c_str()); }
void PlayErrorSound() { PlayEventSound(g_Sounds.strError.c_str()); }

}  // namespace corvanta
