// CLauncherShared: what the launcher's pieces share within one process: the
// item window, the three fonts, the icon strips, the selection and colours the
// Today host gave, and the settings store.
#pragma once

#include "LauncherSettings.h"
#include "OrbBmp.h"
#include "ReminderMonitor.h"

#include <ceplatform.h>

// scale(n): n logical pixels at the device's pixels per inch.
int Scale(int n);
// The screen's pixels per inch, when nobody in the process has read them yet.
void FillScreenDensity();

class CLauncherShared {
public:
    CLauncherShared();
    ~CLauncherShared();
    CLauncherShared(const CLauncherShared&) = delete;
    CLauncherShared& operator=(const CLauncherShared&) = delete;

    void CreateFonts();
    void DeleteFonts();
    // The text colour of everything drawn on the Today background: the
    // highlight text while the item is selected on a newer OS.
    COLORREF SelectedTextColour() const;

    CLauncherSettings m_settings;
    COrbBmp m_smallIcons, m_largeIcons, m_titleIcons;
    CReminderMonitor m_reminders;

    HINSTANCE m_hModule = nullptr;
    HWND m_hItemWindow = nullptr;
    HFONT m_hNormalFont = nullptr, m_hBoldFont = nullptr, m_hBoldClearTypeFont = nullptr;
    int m_nBarWidth = 240;
    int m_nRowCache = 0;
    BOOL m_bSelected = FALSE;
    int m_nOSVersion = 3;
    BOOL m_bIconsLocked = FALSE;
    COLORREF m_crText = 0;
};

// The process's one shared object.
CLauncherShared& LauncherShared();
