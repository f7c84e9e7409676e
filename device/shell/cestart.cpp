// The device shell's start at boot: starts what \Windows\StartUp holds (CE
// text shortcuts and programs, in name order) and waits for them to end, so the
// device tooling knows when the boot has settled.
#include "ceplatform.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool EndsWithNoCase(const std::wstring& s, const wchar_t* tail)
{
    size_t n = wcslen(tail);
    return s.size() >= n && _wcsicmp(s.c_str() + s.size() - n, tail) == 0;
}

}  // namespace

int main()
{
    std::vector<std::wstring> items;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFile(L"\\Windows\\StartUp\\*", &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                (EndsWithNoCase(name, L".lnk") || EndsWithNoCase(name, L".exe")))
                items.push_back(name);
        } while (FindNextFile(find, &fd));
        FindClose(find);
    }
    std::sort(items.begin(), items.end(),
              [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });

    std::vector<HANDLE> running;
    int failures = 0;
    for (auto& name : items) {
        std::wstring path = L"\\Windows\\StartUp\\" + name;
        SHELLEXECUTEINFOW sei = {sizeof(sei)};
        sei.fMask = SEE_MASK_NOCLOSEPROCESS;
        sei.lpVerb = L"open";
        sei.lpFile = path.c_str();
        if (ShellExecuteEx(&sei)) {
            wprintf(L"started %ls\n", path.c_str());
            if (sei.hProcess)
                running.push_back(sei.hProcess);
        } else {
            wprintf(L"could not start %ls (error %lu)\n", path.c_str(), GetLastError());
            ++failures;
        }
        fflush(stdout);
    }
    for (HANDLE h : running) {
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
    }
    return failures ? 1 : 0;
}
