// CUninstall: the desktop uninstall entry of the suite and the start of its
// desktop uninstaller.
#pragma once

#include <windows.h>

#include <string>

class CUninstall {
public:
    // Writes the entry for the installer in folder (its "setup.exe").
    static void WriteEntry(const std::wstring& folder);
    // Starts a copy of the uninstaller from a new folder of its own under the
    // user's temporary folder, so nothing placed there before can run in its
    // stead; 1 when it started.
    static int StartUninstaller();
};
