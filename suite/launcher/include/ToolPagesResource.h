// Dialog and control ids of the launcher's pages that the power tools show:
// the temporary file cleaner and the system tweaks. Their templates live in
// the tool library that shows them.
#pragma once

#define IDD_TEMP_CLEANER 501
#define IDD_SYSTEM_TWEAKS 502

// The host's Update button on a tool page.
#define IDC_TOOL_UPDATE 1045

#define IDC_CLEAN_TEMP 710
#define IDC_CLEAN_COOKIES 711
#define IDC_CLEAN_INTERNET_FILES 712
#define IDC_CLEAN_NOW 713
#define IDC_CLEAN_HOURLY 716

#define IDC_TWEAK_CLEARTYPE 715
#define IDC_TWEAK_FONT 718
#define IDC_TWEAK_ANIMATE 719
#define IDC_TWEAK_NO_LOW_BATTERY 722
#define IDC_TWEAK_TODAY_ORDER 727
#define IDC_TWEAK_TITLE_BAR 728
#define IDC_TWEAK_HOME_PAGE 741
