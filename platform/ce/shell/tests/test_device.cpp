#include "test_device.h"

#include <shellapi.h>

namespace {
int g_counter = 0;
}

TestDevice::TestDevice(const std::string& profile)
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    m_strDir = std::wstring(tmp) + L"cedev" + std::to_wstring(GetCurrentProcessId()) + L"_" +
               std::to_wstring(++g_counter) + L"\\";
    CreateDirectoryW(m_strDir.c_str(), nullptr);
    CreateDirectoryW((m_strDir + L"state").c_str(), nullptr);
    HANDLE f = CreateFileW((m_strDir + L"profile.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD w;
    WriteFile(f, profile.data(), (DWORD)profile.size(), &w, nullptr);
    CloseHandle(f);
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", m_strDir.c_str());
}

TestDevice::~TestDevice()
{
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", nullptr);
    std::wstring from = m_strDir.substr(0, m_strDir.size() - 1);
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

std::string TestDevice::ReadFile(const wchar_t* name) const
{
    std::string out;
    HANDLE f = CreateFileW((m_strDir + name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD got;
    while (::ReadFile(f, buf, sizeof buf, &got, nullptr) && got)
        out.append(buf, got);
    CloseHandle(f);
    return out;
}

std::vector<std::string> TestDevice::Events() const
{
    std::vector<std::string> lines;
    std::string all = ReadFile(L"events.log");
    size_t start = 0, nl;
    while ((nl = all.find('\n', start)) != std::string::npos) {
        lines.push_back(all.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}
