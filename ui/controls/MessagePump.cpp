#include "MessagePump.h"

#include "afxwin.h"

namespace {

int g_nWaitCursorCount = 0;
HCURSOR g_hSavedCursor = NULL;

}  // namespace

BOOL PumpMessages(HWND hWnd)
{
    CWinApp* pApp = AfxGetApp();
    for (int i = 0; i < 100; ++i) {
        MSG msg;
        if (!PeekMessageW(&msg, hWnd, 0, 0, PM_NOREMOVE))
            break;
        BOOL bGoOn;
        if (pApp) {
            bGoOn = pApp->PumpMessage();
        } else {
            bGoOn = GetMessageW(&msg, NULL, 0, 0) > 0;
            if (bGoOn) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (!bGoOn) {
            // Whoever runs the outer loop must still see the quit request.
            PostQuitMessage(0);
            return FALSE;
        }
    }
    return TRUE;
}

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
