#include "testkit/test_device.h"

#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include "ce/device.h"

#include <shellapi.h>

namespace testkit {

namespace {
int g_nDevices = 0;
}

CTestDevice::CTestDevice(const std::string& profile)
{
    m_strPrevious = Env(L"CE_DEVICE_DIR");
    m_bHadPrevious = !m_strPrevious.empty();
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    m_strDir = std::wstring(tmp) + L"cedev" + std::to_wstring(GetCurrentProcessId()) + L"_" +
               std::to_wstring(++g_nDevices) + L"\\";
    CreateDirectoryW(m_strDir.c_str(), nullptr);
    CreateDirectoryW((m_strDir + L"state").c_str(), nullptr);
    WriteBytes(m_strDir + L"profile.ini", profile);
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", m_strDir.c_str());
}

CTestDevice::~CTestDevice()
{
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", m_bHadPrevious ? m_strPrevious.c_str() : nullptr);
    std::wstring from = m_strDir.substr(0, m_strDir.size() - 1);
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

std::string CTestDevice::ReadFile(const wchar_t* name) const { return ReadBytes(m_strDir + name); }

std::vector<std::string> CTestDevice::Events() const { return DeviceEvents(m_strDir); }

bool WriteDeviceProfile(const std::string& text)
{
    std::wstring path = ce::DeviceDir() + L"profile.ini";
    bool ok = WriteBytes(path, text);
    // The INI reader keeps a cache; writing an empty value through it drops it.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
    return ok;
}

std::string ScreenProfile(int width, int height)
{
    return "[screen]\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n";
}

}  // namespace testkit
