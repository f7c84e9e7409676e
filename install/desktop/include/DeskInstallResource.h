// Resource ids of the desktop installer.
#pragma once

#define IDD_WIZARD 202
#define IDB_LOGO 102
#define IDB_PRODUCT_FIRST 103  // one picture per product, 103 to 105

#define IDC_BACK 400
#define IDC_NEXT 1007
#define IDC_EXTRA_FIRST 1002       // one check box per extra package, 1002 to 1004
#define IDC_GENERATION_FIRST 1021  // one radio button per device generation, 1021 to 1024
#define IDC_PAGE_TEXT 1009
#define IDC_PRODUCT_TEXT 1010
#define IDC_PROMPT_TEXT 1008

#define IDS_CAPTION 1
#define IDS_START_FAILED 3
#define IDS_WELCOME 9
#define IDS_PRODUCT_DESCRIPTION_FIRST 10  // 10 to 12
#define IDS_EXTRAS_PROMPT 13
#define IDS_GENERATION_PROMPT 14
#define IDS_FINISH_BUTTON 15
#define IDS_FINISH_TEXT 16
#define IDS_PRODUCT_TITLE_FIRST 17  // 17 to 19
#define IDS_EXTRA_PACKAGE_FIRST 20  // 20 to 22
#define IDS_MAIN_PACKAGE_BASE 24    // + generation 1 to 4
