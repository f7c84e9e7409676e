#include "COmapClk.h"

#include "../CMem.h"
#include "../EngineTexts.h"
#include "../EngineUI.h"
#include "../SettingsStore.h"
#include "../SpeedState.h"
#include "AppLog.h"

namespace corvanta {

const int COmapClk::PRESET_CODE_12MHZ;
const int COmapClk::PRESET_CODE_13MHZ;

DWORD COmapClk::m_dwCrystalHz = 12000000;
DWORD COmapClk::m_dwCurrent = 0;
DWORD COmapClk::m_dwSticky = 0;
OmapClockFields COmapClk::m_Fields = {};
OmapClockRates COmapClk::m_Rates = {};
CandidateList COmapClk::m_Candidates = {};

namespace {

const wchar_t kStickyValue[] = L"OmapSticky";

const DWORD OMAP_DIE_ID_0 = 0xFFFE1800;
const DWORD OMAP_DIE_ID_1 = 0xFFFE1804;
const DWORD OMAP_PRODUCTION_ID_0 = 0xFFFE2000;
const DWORD OMAP_PRODUCTION_ID_1 = 0xFFFE2004;
const DWORD OMAP32_ID_0 = 0xFFFED400;
const DWORD OMAP32_ID_1 = 0xFFFED404;

// Bits of the packed layout: fields in 0-18 and 20-22; bit 31 is the engine's.
const DWORD SETTING_FIELDS = 0x0077FFFF;
const DWORD ENGINE_FLAG = 0x80000000;

struct ChipRow {
    DWORD dwJtag;
    DWORD dwDieRev;
    DWORD dwOmapId;
    DWORD dwType;
};

const ChipRow kChips[] = {
    {0xB574, 2, 0x03310315, 0x03100000}, {0x355F, 0, 0x03320000, 0x07300100}, {0xB55F, 0, 0x03320000, 0x07300300},
    {0xB470, 0, 0x03310100, 0x15100000}, {0xB576, 0, 0x03320000, 0x16100000}, {0xB576, 2, 0x03320100, 0x16110000},
    {0xB576, 3, 0x03320100, 0x16100C00}, {0xB576, 0, 0x03320200, 0x16100D00}, {0xB613, 0, 0x03320300, 0x1610EF00},
    {0xB613, 0, 0x03320300, 0x1610EF00}, {0xB576, 1, 0x03320100, 0x16110000}, {0xB58C, 2, 0x03320200, 0x16110B00},
    {0xB58C, 3, 0x03320200, 0x16110C00}, {0xB65F, 0, 0x03320400, 0x16212300}, {0xB65F, 1, 0x03320400, 0x16212300},
    {0xB62C, 1, 0x03320500, 0x08500000}, {0xB65F, 1, 0x03320500, 0x16212300}, {0xB5F7, 0, 0x03330000, 0x17100000},
    {0xB5F7, 1, 0x03330100, 0x17100000}, {0xB5F7, 2, 0x03330100, 0x17100000}, {0, 0, 0, 0},
};

struct ChipFamily {
    DWORD dwCode;  // chip type bits 24-31
    LPCWSTR pszName;
    int nModel;
    DWORD dwCrystalHz;
    DWORD dwLogType;
};

const ChipFamily kFamilies[] = {
    {0x03, L"OMAP1500", 4121, 12000000, 0x17}, {0x07, L"OMAP710", 4119, 12000000, 0x07},
    {0x08, L"OMAP850", 4120, 13000000, 0x08},  {0x15, L"OMAP1500", 4121, 12000000, 0x15},
    {0x16, L"OMAP1600", 4128, 12000000, 0x16}, {0x17, L"OMAP1600", 4128, 12000000, 0x17},
    {0x24, L"OMAP2400", 4129, 12000000, 0x24},
};

const DWORD kPresets12MHz[] = {
    0x00114F40, 0x00113F40, 0x00112F40, 0x00111F40, 0x00110F40, 0x0013FF40, 0x0010FF40, 0x0013DF40, 0x0010EF40,
    0x0013BF40, 0x0010DF40, 0x00139F40, 0x0010CF40, 0x00137F40, 0x0010BF40, 0x00135F40, 0x0015FF40, 0x0010AF40,
    0x0015DF40, 0x00133F40, 0x0015CF40, 0x00109F40, 0x0015AF40, 0x00131F40, 0x00159F40, 0x00108A00, 0x0017FF40,
    0x00157F40, 0x0012FF40, 0x00156F40, 0x0017DF40, 0x00107F40, 0x0017BF40, 0x0012DF40, 0x00179F40, 0x00106F40,
    0x00177F40, 0x00151F40, 0x00150F40, 0x00105F40, 0,
};

const DWORD kPresets13MHz[] = {
    0x00113650, 0x00112650, 0x00111650, 0x00110650, 0x0013F650, 0x0010F650, 0x0013D650, 0x0010E650,
    0x0013B650, 0x0010D650, 0x00139650, 0x0010C650, 0x00137650, 0x0010B650, 0x00135650, 0x0010A650,
    0x0015D650, 0x00133650, 0x0015C650, 0x00109650, 0x0015A650, 0x00131650, 0x00159650, 0x00108650,
    0x0012F650, 0x00107650, 0x0012D650, 0x00106650, 0x0012B650, 0x00105650, 0,
};

float MHz(DWORD dwHz) { return float(dwHz) * 0.000001f; }

DWORD ReadId(DWORD dwAddr)
{
    DWORD dw = 0;
    return CMem::ReadDWORD_P(dwAddr, dw) ? dw : 0;
}

DWORD JtagId()
{
    DWORD p = ReadId(OMAP_PRODUCTION_ID_1), o = ReadId(OMAP32_ID_1);
    p = ((p >> 20) == 0 || p == o) ? 0 : (p & 0xFFFF);
    return p ? p : (o >> 12) & 0xFFFF;
}

DWORD DieRev(DWORD dwJtag)
{
    DWORD d = ReadId(OMAP_DIE_ID_1);
    if (((d >> 12) & 0xFFFF) == dwJtag)
        d = 0;
    DWORD rev = (d >> 17) & 0xF;
    return rev ? rev : ReadId(OMAP32_ID_1) >> 28;
}

}  // namespace

// ---------------------------------------------------------------------------
// Identification

ChipIdentity COmapClk::OMAP_CPUID()
{
    AppLogNotice(L"COmapClk::OMAP_CPUID()...");
    DWORD die0 = ReadId(OMAP_DIE_ID_0), die1 = ReadId(OMAP_DIE_ID_1);
    DWORD prod0 = ReadId(OMAP_PRODUCTION_ID_0), prod1 = ReadId(OMAP_PRODUCTION_ID_1);
    DWORD id0 = ReadId(OMAP32_ID_0), id1 = ReadId(OMAP32_ID_1);
    AppLogNotice(L"  OMAP_DIE_ID_0 = 0x%08x", die0);
    AppLogNotice(L"  OMAP_DIE_ID_1 = 0x%08x, DIE_REV = 0x%x", die1, (die1 >> 17) & 0xF);
    AppLogNotice(L"  OMAP_PRODUCTION_ID_0 = 0x%08x", prod0);
    AppLogNotice(L"  OMAP_PRODUCTION_ID_1 = 0x%08x, JTAG_ID = 0x%04x", prod1, prod1 & 0xFFFF);
    AppLogNotice(L"  OMAP32_ID_0 = 0x%08x", id0);
    AppLogNotice(L"  OMAP32_ID_1 = 0x%08x", id1);
    DWORD jtag = JtagId(), rev = DieRev(jtag);
    AppLogNotice(L"  JTAG_ID = 0x%04x, DIE_REV = 0x%x", jtag, rev);

    // Each pass takes its first match and a narrower pass overrides a wider one.
    DWORD type = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (const ChipRow* r = kChips; r->dwJtag; ++r)
            if (r->dwJtag == jtag && (pass < 1 || r->dwDieRev == rev) && (pass < 2 || r->dwOmapId == id0)) {
                type = r->dwType;
                break;
            }

    ChipIdentity id = {0, 0, L"???"};
    m_dwCrystalHz = 12000000;
    DWORD code = type >> 24, logType = code;
    for (const ChipFamily& f : kFamilies)
        if (f.dwCode == code) {
            id = {PLATFORM_OMAP, f.nModel, f.pszName};
            m_dwCrystalHz = f.dwCrystalHz;
            logType = f.dwLogType;
        }
    if (!id.nPlatformType)
        AppLogWarn(L"  Unknown OMAP CPU type: 0x%02x", code);
    AppLogNotice(L"  OMAP%04x.%x, CPU type = 0x%x", type >> 16, (type >> 8) & 0xFF, logType);
    AppLogNotice(L"  Revision %d handled as %02xxx, id:%08x%08x", int(rev), type & 0xFF, die0, die1);
    AppLogNotice(L"COmapClk::OMAP_CPUID()");
    return id;
}

void COmapClk::ProbeCPUSpeed()
{
    DWORD ck = 0, dpll = 0;
    if (!ReadClockRegs(ck, dpll))
        return;
    const OmapClockFields& f = m_Fields;
    AppLogNotice(L"  ckctl_val=0x%x, armdiv=0x%x, dspdiv=0x%x, dspmmu=0x%x, lcddiv=0x%x, perdiv=0x%x, tcdiv=0x%x", ck,
                 f.ARMDIV, f.DSPDIV, f.DSPMMUDIV, f.LCDDIV, f.PERDIV, f.TCDIV);
    AppLogNotice(L"  dpllctl_val=0x%x, pllmult=0x%x, plldiv=0x%x, pllenable=0x%x, bypassdiv=0x%x", dpll, f.PLL_MULT,
                 f.PLL_DIV, f.PLL_ENABLE, f.BYPASS_DIV);
    AppLogNotice(L"  xtal=%.2fMHz, pll_rate=%.2fMHz, rate=%.2fMHz", double(MHz(m_Rates.dwCrystal)),
                 double(MHz(m_Rates.dwPLL)), double(MHz(m_Rates.dwARM)));
}

// ---------------------------------------------------------------------------
// Fields, rates and registers

void COmapClk::CalcClocks(const OmapClockFields& f, OmapClockRates& r)
{
    static const DWORD kPllDiv[4] = {1, 2, 3, 4};
    static const DWORD kBypassDiv[4] = {1, 2, 4, 4};
    r.dwCrystal = m_dwCrystalHz;
    DWORD rate;
    if (f.PLL_ENABLE)
        rate = (f.PLL_MULT ? r.dwCrystal * f.PLL_MULT : r.dwCrystal) / kPllDiv[f.PLL_DIV & 3];
    else
        rate = r.dwCrystal / kBypassDiv[f.BYPASS_DIV & 3];
    r.dwPLL = rate;
    r.dwARM = rate >> (f.ARMDIV & 3);
    r.dwDSPMMU = rate >> (f.DSPMMUDIV & 3);
    r.dwTC = rate >> (f.TCDIV & 3);
    r.dwDSP = rate >> (f.DSPDIV & 3);
    r.dwLCD = rate >> (f.LCDDIV & 3);
    r.dwPER = rate >> (f.PERDIV & 3);
}

void COmapClk::EncodeRegs(const OmapClockFields& f, OmapClockRates& r)
{
    r.dwCKCTL = (f.PERDIV & 3u) | (f.LCDDIV & 3u) << 2 | (f.ARMDIV & 3u) << 4 | (f.DSPDIV & 3u) << 6 |
                (f.TCDIV & 3u) << 8 | (f.DSPMMUDIV & 3u) << 10;
    r.dwDPLL = (f.BYPASS_DIV & 3u) << 2 | (f.PLL_ENABLE & 1u) << 4 | (f.PLL_DIV & 3u) << 5 | (f.PLL_MULT & 0x1Fu) << 7;
}

void COmapClk::DecodeRegs(DWORD ck, DWORD dpll)
{
    OmapClockFields& f = m_Fields;
    f.PERDIV = ck & 3;
    f.LCDDIV = (ck >> 2) & 3;
    f.ARMDIV = (ck >> 4) & 3;
    f.DSPDIV = (ck >> 6) & 3;
    f.TCDIV = (ck >> 8) & 3;
    f.DSPMMUDIV = (ck >> 10) & 3;
    f.BYPASS_DIV = (dpll >> 2) & 3;
    f.PLL_ENABLE = (dpll >> 4) & 1;
    f.PLL_DIV = (dpll >> 5) & 3;
    f.PLL_MULT = (dpll >> 7) & 0x1F;
    CalcClocks(f, m_Rates);
    EncodeRegs(f, m_Rates);
}

DWORD COmapClk::PackSetting(const OmapClockFields& f)
{
    return (f.ARMDIV & 3u) | (f.DSPDIV & 3u) << 2 | (f.DSPMMUDIV & 3u) << 4 | (f.TCDIV & 3u) << 6 |
           (f.PERDIV & 3u) << 8 | (f.LCDDIV & 3u) << 10 | (f.PLL_MULT & 0x1Fu) << 12 | (f.PLL_DIV & 3u) << 17 |
           (f.PLL_ENABLE & 1u) << 20 | (f.BYPASS_DIV & 3u) << 21;
}

void COmapClk::UnpackSetting(DWORD dw)
{
    OmapClockFields& f = m_Fields;
    f.ARMDIV = dw & 3;
    f.DSPDIV = (dw >> 2) & 3;
    f.DSPMMUDIV = (dw >> 4) & 3;
    f.TCDIV = (dw >> 6) & 3;
    f.PERDIV = (dw >> 8) & 3;
    f.LCDDIV = (dw >> 10) & 3;
    f.PLL_MULT = (dw >> 12) & 0x1F;
    f.PLL_DIV = (dw >> 17) & 3;
    f.PLL_ENABLE = (dw >> 20) & 1;
    f.BYPASS_DIV = (dw >> 21) & 3;
    CalcClocks(f, m_Rates);
    EncodeRegs(f, m_Rates);
}

BOOL COmapClk::IsValidSetting(DWORD dw) { return (dw & ~(SETTING_FIELDS | ENGINE_FLAG)) == 0; }

BOOL COmapClk::ReadClockRegs(DWORD& dwCKCTL, DWORD& dwDPLL)
{
    m_Fields = OmapClockFields();
    m_Rates = OmapClockRates();
    // A failed read is no register value: all ones would decode as every field at its maximum.
    if (!CMem::ReadDWORD_P(ARM_CKCTL, dwCKCTL) || !CMem::ReadDWORD_P(DPLL_CTL, dwDPLL)) {
        AppLogErr(L"COmapClk::ReadClockRegs() Clock registers unreadable...");
        return FALSE;
    }
    DecodeRegs(dwCKCTL, dwDPLL);
    return TRUE;
}

BOOL COmapClk::GetCurrentSetting(DWORD& dwSetting)
{
    DWORD ck = 0, dpll = 0;
    if (!ReadClockRegs(ck, dpll))
        return FALSE;
    dwSetting = PackSetting(m_Fields);
    return TRUE;
}

BOOL COmapClk::WriteClockRegs(DWORD dwCKCTL, DWORD dwDPLL, BOOL& bWritten)
{
    bWritten = FALSE;
    DWORD ck = 0, dpll = 0;
    if (!ReadClockRegs(ck, dpll))
        return FALSE;
    // Dividers first, then the PLL, both built from the one reading.
    if ((ck & CKCTL_OWNED) != (dwCKCTL & CKCTL_OWNED)) {
        DWORD dwNew = (ck & ~CKCTL_OWNED) | (dwCKCTL & CKCTL_OWNED);
        AppLogNotice(L"  Changing ARM_CKCTL from 0x%x to 0x%x", ck, dwNew);
        if (!CMem::WriteDWORD_P(ARM_CKCTL, dwNew))
            return FALSE;
        bWritten = TRUE;
    }
    if ((dpll & DPLL_OWNED) != (dwDPLL & DPLL_OWNED)) {
        DWORD dwNew = (dpll & ~DPLL_OWNED) | (dwDPLL & DPLL_OWNED);
        AppLogNotice(L"  Changing DPLL_CTL from 0x%x to 0x%x", dpll, dwNew);
        if (!CMem::WriteDWORD_P(DPLL_CTL, dwNew))
            return FALSE;
        bWritten = TRUE;
        DWORD dw = 0;
        BOOL bLocked = FALSE;
        for (DWORD i = 0; i < LOCK_POLLS && !bLocked; ++i)
            bLocked = CMem::ReadDWORD_P(DPLL_CTL, dw) && (dw & DPLL_LOCK);
        if (!bLocked) {
            AppLogErr(L"COmapClk::WriteClockRegs() DPLL did not lock after %u reads...", LOCK_POLLS);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL COmapClk::SetClock(DWORD dwSetting, BOOL& bWritten)
{
    m_dwCurrent = dwSetting;
    UnpackSetting(dwSetting);
    const OmapClockRates wanted = m_Rates;
    return WriteClockRegs(wanted.dwCKCTL, wanted.dwDPLL, bWritten);
}

// ---------------------------------------------------------------------------
// Family operations

BOOL COmapClk::SetSpeed(DWORD dwSetting, int nDrive)
{
    // Without the frame a hang would leave no crash marker behind.
    ISpeedChangeFrame* pFrame = GetSpeedChangeFrame();
    if (!pFrame) {
        AppLogErr(L"COmapClk::SetSpeed() No speed-change frame installed, refused...");
        return FALSE;
    }
    pFrame->BeginSpeedChange();
    BOOL bWritten = FALSE;
    CSpeedState::LastSwitchApplied = SetClock(dwSetting, bWritten);
    if (bWritten && CSpeedState::LastSwitchApplied)
        CSpeedState::LastSpeedDrive = nDrive;
    pFrame->EndSpeedChange();
    return bWritten && CSpeedState::LastSwitchApplied;
}

void COmapClk::CheckSticky()
{
    DWORD dwRunning = 0;
    if (!GetCurrentSetting(dwRunning) || dwRunning == (m_dwSticky & SETTING_FIELDS))
        return;
    AppLogNotice(L"COmapClk::CheckSticky() Applying sticky speed setting, %s...", GetSettingText(m_dwSticky).c_str());
    BOOL bWritten = FALSE;
    SetClock(m_dwSticky & SETTING_FIELDS, bWritten);
}

std::wstring COmapClk::GetSpeedKey(DWORD dwSetting)
{
    UnpackSetting(dwSetting);
    return FormatText(L"QVRSPD[ckctl:%08x,dpll:%08x]", m_Rates.dwCKCTL, m_Rates.dwDPLL);
}

std::wstring COmapClk::GetSettingText(DWORD dwSetting)
{
    UnpackSetting(dwSetting);
    const OmapClockRates& r = m_Rates;
    return FormatText(LoadResString(IDS_OMAP_SETTING).c_str(), int(r.dwARM / 1000000), int(r.dwDSP / 1000000),
                      int(r.dwDSPMMU / 1000000), int(r.dwLCD / 1000000));
}

std::wstring COmapClk::GetSettingCaption(DWORD dwSetting)
{
    UnpackSetting(dwSetting);
    const OmapClockRates& r = m_Rates;
    return FormatText(LoadResString(IDS_OMAP_FREQUENCIES).c_str(), double(MHz(r.dwARM)), double(MHz(r.dwDSP)),
                      double(MHz(r.dwDSPMMU)), double(MHz(r.dwLCD)));
}

std::wstring COmapClk::GetFavoriteMenuText(DWORD dwSetting)
{
    DWORD dwSI = 0;
    SettingsStore::QueryProfileDWORD(dwSI, GetSpeedKey(dwSetting).c_str());
    std::wstring si =
        (dwSI == 0 || dwSI == SI_FAILED) ? LoadResString(IDS_NOT_AVAILABLE) : FormatText(L"%3d", int(dwSI));
    UnpackSetting(dwSetting);
    const OmapClockRates& r = m_Rates;
    return FormatText(L"CPU: %.0fMHz, SI=%s [%.0f:%.0f:%.0f]", double(MHz(r.dwARM)), si.c_str(), double(MHz(r.dwDSP)),
                      double(MHz(r.dwDSPMMU)), double(MHz(r.dwLCD)));
}

// ---------------------------------------------------------------------------
// Candidates

void COmapClk::ClearCandidates() { m_Candidates.Clear(); }

int COmapClk::AddCandidate(DWORD dwSetting) { return m_Candidates.Add(dwSetting); }

int COmapClk::AddPresetCandidates(int nCode)
{
    const DWORD* pTable = nCode == PRESET_CODE_12MHZ   ? kPresets12MHz
                          : nCode == PRESET_CODE_13MHZ ? kPresets13MHz
                                                       : nullptr;
    for (; pTable && *pTable; ++pTable)
        AddCandidate(*pTable);
    return m_Candidates.nCount;
}

// ---------------------------------------------------------------------------
// The engine's view

namespace {

class COmapDriver : public IClockDriver {
public:
    LPCWSTR GetFamilyName() const override { return L"OMAP"; }
    LPCWSTR GetName() const override { return L"COmapClk"; }
    void LoadSettings() override {}
    void ProbeCPUSpeed() override { COmapClk::ProbeCPUSpeed(); }
    int DumpTestedSettings() override { return 0; }
    BOOL IsValidSetting(DWORD dwSetting) override { return COmapClk::IsValidSetting(dwSetting); }
    std::wstring DescribeSetting(DWORD dwSetting) override { return COmapClk::GetSettingText(dwSetting); }
    std::wstring GetSpeedKey(DWORD dwSetting) override { return COmapClk::GetSpeedKey(dwSetting); }
    // The family's text reads the SI under the setting's own key.
    std::wstring GetFavoriteMenuText(DWORD dwSetting, DWORD) override
    {
        return COmapClk::GetFavoriteMenuText(dwSetting);
    }

    BOOL ReadRunningSetting(DWORD& dwSetting) override { return COmapClk::GetCurrentSetting(dwSetting); }

    std::wstring GetSettingCaption(DWORD dwSetting) override
    {
        return COmapClk::GetSettingCaption(dwSetting & SETTING_FIELDS);
    }

    std::wstring GetRunningCaption() override
    {
        DWORD dwSetting = 0;
        return COmapClk::GetCurrentSetting(dwSetting) ? COmapClk::GetSettingCaption(dwSetting)
                                                      : LoadResString(IDS_NOT_AVAILABLE);
    }

    std::wstring GetCurrentSpeedText() override { return GetRunningCaption(); }

    BOOL SetSpeed(DWORD dwSetting, int nDrive) override
    {
        if (!COmapClk::IsValidSetting(dwSetting)) {
            AppLogErr(L"COmapClk::SetSpeed() Setting 0x%x does not fit the OMAP clock fields, refused...", dwSetting);
            return FALSE;
        }
        return COmapClk::SetSpeed(dwSetting & SETTING_FIELDS, nDrive);
    }

    LPCWSTR GetStickyValueName() const override { return kStickyValue; }
    void SetStickySetting(DWORD dwSetting) override { COmapClk::SetStickySetting(dwSetting); }

    void KeepLastSetAsSticky() override
    {
        if (COmapClk::m_dwCurrent == COmapClk::m_dwSticky)
            return;
        SettingsStore::SetProfileDWORD(kStickyValue, COmapClk::m_dwCurrent);
        COmapClk::SetStickySetting(COmapClk::m_dwCurrent);
    }

    void CheckSticky() override { COmapClk::CheckSticky(); }

    BOOL GetCandidate(int n, DWORD& dwSetting) override { return COmapClk::m_Candidates.Get(n, dwSetting); }

    // A test programs the clock without the frame: the sticky setting brings
    // the clock back at the next check.
    BOOL TestSpeedByIndex(int n) override
    {
        DWORD dwSetting = 0;
        if (!GetCandidate(n, dwSetting))
            return FALSE;
        return RunSpeedTest(L"COmapClk", COmapClk::GetSpeedKey(dwSetting), COmapClk::GetSettingText(dwSetting), [=] {
            BOOL bWritten = FALSE;
            return COmapClk::SetClock(dwSetting, bWritten);
        });
    }
};

}  // namespace

IClockDriver& COmapClk::Driver()
{
    static COmapDriver driver;
    return driver;
}

}  // namespace corvanta
