// The engine logs through the suite's logger. Included first, so that the
// platform's redirects are in place before the engine's declarations.
#pragma once

#include "AppLog.h"
