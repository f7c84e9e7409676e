// The launcher program: starts the program named in the launch request once
// after a restart, then ends.
#pragma once

#include "afxwin.h"

class CLauncherApp : public CWinApp {
public:
    CLauncherApp();
    BOOL InitInstance() override;
};
