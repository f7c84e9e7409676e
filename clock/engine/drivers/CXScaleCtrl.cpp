#include "CXScaleCtrl.h"

#include "../CMem.h"
#include "../EngineTexts.h"
#include "../EngineUI.h"
#include "../SettingsStore.h"
#include "../SpeedState.h"
#include "AppLog.h"

#include <cstdlib>

namespace corvanta {

const float CXScaleCtrl::CRYSTAL_MHZ = 3.6864f;

float CXScaleCtrl::m_fL = 0, CXScaleCtrl::m_fM = 0, CXScaleCtrl::m_fN = 0, CXScaleCtrl::m_fSDRAM = 0;
BOOL CXScaleCtrl::m_bTurbo = FALSE;
XScaleFields CXScaleCtrl::m_LastSet = {};
XScaleFields CXScaleCtrl::m_Sticky = {};
DWORD CXScaleCtrl::m_dwSavedLCCR3 = 0;
BOOL CXScaleCtrl::m_bLCDGuardRaised = FALSE;
XScaleCandidate CXScaleCtrl::m_Candidates[CXScaleCtrl::MAX_CANDIDATES] = {};
int CXScaleCtrl::m_nCandidates = 0;
BOOL CXScaleCtrl::m_bRunModeSwitch = FALSE;
BOOL CXScaleCtrl::m_bHalfSDRAMSwitch = FALSE;
DWORD CXScaleCtrl::m_dwSafeInstantRMC = 0;
DWORD CXScaleCtrl::m_dwReduceFlicker = 1;

namespace {

const float kL[] = {27, 32, 36, 40, 45};
const float kM[] = {1, 2, 4};
const float kN[] = {1, 1.5f, 2, 2.5f, 3, 5};

float DecodeL(DWORD c)
{
    DWORD k = c & 0x1F;
    return k >= 1 && k <= 5 ? kL[k - 1] : 0.0f;
}
float DecodeM(DWORD c)
{
    DWORD k = (c >> 5) & 3;
    return k >= 1 ? kM[k - 1] : 0.0f;
}
float DecodeN(DWORD c)
{
    DWORD k = (c >> 7) & 7;
    return k >= 2 ? kN[k - 2] : 0.0f;
}

const wchar_t kStickyValue[] = L"XScaleSticky";

LPCWSTR ModeText(BOOL bTurbo) { return bTurbo ? L"TURBO" : L"RUN"; }

std::wstring Describe(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM)
{
    return FormatText(L"L=%.1f, M=%.1f, N=%.1f, RUN MODE=%s, SDRAM %.1fx", double(fL), double(fM), double(fN),
                      ModeText(bTurbo), double(fSDRAM));
}

XScaleFields Fields(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM)
{
    XScaleFields f;
    f.bTurbo = bTurbo ? TRUE : FALSE;
    f.fSDRAM = fSDRAM;
    f.fN = fN;
    f.fM = fM;
    f.fL = fL;
    return f;
}

bool Same(const XScaleFields& a, const XScaleFields& b)
{
    return a.fL == b.fL && a.fM == b.fM && a.fN == b.fN && a.bTurbo == b.bTurbo && a.fSDRAM == b.fSDRAM;
}

float ProcessorMHz(DWORD dwCCCR, BOOL bTurbo)
{
    return bTurbo ? CXScaleCtrl::GetTurboMHz(dwCCCR) : CXScaleCtrl::GetRunMHz(dwCCCR);
}

}  // namespace

// ---------------------------------------------------------------------------
// Registers

DWORD CXScaleCtrl::ReadCCCR()
{
    CPhysMap map(CCCR_ADDR, 4);
    if (!map.CheckMapped(L"CXScaleCtrl::ReadCCCR() CCCR"))
        return 0;
    return map.Read(0);
}

void CXScaleCtrl::DecodeCCCR(DWORD dwCCCR)
{
    m_fL = DecodeL(dwCCCR);
    m_fM = DecodeM(dwCCCR);
    m_fN = DecodeN(dwCCCR);
}

DWORD CXScaleCtrl::LMN2CCCR(float fL, float fM, float fN)
{
    DWORD l = 0, m = 0, n = 0;
    for (DWORD i = 0; i < 5; ++i)
        if (fL == kL[i])
            l = i + 1;
    for (DWORD i = 0; i < 3; ++i)
        if (fM == kM[i])
            m = i + 1;
    for (DWORD i = 0; i < 6; ++i)
        if (fN == kN[i])
            n = i + 2;
    if (fL == 0.0f)
        AppLogErr(L"CXScaleCtrl::LMN2CCCR Warning, L is invalid!");
    if (fM == 0.0f)
        AppLogErr(L"CXScaleCtrl::LMN2CCCR Warning, M is invalid!");
    if (fN == 0.0f)
        AppLogErr(L"CXScaleCtrl::LMN2CCCR Warning, N is invalid!");
    if (!l || !m || !n) {
        AppLogErr(L"CXScaleCtrl::LMN2CCCR Warning, CCCR value is invalid!");
        return 0;
    }
    return (n << 7) | (m << 5) | l;
}

BOOL CXScaleCtrl::IsTurbo() { return (ReadCCLKCFG() & 1) ? TRUE : FALSE; }

float CXScaleCtrl::ReadSDRAMMultiplier()
{
    CPhysMap map(MEMC_ADDR, 32);
    if (!map.CheckMapped(L"CXScaleCtrl::ReadSDRAMMultiplier() MDREFR"))
        return 0.0f;
    return (map.Read(4) & (1u << 17)) ? 0.5f : 1.0f;
}

BOOL CXScaleCtrl::SetSDRAMMultiplier(float fMultiplier)
{
    if (fMultiplier != 0.5f && fMultiplier != 1.0f) {
        AppLogErr(L"CXScaleCtrl::SetSDRAMMultiplier() Invalid SDRAM multiplier...");
        return FALSE;
    }
    CPhysMap map(MEMC_ADDR, 32);
    if (!map.CheckMapped(L"CXScaleCtrl::SetSDRAMMultiplier() MDREFR"))
        return FALSE;
    DWORD dw = map.Read(4);
    dw = fMultiplier == 0.5f ? (dw | (1u << 17)) : (dw & ~(1u << 17));
    map.Write(4, dw);
    AppLogNotice(L"CXScaleCtrl::SetSDRAMMultiplier SDRAM CLK = x%.2f...", double(fMultiplier));
    return TRUE;
}

BOOL CXScaleCtrl::SetCPUSpeed(float fL, float fM, float fN, BOOL bTurbo)
{
    DWORD dwNew = LMN2CCCR(fL, fM, fN);
    if (!dwNew) {
        AppLogErr(L"CXScaleCtrl::SetCPUSpeed aborted, CCCR is invalid...");
        return FALSE;
    }
    CPhysMap map(CCCR_ADDR, 4);
    if (!map.CheckMapped(L"CXScaleCtrl::SetCPUSpeed() CCCR"))
        return FALSE;
    DWORD dwRunning = map.Read(0);
    if (dwRunning == dwNew && m_dwSafeInstantRMC) {
        if ((bTurbo ? TRUE : FALSE) == IsTurbo()) {
            AppLogNotice(
                L"CXScaleCtrl::SetCPUSpeed() CCCR and run mode will be unaffected, no action will be taken...");
            return FALSE;
        }
        AppLogNotice(
            L"CXScaleCtrl::SetCPUSpeed() CCCR will be unaffected, FCS not needed, changing the run mode only...");
        SettingsStore::SetProfileDWORD(L"PXASafeInstantRMCFlag", 1);
        if (bTurbo)
            EnterTurboMode();
        else
            EnterRunMode();
        SettingsStore::SetProfileDWORD(L"PXASafeInstantRMCFlag", 0);
    } else {
        map.Write(0, dwNew);
        if (bTurbo)
            EnterFCSTurbo();
        else
            EnterFCSRun();
    }
    AppLogNotice(L"CXScaleCtrl::SetCPUSpeed L=%.1f, M=%.1f, N=%.1f, nCCCR=0x%x, FCS=%s...", double(fL), double(fM),
                 double(fN), dwNew, ModeText(bTurbo));
    return TRUE;
}

void CXScaleCtrl::LCDGuard(BOOL bRestore)
{
    CKernelMode km;
    CPhysMap map(LCD_ADDR, 32);
    if (!map.IsMapped())
        return;
    if (!bRestore) {
        m_dwSavedLCCR3 = map.Read(12);
        m_bLCDGuardRaised = TRUE;
        map.Write(12, m_dwSavedLCCR3 | 0xFF);
    } else if (m_bLCDGuardRaised) {
        map.Write(12, m_dwSavedLCCR3);
        m_bLCDGuardRaised = FALSE;
    }
}

// ---------------------------------------------------------------------------
// Clock formulas

float CXScaleCtrl::GetTurboMHz(DWORD c) { return CRYSTAL_MHZ * DecodeN(c) * DecodeM(c) * DecodeL(c); }
float CXScaleCtrl::GetRunMHz(DWORD c) { return CRYSTAL_MHZ * DecodeM(c) * DecodeL(c); }
float CXScaleCtrl::GetPXBusMHz(DWORD c) { return float(double(GetRunMHz(c)) * 0.5); }
float CXScaleCtrl::GetSDRAMMHz(DWORD c, float fMultiplier) { return DecodeL(c) * CRYSTAL_MHZ * fMultiplier; }

float CXScaleCtrl::GetSDRAMClockMHz()
{
    CKernelMode km;
    return GetSDRAMMHz(ReadCCCR(), ReadSDRAMMultiplier());
}

float CXScaleCtrl::GetPXBusClockMHz()
{
    CKernelMode km;
    return GetPXBusMHz(ReadCCCR());
}

void CXScaleCtrl::ProbeCPUSpeed()
{
    AppLogNotice(L"CXScaleCtrl::ProbeCPUSpeed()");
    DWORD dwCCCR;
    BOOL bTurbo;
    float fMult;
    {
        CKernelMode km;
        dwCCCR = ReadCCCR();
        bTurbo = IsTurbo();
        fMult = ReadSDRAMMultiplier();
    }
    float fL = DecodeL(dwCCCR), fM = DecodeM(dwCCCR), fN = DecodeN(dwCCCR);
    AppLogNotice(L"  CCCR = 0x%x, L=%.0f, M=%.0f, N=%.1f", dwCCCR, double(fL), double(fM), double(fN));
    AppLogNotice(L"  Turbo speed: %f Mhz, Run speed: %f MHz...", double(GetTurboMHz(dwCCCR)),
                 double(GetRunMHz(dwCCCR)));
    if (bTurbo)
        AppLogNotice(L"  CPU Run Mode: TURBO (%f MHz)...", double(GetTurboMHz(dwCCCR)));
    else
        AppLogNotice(L"  CPU Run Mode: RUN (%f MHz)...", double(GetRunMHz(dwCCCR)));
    AppLogNotice(L"  SDRAM Multiplier = %.2f", double(fMult));
    AppLogNotice(L"  SDRAM Speed = %f MHz", double(fL * CRYSTAL_MHZ * fMult));
    AppLogNotice(L"  PXBus Speed = %f MHz", double(GetPXBusMHz(dwCCCR)));
    AppLogNotice(L"  UDC/USB Clock = %f MHz", double(CRYSTAL_MHZ * fL * 0.5f));
    AppLogNotice(L"  FICP Clock = %f MHz", double(CRYSTAL_MHZ * fL * 0.5f));
    AppLogNotice(L"  I2C Clock = %f MHz", double(CRYSTAL_MHZ * fL * 0.33333334f));
    AppLogNotice(L"  MMC Clock = %f MHz", double(CRYSTAL_MHZ * fL * 0.2f));
}

// ---------------------------------------------------------------------------
// Settings

DWORD CXScaleCtrl::PackSetting(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM)
{
    DWORD dw = LMN2CCCR(fL, fM, fN);
    if (fSDRAM == 1.0f)
        dw |= 0x1000;
    if (bTurbo)
        dw |= 0x2000;
    return dw;
}

void CXScaleCtrl::UnpackSetting(DWORD dwSetting)
{
    m_bTurbo = (dwSetting & 0x2000) ? TRUE : FALSE;
    m_fSDRAM = (dwSetting & 0x1000) ? 1.0f : 0.5f;
    DecodeCCCR(dwSetting & 0xFFF);
}

BOOL CXScaleCtrl::IsValidSetting(DWORD dwSetting)
{
    if (dwSetting & ~0x3FFFu)
        return FALSE;
    // Bits 10-11 are no CCCR field.
    if (dwSetting & 0xC00)
        return FALSE;
    return DecodeL(dwSetting) != 0 && DecodeM(dwSetting) != 0 && DecodeN(dwSetting) != 0;
}

DWORD CXScaleCtrl::ReadRunningSetting()
{
    DWORD dwCCCR;
    BOOL bTurbo;
    float fMult;
    {
        CKernelMode km;
        dwCCCR = ReadCCCR();
        bTurbo = IsTurbo();
        fMult = ReadSDRAMMultiplier();
    }
    DecodeCCCR(dwCCCR);
    m_bTurbo = bTurbo;
    m_fSDRAM = fMult;
    DWORD dw = dwCCCR & 0x3FF;
    if (fMult == 1.0f)
        dw |= 0x1000;
    if (bTurbo)
        dw |= 0x2000;
    return dw;
}

std::wstring CXScaleCtrl::GetCurrentSpeedText()
{
    const DWORD dwRunning = ReadRunningSetting();
    const DWORD dwCCCR = dwRunning & 0x3FF;
    const float fMHz = m_bTurbo ? GetTurboMHz(dwCCCR) : GetRunMHz(dwCCCR);
    return FormatText(LoadResString(IDS_XSCALE_SETTING).c_str(), double(fMHz),
                      LoadResString(m_bTurbo ? IDS_XSCALE_TURBO : IDS_XSCALE_RUN).c_str(), double(m_fSDRAM));
}

// ---------------------------------------------------------------------------
// Family operations

BOOL CXScaleCtrl::SetSpeed(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM, int nDrive)
{
    // Without the frame a hang would leave no crash marker behind.
    ISpeedChangeFrame* pFrame = GetSpeedChangeFrame();
    if (!pFrame) {
        AppLogErr(L"CXScaleCtrl::SetSpeed() No speed-change frame installed, refused...");
        return FALSE;
    }
    m_LastSet = Fields(fL, fM, fN, bTurbo, fSDRAM);
    pFrame->BeginSpeedChange();
    CSpeedState::LastSwitchApplied = FALSE;

    BOOL bChanged = FALSE;
    // Refuse a setting the chip has no codes for before any register is touched.
    BOOL bValid = LMN2CCCR(fL, fM, fN) != 0 && (fSDRAM == 0.0f || fSDRAM == 0.5f || fSDRAM == 1.0f);
    if (!bValid) {
        AppLogErr(L"CXScaleCtrl::SetSpeed() Invalid setting L=%.1f, M=%.1f, N=%.1f, SRAM=%.1f refused...", double(fL),
                  double(fM), double(fN), double(fSDRAM));
    } else {
        CKernelMode km;
        BOOL bMemoryOk = TRUE;
        if (fSDRAM != 0.0f) {
            float fRunning = ReadSDRAMMultiplier();
            if (fRunning != fSDRAM) {
                bMemoryOk = SetSDRAMMultiplier(fSDRAM);
                // Only a write that happened is a change.
                if (bMemoryOk)
                    bChanged = TRUE;
            }
        }
        DWORD dwCCCR = ReadCCCR();
        float fRL = DecodeL(dwCCCR), fRM = DecodeM(dwCCCR), fRN = DecodeN(dwCCCR);
        BOOL bRTurbo = IsTurbo();
        BOOL bCpuOk = TRUE;
        if (bRTurbo != (bTurbo ? TRUE : FALSE) || fRL != fL || fRM != fM || fRN != fN) {
            if (m_dwReduceFlicker)
                LCDGuard(FALSE);
            bCpuOk = SetCPUSpeed(fL, fM, fN, bTurbo);
            if (m_dwReduceFlicker)
                LCDGuard(TRUE);
            if (bCpuOk) {
                CSpeedState::LastSpeedDrive = nDrive;
                bChanged = TRUE;
            }
        }
        CSpeedState::LastSwitchApplied = bMemoryOk && bCpuOk;
    }
    if (bChanged)
        AppLogNotice(L"CXScaleCtrl::SetSpeed [%s] L=%.1f, M=%.1f, N=%.1f, SRAM=%.1f, FCS=%s...", SpeedDriveName(nDrive),
                     double(fL), double(fM), double(fN), double(fSDRAM), ModeText(bTurbo));
    pFrame->EndSpeedChange();
    return bChanged;
}

void CXScaleCtrl::CheckSticky()
{
    BOOL bTurbo;
    float fMult;
    DWORD dwCCCR;
    {
        CKernelMode km;
        bTurbo = IsTurbo();
        fMult = ReadSDRAMMultiplier();
        dwCCCR = ReadCCCR();
    }
    XScaleFields running = Fields(DecodeL(dwCCCR), DecodeM(dwCCCR), DecodeN(dwCCCR), bTurbo, fMult);
    if (Same(running, m_Sticky))
        return;
    const XScaleFields s = m_Sticky;
    AppLogNotice(L"CXScaleCtrl::CheckSticky() Applying sticky speed setting (%s)...",
                 Describe(s.fL, s.fM, s.fN, s.bTurbo, s.fSDRAM).c_str());
    SetSpeed(s.fL, s.fM, s.fN, s.bTurbo, s.fSDRAM, SPEED_DRIVE_STICKY);
}

std::wstring CXScaleCtrl::GetSpeedKey(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM)
{
    return FormatText(L"QVRSPD[L%.1f:M%.1f:N%.1f][%s][MEM%.1fx]", double(fL), double(fM), double(fN),
                      bTurbo ? L"T" : L"R", double(fSDRAM));
}

std::wstring CXScaleCtrl::GetFavoriteMenuText(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM, DWORD dwSI)
{
    DWORD c = LMN2CCCR(fL, fM, fN);
    std::wstring si =
        (dwSI == 0 || dwSI == SI_FAILED) ? LoadResString(IDS_NOT_AVAILABLE) : FormatText(L"%3d", int(dwSI));
    return FormatText(L"%.0fMHz, SI=%s, [%.0f:%.0f:%s]", double(ProcessorMHz(c, bTurbo)), si.c_str(),
                      double(GetSDRAMMHz(c, fSDRAM)), double(GetPXBusMHz(c)), bTurbo ? L"T" : L"R");
}

std::wstring CXScaleCtrl::GetSettingCaption(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM)
{
    DWORD c = LMN2CCCR(fL, fM, fN);
    return FormatText(L"CPU:%.0fMHz, RAM:%.0fMHz, PXBus:%.0fMHz, %s", double(ProcessorMHz(c, bTurbo)),
                      double(GetSDRAMMHz(c, fSDRAM)), double(GetPXBusMHz(c)), bTurbo ? L"Turbo" : L"Run");
}

int CXScaleCtrl::DumpTestedSettings()
{
    AppLogNotice(L"CXScaleCtrl::DumpTestedSettings() Checking for tested PXA settings...");
    int nFound = 0;
    for (float fL : kL)
        for (float fM : kM)
            for (float fN : kN) {
                const struct {
                    BOOL bTurbo;
                    float fMult;
                } variants[] = {{FALSE, 0.5f}, {TRUE, 0.5f}, {FALSE, 1.0f}, {TRUE, 1.0f}};
                DWORD c = LMN2CCCR(fL, fM, fN);
                for (const auto& v : variants) {
                    DWORD dwSI = 0;
                    std::wstring key = GetSpeedKey(fL, fM, fN, v.bTurbo, v.fMult);
                    if (!SettingsStore::QueryProfileDWORD(dwSI, key.c_str()) || dwSI == 0)
                        continue;
                    std::wstring mhz =
                        FormatText(L"%.0f:%.0f", double(ProcessorMHz(c, v.bTurbo)), double(GetPXBusMHz(c)));
                    LPCWSTR mode = v.bTurbo ? L"TURBO" : L"RUN  ";
                    if (dwSI == SI_FAILED)
                        AppLogNotice(L"  Setting [%s] L=%.1f, M=%.1f, N=%.1f, %s [FAILED]", mhz.c_str(), double(fL),
                                     double(fM), double(fN), mode);
                    else
                        AppLogNotice(L"  Setting [%s] L=%.1f, M=%.1f, N=%.1f, %s [OK], Device SI = %d", mhz.c_str(),
                                     double(fL), double(fM), double(fN), mode, int(dwSI));
                    ++nFound;
                }
            }
    AppLogNotice(L"CXScaleCtrl::DumpTestedSettings() %d PXA settings found...", nFound);
    return nFound;
}

void CXScaleCtrl::SetStickySetting(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM)
{
    m_Sticky = Fields(fL, fM, fN, bTurbo, fSDRAM);
}

BOOL CXScaleCtrl::SaveStickySetting(LPCWSTR pszName, float fL, float fM, float fN, BOOL bTurbo, float fSDRAM)
{
    return SettingsStore::SetProfileDWORD(pszName, PackSetting(fL, fM, fN, bTurbo, fSDRAM));
}

BOOL CXScaleCtrl::LoadStickySetting(LPCWSTR pszName)
{
    DWORD dw = 0;
    if (!SettingsStore::QueryProfileDWORD(dw, pszName) || dw == 0)
        return FALSE;
    UnpackSetting(dw);
    return TRUE;
}

BOOL CXScaleCtrl::LastSetDiffersFromSticky() { return !Same(m_LastSet, m_Sticky); }

// ---------------------------------------------------------------------------
// Candidates

void CXScaleCtrl::ClearCandidates()
{
    m_nCandidates = 0;
    for (XScaleCandidate& c : m_Candidates) {
        c.fL = c.fM = c.fN = 0;
        c.bTurbo = TRUE;
        c.bSDRAM1x = TRUE;
    }
}

int CXScaleCtrl::AddCandidate(float fL, float fM, float fN, BOOL bTurbo, float fSDRAM)
{
    if (m_nCandidates >= MAX_CANDIDATES)
        return MAX_CANDIDATES;
    BOOL b1x = fSDRAM == 1.0f;
    for (int i = 0; i < m_nCandidates; ++i) {
        const XScaleCandidate& c = m_Candidates[i];
        if (c.fL == fL && c.fM == fM && c.fN == fN && c.bTurbo == (bTurbo ? TRUE : FALSE) && c.bSDRAM1x == b1x)
            return m_nCandidates;
    }
    XScaleCandidate& c = m_Candidates[m_nCandidates++];
    c.fL = fL;
    c.fM = fM;
    c.fN = fN;
    c.bTurbo = bTurbo ? TRUE : FALSE;
    c.bSDRAM1x = b1x;
    return m_nCandidates;
}

void CXScaleCtrl::AddCandidateVariants(float fL, float fM, float fN)
{
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (m_bRunModeSwitch && m_bHalfSDRAMSwitch) {
        AddCandidate(fL, fM, fN, FALSE, 1.0f);
        AddCandidate(fL, fM, fN, FALSE, 0.5f);
        AddCandidate(fL, fM, fN, TRUE, 0.5f);
        AddCandidate(fL, fM, fN, TRUE, 1.0f);
    } else if (m_bRunModeSwitch) {
        AddCandidate(fL, fM, fN, FALSE, 1.0f);
        AddCandidate(fL, fM, fN, TRUE, 1.0f);
    } else if (m_bHalfSDRAMSwitch) {
        AddCandidate(fL, fM, fN, TRUE, 0.5f);
        AddCandidate(fL, fM, fN, TRUE, 1.0f);
    } else {
        AddCandidate(fL, fM, fN, TRUE, 1.0f);
    }
}

namespace {

// Filter-menu presets: the codes a preset answers, the preset whose rows come
// first (-1: none) and its own rows as "L:M:N,N,...;...".
struct Preset {
    int nCodes[2];
    int nBase;
    const char* pszRows;
};

const Preset kPresets[] = {
    /* 0 */ {{5, 21}, -1, "27:1:1,1.5,2,2.5,3;27:2:1,1.5,2"},
    /* 1 */ {{6, 22}, -1, "27:1:1,1.5,2,2.5,3,5;27:2:1,1.5,2,2.5"},
    /* 2 */ {{9, 25}, 0, "32:1:1,1.5,2,2.5,3;32:2:1,1.5"},
    /* 3 */ {{10, 26}, 1, "32:1:1,1.5,2,2.5,3;32:2:1,1.5,2"},
    /* 4 */ {{13, 29}, 2, "36:1:1,1.5,2,2.5,3;36:2:1,1.5"},
    /* 5 */ {{14, 30}, 3, "36:1:1,1.5,2,2.5,3;36:2:1,1.5,2"},
    /* 6 */ {{17, 33}, 4, "40:1:1,1.5,2,2.5;40:2:1"},
    /* 7 */ {{18, 34}, 5, "40:1:1,1.5,2,2.5,3;40:2:1,1.5,2"},
    /* 8 */ {{37, 53}, -1, "27:1:1,1.5,2,2.5,3;27:2:1,1.5,2;27:4:1"},
    /* 9 */ {{38, 54}, -1, "27:1:1,1.5,2,2.5,3,5;27:2:1,1.5,2,2.5;27:4:1,1.5"},
    /* 10 */ {{41, 57}, 8, "32:1:1,1.5,2,2.5,3;32:2:1,1.5"},
    /* 11 */
    {{42, 58}, -1, "27:1:1,1.5,2,2.5,3,5;27:2:1,1.5,2,2.5,3;27:4:1,1.5;32:1:1,1.5,2,2.5,3,5;32:2:1,1.5,2,2.5;32:4:1"},
    /* 12 */ {{45, 61}, 10, "36:1:1,1.5,2,2.5,3;36:2:1,1.5"},
    /* 13 */ {{46, 62}, 11, "36:1:1,1.5,2,2.5,3;36:2:1,1.5,2;36:4:1"},
    /* 14 */ {{49, 65}, 12, "40:1:1,1.5,2,2.5;40:2:1"},
    /* 15 */ {{50, 66}, 13, "40:1:1,1.5,2,2.5,3;40:2:1,1.5,2;40:4:1"},
};

void AddPresetRows(int nPreset)
{
    const Preset& p = kPresets[nPreset];
    if (p.nBase >= 0)
        AddPresetRows(p.nBase);
    const char* s = p.pszRows;
    while (*s) {
        char* end = nullptr;
        float fL = strtof(s, &end);
        float fM = strtof(end + 1, &end);
        s = end + 1;
        for (;;) {
            float fN = strtof(s, &end);
            CXScaleCtrl::AddCandidateVariants(fL, fM, fN);
            s = end;
            if (*s != ',')
                break;
            ++s;
        }
        if (*s == ';')
            ++s;
    }
}

}  // namespace

int CXScaleCtrl::BuildCandidateList(int nCode)
{
    HCURSOR hOld = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (nCode == FULL_TABLE_CODE) {
        for (float fL : kL)
            for (float fM : kM)
                for (float fN : kN)
                    AddCandidateVariants(fL, fM, fN);
    }
    for (int i = 0; i < int(sizeof(kPresets) / sizeof(kPresets[0])); ++i)
        if (kPresets[i].nCodes[0] == nCode || kPresets[i].nCodes[1] == nCode)
            AddPresetRows(i);
    SetCursor(hOld);
    return m_nCandidates;
}

// ---------------------------------------------------------------------------
// Switches and the engine's view

void CXScaleCtrl::LoadSettings()
{
    m_dwSafeInstantRMC = SettingsStore::LoadProfileSwitch(L"PXASafeInstantRMC", 0, L"RMC");
    DWORD dw = 0;
    if (SettingsStore::QueryProfileDWORD(dw, L"PXASafeInstantRMCFlag") && dw == 1) {
        m_dwSafeInstantRMC = 0;
        SettingsStore::SetProfileDWORD(L"PXASafeInstantRMC", 0);
        AppLogWarn(L"WARNING, last XScale instant run mode change failed, DISABLEING instant RMCs...");
    }
    m_dwReduceFlicker = SettingsStore::LoadProfileSwitch(L"PXAReduceFlicker", 1, L"PXA screen flicker reduction");
}

namespace {

// Packed settings in, the family's routines on their fields.
class CXScaleDriver : public IClockDriver {
public:
    LPCWSTR GetFamilyName() const override { return L"XScale"; }
    LPCWSTR GetName() const override { return L"CXScaleCtrl"; }
    void LoadSettings() override { CXScaleCtrl::LoadSettings(); }
    void ProbeCPUSpeed() override { CXScaleCtrl::ProbeCPUSpeed(); }
    int DumpTestedSettings() override { return CXScaleCtrl::DumpTestedSettings(); }
    BOOL IsValidSetting(DWORD dwSetting) override { return CXScaleCtrl::IsValidSetting(dwSetting); }

    std::wstring DescribeSetting(DWORD dwSetting) override
    {
        CXScaleCtrl::UnpackSetting(dwSetting);
        return Describe(CXScaleCtrl::m_fL, CXScaleCtrl::m_fM, CXScaleCtrl::m_fN, CXScaleCtrl::m_bTurbo,
                        CXScaleCtrl::m_fSDRAM);
    }

    std::wstring GetSpeedKey(DWORD dwSetting) override
    {
        CXScaleCtrl::UnpackSetting(dwSetting);
        return CXScaleCtrl::GetSpeedKey(CXScaleCtrl::m_fL, CXScaleCtrl::m_fM, CXScaleCtrl::m_fN, CXScaleCtrl::m_bTurbo,
                                        CXScaleCtrl::m_fSDRAM);
    }

    std::wstring GetFavoriteMenuText(DWORD dwSetting, DWORD dwSI) override
    {
        CXScaleCtrl::UnpackSetting(dwSetting);
        return CXScaleCtrl::GetFavoriteMenuText(CXScaleCtrl::m_fL, CXScaleCtrl::m_fM, CXScaleCtrl::m_fN,
                                                CXScaleCtrl::m_bTurbo, CXScaleCtrl::m_fSDRAM, dwSI);
    }

    BOOL ReadRunningSetting(DWORD& dwSetting) override
    {
        dwSetting = CXScaleCtrl::ReadRunningSetting();
        // An unreadable CCCR reads as 0, which holds no L: no setting runs that could be named.
        return DecodeL(dwSetting) != 0;
    }

    std::wstring GetSettingCaption(DWORD dwSetting) override
    {
        CXScaleCtrl::UnpackSetting(dwSetting);
        return CXScaleCtrl::GetSettingCaption(CXScaleCtrl::m_fL, CXScaleCtrl::m_fM, CXScaleCtrl::m_fN,
                                              CXScaleCtrl::m_bTurbo, CXScaleCtrl::m_fSDRAM);
    }

    std::wstring GetRunningCaption() override
    {
        DWORD dwSetting = 0;
        if (!ReadRunningSetting(dwSetting))
            return LoadResString(IDS_DECODE_ERROR);
        return GetSettingCaption(dwSetting);
    }
    std::wstring GetCurrentSpeedText() override { return CXScaleCtrl::GetCurrentSpeedText(); }

    BOOL SetSpeed(DWORD dwSetting, int nDrive) override
    {
        if (!CXScaleCtrl::IsValidSetting(dwSetting)) {
            AppLogErr(L"CXScaleCtrl::SetSpeed() Setting 0x%x does not fit the XScale clock fields, refused...",
                      dwSetting);
            return FALSE;
        }
        CXScaleCtrl::UnpackSetting(dwSetting);
        return CXScaleCtrl::SetSpeed(CXScaleCtrl::m_fL, CXScaleCtrl::m_fM, CXScaleCtrl::m_fN, CXScaleCtrl::m_bTurbo,
                                     CXScaleCtrl::m_fSDRAM, nDrive);
    }

    LPCWSTR GetStickyValueName() const override { return kStickyValue; }

    void SetStickySetting(DWORD dwSetting) override
    {
        CXScaleCtrl::UnpackSetting(dwSetting);
        CXScaleCtrl::SetStickySetting(CXScaleCtrl::m_fL, CXScaleCtrl::m_fM, CXScaleCtrl::m_fN, CXScaleCtrl::m_bTurbo,
                                      CXScaleCtrl::m_fSDRAM);
    }

    void KeepLastSetAsSticky() override
    {
        if (!CXScaleCtrl::LastSetDiffersFromSticky())
            return;
        const XScaleFields f = CXScaleCtrl::m_LastSet;
        CXScaleCtrl::SaveStickySetting(kStickyValue, f.fL, f.fM, f.fN, f.bTurbo, f.fSDRAM);
        CXScaleCtrl::SetStickySetting(f.fL, f.fM, f.fN, f.bTurbo, f.fSDRAM);
    }

    void CheckSticky() override { CXScaleCtrl::CheckSticky(); }

    BOOL GetCandidate(int n, DWORD& dwSetting) override
    {
        if (n < 1 || n > CXScaleCtrl::m_nCandidates)
            return FALSE;
        const XScaleCandidate& c = CXScaleCtrl::m_Candidates[n - 1];
        dwSetting = CXScaleCtrl::PackSetting(c.fL, c.fM, c.fN, c.bTurbo, c.bSDRAM1x ? 1.0f : 0.5f);
        return TRUE;
    }

    BOOL TestSpeedByIndex(int n) override
    {
        DWORD dwSetting = 0;
        if (!GetCandidate(n, dwSetting))
            return FALSE;
        CXScaleCtrl::UnpackSetting(dwSetting);
        float fL = CXScaleCtrl::m_fL, fM = CXScaleCtrl::m_fM, fN = CXScaleCtrl::m_fN, fSDRAM = CXScaleCtrl::m_fSDRAM;
        BOOL bTurbo = CXScaleCtrl::m_bTurbo;
        return RunSpeedTest(L"CXScaleCtrl", CXScaleCtrl::GetSpeedKey(fL, fM, fN, bTurbo, fSDRAM),
                            Describe(fL, fM, fN, bTurbo, fSDRAM), [=] {
                                // SetSpeed tells a change; the setting may already run.
                                CXScaleCtrl::SetSpeed(fL, fM, fN, bTurbo, fSDRAM, SPEED_DRIVE_USER_SPEED);
                                return CSpeedState::LastSwitchApplied;
                            });
    }
};

}  // namespace

IClockDriver& CXScaleCtrl::Driver()
{
    static CXScaleDriver driver;
    return driver;
}

}  // namespace corvanta
