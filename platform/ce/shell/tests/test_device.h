// A throw-away device folder for tests: profile.ini, state\ and events.log in
// a temporary folder that CE_DEVICE_DIR names while the object lives.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

class TestDevice {
public:
    // profile: the whole text of profile.ini.
    explicit TestDevice(const std::string& profile);
    ~TestDevice();
    const std::wstring& Dir() const { return m_strDir; }
    std::vector<std::string> Events() const;  // events.log lines
    std::string ReadFile(const wchar_t* name) const;

private:
    std::wstring m_strDir;
};
