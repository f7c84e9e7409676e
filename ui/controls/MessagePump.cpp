#include "MessagePump.h"

namespace {

int g_nWaitCursorCount = 0;
HCURSOR g_hSavedCursor = NULL;

}  // namespace

void BeginWaitCursor()
{
    if (g_nWaitCursorCount == 0)
        g_hSavedCursor = SetCursor(LoadCursorW(NULL, IDC_WAIT));
    ++g_nWaitCursorCount;
}

// An unpaired end must not leave the count negative, or the next begin would
// not show the wait cursor.
void EndWaitCursor()
{
    if (g_nWaitCursorCount <= 0) {
        g_nWaitCursorCount = 0;
        return;
    }
    if (--g_nWaitCursorCount == 0)
        SetCursor(g_hSavedCursor);
}

int GetWaitCursorCount() { return g_nWaitCursorCount; }
