// The desktop's tool-help: the device's own lists only processes.
#define CE_TOOLHELP_NO_REDIRECT
#include <windows.h>
#include <tlhelp32.h>

#include "testkit/threads.h"

namespace testkit {

int ThreadsOfThisProcess()
{
    HANDLE h = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    THREADENTRY32 te = {sizeof(te)};
    int n = 0;
    for (BOOL b = Thread32First(h, &te); b; b = Thread32Next(h, &te))
        n += te.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(h);
    return n;
}

}  // namespace testkit
