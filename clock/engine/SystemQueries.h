// corvanta's own system queries: its version cache and special folders by
// code; and the event sounds. The system facts of the start-up log and the
// device identifier are the suite's (SystemFacts.h).
#pragma once

#include "ceplatform.h"

#include <string>

namespace corvanta {

void GetOSVersion(int& nMajor, int& nMinor, int& nBuild, std::wstring& strServicePack);
void ResetOSVersionCache();
std::wstring GetSpecialFolder(int nCode);

std::wstring GetSoundsFolder();
void LoadSoundNames();
void PlayEventSound(LPCWSTR pszFile);
void PlayNoticeSound();
void PlayInfoSound();
void PlayQuestionSound();
void PlayWarningSound();
void PlayErrorSound();

}  // namespace corvanta
