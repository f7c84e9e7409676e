// What the panel's tests share: the install folder the panel reads, the
// recording tool libraries and the calls they recorded in the device's log.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace panelkit {

// Frame class and title of Ampdeck.exe (strings 3 and 1).
extern const wchar_t kFrameClass[];
extern const wchar_t kFrameTitle[];

// Sets the suite's install folder; an empty folder removes the value.
void SetInstallDir(const std::wstring& folder);
// The folder of the recording libraries, and of the gridwatt without PwrShow, as device paths.
std::wstring Plugins();
std::wstring BrokenPlugins();
// A battery library with only PwrCreate and PwrDestroy, as the outside one.
std::wstring BatteryPlugins();
// Copies a recording library (by its file name) to a device path.
bool CopyPlugin(const wchar_t* name, const wchar_t* target);

struct Call {
    DWORD pid = 0;
    std::string text;  // "<library>\t<call>[\t<arguments>]"
};
// The recorded calls from the first-th on.
std::vector<Call> Calls(size_t first = 0);
size_t CallCount();
// The texts only, window handles cut off ("Gridwatt.dll\tPwrCreate\t2").
std::vector<std::string> Texts(const std::vector<Call>& calls);

}  // namespace panelkit
