// The register models. Each family holds its register file at the physical
// addresses of its manual, applies a clock change only when the chip would
// (frequency change bit, PLL write, DPLL lock) and then derives every clock
// from the fields.
#include "ce/soc.h"

#include "ce/device.h"

#include <cmath>
#include <cstring>
#include <cwctype>

namespace ce {
namespace soc {

namespace {

constexpr DWORD CpKey(int cp, int reg) { return (DWORD(cp) << 8) | DWORD(reg); }

struct ChipInfo {
    Chip chip;
    const wchar_t* name;
    Family family;
};

const ChipInfo kChips[] = {
    {Chip::PXA25x, L"PXA25x", Family::PXA25x},      {Chip::PXA27x, L"PXA27x", Family::PXA27x},
    {Chip::S3C2410, L"S3C2410", Family::S3C24xx},   {Chip::S3C2410A, L"S3C2410A", Family::S3C24xx},
    {Chip::S3C2440, L"S3C2440", Family::S3C24xx},   {Chip::S3C2440A, L"S3C2440A", Family::S3C24xx},
    {Chip::S3C2442A, L"S3C2442A", Family::S3C24xx}, {Chip::S3C2442B, L"S3C2442B", Family::S3C24xx},
    {Chip::OMAP1, L"OMAP1", Family::OMAP1},         {Chip::OMAP850, L"OMAP850", Family::OMAP1},
};

}  // namespace

Family FamilyOf(Chip chip)
{
    for (const ChipInfo& c : kChips)
        if (c.chip == chip)
            return c.family;
    return Family::PXA25x;
}

const wchar_t* ChipName(Chip chip)
{
    for (const ChipInfo& c : kChips)
        if (c.chip == chip)
            return c.name;
    return L"?";
}

bool ParseChip(const std::wstring& text, Chip& chip)
{
    for (const ChipInfo& c : kChips) {
        if (_wcsicmp(text.c_str(), c.name) == 0) {
            chip = c.chip;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Common part

CSocModel::CSocModel(const Config& config) : m_config(config) { m_nVoltage = config.voltage; }

CSocModel::~CSocModel()
{
    if (m_pShared)
        UnmapViewOfFile(m_pShared);
    if (m_hShared)
        CloseHandle(m_hShared);
}

bool CSocModel::EnableSharing(const std::wstring& deviceDir)
{
    m_hShared = OpenSharedState(deviceDir);
    if (!m_hShared)
        return false;
    m_pShared = static_cast<SharedState*>(MapViewOfFile(m_hShared, FILE_MAP_WRITE, 0, 0, sizeof(SharedState)));
    if (!m_pShared) {
        CloseHandle(m_hShared);
        m_hShared = nullptr;
        return false;
    }
    // A new program start is a device reset: the block starts over.
    m_pShared->writeCount = 0;
    Publish();
    return true;
}

void CSocModel::Publish()
{
    SharedState* s = m_pShared;
    if (!s)
        return;
    Clocks c = ComputeClocks();
    const double values[12] = {c.core, c.run,        c.turbo, c.bus,    c.memctl, c.memory,
                               c.lcd,  c.peripheral, c.dsp,   c.dspmmu, c.adc,    c.timer};
    for (int i = 0; i < 12; ++i)
        s->clocks[i] = values[i];
    s->chip = DWORD(m_config.chip);
    s->mainId = m_dwMainId;
    s->voltage = m_nVoltage;
    s->pllLocked = PllLocked();
    s->hung = m_bHung;
    while (s->writeCount < m_log.size()) {
        const WriteRecord& w = m_log[s->writeCount];
        SharedWrite& d = s->writes[s->writeCount % SHARED_WRITES];
        d.coprocessor = w.coprocessor;
        d.address = w.address;
        d.oldValue = w.oldValue;
        d.newValue = w.newValue;
        ++s->writeCount;
    }
    s->magic = SHARED_MAGIC;
    InterlockedIncrement(&s->sequence);
}

HANDLE OpenSharedState(const std::wstring& deviceDir)
{
    // Object names cannot hold backslashes.
    std::wstring name = L"CeSocModel_" + deviceDir;
    for (wchar_t& ch : name)
        if (ch == L'\\' || ch == L':')
            ch = L'_';
    return CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(SharedState), name.c_str());
}

bool ReadSharedState(HANDLE block, SharedState& state)
{
    void* view = MapViewOfFile(block, FILE_MAP_READ, 0, 0, sizeof(SharedState));
    if (!view)
        return false;
    memcpy(&state, view, sizeof(SharedState));
    UnmapViewOfFile(view);
    return state.magic == SHARED_MAGIC;
}

void CSocModel::Define(DWORD phys, const wchar_t* name, DWORD value, DWORD readOnly)
{
    Reg r;
    r.name = name;
    r.value = value;
    r.readOnly = readOnly;
    m_regs[phys] = r;
}

CSocModel::Reg* CSocModel::Find(DWORD phys)
{
    auto it = m_regs.find(phys);
    return it == m_regs.end() ? nullptr : &it->second;
}

const CSocModel::Reg* CSocModel::Find(DWORD phys) const
{
    auto it = m_regs.find(phys);
    return it == m_regs.end() ? nullptr : &it->second;
}

DWORD CSocModel::Value(DWORD phys) const
{
    const Reg* r = Find(phys);
    return r ? r->value : 0;
}

void CSocModel::SetValue(DWORD phys, DWORD value)
{
    if (Reg* r = Find(phys))
        r->value = value;
}

void CSocModel::ApplyPowerOn()
{
    for (const auto& kv : m_config.powerOn)
        if (Reg* r = Find(kv.first))
            r->value = kv.second;
}

bool CSocModel::HasRegister(DWORD phys) const { return Find(phys) != nullptr; }

std::wstring CSocModel::RegisterName(DWORD phys) const
{
    const Reg* r = Find(phys);
    return r ? r->name : std::wstring();
}

bool CSocModel::Read(DWORD phys, DWORD& value)
{
    ++m_nAccesses;
    const Reg* r = Find(phys);
    if (!r) {
        ++m_nStray;
        value = 0;
        return false;
    }
    value = r->value;
    OnRead(phys, value);
    if (m_pShared && m_pShared->pllLocked != BOOL(PllLocked()))
        Publish();
    return true;
}

bool CSocModel::Write(DWORD phys, DWORD value)
{
    ++m_nAccesses;
    Reg* r = Find(phys);
    if (!r) {
        ++m_nStray;
        return false;
    }
    DWORD old = r->value;
    r->value = (old & r->readOnly) | (value & ~r->readOnly);
    WriteRecord w;
    w.address = phys;
    w.oldValue = old;
    w.newValue = value;
    w.name = r->name;
    m_log.push_back(w);
    OnWrite(phys, old, r->value, false);
    Publish();
    return true;
}

void CSocModel::Poke(DWORD phys, DWORD value)
{
    Reg* r = Find(phys);
    if (!r)
        return;
    DWORD old = r->value;
    r->value = value;
    OnWrite(phys, old, value, true);
    Publish();
}

DWORD CSocModel::Peek(DWORD phys) const { return Value(phys); }

bool CSocModel::ReadCoprocessor(int cp, int reg, DWORD& value)
{
    ++m_nAccesses;
    if (cp == 15 && reg == 0) {
        value = m_dwMainId;
        return true;
    }
    if (cp == 15 && reg == 1) {
        value = m_dwControl;
        return true;
    }
    if (CpRead(cp, reg, value))
        return true;
    ++m_nStray;
    value = 0;
    return false;
}

bool CSocModel::WriteCoprocessor(int cp, int reg, DWORD value)
{
    ++m_nAccesses;
    WriteRecord w;
    w.coprocessor = true;
    w.address = CpKey(cp, reg);
    w.newValue = value;
    w.name = CpName(cp, reg);
    if (cp == 15 && reg == 1) {
        w.oldValue = m_dwControl;
        w.name = L"CP15 control";
        m_log.push_back(w);
        m_dwControl = value;
        Publish();
        return true;
    }
    DWORD old = 0;
    if (cp == 15 || !CpRead(cp, reg, old)) {
        ++m_nStray;
        return false;
    }
    w.oldValue = old;
    m_log.push_back(w);
    bool ok = CpWrite(cp, reg, value, false);
    Publish();
    return ok;
}

void CSocModel::PokeCoprocessor(int cp, int reg, DWORD value)
{
    if (cp == 15 && reg == 1)
        m_dwControl = value;
    else
        CpWrite(cp, reg, value, true);
    Publish();
}

Clocks CSocModel::GetClocks() const { return ComputeClocks(); }

bool CSocModel::IsPllLocked() const { return PllLocked(); }

void CSocModel::CheckStable(const wchar_t* what)
{
    for (const HangValue& h : m_config.faults.hangOn)
        for (const auto& r : m_regs)
            if (r.second.name == h.reg && r.second.value == h.value) {
                wchar_t text[160];
                swprintf(text, 160, L"%ls: %ls 0x%X hangs", what, h.reg.c_str(), unsigned(h.value));
                Hang(text);
                return;
            }
    double limit = m_config.faults.hangAboveMHz;
    if (limit <= 0)
        return;
    Clocks c = ComputeClocks();
    if (c.core > limit * 1e6) {
        wchar_t text[160];
        swprintf(text, 160, L"%ls: core %.3f MHz above %.3f MHz", what, c.core / 1e6, limit);
        Hang(text);
    }
}

void CSocModel::Hang(const std::wstring& reason)
{
    m_bHung = true;
    Publish();
    RecordEvent(L"hang", reason);
    if (m_onHang) {
        m_onHang(reason);
        return;
    }
    // A hung device runs nothing more: no destructor, no flush, no exit handler.
    TerminateProcess(GetCurrentProcess(), 0xDEAD);
}

// ---------------------------------------------------------------------------
// PXA25x: CCCR takes effect at a frequency change (CCLKCFG with FCS); the turbo
// bit switches between run and turbo at once.

namespace {

constexpr DWORD PXA_CCCR = 0x41300000;
constexpr DWORD PXA_CKEN = 0x41300004;
constexpr DWORD PXA_OSCC = 0x41300008;
constexpr DWORD PXA27_CCSR = 0x4130000C;
constexpr DWORD PXA_MDCNFG = 0x48000000;
constexpr DWORD PXA_MDREFR = 0x48000004;
constexpr DWORD PXA_LCCR0 = 0x44000000;
constexpr DWORD PXA_LCCR3 = 0x4400000C;

class CPxa25xModel : public CSocModel {
public:
    explicit CPxa25xModel(const Config& config) : CSocModel(config)
    {
        m_dCrystalHz = config.crystalHz > 0 ? config.crystalHz : 3686400.0;
        m_dwMainId = config.mainId ? config.mainId : 0x69052D08;
        m_dwControl = 0x0000007F;
        Define(PXA_CCCR, L"CCCR", 0x121);
        Define(PXA_CKEN, L"CKEN", 0x17DEF);
        Define(PXA_OSCC, L"OSCC", 0);
        const wchar_t* mem[] = {L"MDCNFG", L"MDREFR", L"MSC0", L"MSC1", L"MSC2", L"MECR", L"SXLCR", L"SXCNFG"};
        DWORD memPowerOn[] = {0, 0x00000000, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 8; ++i)
            Define(PXA_MDCNFG + 4 * i, mem[i], memPowerOn[i]);
        const wchar_t* lcd[] = {L"LCCR0", L"LCCR1", L"LCCR2", L"LCCR3", L"FBR0", L"FBR1", L"LCSR", L"LIIDR"};
        for (int i = 0; i < 8; ++i)
            Define(PXA_LCCR0 + 4 * i, lcd[i], 0);
        ApplyPowerOn();
        auto it = config.cpPowerOn.find(CpKey(14, 6));
        m_dwClkCfg = it != config.cpPowerOn.end() ? (it->second & 1) : 0;
        m_dwEffectiveCccr = Value(PXA_CCCR);
    }

protected:
    static double L(DWORD cccr)
    {
        switch (cccr & 0x1F) {
        case 1:
            return 27;
        case 2:
            return 32;
        case 3:
            return 36;
        case 4:
            return 40;
        case 5:
            return 45;
        default:
            return 0;
        }
    }
    static double M(DWORD cccr)
    {
        switch ((cccr >> 5) & 3) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 4;
        default:
            return 0;
        }
    }
    static double N(DWORD cccr)
    {
        switch ((cccr >> 7) & 7) {
        case 2:
            return 1;
        case 3:
            return 1.5;
        case 4:
            return 2;
        case 5:
            return 2.5;
        case 6:
            return 3;
        case 7:
            return 5;
        default:
            return 0;
        }
    }

    void OnWrite(DWORD, DWORD, DWORD, bool) override {}

    bool CpRead(int cp, int reg, DWORD& value) override
    {
        if (cp == 14 && reg == 6) {
            value = m_dwClkCfg;  // FCS reads back as 0 once the sequence is done
            return true;
        }
        return false;
    }

    bool CpWrite(int cp, int reg, DWORD value, bool poked) override
    {
        if (cp != 14 || reg != 6)
            return false;
        m_dwClkCfg = value & 1;
        if (value & 2) {
            DWORD cccr = Value(PXA_CCCR);
            m_dwEffectiveCccr = cccr;
            if (!poked && (L(cccr) == 0 || M(cccr) == 0 || N(cccr) == 0)) {
                wchar_t text[96];
                swprintf(text, 96, L"frequency change to reserved CCCR 0x%X", (unsigned)cccr);
                Hang(text);
                return true;
            }
        }
        if (!poked)
            CheckStable(L"CCLKCFG");
        return true;
    }

    std::wstring CpName(int cp, int reg) const override
    {
        return cp == 14 && reg == 6 ? L"CCLKCFG" : L"CP" + std::to_wstring(cp) + L" c" + std::to_wstring(reg);
    }

    Clocks ComputeClocks() const override
    {
        Clocks c;
        DWORD cccr = m_dwEffectiveCccr;
        double mem = m_dCrystalHz * L(cccr);
        c.run = mem * M(cccr);
        c.turbo = c.run * N(cccr);
        c.core = (m_dwClkCfg & 1) ? c.turbo : c.run;
        c.bus = c.run / 2;
        c.memctl = mem;
        // MDREFR K1DB2 (bit 17): SDCLK1 runs at half the memory clock.
        c.memory = (Value(PXA_MDREFR) & (1u << 17)) ? mem / 2 : mem;
        // LCCR3 PCD (bits 0-7): pixel clock = LCLK / (2 x (PCD + 1)).
        c.lcd = mem / (2.0 * ((Value(PXA_LCCR3) & 0xFF) + 1));
        return c;
    }

    DWORD m_dwClkCfg = 0;
    DWORD m_dwEffectiveCccr = 0;
};

// ---------------------------------------------------------------------------
// PXA27x: CCCR and the T/HT/B bits take effect at the F bit of CLKCFG; T, HT
// and B alone switch at once.

class CPxa27xModel : public CSocModel {
public:
    explicit CPxa27xModel(const Config& config) : CSocModel(config)
    {
        m_dCrystalHz = config.crystalHz > 0 ? config.crystalHz : 13000000.0;
        m_dwMainId = config.mainId ? config.mainId : 0x69054117;
        m_dwControl = 0x0000007F;
        Define(PXA_CCCR, L"CCCR", 0x00000108);
        Define(PXA_CKEN, L"CKEN", 0x00400200);
        Define(PXA_OSCC, L"OSCC", 0);
        Define(PXA27_CCSR, L"CCSR", 0, 0xFFFFFFFF);
        ApplyPowerOn();
        auto it = config.cpPowerOn.find(CpKey(14, 6));
        m_dwClkCfg = it != config.cpPowerOn.end() ? (it->second & 0xD) : 0;
        m_dwEffectiveCccr = Value(PXA_CCCR);
        UpdateStatus();
    }

protected:
    static DWORD Lf(DWORD cccr) { return cccr & 0x1F; }
    static DWORD N2(DWORD cccr) { return (cccr >> 7) & 0xF; }
    static bool A(DWORD cccr) { return (cccr >> 25) & 1; }

    void UpdateStatus()
    {
        // CCSR mirrors the running L and 2N fields.
        Reg* r = Find(PXA27_CCSR);
        if (r)
            r->value = (m_dwEffectiveCccr & 0x1F) | (m_dwEffectiveCccr & (0xF << 7));
    }

    void OnWrite(DWORD, DWORD, DWORD, bool) override {}

    bool CpRead(int cp, int reg, DWORD& value) override
    {
        if (cp == 14 && reg == 6) {
            value = m_dwClkCfg;
            // Fault: while a new CCCR waits for its frequency change, the low
            // bits never come back as written.
            if (m_config.faults.readbackNeverMatches && Value(PXA_CCCR) != m_dwEffectiveCccr)
                value ^= 0x1;
            return true;
        }
        return false;
    }

    bool CpWrite(int cp, int reg, DWORD value, bool poked) override
    {
        if (cp != 14 || reg != 6)
            return false;
        m_dwClkCfg = value & 0xD;  // F reads back 0 once the change is done
        if (value & 2) {
            DWORD cccr = Value(PXA_CCCR);
            m_dwEffectiveCccr = cccr;
            UpdateStatus();
            DWORD l = Lf(cccr), n2 = N2(cccr);
            if (!poked && (l < 2 || l > 31 || n2 < 2 || n2 > 8)) {
                wchar_t text[96];
                swprintf(text, 96, L"frequency change to reserved CCCR 0x%X", (unsigned)cccr);
                Hang(text);
                return true;
            }
        }
        if (!poked)
            CheckStable(L"CLKCFG");
        return true;
    }

    std::wstring CpName(int cp, int reg) const override
    {
        return cp == 14 && reg == 6 ? L"CLKCFG" : L"CP" + std::to_wstring(cp) + L" c" + std::to_wstring(reg);
    }

    Clocks ComputeClocks() const override
    {
        Clocks c;
        DWORD cccr = m_dwEffectiveCccr;
        DWORD l = Lf(cccr);
        double run = m_dCrystalHz * l;
        double turbo = run * N2(cccr) / 2.0;
        if (m_dwClkCfg & 4)  // HT
            turbo /= 2;
        c.run = run;
        c.turbo = turbo;
        c.core = (m_dwClkCfg & 1) ? turbo : run;
        c.bus = (m_dwClkCfg & 8) ? run : run / 2;
        if (A(cccr))
            c.memctl = c.bus;
        else
            c.memctl = l <= 10 ? run : (l <= 20 ? run / 2 : run / 4);
        c.memory = c.memctl / 2;
        c.lcd = l <= 7 ? run : (l <= 16 ? run / 2 : run / 4);
        return c;
    }

    DWORD m_dwClkCfg = 0;
    DWORD m_dwEffectiveCccr = 0;
};

// ---------------------------------------------------------------------------
// S3C24xx: a write to MPLLCON relocks the PLL at the new rate; the dividers and
// the slow clock apply as written.

constexpr DWORD S3C_LOCKTIME = 0x4C000000;
constexpr DWORD S3C_MPLLCON = 0x4C000004;
constexpr DWORD S3C_UPLLCON = 0x4C000008;
constexpr DWORD S3C_CLKCON = 0x4C00000C;
constexpr DWORD S3C_CLKSLOW = 0x4C000010;
constexpr DWORD S3C_CLKDIVN = 0x4C000014;
constexpr DWORD S3C_CAMDIVN = 0x4C000018;
constexpr DWORD S3C_GPBCON = 0x56000010;
constexpr DWORD S3C_GPBDAT = 0x56000014;
constexpr DWORD S3C_GPBUP = 0x56000018;
constexpr DWORD S3C_GPFCON = 0x56000050;
constexpr DWORD S3C_GPFDAT = 0x56000054;
constexpr DWORD S3C_GPFUP = 0x56000058;
constexpr DWORD S3C_GSTATUS1 = 0x560000B0;
constexpr DWORD S3C_TCFG0 = 0x51000000;
constexpr DWORD S3C_TCFG1 = 0x51000004;
constexpr DWORD S3C_ADCCON = 0x58000000;
constexpr DWORD S3C_ADCTSC = 0x58000004;
constexpr DWORD S3C_ADCDLY = 0x58000008;

class CS3cModel : public CSocModel {
public:
    explicit CS3cModel(const Config& config) : CSocModel(config)
    {
        Chip chip = config.chip;
        m_b2440 = chip != Chip::S3C2410 && chip != Chip::S3C2410A;
        m_dCrystalHz = config.crystalHz > 0 ? config.crystalHz : (m_b2440 ? 16934400.0 : 12000000.0);
        m_dwMainId = config.mainId ? config.mainId : 0x41129200;
        // Asynchronous bus mode (nF and iA set), as the system leaves it.
        m_dwControl = 0xC000107D;
        DWORD id = 0x32410000;
        switch (chip) {
        case Chip::S3C2410A:
            id = 0x32410002;
            break;
        case Chip::S3C2440:
            id = 0x32440000;
            break;
        case Chip::S3C2440A:
            id = 0x32440001;
            break;
        case Chip::S3C2442A:
            id = 0x32440AAA;
            break;
        case Chip::S3C2442B:
            id = 0x32440AAB;
            break;
        default:
            break;
        }
        Define(S3C_LOCKTIME, L"LOCKTIME", 0x00FFFFFF);
        // Boot values: 2410 at 200 MHz (1:2:4), 2440 at 399.65 MHz (1:3:6).
        Define(S3C_MPLLCON, L"MPLLCON", m_b2440 ? 0x0006E031 : 0x0005C011);
        Define(S3C_UPLLCON, L"UPLLCON", m_b2440 ? 0x0003C042 : 0x00028080);
        Define(S3C_CLKCON, L"CLKCON", m_b2440 ? 0x00FFFFF0 : 0x0007FFF0);
        Define(S3C_CLKSLOW, L"CLKSLOW", 0x00000004);
        Define(S3C_CLKDIVN, L"CLKDIVN", m_b2440 ? 0x7 : 0x3);
        if (m_b2440)
            Define(S3C_CAMDIVN, L"CAMDIVN", 0);
        Define(S3C_GPBCON, L"GPBCON", 0);
        Define(S3C_GPBDAT, L"GPBDAT", 0);
        Define(S3C_GPBUP, L"GPBUP", 0);
        Define(S3C_GPFCON, L"GPFCON", 0);
        Define(S3C_GPFDAT, L"GPFDAT", 0);
        Define(S3C_GPFUP, L"GPFUP", 0);
        Define(S3C_GSTATUS1, L"GSTATUS1", id, 0xFFFFFFFF);
        Define(S3C_TCFG0, L"TCFG0", 0);
        Define(S3C_TCFG1, L"TCFG1", 0);
        Define(S3C_ADCCON, L"ADCCON", 0x3FC4);
        Define(S3C_ADCTSC, L"ADCTSC", 0x58);
        Define(S3C_ADCDLY, L"ADCDLY", 0xFF);
        ApplyPowerOn();
        auto it = config.cpPowerOn.find(CpKey(15, 1));
        if (it != config.cpPowerOn.end())
            m_dwControl = it->second;
    }

protected:
    void OnWrite(DWORD phys, DWORD oldValue, DWORD newValue, bool poked) override
    {
        if (phys == S3C_GPBDAT && !poked) {
            // The regulator latches GPB7 and GPF4-7 on a rising GPB8 while GPB10 is high.
            bool rise = !(oldValue & (1u << 8)) && (newValue & (1u << 8));
            if (rise && (newValue & (1u << 10)))
                LatchVoltage(newValue);
        }
        if (poked)
            return;
        if (phys == S3C_MPLLCON || phys == S3C_CLKDIVN || phys == S3C_CLKSLOW || phys == S3C_CAMDIVN)
            CheckStable(RegisterName(phys).c_str());
    }

    void LatchVoltage(DWORD gpb)
    {
        bool high = (gpb >> 7) & 1;
        DWORD code = (Value(S3C_GPFDAT) >> 4) & 0xF;
        // The board's regulator table: GPB7 high selects the low range.
        static const int lowRange[16] = {0, 95, 0, 90, 0, 85, 0, 80, 0, 75, 0, 70, 0, 65, 0, 60};
        static const int highRange[16] = {0, 0, 0, 160, 155, 150, 145, 140, 135, 130, 125, 120, 115, 110, 105, 100};
        int v = high ? lowRange[code] : highRange[code];
        if (v)
            m_nVoltage = v;
    }

    bool CpRead(int, int, DWORD&) override { return false; }
    bool CpWrite(int, int, DWORD, bool) override { return false; }
    std::wstring CpName(int cp, int reg) const override
    {
        return L"CP" + std::to_wstring(cp) + L" c" + std::to_wstring(reg);
    }

    Clocks ComputeClocks() const override
    {
        Clocks c;
        DWORD pll = Value(S3C_MPLLCON);
        double mdiv = (pll >> 12) & 0xFF, pdiv = (pll >> 4) & 0x3F, sdiv = pll & 3;
        double fclk = (mdiv + 8) * m_dCrystalHz / ((pdiv + 2) * std::pow(2.0, sdiv));
        if (m_b2440)
            fclk *= 2;
        DWORD slow = Value(S3C_CLKSLOW);
        if (slow & 0x10) {
            DWORD val = slow & 7;
            fclk = val ? m_dCrystalHz / (2.0 * val) : m_dCrystalHz;
        }
        DWORD div = Value(S3C_CLKDIVN);
        bool pdivn = div & 1;
        double hclk;
        if (m_b2440) {
            DWORD cam = Value(S3C_CAMDIVN);
            bool half3 = cam & (1u << 8), half4 = cam & (1u << 9);
            switch ((div >> 1) & 3) {
            case 0:
                hclk = (half3 || half4) ? -1 : fclk;
                break;
            case 1:
                hclk = (half3 || half4) ? -1 : fclk / 2;
                break;
            case 2:
                hclk = half3 ? -1 : (half4 ? fclk / 8 : fclk / 4);
                break;
            default:
                hclk = half4 ? -1 : (half3 ? fclk / 6 : fclk / 3);
                break;
            }
        } else if (GetChip() == Chip::S3C2410A && (div & 4)) {
            // 1:4:4 needs HDIVN and PDIVN clear.
            hclk = (div & 3) ? -1 : fclk / 4;
            pdivn = false;
        } else {
            hclk = (div & 2) ? fclk / 2 : fclk;
        }
        double pclk = hclk < 0 ? -1 : (pdivn ? hclk / 2 : hclk);
        c.run = fclk;
        // Fast bus mode (nF clear) runs the core from HCLK.
        c.core = (m_dwControl & 0x40000000) ? fclk : hclk;
        c.bus = hclk;
        c.memctl = hclk;
        c.memory = hclk;
        c.peripheral = pclk;
        DWORD adc = Value(S3C_ADCCON);
        if ((adc & (1u << 14)) && pclk > 0)
            c.adc = pclk / (((adc >> 6) & 0xFF) + 1);
        if (pclk > 0)
            c.timer = pclk / ((Value(S3C_TCFG0) & 0xFF) + 1);
        return c;
    }

    bool m_b2440 = false;
};

// ---------------------------------------------------------------------------
// OMAP1: the clock-domain dividers apply as written; a DPLL write drops LOCK and
// the new rate applies when the DPLL locks again, after a number of reads.

constexpr DWORD OMAP_ARM_CKCTL = 0xFFFECE00;
constexpr DWORD OMAP_ARM_IDLECT1 = 0xFFFECE04;
constexpr DWORD OMAP_ARM_IDLECT2 = 0xFFFECE08;
constexpr DWORD OMAP_ARM_RSTCT1 = 0xFFFECE10;
constexpr DWORD OMAP_ARM_SYSST = 0xFFFECE18;
constexpr DWORD OMAP_DPLL_CTL = 0xFFFECF00;

class COmapModel : public CSocModel {
public:
    explicit COmapModel(const Config& config) : CSocModel(config)
    {
        m_dCrystalHz =
            config.crystalHz > 0 ? config.crystalHz : (config.chip == Chip::OMAP850 ? 13000000.0 : 12000000.0);
        m_dwMainId = config.mainId ? config.mainId : 0x41069263;
        m_dwControl = 0x0000107D;
        // ARM at PLL/1, traffic controller and DSP at /2, peripherals at /4.
        Define(OMAP_ARM_CKCTL, L"ARM_CKCTL", 0x0000055A);
        Define(OMAP_ARM_IDLECT1, L"ARM_IDLECT1", 0x00000400);
        Define(OMAP_ARM_IDLECT2, L"ARM_IDLECT2", 0x00000100);
        Define(OMAP_ARM_RSTCT1, L"ARM_RSTCT1", 0);
        Define(OMAP_ARM_SYSST, L"ARM_SYSST", 0, 0xFFFFFFFF);
        // 15 x 12 MHz = 180 MHz (195 MHz at 13 MHz), locked.
        Define(OMAP_DPLL_CTL, L"DPLL_CTL", (15u << 7) | (1u << 4) | 1u);
        Define(0xFFFE1800, L"DIE_ID_LSB", 0x12345678, 0xFFFFFFFF);
        Define(0xFFFE1804, L"DIE_ID_MSB", 0x0000ABCD, 0xFFFFFFFF);
        Define(0xFFFE2000, L"PRODUCTION_ID_0", 0, 0xFFFFFFFF);
        Define(0xFFFE2004, L"PRODUCTION_ID_1", 0, 0xFFFFFFFF);
        // The chip's own id: OMAP id, then die revision (28-31) and JTAG id (12-27).
        bool b850 = config.chip == Chip::OMAP850;
        Define(0xFFFED400, L"OMAP32_ID_0", b850 ? 0x03320500 : 0x03320000, 0xFFFFFFFF);
        Define(0xFFFED404, L"OMAP32_ID_1", b850 ? 0x1B62C000 : 0x0B576000, 0xFFFFFFFF);
        ApplyPowerOn();
        m_dwRunningDpll = Value(OMAP_DPLL_CTL);
        m_bLocked = (m_dwRunningDpll & 0x10) != 0;
        SetLockBit();
    }

protected:
    void SetLockBit()
    {
        Reg* r = Find(OMAP_DPLL_CTL);
        if (r)
            r->value = (r->value & ~1u) | (m_bLocked ? 1u : 0u);
    }

    void OnWrite(DWORD phys, DWORD, DWORD newValue, bool poked) override
    {
        if (phys == OMAP_DPLL_CTL) {
            if (poked) {
                m_dwRunningDpll = newValue;
                m_bLocked = (newValue & 0x10) != 0;
                m_nReadsToLock = 0;
                SetLockBit();
                return;
            }
            m_dwPendingDpll = newValue;
            if (newValue & 0x10) {
                // Relocking: the output runs at the bypass rate until lock.
                m_bLocked = false;
                m_bRelocking = true;
                m_nReadsToLock = m_config.lockReads;
                m_dwRunningDpll = newValue & ~0x10u;
            } else {
                m_bLocked = false;
                m_bRelocking = false;
                m_dwRunningDpll = newValue;
            }
            SetLockBit();
            if (m_bRelocking && m_nReadsToLock == 0 && !m_config.faults.pllNeverLocks)
                Lock();
            return;
        }
        if (phys == OMAP_ARM_CKCTL && !poked)
            CheckStable(L"ARM_CKCTL");
    }

    void Lock()
    {
        m_bLocked = true;
        m_bRelocking = false;
        m_dwRunningDpll = m_dwPendingDpll;
        SetLockBit();
        CheckStable(L"DPLL lock");
    }

    void OnRead(DWORD phys, DWORD& value) override
    {
        if (phys != OMAP_DPLL_CTL || !m_bRelocking || m_config.faults.pllNeverLocks)
            return;
        if (m_nReadsToLock > 0)
            --m_nReadsToLock;
        if (m_nReadsToLock == 0) {
            Lock();
            value = Value(OMAP_DPLL_CTL);
        }
    }

    bool PllLocked() const override { return m_bLocked; }

    bool CpRead(int, int, DWORD&) override { return false; }
    bool CpWrite(int, int, DWORD, bool) override { return false; }
    std::wstring CpName(int cp, int reg) const override
    {
        return L"CP" + std::to_wstring(cp) + L" c" + std::to_wstring(reg);
    }

    double PllHz() const
    {
        DWORD d = m_dwRunningDpll;
        if (!(d & 0x10)) {
            static const double bypass[4] = {1, 2, 4, 4};
            return std::floor(m_dCrystalHz / bypass[(d >> 2) & 3]);
        }
        DWORD mult = (d >> 7) & 0x1F, div = (d >> 5) & 3;
        if (mult == 0)
            return std::floor(m_dCrystalHz / (div + 1));
        return std::floor(m_dCrystalHz * mult / (div + 1));
    }

    Clocks ComputeClocks() const override
    {
        Clocks c;
        double pll = PllHz();
        DWORD ck = Value(OMAP_ARM_CKCTL);
        auto domain = [&](int shift) { return pll / double(1u << ((ck >> shift) & 3)); };
        c.run = pll;
        c.peripheral = domain(0);
        c.lcd = domain(2);
        c.core = domain(4);
        c.dsp = domain(6);
        c.bus = domain(8);
        c.memctl = c.bus;
        c.memory = c.bus;
        c.dspmmu = domain(10);
        return c;
    }

    DWORD m_dwRunningDpll = 0;
    DWORD m_dwPendingDpll = 0;
    bool m_bLocked = true;
    bool m_bRelocking = false;
    DWORD m_nReadsToLock = 0;
};

}  // namespace

std::unique_ptr<CSocModel> CreateModel(const Config& config)
{
    switch (FamilyOf(config.chip)) {
    case Family::PXA27x:
        return std::unique_ptr<CSocModel>(new CPxa27xModel(config));
    case Family::S3C24xx:
        return std::unique_ptr<CSocModel>(new CS3cModel(config));
    case Family::OMAP1:
        return std::unique_ptr<CSocModel>(new COmapModel(config));
    default:
        return std::unique_ptr<CSocModel>(new CPxa25xModel(config));
    }
}

}  // namespace soc
}  // namespace ce
