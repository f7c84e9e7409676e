// CSystemTweaks: the page (dialog 502) that changes system-wide options
// through the registry: the system font, ClearType, window animation, the
// low-battery notification, the title-bar clock, the order of the Today items
// and the browser's home page. Most values are written as a control changes;
// the ones that take effect after a soft reset make the page ask for one.
#pragma once

#include "ToolPage.h"

#include <ceplatform.h>

class CSystemTweaks : public CToolPage {
public:
    CSystemTweaks();
    explicit CSystemTweaks(CLauncherSettings& settings);

    void Begin() override;
    virtual void OnInitDialog(HWND dlg);
    // Today order, the soft-reset message, the home page and the launcher's settings.
    virtual void OnOK(HWND dlg);
    INT_PTR DlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

    // The Today items' "Order" values become 10, 20, 30... in their present order.
    static void RenumberTodayItems();
    // The browser's home page; empty when there is none.
    static std::wstring ReadHomePage();
    static void WriteHomePage(const wchar_t* url);

    BOOL m_bResetNeeded = FALSE;

private:
    enum Key {
        KEY_SHELL_USER,
        KEY_GWE,
        KEY_BAR_FONT,
        KEY_POPUP_FONT,
        KEY_OOM_FONT,
        KEY_SYSTEM_FONT,
        KEY_LOW_BATTERY,
        KEY_SHELL_MACHINE,
        KEY_COUNT
    };

    class CTweakKey {
    public:
        explicit CTweakKey(Key which);
        ~CTweakKey();
        CTweakKey(const CTweakKey&) = delete;
        CTweakKey& operator=(const CTweakKey&) = delete;
        HKEY Get() const { return m_hKey; }

    private:
        HKEY m_hKey = nullptr;
    };

    void SetSystemFont(const wchar_t* face);
    void FillFonts(HWND dlg);
    // The box's state into a DWORD value; TRUE when it was written.
    BOOL WriteCheck(HWND dlg, int id, Key key, const wchar_t* name);

    DWORD m_dwClearType = 0, m_dwAnimate = 0;
    wchar_t m_szCurrentFont[32] = L"";
};
