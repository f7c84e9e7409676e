#include "IClockDriver.h"

#include "COmapClk.h"
#include "CPXA270Ctrl.h"
#include "CS3C2410.h"
#include "CXScaleCtrl.h"

namespace corvanta {

namespace {

ISpeedChangeFrame* g_pFrame = nullptr;

struct DriverEntry {
    int nPlatformType;
    IClockDriver& (*pfnDriver)();
};

const DriverEntry kDrivers[] = {
    {PLATFORM_PXA25X, CXScaleCtrl::Driver},
    {PLATFORM_PXA27X, CPXA270Ctrl::Driver},
    {PLATFORM_S3C24XX, CS3C2410::Driver},
    {PLATFORM_OMAP, COmapClk::Driver},
};

class CNoClockDriver : public IClockDriver {
public:
    LPCWSTR GetFamilyName() const override { return L""; }
    LPCWSTR GetName() const override { return L""; }
    void LoadSettings() override {}
    void ProbeCPUSpeed() override {}
    int DumpTestedSettings() override { return 0; }
    BOOL IsValidSetting(DWORD) override { return FALSE; }
    std::wstring DescribeSetting(DWORD) override { return std::wstring(); }
    std::wstring GetSpeedKey(DWORD) override { return std::wstring(); }
    std::wstring GetFavoriteMenuText(DWORD, DWORD) override { return std::wstring(); }
    BOOL ReadRunningSetting(DWORD&) override { return FALSE; }
    BOOL SetSpeed(DWORD, int) override { return FALSE; }
    LPCWSTR GetStickyValueName() const override { return nullptr; }
    void SetStickySetting(DWORD) override {}
    void KeepLastSetAsSticky() override {}
    void CheckSticky() override {}
    BOOL GetCandidate(int, DWORD&) override { return FALSE; }
};

}  // namespace

void SetSpeedChangeFrame(ISpeedChangeFrame* pFrame) { g_pFrame = pFrame; }

ISpeedChangeFrame* GetSpeedChangeFrame() { return g_pFrame; }

IClockDriver* ChooseClockDriver(int nPlatformType)
{
    for (const DriverEntry& e : kDrivers)
        if (e.nPlatformType == nPlatformType)
            return &e.pfnDriver();
    return nullptr;
}

IClockDriver& NoClockDriver()
{
    static CNoClockDriver driver;
    return driver;
}

}  // namespace corvanta
