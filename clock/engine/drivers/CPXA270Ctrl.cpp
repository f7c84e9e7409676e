#include "CPXA270Ctrl.h"

#include "MessageLoop.h"
#include "../CMem.h"
#include "../EngineTexts.h"
#include "../EngineUI.h"
#include "../SettingsStore.h"
#include "../SpeedState.h"
#include "AppLog.h"

namespace corvanta {

const float CPXA270Ctrl::BASE_MHZ = 13.0f;
const int CPXA270Ctrl::PRESET_CODE;

PXA270Fields CPXA270Ctrl::m_Current = {};
PXA270Fields CPXA270Ctrl::m_Hardware = {};
PXA270Fields CPXA270Ctrl::m_LastSet = {};
PXA270Fields CPXA270Ctrl::m_Sticky = {};
PXA270Frequencies CPXA270Ctrl::m_Freq = {};
CandidateList CPXA270Ctrl::m_Candidates = {};

namespace {

const wchar_t kStickyValue[] = L"PXA270Sticky";

// CLKCFG bits.
const DWORD CLKCFG_T = 1, CLKCFG_F = 2, CLKCFG_HT = 4, CLKCFG_B = 8;
const DWORD CLKCFG_FIELDS = 0xF;

// Bits a stored value may hold: the clock fields, the preset marker (bit 19)
// and the engine's flag (bit 31).
const DWORD SETTING_FIELDS = 0x3FFF;
const DWORD PRESET_MARK = 1u << 19;
const DWORD SETTING_ALLOWED = SETTING_FIELDS | PRESET_MARK | 0x80000000u;

const DWORD MIN_L = CPXA270Ctrl::MIN_L, MAX_L = CPXA270Ctrl::MAX_L;
const DWORD MIN_N = CPXA270Ctrl::MIN_2N, MAX_N = CPXA270Ctrl::MAX_2N;

const DWORD kPresets[] = {0x82EF0, 0x82ED1, 0x82ED0, 0x82EB1, 0x82EB0, 0x82E91, 0x82E90,
                          0x82E71, 0x82E70, 0x82E51, 0x82E50, 0x82E48, 0};

LPCWSTR YN(DWORD b) { return b ? L"Y" : L"N"; }
LPCWSTR YesNo(DWORD b) { return b ? L"YES" : L"NO"; }
LPCWSTR TR(DWORD b) { return b ? L"T" : L"R"; }

bool Same(const PXA270Fields& a, const PXA270Fields& b)
{
    return a.N == b.N && a.L == b.L && a.A == b.A && a.LCD26 == b.LCD26 && a.T == b.T && a.HT == b.HT && a.FB == b.FB;
}

bool FieldsFit(const PXA270Fields& f)
{
    return f.L >= MIN_L && f.L <= MAX_L && f.N >= MIN_N && f.N <= MAX_N && f.A <= 1 && f.LCD26 <= 1 && f.T <= 1 &&
           f.HT <= 1 && f.FB <= 1;
}

DWORD CCCRValue(const PXA270Fields& f) { return f.L | (f.N << 7) | (f.A << 25) | (f.LCD26 << 27); }

}  // namespace

// ---------------------------------------------------------------------------
// Clock rates

BOOL CPXA270Ctrl::DecodeFrequencies(DWORD L, DWORD N, DWORD FB, DWORD A, DWORD T, DWORD HT)
{
    if (L > 31) {
        m_Freq = PXA270Frequencies();
        AppLogErr(L"CPXA270Ctrl::DecodeFrequencies() Failed to validate parameters, aborting...");
        return FALSE;
    }
    PXA270Frequencies r;
    r.fRun = float(L) * BASE_MHZ;
    r.fTurbo = BASE_MHZ * float(L) * float(N) * 0.5f;
    if (HT)
        r.fTurbo *= 0.5f;
    r.fBus = FB ? r.fRun : r.fRun * 0.5f;
    float fMemCtl;
    if (!A)
        fMemCtl = r.fRun / (L <= 10 ? 1.0f : (L <= 20 ? 2.0f : 4.0f));
    else
        fMemCtl = FB ? r.fRun : r.fRun * 0.5f;
    r.fLCD = r.fRun / (L <= 7 ? 1.0f : (L <= 16 ? 2.0f : 4.0f));
    r.fMemory = fMemCtl * 0.5f;
    r.fCPU = T ? r.fTurbo : r.fRun;
    m_Freq = r;
    return TRUE;
}

BOOL CPXA270Ctrl::DecodeFrequencies(const PXA270Fields& f) { return DecodeFrequencies(f.L, f.N, f.FB, f.A, f.T, f.HT); }

// ---------------------------------------------------------------------------
// Registers

BOOL CPXA270Ctrl::ReadCCCR(DWORD& dwCCCR)
{
    CPhysMap map(CCCR_ADDR, 4);
    if (!map.CheckMapped(L"CPXA270Ctrl::ReadCCCR() CCCR"))
        return FALSE;
    dwCCCR = map.Read(0);
    return TRUE;
}

void CPXA270Ctrl::DecodeCCCR(DWORD dwCCCR)
{
    m_Hardware.L = dwCCCR & 0x1F;
    m_Hardware.N = (dwCCCR >> 7) & 0xF;
    m_Hardware.A = (dwCCCR >> 25) & 1;
    m_Hardware.LCD26 = (dwCCCR >> 27) & 1;
}

DWORD CPXA270Ctrl::ReadCLKCFG() { return ReadCCLKCFG(); }

void CPXA270Ctrl::DecodeCLKCFG(DWORD dwCLKCFG)
{
    m_Hardware.T = (dwCLKCFG & CLKCFG_T) ? 1 : 0;
    m_Hardware.HT = (dwCLKCFG & CLKCFG_HT) ? 1 : 0;
    m_Hardware.FB = (dwCLKCFG & CLKCFG_B) ? 1 : 0;
}

BOOL CPXA270Ctrl::ReadHardware()
{
    CKernelMode km;
    DWORD dwCCCR = 0;
    if (!ReadCCCR(dwCCCR))
        return FALSE;
    DecodeCCCR(dwCCCR);
    DecodeCLKCFG(ReadCLKCFG());
    return TRUE;
}

BOOL CPXA270Ctrl::ReadClocks() { return ReadHardware() && DecodeFrequencies(m_Hardware); }

void CPXA270Ctrl::ProbeCPUSpeed()
{
    if (!ReadClocks())
        return;
    AppLogNotice(
        L"CPXA270Ctrl::ProbeCPUSpeed() Run=%.2fMHz, Turbo=%.2fMHz, Bus=%.2fMHz, Memory=%.2fMHz, LCD=%.2fMHz...",
        double(m_Freq.fRun), double(m_Freq.fTurbo), double(m_Freq.fBus), double(m_Freq.fMemory), double(m_Freq.fLCD));
}

std::wstring CPXA270Ctrl::GetCurrentSpeedText()
{
    if (!ReadClocks())
        return LoadResString(IDS_NOT_AVAILABLE);
    return FormatText(L"CPU:%.0f(%s),Bus:%.0f,RAM:%.0f", double(m_Freq.fCPU), TR(m_Hardware.T), double(m_Freq.fBus),
                      double(m_Freq.fMemory));
}

BOOL CPXA270Ctrl::SetClock(const PXA270Fields& f)
{
    AppLogNotice(L"CPXA270Ctrl::SetClock() Speed set: %s...", GetSettingDescription(f).c_str());
    CKernelMode km;
    CPhysMap map(CCCR_ADDR, 4);
    if (!map.CheckMapped(L"CPXA270Ctrl::SetClock() CCCR", L", aborting..."))
        return FALSE;
    const DWORD dwOldCCCR = map.Read(0);
    const DWORD dwOldCfg = ReadCLKCFG() & ~CLKCFG_F;
    DWORD dwCfg = dwOldCfg & ~(CLKCFG_T | CLKCFG_HT | CLKCFG_B);
    dwCfg |= (f.T ? CLKCFG_T : 0) | (f.HT ? CLKCFG_HT : 0) | (f.FB ? CLKCFG_B : 0);
    map.Write(0, CCCRValue(f));
    WriteCLKCFG(dwCfg);
    BOOL bMatched = FALSE;
    for (DWORD i = 0; i <= CLKCFG_POLLS && !bMatched; ++i)
        bMatched = (ReadCLKCFG() & CLKCFG_FIELDS) == (dwCfg & CLKCFG_FIELDS);
    if (!bMatched) {
        // Starting the change now could run the chip in an unknown mode: put
        // back what ran and report the switch as failed.
        AppLogErr(L"CPXA270Ctrl::SetClock() 6 13MHz cycles deadlock, frequency change not started...");
        map.Write(0, dwOldCCCR);
        WriteCLKCFG(dwOldCfg);
        return FALSE;
    }
    WriteCLKCFG(dwCfg | CLKCFG_F);
    StartFrequencyChange();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Settings

DWORD CPXA270Ctrl::PackSetting(const PXA270Fields& f)
{
    return (f.L & 0x1F) | ((f.N & 0xF) << 5) | ((f.A ? 1u : 0u) << 9) | ((f.LCD26 ? 1u : 0u) << 10) |
           ((f.T ? 1u : 0u) << 11) | ((f.HT ? 1u : 0u) << 12) | ((f.FB ? 1u : 0u) << 13);
}

PXA270Fields CPXA270Ctrl::Unpacked(DWORD dw)
{
    PXA270Fields f;
    f.L = dw & 0x1F;
    f.N = (dw >> 5) & 0xF;
    f.A = (dw >> 9) & 1;
    f.LCD26 = (dw >> 10) & 1;
    f.T = (dw >> 11) & 1;
    f.HT = (dw >> 12) & 1;
    f.FB = (dw >> 13) & 1;
    return f;
}

void CPXA270Ctrl::UnpackSetting(DWORD dwSetting) { m_Current = Unpacked(dwSetting); }

BOOL CPXA270Ctrl::IsValidSetting(DWORD dwSetting)
{
    return (dwSetting & ~SETTING_ALLOWED) == 0 && FieldsFit(Unpacked(dwSetting));
}

// ---------------------------------------------------------------------------
// Texts

std::wstring CPXA270Ctrl::GetSettingDescription(const PXA270Fields& f)
{
    return FormatText(L"N=0x%x, L=0x%x, A=0x%x, LCD_26=0x%x, T=%s, HT=%s, FB=%s", f.N, f.L, f.A, f.LCD26, YesNo(f.T),
                      YesNo(f.HT), YesNo(f.FB));
}

std::wstring CPXA270Ctrl::GetFrequencyText(const PXA270Fields& f)
{
    DecodeFrequencies(f);
    return FormatText(L"CPU:%.0fMHz (%s), Bus:%.0fMHz, Mem:%.0fMHz, LCD:%.0fMHz", double(m_Freq.fCPU), TR(f.T),
                      double(m_Freq.fBus), double(m_Freq.fMemory), double(m_Freq.fLCD));
}

std::wstring CPXA270Ctrl::GetSettingCaption(float fCPU, float fBus, float fMemory, float fLCD, DWORD T)
{
    return FormatText(LoadResString(IDS_PXA27X_FREQUENCIES).c_str(), double(fCPU), TR(T), double(fBus), double(fMemory),
                      double(fLCD));
}

std::wstring CPXA270Ctrl::GetSpeedKey(const PXA270Fields& f)
{
    return FormatText(L"QVRSPD[L%d:N%d:A%d:LCD26%d:T=%s:HT=%s:FB=%s]", int(f.L), int(f.N), int(f.A), int(f.LCD26),
                      YN(f.T), YN(f.HT), YN(f.FB));
}

std::wstring CPXA270Ctrl::GetFavoriteMenuText(const PXA270Fields& f)
{
    DWORD dwSI = 0;
    SettingsStore::QueryProfileDWORD(dwSI, GetSpeedKey(f).c_str());
    std::wstring si =
        (dwSI == 0 || dwSI == SI_FAILED) ? LoadResString(IDS_NOT_AVAILABLE) : FormatText(L"%3d", int(dwSI));
    DecodeFrequencies(f);
    return FormatText(L"%.0fMHZ, SI=%s [%.0f:%.0f:%.0f:%s]", double(m_Freq.fCPU), si.c_str(), double(m_Freq.fBus),
                      double(m_Freq.fMemory), double(m_Freq.fLCD), TR(f.T));
}

// ---------------------------------------------------------------------------
// Family operations

BOOL CPXA270Ctrl::SetSpeed(const PXA270Fields& f, int nDrive)
{
    // Without the frame a hang would leave no crash marker behind.
    ISpeedChangeFrame* pFrame = GetSpeedChangeFrame();
    if (!pFrame) {
        AppLogErr(L"CPXA270Ctrl::SetSpeed() No speed-change frame installed, refused...");
        return FALSE;
    }
    m_LastSet = f;
    pFrame->BeginSpeedChange();
    CSpeedState::LastSwitchApplied = FALSE;
    BOOL bChanged = FALSE;
    if (!FieldsFit(f)) {
        AppLogErr(L"CPXA270Ctrl::SetSpeed() Invalid setting %s refused...", GetSettingDescription(f).c_str());
    } else if (!ReadHardware()) {
        AppLogErr(L"CPXA270Ctrl::SetSpeed() Clock registers unreadable, speed not set...");
    } else if (Same(m_Hardware, f)) {
        CSpeedState::LastSwitchApplied = TRUE;
    } else if (SetClock(f)) {
        CSpeedState::LastSpeedDrive = nDrive;
        CSpeedState::LastSwitchApplied = TRUE;
        bChanged = TRUE;
        AppLogNotice(L"CPXA270Ctrl::SetSpeed() Speed set: %s...", GetSettingDescription(f).c_str());
    }
    pFrame->EndSpeedChange();
    return bChanged;
}

void CPXA270Ctrl::CheckSticky()
{
    // An unreadable register is no reason to switch.
    if (!ReadHardware() || Same(m_Hardware, m_Sticky))
        return;
    const PXA270Fields s = m_Sticky;
    AppLogNotice(L"CPXA270Ctrl::CheckSticky() Applying sticky speed setting, %s...", GetSettingDescription(s).c_str());
    SetSpeed(s, SPEED_DRIVE_STICKY);
}

BOOL CPXA270Ctrl::DumpSetting(const PXA270Fields& f)
{
    DWORD dwSI = 0;
    if (!SettingsStore::QueryProfileDWORD(dwSI, GetSpeedKey(f).c_str()) || dwSI == 0)
        return FALSE;
    std::wstring freq = GetFrequencyText(f), desc = GetSettingDescription(f);
    if (dwSI == SI_FAILED)
        AppLogNotice(L"  Setting [%s] [%s] [FAILED]", freq.c_str(), desc.c_str());
    else
        AppLogNotice(L"  Setting [%s] [%s] [OK], Device SI = %d", freq.c_str(), desc.c_str(), int(dwSI));
    return TRUE;
}

int CPXA270Ctrl::DumpTestedSettings()
{
    AppLogNotice(L"CPXA270Ctrl::DumpTestedSettings() Checking for tested PXA27x settings...");
    int nFound = 0;
    for (DWORD L = 1; L <= 31; ++L)
        for (DWORD N = 1; N <= 15; ++N)
            for (DWORD v = 0; v < 32; ++v) {
                PXA270Fields f = {N, L, (v >> 4) & 1, (v >> 3) & 1, (v >> 2) & 1, (v >> 1) & 1, v & 1};
                if (DumpSetting(f))
                    ++nFound;
            }
    AppLogNotice(L"CPXA270Ctrl::DumpTestedSettings() %d PXA270 settings found...", nFound);
    return nFound;
}

void CPXA270Ctrl::SetStickySetting(const PXA270Fields& f) { m_Sticky = f; }

BOOL CPXA270Ctrl::SaveStickySetting(LPCWSTR pszName, const PXA270Fields& f)
{
    return SettingsStore::SetProfileDWORD(pszName, PackSetting(f));
}

BOOL CPXA270Ctrl::LoadStickySetting(LPCWSTR pszName)
{
    DWORD dw = 0;
    if (!SettingsStore::QueryProfileDWORD(dw, pszName) || dw == 0)
        return FALSE;
    UnpackSetting(dw);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Candidates

void CPXA270Ctrl::ClearCandidates() { m_Candidates.Clear(); }

int CPXA270Ctrl::AddCandidateValue(DWORD dwValue)
{
    PumpMessages(NULL, 1);
    return m_Candidates.Add(dwValue);
}

int CPXA270Ctrl::AddCandidate(const PXA270Fields& f)
{
    if (m_Candidates.nCount >= CandidateList::MAX)
        return m_Candidates.nCount;
    return AddCandidateValue(PackSetting(f));
}

int CPXA270Ctrl::AddPresetCandidates(int nCode)
{
    if (nCode == PRESET_CODE)
        for (int i = 0; kPresets[i]; ++i)
            AddCandidateValue(kPresets[i]);
    return m_Candidates.nCount;
}

int CPXA270Ctrl::AddFilteredCandidates(const PXA270FilterBounds& bounds, const std::function<void()>& onVariant)
{
    // (A, T, HT, FB) in the order the list shows them.
    static const BYTE kVariants[12][4] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 1, 0}, {0, 1, 1, 1},
                                          {0, 1, 0, 0}, {0, 1, 0, 1}, {1, 0, 0, 0}, {1, 0, 0, 1},
                                          {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}, {1, 1, 0, 1}};
    for (DWORD L = MIN_L; L <= MAX_L; ++L)
        for (DWORD N = MIN_N; N <= MAX_N; ++N)
            for (const BYTE* v : kVariants) {
                if (onVariant)
                    onVariant();
                PXA270Fields f = {N, L, v[0], 1, v[1], v[2], v[3]};
                if (!FieldsFit(f) || !DecodeFrequencies(f))
                    continue;
                if (bounds.cpu.Passes(m_Freq.fCPU) && bounds.bus.Passes(m_Freq.fBus) &&
                    bounds.memory.Passes(m_Freq.fMemory) && bounds.lcd.Passes(m_Freq.fLCD))
                    AddCandidate(f);
            }
    return m_Candidates.nCount;
}

// ---------------------------------------------------------------------------
// The engine's view

namespace {

// The caption of the rates decoded last.
std::wstring Caption(DWORD T)
{
    const PXA270Frequencies& r = CPXA270Ctrl::m_Freq;
    return CPXA270Ctrl::GetSettingCaption(r.fCPU, r.fBus, r.fMemory, r.fLCD, T);
}

class CPXA270Driver : public IClockDriver {
public:
    LPCWSTR GetFamilyName() const override { return L"PXA27x"; }
    LPCWSTR GetName() const override { return L"CPXA270Ctrl"; }
    void LoadSettings() override {}
    void ProbeCPUSpeed() override { CPXA270Ctrl::ProbeCPUSpeed(); }
    int DumpTestedSettings() override { return CPXA270Ctrl::DumpTestedSettings(); }
    BOOL IsValidSetting(DWORD dwSetting) override { return CPXA270Ctrl::IsValidSetting(dwSetting); }

    std::wstring DescribeSetting(DWORD dwSetting) override
    {
        return CPXA270Ctrl::GetSettingDescription(CPXA270Ctrl::Unpacked(dwSetting));
    }

    std::wstring GetSpeedKey(DWORD dwSetting) override
    {
        return CPXA270Ctrl::GetSpeedKey(CPXA270Ctrl::Unpacked(dwSetting));
    }

    // The family's text reads the SI under the setting's own key.
    std::wstring GetFavoriteMenuText(DWORD dwSetting, DWORD) override
    {
        return CPXA270Ctrl::GetFavoriteMenuText(CPXA270Ctrl::Unpacked(dwSetting));
    }

    BOOL ReadRunningSetting(DWORD& dwSetting) override
    {
        if (!CPXA270Ctrl::ReadHardware())
            return FALSE;
        dwSetting = CPXA270Ctrl::PackSetting(CPXA270Ctrl::m_Hardware);
        return TRUE;
    }

    std::wstring GetSettingCaption(DWORD dwSetting) override
    {
        const PXA270Fields f = CPXA270Ctrl::Unpacked(dwSetting);
        CPXA270Ctrl::DecodeFrequencies(f);
        return Caption(f.T);
    }

    std::wstring GetRunningCaption() override
    {
        if (!CPXA270Ctrl::ReadClocks())
            return LoadResString(IDS_PXA27X_DECODE_ERROR);
        return Caption(CPXA270Ctrl::m_Hardware.T);
    }

    std::wstring GetCurrentSpeedText() override { return CPXA270Ctrl::GetCurrentSpeedText(); }

    BOOL SetSpeed(DWORD dwSetting, int nDrive) override
    {
        if (!CPXA270Ctrl::IsValidSetting(dwSetting)) {
            AppLogErr(L"CPXA270Ctrl::SetSpeed() Setting 0x%x does not fit the PXA27x clock fields, refused...",
                      dwSetting);
            return FALSE;
        }
        CPXA270Ctrl::UnpackSetting(dwSetting);
        return CPXA270Ctrl::SetSpeed(CPXA270Ctrl::m_Current, nDrive);
    }

    LPCWSTR GetStickyValueName() const override { return kStickyValue; }
    void SetStickySetting(DWORD dwSetting) override { CPXA270Ctrl::SetStickySetting(CPXA270Ctrl::Unpacked(dwSetting)); }

    void KeepLastSetAsSticky() override
    {
        if (Same(CPXA270Ctrl::m_LastSet, CPXA270Ctrl::m_Sticky))
            return;
        CPXA270Ctrl::SaveStickySetting(kStickyValue, CPXA270Ctrl::m_LastSet);
        CPXA270Ctrl::SetStickySetting(CPXA270Ctrl::m_LastSet);
    }

    void CheckSticky() override { CPXA270Ctrl::CheckSticky(); }

    BOOL GetCandidate(int n, DWORD& dwSetting) override { return CPXA270Ctrl::m_Candidates.Get(n, dwSetting); }

    BOOL TestSpeedByIndex(int n) override
    {
        DWORD dwSetting = 0;
        if (!GetCandidate(n, dwSetting))
            return FALSE;
        const PXA270Fields f = CPXA270Ctrl::Unpacked(dwSetting);
        return RunSpeedTest(L"CPXA270Ctrl", CPXA270Ctrl::GetSpeedKey(f), CPXA270Ctrl::GetSettingDescription(f), [=] {
            // SetSpeed tells a change; the setting may already run.
            CPXA270Ctrl::SetSpeed(f, SPEED_DRIVE_USER_SPEED);
            return CSpeedState::LastSwitchApplied;
        });
    }
};

}  // namespace

IClockDriver& CPXA270Ctrl::Driver()
{
    static CPXA270Driver driver;
    return driver;
}

}  // namespace corvanta
