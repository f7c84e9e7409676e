// The engine's facade: start-up, speed changes with their crash markers, sticky
// settings, the user's choice and edits of favourites, the load meter and the
// power status. It sits on top of the engine: scaling, configuration and the
// drivers below never call it (the drivers reach its speed-change frame
// through ISpeedChangeFrame).
#pragma once

#include "SpeedTypes.h"
#include "afxwin.h"

#include <string>

namespace corvanta {

// FALSE when the run before this one did not end through the main dialog's
// destruction; set by CCorvanta::CheckCleanShutdown.
extern BOOL g_bLastShutdownClean;

// A top-level program window found by the timer hub's scan: its process's
// module path (empty when the process could not be read) and whether it is in front.
struct RunningProgram {
    std::wstring strPath;
    BOOL bForeground = FALSE;
};

// The folder of a module path: the text before its last backslash, a backslash without one.
std::wstring GetModuleFolder(const std::wstring& strModule);

// A nesting wait cursor: the first begin shows it, the last end restores the cursor before it.
void BeginWaitCursor();
void EndWaitCursor();

// The engine's state, all static; the program's application object is the
// program's own (CCorvantaApp).
class CCorvanta {
public:
    static const int STABLE_TICKS = 50;
    static const int RAW_HISTORY = 2000;
    static const int SMOOTH_HISTORY = 640;

    static BOOL StickyOn;
    static BOOL StableCountOn;
    static int StableTicks;

    // Load meter.
    static HANDLE ProbeThread;
    static ULONGLONG LastProbeUserTime;
    static DWORD LastTickCount, LastIdleTime;
    static WORD CurrentLoad, SmoothedLoad;
    static BYTE RawHistory[RAW_HISTORY];
    static BYTE SmoothHistory[SMOOTH_HISTORY];
    // Power status.
    static BYTE PowerStatus[56];
    static BOOL PowerStatusValid;
    static BOOL OnAC;
    static int BatteryLevel;

    // The engine's start-up sequence: identity, tables and settings
    // (CConfig::Startup), the sticky setting, then scaling and the application
    // speeds as the settings say, unless the last run did not end cleanly.
    static BOOL Startup();

    // Speed-change frame.
    static void BeginSpeedChange();
    static void EndSpeedChange();
    static BOOL LoadStickySetting();
    static void CheckSticky();
    // One timer tick of the stable count.
    static void StableTick();
    static BOOL SetFavoriteSpeed(int n);
    static void GetCurrentFavorite(int& nPos, int& nCount);
    // Switches the application speeds and stores the switch; switched off,
    // scaling takes the clock back.
    static BOOL EnableAppSpeeds(BOOL bOn);
    // Applies the speed of the running programs (RunningPrograms) as the
    // table says; the timer hub calls it every tenth tick.
    static void ApplyAppSpeeds();
    // The program whose speed is in effect, shortened; "N/A" when none.
    static std::wstring AppSpeedText;
    // The caption of an application speed value: the fastest or slowest
    // favourite's words, else the clocks of the setting it holds.
    static std::wstring GetSettingCaption(DWORD dwValue);

    // The speed monitor's lines (load and battery, running clocks, speed
    // source) while the monitor pane is on. A line is written only when what it
    // shows changed; then the dialog's controls are refreshed from its
    // variables (UpdateData(FALSE)). TRUE when a line changed.
    static BOOL GetStatusText(std::wstring& strLoad, std::wstring& strSpeed, std::wstring& strSource, CWnd* pDialog);
    // The next GetStatusText writes every line (a dialog showing them opened).
    static void ResetStatusCache();
    // Repaints the main window (the favourites changed).
    static void RefreshMainWindow();
    // Favourite edits by the 1-based number of a candidate of the driver's
    // speed list. Removing one also removes it from the scale list (scaling
    // restarts) and from the application speeds.
    static BOOL SetFavoriteSetting(int n);
    static BOOL RemoveFavoriteSetting(int n);

    // The benchmark with its progress, with or without the burn-in; the
    // system index. The results stay in CBenchmark.
    static float BenchmarkPerformanceUI(BOOL bBurnIn);

    // The unattended walk over the full PXA25x table (command 1014): start a
    // new walk, or run and resume the one the profile records.
    static void StartSpeedAutoConfigure();
    static void SpeedAutoTest();

    // Crash markers around the program's run.
    static void MarkRunning();    // "CleanShutdown" = 1
    static void MarkCleanExit();  // "LastSettingIsStable" = 1, "CleanShutdown" = 0
    // After start-up: an unclean last run enters safe mode; true when it did.
    static BOOL CheckCleanShutdown();

    // The running programs of the last scan, at most MAX_RUNNING_PROGRAMS.
    static const int MAX_RUNNING_PROGRAMS = 64;
    static RunningProgram RunningPrograms[MAX_RUNNING_PROGRAMS];
    static int RunningProgramCount;
    static void ClearRunningPrograms();
    // FALSE when the list is full; the program is then not recorded.
    static BOOL AddRunningProgram(const std::wstring& strPath, BOOL bForeground);

    static void StartLoadMeter();
    static void StopLoadMeter();
    static WORD SampleCPULoad();
    static BOOL ReadPowerStatus();
    static BOOL UpdateACLineStatus();
    static int UpdateBatteryLevel();

    // Warns when the device runs another system edition than this build's.
    static void VerifyBuildVersion();

    static void ResetState();

    // Time sources of the idle method; the host's by default.
    static DWORD(WINAPI* pfnGetTickCount)();
    static DWORD (*pfnGetIdleTime)();
};

}  // namespace corvanta
