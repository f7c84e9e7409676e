// Resource ids of the standard buttons of corvanta's dialogs: their captions
// and icons, which the program's resource script supplies.
#pragma once

// Standard buttons, 16 pixels and 32 for high-resolution screens.
#define IDI_BTN_CANCEL 255
#define IDI_BTN_CANCEL_HIRES 256
#define IDI_BTN_CLOSE 257
#define IDI_BTN_CLOSE_HIRES 259
#define IDI_BTN_OK 260
#define IDI_BTN_OK_HIRES 261
#define IDI_BTN_NO 262
#define IDI_BTN_NO_HIRES 263
#define IDI_BTN_YES_TO_ALL 264
#define IDI_BTN_YES_TO_ALL_HIRES 265
#define IDI_BTN_NO_TO_ALL 266
#define IDI_BTN_NO_TO_ALL_HIRES 267
#define IDI_BTN_TEST_HIRES 291
#define IDI_BTN_TEST 292
#define IDI_BTN_REFRESH 296
#define IDI_BTN_REFRESH_HIRES 297
#define IDI_BTN_ADD_HIRES 306
#define IDI_BTN_ADD 307
#define IDI_BTN_SELECT_HIRES 308
#define IDI_BTN_BROWSE 309
#define IDI_BTN_BROWSE_HIRES 310
#define IDI_BTN_CAPTURE 311
#define IDI_BTN_CAPTURE_HIRES 312
#define IDI_BTN_SELECT 313

// Captions of the standard buttons.
#define IDS_BTN_CANCEL 32967
#define IDS_BTN_CLOSE 32968
#define IDS_BTN_OK 32969
#define IDS_BTN_YES 32970
#define IDS_BTN_NO 32971
#define IDS_BTN_YES_TO_ALL 32972
#define IDS_BTN_NO_TO_ALL 32973
#define IDS_BTN_TEST 32984
#define IDS_BTN_REFRESH 32999
#define IDS_BTN_ADD 33028
#define IDS_BTN_CAPTURE 33029
#define IDS_BTN_SELECT 33030
#define IDS_BTN_BROWSE 33031
