#include "ControlsHost.h"

namespace {

CONTROLSHOST g_host = {};

}  // namespace

void InstallControlsHost(const CONTROLSHOST& host) { g_host = host; }

const CONTROLSHOST& ControlsHost() { return g_host; }

BOOL IsSwitchOn(const DWORD* pSwitch) { return pSwitch && *pSwitch != 0; }
