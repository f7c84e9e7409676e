#include "EngineUI.h"

#include "AppLog.h"
#include "EngineTexts.h"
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
    {IDS_BENCH_CPU_INTEGER, L"CPU integer performance"},
    {IDS_BENCH_MEMORY, L"Memory speed"},
    {IDS_BENCH_HEADING, L"Benchmarking..."},
    {IDS_XSCALE_SETTING, L"%.2fMHz, %s, RAM %.1fx"},
    {IDS_XSCALE_TURBO, L"Turbo"},
    {IDS_XSCALE_RUN, L"Run"},
    {IDS_BURN_IN_STEP, L"Burn-in stress test, step %d/%d"},
    {IDS_STRESS_HEADING, L"Stress testing..."},
    {IDS_NOT_AVAILABLE, L"N/A"},
    {IDS_COMPLETED, L"Completed"},
    {IDS_LOAD_SCALING, L"CPU load: %d%%, speed %d/%d, batt: %s "},
    {IDS_LOAD_NO_SCALING, L"CPU load: %d%%, speed: N/A, batt: %s"},
    {IDS_FAVORITE_IS_SCALING_SPEED,
     L"The selected favorite is used as a scaling speed. It will be removed from the list of scaling speeds as well."},
    {IDS_SCALING_NEEDS_TWO_SPEEDS,
     L"Scaling needs at least two configured speeds in order to work properly. Please configure your scaling "
     L"speeds and try again. Scale aborted."},
    {IDS_SPEED_SOURCE, L"Speed source: %s"},
    {IDS_SOURCE_SCALE, L"Scale engine"},
    {IDS_SOURCE_NONE, L"N/A"},
    {IDS_SOURCE_USER, L"Forced by user"},
    {IDS_SOURCE_APPLICATION, L"App. \"%s\""},
    {IDS_SOURCE_AC_THROTTLE, L"A/C throttle"},
    {IDS_STOP_SCALING, L"This will stop the scaling engine, continue?"},
    {IDS_SOURCE_STICKY, L"Sticky engine"},
    {IDS_USE_FASTEST, L"Use fastest speed available"},
    {IDS_USE_SLOWEST, L"Use slowest speed available"},
    {IDS_LOAD_SCALING_OVERRIDDEN, L"CPU load: %d%%, speed %d/%d!, batt: %s"},
    {IDS_STOP_APP_SPEEDS, L"This will stop the application specific speed settings engine, continue?"},
    {IDS_STOP_BOTH_ENGINES, L"This will stop both scaling and application specific speed settings engines, continue?"},
    {IDS_FAVORITE_IS_APP_SPEED,
     L"Favorite setting is used as application specific speed for application \"%s\". The application "
     L"specific speed setting will be removed."},
    {IDS_AUTOCONFIG_STEP_FAILED,
     L"QVR autoconfigure: Speed setting %d/%d (%s) failed, continue with next setting (%d)?"},
    {IDS_UNSUPPORTED_PROCESSOR,
     L"This version of %s does not support the processor used in your device. Please look for a version "
     L"for your processor on the product's web site."},
    {IDS_PXA27X_FREQUENCIES, L"CPU:%.0f (%s), Bus:%.0f, Mem:%.0f, LCD:%.0f (MHz)"},
    {IDS_PXA27X_DECODE_ERROR, L"Error decoding PXA27x frequencies"},
    {IDS_S3C_FREQUENCIES, L"CPU: %.0fMHz (%s), HCLK: %.0fMHz, PCLK: %.0fMHz"},
    {IDS_DECODE_ERROR, L"Error decoding frequencies..."},
    {IDS_S3C_FREQUENCIES_NO_BUS, L"CPU: %.0fMHz (%s), HCLK: N/A, PCLK: N/A"},
    {IDS_DEFAULT_APP_NAME, L"<Default>"},
    {IDS_OMAP_SETTING, L"CPU: %d, DSP: %d, MMU: %d, LCD: %d (MHz)"},
    {IDS_OMAP_FREQUENCIES, L"CPU: %.2fMHz,  DSP: %.2fMHz, MMU: %.2fMHz, LCD: %.2fMHz"},
    {IDS_WARNING_CAPTION, L"Warning!"},
    {IDS_WRONG_BUILD,
     L"Warning, you are using a version of %s that has been designed for another OS version (%s). Please "
     L"visit %s and download the '%s' build of %s."},
    {IDS_WRONG_BUILD_TITLE, L"Warning!"},
    {IDS_WRONG_BUILD_SUBTITLE, L"Incorrect product build/version"},
    {IDS_UNKNOWN_DEVICE, L"Unkown device"},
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
