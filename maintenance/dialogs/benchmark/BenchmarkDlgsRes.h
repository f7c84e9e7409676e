// Resource ids of the card information pages (BenchmarkDlgs.rc).
#pragma once

#include "../common/ModuleDlgRes.h"

#define IDD_CARDINFO 1043
#define IDD_CARDINFO_PARAMS 1044

// Card information page.
#define IDC_CI_TREE 1159
#define IDC_CI_HELP 1083
// Card information switches.
#define IDC_CI_QUERY_BPB 1160
#define IDC_CI_QUERY_DSKINFO 1161
#define IDC_CI_QUERY_FATINFO 1093
#define IDC_CI_QUERY_FSSTATS 1094
#define IDC_CI_QUERY_FRAGSTATS 1095

// Collection starts this long after the first paint.
#define IDT_CI_START 12221

#define IDS_CI_PAGE_TITLE 33393
#define IDS_CI_PAGE_SUBTITLE 33394
#define IDS_CI_HEAD_DEVICE 33397
#define IDS_CI_HEAD_VOLUME 33398
#define IDS_CI_HEAD_BPB 33399
#define IDS_CI_PARAMS_TITLE 33533
#define IDS_CI_PARAMS_SUBTITLE 33534
#define IDS_CI_HEAD_FSSTATS 33535
#define IDS_CI_HEAD_FRAGSTATS 33562
#define IDS_CI_REPORT_TITLE 33531
#define IDS_CI_REPORT_SUBTITLE 33532
