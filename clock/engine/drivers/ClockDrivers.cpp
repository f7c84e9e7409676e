#include "IClockDriver.h"

#include "../Benchmark.h"
#include "../SettingsStore.h"
#include "AppLog.h"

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
    std::wstring GetSettingCaption(DWORD) override { return std::wstring(); }
    std::wstring GetRunningCaption() override { return std::wstring(); }
    std::wstring GetCurrentSpeedText() override { return std::wstring(); }
    BOOL SetSpeed(DWORD, int) override { return FALSE; }
    LPCWSTR GetStickyValueName() const override { return nullptr; }
    void SetStickySetting(DWORD) override {}
    void KeepLastSetAsSticky() override {}
    void CheckSticky() override {}
    BOOL GetCandidate(int, DWORD&) override { return FALSE; }
    BOOL TestSpeedByIndex(int) override { return FALSE; }
};

}  // namespace

const int CandidateList::MAX;

void CandidateList::Clear()
{
    for (DWORD& dw : dwValue)
        dw = 0;
    nCount = 0;
}

int CandidateList::Add(DWORD dw)
{
    if (nCount >= MAX)
        return nCount;
    for (int i = 0; i < nCount; ++i)
        if (dwValue[i] == dw)
            return nCount;
    dwValue[nCount++] = dw;
    return nCount;
}

BOOL CandidateList::Get(int n, DWORD& dwSetting) const
{
    if (n < 1 || n > nCount)
        return FALSE;
    dwSetting = dwValue[n - 1] & 0x7FFFFFFF;
    return TRUE;
}

void SetSpeedChangeFrame(ISpeedChangeFrame* pFrame) { g_pFrame = pFrame; }

ISpeedChangeFrame* GetSpeedChangeFrame() { return g_pFrame; }

BOOL RunSpeedTest(LPCWSTR pszClass, const std::wstring& strKey, const std::wstring& strSetting,
                  const std::function<BOOL()>& apply)
{
    if (!g_pFrame) {
        AppLogErr(L"%s::TestSpeed() No speed-change frame installed, refused...", pszClass);
        return FALSE;
    }
    AppLogNotice(L"%s::TestSpeed() %s...", pszClass, strSetting.c_str());
    DWORD dwSI = 0;
    if (SettingsStore::QueryProfileDWORD(dwSI, strKey.c_str()) && dwSI == SI_FAILED)
        AppLogErr(L"  Warning, this speed setting failed before!");
    // Stays when the device hangs in the switch, the benchmark or the burn-in.
    SettingsStore::SetProfileDWORD(strKey.c_str(), SI_FAILED);
    if (!apply()) {
        // A benchmark now would measure the old clock under the new key.
        AppLogErr(L"%s::TestSpeed() Setting %s could not be applied, not benchmarked...", pszClass, strSetting.c_str());
        return FALSE;
    }
    AppLogNotice(L"  Speed set, starting benchmarks...");
    int nSI = int(g_pFrame->BenchmarkPerformance());
    AppLogNotice(L"  Benchmark complete, Device System Index = %d", nSI);
    SettingsStore::SetProfileDWORD(strKey.c_str(), DWORD(nSI));
    SettingsStore::SetProfileDWORD((strKey + L"[INT]").c_str(), DWORD(int(CBenchmark::IntegerIndex)));
    SettingsStore::SetProfileDWORD((strKey + L"[MEM]").c_str(), DWORD(int(CBenchmark::MemoryIndex)));
    AppLogNotice(L"%s::TestSpeed() Setting %s is stable, System Index = %d", pszClass, strSetting.c_str(), nSI);
    return TRUE;
}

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
