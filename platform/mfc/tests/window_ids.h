// Ids of the window test resources.
#pragma once
#define IDD_MAIN 100
#define IDD_CEOK 101
#define IDD_PAGE1 102
#define IDD_PAGE2 103
#define IDC_NUM 1001
#define IDC_TEXT 1002
#define IDC_DW 1003
#define IDC_CHECK 1004
#define IDC_R1 1005
#define IDC_R2 1006
#define IDC_R3 1007
#define IDC_R4 1008
#define IDC_COMBO 1009
#define IDC_COMBOEDIT 1010
#define IDC_BTN 1011
#define IDC_RANGE1 1012
#define IDC_RANGE2 1013
#define IDC_REFLECT 1014
#define IDC_LABEL 1015
#define IDS_SHEET 2001
