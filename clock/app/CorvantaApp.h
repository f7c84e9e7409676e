// corvanta's start and end around the main dialog.
#pragma once

#include "ceplatform.h"
#include "afxwin.h"

// The program's one application object: the main dialog around the engine.
class CCorvantaApp : public CWinApp {
public:
    BOOL InitInstance() override;
};

// The first step of the engine's start-up: profile, log, banner, program
// path and general settings. Always TRUE.
BOOL AppStartup();
// Saves the general settings and stops the log. Always TRUE.
BOOL AppShutdown();
// What the layers below need of the program: its message boxes, its start-up
// step, the benchmark's progress dialog, and the switches and screen modes
// the shared controls read.
void InstallProgramHooks();
// The start-up sequence before the main dialog: the engine's start-up, the
// safe-mode check of an unclean last run, and the load meter.
void StartEngine();
