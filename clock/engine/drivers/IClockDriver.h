// The seam between the family-neutral engine and the clock driver of the
// running processor family. The engine chooses one driver at start from the
// platform type (CConfig::SetPlatformType) and reaches the clock hardware only
// through it. A new family is a driver class pair implementing IClockDriver and
// one line in the chooser's table (ClockDrivers.cpp).
#pragma once

#include "../SpeedTypes.h"

#include <functional>
#include <string>

namespace corvanta {

class IClockDriver {
public:
    virtual ~IClockDriver() {}

    // The family in log lines ("XScale") and the driver's own name ("CXScaleCtrl").
    virtual LPCWSTR GetFamilyName() const = 0;
    virtual LPCWSTR GetName() const = 0;

    // Reads and logs the family's own switches from the profile.
    virtual void LoadSettings() = 0;
    // Reads and logs the running clocks.
    virtual void ProbeCPUSpeed() = 0;
    // Logs the settings the profile holds results for; returns their number.
    virtual int DumpTestedSettings() = 0;

    // A stored value that holds only valid field codes of the family.
    virtual BOOL IsValidSetting(DWORD dwSetting) = 0;
    // The fields of a setting for log lines; empty without a driver.
    virtual std::wstring DescribeSetting(DWORD dwSetting) = 0;
    // The profile value name of a setting's SI; empty without a driver.
    virtual std::wstring GetSpeedKey(DWORD dwSetting) = 0;
    // The "Set speed" menu's text of a favourite and its stored SI.
    virtual std::wstring GetFavoriteMenuText(DWORD dwSetting, DWORD dwSI) = 0;
    // The setting the hardware runs now; FALSE when there is none to read.
    virtual BOOL ReadRunningSetting(DWORD& dwSetting) = 0;
    // The clock rates of a setting as a caption (application speed captions).
    virtual std::wstring GetSettingCaption(DWORD dwSetting) = 0;
    // The caption of the clocks the hardware runs now (the monitor's speed
    // line); the family's error text when they cannot be read.
    virtual std::wstring GetRunningCaption() = 0;
    // The clocks the hardware runs now as the benchmark dialog's clock line.
    virtual std::wstring GetCurrentSpeedText() = 0;

    // Applies a setting for a SpeedDrive reason inside the speed-change frame;
    // refuses one that does not fit the family's fields before touching any
    // register. TRUE when a clock was changed.
    virtual BOOL SetSpeed(DWORD dwSetting, int nDrive) = 0;

    // The profile value that keeps the sticky setting (nullptr: none).
    virtual LPCWSTR GetStickyValueName() const = 0;
    // The setting CheckSticky keeps applied.
    virtual void SetStickySetting(DWORD dwSetting) = 0;
    // End of a switch that applied: the setting last set becomes the sticky
    // one, stored and recorded, when it differs from it.
    virtual void KeepLastSetAsSticky() = 0;
    // Re-applies the sticky setting when the hardware runs another.
    virtual void CheckSticky() = 0;

    // Candidate n (1-based) of the speed list; FALSE outside the list.
    virtual BOOL GetCandidate(int n, DWORD& dwSetting) = 0;
    // Switches to candidate n, benchmarks it with burn-in and stores its
    // results; FALSE for n outside the list.
    virtual BOOL TestSpeedByIndex(int n) = 0;
};

// The candidate list of the drivers that keep packed settings: at most MAX,
// each value once.
struct CandidateList {
    static const int MAX = 256;
    DWORD dwValue[MAX];
    int nCount;

    void Clear();
    // Appends a value not yet in the list while there is room; the count.
    int Add(DWORD dw);
    // Entry n (1-based) with the engine's bit 31 cleared; FALSE outside the list.
    BOOL Get(int n, DWORD& dwSetting) const;
};

// A pair of clock bounds of a filter dialog in MHz, both included; a pair not
// enabled passes every rate.
struct ClockBound {
    BOOL bEnabled;
    float fMin, fMax;
    bool Passes(float fRate) const { return !bEnabled || (fRate <= fMax && fRate >= fMin); }
};

// What a driver's chip identification names: platform type 0 for a chip the
// family's table does not know.
struct ChipIdentity {
    int nPlatformType;
    int nCpuModel;
    std::wstring strCpuName;
};

// The frame the engine puts around every clock switch (CCorvanta's
// BeginSpeedChange and EndSpeedChange): the crash marker before, the sticky
// setting and the stable count after. Drivers sit below the engine, so the
// engine installs it; a driver refuses to switch without one.
class ISpeedChangeFrame {
public:
    virtual ~ISpeedChangeFrame() {}
    virtual void BeginSpeedChange() = 0;
    virtual void EndSpeedChange() = 0;
    // The benchmark with burn-in of a test; the system index.
    virtual float BenchmarkPerformance() = 0;
};
void SetSpeedChangeFrame(ISpeedChangeFrame* pFrame);
ISpeedChangeFrame* GetSpeedChangeFrame();

// The test of one setting, the same in every family: the crash marker under
// its speed key, the switch (apply, TRUE when the setting runs), the benchmark
// with burn-in and its results under the key. FALSE without the engine's frame
// or when the switch failed; the marker then stays, as for a setting that hung.
BOOL RunSpeedTest(LPCWSTR pszClass, const std::wstring& strKey, const std::wstring& strSetting,
                  const std::function<BOOL()>& apply);

// The driver of a platform type; nullptr when the program has none.
IClockDriver* ChooseClockDriver(int nPlatformType);
// Stands in where there is no driver: touches nothing, returns neutral results.
IClockDriver& NoClockDriver();

}  // namespace corvanta
