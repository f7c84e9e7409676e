#include "TempCleaner.h"

#include "LauncherResource.h"
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OrbUtility.h"
#include "ToolPagesResource.h"

#include <cwchar>

namespace {

const wchar_t kShellFoldersKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t kCacheContentKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache\\Content";
const wchar_t kTempFolder[] = L"\\Temp";
const wchar_t kGuestCookies[] = L"\\Windows\\Profiles\\guest\\Cookies";
const wchar_t kGuestInternetFiles[] = L"\\Windows\\Profiles\\guest\\Temporary Internet Files";
const wchar_t kOldCookies[] = L"\\Windows\\Cookies";
const wchar_t kOldInternetFiles[] = L"\\Windows\\Temporary Internet Files";
// The folders a pass may empty, and so everything a registry value may name.
const wchar_t* const kTemporaryAreas[] = {kTempFolder, kGuestCookies, kGuestInternetFiles, kOldCookies,
                                          kOldInternetFiles};
// Deeper trees than this are left as they are.
const int kMaxDepth = 32;

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip cleaner: " + text + L"\n").c_str()); }

std::wstring ReadFolder(HKEY root, const wchar_t* keyName, const wchar_t* value)
{
    HKEY key;
    if (RegOpenKeyExW(root, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return L"";
    wchar_t text[MAX_PATH] = L"";
    if (RegReadString(key, value, text, sizeof(text)) != ERROR_SUCCESS)
        text[0] = 0;
    RegCloseKey(key);
    return text;
}

void Add(CTempCleaner::Counts& total, const CTempCleaner::Counts& part)
{
    total.files += part.files;
    total.bytes += part.bytes;
}

// Folder links and cards' folders are never entered nor removed; a file
// link goes itself, never what it leads to.
CTempCleaner::Counts DeleteTreeAt(const std::wstring& folder)
{
    ce::TreeRemoval removal;
    ce::EmptyFolderTree(folder, kMaxDepth, removal);
    for (const std::wstring& kept : removal.kept)
        Log(L"kept: " + kept);
    CTempCleaner::Counts counts;
    counts.files = removal.files;
    counts.bytes = removal.bytes;
    return counts;
}

}  // namespace

CTempCleaner::CTempCleaner() : CToolPage(LauncherShared().m_settings, IDS_CLEANER_TITLE) {}

CTempCleaner::CTempCleaner(CLauncherSettings& settings) : CToolPage(settings, IDS_CLEANER_TITLE) {}

bool CTempCleaner::IsTemporaryArea(const wchar_t* folder)
{
    if (!folder || folder[0] != L'\\' || folder[1] == L'\\' || wcschr(folder, L'/') || wcschr(folder, L':'))
        return false;
    std::wstring path = folder;
    while (path.size() > 1 && path.back() == L'\\')
        path.pop_back();
    // No step may climb out of the area or stand for the folder itself.
    for (size_t start = 1; start <= path.size();) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos)
            end = path.size();
        std::wstring part = path.substr(start, end - start);
        if (part.empty() || part == L"." || part == L"..")
            return false;
        start = end + 1;
    }
    for (const wchar_t* area : kTemporaryAreas) {
        size_t n = wcslen(area);
        if (!_wcsnicmp(path.c_str(), area, n) && (path.size() == n || path[n] == L'\\'))
            return true;
    }
    return false;
}

CTempCleaner::Counts CTempCleaner::DeleteTree(const wchar_t* folder)
{
    if (!IsTemporaryArea(folder)) {
        Log(std::wstring(L"not a temporary folder, left as it is: ") + (folder ? folder : L"(none)"));
        return Counts();
    }
    DWORD attributes = GetFileAttributesW(folder);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        Log(std::wstring(L"a link, not followed: ") + folder);
        return Counts();
    }
    return DeleteTreeAt(folder);
}

void CTempCleaner::CleanFolder(const wchar_t* folder, const wchar_t* fallback, Counts& total)
{
    // A registry value naming a folder outside the temporary areas is never
    // followed; the default folder is cleaned as if it named none.
    if (folder && *folder && !IsTemporaryArea(folder)) {
        Log(std::wstring(L"not a temporary folder, the default one instead: ") + folder);
        folder = nullptr;
    }
    Add(total, DeleteTree(folder && *folder ? folder : fallback));
}

std::wstring CTempCleaner::ResultText(const Counts& counts)
{
    unsigned kilobytes = (unsigned)(counts.bytes / 1024);
    wchar_t text[MAX_PATH] = L"";
    std::wstring nothing = LauncherString(IDS_CLEANER_NOTHING), one = LauncherString(IDS_CLEANER_ONE_FILE),
                 many = LauncherString(IDS_CLEANER_FILES);
    if (counts.files == 0 && !nothing.empty())
        return nothing;
    if (counts.files == 1 && !one.empty())
        swprintf(text, MAX_PATH, one.c_str(), kilobytes);
    else if (!many.empty())
        swprintf(text, MAX_PATH, many.c_str(), counts.files, kilobytes);
    return text;
}

CTempCleaner::Counts CTempCleaner::Clean(HWND owner)
{
    Counts total;
    bool newer = COrbUtility::Instance()->GetOSVersion() > PPC_VERSION_3_LATE;
    if (m_settings.m_nCleanTemp == 1)
        CleanFolder(kTempFolder, kTempFolder, total);
    if (m_settings.m_nCleanCookies == 1) {
        if (newer)
            CleanFolder(ReadFolder(HKEY_CURRENT_USER, kShellFoldersKey, L"Cookies").c_str(), kGuestCookies, total);
        else
            CleanFolder(kOldCookies, kOldCookies, total);
    }
    if (m_settings.m_nCleanInternetFiles == 1) {
        if (newer)
            CleanFolder(ReadFolder(HKEY_CURRENT_USER, kShellFoldersKey, L"Cache").c_str(), kGuestInternetFiles, total);
        else
            CleanFolder(ReadFolder(HKEY_LOCAL_MACHINE, kCacheContentKey, L"CachePath").c_str(), kOldInternetFiles,
                        total);
    }
    if (owner && !m_strTitle.empty())
        MessageBoxW(owner, ResultText(total).c_str(), m_strTitle.c_str(), MB_OK);
    return total;
}

void CTempCleaner::OnInitDialog(HWND dlg)
{
    m_settings.Load();
    InitFrame(dlg);
    CheckDlgButton(dlg, IDC_CLEAN_TEMP, m_settings.m_nCleanTemp == 1);
    CheckDlgButton(dlg, IDC_CLEAN_COOKIES, m_settings.m_nCleanCookies == 1);
    CheckDlgButton(dlg, IDC_CLEAN_INTERNET_FILES, m_settings.m_nCleanInternetFiles == 1);
    CheckDlgButton(dlg, IDC_CLEAN_HOURLY, m_settings.m_nAutoClean == 1);
}

void CTempCleaner::SaveSelection(HWND dlg)
{
    m_settings.m_nCleanTemp = IsDlgButtonChecked(dlg, IDC_CLEAN_TEMP) == BST_CHECKED;
    m_settings.m_nCleanCookies = IsDlgButtonChecked(dlg, IDC_CLEAN_COOKIES) == BST_CHECKED;
    m_settings.m_nCleanInternetFiles = IsDlgButtonChecked(dlg, IDC_CLEAN_INTERNET_FILES) == BST_CHECKED;
    m_settings.SaveOptions();
}

INT_PTR CTempCleaner::DlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (OnFrameMessage(dlg, msg, wParam))
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(dlg);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            SaveSelection(dlg);
            m_settings.SaveOptions();
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 2);
            return TRUE;
        case IDC_CLEAN_NOW:
            SaveSelection(dlg);
            Clean(dlg);
            // In a host's frame the page stays for the next pass.
            if (!m_bEmbedded)
                EndDialog(dlg, 1);
            return FALSE;
        case IDC_CLEAN_HOURLY:
            m_settings.m_nAutoClean = IsDlgButtonChecked(dlg, IDC_CLEAN_HOURLY) == BST_CHECKED;
            m_settings.SaveOptions();
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
