// A throw-away device folder for tests: profile.ini, state\ and events.log in
// a temporary folder that CE_DEVICE_DIR names while the object lives; the
// device named before is named again afterwards.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

class CTestDevice {
public:
    // profile: the whole text of profile.ini.
    explicit CTestDevice(const std::string& profile);
    ~CTestDevice();
    CTestDevice(const CTestDevice&) = delete;
    CTestDevice& operator=(const CTestDevice&) = delete;

    const std::wstring& Dir() const { return m_strDir; }
    std::vector<std::string> Events() const;
    std::string ReadFile(const wchar_t* name) const;

private:
    std::wstring m_strDir;
    std::wstring m_strPrevious;
    bool m_bHadPrevious = false;
};

// Replaces the current device's profile.ini (tests run inside a DEVICE test).
bool WriteDeviceProfile(const std::string& text);

// A "[screen]" profile of that size.
std::string ScreenProfile(int width, int height);

}  // namespace testkit
