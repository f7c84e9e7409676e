#include "LauncherShared.h"

#include "QLCmnDefs.h"

int Scale(int n) { return (n * g_HIDPI_LogPixelsX + 48) / 96; }

void FillScreenDensity()
{
    if (g_HIDPI_LogPixelsX != 0 && g_HIDPI_LogPixelsY != 0)
        return;
    HDC screen = GetDC(nullptr);
    g_HIDPI_LogPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
    g_HIDPI_LogPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
}

CLauncherShared::CLauncherShared() {}

CLauncherShared::~CLauncherShared() { DeleteFonts(); }

void CLauncherShared::CreateFonts()
{
    DeleteFonts();
    auto font = [](int weight, DWORD quality) {
        LOGFONTW lf = {};
        lf.lfHeight = Scale(13);
        lf.lfWeight = weight;
        lf.lfQuality = (BYTE)quality;
        lstrcpyW(lf.lfFaceName, L"Tahoma");
        return CreateFontIndirectW(&lf);
    };
    m_hNormalFont = font(FW_NORMAL, DEFAULT_QUALITY);
    m_hBoldFont = font(FW_BOLD, DEFAULT_QUALITY);
    m_hBoldClearTypeFont = font(FW_BOLD, CLEARTYPE_QUALITY);
}

void CLauncherShared::DeleteFonts()
{
    for (HFONT* f : {&m_hNormalFont, &m_hBoldFont, &m_hBoldClearTypeFont}) {
        if (*f)
            DeleteObject(*f);
        *f = nullptr;
    }
}

COLORREF CLauncherShared::SelectedTextColour() const
{
    return m_bSelected && m_nOSVersion > 3 ? GetSysColor(COLOR_HIGHLIGHTTEXT) : m_crText;
}

CLauncherShared& LauncherShared()
{
    static CLauncherShared shared;
    return shared;
}
