// CTempCleaner: empties the device's temporary folder, the browser's cookies
// and its temporary Internet files, as the settings "CT", "CC" and "CTIF"
// choose: hourly without a window, or from its page (dialog 501) with a
// message telling what went. Folders named by the registry are emptied only
// when they lie inside the device's temporary areas.
#pragma once

#include "ToolPage.h"

#include <ceplatform.h>

class CTempCleaner : public CToolPage {
public:
    // The launcher's own settings store, or the one a tool library keeps.
    CTempCleaner();
    explicit CTempCleaner(CLauncherSettings& settings);

    struct Counts {
        int files = 0;
        ULONGLONG bytes = 0;
    };

    // One pass over the chosen folders; with a window, the result in a message box.
    Counts Clean(HWND owner);
    // The hourly pass, with the settings as the launcher holds them.
    void RunSilently() { Clean(nullptr); }
    // The folder keeps its place; its files and emptied sub-folders go, up to
    // the first entry that cannot be deleted.
    static Counts DeleteTree(const wchar_t* folder);
    // An absolute device path at or below one of the folders meant to be emptied.
    static bool IsTemporaryArea(const wchar_t* folder);
    // The message of a pass; empty when the texts are missing.
    static std::wstring ResultText(const Counts& counts);

    virtual void OnInitDialog(HWND dlg);
    virtual void SaveSelection(HWND dlg);
    INT_PTR DlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // The registry's folder, or the fallback when the value is missing or empty.
    void CleanFolder(const wchar_t* folder, const wchar_t* fallback, Counts& total);
};
