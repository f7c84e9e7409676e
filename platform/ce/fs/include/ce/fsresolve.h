// Where a device path leads, links followed.
#pragma once

#include <string>

namespace ce {

// Where a device path leads: its LongDevicePath spelling with every link on
// the way followed (a host link inside the device reads as a folder or file
// with the reparse bit). Empty when it leads out of the device's root, or
// through a link that leads nowhere.
std::wstring ResolvedDevicePath(const std::wstring& devicePath);

}  // namespace ce
