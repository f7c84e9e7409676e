// The contract between the power panel and its tool libraries: the exports it
// looks up by name, the tool kinds they make windows for and the panel's pages.
#pragma once

#include <ceplatform.h>

// What PwrCreate is asked to make; also the index of the panel's window table.
enum PwrToolKind {
    PWR_KIND_LIGHT = 0,
    PWR_KIND_BATTERY = 1,
    PWR_KIND_CLEAN = 2,
    PWR_KIND_ADJUST = 3,
    PWR_KIND_ALERT = 4,
    PWR_KIND_TIME = 5,
};

// Pages of the panel, of the command-line switches and of WM_PANEL_SHOWPAGE.
enum PanelPage {
    PAGE_BATTERY = 0,
    PAGE_TIME = 1,
    PAGE_CLEAN = 2,
    PAGE_ALERT = 3,
    PAGE_ADJUST = 4,
    PAGE_LIGHT = 5,
    PAGE_HELP = 6,
    PAGE_SETTINGS = 7,
    PAGE_NONE = 8,
    PAGE_NOT_SHOWN = 255,  // the current page before the first is shown
};

typedef HWND (*PFN_PWRCREATE)(HWND parent, int kind);
typedef int (*PFN_PWRINIT)();
typedef int (*PFN_PWRSHOW)();
typedef int (*PFN_PWRDESTROY)();
typedef void (*PFN_HLUNINITIALIZE)();

// Library slots, in teardown order.
enum PwrSlot { SLOT_GRIDWATT = 0, SLOT_BATTERY = 1, SLOT_BACKGLOW = 2, SLOT_HORALUME = 3, SLOT_COUNT = 4 };

// One loaded tool library and its entry points (NULL while not looked up).
struct PwrModule {
    HMODULE hModule;
    PFN_PWRCREATE pfnCreate;
    PFN_PWRINIT pfnInit;
    PFN_PWRSHOW pfnShow;
    PFN_PWRDESTROY pfnDestroy;
};
