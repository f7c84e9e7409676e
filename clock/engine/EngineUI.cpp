#include "EngineUI.h"

#include "AppLog.h"
#include "ProgramStart.h"

namespace corvanta {

namespace {

EngineMessageHandler& Handler()
{
    static EngineMessageHandler handler;
    return handler;
}

AppStartupHandler& StartupHandler()
{
    static AppStartupHandler handler;
    return handler;
}

struct StringEntry {
    UINT nId;
    LPCWSTR pszText;
};

// The engine's texts; the program's resources carry the rest.
const StringEntry kStrings[] = {
    {5, L"CPU integer performance"},
    {6, L"Memory speed"},
    {7, L"Benchmarking..."},
    {8, L"%.2fMHz, %s, RAM %.1fx"},
    {9, L"Turbo"},
    {10, L"Run"},
    {11, L"Burn-in stress test, step %d/%d"},
    {12, L"Stress testing..."},
    {24, L"N/A"},
    {42, L"Completed"},
    {45, L"CPU load: %d%%, speed %d/%d, batt: %s "},
    {46, L"CPU load: %d%%, speed: N/A, batt: %s"},
    {47,
     L"The selected favorite is used as a scaling speed. It will be removed from the list of scaling speeds as well."},
    {48, L"Scaling needs at least two configured speeds in order to work properly. Please configure your scaling "
         L"speeds and try again. Scale aborted."},
    {32827, L"Speed source: %s"},
    {32828, L"Scale engine"},
    {32829, L"N/A"},
    {32830, L"Forced by user"},
    {32831, L"App. \"%s\""},
    {32832, L"A/C throttle"},
    {32833, L"This will stop the scaling engine, continue?"},
    {32834, L"Sticky engine"},
    {32850, L"Use fastest speed available"},
    {32851, L"Use slowest speed available"},
    {32857, L"CPU load: %d%%, speed %d/%d!, batt: %s"},
    {32858, L"This will stop the application specific speed settings engine, continue?"},
    {32859, L"This will stop both scaling and application specific speed settings engines, continue?"},
    {32869, L"Favorite setting is used as application specific speed for application \"%s\". The application "
            L"specific speed setting will be removed."},
    {32870, L"QVR autoconfigure: Speed setting %d/%d (%s) failed, continue with next setting (%d)?"},
    {32905, L"This version of %s does not support the processor used in your device. Please look for a version "
            L"for your processor on the product's web site."},
    {32910, L"CPU:%.0f (%s), Bus:%.0f, Mem:%.0f, LCD:%.0f (MHz)"},
    {32911, L"Error decoding PXA27x frequencies"},
    {32929, L"CPU: %.0fMHz (%s), HCLK: %.0fMHz, PCLK: %.0fMHz"},
    {32930, L"Error decoding frequencies..."},
    {32933, L"CPU: %.0fMHz (%s), HCLK: N/A, PCLK: N/A"},
    {32948, L"<Default>"},
    {32995, L"CPU: %d, DSP: %d, MMU: %d, LCD: %d (MHz)"},
    {33007, L"CPU: %.2fMHz,  DSP: %.2fMHz, MMU: %.2fMHz, LCD: %.2fMHz"},
    {32974, L"Warning!"},
    {33040, L"Warning, you are using a version of %s that has been designed for another OS version (%s). Please "
            L"visit %s and download the '%s' build of %s."},
    {33041, L"Warning!"},
    {33042, L"Incorrect product build/version"},
    {32991, L"Unkown device"},
};

}  // namespace

void SetAppStartupHandler(AppStartupHandler handler) { StartupHandler() = std::move(handler); }

BOOL RunAppStartup() { return StartupHandler() ? StartupHandler()() : FALSE; }

void SetEngineMessageHandler(EngineMessageHandler handler) { Handler() = std::move(handler); }

int EngineMessage(UINT nMsgId, const std::wstring& strCaption, const std::wstring& strText, UINT nType)
{
    if (Handler())
        return Handler()(nMsgId, strCaption, strText, nType);
    return MessageBoxW(nullptr, strText.c_str(), strCaption.c_str(), nType);
}

std::wstring LoadResString(UINT nId)
{
    // The program's string table first.
    CString str = LoadResText(nId);
    if (!str.IsEmpty())
        return str.GetString();
    for (const StringEntry& e : kStrings)
        if (e.nId == nId)
            return e.pszText;
    return std::wstring();
}

std::wstring FormatText(LPCWSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString str = FormatTextV(pszFormat, args);
    va_end(args);
    return str.GetString();
}

LPCWSTR GetProductName() { return L"Corvanta"; }

// The program's settings may name another address.
LPCWSTR GetProductWebAddress() { return L"the product's web site"; }

}  // namespace corvanta
