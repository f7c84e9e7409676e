// String ids of the test resources.
#pragma once
#define IDS_PLAIN 101
#define IDS_FORMAT 102
#define IDS_EMPTYISH 103
#define IDS_LONG 104
#define IDS_MISSING 199
