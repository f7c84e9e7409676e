// corvanta's event sounds, played from the "Sounds" folder beside the program.
// The system facts and folders are the suite's (CSystem.h, ProgramStart.h).
#pragma once

#include "ceplatform.h"

#include <string>

namespace corvanta {

std::wstring GetSoundsFolder();
void LoadSoundNames();
void PlayEventSound(LPCWSTR pszFile);
void PlayNoticeSound();
void PlayInfoSound();
void PlayQuestionSound();
void PlayWarningSound();
void PlayErrorSound();

}  // namespace corvanta
