#include "EventSounds.h"

#include "ProgramStart.h"

namespace {

struct EVENTSOUNDTABLE {
    BOOL bEnabled;
    LPCWSTR pszFiles[eEventSoundCount];
};

// Filled by InitEventSounds; until then nothing plays.
EVENTSOUNDTABLE g_Sounds = {FALSE, {}};
const DWORD* g_pdwEnabled = NULL;

}  // namespace

void UseEventSoundSwitch(const DWORD* pdwEnabled) { g_pdwEnabled = pdwEnabled; }

void InitEventSounds()
{
    g_Sounds.bEnabled = g_pdwEnabled && *g_pdwEnabled != 0;
    static const LPCWSTR kFiles[eEventSoundCount] = {L"Notice.wav", L"Notice.wav", L"Notice.wav", L"Warn.wav",
                                                     L"Error.wav",  L"Launch.wav", L"Notice.wav"};
    for (int i = 0; i < eEventSoundCount; ++i)
        g_Sounds.pszFiles[i] = kFiles[i];
}

CString GetSoundsFolder()
{
    CString str;
    str.Format(L"%s\\%s", (LPCWSTR)GetProgramFolder(), L"Sounds");
    return str;
}

void PlayEventSound(int nEntry)
{
    if (!g_Sounds.bEnabled || nEntry < 0 || nEntry >= eEventSoundCount || !g_Sounds.pszFiles[nEntry])
        return;
    CString strPath;
    strPath.Format(L"%s\\%s", (LPCWSTR)GetSoundsFolder(), g_Sounds.pszFiles[nEntry]);
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strPath, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    FindClose(hFind);
    PlaySoundW(strPath, NULL, SND_ASYNC | SND_FILENAME);
}

void PlaySoundTimedNotice() { PlayEventSound(SoundTimedNotice); }
void PlaySoundNotice() { PlayEventSound(SoundNotice); }
void PlaySoundInformation() { PlayEventSound(SoundInformation); }
void PlaySoundWarning() { PlayEventSound(SoundWarning); }
void PlaySoundError() { PlayEventSound(SoundError); }
void PlaySoundLaunch() { PlayEventSound(SoundLaunch); }
void PlaySoundReportDone() { PlayEventSound(SoundReportDone); }
