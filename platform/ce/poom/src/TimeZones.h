// The device's time-zone table by CE index, made at build time from
// data/zones.py (index to IANA zone) with the rules of the IANA zones.
#pragma once

#include <windows.h>

// False for an index the table lacks.
bool LookUpTimeZone(int index, TIME_ZONE_INFORMATION& zone);
