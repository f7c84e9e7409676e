// Names of the processor architecture and level the system reports, as the
// programs' start-up logs show them.
#pragma once

#include "ceplatform.h"

// "PROCESSOR_ARCHITECTURE_ARM" and the like; "N/A" for a code not known.
LPCWSTR ProcessorArchitectureName(WORD wArchitecture);
// "ARMV5" and the like; "Unknown" for a level the architecture does not have.
LPCWSTR ProcessorLevelName(WORD wArchitecture, WORD wLevel);
