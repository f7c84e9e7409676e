// deskinstall (setup.exe): the desktop side of the suite's installation set.
// "-u" starts the desktop uninstaller; anything else registers the uninstall
// entry and runs the wizard.
#include "General.h"
#include "Uninstall.h"

#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int)
{
    if (commandLine && wcscmp(commandLine, L"-u") == 0) {
        CUninstall::StartUninstaller();
        return 0;
    }
    wchar_t folder[513] = L"";
    DWORD length = GetCurrentDirectoryW(513, folder);
    if (length > 0 && length < 513)
        CUninstall::WriteEntry(folder);
    CGeneral general;
    general.Prepare(instance);
    general.FindManager();
    general.RunWizard();
    return 0;
}
