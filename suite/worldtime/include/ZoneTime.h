// A city's local time from its zone's rules. Daylight-saving rules are
// resolved for the year of the instant and compared in UTC, so the switch
// happens at the zone's own wall-clock hour; the offset is worked out anew for
// every reading, so a running clock follows a change.
#pragma once

#include <ceplatform.h>

int DaysInMonth(int month, int year);
// Weekday (0 = Sunday) of a Gregorian date.
int DayOfWeek(int year, int month, int day);
// A rule in day-in-month form (year 0; wDay 1-4 = that occurrence of
// wDayOfWeek, 5 = the last) becomes its date in `year`; a rule with a year
// stays as it is. False for a rule whose month or weekday is out of range.
bool ResolveTransitionDate(SYSTEMTIME& rule, int year);
// Moves t by one day (+1 or -1) with its weekday.
void StepDay(SYSTEMTIME& t, int direction);
// Adds minutes (at most a day either way) to t's wall-clock time.
void AddMinutesToTime(SYSTEMTIME& t, int minutes);
// Minutes to add to UTC for the zone's local time at that UTC instant.
int ZoneOffsetAt(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& utc);
// utc moved to the zone's local time.
void LocalTimeFromUtc(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& utc, SYSTEMTIME& local);

// Where the rules of a time-zone index come from: the device's Pocket Outlook
// table by default; tests install a table of their own.
typedef bool (*ZoneRulesSource)(WORD index, TIME_ZONE_INFORMATION& zone);
bool PoomZoneRules(WORD index, TIME_ZONE_INFORMATION& zone);
