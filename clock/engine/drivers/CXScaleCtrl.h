// Clock driver of the PXA25x family: CCCR, CCLKCFG, the SDRAM clock in MDREFR
// and the LCD guard, the family's switches, speed keys and texts, and its
// candidate list. The engine reaches it through Driver().
#pragma once

#include "IClockDriver.h"

#include <string>

namespace corvanta {

struct XScaleFields {
    BOOL bTurbo;
    float fSDRAM;
    float fN;
    float fM;
    float fL;
};

struct XScaleCandidate {
    float fL;
    float fM;
    float fN;
    BOOL bTurbo;
    BOOL bSDRAM1x;
};

class CXScaleCtrl {
public:
    static const float CRYSTAL_MHZ;
    static const DWORD CCCR_ADDR = 0x41300000;
    static const DWORD MEMC_ADDR = 0x48000000;  // MDREFR is word 1
    static const DWORD LCD_ADDR = 0x44000000;   // LCCR3 is word 3
    static const int MAX_CANDIDATES = 255;
    static const int FULL_TABLE_CODE = 2;  // the whole L x M x N table

    // Current fields: the setting decoded last.
    static float m_fL, m_fM, m_fN, m_fSDRAM;
    static BOOL m_bTurbo;
    static XScaleFields m_LastSet;
    static XScaleFields m_Sticky;
    static DWORD m_dwSavedLCCR3;
    static BOOL m_bLCDGuardRaised;
    static XScaleCandidate m_Candidates[MAX_CANDIDATES];
    static int m_nCandidates;
    static BOOL m_bRunModeSwitch;
    static BOOL m_bHalfSDRAMSwitch;
    // The family's switches of the program's settings ("PXASafeInstantRMC", "PXAReduceFlicker").
    static DWORD m_dwSafeInstantRMC;
    static DWORD m_dwReduceFlicker;

    // The engine's view of this driver.
    static IClockDriver& Driver();
    // Reads and logs the family's switches from the profile.
    static void LoadSettings();

    // Registers.
    static DWORD ReadCCCR();
    static void DecodeCCCR(DWORD dwCCCR);
    static DWORD LMN2CCCR(float fL, float fM, float fN);
    static BOOL IsTurbo();
    static float ReadSDRAMMultiplier();
    static BOOL SetSDRAMMultiplier(float fMultiplier);
    static BOOL SetCPUSpeed(float fL, float fM, float fN, BOOL bTurbo);
    static void LCDGuard(BOOL bRestore);

    // Clock formulas.
    static float GetTurboMHz(DWORD dwCCCR);
    static float GetRunMHz(DWORD dwCCCR);
    static float GetPXBusMHz(DWORD dwCCCR);
    static float GetSDRAMMHz(DWORD dwCCCR, float fMultiplier);
    static float GetSDRAMClockMHz();
    static float GetPXBusClockMHz();
    static void ProbeCPUSpeed();

    // Settings.
    static DWORD PackSetting(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM);
    static void UnpackSetting(DWORD dwSetting);
    // A stored value that holds only valid field codes and nothing else.
    static BOOL IsValidSetting(DWORD dwSetting);
    static DWORD ReadRunningSetting();
    // The running processor clock, mode and SDRAM multiplier (the benchmark's clock line).
    static std::wstring GetCurrentSpeedText();

    // Family operations.
    static BOOL SetSpeed(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM, int nDrive);
    static void CheckSticky();
    static std::wstring GetSpeedKey(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM);
    static std::wstring GetFavoriteMenuText(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM, DWORD dwSI);
    static std::wstring GetSettingCaption(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM);
    static int DumpTestedSettings();
    static void SetStickySetting(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM);
    static BOOL SaveStickySetting(LPCWSTR pszName, float fL, float fM, float fN, BOOL bTurbo, float fSDRAM);
    static BOOL LoadStickySetting(LPCWSTR pszName);
    static BOOL LastSetDiffersFromSticky();

    // Candidate list.
    static void ClearCandidates();
    static int AddCandidate(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM);
    static void AddCandidateVariants(float fL, float fM, float fN);
    static int BuildCandidateList(int nCode);
};

}  // namespace corvanta
