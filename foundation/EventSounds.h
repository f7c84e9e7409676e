// A program's event sounds: wave files in the "Sounds" folder beside the
// program, played asynchronously while the program's sound switch (its
// setting "Enable_Sounds") was on when the table was last filled.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

enum eEventSound {
    SoundTimedNotice = 0,
    SoundNotice,
    SoundInformation,
    SoundWarning,
    SoundError,
    SoundLaunch,
    SoundReportDone,
    eEventSoundCount
};

// The program's switch, installed at start; until then nothing plays.
void UseEventSoundSwitch(const DWORD* pdwEnabled);
// Fills the table: the switch as it is now and the seven file names.
void InitEventSounds();
void PlayEventSound(int nEntry);
CString GetSoundsFolder();

void PlaySoundTimedNotice();
void PlaySoundNotice();
void PlaySoundInformation();
void PlaySoundWarning();
void PlaySoundError();
void PlaySoundLaunch();
void PlaySoundReportDone();
