#include "SystemQueries.h"

#include "EngineUI.h"
#include "ProgramStart.h"
#include "SettingsStore.h"

namespace corvanta {

namespace {

struct SoundTable {
    BOOL bEnabled = FALSE;
    std::wstring strNotice, strInfo, strQuestion, strWarning, strError;
};
SoundTable g_Sounds;

}  // namespace

std::wstring GetSoundsFolder() { return FormatText(L"%s\\%s", (LPCWSTR)GetProgramFolder(), L"Sounds"); }

void LoadSoundNames()
{
    DWORD dw = 1;
    g_Sounds.bEnabled = SettingsStore::QueryProfileDWORD(dw, L"Enable_Sounds") ? dw != 0 : TRUE;
    g_Sounds.strNotice = g_Sounds.strInfo = g_Sounds.strQuestion = L"Notice.wav";
    g_Sounds.strWarning = L"Warn.wav";
    g_Sounds.strError = L"Error.wav";
}

void PlayEventSound(LPCWSTR pszFile)
{
    if (!g_Sounds.bEnabled || !pszFile || !*pszFile)
        return;
    std::wstring path = FormatText(L"%s\\%s", GetSoundsFolder().c_str(), pszFile);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    PlaySoundW(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
}

void PlayNoticeSound() { PlayEventSound(g_Sounds.strNotice.c_str()); }
void PlayInfoSound() { PlayEventSound(g_Sounds.strInfo.c_str()); }
void PlayQuestionSound() { PlayEventSound(g_Sounds.strQuestion.c_str()); }
void PlayWarningSound() { PlayEventSound(g_Sounds.strWarning.c_str()); }
void PlayErrorSound() { PlayEventSound(g_Sounds.strError.c_str()); }

}  // namespace corvanta
