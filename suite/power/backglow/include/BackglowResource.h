// Resources of the light page.
#pragma once

#define IDD_FLASHLIGHT 105
#define IDS_FLASHLIGHT_ADVICE 105
#define IDC_SWITCH 1001
