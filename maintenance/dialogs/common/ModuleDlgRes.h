// Resource ids every module page of tarnwell shares (its templates and the
// program's resource script use them).
#pragma once

// Header buttons along the bottom edge: Cancel left, Back middle, Next right.
#define IDC_HDR_NEXT 1022
#define IDC_HDR_CANCEL 1026
#define IDC_HDR_BACK 1030

// The product's name, which the pages' questions and notices name.
#define IDS_PRODUCT_NAME 32820

// The words that follow a count of files or folders in the pages' texts.
#define IDS_COUNT_FILE 33179
#define IDS_COUNT_FILES 33180
#define IDS_COUNT_FOLDER 33181
#define IDS_COUNT_FOLDERS 33182
