// Dialog and control ids of the alert sound page; the clean and adjust pages'
// ids are the launcher's (ToolPagesResource.h).
#pragma once

#include "ToolPagesResource.h"

#define IDD_ALERT_SOUNDS 504

#define IDC_ALERT_WHEN_MUTED 717
#define IDC_ALERT_CALENDAR_SOUND 730
#define IDC_ALERT_PLAY_SECONDS 732
#define IDC_ALERT_REPEAT_MINUTES 733
#define IDC_ALERT_STOP_MINUTES 734
#define IDC_ALERT_VOLUME 735
#define IDC_ALERT_TASK_SOUND 736
#define IDC_ALERT_ALARM_SOUND 737
#define IDC_ALERT_ENABLE 739
