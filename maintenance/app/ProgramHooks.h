// What tarnwell lends the layers below it: its message dialogs, standard
// buttons and look switches to the shared controls, the restart question and
// its start after a restart to CTarnwellSystem, its sound switch to the event
// sounds and its stored switches to the storage engines.
#pragma once

// At start, after the settings are loaded (and again after they change); the
// tests of tarnwell's dialogs install the same.
void InstallProgramHooks();

// Hands the stored engine switches and the deletion mode to the engines; at
// start and after the settings sheet's OK, so a change holds from the next job.
void ApplyStoredSwitches();
