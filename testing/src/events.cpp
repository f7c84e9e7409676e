#include "testkit/events.h"

#include "testkit/files.h"

#include "ce/device.h"

#include <algorithm>

namespace testkit {

std::vector<std::string> DeviceEvents(const std::wstring& deviceDir)
{
    std::vector<std::string> lines;
    std::string all = ReadBytes((deviceDir.empty() ? ce::DeviceDir() : deviceDir) + L"events.log");
    size_t start = 0, nl;
    while ((nl = all.find('\n', start)) != std::string::npos) {
        lines.push_back(all.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> DeviceEvents(const std::string& kind, const std::wstring& deviceDir)
{
    std::vector<std::string> lines;
    for (const std::string& line : DeviceEvents(deviceDir))
        if (line.compare(0, kind.size() + 1, kind + "\t") == 0)
            lines.push_back(line);
    return lines;
}

bool HasDeviceEvent(const std::string& line)
{
    std::vector<std::string> lines = DeviceEvents();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> ProgramStarts(const std::string& program)
{
    const std::string tag = "\t" + program + "\t";
    std::vector<std::string> starts;
    for (const std::string& line : DeviceEvents("program started")) {
        size_t at = line.find(tag);
        if (at != std::string::npos)
            starts.push_back(line.substr(at + tag.size()));
    }
    return starts;
}

}  // namespace testkit
