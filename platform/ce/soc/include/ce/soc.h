// The device's processor: register models of the clock and power hardware of
// four ARM families, the physical memory mapping that reaches them, the
// coprocessor registers, and the privilege calls that guard both.
//
// The models compute clocks from the register fields as the chip manuals do; they
// know nothing of the programs that drive them.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ce/power.h"

namespace ce {
namespace soc {

enum class Family { PXA25x, PXA27x, S3C24xx, OMAP1 };

enum class Chip {
    PXA25x,
    PXA27x,
    S3C2410,
    S3C2410A,
    S3C2440,
    S3C2440A,
    S3C2442A,
    S3C2442B,
    OMAP1,    // 12 MHz reference
    OMAP850,  // 13 MHz reference
};

Family FamilyOf(Chip chip);
const wchar_t* ChipName(Chip chip);
// Accepts the names ChipName gives ("PXA25x", "S3C2440A", ...), any letter case.
bool ParseChip(const std::wstring& text, Chip& chip);

// Clock rates in Hz; a rate the chip does not have is 0, an invalid divider
// combination gives -1.
struct Clocks {
    double core = 0;        // what the ARM core runs at
    double run = 0;         // PXA run frequency, S3C FCLK, OMAP DPLL output
    double turbo = 0;       // PXA turbo frequency
    double bus = 0;         // PXbus / system bus / HCLK / OMAP traffic controller
    double memctl = 0;      // memory controller clock
    double memory = 0;      // SDRAM clock
    double lcd = 0;         // LCD clock (PXA25x: pixel clock)
    double peripheral = 0;  // S3C PCLK, OMAP peripheral domain
    double dsp = 0;         // OMAP DSP domain
    double dspmmu = 0;      // OMAP DSP MMU domain
    double adc = 0;         // S3C ADC conversion clock (0 while the prescaler is off)
    double timer = 0;       // S3C timer 0/1 input after prescaler 0
};

// One write of a program, in the order the chip saw it.
struct WriteRecord {
    bool coprocessor = false;  // true: address is (cp << 8) | register
    DWORD address = 0;
    DWORD oldValue = 0;
    DWORD newValue = 0;
    std::wstring name;  // the manual's register name
};

// A register value that hangs the device when a clock change applies it.
struct HangValue {
    std::wstring reg;  // the manual's register name
    DWORD value = 0;
};

// Faults a test or the profile can switch on.
struct Faults {
    bool failReserve = false;           // VirtualAlloc reservations refused
    bool failMap = false;               // VirtualCopy of physical pages refused
    bool readbackNeverMatches = false;  // PXA27x CLKCFG low bits never read back as written while a CCCR change waits
    bool pllNeverLocks = false;         // OMAP DPLL never reports lock
    double hangAboveMHz = 0;            // core clock above this hangs the device (0: no limit)
    // Settings that hang whatever their clock: a limit cannot single out one
    // setting among faster ones that run.
    std::vector<HangValue> hangOn;
};

struct Config {
    Chip chip = Chip::PXA25x;
    DWORD mainId = 0;                  // 0: the family's default
    double crystalHz = 0;              // 0: the chip's default
    std::map<DWORD, DWORD> powerOn;    // register values at reset, by physical address
    std::map<DWORD, DWORD> cpPowerOn;  // coprocessor registers, key (cp << 8) | reg
    DWORD lockReads = 3;               // OMAP: DPLL_CTL reads until LOCK rises again
    int voltage = 130;                 // S3C core voltage at reset, hundredths of a volt
    Faults faults;
};

// What happens when the device hangs. The default ends the process at once,
// as a hung device would, leaving the registry as it was written.
using HangHandler = std::function<void(const std::wstring& reason)>;

class CSocModel {
public:
    explicit CSocModel(const Config& config);
    virtual ~CSocModel();
    CSocModel(const CSocModel&) = delete;
    CSocModel& operator=(const CSocModel&) = delete;

    Family GetFamily() const { return FamilyOf(m_config.chip); }
    Chip GetChip() const { return m_config.chip; }
    double CrystalHz() const { return m_dCrystalHz; }
    DWORD MainId() const { return m_dwMainId; }

    // Bus access as a program sees it: false when no register lives at the address.
    bool Read(DWORD phys, DWORD& value);
    bool Write(DWORD phys, DWORD value);
    bool HasRegister(DWORD phys) const;

    // Coprocessor register access (CP14 c6, CP15 c0 and c1).
    bool ReadCoprocessor(int cp, int reg, DWORD& value);
    bool WriteCoprocessor(int cp, int reg, DWORD value);

    // Another agent (the system's power manager...) changes a register: the
    // change takes effect at once and is not part of the program's write log.
    void Poke(DWORD phys, DWORD value);
    void PokeCoprocessor(int cp, int reg, DWORD value);
    // The raw register content, without read side effects.
    DWORD Peek(DWORD phys) const;

    Clocks GetClocks() const;
    int VoltageCentivolts() const { return m_nVoltage; }
    bool IsPllLocked() const;
    bool IsHung() const { return m_bHung; }

    const std::vector<WriteRecord>& WriteLog() const { return m_log; }
    void ClearWriteLog() { m_log.clear(); }
    std::wstring RegisterName(DWORD phys) const;
    // Accesses to addresses or coprocessor registers the chip does not have.
    unsigned StrayAccesses() const { return m_nStray; }
    // Register and coprocessor reads and writes of programs (pokes and peeks aside).
    unsigned Accesses() const { return m_nAccesses; }

    Faults& GetFaults() { return m_config.faults; }
    const Config& GetConfig() const { return m_config; }

    void SetHangHandler(HangHandler handler) { m_onHang = std::move(handler); }

    // Mirrors the model's state into the named shared block of a device, so that
    // a test process can watch a program drive the chip.
    bool EnableSharing(const std::wstring& deviceDir);

protected:
    struct Reg {
        std::wstring name;
        DWORD value = 0;
        DWORD readOnly = 0;  // bits a write cannot change
    };
    void Define(DWORD phys, const wchar_t* name, DWORD value, DWORD readOnly = 0);
    Reg* Find(DWORD phys);
    const Reg* Find(DWORD phys) const;
    DWORD Value(DWORD phys) const;
    void SetValue(DWORD phys, DWORD value);
    void ApplyPowerOn();

    // Family rules. OnWrite runs after the register took the new value.
    virtual void OnWrite(DWORD phys, DWORD oldValue, DWORD newValue, bool poked) = 0;
    virtual void OnRead(DWORD phys, DWORD& value)
    {
        (void)phys;
        (void)value;
    }
    virtual bool CpRead(int cp, int reg, DWORD& value) = 0;
    virtual bool CpWrite(int cp, int reg, DWORD value, bool poked) = 0;
    virtual std::wstring CpName(int cp, int reg) const = 0;
    virtual Clocks ComputeClocks() const = 0;
    virtual bool PllLocked() const { return true; }

    // Applies a clock configuration: hangs when it is unstable.
    void CheckStable(const wchar_t* what);
    void Hang(const std::wstring& reason);

    Config m_config;
    double m_dCrystalHz = 0;
    DWORD m_dwMainId = 0;
    DWORD m_dwControl = 0;  // CP15 c1
    int m_nVoltage = 0;
    bool m_bHung = false;
    unsigned m_nStray = 0;
    unsigned m_nAccesses = 0;
    std::map<DWORD, Reg> m_regs;
    std::vector<WriteRecord> m_log;
    HangHandler m_onHang;
    HANDLE m_hShared = nullptr;
    struct SharedState* m_pShared = nullptr;
    void Publish();
};

std::unique_ptr<CSocModel> CreateModel(const Config& config);

// The shared block of a device: the last state the running program's model
// published. The block lives while any process holds it open, so a test opens
// it before it starts the program and reads it after the program ended.
const int SHARED_WRITES = 512;
struct SharedWrite {
    DWORD coprocessor;
    DWORD address;
    DWORD oldValue;
    DWORD newValue;
};
struct SharedState {
    DWORD magic;  // SHARED_MAGIC once a model published
    DWORD chip;   // Chip
    DWORD mainId;
    LONG sequence;      // grows with every publication
    double clocks[12];  // Clocks, field by field
    int voltage;
    BOOL pllLocked;
    BOOL hung;
    DWORD writeCount;                   // all writes so far; the last SHARED_WRITES are kept
    SharedWrite writes[SHARED_WRITES];  // write n at writes[n % SHARED_WRITES]
};
const DWORD SHARED_MAGIC = 0x43536F43;
// Opens (creating when needed) the device's block; NULL on failure.
HANDLE OpenSharedState(const std::wstring& deviceDir);
// Copies the block; false when no model published into it yet.
bool ReadSharedState(HANDLE block, SharedState& state);

// The device's [soc] profile section read into a configuration (defaults for
// a missing file or key).
Config LoadConfig(const std::wstring& profilePath);

// The process's processor. Built from the device profile at first use, so each
// program start is a device reset with power-on values.
CSocModel& Device();
// Rebuilds the processor from the profile (or from the given configuration).
void ResetDevice();
void ResetDevice(const Config& config);

// Privilege state, counted so that tests can assert it is always restored.
struct KernelState {
    DWORD permissions = 1;
    BOOL kernelMode = FALSE;
    unsigned permissionCalls = 0;
    unsigned kernelModeCalls = 0;
    unsigned refusedAccesses = 0;  // physical or coprocessor access outside kernel mode
};
KernelState& Kernel();

// Mapping state: reservations made through VirtualAlloc and still held, and
// register accesses through pointers no mapping covers.
size_t OpenReservations();
unsigned StrayPointerAccesses();
void ResetMappings();

}  // namespace soc
}  // namespace ce

// The device's own calls.
extern "C" {
// Maps physical memory onto a reservation: lpSource is the physical address
// divided by 256 when fdwProtect holds PAGE_PHYSICAL.
BOOL VirtualCopy(LPVOID lpvDest, LPVOID lpvSrc, DWORD cbSize, DWORD fdwProtect);
DWORD SetProcPermissions(DWORD newPermissions);
BOOL SetKMode(BOOL fMode);
// One coprocessor instruction (MRC/MCR) on register c<reg> of coprocessor cp.
DWORD CeReadCoprocessor(DWORD cp, DWORD reg);
void CeWriteCoprocessor(DWORD cp, DWORD reg, DWORD value);
}

#ifndef PAGE_PHYSICAL
#define PAGE_PHYSICAL 0x400
#endif

// Register loads and stores through a mapping: plain memory could not show the
// order of writes nor react to them, so every access goes through the model.
DWORD read32(const volatile void* p);
void write32(volatile void* p, DWORD value);

// Desktop calls that need the device's bookkeeping.
LPVOID ce_VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect);
BOOL ce_VirtualFree(LPVOID address, SIZE_T size, DWORD type);
#define VirtualAlloc ce_VirtualAlloc
#define VirtualFree ce_VirtualFree
