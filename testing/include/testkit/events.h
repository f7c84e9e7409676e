// The device's events.log: one "<kind>\t<details>" line for each thing the
// device did outside the programs (restart, power off, sound, ...).
#pragma once

#include <string>
#include <vector>

namespace testkit {

// The lines of events.log in a device folder; the current device's by default.
std::vector<std::string> DeviceEvents(const std::wstring& deviceDir = std::wstring());
// The lines of one kind ("sound" gives the "sound\t..." lines).
std::vector<std::string> DeviceEvents(const std::string& kind, const std::wstring& deviceDir = std::wstring());
bool HasDeviceEvent(const std::string& line);
// The command lines a device program ("unload.exe") was started with, in order.
std::vector<std::string> ProgramStarts(const std::string& program);

}  // namespace testkit
