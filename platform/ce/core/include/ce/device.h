// Where the running program's device lives: its folder on the tooling drive.
#pragma once

#include <windows.h>
#include <string>

namespace ce {

// Windows path of the device folder (profile, cards, event log), taken from the
// CE_DEVICE_DIR environment variable the device tooling sets; empty outside a device.
std::wstring DeviceDir();

// Appends "<kind>\t<details>" to the device's event log; false outside a device.
bool RecordEvent(const wchar_t* kind, const std::wstring& details);

}  // namespace ce
