// Templates and control ids of the launcher's options dialog, its three pages
// and the tab editor.
#pragma once

// Templates. The options dialog's is found by its plain id; the pages' go
// through the suite's language.
#define IDD_OPTIONS 500
#define IDD_ICON_CHOOSER 168
#define IDD_LINK_EDIT 169
#define IDD_TAB_EDIT 170
#define IDD_TABS_PAGE 171
#define IDD_TASK_START_PAGE 172
#define IDD_TITLE_PAGE 173
#define IDR_TAB_EDIT_BAR 175

// The shell's Done button.
#define IDC_DONE 800

// Options dialog.
#define IDC_OPTIONS_TABS 1046

// Title page.
#define IDC_USE_CURRENT_HEIGHT 715
#define IDC_USE_TRANSITION 716
#define IDC_TITLE_SHOW 1057
#define IDC_LARGE_TITLE 1058

// Task and start page.
#define IDC_TASK_BUTTON 724
#define IDC_TAP_X_CLOSES 725
#define IDC_SHOW_SYNC 726
#define IDC_SHOW_START 727
#define IDC_TAP_N_HOLD 728
#define IDC_OLD_START 729
#define IDC_AUTO_CLOSE 1058
#define IDC_AUTO_CLOSE_UNIT 1059
#define IDC_AUTO_CLOSE_LABEL 1060
#define IDC_TASK_NOTE 1061

// Tabs page.
#define IDC_TAB_LIST 738
#define IDC_ADD_TAB 1055
#define IDC_EDIT_TAB 1056
#define IDC_MOVE_UP 1057
#define IDC_MOVE_DOWN 1058
#define IDC_DELETE_TAB 1059

// Tab editor and its soft keys.
#define IDC_SHOW_TEXT 714
#define IDC_TAB_NAME 720
#define IDC_TAB_NAME_LABEL 721
#define IDC_CHANGE_ICON 1051
#define IDC_TAB_TYPE 1053
#define IDC_TAB_TYPE_LABEL 1054
#define IDM_TAB_EDIT_OK 40031
#define IDM_TAB_EDIT_CANCEL 40034
#define IDS_TAB_EDIT_OK 40032
#define IDS_TAB_EDIT_CANCEL 40035

// The link dialog's controls.
#define IDC_LINK_NAME 720
#define IDC_LINK_PATH 721
#define IDC_LINK_PARAMETERS 722
#define IDC_LINK_LIST 1050
