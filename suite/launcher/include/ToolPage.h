// CToolPage: what the launcher's settings pages share when a power tool shows
// them: the title, the activation time that lets a page close itself when the
// user switches away, and the embedded flag of a host that frames the page.
#pragma once

#include <ceplatform.h>

#include <string>

class CLauncherSettings;

class CToolPage {
public:
    CToolPage(CLauncherSettings& settings, UINT titleId);
    virtual ~CToolPage() {}
    CToolPage(const CToolPage&) = delete;
    CToolPage& operator=(const CToolPage&) = delete;

    // Before the host creates the dialog: the title and the activation time.
    virtual void Begin();
    // A page of its own left for longer than a second closes itself.
    void OnActivate(HWND dlg, BOOL activated);
    // Activation, painting (nothing) and closing, which every page answers
    // alike (the dialog result is FALSE); false for other messages.
    bool OnFrameMessage(HWND dlg, UINT msg, WPARAM wParam);
    // A page of its own (not embedded) fills the screen with a Done button.
    void InitFrame(HWND dlg);

    BOOL m_bEmbedded = FALSE;
    std::wstring m_strTitle;

protected:
    CLauncherSettings& m_settings;
    UINT m_uTitleId;
    DWORD m_dwActivated = 0;
};
