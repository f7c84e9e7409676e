#include "MessageLoop.h"

#include "afxwin.h"

BOOL PumpMessages(HWND hWnd, int nMax)
{
    CWinApp* pApp = AfxGetApp();
    for (int i = 0; i < nMax; ++i) {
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
