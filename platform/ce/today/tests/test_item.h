// What the trivial Today item saw, for the tests that host it in-process.
#pragma once

#include <windows.h>

#define IDC_TEST_ITEM_NAME 1001
#define TEST_ITEM_CLASS L"TodayTestItem"

struct TestItemState {
    DWORD wantedHeight;  // cyp the item reports at the next poll
    LONG polls, clearCache, received, lost, navigation, action, penDown;
};

typedef TestItemState*(WINAPI* PFN_GetTestItemState)();
