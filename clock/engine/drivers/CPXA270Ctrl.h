// Clock driver of the PXA27x family: CCCR and the CLKCFG of coprocessor 14,
// the seven setting fields, their clock rates, speed keys and texts, and the
// candidate list. The engine reaches it through Driver().
#pragma once

#include "IClockDriver.h"

#include <string>

namespace corvanta {

struct PXA270Fields {
    DWORD N;  // the CCCR 2N field: twice the turbo multiplier
    DWORD L;
    DWORD A;
    DWORD LCD26;
    DWORD T;
    DWORD HT;
    DWORD FB;
};

struct PXA270Frequencies {
    float fLCD, fMemory, fBus, fTurbo, fRun, fCPU;
};

// Bounds of the filter dialog; a pair that is not enabled is not tested.
struct PXA270FilterBounds {
    ClockBound cpu, bus, memory, lcd;
};

class CPXA270Ctrl {
public:
    static const float BASE_MHZ;
    static const DWORD CCCR_ADDR = 0x41300000;
    static const int PRESET_CODE = 6;
    // The L and 2N codes the chip runs; every other code is reserved and
    // hangs it at the frequency change, so no list offers one.
    static const DWORD MIN_L = 2, MAX_L = 31, MIN_2N = 2, MAX_2N = 8;
    // CLKCFG polls after the write before the change is given up.
    static const DWORD CLKCFG_POLLS = 1000000;

    static PXA270Fields m_Current;   // the setting unpacked last
    static PXA270Fields m_Hardware;  // the registers read last
    static PXA270Fields m_LastSet;
    static PXA270Fields m_Sticky;
    static PXA270Frequencies m_Freq;  // the rates of the decode made last
    static CandidateList m_Candidates;

    static IClockDriver& Driver();

    // Clock rates.
    static BOOL DecodeFrequencies(DWORD L, DWORD N, DWORD FB, DWORD A, DWORD T, DWORD HT);
    static BOOL DecodeFrequencies(const PXA270Fields& f);

    // Registers (the caller holds kernel mode); FALSE when CCCR could not be read.
    static BOOL ReadCCCR(DWORD& dwCCCR);
    static void DecodeCCCR(DWORD dwCCCR);
    static DWORD ReadCLKCFG();
    static void DecodeCLKCFG(DWORD dwCLKCFG);
    // Both registers into the hardware fields, under kernel mode.
    static BOOL ReadHardware();
    static BOOL ReadClocks();
    static void ProbeCPUSpeed();
    static std::wstring GetCurrentSpeedText();
    // The frequency change; FALSE with the registers as before when it did not complete.
    static BOOL SetClock(const PXA270Fields& f);

    // Settings.
    static DWORD PackSetting(const PXA270Fields& f);
    static void UnpackSetting(DWORD dwSetting);
    static PXA270Fields Unpacked(DWORD dwSetting);
    // Holds only field values the chip has codes for.
    static BOOL IsValidSetting(DWORD dwSetting);

    // Texts.
    static std::wstring GetSettingDescription(const PXA270Fields& f);
    static std::wstring GetFrequencyText(const PXA270Fields& f);
    static std::wstring GetSettingCaption(float fCPU, float fBus, float fMemory, float fLCD, DWORD T);
    static std::wstring GetSpeedKey(const PXA270Fields& f);
    static std::wstring GetFavoriteMenuText(const PXA270Fields& f);

    // Family operations.
    static BOOL SetSpeed(const PXA270Fields& f, int nDrive);
    static void CheckSticky();
    static BOOL DumpSetting(const PXA270Fields& f);
    static int DumpTestedSettings();
    static void SetStickySetting(const PXA270Fields& f);
    static BOOL SaveStickySetting(LPCWSTR pszName, const PXA270Fields& f);
    static BOOL LoadStickySetting(LPCWSTR pszName);

    // Candidate list.
    static void ClearCandidates();
    static int AddCandidateValue(DWORD dwValue);
    static int AddCandidate(const PXA270Fields& f);
    static int AddPresetCandidates(int nCode);
    // onVariant runs once per generated variant, so that a caller can keep
    // its windows served through the long walk.
    static int AddFilteredCandidates(const PXA270FilterBounds& bounds, const std::function<void()>& onVariant = {});
};

}  // namespace corvanta
