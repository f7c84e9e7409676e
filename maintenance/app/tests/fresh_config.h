// The main dialog's tests start from a configuration never saved before, with
// the start-menu question answered and every log line switched on.
#pragma once

void StartWithFreshConfiguration();
