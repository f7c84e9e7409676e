#include "CS3C2410.h"

#include "MessageLoop.h"
#include "../CMem.h"
#include "../EngineTexts.h"
#include "../EngineUI.h"
#include "../SettingsStore.h"
#include "../SpeedState.h"
#include "AppLog.h"

#include <cmath>

namespace corvanta {


int CS3C2410::m_nSubModel = 0;
std::wstring CS3C2410::m_strChipName;
float CS3C2410::m_fCrystalMHz = 12.0f;
S3CHardwareState CS3C2410::m_Hardware = {};
S3CFields CS3C2410::m_Current = {};
S3CFields CS3C2410::m_LastSet = {};
S3CFields CS3C2410::m_Sticky = {};
CandidateList CS3C2410::m_Candidates = {};

namespace {

const wchar_t kStickyValue[] = L"S3CSticky";

const DWORD CP15_BUS_BIT = 0x80000000;
const DWORD CLKCON_SLEEP_BIT = 0x200;
const DWORD LOCKTIME_VALUE = 0x78023;
const DWORD CLKSLOW_SLOW = 0x10;
const DWORD CLKSLOW_LEAVE_CLEAR = 0xB0;  // slow bit, MPLL_OFF and UCLK_ON
const DWORD ADC_PRESCALER_SHIFT = 6;
const DWORD ADC_PRESCALER_MASK = 0xFFu << ADC_PRESCALER_SHIFT;
const DWORD MAX_PRESCALER = 255;
const DWORD MAX_ADCDLY = 65535;
const DWORD SETTING_SLOW = 1u << 21;
const DWORD SETTING_RESERVED = 0x60000000;  // bits 29-30

struct ChipRow {
    DWORD dwId;
    LPCWSTR pszName;
    int nModel;
    int nSubModel;
};

const ChipRow kChips[] = {
    {0x32410000, L"S3C2410", 4112, 1},  {0x32410002, L"S3C2410A", 4113, 2}, {0x32440000, L"S3C2440", 4115, 3},
    {0x32440001, L"S3C2440A", 4116, 4}, {0x32440AAA, L"S3C2442A", 4117, 5}, {0x32440AAB, L"S3C2442B", 4117, 5},
};

const DWORD kPresets2410[] = {0x5D418E, 0x5D4189, 0x5D4184, 0x5D417F, 0x5D417A, 0x5D4175, 0x5D4170, 0x5D416B,
                              0x5D4166, 0x5D4161, 0x5D415C, 0x5D4157, 0x5D4152, 0x5D414D, 0x5D4148, 0x5D4143,
                              0x5D413E, 0x5D4139, 0x5D4134, 0x5D412F, 0x5D412A, 0x5D4125, 0x5D4120, 0};
const DWORD kPresets2440[] = {0x7437D, 0x7437A, 0x74377, 0x74374, 0x74371, 0x7436E, 0x7436B, 0x74368, 0x74365, 0x74362,
                              0x7435F, 0x7435C, 0x74359, 0x74356, 0x74353, 0x74350, 0x7434D, 0x7434A, 0x74342, 0};

// Regulator pins: GPB7 and the 4-bit code on GPFDAT 4-7, by hundredths of a volt.
struct VoltageCode {
    DWORD dwVoltage;
    DWORD dwGPB7;
    DWORD dwCode;
};
const VoltageCode kVoltages[] = {
    {60, 1, 0xF},  {65, 1, 0xD},  {70, 1, 0xB},  {75, 1, 0x9},  {80, 1, 0x7},  {85, 1, 0x5},  {90, 1, 0x3},
    {95, 1, 0x1},  {100, 0, 0xF}, {105, 0, 0xE}, {110, 0, 0xD}, {115, 0, 0xC}, {120, 0, 0xB}, {125, 0, 0xA},
    {130, 0, 0x9}, {135, 0, 0x8}, {140, 0, 0x7}, {145, 0, 0x6}, {150, 0, 0x5}, {155, 0, 0x4}, {160, 0, 0x3},
};
const DWORD DEFAULT_VOLTAGE = 120;

LPCWSTR YN(DWORD b) { return b ? L"Y" : L"N"; }
LPCWSTR TrueFalse(DWORD b) { return b ? L"TRUE" : L"FALSE"; }

LPCWSTR ModeName(DWORD nMode)
{
    static const LPCWSTR kNames[] = {L"MODE_FASTBUS", L"MODE_SYNC", L"MODE_ASYNC", L"MODE_DONTCHANGE"};
    return nMode < 4 ? kNames[nMode] : L"???";
}

bool Same(const S3CFields& a, const S3CFields& b)
{
    return CS3C2410::PackSetting(a) == CS3C2410::PackSetting(b) && a.Voltage == b.Voltage;
}

// The sticky record is rewritten only for another setting: DVS is never
// switched and does not count, but the voltage does, since the stable mark
// vouches for the voltage that ran.
bool SameSticky(const S3CFields& a, const S3CFields& b)
{
    const DWORD dwDVS = 1u << 24;
    return (CS3C2410::PackSetting(a) & ~dwDVS) == (CS3C2410::PackSetting(b) & ~dwDVS) && a.Voltage == b.Voltage;
}

float HCLKOf(const S3CFields& f, float fFCLK)
{
    return CS3C2410::CalcHCLK(fFCLK, f.HDIVN, f.PDIVN, f.HCLK3_HALF, f.HCLK4_HALF, f.Slow, f.SlowVal);
}

float PCLKOf(const S3CFields& f, float fFCLK)
{
    return CS3C2410::CalcPCLK(fFCLK, f.HDIVN, f.PDIVN, f.HCLK3_HALF, f.HCLK4_HALF, f.Slow, f.SlowVal);
}

float FCLKOf(const S3CFields& f) { return CS3C2410::CalcMPLL(f.MDIV, f.PDIV, f.SDIV, f.Slow, f.SlowVal); }

// A divider register value from a rescaled count, kept inside its field.
DWORD CountToField(DWORD dwCount, DWORD dwMax)
{
    if (dwCount == 0)
        return 0;
    return dwCount - 1 > dwMax ? dwMax : dwCount - 1;
}

// Register reads of a switch: all or none.
struct Reads {
    bool bOk = true;
    DWORD Get(DWORD dwAddr)
    {
        DWORD dw = 0;
        if (bOk && !CMem::ReadDWORD_P(dwAddr, dw))
            bOk = false;
        return dw;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Identification and reading

ChipIdentity CS3C2410::S3C_CPUID()
{
    DWORD dwId = 0;
    BOOL bRead = CMem::ReadDWORD_P(GSTATUS1, dwId);
    for (const ChipRow& c : kChips)
        if (bRead && c.dwId == dwId) {
            m_nSubModel = c.nSubModel;
            m_strChipName = c.pszName;
            AppLogNotice(L"CS3C2410::S3C_CPUID() CPU is %s (CPUID = 0x%x)...", c.pszName, dwId);
            return ChipIdentity{PLATFORM_S3C24XX, c.nModel, c.pszName};
        }
    m_nSubModel = 0;
    m_strChipName = L"Unknown S3C model";
    AppLogErr(L"CS3C2410::S3C_CPUID() Unknown CPU, CPUID = 0x%x...", dwId);
    return ChipIdentity{0, 0, m_strChipName};
}

BOOL CS3C2410::ReadClocks()
{
    S3CHardwareState& h = m_Hardware;
    S3CFields& f = h.fields;
    Reads r;
    DWORD dwSlow, dwCam = 0, dwControl;
    {
        CKernelMode km;
        h.dwMPLLCON = r.Get(MPLLCON);
        h.dwCLKDIVN = r.Get(CLKDIVN);
        dwSlow = r.Get(CLKSLOW);
        if (Is2440())
            dwCam = r.Get(CAMDIVN);
        dwControl = ReadCP15Control();
    }
    if (!r.bOk) {
        AppLogErr(L"CS3C2410::ReadClocks() Clock registers unreadable...");
        return FALSE;
    }
    f = S3CFields();
    f.MDIV = (h.dwMPLLCON >> 12) & 0xFF;
    f.PDIV = (h.dwMPLLCON >> 4) & 0x3F;
    f.SDIV = h.dwMPLLCON & 3;
    DecodeCLKDIVN(h.dwCLKDIVN, f);
    f.Slow = (dwSlow >> 4) & 1;
    f.SlowVal = dwSlow & 7;
    h.fFCLK = FCLKOf(f);
    f.HCLK3_HALF = Is2440() ? (dwCam >> 8) & 1 : 1;
    f.HCLK4_HALF = Is2440() ? (dwCam >> 9) & 1 : 1;
    h.fHCLK = HCLKOf(f, h.fFCLK);
    h.fPCLK = PCLKOf(f, h.fFCLK);
    BOOL bSync = !Is2440() && (dwControl & CP15_BUS_BIT);
    f.BusMode = bSync ? MODE_SYNC : MODE_FASTBUS;
    h.pszBusLetter = bSync ? L"S" : L"F";
    return TRUE;
}

void CS3C2410::ProbeCPUSpeed()
{
    if (!ReadClocks())
        return;
    const S3CHardwareState& h = m_Hardware;
    AppLogNotice(L"CS3C2410::ProbeCPUSpeed() CPU clock = %.2fMHz (%s), HCLK = %.2fMHz PCLK = %.2fMHz...",
                 double(h.fFCLK), h.pszBusLetter, double(h.fHCLK), double(h.fPCLK));
    AppLogNotice(L"CS3C2410::ProbeCPUSpeed() CLKDIVN = 0x%x, PDIVN = 0x%x, HDIVN = 0x%x...", h.dwCLKDIVN,
                 h.fields.PDIVN, h.fields.HDIVN);
    AppLogNotice(L"CS3C2410::ProbeCPUSpeed() PLLCON = 0x%x, MDIV = 0x%x, PDIV = 0x%x, SDIV = 0x%x...", h.dwMPLLCON,
                 h.fields.MDIV, h.fields.PDIV, h.fields.SDIV);
}

std::wstring CS3C2410::GetCurrentSpeedText()
{
    if (!ReadClocks())
        return LoadResString(IDS_NOT_AVAILABLE);
    return FormatText(L"F=%.0fMHz,H=%.0fMHz,P=%.0fMHz", double(m_Hardware.fFCLK), double(m_Hardware.fHCLK),
                      double(m_Hardware.fPCLK));
}

// ---------------------------------------------------------------------------
// Clocks

float CS3C2410::CalcMPLL(DWORD MDIV, DWORD PDIV, DWORD SDIV, DWORD Slow, DWORD SlowVal)
{
    m_fCrystalMHz = Is2440() ? 16.9344f : 12.0f;
    if (Slow)
        return m_fCrystalMHz / float(SlowVal ? 2 * SlowVal : 1);
    DWORD m = (MDIV + 8) * (Is2440() ? 2 : 1);
    DWORD d = (PDIV + 2) << (SDIV & 3);
    return float(m) * m_fCrystalMHz / float(d);
}

namespace {

const float ONE_THIRD = 1.0f / 3.0f, ONE_SIXTH = 1.0f / 6.0f;

// HCLK as a fraction of FCLK; 0 for a crossed HALF combination.
float HclkFraction(DWORD HDIVN, DWORD H3, DWORD H4, DWORD Slow, BOOL b2440)
{
    if (Slow)
        return HDIVN == 1 ? 0.5f : 1.0f;
    switch (HDIVN & 3) {
    case 0:
        return 1.0f;
    case 1:
        return 0.5f;
    case 2:
        return !b2440 ? 0.25f : (H3 ? 0.0f : (H4 ? 0.125f : 0.25f));
    default:
        return !b2440 ? 0.25f : (H4 ? 0.0f : (H3 ? ONE_SIXTH : ONE_THIRD));
    }
}

const float INVALID_RATE = -1.0f;

// HCLK and PCLK without the log line of an invalid combination, which the
// filter's scan of millions of variants would flood the log with.
float RateHCLK(float fFCLK, DWORD HDIVN, DWORD H3, DWORD H4, DWORD Slow)
{
    float fr = HclkFraction(HDIVN, H3, H4, Slow, CS3C2410::Is2440());
    return fr == 0.0f ? INVALID_RATE : fFCLK * fr;
}

float RatePCLK(float fFCLK, DWORD HDIVN, DWORD PDIVN, DWORD H3, DWORD H4, DWORD Slow)
{
    float fr = HclkFraction(HDIVN, H3, H4, Slow, CS3C2410::Is2440());
    if (fr == 0.0f)
        return INVALID_RATE;
    // The 2410's 1:4:4 runs PCLK with HCLK.
    if (!Slow && !CS3C2410::Is2440() && HDIVN >= 2)
        return fFCLK * 0.25f;
    return PDIVN ? fFCLK * fr * 0.5f : fFCLK * fr;
}

float LoggedRate(float fRate, LPCWSTR pszWho, DWORD PDIVN, DWORD HDIVN)
{
    if (fRate == INVALID_RATE)
        AppLogErr(L"CS3C2410::%s() Invalid combination PDIVN = %d, HDIVN = %d, %s = 1!", pszWho, int(PDIVN), int(HDIVN),
                  HDIVN == 2 ? L"HCLK3_HALF" : L"HCLK4_HALF");
    return fRate;
}

}  // namespace

float CS3C2410::CalcHCLK(float fFCLK, DWORD HDIVN, DWORD PDIVN, DWORD H3, DWORD H4, DWORD Slow, DWORD)
{
    return LoggedRate(RateHCLK(fFCLK, HDIVN, H3, H4, Slow), L"CalcHCLK", PDIVN, HDIVN);
}

float CS3C2410::CalcPCLK(float fFCLK, DWORD HDIVN, DWORD PDIVN, DWORD H3, DWORD H4, DWORD Slow, DWORD)
{
    return LoggedRate(RatePCLK(fFCLK, HDIVN, PDIVN, H3, H4, Slow), L"CalcPCLK", PDIVN, HDIVN);
}

void CS3C2410::DecodeCLKDIVN(DWORD dw, S3CFields& f)
{
    f.PDIVN = dw & 1;
    if (Is2440())
        f.HDIVN = (dw >> 1) & 3;
    else
        f.HDIVN = (dw & 4) ? 2 : (dw >> 1) & 1;
}

DWORD CS3C2410::EncodeCLKDIVN(DWORD HDIVN, DWORD PDIVN)
{
    if (Is2440())
        return (PDIVN & 1) | (HDIVN & 3) << 1;
    return HDIVN >= 2 ? 4 : (PDIVN & 1) | (HDIVN & 1) << 1;
}

DWORD CS3C2410::ScalePrescaler(DWORD n, DWORD dwNewPCLK, DWORD dwNewDiv, DWORD dwOldPCLK, DWORD dwOldDiv)
{
    // Rates in kHz, counts as 64-bit products: no overflow for any field value.
    if (!dwOldPCLK || !dwNewPCLK || !dwNewDiv)
        return n;
    unsigned long long num = (unsigned long long)n * dwNewPCLK * dwOldDiv;
    unsigned long long den = (unsigned long long)dwOldPCLK * dwNewDiv;
    return DWORD((num + den / 2) / den);
}

// ---------------------------------------------------------------------------
// Settings

DWORD CS3C2410::PackSetting(const S3CFields& f)
{
    DWORD dw = f.Slow ? (f.SlowVal & 7) | SETTING_SLOW : (f.MDIV & 0xFF);
    dw |= (f.PDIV & 0x3F) << 8 | (f.SDIV & 3) << 14 | (f.HDIVN & 3) << 16 | (f.PDIVN & 1) << 18 |
          (f.HCLK3_HALF & 1) << 19 | (f.HCLK4_HALF & 1) << 20 | (f.BusMode & 3) << 22 | (f.DVS & 1) << 24;
    if (f.Voltage >= 70 && f.Voltage <= 140 && f.Voltage % 5 == 0)
        dw |= ((f.Voltage - 65) / 5) << 25;
    return dw;
}

S3CFields CS3C2410::Unpacked(DWORD dw)
{
    S3CFields f = {};
    f.Slow = (dw & SETTING_SLOW) ? 1 : 0;
    if (f.Slow)
        f.SlowVal = dw & 7;
    else
        f.MDIV = dw & 0xFF;
    f.PDIV = (dw >> 8) & 0x3F;
    f.SDIV = (dw >> 14) & 3;
    f.HDIVN = (dw >> 16) & 3;
    f.PDIVN = (dw >> 18) & 1;
    f.HCLK3_HALF = (dw >> 19) & 1;
    f.HCLK4_HALF = (dw >> 20) & 1;
    f.BusMode = (dw >> 22) & 3;
    f.DVS = (dw >> 24) & 1;
    DWORD code = (dw >> 25) & 0xF;
    f.Voltage = code ? 65 + 5 * code : 0;
    return f;
}

BOOL CS3C2410::UnpackSetting(DWORD dw)
{
    m_Current = Unpacked(dw);
    return TRUE;
}

BOOL CS3C2410::IsValidSetting(DWORD dw)
{
    if (dw & SETTING_RESERVED)
        return FALSE;
    // A slow setting keeps no MDIV.
    if ((dw & SETTING_SLOW) && (dw & 0xF8))
        return FALSE;
    S3CFields f = Unpacked(dw);
    return HclkFraction(f.HDIVN, f.HCLK3_HALF, f.HCLK4_HALF, f.Slow, Is2440()) != 0.0f;
}

S3CFields CS3C2410::Normalised(const S3CFields& in)
{
    S3CFields f = in;
    if (f.Slow)
        f.MDIV = f.PDIV = f.SDIV = 0;
    else
        f.SlowVal = 0;
    if (Is2440()) {
        f.BusMode = MODE_FASTBUS;
    } else {
        f.HCLK3_HALF = f.HCLK4_HALF = 0;
        if (f.BusMode == MODE_ASYNC)
            f.BusMode = MODE_SYNC;
        if (f.HDIVN >= 2 && !f.Slow) {
            f.HDIVN = 2;
            f.PDIVN = 0;
        }
    }
    f.DVS = 0;
    f.Voltage = 0;
    return f;
}

// ---------------------------------------------------------------------------
// Texts

std::wstring CS3C2410::GetSpeedKey(const S3CFields& f)
{
    return FormatText(L"QVRSPD[M%d:P%d:S%d:HD%d:PD:%d:3=%s:4=%s:Md%d:SL=%s:SV=%d:DVS=%s:V=%d]", int(f.MDIV),
                      int(f.PDIV), int(f.SDIV), int(f.HDIVN), int(f.PDIVN), YN(f.HCLK3_HALF), YN(f.HCLK4_HALF),
                      int(f.BusMode), YN(f.Slow), int(f.SlowVal), YN(f.DVS), int(f.Voltage));
}

std::wstring CS3C2410::GetSettingDescription(const S3CFields& f)
{
    return FormatText(L"MDIV=0x%x, PDIV=0x%x, SDIV=0x%x, HDIVN=0x%x, PDIVN=0x%x, MODE=%s, SLOW=%s, SLOW_VAL=0x%x, "
                      L"DVS=%s, Voltage=%.2f",
                      f.MDIV, f.PDIV, f.SDIV, f.HDIVN, f.PDIVN, ModeName(f.BusMode), TrueFalse(f.Slow), f.SlowVal,
                      TrueFalse(f.DVS), double(f.Voltage) * 0.01);
}

std::wstring CS3C2410::GetFrequencyText(const S3CFields& f)
{
    float fF = FCLKOf(f);
    return FormatText(L"FCLK:%.0fMHz, HCLK:%.0fMHz, PCLK:%.0fMHz,", double(fF), double(HCLKOf(f, fF)),
                      double(PCLKOf(f, fF)));
}

std::wstring CS3C2410::GetFavoriteMenuText(DWORD dwSetting)
{
    UnpackSetting(dwSetting);
    const S3CFields& f = m_Current;
    float fF = FCLKOf(f);
    return FormatText(L"CPU:%.0fMHz, HCLK:%.0fMHz, PCLK:%.0fMHz,", double(fF), double(HCLKOf(f, fF)),
                      double(PCLKOf(f, fF)));
}

std::wstring CS3C2410::GetSettingCaption(float fFCLK, float fHCLK, float fPCLK, LPCWSTR pszBus)
{
    if (fHCLK == -1.0f)
        return FormatText(LoadResString(IDS_S3C_FREQUENCIES_NO_BUS).c_str(), double(fFCLK), pszBus);
    return FormatText(LoadResString(IDS_S3C_FREQUENCIES).c_str(), double(fFCLK), pszBus, double(fHCLK), double(fPCLK));
}

// ---------------------------------------------------------------------------
// Switching

BOOL CS3C2410::SetClock(const S3CFields& req)
{
    S3CFields f = req;
    if (Is2440() && f.BusMode == MODE_SYNC)
        f.BusMode = MODE_FASTBUS;
    CKernelMode km;
    // Everything the switch rewrites is read first: a failed read is no value to rebuild from.
    Reads r;
    DWORD dwOldPLL = r.Get(MPLLCON) & 0xFFFFF;
    DWORD dwOldDiv = r.Get(CLKDIVN);
    DWORD dwAdc = r.Get(ADCCON), dwDly = r.Get(ADCDLY), dwTcfg = r.Get(TCFG0);
    DWORD dwSlow = r.Get(CLKSLOW), dwClkCon = r.Get(CLKCON);
    DWORD dwCam = Is2440() ? r.Get(CAMDIVN) : 0;
    if (!r.bOk) {
        AppLogErr(L"CS3C2410::SetClock() Clock registers unreadable, speed not set...");
        return FALSE;
    }
    AppLogNotice(L"CS3C2410::SetClock() Speed set: %s...", GetSettingDescription(f).c_str());
    const DWORD dwDiv = EncodeCLKDIVN(f.HDIVN, f.PDIVN);
    bool bOk = true;
    auto write = [&bOk](DWORD dwAddr, DWORD dwValue) { bOk = bOk && CMem::WriteDWORD_P(dwAddr, dwValue); };

    if (f.Slow) {
        write(CLKSLOW, CLKSLOW_SLOW | (f.SlowVal & 7));
        write(CLKDIVN, dwDiv);
        if (bOk && f.Voltage)
            SetVoltage(f.Voltage);
        return bOk;
    }

    // The running PCLK, for the prescalers.
    S3CFields old = {};
    old.MDIV = (dwOldPLL >> 12) & 0xFF;
    old.PDIV = (dwOldPLL >> 4) & 0x3F;
    old.SDIV = dwOldPLL & 3;
    DecodeCLKDIVN(dwOldDiv, old);
    old.Slow = (dwSlow >> 4) & 1;
    old.SlowVal = dwSlow & 7;
    old.HCLK3_HALF = (dwCam >> 8) & 1;
    old.HCLK4_HALF = (dwCam >> 9) & 1;
    float fOldPCLK = HclkFraction(old.HDIVN, old.HCLK3_HALF, old.HCLK4_HALF, old.Slow, Is2440()) != 0.0f
                         ? PCLKOf(old, FCLKOf(old))
                         : 0.0f;

    DWORD dwControl = ReadCP15Control(), dwNewControl = dwControl;
    switch (f.BusMode) {
    case MODE_FASTBUS:
        if (!Is2440())
            dwNewControl &= ~CP15_BUS_BIT;
        break;
    case MODE_SYNC:
        dwNewControl |= CP15_BUS_BIT;
        break;
    case MODE_ASYNC:
        if (Is2440())
            AppLogNotice(L"  Changing mode from FB to ASYNC...");
        dwNewControl |= CP15_BUS_BIT;
        break;
    case MODE_DONTCHANGE:
        break;
    default:
        AppLogErr(L"CS3C2410::SetClock() Warning, unsupported CPU mode!");
        break;
    }

    const DWORD dwPLL = f.MDIV << 12 | f.PDIV << 4 | f.SDIV;
    write(CLKCON, dwClkCon & ~CLKCON_SLEEP_BIT);
    write(LOCKTIME, LOCKTIME_VALUE);
    write(CLKDIVN, dwDiv);
    if (bOk && dwNewControl != dwControl)
        WriteCP15Control(dwNewControl);
    write(MPLLCON, dwPLL);
    // The clock enables as they ran: the 2440 has more of them than the 2410's 0x7FFF0.
    write(CLKCON, dwClkCon);
    if (dwSlow & CLKSLOW_SLOW)
        write(CLKSLOW, dwSlow & ~CLKSLOW_LEAVE_CLEAR);
    if (Is2440())
        write(CAMDIVN, (dwCam & ~0x300u) | (f.HCLK3_HALF & 1) << 8 | (f.HCLK4_HALF & 1) << 9);
    if (!bOk) {
        AppLogErr(L"CS3C2410::SetClock() Register write failed...");
        return FALSE;
    }

    // The ADC and the timers keep their rates: each count scales with PCLK.
    const DWORD dwOldKHz = DWORD(fOldPCLK * 1000.0f + 0.5f);
    const DWORD dwNewKHz = DWORD(PCLKOf(f, FCLKOf(f)) * 1000.0f + 0.5f);
    auto scale = [&](DWORD dwValue, DWORD dwMax) {
        return CountToField(ScalePrescaler(dwValue + 1, dwNewKHz, 1, dwOldKHz, 1), dwMax);
    };
    DWORD dwNewAdc = (dwAdc & ~ADC_PRESCALER_MASK) |
                     scale((dwAdc & ADC_PRESCALER_MASK) >> ADC_PRESCALER_SHIFT, MAX_PRESCALER) << ADC_PRESCALER_SHIFT;
    DWORD dwNewDly = scale(dwDly & 0xFFFF, MAX_ADCDLY);
    DWORD dwNewTcfg =
        (dwTcfg & 0xFFFF0000) | scale((dwTcfg >> 8) & 0xFF, MAX_PRESCALER) << 8 | scale(dwTcfg & 0xFF, MAX_PRESCALER);
    if (dwNewAdc != dwAdc)
        write(ADCCON, dwNewAdc);
    if (dwNewDly != dwDly)
        write(ADCDLY, dwNewDly);
    if (dwNewTcfg != dwTcfg)
        write(TCFG0, dwNewTcfg);
    return bOk;
}

int CS3C2410::SetVoltage(DWORD dwVoltage)
{
    if (!dwVoltage)
        return 0;
    const VoltageCode* pCode = nullptr;
    for (const VoltageCode& c : kVoltages)
        if (c.dwVoltage == dwVoltage)
            pCode = &c;
    if (!pCode)
        for (const VoltageCode& c : kVoltages)
            if (c.dwVoltage == DEFAULT_VOLTAGE)
                pCode = &c;
    CKernelMode km;
    DWORD dwCon = 0, dwB = 0, dwF = 0;
    if (!CMem::ReadDWORD_P(GPBCON, dwCon))
        return 0;
    dwCon = (dwCon & ~((1u << 15) | (1u << 17) | (1u << 21))) | (1u << 14) | (1u << 16) | (1u << 20);
    CMem::WriteDWORD_P(GPBCON, dwCon);
    dwCon = (dwCon & ~0xFF00u) | 0x5500u;
    CMem::WriteDWORD_P(GPBCON, dwCon);
    if (!CMem::ReadDWORD_P(GPBDAT, dwB) || !CMem::ReadDWORD_P(GPFDAT, dwF))
        return 0;
    dwB = (dwB & ~(1u << 7)) | pCode->dwGPB7 << 7;
    CMem::WriteDWORD_P(GPBDAT, dwB);
    CMem::WriteDWORD_P(GPFDAT, (dwF & ~0xF0u) | pCode->dwCode << 4);
    dwB &= ~(1u << 8);
    CMem::WriteDWORD_P(GPBDAT, dwB);
    dwB |= 1u << 10;
    CMem::WriteDWORD_P(GPBDAT, dwB);
    dwB |= 1u << 8;
    CMem::WriteDWORD_P(GPBDAT, dwB);
    AppLogNotice(L"CS3C2410::SetVoltage() Voltage set to %.2fv...", double(pCode->dwVoltage) * 0.01);
    return 0;
}

DWORD CS3C2410::GetAutoVoltage(float fFCLK)
{
    if (fFCLK <= 100.0f)
        return 80;
    if (fFCLK <= 150.0f)
        return 110;
    if (fFCLK <= 200.0f)
        return 120;
    if (fFCLK <= 250.0f)
        return 125;
    if (fFCLK <= 300.0f)
        return 130;
    return fFCLK <= 350.0f ? 135 : 140;
}

BOOL CS3C2410::SetSpeed(const S3CFields& f, int nDrive)
{
    // Without the frame a hang would leave no crash marker behind.
    ISpeedChangeFrame* pFrame = GetSpeedChangeFrame();
    if (!pFrame) {
        AppLogErr(L"CS3C2410::SetSpeed() No speed-change frame installed, refused...");
        return FALSE;
    }
    m_LastSet = f;
    pFrame->BeginSpeedChange();
    CSpeedState::LastSwitchApplied = FALSE;
    if (!IsValidSetting(PackSetting(f))) {
        AppLogErr(L"CS3C2410::SetSpeed() Invalid setting %s refused...", GetSettingDescription(f).c_str());
    } else if (SetClock(f)) {
        CSpeedState::LastSpeedDrive = nDrive;
        CSpeedState::LastSwitchApplied = TRUE;
    }
    pFrame->EndSpeedChange();
    return CSpeedState::LastSwitchApplied;
}

void CS3C2410::CheckSticky()
{
    if (PackSetting(m_Sticky) == 0 || !ReadClocks())
        return;
    S3CFields want = Normalised(m_Sticky), running = Normalised(m_Hardware.fields);
    // Fields the switch leaves as they run: the bus mode when asked to, and in
    // slow mode the bus mode and the HALF bits.
    if (want.BusMode == MODE_DONTCHANGE || want.Slow)
        want.BusMode = running.BusMode;
    if (want.Slow) {
        want.HCLK3_HALF = running.HCLK3_HALF;
        want.HCLK4_HALF = running.HCLK4_HALF;
    }
    if (Same(want, running))
        return;
    AppLogNotice(L"CS3C2410::CheckSticky() Applying sticky speed setting, %s...",
                 GetSettingDescription(m_Sticky).c_str());
    AppLogNotice(L"CS3C2410::CheckSticky() Old speed detected was %s...",
                 GetSettingDescription(m_Hardware.fields).c_str());
    const S3CFields s = m_Sticky;
    SetSpeed(s, SPEED_DRIVE_STICKY);
}

BOOL CS3C2410::SaveStickySetting(LPCWSTR pszName, const S3CFields& f)
{
    return SettingsStore::SetProfileDWORD(pszName, PackSetting(f));
}

BOOL CS3C2410::LoadStickySetting(LPCWSTR pszName)
{
    DWORD dw = 0;
    if (!SettingsStore::QueryProfileDWORD(dw, pszName) || dw == 0)
        return FALSE;
    return UnpackSetting(dw);
}

// ---------------------------------------------------------------------------
// Candidates

void CS3C2410::ClearCandidates() { m_Candidates.Clear(); }

int CS3C2410::AddCandidateValue(DWORD dwValue)
{
    PumpMessages(NULL, 1);
    return m_Candidates.Add(dwValue);
}

int CS3C2410::AddCandidate(const S3CFields& f)
{
    if (m_Candidates.nCount >= CandidateList::MAX)
        return m_Candidates.nCount;
    return AddCandidateValue(PackSetting(f));
}

int CS3C2410::AddFilteredCandidates(const S3CFilterBounds& bounds, const std::function<void()>& onVariant)
{
    // (PDIVN, HCLK3_HALF, HCLK4_HALF) of the 2440 family, each with HDIVN 0-3.
    static const BYTE k2440[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    // (HDIVN, PDIVN) of the 2410 family, both HALF fields 0.
    static const BYTE k2410[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    S3CFields f = {};
    f.BusMode = MODE_DONTCHANGE;
    auto offer = [&]() {
        if (onVariant)
            onVariant();
        float fF = FCLKOf(f);
        float fH = RateHCLK(fF, f.HDIVN, f.HCLK3_HALF, f.HCLK4_HALF, 0);
        float fP = RatePCLK(fF, f.HDIVN, f.PDIVN, f.HCLK3_HALF, f.HCLK4_HALF, 0);
        // A crossed HALF combination is never offered: the switch refuses it, so a
        // test of it would store the benchmark of the clock left running.
        if (fH == INVALID_RATE)
            return;
        if (!bounds.fclk.Passes(fF) || !bounds.hclk.Passes(fH) || !bounds.pclk.Passes(fP))
            return;
        f.Voltage = bounds.nVoltage == S3C_AUTO_VOLTAGE ? GetAutoVoltage(fF) : DWORD(bounds.nVoltage);
        AddCandidate(f);
    };
    for (f.MDIV = 0; f.MDIV <= 255; ++f.MDIV)
        for (f.PDIV = 0; f.PDIV <= 63; ++f.PDIV)
            for (f.SDIV = 0; f.SDIV <= 3; ++f.SDIV) {
                if (Is2440()) {
                    for (const BYTE* v : k2440)
                        for (f.HDIVN = 0; f.HDIVN <= 3; ++f.HDIVN) {
                            f.PDIVN = v[0];
                            f.HCLK3_HALF = v[1];
                            f.HCLK4_HALF = v[2];
                            offer();
                        }
                } else {
                    for (const BYTE* v : k2410) {
                        f.HDIVN = v[0];
                        f.PDIVN = v[1];
                        offer();
                    }
                }
            }
    return m_Candidates.nCount;
}

int CS3C2410::AddPresetCandidates(int nSubModel)
{
    const DWORD* pTable = nSubModel == 1 || nSubModel == 2   ? kPresets2410
                          : nSubModel >= 3 && nSubModel <= 5 ? kPresets2440
                                                             : nullptr;
    for (; pTable && *pTable; ++pTable)
        AddCandidateValue(*pTable);
    return m_Candidates.nCount;
}

// ---------------------------------------------------------------------------
// The engine's view

namespace {

class CS3CDriver : public IClockDriver {
public:
    LPCWSTR GetFamilyName() const override { return L"S3C"; }
    LPCWSTR GetName() const override { return L"CS3C2410"; }
    void LoadSettings() override {}
    void ProbeCPUSpeed() override { CS3C2410::ProbeCPUSpeed(); }
    int DumpTestedSettings() override { return 0; }
    BOOL IsValidSetting(DWORD dwSetting) override { return CS3C2410::IsValidSetting(dwSetting & 0x7FFFFFFF); }

    std::wstring DescribeSetting(DWORD dwSetting) override
    {
        return CS3C2410::GetSettingDescription(CS3C2410::Unpacked(dwSetting));
    }

    std::wstring GetSpeedKey(DWORD dwSetting) override { return CS3C2410::GetSpeedKey(CS3C2410::Unpacked(dwSetting)); }

    // The family's text reads the SI under the setting's own key.
    std::wstring GetFavoriteMenuText(DWORD dwSetting, DWORD) override
    {
        return CS3C2410::GetFavoriteMenuText(dwSetting);
    }

    BOOL ReadRunningSetting(DWORD& dwSetting) override
    {
        if (!CS3C2410::ReadClocks())
            return FALSE;
        dwSetting = CS3C2410::PackSetting(CS3C2410::m_Hardware.fields);
        return TRUE;
    }

    // A stored setting may leave the bus mode alone, so its caption names the chip instead.
    std::wstring GetSettingCaption(DWORD dwSetting) override
    {
        const S3CFields f = CS3C2410::Unpacked(dwSetting);
        float fF = FCLKOf(f);
        return CS3C2410::GetSettingCaption(fF, HCLKOf(f, fF), PCLKOf(f, fF), CS3C2410::m_strChipName.c_str());
    }

    std::wstring GetRunningCaption() override
    {
        if (!CS3C2410::ReadClocks())
            return LoadResString(IDS_DECODE_ERROR);
        const S3CHardwareState& h = CS3C2410::m_Hardware;
        return CS3C2410::GetSettingCaption(h.fFCLK, h.fHCLK, h.fPCLK, h.pszBusLetter);
    }

    std::wstring GetCurrentSpeedText() override { return CS3C2410::GetCurrentSpeedText(); }

    BOOL SetSpeed(DWORD dwSetting, int nDrive) override
    {
        if (!IsValidSetting(dwSetting)) {
            AppLogErr(L"CS3C2410::SetSpeed() Setting 0x%x does not fit the S3C clock fields, refused...", dwSetting);
            return FALSE;
        }
        CS3C2410::UnpackSetting(dwSetting & 0x7FFFFFFF);
        return CS3C2410::SetSpeed(CS3C2410::m_Current, nDrive);
    }

    LPCWSTR GetStickyValueName() const override { return kStickyValue; }
    void SetStickySetting(DWORD dwSetting) override { CS3C2410::SetStickySetting(CS3C2410::Unpacked(dwSetting)); }

    void KeepLastSetAsSticky() override
    {
        if (SameSticky(CS3C2410::m_LastSet, CS3C2410::m_Sticky))
            return;
        CS3C2410::SaveStickySetting(kStickyValue, CS3C2410::m_LastSet);
        CS3C2410::SetStickySetting(CS3C2410::m_LastSet);
    }

    void CheckSticky() override { CS3C2410::CheckSticky(); }

    BOOL GetCandidate(int n, DWORD& dwSetting) override { return CS3C2410::m_Candidates.Get(n, dwSetting); }

    BOOL TestSpeedByIndex(int n) override
    {
        DWORD dwSetting = 0;
        if (!GetCandidate(n, dwSetting))
            return FALSE;
        const S3CFields f = CS3C2410::Unpacked(dwSetting);
        return RunSpeedTest(L"CS3C2410", CS3C2410::GetSpeedKey(f), CS3C2410::GetSettingDescription(f),
                            [=] { return CS3C2410::SetSpeed(f, SPEED_DRIVE_USER_SPEED); });
    }
};

}  // namespace

IClockDriver& CS3C2410::Driver()
{
    static CS3CDriver driver;
    return driver;
}

}  // namespace corvanta
