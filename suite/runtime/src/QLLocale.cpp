#include "QLLocale.h"

#include <cwchar>

namespace {

const wchar_t kLocaleKey[] = L"SOFTWARE\\Nexalor\\QLX";
const DWORD kEnglish = 9;

bool HasDialog(HINSTANCE module, UINT id)
{
    return FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5) /* dialog */) != nullptr;
}

}  // namespace

CLocale::CLocale() : m_dwLanguage(kEnglish), m_bInitialised(FALSE) {}

CLocale::~CLocale() {}

bool CLocale::IsSupported(DWORD language)
{
    switch (language) {
    case 3:
    case 4:
    case 7:
    case 9:
    case 10:
    case 12:
    case 16:
        return true;
    default:
        return false;
    }
}

DWORD CLocale::LanguageFromLocaleText(const wchar_t* text)
{
    if (!text || !*text)
        return kEnglish;
    wchar_t* end = nullptr;
    unsigned long id = wcstoul(text, &end, 16);
    if (end == text)
        return kEnglish;
    DWORD primary = (DWORD)(id & 0x3FF);
    return IsSupported(primary) ? primary : kEnglish;
}

void CLocale::Initialise()
{
    DWORD stored = 0;
    if (m_Registry.GetKey(kLocaleKey, L"Locale", stored)) {
        // Only languages with translations: any other id would reach past the
        // resource numbering (id + 1000 x language must stay a 16-bit id).
        m_dwLanguage = IsSupported(stored) ? stored : kEnglish;
    } else {
        wchar_t text[11] = {};
        if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE, text, 10) > 0)
            m_dwLanguage = LanguageFromLocaleText(text);
        else
            m_dwLanguage = kEnglish;
    }
    m_bInitialised = TRUE;
}

int CLocale::SetLocale(DWORD language)
{
    m_dwLanguage = language;
    m_Registry.SetKey(kLocaleKey, L"Locale", language);
    return 1;
}

UINT CLocale::GetResourceID(UINT id, DWORD language)
{
    if (language == 0xFFFFFFFF)
        language = m_dwLanguage;
    if (language > 255)
        language = kEnglish;
    if (id > 1000 || language == kEnglish)
        return id;
    return id + 1000 * language;
}

INT_PTR CLocale::LocalizedDialogBox(HINSTANCE module, UINT dialogId, HWND parent, DLGPROC procedure)
{
    INT_PTR result = -1;
    // Through the platform's dialog calls, so templates get the device's look.
    UINT translated = GetResourceID(dialogId);
    if (HasDialog(module, translated))
        result = DialogBoxParamW(module, MAKEINTRESOURCEW(translated), parent, procedure, 0);
    if (result == -1 && translated != dialogId && HasDialog(module, dialogId))
        result = DialogBoxParamW(module, MAKEINTRESOURCEW(dialogId), parent, procedure, 0);
    return result;
}

HWND CLocale::LocalizedCreateDialog(HINSTANCE module, UINT dialogId, HWND parent, DLGPROC procedure)
{
    HWND wnd = nullptr;
    UINT translated = GetResourceID(dialogId);
    if (HasDialog(module, translated))
        wnd = CreateDialogParamW(module, MAKEINTRESOURCEW(translated), parent, procedure, 0);
    if (!wnd && translated != dialogId && HasDialog(module, dialogId))
        wnd = CreateDialogParamW(module, MAKEINTRESOURCEW(dialogId), parent, procedure, 0);
    return wnd;
}
