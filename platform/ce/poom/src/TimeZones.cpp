#include "TimeZones.h"

namespace {

struct ZoneEntry {
    int index;
    LONG bias;
    const wchar_t* name;
    SYSTEMTIME standardDate;
    LONG standardBias;
    SYSTEMTIME daylightDate;
    LONG daylightBias;
};

const ZoneEntry kZones[] = {
#include "zone_table.inc"
};

}  // namespace

bool LookUpTimeZone(int index, TIME_ZONE_INFORMATION& zone)
{
    for (const ZoneEntry& e : kZones) {
        if (e.index != index)
            continue;
        zone = TIME_ZONE_INFORMATION();
        zone.Bias = e.bias;
        lstrcpynW(zone.StandardName, e.name, ARRAYSIZE(zone.StandardName));
        zone.StandardDate = e.standardDate;
        zone.StandardBias = e.standardBias;
        lstrcpynW(zone.DaylightName, e.name, ARRAYSIZE(zone.DaylightName));
        zone.DaylightDate = e.daylightDate;
        zone.DaylightBias = e.daylightBias;
        return true;
    }
    return false;
}
