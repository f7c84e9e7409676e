// The device shell's text shortcuts: a decimal count, "#", then the target's
// command line; the count is the length of the text after "#".
#define CE_FS_NO_REDIRECT
#include "ce/fs.h"

using namespace ce;

namespace ce {

namespace {

// A shortcut file is small; anything longer is not one.
const size_t kMaxShortcutBytes = 512;

}  // namespace


std::string ShortcutText(const std::wstring& target)
{
    std::wstring text = std::to_wstring(target.size()) + L"#" + target;
    BOOL lossy = FALSE;
    int n =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), (int)text.size(), nullptr, 0, nullptr, &lossy);
    if (!lossy) {
        std::string ansi(n, '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), (int)text.size(), &ansi[0], n, nullptr,
                            nullptr);
        return ansi;
    }
    // A target the ANSI code page cannot hold is kept whole as UTF-16, which
    // the reader accepts, instead of being written with "?" in it.
    std::string wide("\xFF\xFE", 2);
    wide.append((const char*)text.data(), text.size() * sizeof(wchar_t));
    return wide;
}

bool ParseShortcut(const std::string& bytes, std::wstring& target)
{
    target.clear();
    std::wstring text;
    bool wide =
        bytes.size() >= 2 && (((unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) || bytes[1] == '\0');
    if ((wide ? bytes.size() / 2 : bytes.size()) >= kMaxShortcutBytes)
        return false;
    if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) {
        text.assign((const wchar_t*)(bytes.data() + 2), (bytes.size() - 2) / 2);
    } else if (bytes.size() >= 2 && bytes[1] == '\0') {
        text.assign((const wchar_t*)bytes.data(), bytes.size() / 2);
    } else if (!bytes.empty()) {
        int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
        text.resize(n);
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), &text[0], n);
    }
    size_t pos = 0;
    while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9')
        ++pos;
    if (pos == 0 || pos >= text.size() || text[pos] != L'#')
        return false;
    // The count is not trusted: repaired shortcuts keep their old count while
    // the text after "#" changes, and the shell still reads them whole.
    size_t end = text.find_first_of(std::wstring(L"\r\n\0", 3), pos + 1);
    target = text.substr(pos + 1, end == std::wstring::npos ? std::wstring::npos : end - pos - 1);
    return !target.empty();
}

}  // namespace ce

using ce::kMaxShortcutBytes;

extern "C" {

BOOL WINAPI SHCreateShortcut(LPWSTR shortcut, LPWSTR target)
{
    if (!shortcut || !target || !*shortcut || !*target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string text = ShortcutText(target);
    if (text.size() >= kMaxShortcutBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HANDLE f = CreateFileW(ToHostPath(shortcut).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    BOOL ok = WriteFile(f, text.data(), (DWORD)text.size(), &written, nullptr) && written == text.size();
    DWORD error = GetLastError();
    CloseHandle(f);
    if (!ok) {
        DeleteFileW(ToHostPath(shortcut).c_str());
        SetLastError(error ? error : ERROR_WRITE_FAULT);
    }
    return ok;
}

BOOL WINAPI SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int cchMax)
{
    if (!shortcut || !target || cchMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    target[0] = 0;
    HANDLE f = CreateFileW(ToHostPath(shortcut).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return FALSE;
    // Read one byte more than a shortcut may have, to tell an oversized file.
    std::string bytes(kMaxShortcutBytes * 2 + 1, '\0');
    DWORD read = 0;
    BOOL ok = ReadFile(f, &bytes[0], (DWORD)bytes.size(), &read, nullptr);
    CloseHandle(f);
    bytes.resize(ok ? read : 0);
    std::wstring text;
    if (!ok || bytes.size() > kMaxShortcutBytes * 2 || !ParseShortcut(bytes, text)) {
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    if (text.size() >= (size_t)cchMax) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    wcscpy(target, text.c_str());
    return TRUE;
}

}  // extern "C"
