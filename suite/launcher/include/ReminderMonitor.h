// CReminderMonitor: plays the reminder sounds of due notifications from a
// thread of its own. Its work comes with the reminder tools; until then the
// item's calls do nothing.
#pragma once

#include <ceplatform.h>

class CReminderMonitor {
public:
    static const UINT_PTR kMinuteTimer = 103;
    static const UINT_PTR kFirstRepeatTimer = 2000, kFirstEndTimer = 3000;

    void SetSystemReminderSound(int) {}
    void Reload() {}
    void ArmMinuteTimer(HWND) {}
    void Poll() {}
    void OnRepeatTimer(int) {}
    void OnEndTimer(int) {}
    void Shutdown() {}
};
