// Event sounds of tarnwell: wave files in the "Sounds" folder beside the
// program, played asynchronously while the setting "Enable_Sounds" is on.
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

// Takes "Enable_Sounds" (profile, default 1) and the seven file names.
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
