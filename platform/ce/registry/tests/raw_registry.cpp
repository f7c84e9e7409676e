#include "raw_registry.h"

#include <vector>

namespace raw {

bool KeyExists(HKEY root, const std::wstring& path)
{
    HKEY h;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

bool QueryDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD* value, DWORD* type)
{
    HKEY h;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    DWORD cb = sizeof(*value);
    LONG r = RegQueryValueExW(h, name, nullptr, type, (BYTE*)value, &cb);
    RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

bool CreateKey(HKEY root, const std::wstring& path)
{
    HKEY h;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

void DeleteTree(HKEY root, const std::wstring& path) { RegDeleteTreeW(root, path.c_str()); }

std::set<std::wstring> SubKeys(HKEY root, const std::wstring& path)
{
    std::set<std::wstring> names;
    HKEY h;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return names;
    wchar_t name[260];
    for (DWORD i = 0;; ++i) {
        DWORD cch = 260;
        if (RegEnumKeyExW(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.insert(name);
    }
    RegCloseKey(h);
    return names;
}

std::string RunReg(const std::wstring& args)
{
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE rd, wr;
    if (!CreatePipe(&rd, &wr, &sa, 0))
        return "";
    SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {sizeof(si)};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = wr;
    si.hStdError = wr;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::wstring cmd = L"reg.exe " + args;
    std::vector<wchar_t> buf(cmd.begin(), cmd.end());
    buf.push_back(0);
    std::string out;
    if (CreateProcessW(nullptr, buf.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(wr);
        char chunk[512];
        DWORD n;
        while (ReadFile(rd, chunk, sizeof(chunk), &n, nullptr) && n)
            out.append(chunk, n);
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    } else {
        CloseHandle(wr);
    }
    CloseHandle(rd);
    return out;
}

}  // namespace raw
