// The running applications (top-level windows) and processes, listed into
// CSystem::s_arrApps and CSystem::s_arrProcesses (CSystem.h).
#pragma once

#include "CSystem.h"
