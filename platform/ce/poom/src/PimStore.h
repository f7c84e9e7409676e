// The PIM store as the Pocket Outlook subset sees it: the appointments and
// tasks of the device's "\pim.vol", read whole at logon.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

// Property ids of the PIM databases (FORMAT.md of the object store).
#define PIMPR_SUBJECT 0x0001
#define PIMPR_LOCATION 0x0002
#define PIMPR_START 0x0003
#define PIMPR_END 0x0004
#define PIMPR_ALL_DAY 0x0005
#define PIMPR_RECURRENCE 0x0006
#define PIMPR_INTERVAL 0x0007
#define PIMPR_RECURRENCE_END 0x0008
#define PIMPR_COMPLETE 0x0009

enum PimRecurrence { PimOnce = 0, PimDaily = 1, PimWeekly = 2 };

struct PimItem {
    std::wstring subject;
    std::wstring location;
    DATE start = 0;  // local wall time
    DATE end = 0;
    bool allDay = false;
    PimRecurrence recurrence = PimOnce;
    int interval = 1;
    DATE until = 0;  // the last day an occurrence may start; 0: no end
    bool complete = false;
};

struct PimStore {
    std::vector<PimItem> appointments;
    std::vector<PimItem> tasks;
};

// Reads the store; a missing volume is an empty store. False (with the
// reason logged) when the volume or one of its databases cannot be read.
bool ReadPimStore(const wchar_t* volume, PimStore& store);
