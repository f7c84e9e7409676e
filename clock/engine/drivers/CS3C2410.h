// Clock driver of the S3C24xx family: chip identification, MPLLCON, CLKDIVN,
// CLKSLOW and CAMDIVN with the bus mode, the ADC and timer prescalers kept at
// their rates across a switch, the core voltage in slow mode, speed keys and
// texts, and the preset candidates. The engine reaches it through Driver().
#pragma once

#include "IClockDriver.h"

#include <string>

namespace corvanta {

enum S3CBusMode { MODE_FASTBUS = 0, MODE_SYNC = 1, MODE_ASYNC = 2, MODE_DONTCHANGE = 3 };

struct S3CFields {
    DWORD MDIV, PDIV, SDIV, HDIVN, PDIVN, HCLK3_HALF, HCLK4_HALF;
    DWORD BusMode;
    DWORD Slow, SlowVal;
    DWORD DVS;
    DWORD Voltage;  // hundredths of a volt, 0: unchanged
};

// The voltage choice of the filter that follows each setting's FCLK.
const int S3C_AUTO_VOLTAGE = -1;

// Bounds of the filter dialog and its voltage choice: 0 leaves the voltage
// alone, S3C_AUTO_VOLTAGE takes GetAutoVoltage of FCLK, else hundredths of a volt.
struct S3CFilterBounds {
    ClockBound fclk, hclk, pclk;
    int nVoltage;
};

struct S3CHardwareState {
    DWORD dwMPLLCON, dwCLKDIVN;
    S3CFields fields;
    float fFCLK, fHCLK, fPCLK;
    LPCWSTR pszBusLetter;
};

class CS3C2410 {
public:
    static const DWORD LOCKTIME = 0x4C000008;  // as the system's own clock code names it
    static const DWORD MPLLCON = 0x4C000004;
    static const DWORD CLKCON = 0x4C00000C;
    static const DWORD CLKSLOW = 0x4C000010;
    static const DWORD CLKDIVN = 0x4C000014;
    static const DWORD CAMDIVN = 0x4C000018;
    static const DWORD ADCCON = 0x58000000;
    static const DWORD ADCDLY = 0x58000008;
    static const DWORD TCFG0 = 0x51000000;
    static const DWORD GSTATUS1 = 0x560000B0;
    static const DWORD GPBCON = 0x56000010;
    static const DWORD GPBDAT = 0x56000014;
    static const DWORD GPFDAT = 0x56000054;
    static const DWORD COMPARE_MASK = 0x60FFFFFF;

    static int m_nSubModel;  // 1-2: the 2410 family, 3-5: the 2440 family
    static std::wstring m_strChipName;
    static float m_fCrystalMHz;
    static S3CHardwareState m_Hardware;
    static S3CFields m_Current;
    static S3CFields m_LastSet;
    static S3CFields m_Sticky;
    static CandidateList m_Candidates;

    static IClockDriver& Driver();
    static BOOL Is2440() { return m_nSubModel >= 3; }

    static ChipIdentity S3C_CPUID();
    // FALSE when a register could not be read.
    static BOOL ReadClocks();
    static void ProbeCPUSpeed();
    static std::wstring GetCurrentSpeedText();

    static float CalcMPLL(DWORD MDIV, DWORD PDIV, DWORD SDIV, DWORD Slow, DWORD SlowVal);
    static float CalcHCLK(float fFCLK, DWORD HDIVN, DWORD PDIVN, DWORD H3, DWORD H4, DWORD Slow, DWORD SlowVal);
    static float CalcPCLK(float fFCLK, DWORD HDIVN, DWORD PDIVN, DWORD H3, DWORD H4, DWORD Slow, DWORD SlowVal);
    static void DecodeCLKDIVN(DWORD dwValue, S3CFields& f);
    static DWORD EncodeCLKDIVN(DWORD HDIVN, DWORD PDIVN);
    // The peripheral divider count n rescaled from the old clocks to the new ones.
    static DWORD ScalePrescaler(DWORD n, DWORD dwNewPLL, DWORD dwNewDiv, DWORD dwOldPLL, DWORD dwOldDiv);

    static DWORD PackSetting(const S3CFields& f);
    static S3CFields Unpacked(DWORD dwSetting);
    static BOOL UnpackSetting(DWORD dwSetting);
    // Holds only field codes the family's clocks accept.
    static BOOL IsValidSetting(DWORD dwSetting);
    // The fields as the registers read them back.
    static S3CFields Normalised(const S3CFields& f);

    static std::wstring GetSpeedKey(const S3CFields& f);
    static std::wstring GetSettingDescription(const S3CFields& f);
    static std::wstring GetFrequencyText(const S3CFields& f);
    static std::wstring GetFavoriteMenuText(DWORD dwSetting);
    static std::wstring GetSettingCaption(float fFCLK, float fHCLK, float fPCLK, LPCWSTR pszBus);

    // FALSE when a register access failed; nothing is written after it.
    static BOOL SetClock(const S3CFields& f);
    static int SetVoltage(DWORD dwVoltage);
    static DWORD GetAutoVoltage(float fFCLK);
    static BOOL SetSpeed(const S3CFields& f, int nDrive);
    static void CheckSticky();
    static void SetStickySetting(const S3CFields& f) { m_Sticky = f; }
    static BOOL SaveStickySetting(LPCWSTR pszName, const S3CFields& f);
    static BOOL LoadStickySetting(LPCWSTR pszName);

    static void ClearCandidates();
    static int AddCandidateValue(DWORD dwValue);
    static int AddCandidate(const S3CFields& f);
    static int AddPresetCandidates(int nSubModel);
    // Every PLL setting (not slow, bus mode left alone) whose rates pass the
    // bounds, lowest MDIV first, until the list is full. onVariant runs once
    // per generated variant, so that a caller can keep its windows served.
    static int AddFilteredCandidates(const S3CFilterBounds& bounds, const std::function<void()>& onVariant = {});
};

}  // namespace corvanta
