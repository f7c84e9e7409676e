// Clock driver of the OMAP family: chip identification, the divider and DPLL
// fields of ARM_CKCTL and DPLL_CTL packed into one setting, their rates, keys
// and texts, and the preset candidates. The engine reaches it through Driver().
#pragma once

#include "IClockDriver.h"

#include <string>

namespace corvanta {

struct OmapClockFields {
    BYTE ARMDIV, DSPDIV, DSPMMUDIV, TCDIV, PERDIV, LCDDIV;  // power-of-two exponents, 0-3
    BYTE PLL_MULT;                                          // 0-31
    BYTE PLL_ENABLE;
    BYTE PLL_DIV;     // 0-3
    BYTE BYPASS_DIV;  // 0-3
};

// Rates in Hz, then the register values the fields imply (owned bits only).
struct OmapClockRates {
    DWORD dwARM, dwCrystal, dwPLL, dwDSPMMU, dwTC, dwDSP, dwLCD, dwPER;
    DWORD dwCKCTL, dwDPLL;
};

class COmapClk {
public:
    static const DWORD ARM_CKCTL = 0xFFFECE00;
    static const DWORD DPLL_CTL = 0xFFFECF00;
    static const DWORD CKCTL_OWNED = 0xFFF;
    static const DWORD DPLL_OWNED = 0xFFC;
    static const DWORD DPLL_LOCK = 1;
    // DPLL_CTL reads after a write before the lock is given up.
    static const DWORD LOCK_POLLS = 10000;
    static const int PRESET_CODE_12MHZ = 7;
    static const int PRESET_CODE_13MHZ = 8;

    static DWORD m_dwCrystalHz;
    static DWORD m_dwCurrent;  // the setting handed to the clock switch last
    static DWORD m_dwSticky;
    static OmapClockFields m_Fields;  // of the setting unpacked or read last
    static OmapClockRates m_Rates;
    static CandidateList m_Candidates;

    static IClockDriver& Driver();

    // Names the chip and sets the crystal.
    static ChipIdentity OMAP_CPUID();
    static void ProbeCPUSpeed();

    static void CalcClocks(const OmapClockFields& f, OmapClockRates& r);
    static void EncodeRegs(const OmapClockFields& f, OmapClockRates& r);
    static void DecodeRegs(DWORD dwCKCTL, DWORD dwDPLL);
    static DWORD PackSetting(const OmapClockFields& f);
    static void UnpackSetting(DWORD dwSetting);
    // Holds only bits of the packed layout.
    static BOOL IsValidSetting(DWORD dwSetting);

    // Registers; FALSE when one could not be read.
    static BOOL ReadClockRegs(DWORD& dwCKCTL, DWORD& dwDPLL);
    static BOOL GetCurrentSetting(DWORD& dwSetting);
    // FALSE when a register could not be read or written or the DPLL did not
    // lock; bWritten tells whether anything was written.
    static BOOL WriteClockRegs(DWORD dwCKCTL, DWORD dwDPLL, BOOL& bWritten);
    static BOOL SetClock(DWORD dwSetting, BOOL& bWritten);

    static BOOL SetSpeed(DWORD dwSetting, int nDrive);
    static void SetStickySetting(DWORD dwSetting) { m_dwSticky = dwSetting; }
    static void CheckSticky();

    static std::wstring GetSpeedKey(DWORD dwSetting);
    static std::wstring GetSettingText(DWORD dwSetting);
    static std::wstring GetSettingCaption(DWORD dwSetting);
    static std::wstring GetFavoriteMenuText(DWORD dwSetting);

    static void ClearCandidates();
    static int AddCandidate(DWORD dwSetting);
    static int AddPresetCandidates(int nCode);
};

}  // namespace corvanta
