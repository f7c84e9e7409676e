#include "ProgramStart.h"

BOOL ExecFile(LPCWSTR pszFile, LPCWSTR pszParams, BOOL bExplore, BOOL bWait, HWND hOwner)
{
    SHELLEXECUTEINFOW sei;
    ZeroMemory(&sei, sizeof(sei));
    sei.cbSize = sizeof(sei);
    // No error box: the launcher runs unattended at boot, where a box nobody
    // answers would hold it (and the request) forever.
    sei.fMask = SEE_MASK_FLAG_NO_UI | (bWait ? SEE_MASK_NOCLOSEPROCESS : 0);
    sei.hwnd = hOwner;
    sei.lpVerb = bExplore ? L"explore" : L"open";
    sei.lpFile = pszFile;
    sei.lpParameters = pszParams ? pszParams : L"";
    sei.lpDirectory = L"";
    sei.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&sei))
        return FALSE;
    if (bWait && sei.hProcess) {
        // Block on the handle instead of polling the exit code, so the
        // started program gets the processor while we wait.
        Sleep(1000);
        WaitForSingleObject(sei.hProcess, INFINITE);
    }
    if (sei.hProcess)
        CloseHandle(sei.hProcess);
    return TRUE;
}
