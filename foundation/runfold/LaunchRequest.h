// The launch request another program leaves for the next boot: HKLM
// "Software\Halcyra\Startwick" values "AppFile" (the program) and "Params".
// Handled once: the program is started, waited for, and the request deleted.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#define LAUNCH_REQUEST_KEY L"Software\\Halcyra\\Startwick"

class CLaunchRequest {
public:
    CLaunchRequest();
    virtual ~CLaunchRequest() {}

    // Reads, waits for, starts and deletes the request; TRUE when there was
    // nothing to start, otherwise the result of the start.
    BOOL Run();

    // An absolute path of a program file: "\dir\prog.exe" or "X:\dir\prog.exe",
    // without quotes or wildcards. Anything else is never started.
    static BOOL IsAcceptablePath(const CString& strPath);

    // How often and how far apart the program file is looked for (it may sit
    // on a card that the system mounts after the launcher starts).
    int m_nFileChecks;
    DWORD m_dwCheckPause;
};
