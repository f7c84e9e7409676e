// The device's user-notification queue: notifications that start a program
// or alert the user at a time, over a period or on a system event. The queue
// lives in the device folder (notifications.dat, outside the root), read at
// every call and replaced whole after every change, so that all device
// processes see one queue; FORMAT.md beside this component gives the layout.
// Trigger times are the device's local time. Outside a device every call
// fails with ERROR_NOT_SUPPORTED.
#pragma once

#include <windows.h>

// Trigger types.
#define CNT_EVENT 1
#define CNT_TIME 2
#define CNT_PERIOD 3
#define CNT_CLASSICTIME 4

// System events of CNT_EVENT triggers.
#define NOTIFICATION_EVENT_NONE 0
#define NOTIFICATION_EVENT_TIME_CHANGE 1
#define NOTIFICATION_EVENT_SYNC_END 2
#define NOTIFICATION_EVENT_ON_AC_POWER 3
#define NOTIFICATION_EVENT_OFF_AC_POWER 4
#define NOTIFICATION_EVENT_NET_CONNECT 5
#define NOTIFICATION_EVENT_NET_DISCONNECT 6
#define NOTIFICATION_EVENT_DEVICE_CHANGE 7
#define NOTIFICATION_EVENT_IR_DISCOVERED 8
#define NOTIFICATION_EVENT_RS232_DETECTED 9
#define NOTIFICATION_EVENT_RESTORE_END 10
#define NOTIFICATION_EVENT_WAKEUP 11
#define NOTIFICATION_EVENT_TZ_CHANGE 12
#define NOTIFICATION_EVENT_MACHINE_NAME_CHANGE 13
#define NOTIFICATION_EVENT_RNDIS_FN_DETECTED 14
#define NOTIFICATION_EVENT_INTERNET_PROXY_CHANGE 15

// dwStatus of a notification the device has signalled: a timed one whose
// start has passed on the device's clock, checked at every read.
#define CNS_SIGNALLED 1

// Action flags of the user-notification part.
#define PUN_LED 1
#define PUN_VIBRATE 2
#define PUN_DIALOG 4
#define PUN_SOUND 8
#define PUN_REPEAT 16

typedef struct UserNotificationTrigger {
    DWORD dwSize;
    DWORD dwType;
    DWORD dwEvent;
    WCHAR* lpszApplication;
    WCHAR* lpszArguments;
    SYSTEMTIME stStartTime;
    SYSTEMTIME stEndTime;
} CE_NOTIFICATION_TRIGGER, *PCE_NOTIFICATION_TRIGGER;

typedef struct UserNotificationType {
    DWORD ActionFlags;
    WCHAR* pwszDialogTitle;
    WCHAR* pwszDialogText;
    WCHAR* pwszSound;
    DWORD nMaxSound;
    DWORD dwReserved;
} CE_USER_NOTIFICATION, *PCE_USER_NOTIFICATION;

typedef struct UserNotificationInfoHeader {
    HANDLE hNotification;
    DWORD dwStatus;
    CE_NOTIFICATION_TRIGGER* pcent;
    CE_USER_NOTIFICATION* pceun;  // null when the notification has no user part
} CE_NOTIFICATION_INFO_HEADER, *PCE_NOTIFICATION_INFO_HEADER;

extern "C" {

// The queue's handles in queue order. `*needed` gets their number; with no
// buffer (or room for none) only that. Fails with ERROR_INSUFFICIENT_BUFFER
// when the buffer holds some but not all.
BOOL WINAPI CeGetUserNotificationHandles(HANDLE* handles, DWORD count, LPDWORD needed);
// One notification in one buffer: the header, the trigger, the user part and
// the texts they point at. `*needed` gets the size; a smaller buffer fails
// with ERROR_INSUFFICIENT_BUFFER.
BOOL WINAPI CeGetUserNotification(HANDLE notification, DWORD bufferSize, LPDWORD needed, LPBYTE buffer);
BOOL WINAPI CeClearUserNotification(HANDLE notification);
// Adds a notification (handle 0) or replaces the one with that handle; the
// notification's handle, or 0 on failure.
HANDLE WINAPI CeSetUserNotificationEx(HANDLE notification, CE_NOTIFICATION_TRIGGER* trigger,
                                      CE_USER_NOTIFICATION* user);

}  // extern "C"
