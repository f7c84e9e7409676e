// CLocale: the language the suite speaks and the ids of translated resources
// (id + 1000 x primary language id; English keeps the plain ids).
#pragma once

#include "OrbRegistry.h"

class QLCMN_API CLocale {
public:
    CLocale();
    virtual ~CLocale();

    void Initialise();
    int SetLocale(DWORD language);
    UINT GetResourceID(UINT id, DWORD language = 0xFFFFFFFF);
    INT_PTR LocalizedDialogBox(HINSTANCE module, UINT dialogId, HWND parent, DLGPROC procedure);
    HWND LocalizedCreateDialog(HINSTANCE module, UINT dialogId, HWND parent, DLGPROC procedure);

    DWORD GetLanguage() const { return m_dwLanguage; }
    BOOL IsInitialised() const { return m_bInitialised; }

    // True for the languages the suite has translations for.
    static bool IsSupported(DWORD language);
    // Primary language of a locale id written as hexadecimal text; 9 when unsupported.
    static DWORD LanguageFromLocaleText(const wchar_t* text);

private:
    DWORD m_dwLanguage;
    COrbRegistry m_Registry;
    BOOL m_bInitialised;
};
