// A fresh process state for each engine test: an empty profile key, a PXA255
// model at its power-on values, recorded message boxes and log lines.
#pragma once

#include "AppLog.h"
#include "CConfig.h"
#include "CCorvanta.h"
#include "CScale.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "SpeedState.h"
#include "drivers/CXScaleCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The tests are the engine's own code.
using namespace corvanta;

// A PXA255 booted at the given CCCR and CCLKCFG.
ce::soc::Config Pxa255Config(DWORD cccr = 0x241, DWORD cclkcfg = 1);

// The manual's names of the registers written since the write log was cleared.
std::vector<std::wstring> WrittenNames();

struct ShownMessage {
    UINT nId;
    std::wstring strText;
};

class EngineTest : public ::testing::Test, public IAppLogListener {
protected:
    void SetUp() override;
    void TearDown() override;
    BOOL OnLogLine(DWORD dwLevel, LPCWSTR pszLine) override;

    // Rebuilds the processor (a device reset) with the given chip configuration.
    void ResetChip(const ce::soc::Config& config);
    static ce::soc::Config Pxa255(DWORD cccr = 0x241, DWORD cclkcfg = 1) { return Pxa255Config(cccr, cclkcfg); }
    bool Logged(const std::wstring& text) const;
    DWORD Profile(LPCWSTR name, DWORD dwMissing = 0xBAD0BAD0) const;
    void SetProfile(LPCWSTR name, DWORD value) { SettingsStore::SetProfileDWORD(name, value); }
    double CoreMHz() const { return ce::soc::Device().GetClocks().core / 1e6; }
    // Kernel mode and permissions as they were before the engine ran.
    void ExpectPrivilegesRestored() const;
    // A stored value that does not fit the running family: refused as a
    // favourite, as a setting and as the sticky setting, with no register written.
    void ExpectRefusedBeforeAnyWrite(DWORD dwValue, LPCWSTR pszStickyValue);

    std::vector<ShownMessage> m_Messages;
    int m_nAnswer = IDYES;
    std::vector<std::wstring> m_Log;
    std::vector<std::wstring> m_Hangs;
    std::wstring m_strLogPath;
};
