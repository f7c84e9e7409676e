#pragma once
#define IDS_HELLO 101
#define IDS_LONG 102
#define IDD_PLAIN 500
#define IDD_PLAIN_FR 12500
#define IDC_MARK_EN 1001
#define IDC_MARK_FR 1002
#define IDI_PROBE 300
