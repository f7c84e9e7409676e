// Resource ids of Horalume.dll: the settings dialog and its pages, and the
// strings of the dialog and the detail page. Translations add 1000 x the
// language id to a template or string id.
#pragma once

#define IDD_WORLDTIME_SETTINGS 101
#define IDD_WORLDTIME_CITIES 102
#define IDD_WORLDTIME_OTHER 103

#define IDC_WT_CITY_FIRST 502  // 502-505, one a slot
#define IDC_WT_FREQUENCY 506
#define IDC_WT_AWAKE_START 508
#define IDC_WT_AWAKE_END 509
#define IDC_WT_WORK_START 510
#define IDC_WT_WORK_END 511
#define IDC_WT_WHEN_DOCKED 512
#define IDC_WT_SYNC_NOW 513
#define IDC_WT_TABS 514
#define IDC_WT_AWAKE_LABEL 515
#define IDC_WT_WORK_LABEL 516
#define IDC_WT_FREQUENCY_LABEL 517
#define IDC_WT_SYNC_GROUP 518

#define IDS_WT_NEVER 1
#define IDS_WT_HOURS 2
#define IDS_WT_AM 3
#define IDS_WT_PM 4
#define IDS_WT_NO_CONDITIONS 5
#define IDS_WT_INSTALL_ALMANOOK 6
#define IDS_WT_NONE 9
#define IDS_WT_NO_FORECAST 10
#define IDS_WT_RETRY_OR_CANCEL 11
#define IDS_WT_SETTINGS_ERROR 12
#define IDS_WT_NO_CITY 14
#define IDS_WT_BAD_RANGE 15
#define IDS_WT_DOWNLOADS_OFF 16
#define IDS_WT_NO_DOWNLOAD_DATA 17
#define IDS_WT_YES_OR_NO 18
#define IDS_WT_PAGE_CITIES 19
#define IDS_WT_PAGE_OTHER 20
