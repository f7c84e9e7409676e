// Resource ids of corvanta: dialogs, menus, icons, controls, commands, strings.
#pragma once

// The standard buttons' captions and icons.
#include "StandardButtonRes.h"

// Dialogs.
#define IDD_CORVANTA_DIALOG 102
#define IDD_BENCH_PROGRESS 132
#define IDD_PLEASE_WAIT 226
#define IDD_ABOUT 298
// Message dialogs: one button, two with "Don't show again", five.
#define IDD_MSGBOX_NOTICE 268
#define IDD_MSGBOX_YESNOALL 269
#define IDD_MSGBOX_DONTSHOW 295

// Menus and soft-key bars.
#define IDR_MAINMENU_OLD 154
#define IDR_TRAYMENU 197
#define IDR_MAINMENU 324

// Bitmaps: the header bar's two button pictures, 16 and 32 pixels.
#define IDB_HEADER_BUTTONS 249
#define IDB_HEADER_BUTTONS_HIRES 250

// Icons.
#define IDR_MAINFRAME 128
#define IDI_INFO_FIRST 236  // 32-pixel row icons 236 + 2k, k = 0..6
#define IDI_INFO_FIRST_HIRES 235
#define IDI_TITLE_HIRES 320  // title area of the progress popup
#define IDI_TITLE 321
// Message dialogs' icons, 32 pixels and 64 for high-resolution screens.
#define IDI_MSG_INFO 270
#define IDI_MSG_INFO_HIRES 271
#define IDI_MSG_ERROR 272
#define IDI_MSG_ERROR_HIRES 273
#define IDI_MSG_SUCCESS 274
#define IDI_MSG_SUCCESS_HIRES 275
#define IDI_MSG_WARNING 276
#define IDI_MSG_WARNING_HIRES 269
#define IDI_MSG_QUESTION 282
#define IDI_MSG_QUESTION_HIRES 277
#define IDI_MSG_BULB_OFF 278
#define IDI_MSG_BULB_OFF_HIRES 279
#define IDI_MSG_BULB_ON 280
#define IDI_MSG_BULB_ON_HIRES 281

// Controls of the main dialog.
#define IDC_HELP_TEXT 1028
#define IDC_STATUS_LOAD 1045
#define IDC_STATUS_SPEED 1046
#define IDC_STATUS_DRIVE 1047
#define IDC_INFO_LIST 1051

// Controls of the progress and wait popups.
#define IDC_BENCH_PROGRESS 1000
#define IDC_BENCH_SPEED 1001
#define IDC_BENCH_STATUS 1002
#define IDC_BENCH_CANCEL 1178
#define IDC_PLEASE_WAIT_TEXT 1139

// Controls of the message dialogs.
#define IDC_MSG_CLOSE 1171
#define IDC_MSG_TEXT 1172
#define IDC_MSG_DONTSHOW 1173
#define IDC_MSG_NO 1174
#define IDC_MSG_YES 1175
#define IDC_MSG_YES_TO_ALL 1176
#define IDC_MSG_NO_TO_ALL 1177
#define IDC_MSG_CANCEL 1178

// Controls of the About box.
#define IDC_ABOUT_CLOSE 1170
#define IDC_ABOUT_PRODUCT 1205
#define IDC_ABOUT_VERSION 1206
#define IDC_ABOUT_SITE 1207
#define IDC_ABOUT_SUPPORT 1208
#define IDC_ABOUT_MORE 1209
#define IDC_ABOUT_FRAME 1210
#define IDC_ABOUT_CREDITS 1211

// Commands.
#define IDC_AUTOCONFIGURE 1014
#define IDC_PXA_MANUAL 1015
#define IDC_END_PROGRAM 1016
#define ID_FAVORITE_FIRST 3336
#define ID_FAVORITE_LAST 3436
#define ID_APP_EXIT 32807
#define ID_APP_ABOUT 32818
#define ID_TRAY_RESTORE 32853
#define ID_APP_MINIMIZE 32854
#define ID_SETTINGS 32855
#define ID_VIEW_INFO_PANE 32874
#define ID_VIEW_MONITOR_PANE 32875
#define ID_TRAY_SET_SPEED 32900
#define ID_NOT_AVAILABLE 32907
#define ID_S3C_MANUAL 32924
#define ID_HELP 32932
#define ID_ROTATE_CW 32936
#define ID_ROTATE_CCW 32937
#define ID_ROTATE_180 32938
#define ID_ORIENT_0 32939
#define ID_ORIENT_90 32940
#define ID_ORIENT_180 32941
#define ID_ORIENT_270 32942
#define ID_HEADER_SETTINGS 45015
#define ID_HEADER_SPEED 45016

// Strings.
#define IDS_NA 24
#define IDS_FILE 32805
#define IDS_MENU_EDIT 32806
#define IDS_MENU_VIEW 32817
#define IDS_MENU_HELP 32819
#define IDS_ROW_SPEEDS 32808
#define IDS_ROW_SCALE 32809
#define IDS_ROW_MONITOR 32811
#define IDS_HELP_SPEEDS 32812
#define IDS_HELP_SCALE 32814
#define IDS_HELP_MONITOR 32816
#define IDS_ROW_DEVICE_SPEED 32824
#define IDS_HELP_DEVICE_SPEED 32825
#define IDS_ROW_APP_SPEEDS 32841
#define IDS_HELP_APP_SPEEDS 32842
#define IDS_ROW_PROCESSES 32860
#define IDS_HELP_PROCESSES 32861
#define IDS_MINIMIZE 32898
#define IDS_SPEED_POPUP 32901
#define IDS_NOTICE_FAVORITES 32943
#define IDS_NOTICE_WELCOME 32946
#define IDS_NOTICE_SAFE_MODE 32949
#define IDS_NOTICE_CONFLICTS 32907
#define IDS_HEADER_SPEED 32963
#define IDS_HEADER_SETTINGS 32964
#define IDS_WARNING 32974
#define IDS_MESSAGE 32975
#define IDS_ASK_START_MENU_LINK 33043
#define IDS_SHELL_INTEGRATION 33044
#define IDS_QUESTION 33045
#define IDS_SETTINGS_TITLE 33048
#define IDS_ABOUT_TITLE 33010
#define IDS_ABOUT_SUBTITLE 33011
#define IDS_BENCH_TITLE 33070
#define IDS_BENCH_SUBTITLE 33071

// Message ids of the notices and questions ("Don't show again" answers).
#define MSGID_WELCOME 23
#define MSGID_NO_FAVORITES 20
#define MSGID_CONFLICTS 16
#define MSGID_SAFE_MODE 25
#define MSGID_START_MENU_LINK 34
