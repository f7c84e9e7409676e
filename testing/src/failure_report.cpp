// A failing test shows what is needed to read it: the lines the programs of
// its run added to the device's logs (T:\*.log, T:\state\*.log and \Windows\*.log
// inside a device) and to the logs the test named (ShowLogOnFailure), and the
// last picture it left. Linked into every program that uses the kit.
#include <gtest/gtest.h>
#include <windows.h>

#include "testkit/files.h"
#include "testkit/paths.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace testkit {

namespace {

const size_t kMaxLines = 60;

std::vector<std::wstring>& NamedLogs()
{
    static std::vector<std::wstring> logs;
    return logs;
}

std::vector<std::wstring> LogsNow()
{
    std::vector<std::wstring> logs = NamedLogs();
    std::wstring dev = Env(L"CE_DEVICE_DIR");
    if (dev.empty())
        return logs;
    if (dev.back() != L'\\')
        dev += L'\\';
    for (const std::wstring& folder : {dev, dev + L"state\\", std::wstring(L"\\Windows\\")}) {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((folder + L"*.log").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                logs.push_back(folder + fd.cFileName);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    return logs;
}

ULONGLONG SizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a))
        return 0;
    return (ULONGLONG(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

class FailureReport : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_sizes.clear();
        m_picture = LastPicture();
        for (const std::wstring& log : LogsNow())
            m_sizes[log] = SizeOf(log);
    }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (!info.result()->Failed())
            return;
        for (const std::wstring& log : LogsNow()) {
            std::string bytes = ReadBytes(log);
            auto it = m_sizes.find(log);
            // A log the test emptied or made counts from its start.
            size_t from = it != m_sizes.end() && it->second <= bytes.size() ? (size_t)it->second : 0;
            if (from >= bytes.size())
                continue;
            std::string added = bytes.substr(from);
            size_t lines = 0;
            for (size_t i = added.size() - 1; i-- > 0;)
                if (added[i] == '\n' && ++lines == kMaxLines) {
                    added = "...\n" + added.substr(i + 1);
                    break;
                }
            if (added.back() != '\n')
                added += '\n';
            fprintf(stdout, "---- %s, added during this test:\n%s---- end of %s\n", Utf8(log).c_str(), added.c_str(),
                    Utf8(log).c_str());
        }
        std::wstring picture = LastPicture();
        if (picture != m_picture && FileExists(picture))
            fprintf(stdout, "---- last picture: %s\n", Utf8(picture).c_str());
        fflush(stdout);
    }

private:
    std::map<std::wstring, ULONGLONG> m_sizes;
    std::wstring m_picture;
};

struct Install {
    Install() { ::testing::UnitTest::GetInstance()->listeners().Append(new FailureReport); }
} g_install;

}  // namespace

void ShowLogOnFailure(const std::wstring& path)
{
    for (const std::wstring& p : NamedLogs())
        if (p == path)
            return;
    NamedLogs().push_back(path);
}

}  // namespace testkit
