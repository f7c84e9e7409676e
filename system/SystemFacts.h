// System facts and storage sizes: the operating-system version, platform and
// OEM texts, device id, memory and storage figures of CSystem.
#pragma once

#include "CSystem.h"
#include "ProgramStart.h"

// Global setting that keeps the size of the files in ROM between starts.
#define ROMFILESIZE_SETTING L"ROMFileSize"
// Its full 64-bit value, as decimal text, when the DWORD cannot hold it.
#define ROMFILESIZE64_SETTING L"ROMFileSize64"
