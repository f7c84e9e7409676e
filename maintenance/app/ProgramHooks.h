// What tarnwell lends the layers below it: its message dialogs, standard
// buttons and look switches to the shared controls, the restart question and
// its start after a restart to CTarnwellSystem, its sound switch to the event
// sounds and its deletion mode to the file engine.
#pragma once

// At start, after the settings are loaded (and again after they change); the
// tests of tarnwell's dialogs install the same.
void InstallProgramHooks();

// Hands the deletion mode to the file engine; at start and after the settings
// sheet's OK, so a change holds from the next job. The storage engines' switches
// need nothing: the store keeps them in the engines' own record.
void ApplyStoredSwitches();
